// The sheets the build staged: every manifest frame is there with its size, frames never overlap,
// and the engine's sprite-frame cache loads each sheet with its texture.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "2d/SpriteFrame.h"
#include "2d/SpriteFrameCache.h"
#include "artkit/Image.h"
#include "artkit/SheetManifest.h"
#include "artkit/SheetPlist.h"
#include "base/Director.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"
#include "tools/art/ArtPaths.h"
#include "tools/art/SurfacePixels.h"

namespace {

// Runs once for each sheet manifest, whose path is the test parameter. Both tests compare the
// manifest with the plist and PNG in the resources directory and bake nothing themselves, so those
// must have been built from the current manifests.
class StagedSheet : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        manifest_ = kavart::readSheetManifest(GetParam());
        // The manifest's file is a path without extension, such as images/t; the plist and the PNG
        // share it and differ only in the ending.
        plistPath_ = arttest::resourcesDir() + "/" + manifest_.file + ".plist";
    }
    kavart::SheetManifest manifest_;
    std::string plistPath_;
};

TEST_P(StagedSheet, HoldsEveryManifestFrameWithItsSize) {
    auto sheet = kavart::readSheetPlist(plistPath_);
    ASSERT_TRUE(sheet) << plistPath_ << " (build the resources target first)";
    EXPECT_EQ(sheet->format, 3);
    // The plist names its texture without a folder: for images/t it must say t.png.
    EXPECT_EQ(sheet->textureFileName, std::filesystem::path(manifest_.file).filename().string() + ".png");
    EXPECT_LE(sheet->width, 2048);
    EXPECT_LE(sheet->height, 2048);
    // Equal counts, together with finding each manifest name below, also rule out extra frames in
    // the plist, since readSheetManifest rejects a name given twice.
    EXPECT_EQ(sheet->frames.size(), manifest_.frames.size());
    for (const kavart::FrameJob& job : manifest_.frames) {
        auto it = sheet->frames.find(job.name);
        ASSERT_NE(it, sheet->frames.end()) << job.name;
        EXPECT_EQ(it->second.w, job.width) << job.name;
        EXPECT_EQ(it->second.h, job.height) << job.name;
    }
    for (auto a = sheet->frames.begin(); a != sheet->frames.end(); ++a) {
        const kavart::RectI& r = a->second;
        EXPECT_TRUE(r.x >= 2 && r.y >= 2 && r.x + r.w + 2 <= sheet->width && r.y + r.h + 2 <= sheet->height)
            << a->first;
        // Only one frame of a pair is grown, so the gap demanded is 2 px and not 4. Starting the
        // inner loop after a visits each pair once and never compares a frame with itself.
        kavart::RectI padded{r.x - 2, r.y - 2, r.w + 4, r.h + 4};
        for (auto b = std::next(a); b != sheet->frames.end(); ++b)
            EXPECT_FALSE(padded.overlaps(b->second)) << a->first << " / " << b->first;
    }
    kavart::Surface png = kavart::readPng(arttest::resourcesDir() + "/" + manifest_.file + ".png");
    ASSERT_TRUE(png);
    // The PNG is measured on its own: frame rectangles are pixel positions, so a texture of
    // another size than the plist states would not match them.
    EXPECT_EQ(kavart::widthOf(png), sheet->width);
    EXPECT_EQ(kavart::heightOf(png), sheet->height);
}

TEST_P(StagedSheet, EngineFrameCacheLoadsItWithItsTexture) {
    using namespace cocos2d;
    // A cache of its own rather than the shared instance, so that frames loaded elsewhere cannot
    // satisfy the lookups.
    auto* cache = new SpriteFrameCache();
    ASSERT_TRUE(cache->init());
    cache->addSpriteFramesWithFile(plistPath_);
    EXPECT_TRUE(cache->isSpriteFramesWithFileLoaded(plistPath_));
    auto sheet = kavart::readSheetPlist(plistPath_);
    ASSERT_TRUE(sheet);
    for (const kavart::FrameJob& job : manifest_.frames) {
        SpriteFrame* frame = cache->getSpriteFrameByName(job.name);
        ASSERT_NE(frame, nullptr) << job.name;
        const kavart::RectI& r = sheet->frames.at(job.name);
        // The engine gives a frame's rectangle in points while the plist holds pixels, so the two
        // agree only at a content scale factor of 1. The same holds for the original size below.
        EXPECT_TRUE(frame->getRect().equals(Rect(r.x, r.y, r.w, r.h))) << job.name;
        EXPECT_FALSE(frame->isRotated());
        EXPECT_EQ(frame->getOriginalSize(), Size(job.width, job.height)) << job.name;
        ASSERT_NE(frame->getTexture(), nullptr) << job.name;
        EXPECT_EQ(frame->getTexture()->getPixelsWide(), sheet->width);
        EXPECT_EQ(frame->getTexture()->getPixelsHigh(), sheet->height);
    }
    // The frames hold references to the texture, so the cache must go first; removeUnusedTextures
    // drops only textures that nothing but the texture cache still holds.
    delete cache;
    Director::getInstance()->getTextureCache()->removeUnusedTextures();
}

