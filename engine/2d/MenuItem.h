// Menu items: a callback activated by a Menu, and the image-based item with normal, selected and
// disabled images.
#pragma once

#include <functional>
#include <string>

#include "2d/Node.h"

NS_CC_BEGIN

class SpriteFrame;

// The Ref* argument is the activated item itself, so one callable can serve several items and tell
// them apart.
typedef std::function<void(Ref*)> ccMenuCallback;

class MenuItem : public Node {
public:
    static MenuItem* create();
    static MenuItem* create(const ccMenuCallback& callback);

    // The item's rectangle in its parent: position - anchor x size, content size.
    virtual Rect rect() const;
    // Calls the callback with this item when enabled.
    virtual void activate();
    virtual void selected();
    virtual void unselected();
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return _enabled; }
    bool isSelected() const { return _selected; }
    virtual void setCallback(const ccMenuCallback& callback);

    bool initWithCallback(const ccMenuCallback& callback);

protected:
    // Protected, so outside code obtains items through the static create functions instead of
    // declaring them on the stack.
    MenuItem();

    bool _selected = false;
    bool _enabled = true;
    // Held by value: whatever the callable captures lives until the callback is replaced or the
    // item is destroyed. Capturing a strong reference to the item would keep it alive through
    // itself.
    ccMenuCallback _callback;
};

class MenuItemSprite : public MenuItem {
public:
    // A literal nullptr as third argument selects this overload, because a pointer conversion
    // ranks above building a std::function.
    static MenuItemSprite* create(Node* normalSprite, Node* selectedSprite, Node* disabledSprite = nullptr);
    // A lambda as third argument lands here, since it converts to std::function but not to Node*.
    static MenuItemSprite* create(Node* normalSprite, Node* selectedSprite, const ccMenuCallback& callback);
    static MenuItemSprite* create(Node* normalSprite, Node* selectedSprite, Node* disabledSprite,
                                  const ccMenuCallback& callback);

    // Each image becomes a child with anchor (0, 0); null clears the image.
    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);
    Node* getNormalImage() const { return _normalImage; }
    Node* getSelectedImage() const { return _selectedImage; }
    Node* getDisabledImage() const { return _disabledImage; }

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;
    // Node's removeFromParent and its removals by tag or name reach the child through this
    // virtual, so images taken out that way pass through here too.
    void removeChild(Node* child, bool cleanup = true) override;

    bool initWithNormalSprite(Node* normalSprite, Node* selectedSprite, Node* disabledSprite,
                              const ccMenuCallback& callback);

protected:
    MenuItemSprite() = default;
    virtual void updateImagesVisibility();

    // Plain pointers to nodes that are also children; the child list is what keeps them alive, so
    // a pointer must not outlast its child's place there.
    Node* _normalImage = nullptr;
    Node* _selectedImage = nullptr;
    Node* _disabledImage = nullptr;
};

class MenuItemImage : public MenuItemSprite {
public:
    static MenuItemImage* create();
    static MenuItemImage* create(const std::string& normalImage, const std::string& selectedImage);
    static MenuItemImage* create(const std::string& normalImage, const std::string& selectedImage,
                                 const std::string& disabledImage);
    // A literal nullptr as third argument is ambiguous between this overload and the one above, as
    // both std::string and std::function can be built from it.
    static MenuItemImage* create(const std::string& normalImage, const std::string& selectedImage,
                                 const ccMenuCallback& callback);
    static MenuItemImage* create(const std::string& normalImage, const std::string& selectedImage,
                                 const std::string& disabledImage, const ccMenuCallback& callback);

    void setNormalSpriteFrame(SpriteFrame* frame);
    void setSelectedSpriteFrame(SpriteFrame* frame);
    void setDisabledSpriteFrame(SpriteFrame* frame);

    bool init() override;
    // Empty names give no image.
    bool initWithNormalImage(const std::string& normalImage, const std::string& selectedImage,
                             const std::string& disabledImage, const ccMenuCallback& callback);

protected:
    MenuItemImage() = default;
};

NS_CC_END
