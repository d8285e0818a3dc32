#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../engine/support/ImageTest.h"
#include "cocos2d.h"
#include "framework/widgets/DialogConfirm.h"
#include "framework/resources/ImageManager.h"
#include "framework/resources/Language.h"
#include "framework/widgets/Panel.h"
#include "framework/behaviour/SmartScene.h"
#include "framework/loader/xmlLoader.h"

using namespace cocos2d;

namespace {

// A dialog pushed on a layer stack over a plain screen, with its box ticked: the shadow, the panel, the
// question in a TrueType font and the two captioned buttons in a bitmap font.
TEST(DialogConfirmImage, TwoButtonsOverTheShadow) {
    kavtest::OffscreenStage stage(480, 320);
    FileUtils* files = FileUtils::getInstance();
    const std::vector<std::string> previousSearchPaths = files->getSearchPaths();
    files->setSearchPaths(
        {std::string(KAV_TESTS_DIR) + "/framework/widgets/data/", std::string(KAV_RESOURCES_DIR) + "/"});
    files->purgeCachedEntries();
    Language::getInstance()->onCreate();  // the dialog's texts, from the data folder's table
    ImageManager* images = ImageManager::getInstance();
    images->reset();
    images->load("images/images.plist", "images");
    ASSERT_TRUE(images->getSpriteFrame("images::btn/m_n.png")) << "the game's art is not staged";

    {
        IntrusivePtr<Layer> screen(Layer::create());
        auto wood = create<Panel>();
        wood->setFolder("images::panel/wood_");
        wood->setContentSize(Size(480, 320));
        screen->addChild(wood);
        auto scene = make<SmartScene>();
        ASSERT_TRUE(scene->init(screen));
        IntrusivePtr<DialogConfirm> dialog = DialogConfirm::create("confirm_dialog.xml", "image_test", true);
        ASSERT_TRUE(dialog);
        stage.run(scene.get(), 1);
        scene->pushLayer(IntrusivePtr<Layer>(dialog.get()), true);
        dialog->toggleDontAsk(dialog->getChildByName("menu")->getChildByName("dontask"));
        stage.run(nullptr, 30);
        EXPECT_TRUE(kavtest::matchesReference(stage.view(), "../framework/widgets", "dialog_two_buttons"));
    }

    images->reset();
    files->setSearchPaths(previousSearchPaths);
    files->purgeCachedEntries();
    Language::getInstance()->onCreate();  // back to no table
    xmlLoader::erase_macro("LOCALE");
    xmlLoader::erase_macro("LOCALE_DIR");
}

}  // namespace
