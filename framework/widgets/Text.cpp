#include "framework/widgets/Text.h"

#include <algorithm>
#include <cmath>

#include "framework/foundations/NodeUtils.h"
#include "framework/widgets/LocalisedText.h"
#include "framework/widgets/WidgetServices.h"
#include "framework/loader/xmlLoader.h"

NS_CC_BEGIN

Text::Text() : Label(nullptr, TextHAlignment::LEFT, TextVAlignment::TOP) {
    setHotLocalisation(true);
}

Text::~Text() {
    widgets::removeLanguageListener(static_cast<int>(getObjectId()));
}

void Text::setString(const std::string& text) {
    // A text set in code is its own source: a number written over a loaded id stays that number.
    _sourceText = text;
    Label::setString(text);
    refit();
}

void Text::refit() {
    applyStretch(this, labelFit(_strech));
    _fitScale = std::min(std::fabs(getScaleX()), std::fabs(getScaleY()));
    if (_onFitted) _onFitted();
}

bool Text::setBMFontFilePath(const std::string& path, const Vec2& imageOffset) {
    const bool loaded = Label::setBMFontFilePath(path, imageOffset);
    if (!path.empty()) refit();
    return loaded;
}

bool Text::setTTFConfig(const TTFConfig& config) {
    const bool loaded = Label::setTTFConfig(config);
    refit();
    return loaded;
}

StrechInfo Text::labelFit(const StrechInfo& strech) {
    // A stretch is the room a label has: a text that fits keeps its font's size, so labels in one font
    // read alike whatever their length, and a bitmap font is never blown up past its glyphs. A limit
    // written into the stretch still lets a label grow that far.
    StrechInfo fit = strech;
    if (fit.maxScaleX == -1.0f) fit.maxScaleX = 1.0f;
    if (fit.maxScaleY == -1.0f) fit.maxScaleY = 1.0f;
    return fit;
}

void Text::setFontTTF(const std::string& path) {
    _fontTTF = path;
    applyTTF();
}

void Text::setFontSize(int size) {
    _fontSize = size;
    applyTTF();
}

void Text::applyTTF() {
    setTTFConfig(TTFConfig(_fontTTF, static_cast<float>(_fontSize)));
}

void Text::setHotLocalisation(bool enabled) {
    const int id = static_cast<int>(getObjectId());
    if (enabled)
        widgets::addLanguageListener(id, [this] { onLanguageChanged(); });
    else
        widgets::removeLanguageListener(id);
}

void Text::onLanguageChanged() {
    const std::string font = getBMFontFilePath();
    Label::setBMFontFilePath(font, Vec2::ZERO);
    // As setString, the source kept: what the switch shows is a translation of it.
    Label::setString(widgets::translate(xmlLoader::expand_macros(_sourceText)));
    refit();
}

void setLabelTextId(Label* label, const std::string& id) {
    if (!label) return;
    label->setString(widgets::translate(xmlLoader::expand_macros(id)));
    if (auto* text = dynamic_cast<Text*>(label)) text->setSourceText(id);
}

NS_CC_END
