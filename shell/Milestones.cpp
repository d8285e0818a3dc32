#include "shell/Milestones.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "campaign/map/MapScene.h"
#include "campaign/title/TitleLayer.h"
#include "framework/behaviour/SmartScene.h"
#include "platform/ResidentMemory.h"

NS_CC_BEGIN

namespace {

constexpr const char* kWatchKey = "milestones";

struct Watch {
    std::string file;
    std::string exitAfter;
    int reached = 0;  // milestones told so far, in kOrder
};

constexpr const char* kOrder[] = {"present", "title", "bar", "loaded", "map"};

Watch& watch() {
    static Watch instance;
    return instance;
}

void tell(const char* milestone) {
    Watch& w = watch();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    if (FILE* out = std::fopen(w.file.c_str(), "a")) {
        std::fprintf(out, "%s\n", milestoneLine(milestone, seconds, platform::residentMegabytes()).c_str());
        std::fclose(out);
    } else {
        log("Milestones: cannot write [%s]", w.file.c_str());
    }
    if (w.exitAfter == milestone) Director::getInstance()->end();
}

// Released with the frame's autorelease pool, which drains right after the frame is presented.
class Presented : public Ref {
public:
    explicit Presented(const char* milestone) : _milestone(milestone) {}
    ~Presented() override { tell(_milestone); }

private:
    const char* _milestone;
};

TitleLayer* runningTitle() {
    auto* scene = dynamic_cast<SmartScene*>(Director::getInstance()->getRunningScene());
    return scene ? dynamic_cast<TitleLayer*>(scene->getMainLayer().get()) : nullptr;
}

// Whether the frame about to be drawn shows the next milestone.
bool nextIsOnScreen(Watch& w) {
    switch (w.reached) {
        case 0:
            return true;
        case 1:
            return runningTitle() != nullptr;
        case 2: {
            TitleLayer* title = runningTitle();
            return title && title->getChildByTag(TitleLayer::kLoaderTag);
        }
        case 3: {
            TitleLayer* title = runningTitle();
            return !title || !title->getChildByTag(TitleLayer::kLoaderTag);
        }
        case 4:
            return dynamic_cast<MapScene*>(Director::getInstance()->getRunningScene()) != nullptr;
        default:
            return false;
    }
}

}  // namespace

std::string milestoneLine(const std::string& milestone, double seconds, double residentMegabytes) {
    char line[160];
    std::snprintf(line, sizeof line, "%s %.6f %.1f", milestone.c_str(), seconds, residentMegabytes);
    return line;
}

void watchMilestones() {
    const char* file = std::getenv("KAV_MILESTONES");
    if (!file || !*file) return;
    Watch& w = watch();
    w.file = file;
    if (const char* exitAfter = std::getenv("KAV_EXIT_AFTER")) w.exitAfter = exitAfter;
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    if (scheduler->isScheduled(kWatchKey, &w)) return;
    // Checked as the frame begins; told once it is presented. The scene may change within the frame's
    // own update (after this check), so a milestone is told at the latest one frame late, never early.
    scheduler->schedule(
        [&w](float) {
            while (w.reached < static_cast<int>(std::size(kOrder)) && nextIsOnScreen(w))
                (new Presented(kOrder[w.reached++]))->autorelease();
        },
        &w, 0.0f, false, kWatchKey);
}

NS_CC_END
