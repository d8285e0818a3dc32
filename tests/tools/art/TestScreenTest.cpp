// Draws a screen of the generated art through the engine (panel, buttons, icons, stars, check
// boxes and text in the game's fonts, English and Russian) and writes it to
// <build>/image-test-output/art/test_screen.png for a person to look at.
#include <gtest/gtest.h>

#include "2d/Label.h"
#include "2d/Scene.h"
#include "2d/Sprite.h"
#include "2d/SpriteFrameCache.h"
#include "engine/support/ImageTest.h"
#include "renderer/Image.h"
#include "tools/art/ArtPaths.h"

namespace {

using namespace cocos2d;

// Gives the full path of a file below the resources folder. Sprite frames don't go through it,
// since they are looked up by name in the cache.
std::string res(const std::string& path) {
    return arttest::resourcesDir() + "/" + path;
}

// Puts a loaded sprite frame on the parent with its position at (x, y), y counted upwards. When no
// sprite comes back, nothing is added and the result is null.
Sprite* frame(Node* parent, const std::string& name, float x, float y) {
    Sprite* s = Sprite::createWithSpriteFrameName(name);
    if (!s) return nullptr;
    s->setPosition(Vec2(x, y));
    parent->addChild(s);
    return s;
}

// The font path is relative to the resources folder. The label is returned so that a caller can go
// on to align it.
Label* text(Node* parent, const std::string& font, const std::string& str, float x, float y) {
    Label* l = Label::createWithBMFont(res(font), str);
    l->setPosition(Vec2(x, y));
    parent->addChild(l);
    return l;
}

// A nine-piece panel of w x h with its centre at (x, y): corners as they are, edges and centre stretched.
void panel(Node* parent, const std::string& kind, float x, float y, float w, float h, float piece) {
    // What is left between the corners: a 600 x 360 panel with pieces of 32 leaves 536 x 296. Both
    // sides must be longer than two pieces.
    const float inner[2] = {w - 2 * piece, h - 2 * piece};
    for (int i = 0; i < 9; ++i) {
        // Pieces are numbered from 1, left to right and from the top row down, so i = 5 is piece
        // 6, the right edge.
        int col = i % 3, row = i / 3;
        Sprite* s = Sprite::createWithSpriteFrameName("panel/" + kind + "_" + std::to_string(i + 1) + ".png");
        if (!s) continue;
        // Only the middle column stretches across and only the middle row stretches up, 536 / 32 =
        // 16.75 times for a width of 600. The edges meet the corners only if each piece's picture
        // is `piece` units on a side.
        float sx = col == 1 ? inner[0] / piece : 1, sy = row == 1 ? inner[1] / piece : 1;
        float cx = col == 0 ? -w / 2 + piece / 2 : col == 1 ? 0 : w / 2 - piece / 2;
        // Row 0 gets the positive offset because y grows upwards; for a height of 360 it is 180 -
        // 16 = 164.
        float cy = row == 0 ? h / 2 - piece / 2 : row == 1 ? 0 : -h / 2 + piece / 2;
        s->setScaleX(sx);
        s->setScaleY(sy);
        s->setPosition(Vec2(x + cx, y + cy));
        parent->addChild(s);
    }
}

TEST(ArtTestScreen, DrawsTheArtAndBothLanguagesFonts) {
    kavtest::OffscreenStage stage(1366, 768);
    ASSERT_NE(stage.view(), nullptr);
    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    // The sheets must be in the cache before the first frame() or panel() call, which find their
    // pictures there by name.
    for (const char* sheet : {"images/images.plist", "images/game.plist", "images/title.plist"})
        frames->addSpriteFramesWithFile(res(sheet));

    Scene* scene = Scene::create();
    Sprite* bg = Sprite::create(res("images/title_bg.jpg"));
    ASSERT_NE(bg, nullptr);
    // Half of 1366 x 768, the middle of the stage.
    bg->setPosition(Vec2(683, 384));
    scene->addChild(bg);
    frame(scene, "logo.png", 360, 660)->setScale(0.6f);
    frame(scene, "logo_ru.png", 1000, 660)->setScale(0.6f);

    panel(scene, "parch", 360, 330, 600, 360, 32);
    text(scene, "fonts/mkavrinthfont2.fnt", "Warden's Shop", 360, 470);
    // The doubled backslash puts a single one before the 5 in the text; "\5" alone would be an
    // octal escape for a control character.
    Label* body =
        text(scene, "fonts/body20.fnt",
             "Raise lantern-towers along the old roads.\nPrice: @150  chest: &30  gold: \\5", 360, 400);
    body->setAlignment(TextHAlignment::CENTER);
    text(scene, "ru/fonts/body20.fnt", "Зажгите фонари вдоль старых дорог.\n«Ёлка» № 7 — цена @150", 360,
         340);
    // Each size gets a row with its three states at x = 150, 290 and 430. The y of 0 given to
    // frame() is replaced at once by the row's own height.
    float bx = 150;
    for (const char* size : {"l", "m", "s"}) {
        for (const char* state : {"n", "s", "d"}) {
            Sprite* b = frame(scene, std::string("btn/") + size + "_" + state + ".png", bx, 0);
            if (!b) continue;
            b->setScale(0.5f);
            // The size is wrapped in std::string so that the text is compared and not the
            // pointers.
            b->setPositionY(std::string(size) == "l" ? 250 : std::string(size) == "m" ? 200 : 160);
            bx += 140;
        }
        bx = 150;
    }
    text(scene, "fonts/ui26.fnt", "Play", 150, 254);
    text(scene, "ru/fonts/ui26.fnt", "Играть", 290, 254);

    panel(scene, "wood", 1000, 330, 560, 300, 32);
    text(scene, "ru/fonts/mkavrinthfont2.fnt", "Лавка Стража", 1000, 440);
    const char* icons[] = {"play",    "gear", "shop",    "quest",   "settings",   "wiki",
                           "exit",    "back", "music",   "sound",   "fullscreen", "credits",
                           "records", "rate", "lang_en", "lang_ru", "clear"};
    // Seventeen icons 27 apart run from 770 to 1202, inside the wooden panel, which spans 720 to
    // 1280.
    float ix = 770;
    for (const char* name : icons) {
        frame(scene, std::string("ico/") + name + ".png", ix, 370);
        ix += 27;
    }
    frame(scene, "btn/r_n.png", 800, 280);
    // Added after the round button at nearly the same place, so it is drawn on top of it.
    frame(scene, "ico/settings.png", 800, 283);
    frame(scene, "button_close.png", 880, 280);
    frame(scene, "check_on.png", 950, 280);
    frame(scene, "check_off.png", 1000, 280);
    frame(scene, "star_on.png", 1070, 280);
    frame(scene, "star_on.png", 1130, 290);
    frame(scene, "star_off.png", 1190, 280);
    text(scene, "fonts/small16.fnt", "@150  &30  \\5  x2", 900, 220);
    text(scene, "ru/fonts/small16.fnt", "Цена: @150", 1120, 220);
    // At a height of 90 only 26 is left between the corners, so the middle row shrinks to 26 / 32
    // = 0.8125 instead of stretching.
    panel(scene, "dark", 683, 80, 700, 90, 32);
    text(scene, "fonts/ui26.fnt", "Wave 3/12   @ 420   & 18", 683, 95);
    text(scene, "ru/fonts/ui26.fnt", "Волна 3/12", 683, 60);
    frame(scene, "icon_pause.png", 1300, 60);
    frame(scene, "button_shop.png", 1220, 60);
    frame(scene, "wave_direction1.png", 70, 60);
    frame(scene, "wave_direction3.png", 70, 60);

    // The scene has to run before the capture below, or there would be no drawn picture to read.
    stage.run(scene, 2);
    int w = 0, h = 0;
    std::vector<unsigned char> pixels = stage.view()->captureFrame(&w, &h);
    // The size is settled first because the row arithmetic further down counts on a height of 768.
    ASSERT_EQ(w, 1366);
    ASSERT_EQ(h, 768);
    Image shot;
    ASSERT_TRUE(shot.initWithRawData(pixels.data(), w, h));
    // Saved before the colour checks, so the picture is there to look at even when they fail.
    ASSERT_TRUE(shot.saveToFile(kavtest::outputPath("art", "test_screen")));

    // The parchment panel's centre shows parchment (#EADBB8) where no text lies.
    auto at = [&](int x, int y) { return &pixels[(static_cast<size_t>(768 - 1 - y) * w + x) * 4]; };
    // The captured rows run from the top down while y counts up, so y = 300 is read from row 467.
    // Each pixel takes four bytes, red first.
    const unsigned char* p = at(120, 300);
    EXPECT_NEAR(p[0], 0xEA, 6);
    EXPECT_NEAR(p[1], 0xDB, 6);
    EXPECT_NEAR(p[2], 0xB8, 6);
    // The frame cache is one shared instance, and without this the sheets would stay loaded for
    // whatever test runs next in the process.
    frames->removeSpriteFrames();
}

}  // namespace
