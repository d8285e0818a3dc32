// Helpers of the text tests: a scratch folder on the search paths, a bitmap font made on the spot,
// and a render back end that keeps what it is asked to draw.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/Console.h"
#include "desktop/FileUtils.h"
#include "renderer/Image.h"
#include "renderer/Renderer.h"

namespace kavtext {

// A scratch folder, removed afterwards.
class TempDir {
public:
    explicit TempDir(const std::string& tag) {
        static int serial = 0;
        _path = std::filesystem::temp_directory_path() /
                ("kav_text_" + tag + "_" + std::to_string(getpid()) + "_" + std::to_string(++serial));
        std::filesystem::create_directories(_path);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(_path, ec);
    }
    std::string str() const { return _path.string() + "/"; }
    const std::filesystem::path& path() const { return _path; }

private:
    std::filesystem::path _path;
};

// Puts folders in front of the search paths for the scope.
class SearchPathScope {
public:
    explicit SearchPathScope(const std::vector<std::string>& front) {
        auto* fu = cocos2d::FileUtils::getInstance();
        _saved = fu->getSearchPaths();
        set(front);
    }
    void set(const std::vector<std::string>& front) {
        std::vector<std::string> paths = front;
        paths.insert(paths.end(), _saved.begin(), _saved.end());
        cocos2d::FileUtils::getInstance()->setSearchPaths(paths);
    }
    ~SearchPathScope() { cocos2d::FileUtils::getInstance()->setSearchPaths(_saved); }

private:
    std::vector<std::string> _saved;
};

// Metrics of the block font: every printable ASCII glyph is a solid 6x8 block.
struct BlockFont {
    static constexpr int kGlyphW = 6, kGlyphH = 8, kAdvance = 7, kSpaceAdvance = 4, kYOffset = 2;
    static constexpr int kKernAV = -2;
};

// Writes <dir>/fonts/<name>.fnt and its page <name>.png.
inline void writeBlockFont(const std::string& dir, const std::string& name, int lineHeight) {
    std::filesystem::create_directories(dir + "fonts");
    const int page = 128, cols = page / 8;
    std::vector<unsigned char> rgba(page * page * 4, 0);
    std::ofstream fnt(dir + "fonts/" + name + ".fnt");
    fnt << "info face=\"Block\" size=8 bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=0 aa=1\n";
    fnt << "common lineHeight=" << lineHeight << " base=" << lineHeight - 2 << " scaleW=" << page
        << " scaleH=" << page << " pages=1 packed=0\n";
    fnt << "page id=0 file=\"" << name << ".png\"\n";
    fnt << "chars count=95\n";
    for (int c = 32; c < 127; ++c) {
        int cell = c - 32, gx = (cell % cols) * 8, gy = (cell / cols) * 10;
        bool space = c == ' ';
        int w = space ? 0 : BlockFont::kGlyphW, h = space ? 0 : BlockFont::kGlyphH;
        for (int y = gy; y < gy + h; ++y)
            for (int x = gx; x < gx + w; ++x) {
                unsigned char* p = &rgba[(y * page + x) * 4];
                p[0] = p[1] = p[2] = p[3] = 255;
            }
        fnt << "char id=" << c << " x=" << gx << " y=" << gy << " width=" << w << " height=" << h
            << " xoffset=0 yoffset=" << BlockFont::kYOffset
            << " xadvance=" << (space ? BlockFont::kSpaceAdvance : BlockFont::kAdvance)
            << " page=0 chnl=15\n";
    }
    fnt << "kernings count=1\nkerning first=65 second=86 amount=" << BlockFont::kKernAV << "\n";
    cocos2d::Image image;
    image.initWithRawData(rgba.data(), page, page);
    image.saveToFile(dir + "fonts/" + name + ".png");
}

// Collects the log lines of a scope.
class LogCapture {
public:
    LogCapture() {
        cocos2d::setLogSink([this](const std::string& line) { _lines.push_back(line); });
    }
    ~LogCapture() { cocos2d::setLogSink(nullptr); }
    bool contains(const std::string& text) const {
        for (auto& l : _lines)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
    const std::vector<std::string>& lines() const { return _lines; }

private:
    std::vector<std::string> _lines;
};

// Keeps a copy of every triangle command it is given.
class CaptureBackend : public cocos2d::RenderBackend {
public:
    struct Drawn {
        cocos2d::Texture2D* texture;
        cocos2d::BlendFunc blend;
        std::vector<cocos2d::V2F_C4B_T2F> vertices;
        int indexCount;
    };
    void drawTriangles(const cocos2d::TrianglesCommand& c) override {
        drawn.push_back(
            Drawn{c.getTexture(), c.getBlendFunc(),
                  std::vector<cocos2d::V2F_C4B_T2F>(c.getVertices(), c.getVertices() + c.getVertexCount()),
                  c.getIndexCount()});
    }
    std::vector<Drawn> drawn;
};

}  // namespace kavtext
