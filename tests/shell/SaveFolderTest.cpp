// The start-up and the save folder: one copy of the game on a folder at a time, and a save that fails
// shown to the player once for each stretch of failures.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "StartupFixture.h"
#include "app/data/UserData.h"
#include "framework/behaviour/SmartScene.h"
#include "framework/documents/AtomicFile.h"
#include "framework/documents/DatFile.h"
#include "framework/documents/mlUserData.h"
#include "framework/widgets/DialogConfirm.h"
#include "platform/FolderLock.h"

using namespace cocos2d;
using shelltest::inChildProcess;
using shelltest::StartedGame;

namespace {

// Another copy of the game: a process that holds the folder until its pipe closes.
pid_t holdFolderElsewhere(const std::string& folder, int& release) {
    int told[2], hold[2];
    if (::pipe(told) != 0 || ::pipe(hold) != 0) return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(told[0]);
        ::close(hold[1]);
        platform::FolderLock lock;
        const char state = lock.lock(folder) == platform::FolderLockState::Held ? 'H' : 'N';
        (void)!::write(told[1], &state, 1);
        char byte = 0;
        (void)!::read(hold[0], &byte, 1);
        ::_exit(0);
    }
    ::close(told[1]);
    ::close(hold[0]);
    char state = 0;
    const bool held = ::read(told[0], &state, 1) == 1 && state == 'H';
    ::close(told[0]);
    release = hold[1];
    return held ? pid : -1;
}

int noticesOn(Scene* running) {
    auto* scene = dynamic_cast<SmartScene*>(running);
    if (!scene) return 0;
    int notices = 0;
    for (const auto& group : scene->getGroups())
        for (const auto& layer : group)
            if (auto* dialog = dynamic_cast<DialogConfirm*>(layer.get()))
                notices += dialog->getName() == "dialog_save_failed";
    return notices;
}

}  // namespace

TEST(SaveFolderTest, ASecondCopyOnTheSaveFolderEndsWithoutWritingAndAKilledOneLocksNobodyOut) {
    inChildProcess([] {
        pid_t other = -1;
        int release = -1;
        std::string folder;
        StartedGame game(683, 384, [&] {
            folder = FileUtils::getInstance()->getWritablePath();
            std::filesystem::create_directories(folder);
            const std::string xml =
                std::string("<root><device id=\"") + mlUserData::kDeviceId + "\"/><gold value=\"7\"/></root>";
            ASSERT_TRUE(writeDatFile(folder + "savedata.dat", "savedata.xml", stringToBytes(xml)));
            other = holdFolderElsewhere(folder, release);
        });
        ASSERT_GT(other, 0);
        EXPECT_FALSE(game.started);
        // The start read nothing, so it refreshed no backup and wrote no save.
        EXPECT_FALSE(std::filesystem::exists(folder + "savedata2.dat"));
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            EXPECT_EQ(entry.path().filename(), "savedata.dat");

        // The other copy is killed: its lock goes with it.
        ::kill(other, SIGKILL);
        ::waitpid(other, nullptr, 0);
        ::close(release);
        platform::FolderLock next;
        EXPECT_EQ(next.lock(folder), platform::FolderLockState::Held);
    });
}

TEST(SaveFolderTest, AFailedSaveShowsItsNoticeOnceUntilASaveGoesThrough) {
    inChildProcess([] {
        StartedGame game;
        ASSERT_TRUE(game.started);
        game.runUntil(1.0f);
        Director* director = game.director();
        ASSERT_TRUE(dynamic_cast<SmartScene*>(director->getRunningScene()));
        UserData* store = UserData::getInstance();
        bool failing = true;
        setFileWriteFault([&failing](FileWriteStep step) { return !failing || step != FileWriteStep::Open; });
        store->save();
        store->save();
        EXPECT_EQ(noticesOn(director->getRunningScene()), 1);
        failing = false;
        store->save();
        failing = true;
        store->save();
        EXPECT_EQ(noticesOn(director->getRunningScene()), 2);
        setFileWriteFault({});
    });
}

namespace {

DialogConfirm* noticeOn(Scene* running) {
    auto* scene = dynamic_cast<SmartScene*>(running);
    if (!scene) return nullptr;
    for (const auto& group : scene->getGroups())
        for (const auto& layer : group)
            if (auto* dialog = dynamic_cast<DialogConfirm*>(layer.get()))
                if (dialog->getName() == "dialog_save_failed") return dialog;
    return nullptr;
}

}  // namespace

// The first save of a session falls while the splash shows, which goes a moment later: the notice goes
// on to the next screens until the player answers it, and no further.
TEST(SaveFolderTest, AnUnansweredNoticeFollowsToTheNextScreenUntilItIsAnswered) {
    inChildProcess([] {
        StartedGame game;
        ASSERT_TRUE(game.started);
        game.runUntil(1.0f);
        Director* director = game.director();
        setFileWriteFault([](FileWriteStep step) { return step != FileWriteStep::Open; });
        UserData::getInstance()->save();
        ASSERT_TRUE(noticeOn(director->getRunningScene()));

        float at = 1.0f;
        auto nextScreen = [&] {
            IntrusivePtr<SmartScene> next = create<SmartScene>(IntrusivePtr<Layer>(Layer::create()));
            director->replaceScene(next);
            at += 0.5f;
            game.runUntil(at);
            return director->getRunningScene() == next.get();
        };
        ASSERT_TRUE(nextScreen());
        DialogConfirm* notice = noticeOn(director->getRunningScene());
        ASSERT_TRUE(notice) << "the notice went with the screen it was shown on";
        EXPECT_EQ(noticesOn(director->getRunningScene()), 1);
        notice->answer(true);
        ASSERT_TRUE(nextScreen());
        EXPECT_FALSE(noticeOn(director->getRunningScene()));
        setFileWriteFault({});
    });
}
