// A loadable layer ("layerext"): runs its "appearance" list on its first entry, closes through its
// "disappearance" list (or removes itself), answers "close" and "pushlayer:<file>", and closes on the back
// key while it hears keys (on the stage and not paused).
#pragma once

#include <string>

#include "cocos2d.h"
#include "framework/loader/NodeExt.h"

NS_CC_BEGIN

class LayerExt : public Layer, public NodeExt {
public:
    LayerExt() = default;
    ~LayerExt() override;

    // The layer's init, content size zero, and the back-key listener.
    bool init() override;
    // The first entry runs the appearance.
    void onEnter() override;
    Node* asNode() override { return this; }
    // "close", "pushlayer:<file>", then the base descriptions.
    ccMenuCallback getCallback(const std::string& description) override;

    virtual void appear();
    // Forced, or while running: the "disappearance" list, or without one removal from the parent one
    // action step later. Not forced and not running: nothing.
    virtual void disappear(bool force);
    virtual bool getDispatchKey() const { return _dispatchKey; }
    virtual void setDispatchKey(bool dispatch) { _dispatchKey = dispatch; }

protected:
    bool _appearancePending = true;
    bool _dispatchKey = true;

private:
    EventListenerKeyboard* _backKeyListener = nullptr;  // held by the event dispatcher
};

NS_CC_END
