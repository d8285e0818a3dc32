// A private program folder with a running scene on a known design resolution: descriptions written by
// the test under the folder are found through the search paths, frames run headless with a fixed dt, and
// a recording event ("test_mark") journals which node each event ran on.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cocos2d.h"
#include "framework/EventBase.h"
#include "framework/Factory.h"
#include "framework/GraphicsConvert.h"
#include "framework/LayerExt.h"
#include "framework/NodeExt.h"
#include "framework/XmlDocument.h"
#include "framework/xmlLoader.h"

namespace loadertest {

inline std::vector<std::string>& journal() {
    static std::vector<std::string> entries;
    return entries;
}

// Writes "<label>@<target name>" (or "@null") when executed.
class EventMark : public cocos2d::EventBase {
public:
    void execute(cocos2d::NodeExt* context) override {
        cocos2d::Node* target = getTarget(context);
        journal().push_back(_label + "@" + (target ? target->getName() : std::string("null")));
    }
    void setParam(const std::string& name, const std::string& value) override {
        if (name == "label")
            _label = value;
        else
            EventBase::setParam(name, value);
    }
    std::string getParam(const std::string& name) override {
        return name == "label" ? _label : std::string();
    }
    bool loadXmlEntity(const std::string& tag, const pugi::xml_node&) override {
        _label += "+" + tag;
        return true;
    }

private:
    std::string _label;
};

// Takes its target off the tree, as a layer's "disappearance" must.
class EventRemove : public cocos2d::EventBase {
public:
    void execute(cocos2d::NodeExt* context) override {
        if (cocos2d::Node* target = getTarget(context)) target->removeFromParent();
    }
    std::string getParam(const std::string&) override { return std::string(); }
};

// A loadable node that claims "image" by id and "flavour" by name, and consumes "extras" elements.
class ClaimingNode : public cocos2d::Node, public cocos2d::NodeExt {
public:
    bool init() override { return Node::init(); }
    cocos2d::Node* asNode() override { return this; }
    using NodeExt::setProperty;
    bool setProperty(int id, const std::string& value) override {
        if (id != cocos2d::xmlLoader::kPropertyImage) return false;
        claimedImage = value;
        return true;
    }
    bool setProperty(const std::string& name, const std::string& value) override {
        if (name == "flavour") {
            flavour = value;
            return true;
        }
        return NodeExt::setProperty(name, value);
    }
    bool loadXmlEntity(const std::string& tag, const pugi::xml_node& element) override {
        if (tag == "extras") {
            extras += element.attribute("value").as_string();
            return true;
        }
        return NodeExt::loadXmlEntity(tag, element);
    }
    std::string claimedImage, flavour, extras;
};

class LoaderTest : public ::testing::Test {
protected:
    static constexpr float W = 1000.0f;
    static constexpr float H = 800.0f;

    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "kav-loader-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        previousDirectory = std::filesystem::current_path();
        std::filesystem::current_path(root);
        cocos2d::FileUtils* files = cocos2d::FileUtils::getInstance();
        previousRoot = files->getDefaultResourceRootPath();
        files->setDefaultResourceRootPath(root.string() + "/");
        files->setSearchPaths({"Resources/"});
        files->purgeCachedEntries();

        cocos2d::Director::destroyInstance();
        director = cocos2d::Director::getInstance();
        struct DesignView : cocos2d::GLView {};
        auto* view = new DesignView();
        view->setFrameSize(W, H);
        view->setDesignResolutionSize(W, H, cocos2d::ResolutionPolicy::SHOW_ALL);
        director->setOpenGLView(view);
        view->release();
        cocos2d::resetScreenSizeOfPoints();
        scene = cocos2d::Scene::create();
        director->runWithScene(scene);
        frame(0);

        cocos2d::Factory* factory = cocos2d::Factory::getInstance();
        factory->registerType<EventMark>("test_mark");
        factory->registerType<EventRemove>("test_remove");
        factory->registerType<ClaimingNode>("test_claiming");
        factory->registerType<cocos2d::MenuItem>("test_item");
        journal().clear();
        cocos2d::setLogSink([this](const std::string& line) { logLines.push_back(line); });
    }

    void TearDown() override {
        cocos2d::setLogSink({});
        EXPECT_TRUE(cocos2d::xmlLoader::loading_stack.empty());
        cocos2d::Director::destroyInstance();
        cocos2d::resetScreenSizeOfPoints();
        cocos2d::FileUtils* files = cocos2d::FileUtils::getInstance();
        files->setDefaultResourceRootPath(previousRoot);
        files->setSearchPaths({});
        files->purgeCachedEntries();
        std::filesystem::current_path(previousDirectory);
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }

    // A file under Resources/, found by its relative name.
    void writeFile(const std::string& relative, const std::string& content) const {
        std::filesystem::path target = root / "Resources" / relative;
        std::filesystem::create_directories(target.parent_path());
        std::ofstream(target, std::ios::binary) << content;
    }

    // A w x h PNG of one colour under Resources/.
    void writeImage(const std::string& relative, int w, int h) const {
        std::vector<unsigned char> pixels(static_cast<size_t>(w * h * 4), 200);
        auto* image = new cocos2d::Image();
        image->initWithRawData(pixels.data(), w, h);
        std::filesystem::path target = root / "Resources" / relative;
        std::filesystem::create_directories(target.parent_path());
        image->saveToFile(target.string());
        image->release();
    }

    // A sheet of 8 x 8 frames in a row, as the art tools write it: stem + ".plist" and stem + ".png".
    void writeSheet(const std::string& stem, const std::vector<std::string>& frames) const {
        std::string plist =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist "
            "version=\"1.0\"><dict><key>frames</key><dict>";
        for (size_t i = 0; i < frames.size(); ++i)
            plist += "<key>" + frames[i] + "</key><dict><key>frame</key><string>{{" + std::to_string(i * 8) +
                     ",0},{8,8}}</string><key>offset</key><string>{0,0}</string><key>rotated</key><false/>"
                     "<key>sourceSize</key><string>{8,8}</string></dict>";
        plist +=
            "</dict><key>metadata</key><dict><key>format</key><integer>2</integer><key>textureFileName</key>"
            "<string>" +
            std::filesystem::path(stem).filename().string() + ".png</string></dict></dict></plist>\n";
        writeFile(stem + ".plist", plist);
        writeImage(stem + ".png", static_cast<int>(frames.size() * 8), 8);
    }

    IntrusivePtr<cocos2d::Node> loadText(const std::string& relative, const std::string& xml) {
        writeFile(relative, xml);
        return cocos2d::xmlLoader::load_node(relative);
    }

    void frame(float dt = 0.25f) { director->drawScene(dt); }
    void frames(int n, float dt = 0.25f) {
        for (int i = 0; i < n; ++i)
            frame(dt);
    }

    bool logged(const std::string& text) const {
        for (const std::string& line : logLines)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }

    std::filesystem::path root;
    std::filesystem::path previousDirectory;
    std::string previousRoot;
    std::vector<std::string> logLines;
    cocos2d::Director* director = nullptr;
    cocos2d::Scene* scene = nullptr;
};

}  // namespace loadertest