INSTANTIATE_TEST_SUITE_P(Art, StagedSheet, ::testing::ValuesIn(arttest::sheetManifests()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             // The manifest's stem becomes the end of the test name, so title.xml
                             // gives title. GoogleTest accepts only letters, digits and
                             // underscores there, and stems must be unique.
                             return std::filesystem::path(info.param).stem().string();
                         });

TEST(SheetManifest, SequencesAndNinePiecesExpand) {
    arttest::TempDir dir("manifest");
    const std::string path = dir.str() + "/m.xml";
    {
        // The inner block closes the stream, and so flushes the file, before the manifest is read.
        std::ofstream out(path);
        out << "<sheet alias=\"t\">"
               "<frames name=\"walk{i}.png\" from=\"1\" to=\"6\" svg=\"a.svg\" size=\"64x48\" "
               "set=\"bob=t*10\"/>"
               "<frames name=\"s_{i:4}.png\" from=\"7\" to=\"9\" skip=\"8\" svg=\"a.svg\" size=\"8x8\"/>"
               "<nine name=\"panel/p_{i}.png\" piece=\"24\" svg=\"b.svg\"/>"
               "<frame name=\"one.png\" svg=\"a.svg\" size=\"10x12\" grey=\"1\"/>"
               "</sheet>";
    }
    kavart::SheetManifest m = kavart::readSheetManifest(path);
    EXPECT_EQ(m.file, "images/t");
    // Entries expand in document order: walk frames at 0 to 5, s_ frames at 6 and 7 (7 to 9
    // without 8), the nine pieces at 8 to 16 and the single frame at 17. The indices below rest on
    // this.
    ASSERT_EQ(m.frames.size(), 6u + 2u + 9u + 1u);
    EXPECT_EQ(m.frames[0].name, "walk1.png");
    EXPECT_EQ(m.frames[5].name, "walk6.png");
    // The fourth of six frames has three before it; t divides by the number of frames, not by the
    // steps between them, which would give 3/5 and a bob of 6.
    EXPECT_EQ(m.frames[3].values.at("bob"), "5");  // t = 3/6
    EXPECT_EQ(m.frames[6].name, "s_0007.png");
    EXPECT_EQ(m.frames[7].name, "s_0009.png");
    EXPECT_EQ(m.frames[8].name, "panel/p_1.png");
    EXPECT_EQ(m.frames[8].width, 24);
    // Piece names count from 1 but ninePiece from 0, so p_9 holds 8.
    EXPECT_EQ(m.frames[16].ninePiece, 8);
    // The template receives the width of the whole panel, 3 x 24 = 72, although each piece is 24
    // wide.
    EXPECT_EQ(m.frames[16].values.at("w"), "72");
    EXPECT_TRUE(m.frames[17].grey);

    // The temporary stream replaces the old content and is closed at the end of the statement, so
    // the next line reads the complete file.
    std::ofstream(path) << "<sheet alias=\"t\"><frame name=\"a.png\" svg=\"a.svg\" size=\"1x1\"/>"
                           "<frame name=\"a.png\" svg=\"a.svg\" size=\"1x1\"/></sheet>";
    EXPECT_THROW(kavart::readSheetManifest(path), std::runtime_error);  // a name twice
    std::ofstream(path) << "<sheet alias=\"t\"><frame name=\"a.png\" svg=\"a.svg\" size=\"0x4\"/></sheet>";
    EXPECT_THROW(kavart::readSheetManifest(path), std::runtime_error);
}

TEST(SheetBaker, SecondBakeIsByteIdentical) {
    kavart::Palette palette;
    ASSERT_TRUE(palette.load(arttest::artDir() + "/palette.xml", nullptr));
    kavart::TemplateLibrary templates(arttest::artDir() + "/templates", palette);
    kavart::SheetManifest m = kavart::readSheetManifest(arttest::artDir() + "/sheets/title.xml");
    arttest::TempDir a("bake-a"), b("bake-b");
    kavart::bakeSheet(m, templates, a.str());
    // Both bakes use the same template library, so anything the first leaves behind in it that
    // altered the output would show as a difference.
    kavart::bakeSheet(m, templates, b.str());
    for (const char* ext : {".png", ".plist"}) {
        // Binary mode keeps line ends untranslated, so the comparison is of the bytes on disk.
        std::ifstream fa(a.str() + "/" + m.file + ext, std::ios::binary),
            fb(b.str() + "/" + m.file + ext, std::ios::binary);
        std::string sa((std::istreambuf_iterator<char>(fa)), {}),
            sb((std::istreambuf_iterator<char>(fb)), {});
        // A file that is missing reads as an empty string, and two of them would compare equal.
        EXPECT_FALSE(sa.empty());
        EXPECT_EQ(sa, sb) << ext;
    }
}

