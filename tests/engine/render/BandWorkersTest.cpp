// The band crew: every band of a job done once, on the caller and the workers, a job done without a
// worker the system set aside, and a crew that goes on working in a child forked while it lives (the
// child has none of the parent's threads).
#include <gtest/gtest.h>

#include <sched.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "renderer/BandWorkers.h"
#include "renderer/SDLRenderBands.h"

USING_NS_CC;

namespace {

// Each band adds its number + 1 to its own slot, so a band done twice or not at all shows.
bool everyBandOnce(BandWorkers& workers, int bands) {
    std::vector<std::atomic<int>> done(static_cast<size_t>(bands));
    workers.run(bands, [&done](int band) { done[static_cast<size_t>(band)] += band + 1; });
    for (int band = 0; band < bands; ++band)
        if (done[static_cast<size_t>(band)] != band + 1) return false;
    return true;
}

// The child's exit code, or -1 when it was still running after the wait (then it is killed).
int exitCodeWithin(pid_t child, std::chrono::seconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (std::chrono::steady_clock::now() < until) {
        if (::waitpid(child, &status, WNOHANG) == child) return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    return -1;
}

// Waits for the condition, up to `limit`.
bool within(std::chrono::seconds limit, const std::function<bool()>& condition) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

std::set<pid_t> threadsOfThisProcess() {
    std::set<pid_t> ids;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
        ids.insert(static_cast<pid_t>(std::stoi(entry.path().filename().string())));
    return ids;
}

// Asleep, as a worker waiting for its next job is.
bool asleep(pid_t thread) {
    std::ifstream stat("/proc/self/task/" + std::to_string(thread) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const size_t close = text.rfind(')');
    return close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'S';
}

// A thread the system sets aside: held in this handler until let go, as the scheduler may leave a
// woken thread unrun on a busy machine.
std::atomic<int> s_held{0};
std::atomic<bool> s_letGo{false};
void holdThisThread(int) {
    s_held.fetch_add(1);
    const timespec pause{0, 1000000};
    while (!s_letGo.load())
        ::nanosleep(&pause, nullptr);
}

TEST(BandWorkersTest, EveryBandIsDoneOnceWhateverTheCrew) {
    for (int threads : {1, 2, 4}) {
        BandWorkers workers(threads);
        EXPECT_EQ(workers.threads(), threads);
        for (int bands : {0, 1, 3, 64})
            EXPECT_TRUE(everyBandOnce(workers, bands)) << threads << " threads, " << bands << " bands";
    }
}

// The frame's crew is as wide as the cores the game may run on, not the machine's: pinned to one core,
// one thread draws (eight threads on two cores drew slower than one).
TEST(BandWorkersTest, TheDefaultCrewKeepsToTheCoresTheGameMayRunOn) {
    cpu_set_t had;
    ASSERT_EQ(::sched_getaffinity(0, sizeof(had), &had), 0);
    int first = 0;
    while (!CPU_ISSET(first, &had))
        ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(::sched_setaffinity(0, sizeof(one), &one), 0);
    const int pinned = defaultDrawThreads();
    ASSERT_EQ(::sched_setaffinity(0, sizeof(had), &had), 0);
    EXPECT_EQ(pinned, 1);
    EXPECT_EQ(defaultDrawThreads(), std::min(CPU_COUNT(&had), 8));
}

// A worker that does not wake holds nothing: the caller takes every band and the job is done.
TEST(BandWorkersTest, AWorkerSetAsideDoesNotHoldTheJob) {
    struct sigaction hold {
    }, had{};
    hold.sa_handler = &holdThisThread;
    hold.sa_flags = SA_RESTART;
    sigemptyset(&hold.sa_mask);
    ASSERT_EQ(::sigaction(SIGUSR1, &hold, &had), 0);
    s_held = 0;
    s_letGo = false;

    const std::set<pid_t> before = threadsOfThisProcess();
    BandWorkers workers(2);
    std::vector<pid_t> crew;
    for (pid_t thread : threadsOfThisProcess())
        if (!before.count(thread)) crew.push_back(thread);
    ASSERT_EQ(crew.size(), 1u);
    ASSERT_TRUE(within(std::chrono::seconds(10), [&] { return asleep(crew[0]); }));
    ASSERT_EQ(::syscall(SYS_tgkill, ::getpid(), crew[0], SIGUSR1), 0);
    ASSERT_TRUE(within(std::chrono::seconds(10), [] { return s_held.load() == 1; }));

    std::atomic<bool> finished{false};
    std::vector<std::atomic<int>> done(16);
    std::thread caller([&] {
        workers.run(16, [&done](int band) { ++done[static_cast<size_t>(band)]; });
        finished = true;
    });
    const bool inTime = within(std::chrono::seconds(10), [&] { return finished.load(); });
    s_letGo = true;
    caller.join();
    ::sigaction(SIGUSR1, &had, nullptr);
    EXPECT_TRUE(inTime) << "the job waited for the worker held aside";
    for (const std::atomic<int>& band : done)
        EXPECT_EQ(band, 1);
    // Let go, the worker takes jobs again.
    EXPECT_TRUE(everyBandOnce(workers, 64));
}

TEST(BandWorkersTest, AStartedJobIsFinishedByWait) {
    BandWorkers workers(4);
    std::vector<std::atomic<int>> done(32);
    workers.start(32, [&done](int band) { ++done[static_cast<size_t>(band)]; });
    EXPECT_TRUE(workers.busy());
    workers.wait();
    EXPECT_FALSE(workers.busy());
    for (const std::atomic<int>& band : done)
        EXPECT_EQ(band, 1);
}

// A child forked after the crew worked, or while its workers are still on a started job, runs jobs
// of its own to the end; the parent's crew goes on as before.
TEST(BandWorkersTest, AForkedChildRunsJobsOfItsOwn) {
    for (bool jobRunning : {false, true}) {
        SCOPED_TRACE(jobRunning ? "forked while the workers draw" : "forked between jobs");
        BandWorkers workers(4);
        ASSERT_TRUE(everyBandOnce(workers, 24));
        std::atomic<int> slowBands{0};
        if (jobRunning)
            workers.start(24, [&slowBands](int) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                ++slowBands;
            });
        const pid_t child = ::fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            bool ok = !workers.busy() && workers.threads() == 4;
            for (int job = 0; job < 3; ++job)
                ok = everyBandOnce(workers, 24) && ok;
            ::_exit(ok ? 0 : 1);
        }
        EXPECT_EQ(exitCodeWithin(child, std::chrono::seconds(20)), 0) << "-1: still running after 20 s";
        workers.wait();
        if (jobRunning) {
            EXPECT_EQ(slowBands, 24);
        }
        EXPECT_TRUE(everyBandOnce(workers, 24));
    }
}

// A worker set aside in the middle of a piece holds nothing: the caller draws that piece again, every
// piece is written out once, by the thread that finished it first, and the worker, let go, finds its
// piece written and writes nothing. Until then it is inside the job, and waitIdle waits for it.
TEST(BandWorkersTest, AWorkerSetAsideInAPieceDoesNotHoldTheJob) {
    constexpr int kPieces = 16;
    BandWorkers workers(2);
    std::thread::id caller;
    std::atomic<bool> held{false}, letGo{false}, finished{false};
    std::vector<std::atomic<int>> writes(kPieces);
    std::vector<uint32_t> out(kPieces, 0);
    BandWorkers::Pieces pieces;
    pieces.count = kPieces;
    pieces.begin = [](int, BandWorkers::Buffer& buffer) { buffer.assign(1, 0); };
    pieces.draw = [&](int piece, BandWorkers::Buffer& buffer, const BandWorkers::PieceState&) {
        if (std::this_thread::get_id() != caller) {
            // The worker's first piece keeps it until let go.
            if (!held.exchange(true))
                while (!letGo.load())
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
        } else {
            // The caller draws once the worker holds a piece.
            within(std::chrono::seconds(10), [&] { return held.load(); });
        }
        buffer[0] = static_cast<uint32_t>(piece * 7 + 1);
    };
    pieces.commit = [&](int piece, const BandWorkers::Buffer& buffer) {
        out[static_cast<size_t>(piece)] = buffer[0];
        ++writes[static_cast<size_t>(piece)];
    };
    std::thread calling([&] {
        caller = std::this_thread::get_id();
        workers.run(pieces);
        finished = true;
    });
    const bool inTime = within(std::chrono::seconds(10), [&] { return finished.load(); });
    EXPECT_TRUE(held.load());
    EXPECT_TRUE(inTime) << "the job waited for the worker held in its piece";
    EXPECT_FALSE(workers.idle()) << "the held worker is still inside the job";
    letGo = true;
    calling.join();
    workers.waitIdle();
    EXPECT_TRUE(workers.idle());
    for (int piece = 0; piece < kPieces; ++piece) {
        EXPECT_EQ(writes[static_cast<size_t>(piece)], 1) << "piece " << piece;
        EXPECT_EQ(out[static_cast<size_t>(piece)], static_cast<uint32_t>(piece * 7 + 1)) << "piece " << piece;
    }
    EXPECT_TRUE(everyBandOnce(workers, 64));
}

}  // namespace
