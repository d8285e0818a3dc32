// Building a screen of 1,000 nodes (400 sprites of sheet frames, 300 labels, 300 menu items in a menu)
// from its description, read from the description's current "dat/" cache as the game reads it.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cocos2d.h"
#include "framework/ImageManager.h"
#include "framework/XmlDocument.h"
#include "framework/xmlLoader.h"

USING_NS_CC;

namespace {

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
        std::string pattern = (std::filesystem::temp_directory_path() / "kav-loader-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        _root = pattern;
        _previousDirectory = std::filesystem::current_path();
        std::filesystem::current_path(_root);
        FileUtils* files = FileUtils::getInstance();
        _previousRoot = files->getDefaultResourceRootPath();
        _previousSearchPaths = files->getSearchPaths();
        files->setDefaultResourceRootPath(_root.string() + "/");
        files->setSearchPaths({"Resources/"});
        std::filesystem::create_directories(_root / "Resources/ini");
        std::filesystem::create_directories(_root / "dat");
        std::ofstream(_root / "Resources/ini/benchscreen.xml", std::ios::binary) << screenXml();

        // One sheet of sixteen 16 x 16 frames, loaded into the sprite-frame scopes as a screen's atlas is.
        std::vector<unsigned char> pixels(64 * 64 * 4, 180);
        auto* image = new Image();
        image->initWithRawData(pixels.data(), 64, 64);
        image->saveToFile((_root / "Resources/bench.png").string());
        image->release();
        std::string plist = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>frames</key><dict>";
        for (int i = 0; i < 16; ++i)
            plist += "<key>icon" + std::to_string(i) + ".png</key><dict><key>frame</key><string>{{" +
                     std::to_string(i % 4 * 16) + "," + std::to_string(i / 4 * 16) +
                     "},{16,16}}</string><key>offset</key><string>{0,0}</string><key>rotated</key><false/>"
                     "<key>sourceSize</key><string>{16,16}</string></dict>";
        plist +=
            "</dict><key>metadata</key><dict><key>format</key><integer>2</integer>"
            "<key>textureFileName</key><string>bench.png</string></dict></dict></plist>";
        std::ofstream(_root / "Resources/bench.plist", std::ios::binary) << plist;
        ImageManager::getInstance()->reset();
        ImageManager::getInstance()->load("bench.plist", "bench");

        setLogSink([](const std::string&) {});
        loadXmlDocument("ini/benchscreen.xml");  // writes the cache
    }
    ~LoaderBenchFolder() {
        setLogSink({});
        ImageManager::getInstance()->reset();
        FileUtils* files = FileUtils::getInstance();
        files->setDefaultResourceRootPath(_previousRoot);
        files->setSearchPaths(_previousSearchPaths);
        files->purgeCachedEntries();
        std::filesystem::current_path(_previousDirectory);
        std::error_code ignored;
        std::filesystem::remove_all(_root, ignored);
    }
    bool cached() const { return std::filesystem::exists(_root / "dat/benchscreen.dat"); }

private:
    std::filesystem::path _root;
    std::filesystem::path _previousDirectory;
    std::string _previousRoot;
    std::vector<std::string> _previousSearchPaths;
};

void BM_LoaderBuild1000Nodes(benchmark::State& state) {
    LoaderBenchFolder folder;
    if (!folder.cached()) {
        state.SkipWithError("the description's cache was not written");
        return;
    }
    size_t nodes = 0;
    for (auto _ : state) {
        IntrusivePtr<Node> screen = xmlLoader::load_node("ini/benchscreen.xml");
        nodes =
            screen ? screen->getChildrenCount() - 1 + screen->getChildByName("menu")->getChildrenCount() : 0;
        benchmark::DoNotOptimize(screen.get());
        PoolManager::getInstance()->getCurrentPool()->clear();
    }
    state.counters["nodes"] = static_cast<double>(nodes);
    if (nodes != 1000) state.SkipWithError("the screen did not build 1,000 nodes");
    if (!ImageManager::getInstance()->getSpriteFrame("bench::icon15.png"))
        state.SkipWithError("no sheet frames");
}
BENCHMARK(BM_LoaderBuild1000Nodes)->Unit(benchmark::kMillisecond);

}  // namespace
