// The scene-graph node: transform, children ordered by local z, opacity and colour cascade,
// enter/exit lifecycle, and the node's actions, schedules and event listeners.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "base/Ref.h"
#include "base/Vector.h"
#include "base/ccTypes.h"
#include "math/CCGeometry.h"
#include "math/Mat4.h"
#include "math/Vec2.h"

NS_CC_BEGIN

class Renderer;
class Scene;
class Action;
class ActionManager;
class Scheduler;
class EventDispatcher;
class Touch;

class Node : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    enum {
        FLAGS_TRANSFORM_DIRTY = (1 << 0),
        FLAGS_CONTENT_SIZE_DIRTY = (1 << 1),
        FLAGS_RENDER_AS_3D = (1 << 3),
        FLAGS_DIRTY_MASK = (FLAGS_TRANSFORM_DIRTY | FLAGS_CONTENT_SIZE_DIRTY),
    };

    static Node* create();
    virtual bool init();

    // Position, scale, rotation (clockwise degrees), skew (degrees).
    void setPosition(const Vec2& position);
    void setPosition(float x, float y);
    const Vec2& getPosition() const { return _position; }
    void getPosition(float* x, float* y) const;
    void setPositionX(float x);
    void setPositionY(float y);
    float getPositionX() const { return _position.x; }
    float getPositionY() const { return _position.y; }

    void setScale(float scale);
    void setScale(float scaleX, float scaleY);
    void setScaleX(float scaleX);
    void setScaleY(float scaleY);
    // Returns scaleX (whatever scaleY is).
    float getScale() const { return _scaleX; }
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }

    void setRotation(float degrees);
    float getRotation() const { return _rotation; }
    void setSkewX(float degrees);
    void setSkewY(float degrees);
    float getSkewX() const { return _skewX; }
    float getSkewY() const { return _skewY; }

    virtual void setContentSize(const Size& size);
    virtual const Size& getContentSize() const { return _contentSize; }

    void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return _anchorPoint; }
    const Vec2& getAnchorPointInPoints() const { return _anchorPointInPoints; }
    // When ignored, the position is the bottom-left corner; rotation and scale still pivot on the anchor.
    void ignoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return _ignoreAnchorPointForPosition; }

    // Transforms. node-to-parent = T(position [+ anchor when ignored]) R S T(-anchor), skew included.
    const Mat4& getNodeToParentTransform() const;
    Mat4 getParentToNodeTransform() const;
    Mat4 getNodeToWorldTransform() const;
    Mat4 getWorldToNodeTransform() const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // The same, relative to the anchor point.
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    Vec2 convertTouchToNodeSpace(Touch* touch) const;
    Vec2 convertTouchToNodeSpaceAR(Touch* touch) const;
    // The content rect (0, 0, contentSize) under node-to-parent, as an axis-aligned box in the parent.
    Rect getBoundingBox() const;

    virtual void setVisible(bool visible);
    bool isVisible() const { return _visible; }

    // Children are drawn in ascending local z, stable by arrival; z < 0 before the node itself.
    void setLocalZOrder(int localZOrder);
    int getLocalZOrder() const { return _localZOrder; }
    void setGlobalZOrder(float globalZOrder);
    float getGlobalZOrder() const { return _globalZOrder; }
    unsigned int getOrderOfArrival() const { return _orderOfArrival; }

    void setTag(int tag) { _tag = tag; }
    int getTag() const { return _tag; }
    void setName(const std::string& name) { _name = name; }
    const std::string& getName() const { return _name; }

    // Children. Adding a child that already has a parent is an error (logged, ignored).
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    // Direct children only, first in child order.
    Node* getChildByTag(int tag) const;
    virtual Node* getChildByName(const std::string& name) const;
    template <typename T>
    T getChildByName(const std::string& name) const {
        return static_cast<T>(getChildByName(name));
    }
    virtual Vector<Node*>& getChildren() { return _children; }
    virtual const Vector<Node*>& getChildren() const { return _children; }
    virtual ssize_t getChildrenCount() const { return _children.size(); }
    virtual void setParent(Node* parent);
    Node* getParent() { return _parent; }
    const Node* getParent() const { return _parent; }
    // The nearest ancestor (or this node) that is a Scene; null when in no scene.
    Scene* getScene() const;

    // Removal: a running child gets onExit while still listed, then cleanup when asked, then it is
    // detached and released. Without cleanup its actions and schedules are kept, paused.
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeFromParent();
    void removeFromParentAndCleanup(bool cleanup);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    void removeAllChildren();
    void removeAllChildrenWithCleanup(bool cleanup);
    void reorderChild(Node* child, int localZOrder);
    // Sorts the children by local z, stable by order of arrival, when the order changed.
    void sortAllChildren();

    // Lifecycle. onEnter: the enter callback, children's onEnter, resume(), running. onExit: the exit
    // callback, pause(), not running, children's onExit. Both may be called directly.
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    bool isRunning() const { return _running; }
    void setOnEnterCallback(const std::function<void()>& callback) { _onEnterCallback = callback; }
    const std::function<void()>& getOnEnterCallback() const { return _onEnterCallback; }
    void setOnExitCallback(const std::function<void()>& callback) { _onExitCallback = callback; }
    const std::function<void()>& getOnExitCallback() const { return _onExitCallback; }
    // Stops all actions and unschedules everything, recursively. Listeners stay (the destructor removes
    // them).
    virtual void cleanup();

    // Drawing. visit does nothing when invisible; otherwise children with z < 0, draw(), then the rest.
    virtual void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags);
    virtual void draw(Renderer* renderer, const Mat4& transform, uint32_t flags);
    const Mat4& getModelViewTransform() const { return _modelViewTransform; }
    // Serial number of the node's own drawing in the latest frame (later = drawn on top); 0 when never drawn.
    uint64_t getVisitOrder() const { return _visitOrder; }

    // Opacity and colour. Displayed = real x parent's displayed / 255, while the parent cascades.
    virtual void setOpacity(GLubyte opacity);
    GLubyte getOpacity() const { return _realOpacity; }
    GLubyte getDisplayedOpacity() const { return _displayedOpacity; }
    virtual void updateDisplayedOpacity(GLubyte parentOpacity);
    void setCascadeOpacityEnabled(bool enabled);
    bool isCascadeOpacityEnabled() const { return _cascadeOpacityEnabled; }
    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return _realColor; }
    const Color3B& getDisplayedColor() const { return _displayedColor; }
    virtual void updateDisplayedColor(const Color3B& parentColor);
    void setCascadeColorEnabled(bool enabled);
    bool isCascadeColorEnabled() const { return _cascadeColorEnabled; }
    virtual void setOpacityModifyRGB(bool) {}
    virtual bool isOpacityModifyRGB() const { return false; }

    // Actions, through the director's action manager. Nodes off stage get their actions paused.
    void setActionManager(ActionManager* actionManager);
    ActionManager* getActionManager() const { return _actionManager; }
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    Action* getActionByTag(int tag);
    ssize_t getNumberOfRunningActions() const;

    // Schedules, through the director's scheduler (paused while the node is not running).
    void setScheduler(Scheduler* scheduler);
    Scheduler* getScheduler() const { return _scheduler; }
    virtual void update(float delta);
    void scheduleUpdate();
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    void schedule(SEL_SCHEDULE selector);
    void schedule(SEL_SCHEDULE selector, float interval);
    void schedule(SEL_SCHEDULE selector, float interval, unsigned int repeat, float delay);
    void scheduleOnce(SEL_SCHEDULE selector, float delay);
    void schedule(const std::function<void(float)>& callback, const std::string& key);
    void schedule(const std::function<void(float)>& callback, float interval, const std::string& key);
    void schedule(const std::function<void(float)>& callback, float interval, unsigned int repeat,
                  float delay, const std::string& key);
    void scheduleOnce(const std::function<void(float)>& callback, float delay, const std::string& key);
    void unschedule(SEL_SCHEDULE selector);
    void unschedule(const std::string& key);
    void unscheduleAllCallbacks();
    bool isScheduled(SEL_SCHEDULE selector) const;
    bool isScheduled(const std::string& key) const;

    // Pause and resume this node's actions, schedules and scene-graph listeners; idempotent.
    void pause();
    void resume();

    void setEventDispatcher(EventDispatcher* dispatcher);
    EventDispatcher* getEventDispatcher() const { return _eventDispatcher; }

    // Nodes alive in the process, for a long run's leak report.
    static unsigned long getLiveCount();

