// A layer of menu items with one swallowing touch listener. Any node may be a child; only visible,
// enabled MenuItem children are hit.
#pragma once

#include "2d/Layer.h"
#include "base/Vector.h"

NS_CC_BEGIN

class MenuItem;
class EventListenerTouchOneByOne;

class Menu : public Layer {
public:
    enum class State { WAITING, TRACKING_TOUCH };

    static Menu* create();
    // Null-terminated list of items.
    static Menu* create(MenuItem* item, ...);
    static Menu* createWithArray(const Vector<MenuItem*>& arrayOfItems);
    static Menu* createWithItem(MenuItem* item);

    bool init() override;
    bool initWithArray(const Vector<MenuItem*>& arrayOfItems);

    // A disabled menu takes no touch.
    void setEnabled(bool value) { _enabled = value; }
    bool isEnabled() const { return _enabled; }
    State getState() const { return _state; }

    // began: only while waiting, visible, enabled, with every ancestor visible; true when an item was hit.
    virtual bool onTouchBegan(Touch* touch, Event* event) override;
    virtual void onTouchEnded(Touch* touch, Event* event) override;
    virtual void onTouchCancelled(Touch* touch, Event* event) override;
    virtual void onTouchMoved(Touch* touch, Event* event) override;

    void removeChild(Node* child, bool cleanup = true) override;
    void onExit() override;

    void alignItemsVertically();
    void alignItemsVerticallyWithPadding(float padding);
    void alignItemsHorizontally();
    void alignItemsHorizontallyWithPadding(float padding);

protected:
    Menu() = default;
    ~Menu() override;

    // Children in reverse order: the first visible, enabled MenuItem whose rect (origin 0) holds the touch.
    virtual MenuItem* getItemForTouch(Touch* touch);

    bool _enabled = false;
    State _state = State::WAITING;
    MenuItem* _selectedItem = nullptr;
    EventListenerTouchOneByOne* _touchListener = nullptr;
};

NS_CC_END
