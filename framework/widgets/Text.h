// The label of every screen ("text", "bmlabel"): keeps the untranslated source of its text and translates
// it again when the language changes, refits itself to its stretch after every text change (shrinking to
// fit, never growing past its font's size unless the stretch's limits allow it), and keeps a TrueType file
// and size so either can change alone.
#pragma once

#include <functional>
#include <string>

#include "cocos2d.h"
#include "framework/foundations/GraphicsConvert.h"
#include "framework/loader/NodeExt.h"

NS_CC_BEGIN

class Text : public Label, public NodeExt {
public:
    // Listens to language changes from here on.
    Text();
    ~Text() override;

    bool init() override { return Label::init(); }
    Node* asNode() override { return this; }

    // The first non-empty text also becomes the source; then the stretch is applied.
    void setString(const std::string& text) override;

    // The source as written in a description (an id, macros included); the loader sets it with the
    // "text" property.
    void setSourceText(const std::string& source) { _sourceText = source; }
    const std::string& getSourceText() const { return _sourceText; }

    // Takes effect at the next text change.
    virtual const StrechInfo& getStrech() const { return _strech; }
    virtual void setStrech(const StrechInfo& strech) { _strech = strech; }
    // A font set after the text refits it: the room the text needs changes with its font, whichever
    // of the two a description names first.
    bool setBMFontFilePath(const std::string& path, const Vec2& imageOffset = Vec2::ZERO) override;
    bool setTTFConfig(const TTFConfig& config) override;
    // Each applies the TrueType file and size, then refits the current text.
    virtual const std::string& getFontTTF() const { return _fontTTF; }
    virtual void setFontTTF(const std::string& path);
    virtual int getFontSize() const { return _fontSize; }
    virtual void setFontSize(int size);

    void setHotLocalisation(bool enabled);
    // The stretch a label is fitted with: the given one, its largest factors 1 where it sets none.
    static StrechInfo labelFit(const StrechInfo& strech);
    // The scale its own text needs (the smaller factor), whatever a group of labels made of it since.
    float getFitScale() const { return _fitScale; }
    // Called after every refit, so that labels shown together can be matched again.
    void setOnFitted(std::function<void()> callback) { _onFitted = std::move(callback); }
    // Reloads the bitmap font (the new language's folder may hold another) and shows the source's new
    // translation.
    void onLanguageChanged();

private:
    void applyTTF();
    // The stretch applied to the text as it is laid out now.
    void refit();

    std::string _sourceText;
    StrechInfo _strech;
    std::string _fontTTF;
    int _fontSize = 50;
    float _fitScale = 1.0f;
    std::function<void()> _onFitted;
};

NS_CC_END
