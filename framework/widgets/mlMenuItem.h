// The button of every screen ("menuitem"): three state images by sprite frame or file, a localised caption
// fitted into each, a click sound, a pressed-state shrink, an optional delay before the callback, and the
// description events "selected", "unselected" and "activated".
#pragma once

#include <string>

#include "cocos2d.h"
#include "framework/foundations/IntrusivePtr.h"
#include "framework/loader/NodeExt.h"
#include "framework/foundations/Observer.h"
#include "framework/widgets/Text.h"

NS_CC_BEGIN

class mlMenuItem : public MenuItemImage, public NodeExt {
public:
    // The tag of the press and release scale actions on the state images.
    static constexpr int kScaleActionTag = 291;
    // How far a caption stays off each end of its state image, as a share of the image's height: past the
    // plank's copper rivets with room to spare, so that no letter's outline meets one.
    static constexpr float kCaptionEndInset = 0.52f;

    mlMenuItem() = default;
    ~mlMenuItem() override;

    static IntrusivePtr<mlMenuItem> create();
    // The image serves the normal and the selected state.
    static IntrusivePtr<mlMenuItem> create(const std::string& image, const ccMenuCallback& callback);
    static IntrusivePtr<mlMenuItem> create(const std::string& normalImage, const std::string& selectedImage,
                                           const std::string& disabledImage, const std::string& font,
                                           const std::string& text, const ccMenuCallback& callback);

    bool init() override;
    // Always true.
    virtual bool init(const std::string& normalImage, const std::string& selectedImage,
                      const std::string& disabledImage, const std::string& font, const std::string& text,
                      const ccMenuCallback& callback);
    Node* asNode() override { return this; }
    // Matches the captions of its row on entering the scene.
    void onEnter() override;

    // Buttons side by side read alike: the captions of `parent`'s items that share a font all take the
    // smallest scale any of their texts needs. Run again whenever one of them refits.
    static void matchCaptions(Node* parent);

    // Centred on the position, the normal image's size (the item's own without one); scale not applied.
    Rect rect() const override;
    void selected() override;
    void unselected() override;
    // Only a change reaches the engine item.
    void setEnabled(bool enabled) override;
    // Every activation goes through the item's own handler: sound, callback (maybe delayed), event.
    void setCallback(const ccMenuCallback& callback) override;
    // Called with the item each time it is pressed.
    virtual void setOnSelected(const ccMenuCallback& callback) { _onSelected = callback; }

    // An equal name changes nothing; a missing image is logged and leaves the state without one.
    void setImageNormal(const std::string& name);
    void setImageSelected(const std::string& name);
    void setImageDisabled(const std::string& name);
    virtual const std::string& getImageNormal() const { return _imageNormal; }
    virtual const std::string& getImageSelected() const { return _imageSelected; }
    virtual const std::string& getImageDisabled() const { return _imageDisabled; }

    // Each change rebuilds the captions; an equal value changes nothing.
    void setText(const std::string& text);
    void setFont(const std::string& bitmapFont);
    void setFontTTF(const std::string& path);
    // -1: no TrueType configuration is applied.
    void setFontSize(int size);
    const std::string& getText() const { return _text; }
    const std::string& getFont() const { return _font; }
    const std::string& getFontTTF() const { return _fontTTF; }
    int getFontSize() const { return _fontSize; }

    // Empty plays nothing.
    void setSound(const std::string& sound) { _sound = sound; }
    const std::string& getSound() const { return _sound; }
    void setScaleEffect(bool enabled) { _scaleEffect = enabled; }
    bool getScaleEffect() const { return _scaleEffect; }
    virtual float getDelayOnActivate() const { return _delayOnActivate; }
    virtual void setDelayOnActivate(float seconds) { _delayOnActivate = seconds; }

    virtual IntrusivePtr<Text> getLabelNormal() const { return _labelNormal; }
    virtual void setLabelNormal(const IntrusivePtr<Text>& label) { _labelNormal = label; }
    virtual IntrusivePtr<Text> getLabelSelected() const { return _labelSelected; }
    virtual void setLabelSelected(const IntrusivePtr<Text>& label) { _labelSelected = label; }
    virtual IntrusivePtr<Text> getLabelDisabled() const { return _labelDisabled; }
    virtual void setLabelDisabled(const IntrusivePtr<Text>& label) { _labelDisabled = label; }

    // "onselected" takes a callback description; the rest goes to the base.
    using NodeExt::setProperty;
    bool setProperty(const std::string& name, const std::string& value) override;
    // "fontsize" and "scale_effect".
    bool setProperty(int id, const std::string& value) override;

    Observer<>& getOnSelectedListeners() { return _onSelectedListeners; }
    Observer<>& getOnUnselectedListeners() { return _onUnselectedListeners; }
    Observer<>& getOnActivatedListeners() { return _onActivatedListeners; }

protected:
    // The state images centred on the item; the captions built or refreshed in each.
    void layoutImages();
    void rebuildLabels();

private:
    // The sprite of a state image, named for the state; empty for an empty name or a missing image.
    static IntrusivePtr<Sprite> stateSprite(const std::string& name, const char* nodeName);
    void onActivated(Ref* sender);
    // The font the captions are drawn in: bitmap, or TrueType file and size.
    std::string captionFont() const;
    void runScaleEffect(float duration, float scale);

    Observer<> _onSelectedListeners;
    Observer<> _onUnselectedListeners;
    Observer<> _onActivatedListeners;
    std::string _imageNormal;
    std::string _imageSelected;
    std::string _imageDisabled;
    std::string _font;
    std::string _fontTTF;
    std::string _text;
    std::string _sound = "##sound_button##";
    int _fontSize = -1;
    bool _scaleEffect = true;
    ccMenuCallback _userCallback;
    ccMenuCallback _onSelected;
    float _delayOnActivate = 0;
    bool _rebuilding = false;
    IntrusivePtr<Text> _labelNormal;
    IntrusivePtr<Text> _labelSelected;
    IntrusivePtr<Text> _labelDisabled;
};

NS_CC_END
