/*
 * Runs a menu button with up to three state images, each carrying its own caption label for the
 * one text and font. A changed image, text or font leads to rebuildLabels, which creates, moves
 * and refits the captions and then lets matchCaptions give sibling items in the same font a common
 * scale. Labels report later refits, such as after a language change, through a callback that
 * _rebuilding silences during a rebuild. Presses arrive through the MenuItemImage overrides and
 * the wrapped callback, which add effects, events and listeners.
 */
#include "framework/widgets/mlMenuItem.h"

#include <algorithm>
#include <limits>
#include <map>
#include <vector>

#include "framework/foundations/TextConvert.h"
#include "framework/widgets/LocalisedText.h"
#include "framework/widgets/WidgetServices.h"
#include "framework/loader/xmlLoader.h"

NS_CC_BEGIN

mlMenuItem::~mlMenuItem() {
    // The refit callback holds this item's address, and a label handed out by a getter can outlive
    // the item, so it is detached first.
    for (Text* label : {_labelNormal.get(), _labelSelected.get(), _labelDisabled.get()})
        if (label) label->setOnFitted(nullptr);
    stopAllActions();
    removeAllChildrenWithCleanup(true);
}

IntrusivePtr<mlMenuItem> mlMenuItem::create() {
    return create("", "", "", "", "", nullptr);
}

// One image serves both the normal and the selected state, so a press shows through the scale
// effect or an event, not through another picture.
IntrusivePtr<mlMenuItem> mlMenuItem::create(const std::string& image, const ccMenuCallback& callback) {
    return create(image, image, "", "", "", callback);
}

IntrusivePtr<mlMenuItem> mlMenuItem::create(const std::string& normalImage, const std::string& selectedImage,
                                            const std::string& disabledImage, const std::string& font,
                                            const std::string& text, const ccMenuCallback& callback) {
    IntrusivePtr<mlMenuItem> item = make<mlMenuItem>();
    if (item && !item->init(normalImage, selectedImage, disabledImage, font, text, callback)) item.reset();
    return item;
}

bool mlMenuItem::init() {
    return init("", "", "", "", "", nullptr);
}

bool mlMenuItem::init(const std::string& normalImage, const std::string& selectedImage,
                      const std::string& disabledImage, const std::string& font, const std::string& text,
                      const ccMenuCallback& callback) {
    // initWithCallback stores the callback bare; setCallback then puts the onActivated wrapper in
    // its place. Without the second call a press would skip the sound, the delay, the event and
    // the listeners.
    MenuItem::initWithCallback(callback);
    setCallback(callback);
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    setImageNormal(normalImage);
    setImageSelected(selectedImage);
    setImageDisabled(disabledImage);
    setFont(font);
    setText(text);
    return true;
}

// Captions built before the item had a parent had no row to be matched with, so the match is made
// here.
void mlMenuItem::onEnter() {
    MenuItemImage::onEnter();
    matchCaptions(getParent());
}

// Items with equal keys are scaled together: font "a.fnt", no TrueType file and size 24 give
// "a.fnt||24". The size counts even when a bitmap font is drawn, so two such items with different
// sizes are matched apart.
std::string mlMenuItem::captionFont() const {
    return _font + "|" + _fontTTF + "|" + std::to_string(_fontSize);
}

// The first pass finds the smallest fit scale for each font key, the second gives it to every
// caption with that key: fits of 1.0, 0.8 and 0.9 all become 0.8. It reads getFitScale, not the
// current scale, because an earlier match may have lowered the latter and the row could then never
// grow back.
void mlMenuItem::matchCaptions(Node* parent) {
    if (!parent) return;
    std::vector<mlMenuItem*> items;
    std::map<std::string, float> smallest;
    for (Node* child : parent->getChildren()) {
        auto* item = dynamic_cast<mlMenuItem*>(child);
        if (!item || item->_text.empty()) continue;
        items.push_back(item);
        // emplace leaves an existing entry alone, so the float maximum is only a starting value.
        // It never reaches a label, since any label in the group has already lowered it.
        auto found = smallest.emplace(item->captionFont(), std::numeric_limits<float>::max()).first;
        for (Text* label : {item->_labelNormal.get(), item->_labelSelected.get(), item->_labelDisabled.get()})
            if (label) found->second = std::min(found->second, label->getFitScale());
    }
    for (mlMenuItem* item : items) {
        const float scale = smallest[item->captionFont()];
        for (Text* label : {item->_labelNormal.get(), item->_labelSelected.get(), item->_labelDisabled.get()})
            if (label) label->setScale(scale);
    }
}

