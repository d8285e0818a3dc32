#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <functional>
#include <string>
#include <thread>

#include <pugixml.hpp>

#include "app/data/UserData.h"
#include "campaign/title/TitleLayer.h"
#include "cocos2d.h"
#include "framework/behaviour/Events.h"
#include "framework/behaviour/SmartScene.h"
#include "framework/documents/mlUserData.h"
#include "framework/resources/ImageManager.h"
#include "framework/support/GeneratedArt.h"
#include "framework/support/ProgramTest.h"
#include "framework/support/WaitFor.h"
#include "framework/widgets/mlMenuItem.h"

using namespace cocos2d;

namespace {

// A title that notes, on the clock of the frames played, when its loading bar came and when it went
// (the loading finished), and keeps the bar: the texture thread can hand a small texture over within the
// very frame that made the bar, so looking for the bar between frames would not always find it.
class WatchedTitle : public TitleLayer {
public:
    explicit WatchedTitle(const float* clock) : _clock(clock) {}

    using TitleLayer::addChild;
    void addChild(Node* child, int localZOrder, int tag) override {
        TitleLayer::addChild(child, localZOrder, tag);
        if (tag != kLoaderTag) return;
        bar = child;
        barCameAt = *_clock;
    }
    void removeChild(Node* child, bool cleanup) override {
        if (child && child == bar.get()) barWentAt = *_clock;
        TitleLayer::removeChild(child, cleanup);
    }

    IntrusivePtr<Node> bar;
    float barCameAt = -1;
    float barWentAt = -1;

private:
    const float* _clock;
};

class TitleLayerTest : public kavtest::ProgramTest {
protected:
    static constexpr float kFrame = 1.0f / 30.0f;
    // How far a delay seen on the frames' clock may lie from its length: the clock steps in frames, and
    // an action's first frame counts no time.
    static constexpr float kSlack = 2.5f * kFrame;

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(openProgramFolder("title", {.enter = true, .savesInside = true}));
        captureLog();
        freshUserData();
        showDesignView(DirectorUse::Fresh);
        ImageManager::getInstance()->reset();
        ASSERT_TRUE(
            kavtest::writeSheet(root / "Resources/images/title", {"progbar1.png", "progbar2.png"}, 200));
        ASSERT_TRUE(kavtest::writeSolidPng(root / "Resources/images/back.png", 16, 16, 90));
        EventScene::sceneFactory = [this](const std::string& name) -> IntrusivePtr<Scene> {
            asked.push_back(name);
            askedAt = played;
            return mapAnswers ? IntrusivePtr<Scene>(Scene::create()) : nullptr;
        };
    }

    void TearDown() override {
        EventScene::sceneFactory = nullptr;
        director->purgeDirector();
        ImageManager::getInstance()->reset();
        director->getTextureCache()->removeAllTextures();
        ProgramTest::TearDown();
    }

    void writeDescription(const std::string& relative, const std::string& inner) const {
        folder().writeFile("Resources/" + relative, "<node name=\"title\">" + inner + "</node>");
    }

    IntrusivePtr<WatchedTitle> runTitle() {
        IntrusivePtr<WatchedTitle> title = make<WatchedTitle>(&played);
        if (!title || !title->init()) return nullptr;
        scene = create<SmartScene>(IntrusivePtr<Layer>(title));
        director->runWithScene(scene);
        return title;
    }

    // One frame; the clock reads the frame's end while it is drawn, the time its actions have run for.
    void frame() {
        played += kFrame;
        director->drawScene(kFrame);
    }

    void runFor(float seconds) {
        for (float t = 0; t + kFrame / 2 < seconds; t += kFrame)
            frame();
    }

    // Frames until the condition holds or the texture thread had plenty of time: up to a minute,
    // since a sanitized build on a loaded machine decodes far slower than a player's.
    bool runUntil(const std::function<bool()>& condition) {
        return kavtest::stepUntil(condition, [this] { frame(); });
    }

    IntrusivePtr<SmartScene> scene;
    std::vector<std::string> asked;
    bool mapAnswers = true;
    float played = 0;
    float askedAt = -1;
};

