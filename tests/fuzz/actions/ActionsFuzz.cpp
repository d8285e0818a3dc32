// Fuzzes the action-string reader: every text is read as an action string and as an animation
// description, and whatever action comes out is run on a sprite inside a parent for a few seconds of
// frames. Reading and running must neither crash, leak nor stall.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "cocos2d.h"
#include "framework/resources/ActionStrings.h"
#include "framework/foundations/IntrusivePtr.h"
#include "framework/foundations/Macroses.h"
#include "framework/support/LogLines.h"
#include "framework/support/ProgramFolder.h"

using namespace cocos2d;

namespace {

// The seeds' macros, one referring to another and two to each other, on a program folder of its own.
struct Program {
    kavtest::ProgramFolder folder{"actions-fuzz", {.enter = true, .inMemory = true}};
    Program() {
        if (!folder.ok()) std::abort();
        kavtest::silenceLog();
        xmlLoader::set_macro("dur", "0.5");
        xmlLoader::set_macro("move", "MoveBy[##dur##, 10, -20..20]");
        // A macro that names itself through another: expansion must leave the inner reference bare.
        xmlLoader::set_macro("loop", "Sequence[##move##,##again##]");
        xmlLoader::set_macro("again", "##loop##");
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Program program;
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
