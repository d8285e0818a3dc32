// Text in bitmap fonts (AngelCode .fnt) or TrueType fonts, with alignment and word wrapping.
// The layout is redone as soon as the string or the font changes, so getContentSize is current.
#pragma once

#include <string>
#include <vector>

#include "2d/FontAtlas.h"
#include "2d/Node.h"
#include "renderer/Renderer.h"

NS_CC_BEGIN

// Anything that shows a string.
class LabelProtocol {
public:
    virtual ~LabelProtocol() = default;
    virtual void setString(const std::string& label) = 0;
    virtual const std::string& getString() const = 0;
};

// Which glyphs a TrueType atlas holds. Glyphs are rendered on first use whatever the choice.
enum class GlyphCollection { DYNAMIC, NEHE, ASCII, CUSTOM };

struct TTFConfig {
    std::string fontFilePath;
    float fontSize;
    GlyphCollection glyphs;
    const char* customGlyphs;
    bool distanceFieldEnabled;
    int outlineSize;

    TTFConfig(const std::string& filePath = "", float size = 12,
              const GlyphCollection& glyphCollection = GlyphCollection::DYNAMIC,
              const char* customGlyphCollection = nullptr, bool useDistanceField = false, int outline = 0)
        : fontFilePath(filePath),
          fontSize(size),
          glyphs(glyphCollection),
          customGlyphs(customGlyphCollection),
          distanceFieldEnabled(useDistanceField),
          outlineSize(outline) {}
};

class Label : public Node, public LabelProtocol {
public:
    enum class LabelType { TTF, BMFONT, CHARMAP, STRING_TEXTURE };

    // With no font set, the label draws in the system font (DejaVu Sans) at 12 points.
    static Label* create();
    static Label* createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                       const Size& dimensions = Size::ZERO,
                                       TextHAlignment hAlignment = TextHAlignment::LEFT,
                                       TextVAlignment vAlignment = TextVAlignment::TOP);
    static Label* createWithTTF(const std::string& text, const std::string& fontFilePath, float fontSize,
                                const Size& dimensions = Size::ZERO,
                                TextHAlignment hAlignment = TextHAlignment::LEFT,
                                TextVAlignment vAlignment = TextVAlignment::TOP);
    static Label* createWithTTF(const TTFConfig& ttfConfig, const std::string& text,
                                TextHAlignment hAlignment = TextHAlignment::LEFT, int maxLineWidth = 0);
    // A font that cannot be loaded is logged and leaves an empty label (never null).
    static Label* createWithBMFont(const std::string& bmfontPath, const std::string& text,
                                   const TextHAlignment& hAlignment = TextHAlignment::LEFT,
                                   int maxLineWidth = 0, const Vec2& imageOffset = Vec2::ZERO);

    explicit Label(FontAtlas* atlas = nullptr, TextHAlignment hAlignment = TextHAlignment::LEFT,
                   TextVAlignment vAlignment = TextVAlignment::TOP);
    ~Label() override;

    bool init() override;

    // Fonts. Each call resolves the file through the search paths again. A font that cannot be loaded
    // is logged with its name and leaves the label empty (false). An empty path changes nothing (false).
    virtual bool setTTFConfig(const TTFConfig& ttfConfig);
    const TTFConfig& getTTFConfig() const { return _ttfConfig; }
    virtual bool setBMFontFilePath(const std::string& bmfontFilePath, const Vec2& imageOffset = Vec2::ZERO);
    const std::string& getBMFontFilePath() const { return _bmFontPath; }
    // The system font: the name is kept for callers; every name draws in the fallback font.
    virtual void setSystemFontName(const std::string& fontName);
    const std::string& getSystemFontName() const { return _systemFont; }
    virtual void setSystemFontSize(float fontSize);
    float getSystemFontSize() const { return _systemFontSize; }
    LabelType getLabelType() const { return _labelType; }
    FontAtlas* getFontAtlas() const { return _fontAtlas; }

    // UTF-8.
    void setString(const std::string& text) override;
    const std::string& getString() const override { return _utf8Text; }
    // Characters (code points) in the string.
    int getStringLength() const { return static_cast<int>(_utf32Text.size()); }
    int getStringNumLines() const { return _numberOfLines; }

    void setAlignment(TextHAlignment hAlignment) { setAlignment(hAlignment, _vAlignment); }
    void setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment);
    TextHAlignment getTextAlignment() const { return _hAlignment; }
    void setHorizontalAlignment(TextHAlignment hAlignment) { setAlignment(hAlignment, _vAlignment); }
    TextHAlignment getHorizontalAlignment() const { return _hAlignment; }
    void setVerticalAlignment(TextVAlignment vAlignment) { setAlignment(_hAlignment, vAlignment); }
    TextVAlignment getVerticalAlignment() const { return _vAlignment; }

    // Words move to the next line beyond this width; 0 = no wrapping.
    void setMaxLineWidth(float maxLineWidth);
    float getMaxLineWidth() const { return _maxLineWidth; }
    // Break anywhere, not only at spaces (text without spaces).
    void setLineBreakWithoutSpace(bool breakWithoutSpace);
    // A fixed box: the text wraps to the width and is aligned in the box. 0 = follow the text.
    void setDimensions(float width, float height);
    Size getDimensions() const { return Size(_labelWidth, _labelHeight); }
    void setWidth(float width) { setDimensions(width, _labelHeight); }
    float getWidth() const { return _labelWidth; }
    void setHeight(float height) { setDimensions(_labelWidth, height); }
    float getHeight() const { return _labelHeight; }
    // 0 restores the font's own line height.
    void setLineHeight(float height);
    float getLineHeight() const;
    void setAdditionalKerning(float space);
    float getAdditionalKerning() const { return _additionalKerning; }

    // Multiplies the displayed colour and opacity.
    void setTextColor(const Color4B& color) { _textColor = color; }
    const Color4B& getTextColor() const { return _textColor; }
    void setBlendFunc(const BlendFunc& blendFunc) { _blendFunc = blendFunc; }
    const BlendFunc& getBlendFunc() const { return _blendFunc; }

    // Lays the string out again now (the font is fetched again if it was never loaded).
    void updateContent();

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

