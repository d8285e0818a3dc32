// Building a screen of 1,000 nodes (400 sprites of sheet frames, 300 labels, 300 menu items in a menu)
// from its description, read from the description's current "dat/" cache as the game reads it.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "cocos2d.h"
#include "framework/resources/ImageManager.h"
#include "framework/documents/XmlDocument.h"
#include "framework/loader/xmlLoader.h"
#include "framework/support/GeneratedArt.h"
#include "framework/support/LogLines.h"
#include "framework/support/ProgramFolder.h"

// Measures how long the loader takes to turn a large generated description into a live node tree.
// A folder object first writes the description and its sheet, fills the image manager and loads
// the document once so that its cache exists. The timed loop then builds the same screen again and
// again, and checks afterwards confirm that the work measured was the intended one. The image
// manager is a shared singleton, so it is reset both before and after use.
USING_NS_CC;

namespace {

// Sprites stand 40 to a row, 25 points apart: number 399 lands at 975x225. The z values cycle
// through 0, 1 and 2, so document order differs from z order.
std::string screenXml() {
    std::string xml = R"(<node type="nodeext" name="screen"><events><l name="tap"/></events><children>)";
    for (int i = 0; i < 400; ++i)
        xml += "<node type=\"sprite\" name=\"s" + std::to_string(i) + "\" image=\"bench::icon" +
               std::to_string(i % 16) + ".png\" pos=\"" + std::to_string(i % 40 * 25) + "x" +
               std::to_string(i / 40 * 25) + "\" scale=\"0.5x0.5\" z=\"" + std::to_string(i % 3) +
               "\" color=\"ffc080\"/>";
    for (int i = 0; i < 300; ++i)
        xml += "<node type=\"bmlabel\" name=\"l" + std::to_string(i) + "\" text=\"label_" +
               std::to_string(i) + "\" pos=\"right:-" + std::to_string(i) + "x" + std::to_string(i) +
               "\" textalign=\"center\"/>";
    xml += R"(<node type="menu" name="menu"><children>)";
    for (int i = 0; i < 300; ++i)
        xml += "<node type=\"menuitem\" name=\"m" + std::to_string(i) + "\" imageN=\"bench::icon" +
               std::to_string(i % 16) + ".png\" pos=\"" + std::to_string(i * 3) +
               "x40\" callback=\"runevent:tap\"/>";
    return xml + "</children></node></children></node>";
}

class LoaderBenchFolder {
public:
    LoaderBenchFolder() {
        if (!_folder.ok()) std::abort();
        // Must come before the load at the end of this constructor, which writes its cache here.
        _folder.makeFolder("dat");
        _folder.writeFile("Resources/ini/benchscreen.xml", screenXml());

        // One sheet of sixteen 16 x 16 frames, loaded into the sprite-frame scopes as a screen's atlas is.
        std::vector<std::string> icons;
        for (int i = 0; i < 16; ++i)
            icons.push_back("icon" + std::to_string(i) + ".png");
        // 64 x 64 pixels hold exactly four rows of four 16-pixel frames.
        kavtest::writeSolidPng(_folder.root() / "Resources/bench.png", 64, 64, 180);
        _folder.writeFile("Resources/bench.plist", kavtest::sheetPlist(icons, 16, 4, "bench.png"));
        ImageManager::getInstance()->reset();
        // The second argument is the scope that the description's "bench::" image names refer to.
        ImageManager::getInstance()->load("bench.plist", "bench");

        kavtest::silenceLog();
        loadXmlDocument("ini/benchscreen.xml");  // writes the cache
    }
    ~LoaderBenchFolder() {
        kavtest::stopLog();
        ImageManager::getInstance()->reset();
    }
    bool cached() const { return _folder.exists("dat/benchscreen.dat"); }

private:
    // As a member it outlives the destructor's body, so the image manager is reset while the
    // folder still exists.
    kavtest::ProgramFolder _folder{"loader-bench", {.enter = true}};
};

void BM_LoaderBuild1000Nodes(benchmark::State& state) {
    LoaderBenchFolder folder;
    // Without the cache the loop would time a different path, so the run is skipped.
    if (!folder.cached()) {
        state.SkipWithError("the description's cache was not written");
        return;
    }
    size_t nodes = 0;
    for (auto _ : state) {
        IntrusivePtr<Node> screen = xmlLoader::load_node("ini/benchscreen.xml");
        // The root has 701 children, the menu among them: 701 - 1 + 300 = 1,000. A failed build
        // counts as 0.
        nodes =
            screen ? screen->getChildrenCount() - 1 + screen->getChildByName("menu")->getChildrenCount() : 0;
        benchmark::DoNotOptimize(screen.get());
        // No main loop runs here to drain the autorelease pool, so its objects would pile up over
        // the iterations.
        PoolManager::getInstance()->getCurrentPool()->clear();
    }
    state.counters["nodes"] = static_cast<double>(nodes);
    if (nodes != 1000) state.SkipWithError("the screen did not build 1,000 nodes");
    if (!ImageManager::getInstance()->getSpriteFrame("bench::icon15.png"))
        state.SkipWithError("no sheet frames");
}
BENCHMARK(BM_LoaderBuild1000Nodes)->Unit(benchmark::kMillisecond);

}  // namespace