// Combines the item's position with the normal image's size and anchor, or the item's own when
// there is no image. An image of 100 by 40 anchored at its middle, with the item at (200, 60),
// gives a rectangle starting at (150, 40). Scale is not counted.
Rect mlMenuItem::rect() const {
    const Node* frame = _normalImage ? _normalImage : static_cast<const Node*>(this);
    const Size& size = frame->getContentSize();
    const Vec2& anchor = frame->getAnchorPoint();
    const Vec2& position = getPosition();
    return Rect(position.x - anchor.x * size.width, position.y - anchor.y * size.height, size.width,
                size.height);
}

// The running effect is stopped by its tag first, so a quick release does not leave two scalings
// pulling at one image. An action serves a single target, hence the clone for the selected image,
// which needs the tag set as well.
void mlMenuItem::runScaleEffect(float duration, float scale) {
    IntrusivePtr<Action> action(EaseIn::create(ScaleTo::create(duration, scale), 2.0f));
    action->setTag(kScaleActionTag);
    if (_normalImage) {
        _normalImage->stopActionByTag(kScaleActionTag);
        _normalImage->runAction(action);
    }
    if (_selectedImage) {
        IntrusivePtr<Action> copy(action->clone());
        copy->setTag(kScaleActionTag);
        _selectedImage->stopActionByTag(kScaleActionTag);
        _selectedImage->runAction(copy);
    }
}

void mlMenuItem::selected() {
    MenuItemImage::selected();
    // The built-in shrink to 0.8 runs only when runEvent returns false; unselected brings the
    // images back to 1.0 under the same rule.
    if (!runEvent("selected") && _scaleEffect) runScaleEffect(0.3f, 0.8f);
    if (_onSelected) _onSelected(this);
    _onSelectedListeners.notify();
}

void mlMenuItem::unselected() {
    MenuItemImage::unselected();
    if (!runEvent("unselected") && _scaleEffect) runScaleEffect(0.2f, 1.0f);
    _onUnselectedListeners.notify();
}

void mlMenuItem::setEnabled(bool enabled) {
    if (enabled != isEnabled()) MenuItemImage::setEnabled(enabled);
}

void mlMenuItem::setCallback(const ccMenuCallback& callback) {
    _userCallback = callback;
    // Installed even when the given callback is null, so sound, event and listeners still work for
    // an item without one.
    MenuItemImage::setCallback([this](Ref* sender) { onActivated(sender); });
}

// Without a delay the order is sound, callback, event, listeners. With a delay the event and the
// listeners run at once and the callback follows later.
void mlMenuItem::onActivated(Ref* sender) {
    if (!_sound.empty()) widgets::playEffect(_sound);
    if (_userCallback) {
        if (_delayOnActivate == 0) {
            // A copy: the callback may replace the item's callback while it runs.
            const ccMenuCallback callback = _userCallback;
            callback(sender);
        } else {
            // Lost with the item's actions: an item removed with cleanup before the delay calls nothing.
            ccMenuCallback callback = _userCallback;
            runAction(Sequence::create(DelayTime::create(_delayOnActivate),
                                       CallFunc::create([callback, sender] { callback(sender); }), nullptr));
        }
    }
    runEvent("activated");
    _onActivatedListeners.notify();
}

