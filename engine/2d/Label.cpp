/*
 * Decodes UTF-8 text, breaks it into lines and draws it as textured quads taken from a font atlas.
 * The setters that affect the layout store their value and go through updateContent, which first
 * resolves a pending system font and then calls layout. layout measures, wraps and aligns the text
 * and leaves corner positions in label space and texture coordinates in one or more batches per
 * page. draw turns these into coloured, transformed vertices, but only when the layout, colour or
 * transform has changed since the last drawing. The label holds one reference to its atlas, and
 * without an atlas it draws nothing.
 */
#include "2d/Label.h"

#include <algorithm>
#include <cmath>

#include "2d/FontAtlas.h"
#include "2d/FontAtlasCache.h"
#include "2d/FontTTF.h"
#include "renderer/Texture2D.h"

NS_CC_BEGIN

namespace {

// Invalid bytes become U+FFFD, so a broken translation still shows where it went wrong.
std::u32string utf8ToUtf32(const std::string& s) {
    std::u32string out;
    // Each byte yields at most one character, so the byte count is always enough.
    out.reserve(s.size());
    size_t i = 0, n = s.size();
    while (i < n) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        char32_t cp;
        int extra;
        // The lead byte tells how many continuation bytes follow, each adding six bits. For E2 82
        // AC the lead leaves 2 with two to come: 2 * 64 + 2 = 130, then 130 * 64 + 44 = 8364,
        // which is U+20AC.
        if (c < 0x80) {
            cp = c;
            extra = 0;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F;
            extra = 1;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            extra = 2;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07;
            extra = 3;
        } else {
            // A continuation byte with no lead before it, or a byte of 0xF8 and above, cannot
            // start a character.
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            // The bound is tested first, so a sequence cut off by the end of the string is not
            // read past it.
            if (i + k >= n || (static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            // Only the lead byte is skipped, so a valid character right after it survives: C3 41
            // gives U+FFFD and then "A".
            ++i;
            continue;
        }
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

bool isBreakSpace(char32_t c) {
    // 0x3000 is the full-width space of East Asian text.
    return c == U' ' || c == U'\t' || c == 0x3000;
}

// A path has no spaces: a line of one breaks after a folder separator rather than mid-name.
bool isPathSeparator(char32_t c) {
    return c == U'/' || c == U'\\';
}

// Glyphs per batch: indices are 16-bit.
constexpr size_t kGlyphsPerBatch = 65536 / 4;

}  // namespace

Label* Label::create() {
    auto* label = new Label();
    return initialisedOrNull(label, label->init());
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                   const Size& dimensions, TextHAlignment hAlignment,
                                   TextVAlignment vAlignment) {
    auto* label = new Label(nullptr, hAlignment, vAlignment);
    label->init();
    label->_systemFont = font;
    // The size is set before setDimensions, which can already run updateContent and load the
    // system font.
    label->_systemFontSize = fontSize;
    label->setDimensions(dimensions.width, dimensions.height);
    label->setString(text);
    label->autorelease();
    return label;
}

// The label is returned even when the font cannot be loaded; it then has no atlas and shows
// nothing.
Label* Label::createWithTTF(const std::string& text, const std::string& fontFilePath, float fontSize,
                            const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    auto* label = new Label(nullptr, hAlignment, vAlignment);
    label->init();
    label->setDimensions(dimensions.width, dimensions.height);
    label->setTTFConfig(TTFConfig(fontFilePath, fontSize));
    label->setString(text);
    label->autorelease();
    return label;
}

Label* Label::createWithTTF(const TTFConfig& ttfConfig, const std::string& text, TextHAlignment hAlignment,
                            int maxLineWidth) {
    auto* label = new Label(nullptr, hAlignment);
    label->init();
    // Width and font are set before the string, so the real text is laid out once with its final
    // settings.
    label->setMaxLineWidth(static_cast<float>(maxLineWidth));
    label->setTTFConfig(ttfConfig);
    label->setString(text);
    label->autorelease();
    return label;
}

Label* Label::createWithBMFont(const std::string& bmfontPath, const std::string& text,
                               const TextHAlignment& hAlignment, int maxLineWidth, const Vec2& imageOffset) {
    auto* label = new Label(nullptr, hAlignment);
    label->init();
    label->setMaxLineWidth(static_cast<float>(maxLineWidth));
    label->setBMFontFilePath(bmfontPath, imageOffset);
    label->setString(text);
    label->autorelease();
    return label;
}

Label::Label(FontAtlas* atlas, TextHAlignment hAlignment, TextVAlignment vAlignment)
    : _hAlignment(hAlignment), _vAlignment(vAlignment) {
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    _cascadeColorEnabled = true;
    _cascadeOpacityEnabled = true;
    if (atlas) {
        setFontAtlas(atlas);
        _labelType = LabelType::TTF;
        _fontPending = false;
    }
}

Label::~Label() {
    CC_SAFE_RELEASE(_fontAtlas);
}

bool Label::init() {
    return Node::init();
}

void Label::setFontAtlas(FontAtlas* atlas) {
    if (atlas == _fontAtlas) return;
    // Null is accepted and leaves the label without a font. The new atlas is retained before the
    // old one is let go.
    CC_SAFE_RETAIN(atlas);
    CC_SAFE_RELEASE(_fontAtlas);
    _fontAtlas = atlas;
}

bool Label::setTTFConfig(const TTFConfig& ttfConfig) {
    if (ttfConfig.fontFilePath.empty()) {
        // No file: the system font at the asked size.
        _ttfConfig = ttfConfig;
        _systemFontSize = ttfConfig.fontSize;
        _labelType = LabelType::STRING_TEXTURE;
        _fontPending = true;
        updateContent();
        // updateContent has just run ensureFont, so the atlas already tells whether the system
        // font was found.
        return _fontAtlas != nullptr;
    }
    FontAtlas* atlas = FontAtlasCache::getFontAtlasTTF(&ttfConfig);
    _ttfConfig = ttfConfig;
    _labelType = LabelType::TTF;
    _fontPending = false;
    setFontAtlas(atlas);
    // Runs even when the atlas is null, so that layout clears the quads made with the previous
    // font.
    updateContent();
    return atlas != nullptr;
}

bool Label::setBMFontFilePath(const std::string& bmfontFilePath, const Vec2& imageOffset) {
    // A label without a bitmap font is asked again with its (empty) path after a language change:
    // that must not throw away its TrueType font.
    if (bmfontFilePath.empty()) return false;
    FontAtlas* atlas = FontAtlasCache::getFontAtlasFNT(bmfontFilePath, imageOffset);
    _bmFontPath = bmfontFilePath;
    _bmImageOffset = imageOffset;
    _labelType = LabelType::BMFONT;
    _fontPending = false;
    setFontAtlas(atlas);
    updateContent();
    return atlas != nullptr;
}

void Label::setSystemFontName(const std::string& fontName) {
    // Only the name is recorded; ensureFont takes its file from FontTTF::getSystemFontPath, so
    // there is nothing to lay out again.
    _systemFont = fontName;
}

void Label::setSystemFontSize(float fontSize) {
    if (fontSize == _systemFontSize) return;
    _systemFontSize = fontSize;
    // The system size matters only to labels on the system font; the others keep the size that
    // came with their own font.
    if (_labelType == LabelType::STRING_TEXTURE) {
        _fontPending = true;
        updateContent();
    }
}

void Label::ensureFont() {
    if (!_fontPending) return;
    // Cleared before the lookup, so a font that fails to load is not tried again at every update.
    _fontPending = false;
    if (_labelType != LabelType::STRING_TEXTURE) return;
    TTFConfig system(FontTTF::getSystemFontPath(), _systemFontSize);
    if (system.fontFilePath.empty()) system.fontFilePath = "fonts/DejaVuSans.ttf";  // logged as missing
    setFontAtlas(FontAtlasCache::getFontAtlasTTF(&system));
}

void Label::setString(const std::string& text) {
    // Unchanged text still goes through while a font is pending, so that the font gets loaded.
    if (text == _utf8Text && !_fontPending) return;
    _utf8Text = text;
    _utf32Text = utf8ToUtf32(text);
    updateContent();
}

void Label::setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment) {
    if (hAlignment == _hAlignment && vAlignment == _vAlignment) return;
    _hAlignment = hAlignment;
    _vAlignment = vAlignment;
    updateContent();
}

void Label::setMaxLineWidth(float maxLineWidth) {
    // Negative widths become 0, which layout takes as no limit.
    maxLineWidth = std::max(0.0f, maxLineWidth);
    if (maxLineWidth == _maxLineWidth) return;
    _maxLineWidth = maxLineWidth;
    updateContent();
}

void Label::setLineBreakWithoutSpace(bool breakWithoutSpace) {
    if (breakWithoutSpace == _lineBreakWithoutSpaces) return;
    _lineBreakWithoutSpaces = breakWithoutSpace;
    updateContent();
}

void Label::setDimensions(float width, float height) {
    width = std::max(0.0f, width);
    height = std::max(0.0f, height);
    if (width == _labelWidth && height == _labelHeight) return;
    _labelWidth = width;
    _labelHeight = height;
    // The width is also the wrapping width, so it replaces a value set by setMaxLineWidth, and a
    // width of 0 lifts the limit.
    _maxLineWidth = width;
    updateContent();
}

void Label::setLineHeight(float height) {
    // A height of 0 hands the line height back to the font.
    _lineHeightOverride = std::max(0.0f, height);
    updateContent();
}

float Label::getLineHeight() const {
    if (_lineHeightOverride > 0) return _lineHeightOverride;
    return _fontAtlas ? _fontAtlas->getLineHeight() : 0.0f;
}

void Label::setAdditionalKerning(float space) {
    _additionalKerning = space;
    updateContent();
}

void Label::updateContent() {
    // The font comes first because layout measures with the atlas.
    ensureFont();
    layout();
}

// Returns a batch of this page that still has room, or appends a new one. At four corners a glyph,
// a full batch holds 16384 glyphs and its highest index is 65535, the last that fits in 16 bits.
Label::Batch& Label::batchFor(int page) {
    for (auto& b : _batches)
        if (b.page == page && b.local.size() / 4 < kGlyphsPerBatch) return b;
    _batches.emplace_back();
    _batches.back().page = page;
    return _batches.back();
}

void Label::layout() {
    // The batches are emptied but kept, so their memory serves the next layout; those left unused
    // are erased at the end.
    for (auto& b : _batches) {
        b.local.clear();
        b.uv.clear();
    }
    _verticesDirty = true;
    _numberOfLines = 0;
    if (!_fontAtlas || _utf32Text.empty()) {
        _batches.clear();
        // A label with no text or font still reports the dimensions it was given, or 0 by 0.
        setContentSize(Size(_labelWidth, _labelHeight));
        return;
    }
    _fontAtlas->prepareLetterDefinitions(_utf32Text);
    const float lineHeight = getLineHeight();
    const std::u32string& text = _utf32Text;
    const size_t n = text.size();

    // Each character's glyph and its kerning against the character before it, looked up once.
    _layoutLetters.resize(n);
    for (size_t k = 0; k < n; ++k) {
        LayoutLetter& l = _layoutLetters[k];
        l.valid = _fontAtlas->getLetterDefinitionForChar(text[k], l.def);
        // There is no kerning for the first character or across a newline.
        l.kerning = k > 0 && text[k - 1] != U'\n'
                        ? static_cast<float>(_fontAtlas->getKerning(text[k - 1], text[k]))
                        : 0;
        l.advance = (l.valid ? static_cast<float>(l.def.xAdvance) : 0) + _additionalKerning;
    }
    // The pen movement of character k when it follows character k - 1 on the same line.
    auto step = [&](size_t k, bool first) {
        // The first character on a line drops its kerning, because the character it was measured
        // against stands on the line above.
        return _layoutLetters[k].advance + (first ? 0 : _layoutLetters[k].kerning);
    };

    // Break into lines: [begin, end) of the text and the width each takes.
    struct Line {
        size_t begin, end;
        float width;
    };
    std::vector<Line> lines;
    size_t i = 0;
    // Runs up to and including n so that text ending in a newline gets its empty last line: "a\n"
    // gives the lines [0, 1) and [2, 2).
    while (i <= n) {
        size_t begin = i;
        float pen = 0;
        size_t lastSpace = std::string::npos;
        size_t afterSeparator = std::string::npos;  // the line may end just past the last separator
        size_t end = begin;
        bool wrapped = false;
        for (; end < n && text[end] != U'\n'; ++end) {
            char32_t c = text[end];
            float adv = step(end, end == begin);
            // A breaking space never starts a wrap and may hang over the edge. The test on begin
            // leaves at least one character on every line, so the loop moves on even when a single
            // glyph is wider than the limit. With glyphs of 10 and a limit of 50, "abc defg"
            // overflows at "e" and goes back to the space, giving "abc" and "defg".
            if (_maxLineWidth > 0 && end > begin && !isBreakSpace(c) && pen + adv > _maxLineWidth) {
                // Of a space and a separator, the later one on the line wins.
                const bool atSeparator = afterSeparator != std::string::npos &&
                                         (lastSpace == std::string::npos || afterSeparator > lastSpace);
                // Cuts right before the character that overflows, either by request or because the
                // line has no place to break.
                if (_lineBreakWithoutSpaces || (lastSpace == std::string::npos && !atSeparator)) {
                    i = end;
                } else if (atSeparator) {
                    // With glyphs of 10 and a limit of 60, "dir/name" overflows at "m" and goes
                    // back to index 4, giving "dir/" and "name".
                    end = afterSeparator;
                    i = afterSeparator;  // the separator stays at the line's end
                } else {
                    end = lastSpace;
                    i = lastSpace;
                    while (i < n && isBreakSpace(text[i]))
                        ++i;  // the spaces at the break are dropped
                }
                wrapped = true;
                break;
            }
            // A space at the start of a line is no break point, since breaking there would leave
            // an empty line.
            if (isBreakSpace(c) && end > begin) lastSpace = end;
            if (isPathSeparator(c)) afterSeparator = end + 1;
            pen += adv;
        }
        if (!wrapped) i = end + 1;  // past the newline (or the end)
        // The width of what stays on the line.
        float width = 0;
        // Added up again because a wrap may have moved end back, while pen still counts the
        // characters that went to the next line.
        for (size_t k = begin; k < end; ++k)
            width += step(k, k == begin);
        lines.push_back(Line{begin, end, width});
    }

    float textWidth = 0;
    for (auto& l : lines)
        textWidth = std::max(textWidth, l.width);
    const float textHeight = lineHeight * static_cast<float>(lines.size());
    // A dimension set by the caller wins over the measured one, even when the text is larger.
    const float contentWidth = _labelWidth > 0 ? _labelWidth : textWidth;
    const float contentHeight = _labelHeight > 0 ? _labelHeight : textHeight;
    float top = contentHeight;
    // y grows upwards, so top is the upper edge of the first line. For a height of 100 and text 40
    // high it is 100 for top alignment, 70 for centre and 40 for bottom.
    if (_labelHeight > 0) {
        if (_vAlignment == TextVAlignment::CENTER)
            top = contentHeight - (contentHeight - textHeight) / 2;
        else if (_vAlignment == TextVAlignment::BOTTOM)
            top = textHeight;
    }

    for (size_t li = 0; li < lines.size(); ++li) {
        const Line& line = lines[li];
        float x = 0;
        if (_hAlignment == TextHAlignment::CENTER)
            x = (contentWidth - line.width) / 2;
        else if (_hAlignment == TextHAlignment::RIGHT)
            x = contentWidth - line.width;
        const float lineTop = top - lineHeight * static_cast<float>(li);
        for (size_t k = line.begin; k < line.end; ++k) {
            const LayoutLetter& l = _layoutLetters[k];
            // Follows the same rule as step(), so that the pen agrees with the width used for the
            // alignment.
            if (k > line.begin) x += l.kerning;
            if (!l.valid) continue;
            const FontLetterDefinition& def = l.def;
            // White space has no area: it adds no quad and only moves the pen.
            if (def.width > 0 && def.height > 0) {
                Texture2D* page = _fontAtlas->getTexture(def.textureID);
                if (page && page->getPixelsWide() > 0 && page->getPixelsHigh() > 0) {
                    const float pw = static_cast<float>(page->getPixelsWide());
                    const float ph = static_cast<float>(page->getPixelsHigh());
                    const float x0 = x + def.offsetX, x1 = x0 + def.width;
                    // The glyph's offset counts downwards from the top of the line, hence the
                    // subtraction.
                    const float y1 = lineTop - def.offsetY, y0 = y1 - def.height;
                    const float u0 = def.U / pw, u1 = (def.U + def.width) / pw;
                    const float v0 = def.V / ph, v1 = (def.V + def.height) / ph;
                    Batch& b = batchFor(def.textureID);
                    // The corners go bottom left, bottom right, top left, top right, and the
                    // indices in draw rely on this order. Texture rows count downwards, so the
                    // bottom corners take v1.
                    b.local.insert(b.local.end(), {Vec2(x0, y0), Vec2(x1, y0), Vec2(x0, y1), Vec2(x1, y1)});
                    b.uv.insert(b.uv.end(), {u0, v1, u1, v1, u0, v0, u1, v0});
                }
            }
            x += l.advance;
        }
    }
    _numberOfLines = static_cast<int>(lines.size());
    // With empty batches gone, draw can tell from the list alone that there is nothing to show.
    _batches.erase(
        std::remove_if(_batches.begin(), _batches.end(), [](const Batch& b) { return b.local.empty(); }),
        _batches.end());
    setContentSize(Size(contentWidth, contentHeight));
}

void Label::draw(Renderer* renderer, const Mat4& transform, uint32_t /*flags*/) {
    if (!renderer || !_fontAtlas || _batches.empty()) return;
    // The node's colour and the text colour multiply, with 255 as one: 128 and 128 give 64.
    Color4B color(static_cast<GLubyte>(_displayedColor.r * _textColor.r / 255),
                  static_cast<GLubyte>(_displayedColor.g * _textColor.g / 255),
                  static_cast<GLubyte>(_displayedColor.b * _textColor.b / 255),
                  static_cast<GLubyte>(_displayedOpacity * _textColor.a / 255));
    // Returns before the dirty flag is cleared, so a change made while the label is invisible is
    // picked up once it shows again.
    if (color.a == 0) return;
    const bool rebuild = _verticesDirty || color != _drawnColor || transform != _drawnTransform;
    for (auto& b : _batches) {
        Texture2D* texture = _fontAtlas->getTexture(b.page);
        if (!texture) continue;
        const size_t corners = b.local.size();
        if (rebuild) {
            b.vertices.resize(corners);
            for (size_t k = 0; k < corners; ++k) {
                Vec2 p = transform.transformPoint(b.local[k]);
                b.vertices[k] = V2F_C4B_T2F{p.x, p.y, color, b.uv[k * 2], b.uv[k * 2 + 1]};
            }
            const size_t glyphs = corners / 4;
            // Indices depend only on the number of glyphs, so moving or recolouring the label
            // reuses them.
            if (b.indices.size() != glyphs * 6) {
                b.indices.resize(glyphs * 6);
                for (size_t g = 0; g < glyphs; ++g) {
                    unsigned short base = static_cast<unsigned short>(g * 4);
                    unsigned short* idx = &b.indices[g * 6];
                    // Two triangles share the diagonal and wind the same way: the glyph at g = 2
                    // gets 8, 9, 10 and 11, 10, 9.
                    idx[0] = base;
                    idx[1] = base + 1;
                    idx[2] = base + 2;
                    idx[3] = base + 3;
                    idx[4] = base + 2;
                    idx[5] = base + 1;
                }
            }
        }
        // Set up at every draw, even with unchanged vertices, because the drawing order and blend
        // function are not part of the rebuild test.
        b.command.init(_globalZOrder, texture, _blendFunc, b.vertices.data(),
                       static_cast<int>(b.vertices.size()), b.indices.data(),
                       static_cast<int>(b.indices.size()));
        renderer->addCommand(&b.command);
    }
    // Remembers what the vertices were built with, so a label that stands still needs no vertex
    // work at the next draw.
    _verticesDirty = false;
    _drawnColor = color;
    _drawnTransform = transform;
}

NS_CC_END
