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

#include "../support/DesignScreen.h"
#include "../support/GeneratedArt.h"
#include "../support/ProgramTest.h"
#include "cocos2d.h"
#include "framework/loader/EventBase.h"
#include "framework/foundations/Factory.h"
#include "framework/foundations/GraphicsConvert.h"
#include "framework/loader/LayerExt.h"
#include "framework/loader/NodeExt.h"
#include "framework/documents/XmlDocument.h"
#include "framework/loader/xmlLoader.h"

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

class LoaderTest : public kavtest::ProgramTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(openProgramFolder("loader", {.enter = true}));
        showDesignView(DirectorUse::Fresh);
        scene = kavtest::runEmptyScene(director);

        cocos2d::Factory* factory = cocos2d::Factory::getInstance();
        factory->registerType<EventMark>("test_mark");
        factory->registerType<EventRemove>("test_remove");
        factory->registerType<ClaimingNode>("test_claiming");
        factory->registerType<cocos2d::MenuItem>("test_item");
        journal().clear();
        captureLog();
    }

    void TearDown() override {
        EXPECT_TRUE(cocos2d::xmlLoader::loading_stack.empty());
        ProgramTest::TearDown();
    }

    // A file under Resources/, found by its relative name.
    void writeFile(const std::string& relative, const std::string& content) const {
        folder().writeFile("Resources/" + relative, content);
    }

    // A w x h PNG of one colour under Resources/.
    void writeImage(const std::string& relative, int w, int h) const {
        kavtest::writeSolidPng(root / "Resources" / relative, w, h, 200);
    }

    // A sheet of 8 x 8 frames in a row, as the art tools write it: stem + ".plist" and stem + ".png".
    void writeSheet(const std::string& stem, const std::vector<std::string>& frames) const {
        kavtest::writeSheet(root / "Resources" / stem, frames, 200);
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

    cocos2d::Scene* scene = nullptr;
};

}  // namespace loadertest
