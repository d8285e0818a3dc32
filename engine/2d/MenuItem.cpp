/*
 * Implements menu entries that run a callback when activated and show one of up to three images
 * for their state. The base class holds the flags and the callback; the sprite variant adds the
 * images as children and switches their visibility; the image variant builds those children from
 * file names or sprite frames and passes them to the sprite variant's setters. The image pointers
 * hold no reference of their own and rely on the child list, so replacing or removing an image
 * must update them too.
 */
#include "2d/MenuItem.h"

#include "2d/Sprite.h"

NS_CC_BEGIN

namespace {
const int kNormalTag = 0x1;
const int kSelectedTag = 0x2;
const int kDisableTag = 0x3;
}  // namespace

// ---- MenuItem ----

MenuItem::MenuItem() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

MenuItem* MenuItem::create() {
    return create(ccMenuCallback());
}

MenuItem* MenuItem::create(const ccMenuCallback& callback) {
    MenuItem* item = new MenuItem();
    item->initWithCallback(callback);
    item->autorelease();
    return item;
}

bool MenuItem::initWithCallback(const ccMenuCallback& callback) {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    _callback = callback;
    _enabled = true;
    _selected = false;
    return true;
}

// The box is in the parent's space and leaves out scale and rotation. At position (100, 50) with
// size 40 x 20 and a centred anchor, its origin is (80, 40).
Rect MenuItem::rect() const {
    return Rect(_position.x - _contentSize.width * _anchorPoint.x,
                _position.y - _contentSize.height * _anchorPoint.y, _contentSize.width, _contentSize.height);
}

void MenuItem::activate() {
    if (!_enabled) return;
    // The callback may remove the item; keep it alive until the callback returns.
    retain();
    if (_callback) {
        // A copy is called because the callback may itself call setCallback, which would otherwise
        // replace the function while it runs.
        ccMenuCallback callback = _callback;
        callback(this);
    }
    release();
}

void MenuItem::selected() {
    _selected = true;
}
void MenuItem::unselected() {
    _selected = false;
}
void MenuItem::setEnabled(bool enabled) {
    _enabled = enabled;
}
void MenuItem::setCallback(const ccMenuCallback& callback) {
    _callback = callback;
}

// ---- MenuItemSprite ----

MenuItemSprite* MenuItemSprite::create(Node* normalSprite, Node* selectedSprite, Node* disabledSprite) {
    return create(normalSprite, selectedSprite, disabledSprite, ccMenuCallback());
}

MenuItemSprite* MenuItemSprite::create(Node* normalSprite, Node* selectedSprite,
                                       const ccMenuCallback& callback) {
    return create(normalSprite, selectedSprite, nullptr, callback);
}

MenuItemSprite* MenuItemSprite::create(Node* normalSprite, Node* selectedSprite, Node* disabledSprite,
                                       const ccMenuCallback& callback) {
    MenuItemSprite* item = new MenuItemSprite();
    item->initWithNormalSprite(normalSprite, selectedSprite, disabledSprite, callback);
    item->autorelease();
    return item;
}