IntrusivePtr<Sprite> mlMenuItem::stateSprite(const std::string& name, const char* nodeName) {
    // An empty name means the state has no image; returning here keeps it from being looked up and
    // logged as missing.
    if (name.empty()) return IntrusivePtr<Sprite>();
    IntrusivePtr<Sprite> sprite = widgets::spriteFromFrameOrFile(name);
    if (sprite) sprite->setName(nodeName);
    return sprite;
}

void mlMenuItem::setImageNormal(const std::string& name) {
    if (name == _imageNormal) return;
    _imageNormal = name;
    IntrusivePtr<Sprite> sprite = stateSprite(name, "normal");

    // The old image's children (its caption among them) move to the new one.
    std::vector<IntrusivePtr<Node>> children;
    // The children are gathered first because removing them changes the list being walked, and the
    // pointers keep them alive between parents. They must leave before setNormalImage, which
    // removes the old image with cleanup and would stop their actions.
    if (_normalImage) {
        for (Node* child : _normalImage->getChildren())
            children.emplace_back(child);
        for (auto& child : children)
            _normalImage->removeChild(child, false);
    }
    setNormalImage(sprite);
    if (sprite) {
        for (auto& child : children)
            sprite->addChild(child);
    }
    layoutImages();
}

void mlMenuItem::setImageSelected(const std::string& name) {
    if (name == _imageSelected) return;
    _imageSelected = name;
    setSelectedImage(stateSprite(name, "selected"));
    layoutImages();
}

void mlMenuItem::setImageDisabled(const std::string& name) {
    if (name == _imageDisabled) return;
    _imageDisabled = name;
    setDisabledImage(stateSprite(name, "disabled"));
    layoutImages();
}

// All states share the centre of the normal image, so a selected image of another size does not
// jump: a normal image of 100 by 40 puts each at (50, 20). The middle anchor also makes the scale
// effect shrink towards the centre. Without a normal image nothing is placed.
void mlMenuItem::layoutImages() {
    if (_normalImage) {
        const Size& size = _normalImage->getContentSize();
        const Vec2 centre(size.width / 2, size.height / 2);
        for (Node* image : {_normalImage, _selectedImage, _disabledImage}) {
            if (!image) continue;
            image->setAnchorPoint(Vec2(0.5f, 0.5f));
            image->setPosition(centre);
            image->setCascadeColorEnabled(true);
            image->setCascadeOpacityEnabled(true);
        }
    }
    // An image set after the text gets its caption too.
    if (!_text.empty()) rebuildLabels();
}

void mlMenuItem::setText(const std::string& text) {
    if (text == _text) return;
    _text = text;
    // A text set here is its own source: an id the captions kept goes with the old text.
    for (Text* label : {_labelNormal.get(), _labelSelected.get(), _labelDisabled.get()})
        if (label) label->setSourceText("");
    // Must follow the emptying above: rebuildLabels puts back any source that is not empty, and
    // the old id would survive the new text.
    rebuildLabels();
}

// The order matters, as a changed text empties the sources. When the shown text is already the
// current one, setText returns early and the id is still stored.
void setCaptionId(mlMenuItem* item, const std::string& id, const std::string& shown) {
    if (!item) return;
    item->setText(shown);
    for (const IntrusivePtr<Text>& label :
         {item->getLabelNormal(), item->getLabelSelected(), item->getLabelDisabled()})
        if (label) label->setSourceText(id);
}

void mlMenuItem::setFont(const std::string& bitmapFont) {
    if (bitmapFont == _font) return;
    _font = bitmapFont;
    rebuildLabels();
}

void mlMenuItem::setFontTTF(const std::string& path) {
    if (path == _fontTTF) return;
    _fontTTF = path;
    rebuildLabels();
}

void mlMenuItem::setFontSize(int size) {
    if (size == _fontSize) return;
    _fontSize = size;
    rebuildLabels();
}