protected:
    Node();
    ~Node() override;

    // Recomputes the model-view transform when this node or an ancestor changed; returns the flags
    // for the children.
    uint32_t processParentFlags(const Mat4& parentTransform, uint32_t parentFlags);
    void markTransformDirty() { _transformDirty = _inverseDirty = _transformUpdated = true; }
    void childrenAlloc() { _children.reserve(4); }
    void insertChild(Node* child, int z);
    void addChildHelper(Node* child, int localZOrder, int tag, const std::string& name, bool setTag);
    void detachChild(Node* child, ssize_t index, bool doCleanup);
    void updateCascadeOpacity();
    void disableCascadeOpacity();
    void updateCascadeColor();
    void disableCascadeColor();
    void stampHiddenSubtree();
    // A hidden subtree is walked only where its drawing order can be observed: where a scene-graph
    // listener's node lies (the event priority reads it) or a child list waits to be sorted (the list's
    // order). _stampWork counts both over the subtree; these keep the counts up the parent chain.
    void addStampWork(int delta);
    void setReorderChildDirty(bool dirty);
    // Subclasses that cache vertex colours refresh them here when the displayed colour or opacity changes.
    virtual void updateColor() {}
    void enterChildren();

    Vec2 _position;
    float _rotation = 0;
    float _scaleX = 1, _scaleY = 1;
    float _skewX = 0, _skewY = 0;
    Vec2 _anchorPoint;
    Vec2 _anchorPointInPoints;
    Size _contentSize;
    bool _contentSizeDirty = true;
    bool _ignoreAnchorPointForPosition = false;

    mutable Mat4 _transform;
    mutable bool _transformDirty = true;
    mutable Mat4 _inverse;
    mutable bool _inverseDirty = true;
    bool _transformUpdated = true;
    Mat4 _modelViewTransform;
    uint64_t _visitOrder = 0;

    int _localZOrder = 0;
    float _globalZOrder = 0;
    unsigned int _orderOfArrival = 0;
    bool _reorderChildDirty = false;
    int _stampWork = 0;

    Vector<Node*> _children;
    Node* _parent = nullptr;
    int _tag = INVALID_TAG;
    std::string _name;

    bool _visible = true;
    bool _running = false;
    bool _isTransitionFinished = false;

    GLubyte _realOpacity = 255, _displayedOpacity = 255;
    Color3B _realColor = Color3B::WHITE, _displayedColor = Color3B::WHITE;
    bool _cascadeOpacityEnabled = false, _cascadeColorEnabled = false;

    Scheduler* _scheduler = nullptr;
    ActionManager* _actionManager = nullptr;
    EventDispatcher* _eventDispatcher = nullptr;

    std::function<void()> _onEnterCallback;
    std::function<void()> _onExitCallback;

    friend class EventDispatcher;
};

NS_CC_END