TEST(SheetBaker, NinePiecesReassembleThePanel) {
    kavart::Palette palette;
    ASSERT_TRUE(palette.load(arttest::artDir() + "/palette.xml", nullptr));
    kavart::TemplateLibrary templates(arttest::artDir() + "/templates", palette);
    kavart::SheetManifest m = kavart::readSheetManifest(arttest::artDir() + "/sheets/images.xml");
    arttest::TempDir dir("nine");
    auto sheet = kavart::bakeSheet(m, templates, dir.str());
    kavart::Surface page = kavart::readPng(dir.str() + "/images/images.png");
    ASSERT_TRUE(page);
    // Points into m.frames, so it stays valid only while that vector is left unchanged.
    const kavart::FrameJob* first = nullptr;
    for (const auto& job : m.frames)
        if (job.name == "panel/parch_1.png") first = &job;
    ASSERT_NE(first, nullptr);
    // The pieces are 32 px, so the whole panel is 96 x 96. Rendering it with the first piece's
    // template and values gives the picture that the nine pieces were cut from.
    kavart::Surface whole = templates.render(first->svg, 96, 96, first->values);
    // Pixels of each piece in the sheet equal that part of the whole panel (alpha-weighted compare
    // so PNG's unpremultiply round trip does not count).
    for (int piece = 1; piece <= 9; ++piece) {
        const kavart::RectI& r = sheet.frames.at("panel/parch_" + std::to_string(piece) + ".png");
        // Pieces are numbered row by row from 1: piece 6 has column 5 % 3 = 2 and row 5 / 3 = 1,
        // so its part starts at (64, 32).
        int ox = ((piece - 1) % 3) * 32, oy = ((piece - 1) / 3) * 32;
        int worst = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                auto px = [](const kavart::Surface& s, int X, int Y) {
                    // Cairo asks for a flush before a surface's pixels are read directly, as
                    // drawing may still be pending.
                    cairo_surface_flush(s.get());
                    return arttest::argbAt(s, X, Y);
                };
                uint32_t p = px(page, r.x + x, r.y + y), q = px(whole, ox + x, oy + y);
                // Each pass compares one byte of the 32-bit pixel, so alpha is checked along with
                // the three colours.
                for (int sh = 0; sh < 32; sh += 8)
                    worst = std::max(worst, std::abs(static_cast<int>((p >> sh) & 255) -
                                                     static_cast<int>((q >> sh) & 255)));
            }
        EXPECT_LE(worst, 2) << "piece " << piece;
    }
}

// Linear filtering reads one texel past a frame: where two pieces meet, that texel repeats the
// piece's own edge (else each seam of a stretched panel shows a line); on the panel's outer sides it
// stays the sheet's transparent padding, so the silhouette is drawn as before.
TEST(SheetBaker, NinePiecesRepeatTheirInnerEdgesIntoThePadding) {
    kavart::Palette palette;
    ASSERT_TRUE(palette.load(arttest::artDir() + "/palette.xml", nullptr));
    kavart::TemplateLibrary templates(arttest::artDir() + "/templates", palette);
    kavart::SheetManifest m = kavart::readSheetManifest(arttest::artDir() + "/sheets/images.xml");
    arttest::TempDir dir("nine-bleed");
    auto sheet = kavart::bakeSheet(m, templates, dir.str());
    kavart::Surface page = kavart::readPng(dir.str() + "/images/images.png");
    ASSERT_TRUE(page);
    // One flush is enough here, because nothing draws on the page afterwards.
    cairo_surface_flush(page.get());
    auto px = [&](int X, int Y) { return arttest::argbAt(page, X, Y); };
    for (int piece = 1; piece <= 9; ++piece) {
        SCOPED_TRACE("piece " + std::to_string(piece));
        const kavart::RectI& r = sheet.frames.at("panel/parch_" + std::to_string(piece) + ".png");
        const int col = (piece - 1) % 3, row = (piece - 1) / 3;
        // One edge of a piece, walked pixel by pixel: the out position starts just beyond the
        // edge, the in position on the piece's own outermost line, and both advance by the same
        // step. The four corners of the padding are never read.
        struct Side {
            bool inner;
            int outX, outY, inX, inY, stepX, stepY, length;
        };
        // A side is inner when another piece adjoins it. Piece 1 has inner sides right and bottom
        // only, while piece 5 in the middle has four.
        const Side sides[] = {
            {col > 0, r.x - 1, r.y, r.x, r.y, 0, 1, r.h},              // left
            {col < 2, r.x + r.w, r.y, r.x + r.w - 1, r.y, 0, 1, r.h},  // right
            {row > 0, r.x, r.y - 1, r.x, r.y, 1, 0, r.w},              // top
            {row < 2, r.x, r.y + r.h, r.x, r.y + r.h - 1, 1, 0, r.w},  // bottom
        };
        for (const Side& side : sides) {
            int mismatched = 0, opaqueOutside = 0;
            for (int k = 0; k < side.length; ++k) {
                uint32_t out = px(side.outX + k * side.stepX, side.outY + k * side.stepY);
                uint32_t in = px(side.inX + k * side.stepX, side.inY + k * side.stepY);
                mismatched += out != in;
                // Alpha is the top byte of the pixel, so this counts pixels that are not fully
                // transparent.
                opaqueOutside += (out >> 24) != 0;
            }
            if (side.inner)
                EXPECT_EQ(mismatched, 0);
            else
                EXPECT_EQ(opaqueOutside, 0);
        }
    }
}

}  // namespace