void mlMenuItem::rebuildLabels() {
    // The label is a reference to the item's member, so assigning a new Text through it fills that
    // member.
    struct StateLabel {
        Node* image;
        IntrusivePtr<Text>& label;
    };
    StateLabel states[] = {
        {_normalImage, _labelNormal}, {_selectedImage, _labelSelected}, {_disabledImage, _labelDisabled}};
    // The row is matched once, after every state's caption has refit.
    _rebuilding = true;
    for (StateLabel& state : states) {
        if (!state.image) continue;
        const Size& size = state.image->getContentSize();
        if (!state.label) {
            state.label = ::create<Text>();
            if (!state.label) continue;
            state.label->setName("text");
            state.label->setCascadeColorEnabled(true);
            state.label->setCascadeOpacityEnabled(true);
            // A new language refits one caption: the item takes the translation of its id (a source
            // other than the text), and its row follows.
            Text* label = state.label.get();
            // Setting font and text each refit the label, so without the flag one rebuild would
            // match the row several times over half-updated captions. _text is written directly
            // because setText would empty the ids and rebuild.
            state.label->setOnFitted([this, label] {
                if (_rebuilding) return;
                if (label->getSourceText() != label->getString()) _text = label->getString();
                matchCaptions(getParent());
            });
        }
        // A replaced state image took the caption with it.
        if (state.label->getParent() != state.image) {
            // A node can have only one parent, so it leaves the old one first; without cleanup its
            // actions survive the move.
            state.label->removeFromParentAndCleanup(false);
            state.image->addChild(state.label);
        }
        // The caption keeps off the rounded ends, where the rivets sit, by a little over half the height
        // at each side, and within 0.8 of the height.
        StrechInfo strech;
        strech.mode = STRECH_MIN;
        // For an image of 200 by 50 the box is 40 high and 200 - 100 * kCaptionEndInset wide. The
        // lower bound of 0 covers images too narrow for both insets.
        strech.boundingSize =
            Size(std::max(0.0f, size.width - kCaptionEndInset * size.height * 2), size.height * 0.8f);
        // A stretch takes effect at the next refit, so it is set before the font and the text; set
        // after them, the caption would keep the fit of the old box.
        state.label->setStrech(strech);
        // A bitmap font wins over a TrueType one, which needs both a path and a size other than
        // -1. With neither, the label keeps the font it has.
        if (!_font.empty())
            state.label->setBMFontFilePath(_font, Vec2::ZERO);
        else if (!_fontTTF.empty() && _fontSize != -1)
            state.label->setTTFConfig(TTFConfig(_fontTTF, static_cast<float>(_fontSize)));
        // The id a caption keeps stays through a rebuild (a new font, a new image).
        const std::string id = state.label->getSourceText();
        // Text::setString makes the shown text the source, so the id is read before this call and
        // put back after it.
        state.label->setString(_text);
        if (!id.empty()) state.label->setSourceText(id);
        state.label->setPosition(Vec2(size.width / 2, size.height / 2));
        state.label->updateContent();
    }
    for (Text* label : {_labelNormal.get(), _labelSelected.get(), _labelDisabled.get()})
        if (label) label->setVisible(!_text.empty());
    _rebuilding = false;
    // With no parent yet this does nothing, and onEnter makes the match later.
    matchCaptions(getParent());
}

bool mlMenuItem::setProperty(const std::string& name, const std::string& value) {
    if (name == "onselected") {
        setOnSelected(xmlLoader::get_callback(value));
        return true;
    }
    return NodeExt::setProperty(name, value);
}

bool mlMenuItem::setProperty(int id, const std::string& value) {
    switch (id) {
        // A value number_property does not accept leaves the size as it was, yet the property
        // still counts as handled. Fractions are cut: 24.7 gives 24.
        case xmlLoader::kPropertyFontSize:
            // Held to its row here too: an event or a caller may set it by id.
            if (const std::optional<double> size = xmlLoader::number_property("fontsize", value))
                setFontSize(static_cast<int>(*size));
            return true;
        case xmlLoader::kPropertyScaleEffect:
            setScaleEffect(strToBool(value));
            return true;
        default:
            return NodeExt::setProperty(id, value);
    }
}

NS_CC_END
