// Fuzzes the action-string reader: every text is read as an action string and as an animation
// description, and whatever action comes out is run on a sprite inside a parent for a few seconds of
// frames. Reading and running must neither crash, leak nor stall.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "cocos2d.h"
#include "framework/ActionStrings.h"
#include "framework/IntrusivePtr.h"
#include "framework/Macroses.h"

using namespace cocos2d;

namespace {

struct ProgramFolder {
    std::filesystem::path root;
    ProgramFolder() {
        std::filesystem::path base =
            std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
        std::string pattern = (base / "kav-actions-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        root = pattern;
        std::filesystem::create_directories(root / "Resources");
        std::filesystem::current_path(root);
        FileUtils* files = FileUtils::getInstance();
        files->setDefaultResourceRootPath(root.string() + "/");
        files->setSearchPaths({"Resources/"});
        setLogSink([](const std::string&) {});
        // Macros the seeds refer to, one of them referring to another.
        xmlLoader::set_macro("dur", "0.5");
        xmlLoader::set_macro("move", "MoveBy[##dur##, 10, -20..20]");
    }
    ~ProgramFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static ProgramFolder folder;
    std::string text(reinterpret_cast<const char*>(data), size);

    xmlLoader::animation_frame_names(text);
    IntrusivePtr<Action> action = xmlLoader::load_action(text);
    if (action) {
        IntrusivePtr<Node> parent(Node::create());
        IntrusivePtr<Sprite> sprite(Sprite::create());
        parent->addChild(sprite);
        action->startWithTarget(sprite);
        action->step(0);
        for (int i = 0; i < 60 && !action->isDone(); ++i)
            action->step(0.1f);
        action->stop();
    }
    PoolManager::getInstance()->getCurrentPool()->clear();
    return 0;
}