TEST_F(TitleLayerTest, LanguageDescriptionIsUsedWhenThereIsOne) {
    writeDescription("ini/titlescene/layer_short.xml", "");
    EXPECT_EQ(TitleLayer::descriptionPath("de"), "ini/titlescene/layer_short.xml");
    writeDescription("ini/titlescene/de/layer_short.xml", "");
    EXPECT_EQ(TitleLayer::descriptionPath("de"), "ini/titlescene/de/layer_short.xml");
    EXPECT_EQ(TitleLayer::descriptionPath("ru"), "ini/titlescene/layer_short.xml");
    EXPECT_EQ(TitleLayer::descriptionPath(""), "ini/titlescene/layer_short.xml");
}

TEST_F(TitleLayerTest, WithoutActionsLoadingStartsAfterASecondAndTheMapASecondAfterIt) {
    writeDescription("ini/titlescene/layer_short.xml",
                     "<paramcollection><loadbar_pos value=\"300x200\"/></paramcollection>"
                     "<resources><textures><t path=\"images/back.png\"/></textures></resources>");
    IntrusivePtr<WatchedTitle> title = runTitle();
    ASSERT_TRUE(title);
    EXPECT_EQ(title->getTextures(), std::vector<std::string>{"images/back.png"});

    // The bar comes on the title's own clock; the loading then ends whenever the texture thread is done.
    ASSERT_TRUE(runUntil([&] { return title->barWentAt >= 0; }));
    EXPECT_NEAR(title->barCameAt, TitleLayer::kDefaultDelay, kSlack);
    Node* loader = title->bar.get();
    ASSERT_TRUE(loader);
    EXPECT_EQ(loader->getName(), "loading");
    EXPECT_EQ(loader->getLocalZOrder(), TitleLayer::kLoaderTag);
    EXPECT_EQ(loader->getPosition(), Vec2(300, 200));
    EXPECT_EQ(title->getChildByTag(TitleLayer::kLoaderTag), nullptr);

    ASSERT_TRUE(runUntil([&] { return !asked.empty(); }));
    EXPECT_EQ(asked, std::vector<std::string>{"map"});
    EXPECT_NEAR(askedAt - title->barWentAt, TitleLayer::kDefaultDelay, kSlack);
    runFor(0.1f);
    EXPECT_EQ(director->getSceneStackSize(), 2);
}