protected:
    struct Batch {
        int page = 0;
        std::vector<Vec2> local;  // four corners per glyph, node space
        std::vector<float> uv;    // u, v per corner
        std::vector<V2F_C4B_T2F> vertices;
        std::vector<unsigned short> indices;
        TrianglesCommand command;
    };

    struct LayoutLetter {
        FontLetterDefinition def;
        float kerning = 0;  // against the character before
        float advance = 0;
        bool valid = false;
    };

    void setFontAtlas(FontAtlas* atlas);
    void ensureFont();
    void layout();
    Batch& batchFor(int page);

    LabelType _labelType = LabelType::STRING_TEXTURE;
    FontAtlas* _fontAtlas = nullptr;
    bool _fontPending = true;  // the system font has not been fetched yet
    std::string _bmFontPath;
    Vec2 _bmImageOffset;
    TTFConfig _ttfConfig;
    std::string _systemFont = "Helvetica";
    float _systemFontSize = 12;

    std::string _utf8Text;
    std::u32string _utf32Text;
    int _numberOfLines = 0;

    TextHAlignment _hAlignment;
    TextVAlignment _vAlignment;
    float _maxLineWidth = 0;
    float _labelWidth = 0;
    float _labelHeight = 0;
    float _lineHeightOverride = 0;
    float _additionalKerning = 0;
    bool _lineBreakWithoutSpaces = false;

    Color4B _textColor = Color4B::WHITE;
    BlendFunc _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;

    std::vector<LayoutLetter> _layoutLetters;  // scratch of the layout, kept to spare allocations
    std::vector<Batch> _batches;
    // What the world-space vertices were last built from.
    Mat4 _drawnTransform;
    Color4B _drawnColor;
    bool _verticesDirty = true;
};

NS_CC_END
