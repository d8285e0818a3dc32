// Fuzzes the action-string reader: every text is read as an action string and as an animation
// description, and whatever action comes out is run on a sprite inside a parent for a few seconds of
// frames; the text is also read as a localised text against rows that name each other. Reading and
// running must neither crash, leak nor stall.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "cocos2d.h"
#include "framework/resources/ActionStrings.h"
#include "framework/resources/Language.h"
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
        // Texts: one plain, one wide, one that names itself many times (it fans out past the bounds of a
        // text) and one that names the fan-out through a macro.
        std::string fan;
        for (int i = 0; i < 30; ++i)
            fan += "#fan# ";
        folder.writeFile("Resources/lang/languages.xml",
                         "<texts><row><k>id</k><c>en</c></row><row><k>hello</k><c>Hello</c></row>"
                         "<row><k>wide</k><c>#hello# #hello# #hello# #hello#</c></row>"
                         "<row><k>fan</k><c>" +
                             fan +
                             "</c></row>"
                             "<row><k>masked</k><c>##fanmacro##</c></row></texts>");
        xmlLoader::set_macro("fanmacro", "#fan# #fan#");
        Language::getInstance()->setLanguage("en");
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Program program;
    std::string text(reinterpret_cast<const char*>(data), size);

    Language::getInstance()->string(text);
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
