// Fuzzes the node loader with a node description: the bytes become "ini/fuzz.xml" (so the description
// may name itself as a template or child) beside a few fixed files it may refer to; the tree is built,
// put on a running scene, its event lists, stored actions and menu items are run, a layer root is
// closed, and frames are drawn. Nothing in a description may crash, hang or leak.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "cocos2d.h"
#include "framework/foundations/Factory.h"
#include "framework/loader/LayerExt.h"
#include "framework/loader/NodeExt.h"
#include "framework/loader/xmlLoader.h"
#include "framework/support/DesignScreen.h"
#include "framework/support/LogLines.h"
#include "framework/support/ProgramFolder.h"

using namespace cocos2d;

namespace {

// Each file names things a description may use: templates, a cycle, events and callbacks; "ini/fan0.xml"
// (made below) fans out.
const char* const kFixedFiles[][2] = {
    {"ini/button.xml",
     R"(<node type="menu"><children><node type="nodeext" name="label" pos="1x1"/></children></node>)"},
    {"ini/dialog.xml",
     R"(<node type="layerext" name="dialog"><events><l name="appearance"><setproperty/></l></events>
        <children><node template="ini/button.xml" name="b"/></children></node>)"},
    {"ini/loop_a.xml", R"(<node template="ini/loop_b.xml"/>)"},
    {"ini/loop_b.xml", R"(<node template="ini/loop_a.xml"/>)"},
    {"ini/uses_fuzz.xml", R"(<node type="node"><children><node template="ini/fuzz.xml"/></children></node>)"},
};

constexpr int kFanOutFiles = 5;

// The fixed files beside the input, and a running scene on a design view.
struct Program {
    kavtest::ProgramFolder folder{"loader-fuzz", {.enter = true, .savesInside = true, .inMemory = true}};
    Scene* scene = nullptr;

    Program() {
        if (!folder.ok()) std::abort();
        kavtest::silenceLog();
        for (const auto& file : kFixedFiles)
            write(file[0], file[1]);
        // Files that each use the next ten times: no cycle, yet past the nodes one load may build.
        for (int k = 0; k < kFanOutFiles; ++k) {
            std::string xml = R"(<node type="node"><children>)";
            for (int i = 0; i < 10; ++i)
                xml += R"(<node template="ini/fan)" + std::to_string(k + 1) + R"(.xml"/>)";
            write("ini/fan" + std::to_string(k) + ".xml", xml + "</children></node>");
        }
        write("ini/fan" + std::to_string(kFanOutFiles) + ".xml", R"(<node type="sprite"/>)");
        Director* director = Director::getInstance();
        kavtest::showDesignView(director, 1024, 768);
        scene = kavtest::runEmptyScene(director);
    }
    void write(const std::string& relative, std::string_view content) const {
        folder.writeFile("Resources/" + relative, content);
    }
};

// Runs what the loaded tree offers, depth-first, without following more than a bounded number of nodes.
void exercise(Node* node, int& budget) {
    if (!node || --budget < 0) return;
    if (auto* ext = dynamic_cast<NodeExt*>(node)) {
        for (const char* name : {"appearance", "disappearance", "", "run", "show"})
            ext->runEvent(name);
        for (const auto& action : ext->getActions())
            if (action.second) node->runAction(action.second->clone());
    }
    if (auto* item = dynamic_cast<MenuItem*>(node)) item->activate();
    // The children may change under the events: walk a copy.
    Vector<Node*> children = node->getChildren();
    for (Node* child : children)
        exercise(child, budget);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Program program;
    Director* director = Director::getInstance();
    program.write("ini/fuzz.xml", std::string_view(reinterpret_cast<const char*>(data), size));
    FileUtils::getInstance()->purgeCachedEntries();

    for (const char* path : {"ini/fuzz.xml", "ini/uses_fuzz.xml"}) {
        IntrusivePtr<Node> node = xmlLoader::load_node(path);
        xmlLoader::get_node_type(path);
        if (!node) continue;
        if (!node->getParent()) program.scene->addChild(node);
        int budget = 2000;
        exercise(node, budget);
        for (int i = 0; i < 3; ++i)
            director->drawScene(0.2f);
        if (auto* layer = dynamic_cast<LayerExt*>(node.get())) {
            layer->disappear(false);
            layer->disappear(true);
        }
        node->removeFromParent();
        director->drawScene(0.2f);
    }
    if (!xmlLoader::loading_stack.empty()) std::abort();  // every push was popped

    // Names met only in this input would pile up in the property table over a long run.
    for (auto entry = xmlLoader::properties.begin(); entry != xmlLoader::properties.end();)
        entry = entry->second == 0 ? xmlLoader::properties.erase(entry) : std::next(entry);
    program.scene->removeAllChildren();
    director->drawScene(0);
    PoolManager::getInstance()->getCurrentPool()->clear();
    return 0;
}