// A title whose description lists nothing to load, damaged or bare, still goes on to the map.
TEST_F(TitleLayerTest, ATitleWithNothingToLoadGoesOnToTheMap) {
    struct Case {
        const char* name;
        const char* file;  // nullptr: none at all
    } cases[] = {
        {"a damaged description", "<node name=\"title\"><resources><textures><t path="},
        {"no resources listed", "<node name=\"title\"/>"},
        {"no description", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        asked.clear();
        folder().remove("Resources/ini/titlescene/layer_short.xml");
        if (c.file) folder().writeFile("Resources/ini/titlescene/layer_short.xml", c.file);
        IntrusivePtr<WatchedTitle> title = runTitle();
        ASSERT_TRUE(title);
        EXPECT_TRUE(runUntil([&] { return !asked.empty(); }));
        EXPECT_EQ(asked, std::vector<std::string>{"map"});
        director->purgeDirector();
        showDesignView(DirectorUse::Fresh);
    }
}

TEST_F(TitleLayerTest, DescriptionActionsSetTheDelaysAndTheBarKeepsItsPlaceWithoutAPosition) {
    writeDescription("ini/titlescene/layer_short.xml",
                     "<actions><action name=\"appearance\" value=\"DelayTime[0.3]\"/>"
                     "<action name=\"disappearance\" value=\"DelayTime[0.2]\"/></actions>"
                     "<resources><textures><t path=\"images/back.png\"/></textures></resources>");
    IntrusivePtr<WatchedTitle> title = runTitle();
    ASSERT_TRUE(title);
    ASSERT_TRUE(runUntil([&] { return !asked.empty(); }));
    EXPECT_NEAR(title->barCameAt, 0.3f, kSlack);
    ASSERT_TRUE(title->bar);
    // The loading bar's own place: the middle of the screen.
    EXPECT_EQ(title->bar->getPosition(), Vec2(W / 2, H / 2));
    ASSERT_GE(title->barWentAt, 0);
    EXPECT_NEAR(askedAt - title->barWentAt, 0.2f, kSlack);
    EXPECT_EQ(asked, std::vector<std::string>{"map"});
}

TEST_F(TitleLayerTest, TitleStaysAfterItsBarWhenThereIsNoMap) {
    mapAnswers = false;
    writeDescription("ini/titlescene/layer_short.xml",
                     "<resources><textures><t path=\"images/back.png\"/></textures></resources>");
    IntrusivePtr<WatchedTitle> title = runTitle();
    ASSERT_TRUE(title);
    ASSERT_TRUE(runUntil([&] { return title->barWentAt >= 0; }));
    runFor(2.0f);
    EXPECT_EQ(asked, std::vector<std::string>{"map"});
    EXPECT_EQ(director->getSceneStackSize(), 1);
    EXPECT_EQ(director->getRunningScene(), scene.get());
}

TEST_F(TitleLayerTest, ProfileButtonMovesLaterKeysUnderItsProfileAndOpensTheMap) {
    writeDescription("ini/titlescene/layer_short.xml",
                     "<children><node type=\"menu\" name=\"menu\"><children>"
                     "<node type=\"menuitem\" name=\"anna\" callback=\"userprofile:anna\"/>"
                     "</children></node></children>");
    // The game's own store: a second one would take the current store's place and leave none behind.
    mlUserData& store = *UserData::getInstance();
    store.set("level_passed", "3");
    IntrusivePtr<WatchedTitle> title = runTitle();
    ASSERT_TRUE(title);
    auto* item = dynamic_cast<mlMenuItem*>(title->getChildByName("menu")->getChildByName("anna"));
    ASSERT_TRUE(item);
    item->activate();

    EXPECT_FALSE(item->isEnabled());
    EXPECT_EQ(asked, std::vector<std::string>{"map"});
    EXPECT_EQ(store.getProfileName(), "anna");
    EXPECT_EQ(store.get("activated"), "yes");
    EXPECT_EQ(store.get("level_passed"), "");
    store.set("level_passed", "1");

    store.setProfileName("");
    EXPECT_EQ(store.get("current"), "anna");
    EXPECT_EQ(store.get("activated"), "");
    EXPECT_EQ(store.get("level_passed"), "3");
    // The loading bar did not have to finish first.
    runFor(0.1f);
    EXPECT_EQ(director->getSceneStackSize(), 2);
}

}  // namespace

// The game's own title descriptions load every sheet the build makes and only textures it makes.
TEST(TitleDescriptions, LoadEverySheetOfTheGame) {
    namespace fs = std::filesystem;
    const fs::path staged = KAV_RESOURCES_DIR;
    ASSERT_TRUE(fs::is_directory(staged / "images")) << "the game's art is not staged";
    std::set<std::string> sheets;
    for (const fs::directory_entry& entry : fs::directory_iterator(staged / "images"))
        if (entry.path().extension() == ".plist") sheets.insert("images/" + entry.path().filename().string());
    ASSERT_FALSE(sheets.empty());

    for (const char* language : {"", "ru/"}) {
        SCOPED_TRACE(language);
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_file((staged / "ini/titlescene" / language / "layer_short.xml").c_str()));
        pugi::xml_node resources = doc.document_element().child("resources");
        std::set<std::string> listed;
        for (pugi::xml_node atlas : resources.child("atlases").children()) {
            const std::string plist = atlas.attribute("path").as_string();
            listed.insert(plist);
            EXPECT_EQ("images/" + std::string(atlas.attribute("name").as_string()) + ".plist", plist);
        }
        EXPECT_EQ(listed, sheets);
        for (pugi::xml_node texture : resources.child("textures").children())
            EXPECT_TRUE(fs::exists(staged / texture.attribute("path").as_string()))
                << texture.attribute("path").as_string();
        EXPECT_TRUE(doc.document_element().child("paramcollection").child("loadbar_pos"));
    }
}