bool MenuItemSprite::initWithNormalSprite(Node* normalSprite, Node* selectedSprite, Node* disabledSprite,
                                          const ccMenuCallback& callback) {
    // This must come first: it sets _enabled, which the image setters read to decide what is
    // visible.
    MenuItem::initWithCallback(callback);
    setNormalImage(normalSprite);
    setSelectedImage(selectedSprite);
    setDisabledImage(disabledSprite);
    // setNormalImage returns early when given the image it already has, so the size is taken again
    // here.
    if (_normalImage) setContentSize(_normalImage->getContentSize());
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

// Swaps the image and takes the item's size from it. Passing the current image changes nothing,
// which also keeps it from being added twice; passing null removes it and leaves the item with
// zero size.
void MenuItemSprite::setNormalImage(Node* image) {
    if (image == _normalImage) return;
    if (image) {
        addChild(image, 0, kNormalTag);
        // A zero anchor lines the image's bottom-left corner up with the item's own, so the
        // picture covers the area that is tested for touches.
        image->setAnchorPoint(Vec2(0, 0));
    }
    Node* old = _normalImage;
    _normalImage = image;
    // The field already names the new image by now, and calling the Node version directly skips
    // the override below, which exists for removals from outside.
    if (old) Node::removeChild(old, true);
    setContentSize(_normalImage ? _normalImage->getContentSize() : Size::ZERO);
    updateImagesVisibility();
}

// Works like setNormalImage except that the item's size stays as it was, so a larger pressed image
// does not widen the touch area.
void MenuItemSprite::setSelectedImage(Node* image) {
    if (image == _selectedImage) return;
    if (image) {
        addChild(image, 0, kSelectedTag);
        image->setAnchorPoint(Vec2(0, 0));
    }
    Node* old = _selectedImage;
    _selectedImage = image;
    if (old) Node::removeChild(old, true);
    updateImagesVisibility();
}

void MenuItemSprite::setDisabledImage(Node* image) {
    if (image == _disabledImage) return;
    if (image) {
        addChild(image, 0, kDisableTag);
        image->setAnchorPoint(Vec2(0, 0));
    }
    Node* old = _disabledImage;
    _disabledImage = image;
    if (old) Node::removeChild(old, true);
    updateImagesVisibility();
}

void MenuItemSprite::removeChild(Node* child, bool cleanup) {
    // An image removed from outside is no longer one of the item's images.
    if (child == _normalImage) _normalImage = nullptr;
    if (child == _selectedImage) _selectedImage = nullptr;
    if (child == _disabledImage) _disabledImage = nullptr;
    // The fields are cleared before this call because it may free the child, and later visibility
    // changes would go through a dangling pointer. The item keeps its content size even when the
    // normal image goes.
    Node::removeChild(child, cleanup);
}

// Without a normal image only the flag changes. Without a selected image the normal one stays on
// show, so the item does not vanish while pressed.
void MenuItemSprite::selected() {
    MenuItem::selected();
    if (!_normalImage) return;
    if (_disabledImage) _disabledImage->setVisible(false);
    if (_selectedImage) {
        _normalImage->setVisible(false);
        _selectedImage->setVisible(true);
    } else {
        _normalImage->setVisible(true);
    }
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    if (!_normalImage) return;
    _normalImage->setVisible(true);
    if (_selectedImage) _selectedImage->setVisible(false);
    if (_disabledImage) _disabledImage->setVisible(false);
}

void MenuItemSprite::setEnabled(bool enabled) {
    // An unchanged value returns early, so a pressed item keeps its selected image when it is
    // enabled again.
    if (_enabled == enabled) return;
    MenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

// Picks the image from _enabled alone and ignores _selected, so replacing an image during a press
// brings back the normal look. A disabled item without a disabled image falls back to the normal
// one.
void MenuItemSprite::updateImagesVisibility() {
    if (_enabled) {
        if (_normalImage) _normalImage->setVisible(true);
        if (_selectedImage) _selectedImage->setVisible(false);
        if (_disabledImage) _disabledImage->setVisible(false);
    } else if (_disabledImage) {
        if (_normalImage) _normalImage->setVisible(false);
        if (_selectedImage) _selectedImage->setVisible(false);
        _disabledImage->setVisible(true);
    } else {
        if (_normalImage) _normalImage->setVisible(true);
        if (_selectedImage) _selectedImage->setVisible(false);
    }
}

// ---- MenuItemImage ----

MenuItemImage* MenuItemImage::create() {
    auto* item = new MenuItemImage();
    return initialisedOrNull(item, item->init());
}

MenuItemImage* MenuItemImage::create(const std::string& normalImage, const std::string& selectedImage) {
    return create(normalImage, selectedImage, "", ccMenuCallback());
}

MenuItemImage* MenuItemImage::create(const std::string& normalImage, const std::string& selectedImage,
                                     const std::string& disabledImage) {
    return create(normalImage, selectedImage, disabledImage, ccMenuCallback());
}

MenuItemImage* MenuItemImage::create(const std::string& normalImage, const std::string& selectedImage,
                                     const ccMenuCallback& callback) {
    return create(normalImage, selectedImage, "", callback);
}

MenuItemImage* MenuItemImage::create(const std::string& normalImage, const std::string& selectedImage,
                                     const std::string& disabledImage, const ccMenuCallback& callback) {
    auto* item = new MenuItemImage();
    return initialisedOrNull(item,
                             item->initWithNormalImage(normalImage, selectedImage, disabledImage, callback));
}

// Empty names give an item with no images and no callback; the setters can supply them later.
bool MenuItemImage::init() {
    return initWithNormalImage("", "", "", ccMenuCallback());
}

// An empty name means no image for that state, and a null from Sprite::create is handled the same
// way. The result is true even with no image at all, because initWithNormalSprite accepts nulls.
bool MenuItemImage::initWithNormalImage(const std::string& normalImage, const std::string& selectedImage,
                                        const std::string& disabledImage, const ccMenuCallback& callback) {
    Node* normal = normalImage.empty() ? nullptr : Sprite::create(normalImage);
    Node* selected = selectedImage.empty() ? nullptr : Sprite::create(selectedImage);
    Node* disabled = disabledImage.empty() ? nullptr : Sprite::create(disabledImage);
    return initWithNormalSprite(normal, selected, disabled, callback);
}

// A new sprite is made on each call, so even the same frame replaces the old child and refreshes
// the item's size. A null frame removes the image.
void MenuItemImage::setNormalSpriteFrame(SpriteFrame* frame) {
    setNormalImage(frame ? Sprite::createWithSpriteFrame(frame) : nullptr);
}

void MenuItemImage::setSelectedSpriteFrame(SpriteFrame* frame) {
    setSelectedImage(frame ? Sprite::createWithSpriteFrame(frame) : nullptr);
}

void MenuItemImage::setDisabledSpriteFrame(SpriteFrame* frame) {
    setDisabledImage(frame ? Sprite::createWithSpriteFrame(frame) : nullptr);
}

NS_CC_END
