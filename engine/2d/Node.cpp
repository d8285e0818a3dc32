/*
 * Implements the scene-graph node: a place relative to a parent, an ordered child list, and the
 * passing of drawing, lifecycle calls, opacity and colour down the tree. Geometry setters only
 * mark cached matrices stale; they are rebuilt when read, and visit() combines them into
 * model-view transforms on its way down. visit() also sorts children on demand and stamps nodes
 * with a rising draw serial. Adding a child to a running node enters it at once, and detaching a
 * running child exits it before it leaves the list. Actions, schedules and listeners are kept by
 * shared managers, paused on exit and resumed on enter.
 */
#include "2d/Node.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "2d/Action.h"
#include "2d/ActionManager.h"
#include "2d/Scene.h"
#include "base/Console.h"
#include "base/Director.h"
#include "base/EventDispatcher.h"
#include "base/Scheduler.h"
#include "base/Touch.h"

NS_CC_BEGIN

namespace {
// Shared by all nodes and advanced on each insert or reorder, so a higher number means a later
// arrival. It breaks ties between equal local z and lets enterChildren() recognise children added
// during its walk.
unsigned int s_globalOrderOfArrival = 1;
// Serial of node drawing, across frames: later means drawn later (on top within one global z).
uint64_t s_visitSerial = 0;

// A retained copy of a child list, so callbacks run during the walk may change the list safely.
class ChildSnapshot {
public:
    // Copying the pointers alone would not do: a callback may drop the last reference to a node
    // still waiting in the walk. A snapshot can hold nodes that have since been detached, so walks
    // that care compare the child's _parent with this.
    explicit ChildSnapshot(const Vector<Node*>& children) : _nodes(children.data()) {
        for (Node* n : _nodes)
            n->retain();
    }
    ~ChildSnapshot() {
        for (Node* n : _nodes)
            n->release();
    }
    // A copied snapshot would release each node twice against a single retain.
    ChildSnapshot(const ChildSnapshot&) = delete;
    ChildSnapshot& operator=(const ChildSnapshot&) = delete;
    const std::vector<Node*>& nodes() const { return _nodes; }

private:
    std::vector<Node*> _nodes;
};
}  // namespace

Node* Node::create() {
    auto* node = new Node();
    return initialisedOrNull(node, node->init());
}

namespace {
// Relaxed ordering suffices because the count is only a number to report; no other memory is
// published through it.
std::atomic<unsigned long> g_liveNodes{0};
}

unsigned long Node::getLiveCount() {
    return g_liveNodes.load(std::memory_order_relaxed);
}

// The managers are retained so that they outlive the node: its destructor still has to call them
// to drop the entries registered for it.
Node::Node() {
    g_liveNodes.fetch_add(1, std::memory_order_relaxed);
    Director* director = Director::getInstance();
    _scheduler = director->getScheduler();
    _actionManager = director->getActionManager();
    _eventDispatcher = director->getEventDispatcher();
    CC_SAFE_RETAIN(_scheduler);
    CC_SAFE_RETAIN(_actionManager);
    CC_SAFE_RETAIN(_eventDispatcher);
}

Node::~Node() {
    g_liveNodes.fetch_sub(1, std::memory_order_relaxed);
    // A child held by another owner can survive this node and must not keep a pointer to a dead
    // parent. The field is cleared directly, since moving stamp work up through setParent() would
    // serve no purpose on a dying node.
    for (Node* child : _children)
        child->_parent = nullptr;
    // The managers identify entries by this address, so they must go before the memory does, and
    // before the releases below that may destroy a manager.
    if (_actionManager) _actionManager->removeAllActionsFromTarget(this);
    if (_scheduler) _scheduler->unscheduleAllForTarget(this);
    if (_eventDispatcher) _eventDispatcher->removeEventListenersForTarget(this);
    _children.clear();
    CC_SAFE_RELEASE(_actionManager);
    CC_SAFE_RELEASE(_scheduler);
    CC_SAFE_RELEASE(_eventDispatcher);
}

bool Node::init() {
    return true;
}

// ---- geometry ----

void Node::setPosition(const Vec2& position) {
    // An unchanged position returns early and leaves the cached matrices valid. The x/y and
    // single-axis setters come through here, so the test and the dirty mark sit in one place.
    if (_position == position) return;
    _position = position;
    markTransformDirty();
}

void Node::setPosition(float x, float y) {
    setPosition(Vec2(x, y));
}

void Node::getPosition(float* x, float* y) const {
    if (x) *x = _position.x;
    if (y) *y = _position.y;
}

void Node::setPositionX(float x) {
    setPosition(Vec2(x, _position.y));
}
void Node::setPositionY(float y) {
    setPosition(Vec2(_position.x, y));
}

void Node::setScale(float scale) {
    setScale(scale, scale);
}

void Node::setScale(float scaleX, float scaleY) {
    if (_scaleX == scaleX && _scaleY == scaleY) return;
    _scaleX = scaleX;
    _scaleY = scaleY;
    markTransformDirty();
}

void Node::setScaleX(float scaleX) {
    setScale(scaleX, _scaleY);
}
void Node::setScaleY(float scaleY) {
    setScale(_scaleX, scaleY);
}

void Node::setRotation(float degrees) {
    if (_rotation == degrees) return;
    _rotation = degrees;
    markTransformDirty();
}

void Node::setSkewX(float degrees) {
    if (_skewX == degrees) return;
    _skewX = degrees;
    markTransformDirty();
}

void Node::setSkewY(float degrees) {
    if (_skewY == degrees) return;
    _skewY = degrees;
    markTransformDirty();
}

void Node::setContentSize(const Size& size) {
    if (size == _contentSize) return;
    _contentSize = size;
    // The anchor in points is size times fraction: 200 x 100 with anchor (0.5, 0.5) gives (100,
    // 50). setAnchorPoint() repeats this, as a change to either factor makes the product stale.
    _anchorPointInPoints.set(_contentSize.width * _anchorPoint.x, _contentSize.height * _anchorPoint.y);
    markTransformDirty();
    // Kept apart from the transform flag so that the next visit can report a size change to draw()
    // and to the children; processParentFlags() clears it.
    _contentSizeDirty = true;
}

void Node::setAnchorPoint(const Vec2& anchor) {
    if (anchor == _anchorPoint) return;
    _anchorPoint = anchor;
    _anchorPointInPoints.set(_contentSize.width * _anchorPoint.x, _contentSize.height * _anchorPoint.y);
    markTransformDirty();
}

void Node::ignoreAnchorPointForPosition(bool ignore) {
    if (ignore == _ignoreAnchorPointForPosition) return;
    _ignoreAnchorPointForPosition = ignore;
    markTransformDirty();
}

// Returns a reference to the cached matrix, whose contents change at the next rebuild; copy it to
// keep a value.
const Mat4& Node::getNodeToParentTransform() const {
    if (!_transformDirty) return _transform;
    // T(position [+ anchor]) * R(clockwise) * Skew * S * T(-anchor), as one affine map.
    float px = _position.x, py = _position.y;
    // Adding the anchor back makes the position refer to the node's origin corner, while rotation
    // and scale still pivot on the anchor. With position (10, 20), anchor (100, 50) and no
    // rotation, skew or scaling, px becomes 110 and the translation below is 110 - 100 = 10.
    if (_ignoreAnchorPointForPosition) {
        px += _anchorPointInPoints.x;
        py += _anchorPointInPoints.y;
    }
    float radians = CC_DEGREES_TO_RADIANS(_rotation);
    float c = 1, s = 0;
    // Unrotated nodes skip the trigonometry and keep exactly 1 and 0, so no rounding enters their
    // matrix.
    if (_rotation != 0) {
        c = std::cos(radians);
        s = std::sin(radians);
    }
    float tanX = _skewX != 0 ? std::tan(CC_DEGREES_TO_RADIANS(_skewX)) : 0.0f;
    float tanY = _skewY != 0 ? std::tan(CC_DEGREES_TO_RADIANS(_skewY)) : 0.0f;
    // R = [[c, s], [-s, c]] (clockwise), K = [[1, tanX], [tanY, 1]], A = R K S
    float a00 = (c + s * tanY) * _scaleX;
    float a01 = (c * tanX + s) * _scaleY;
    // At 90 degrees with unit scale and no skew, c = 0 and s = 1, so a00 = 0 and a10 = -1: the
    // node's x axis points down the parent's y axis, a clockwise turn with y up.
    float a10 = (-s + c * tanY) * _scaleX;
    float a11 = (c - s * tanX) * _scaleY;
    float ax = _anchorPointInPoints.x, ay = _anchorPointInPoints.y;
    Mat4& m = _transform;
    // Resets the entries not written below. Storage is column by column: 0 and 1 hold the image of
    // the x axis, 4 and 5 that of the y axis, 12 and 13 the translation.
    m.setIdentity();
    m.m[0] = a00;
    m.m[1] = a10;
    m.m[4] = a01;
    m.m[5] = a11;
    // Chosen so that the anchor lands exactly on (px, py): the linear part moves it to A * anchor,
    // and the translation makes up the difference.
    m.m[12] = px - (a00 * ax + a01 * ay);
    m.m[13] = py - (a10 * ax + a11 * ay);
    _transformDirty = false;
    return _transform;
}

Mat4 Node::getParentToNodeTransform() const {
    // The inverse has its own flag, so nodes that are only drawn never pay for an inversion; it is
    // computed at the first request after a change.
    if (_inverseDirty) {
        _inverse = getNodeToParentTransform().getInversed();
        _inverseDirty = false;
    }
    return _inverse;
}

Mat4 Node::getNodeToWorldTransform() const {
    // Works on a copy because the cached matrix must stay relative to the parent. Each ancestor
    // multiplies from the left, so a point passes through this node first and the root last. The
    // product is not cached, and its cost grows with depth.
    Mat4 t = getNodeToParentTransform();
    for (const Node* p = _parent; p; p = p->_parent)
        t = p->getNodeToParentTransform() * t;
    return t;
}

Mat4 Node::getWorldToNodeTransform() const {
    return getNodeToWorldTransform().getInversed();
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    // Each call walks to the root and inverts again, so fetch the matrix once when converting many
    // points.
    return getWorldToNodeTransform().transformPoint(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return getNodeToWorldTransform().transformPoint(nodePoint);
}

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    // Measures from the anchor instead of the origin corner: with size 200 x 100 and a centred
    // anchor, node point (100, 50) becomes (0, 0).
    return convertToNodeSpace(worldPoint) - _anchorPointInPoints;
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    // The anchor is a node-space offset, so it must be added before the transform, not to the
    // world result.
    return convertToWorldSpace(nodePoint + _anchorPointInPoints);
}

Vec2 Node::convertTouchToNodeSpace(Touch* touch) const {
    // A null touch gives (0, 0), which callers cannot tell from a touch exactly on the node's
    // origin.
    return touch ? convertToNodeSpace(touch->getLocation()) : Vec2::ZERO;
}

Vec2 Node::convertTouchToNodeSpaceAR(Touch* touch) const {
    return touch ? convertToNodeSpaceAR(touch->getLocation()) : Vec2::ZERO;
}

Rect Node::getBoundingBox() const {
    const Mat4& t = getNodeToParentTransform();
    // The box is in the parent's space and ignores children. All four corners are needed because
    // rotation, skew or negative scale can make any of them an extreme: a 100 x 50 node turned by
    // 90 degrees gives a box 50 wide and 100 high.
    Vec2 corners[4] = {t.transformPoint(Vec2(0, 0)), t.transformPoint(Vec2(_contentSize.width, 0)),
                       t.transformPoint(Vec2(0, _contentSize.height)),
                       t.transformPoint(Vec2(_contentSize.width, _contentSize.height))};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vec2& p : corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

void Node::setVisible(bool visible) {
    if (visible == _visible) return;
    _visible = visible;
    // Coming back into view recomputes the transform even when the parent's flags say nothing changed.
    if (_visible) markTransformDirty();
}

// ---- z order ----

void Node::setLocalZOrder(int localZOrder) {
    if (_localZOrder == localZOrder) return;
    // With a parent, the change goes through reorderChild() so that the sibling list is marked for
    // sorting; without one there is no list to mark and the value is simply stored.
    if (_parent) {
        _parent->reorderChild(this, localZOrder);
    } else {
        _localZOrder = localZOrder;
    }
}

void Node::reorderChild(Node* child, int localZOrder) {
    if (!child || child->_parent != this) return;
    setReorderChildDirty(true);
    // A fresh number places the child after siblings of equal z. A direct call with the child's
    // current z therefore moves it to the end of its group, whereas setLocalZOrder() returns early
    // on an unchanged value.
    child->_orderOfArrival = s_globalOrderOfArrival++;
    child->_localZOrder = localZOrder;
}

void Node::setGlobalZOrder(float globalZOrder) {
    // No re-sort is needed, because sibling order depends only on local z and arrival.
    _globalZOrder = globalZOrder;
}

void Node::sortAllChildren() {
    // Sorting waits until a visit needs the order, so many reorders in one frame cost a single
    // sort.
    if (!_reorderChildDirty) return;
    auto& v = _children.data();
    // std::sort is not stable, so arrival settles equal z. Children with (z, arrival) of (1, 4),
    // (0, 5), (0, 6) end up as arrivals 5, 6, 4.
    std::sort(v.begin(), v.end(), [](const Node* a, const Node* b) {
        return a->_localZOrder < b->_localZOrder ||
               (a->_localZOrder == b->_localZOrder && a->_orderOfArrival < b->_orderOfArrival);
    });
    setReorderChildDirty(false);
}

void Node::setReorderChildDirty(bool dirty) {
    if (_reorderChildDirty == dirty) return;
    _reorderChildDirty = dirty;
    // An unsorted list counts as one unit of stamp work. The early return above keeps it at one
    // however often the flag is set, so clearing it takes away exactly what was added.
    addStampWork(dirty ? 1 : -1);
}

void Node::addStampWork(int delta) {
    // Each ancestor is adjusted as well, so _stampWork totals the whole subtree and
    // stampHiddenSubtree() can skip a subtree by reading one field.
    for (Node* n = this; n; n = n->_parent)
        n->_stampWork += delta;
}

// ---- children ----

void Node::addChild(Node* child) {
    if (!child) {
        log("Node::addChild: null child [%s]", _name.c_str());
        return;
    }
    // Passing the child's own name selects the string overload, which leaves its name and tag as
    // they were.
    addChild(child, child->_localZOrder, child->_name);
}

void Node::addChild(Node* child, int localZOrder) {
    if (!child) {
        log("Node::addChild: null child [%s]", _name.c_str());
        return;
    }
    addChild(child, localZOrder, child->_name);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    addChildHelper(child, localZOrder, tag, "", true);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    // The false tells the helper to set the name; INVALID_TAG only fills the parameter and never
    // reaches the child.
    addChildHelper(child, localZOrder, INVALID_TAG, name, false);
}

void Node::insertChild(Node* child, int z) {
    // Appending keeps a sorted list sorted unless the last z is greater. After z values 0 and 2,
    // adding 2 fits because its arrival is the highest, while adding 1 marks the list for sorting.
    // An empty or already marked list needs no check.
    if (!_reorderChildDirty && !_children.empty() && _children.back()->_localZOrder > z)
        setReorderChildDirty(true);
    _children.pushBack(child);
    child->_localZOrder = z;
    child->_orderOfArrival = s_globalOrderOfArrival++;
}

void Node::addChildHelper(Node* child, int localZOrder, int tag, const std::string& name, bool setTag) {
    if (!child) {
        log("Node::addChild: null child [%s]", _name.c_str());
        return;
    }
    // A child is refused here, not moved: the caller must detach it from its old parent first.
    if (child->_parent) {
        log("Node::addChild: the child already has a parent [%s]", child->_name.c_str());
        return;
    }
    // The walk starts at this node, so adding a node to itself is caught too. A cycle would make
    // each loop that climbs _parent endless.
    for (const Node* n = this; n; n = n->_parent) {
        if (n == child) {
            log("Node::addChild: a node cannot become its own descendant [%s]", child->_name.c_str());
            return;
        }
    }
    if (_children.empty()) childrenAlloc();
    insertChild(child, localZOrder);
    if (setTag) {
        child->setTag(tag);
    } else {
        child->setName(name);
    }
    // Besides storing the pointer, this adds the child's stamp work to its new ancestors and marks
    // its transform stale, as it is now relative to another node.
    child->setParent(this);
    // Under a parent that is not running, the child waits for the parent's onEnter(). The second
    // call is made only when the parent's transition is over; otherwise it arrives with the
    // parent's own onEnterTransitionDidFinish().
    if (_running) {
        child->onEnter();
        if (_isTransitionFinished) child->onEnterTransitionDidFinish();
    }
    // Brings in the parent's current tint and opacity now; otherwise the child would show its own
    // values until the next change above it.
    if (_cascadeColorEnabled) child->updateDisplayedColor(_displayedColor);
    if (_cascadeOpacityEnabled) child->updateDisplayedOpacity(_displayedOpacity);
}

Node* Node::getChildByTag(int tag) const {
    // Looks at direct children only and returns the first match in current list order, so with
    // duplicate tags the result can change after a sort.
    for (Node* child : _children)
        if (child->_tag == tag) return child;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* child : _children)
        if (child->_name == name) return child;
    return nullptr;
}

void Node::setParent(Node* parent) {
    // The old ancestors must give up this subtree's stamp work before _parent changes, or it would
    // be taken from the wrong chain.
    if (_stampWork != 0 && _parent) _parent->addStampWork(-_stampWork);
    _parent = parent;
    if (_stampWork != 0 && _parent) _parent->addStampWork(_stampWork);
    markTransformDirty();
}

Scene* Node::getScene() const {
    // The search includes this node, so a scene returns itself; a node outside any scene gives
    // null.
    for (const Node* n = this; n; n = n->_parent)
        if (auto* scene = dynamic_cast<const Scene*>(n)) return const_cast<Scene*>(scene);
    return nullptr;
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || _children.empty()) return;
    ssize_t index = _children.getIndex(child);
    // A node that is not a direct child has index -1 and is left alone.
    if (index >= 0) detachChild(child, index, cleanup);
}

// The passed index goes unused because the exit and cleanup calls can shift the list; a fresh one
// is looked up after them.
void Node::detachChild(Node* child, ssize_t /*index*/, bool doCleanup) {
    // Erasing from the list may drop the last reference while the child is still in use here.
    child->retain();
    // The exit calls run while the child is still attached, so they can reach the parent and
    // scene.
    if (_running && child->_running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    // Without cleanup, actions and schedules stay registered but paused, so the child can be added
    // again later and carry on.
    if (doCleanup) child->cleanup();
    // The exit callback may already have detached it.
    ssize_t index = _children.getIndex(child);
    if (index >= 0) {
        // Detach before erasing: setParent() needs the old _parent still in place to subtract the
        // child's stamp work from it.
        child->setParent(nullptr);
        _children.erase(index);
    }
    child->release();
}

void Node::removeFromParent() {
    removeFromParentAndCleanup(true);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    // Going through the parent's virtual removeChild() lets an overriding parent see the removal.
    // A node without a parent is left as it is.
    if (_parent) _parent->removeChild(this, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    // Removes one child at most, the first that carries the tag.
    Node* child = getChildByTag(tag);
    if (child) removeChild(child, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    Node* child = getChildByName(name);
    if (child) removeChild(child, cleanup);
}

void Node::removeAllChildren() {
    removeAllChildrenWithCleanup(true);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    if (_children.empty()) return;
    // Exit callbacks may remove or move other children, so those no longer attached here are
    // skipped. Children added meanwhile are not in the snapshot and stay.
    ChildSnapshot snapshot(_children);
    for (Node* child : snapshot.nodes()) {
        if (child->_parent != this) continue;
        if (_running && child->_running) {
            child->onExitTransitionDidStart();
            child->onExit();
        }
        if (cleanup) child->cleanup();
        ssize_t index = _children.getIndex(child);
        if (index >= 0) {
            child->setParent(nullptr);
            _children.erase(index);
        }
    }
}

// ---- lifecycle ----

void Node::enterChildren() {
    if (_children.empty()) return;
    // Taken before the walk: a child inserted by a callback gets a number of at least this value.
    // Reordering gives high numbers to older children too, hence the extra _running test below.
    unsigned int mark = s_globalOrderOfArrival;
    ChildSnapshot snapshot(_children);
    for (Node* child : snapshot.nodes())
        if (child->_parent == this) child->onEnter();
    // Children added by a sibling's onEnter were attached to a node not yet running: enter them too.
    std::vector<Node*> added;
    // Collected first because entering a child may change _children, which must not happen during
    // this loop.
    for (Node* child : _children)
        if (child->_orderOfArrival >= mark && !child->_running) added.push_back(child);
    for (Node* child : added) {
        child->retain();
        if (child->_parent == this && !child->_running) child->onEnter();
        child->release();
    }
}

void Node::onEnter() {
    if (_onEnterCallback) _onEnterCallback();
    // Reset before the children enter, so that children added before the new transition ends wait
    // for its finish call.
    _isTransitionFinished = false;
    enterChildren();
    // Starts the actions and schedules that were registered as paused because the node was not
    // running yet.
    resume();
    // Set last: until here addChild() does not enter new children itself but leaves them to
    // enterChildren().
    _running = true;
}

void Node::onEnterTransitionDidFinish() {
    // Set before the snapshot is walked: a child added by a callback is missing from the snapshot
    // and gets its finish call from addChildHelper(), which reads this flag.
    _isTransitionFinished = true;
    if (_children.empty()) return;
    ChildSnapshot snapshot(_children);
    for (Node* child : snapshot.nodes())
        if (child->_parent == this) child->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
    if (_children.empty()) return;
    ChildSnapshot snapshot(_children);
    for (Node* child : snapshot.nodes())
        if (child->_parent == this) child->onExitTransitionDidStart();
}

void Node::onExit() {
    if (_onExitCallback) _onExitCallback();
    pause();
    // Cleared before the children exit, so that a child added by one of their callbacks is not
    // entered under a parent that is leaving.
    _running = false;
    if (_children.empty()) return;
    ChildSnapshot snapshot(_children);
    for (Node* child : snapshot.nodes())
        if (child->_parent == this) child->onExit();
}

void Node::cleanup() {
    // Drops actions and schedules for the whole subtree. Event listeners are left to the
    // destructor.
    stopAllActions();
    unscheduleAllCallbacks();
    if (_children.empty()) return;
    ChildSnapshot snapshot(_children);
    for (Node* child : snapshot.nodes())
        child->cleanup();
}

void Node::pause() {
    // Affects this node alone; children are paused by their own onExit().
    if (_scheduler) _scheduler->pauseTarget(this);
    if (_actionManager) _actionManager->pauseTarget(this);
    if (_eventDispatcher) _eventDispatcher->pauseEventListenersForTarget(this);
}

void Node::resume() {
    if (_scheduler) _scheduler->resumeTarget(this);
    if (_actionManager) _actionManager->resumeTarget(this);
    if (_eventDispatcher) _eventDispatcher->resumeEventListenersForTarget(this);
}

// ---- drawing ----

uint32_t Node::processParentFlags(const Mat4& parentTransform, uint32_t parentFlags) {
    uint32_t flags = parentFlags;
    // Own changes are merged with the parent's flags and handed down, so one moved ancestor makes
    // its whole visible subtree recompute.
    if (_transformUpdated) flags |= FLAGS_TRANSFORM_DIRTY;
    if (_contentSizeDirty) flags |= FLAGS_CONTENT_SIZE_DIRTY;
    // With no dirty bit, neither this node nor the chain above has changed since the last visit,
    // and the stored product is reused.
    if (flags & FLAGS_DIRTY_MASK) _modelViewTransform = parentTransform * getNodeToParentTransform();
    // Both marks are cleared here, so a change is reported in a single visit.
    _transformUpdated = false;
    _contentSizeDirty = false;
    return flags;
}

void Node::stampHiddenSubtree() {
    // Hidden nodes keep their place in the event priority order: they are ordered as if drawn. Only
    // the order among listeners' nodes is read, so a subtree without them (nor an unsorted child
    // list) is passed over; the serials left out change no comparison.
    if (_stampWork == 0) return;
    // Puts the list in drawing order and also takes this node's own unit off the stamp work.
    sortAllChildren();
    size_t i = 0;
    for (; i < _children.data().size(); ++i) {
        Node* child = _children.data()[i];
        if (child->_localZOrder >= 0) break;
        child->stampHiddenSubtree();
    }
    // Same place as in visit(): after the children with negative z and before the others.
    _visitOrder = ++s_visitSerial;
    for (; i < _children.data().size(); ++i)
        _children.data()[i]->stampHiddenSubtree();
}

void Node::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    // Returns before processParentFlags(), so a hidden node misses changes reported from above;
    // setVisible(true) marks the transform stale to make up for that.
    if (!_visible) {
        stampHiddenSubtree();
        return;
    }
    uint32_t flags = processParentFlags(parentTransform, parentFlags);
    if (_children.empty()) {
        _visitOrder = ++s_visitSerial;
        draw(renderer, _modelViewTransform, flags);
        return;
    }
    sortAllChildren();
    auto& children = _children.data();
    size_t i = 0;
    // The sorted list splits at z 0: negative children are drawn under the node, the others over
    // it. With childless children at z -1, 0 and 3 and the serial at 10, they get 11, 13 and 14,
    // and the node gets 12.
    for (; i < children.size(); ++i) {
        Node* child = children[i];
        if (child->_localZOrder >= 0) break;
        child->visit(renderer, _modelViewTransform, flags);
    }
    _visitOrder = ++s_visitSerial;
    draw(renderer, _modelViewTransform, flags);
    for (; i < children.size(); ++i)
        children[i]->visit(renderer, _modelViewTransform, flags);
}

// A plain node draws nothing and only positions its children; subclasses override this.
void Node::draw(Renderer* /*renderer*/, const Mat4& /*transform*/, uint32_t /*flags*/) {}

// ---- opacity and colour ----

void Node::setOpacity(GLubyte opacity) {
    // The real value is what was asked for; the displayed one is recomputed at once with the
    // parent's share included.
    _displayedOpacity = _realOpacity = opacity;
    updateCascadeOpacity();
}

void Node::updateDisplayedOpacity(GLubyte parentOpacity) {
    // The product is computed in int, so it cannot overflow a byte before the division, which
    // rounds down: 200 under a parent at 128 gives 25600 / 255 = 100. A parent at 255 leaves the
    // value unchanged.
    _displayedOpacity = static_cast<GLubyte>(_realOpacity * parentOpacity / 255);
    updateColor();
    if (_cascadeOpacityEnabled)
        for (Node* child : _children)
            child->updateDisplayedOpacity(_displayedOpacity);
}

void Node::setCascadeOpacityEnabled(bool enabled) {
    if (_cascadeOpacityEnabled == enabled) return;
    _cascadeOpacityEnabled = enabled;
    if (enabled) {
        updateCascadeOpacity();
    } else {
        disableCascadeOpacity();
    }
}

void Node::updateCascadeOpacity() {
    // A parent that does not cascade counts as 255, the neutral factor. Only the direct parent is
    // read, because its displayed value already includes the levels above it.
    GLubyte parentOpacity = 255;
    if (_parent && _parent->isCascadeOpacityEnabled()) parentOpacity = _parent->getDisplayedOpacity();
    updateDisplayedOpacity(parentOpacity);
}

void Node::disableCascadeOpacity() {
    _displayedOpacity = _realOpacity;
    // The neutral factor returns each child to its own opacity, and children that cascade pass
    // their result further down.
    for (Node* child : _children)
        child->updateDisplayedOpacity(255);
}

void Node::setColor(const Color3B& color) {
    _displayedColor = _realColor = color;
    updateCascadeColor();
}

void Node::updateDisplayedColor(const Color3B& parentColor) {
    // Each channel is scaled separately, as with opacity: red 100 under a parent red of 51 gives
    // 5100 / 255 = 20. White leaves the colour unchanged.
    _displayedColor.r = static_cast<GLubyte>(_realColor.r * parentColor.r / 255);
    _displayedColor.g = static_cast<GLubyte>(_realColor.g * parentColor.g / 255);
    _displayedColor.b = static_cast<GLubyte>(_realColor.b * parentColor.b / 255);
    updateColor();
    if (_cascadeColorEnabled)
        for (Node* child : _children)
            child->updateDisplayedColor(_displayedColor);
}

void Node::setCascadeColorEnabled(bool enabled) {
    if (_cascadeColorEnabled == enabled) return;
    _cascadeColorEnabled = enabled;
    if (enabled) {
        updateCascadeColor();
    } else {
        disableCascadeColor();
    }
}

void Node::updateCascadeColor() {
    Color3B parentColor = Color3B::WHITE;
    if (_parent && _parent->isCascadeColorEnabled()) parentColor = _parent->getDisplayedColor();
    updateDisplayedColor(parentColor);
}

void Node::disableCascadeColor() {
    _displayedColor = _realColor;
    for (Node* child : _children)
        child->updateDisplayedColor(Color3B::WHITE);
}

// ---- actions ----

void Node::setActionManager(ActionManager* actionManager) {
    if (actionManager == _actionManager) return;
    // Running actions belong to the old manager and are not carried over. The new manager may be
    // null, after which the action methods do nothing and report null or 0.
    stopAllActions();
    CC_SAFE_RETAIN(actionManager);
    CC_SAFE_RELEASE(_actionManager);
    _actionManager = actionManager;
}

Action* Node::runAction(Action* action) {
    if (!action) {
        log("Node::runAction: null action [%s]", _name.c_str());
        return nullptr;
    }
    if (!_actionManager) return nullptr;
    // The last argument is the paused state: an action given to a node that is not running waits
    // until onEnter() calls resume().
    _actionManager->addAction(action, this, !_running);
    return action;
}

void Node::stopAllActions() {
    if (_actionManager) _actionManager->removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    if (_actionManager && action) _actionManager->removeAction(action);
}

void Node::stopActionByTag(int tag) {
    if (_actionManager) _actionManager->removeActionByTag(tag, this);
}

void Node::stopAllActionsByTag(int tag) {
    if (_actionManager) _actionManager->removeAllActionsByTag(tag, this);
}

Action* Node::getActionByTag(int tag) {
    return _actionManager ? _actionManager->getActionByTag(tag, this) : nullptr;
}

ssize_t Node::getNumberOfRunningActions() const {
    return _actionManager ? _actionManager->getNumberOfRunningActionsInTarget(this) : 0;
}

// ---- schedules ----

void Node::setScheduler(Scheduler* scheduler) {
    if (scheduler == _scheduler) return;
    // Existing schedules are dropped, not moved to the new scheduler; callers must schedule again.
    unscheduleAllCallbacks();
    CC_SAFE_RETAIN(scheduler);
    CC_SAFE_RELEASE(_scheduler);
    _scheduler = scheduler;
}

// Does nothing by default, so scheduleUpdate() is useful only for a class that overrides it.
void Node::update(float /*delta*/) {}

void Node::scheduleUpdate() {
    scheduleUpdateWithPriority(0);
}

void Node::scheduleUpdateWithPriority(int priority) {
    // As with actions, a schedule made before the node runs starts paused and is released by
    // resume().
    if (_scheduler) _scheduler->scheduleUpdate(this, priority, !_running);
}

void Node::unscheduleUpdate() {
    if (_scheduler) _scheduler->unscheduleUpdate(this);
}

void Node::schedule(SEL_SCHEDULE selector) {
    schedule(selector, 0.0f, CC_REPEAT_FOREVER, 0.0f);
}

void Node::schedule(SEL_SCHEDULE selector, float interval) {
    schedule(selector, interval, CC_REPEAT_FOREVER, 0.0f);
}

void Node::schedule(SEL_SCHEDULE selector, float interval, unsigned int repeat, float delay) {
    if (_scheduler && selector) _scheduler->schedule(selector, this, interval, repeat, delay, !_running);
}

void Node::scheduleOnce(SEL_SCHEDULE selector, float delay) {
    // A repeat count of 0 means a single call after the delay, in contrast to CC_REPEAT_FOREVER
    // above.
    schedule(selector, 0.0f, 0, delay);
}

void Node::schedule(const std::function<void(float)>& callback, const std::string& key) {
    schedule(callback, 0.0f, key);
}

void Node::schedule(const std::function<void(float)>& callback, float interval, const std::string& key) {
    // The key is the callback's only handle: std::function objects cannot be compared, so
    // unschedule() and isScheduled() look them up by this string.
    if (_scheduler) _scheduler->schedule(callback, this, interval, !_running, key);
}

void Node::schedule(const std::function<void(float)>& callback, float interval, unsigned int repeat,
                    float delay, const std::string& key) {
    if (_scheduler) _scheduler->schedule(callback, this, interval, repeat, delay, !_running, key);
}

void Node::scheduleOnce(const std::function<void(float)>& callback, float delay, const std::string& key) {
    if (_scheduler) _scheduler->schedule(callback, this, 0.0f, 0, delay, !_running, key);
}

void Node::unschedule(SEL_SCHEDULE selector) {
    if (_scheduler && selector) _scheduler->unschedule(selector, this);
}

void Node::unschedule(const std::string& key) {
    if (_scheduler) _scheduler->unschedule(key, this);
}

void Node::unscheduleAllCallbacks() {
    if (_scheduler) _scheduler->unscheduleAllForTarget(this);
}

bool Node::isScheduled(SEL_SCHEDULE selector) const {
    // The cast is needed only because the scheduler takes a non-const target.
    return _scheduler && _scheduler->isScheduled(selector, const_cast<Node*>(this));
}

bool Node::isScheduled(const std::string& key) const {
    return _scheduler && _scheduler->isScheduled(key, const_cast<Node*>(this));
}

void Node::setEventDispatcher(EventDispatcher* dispatcher) {
    if (dispatcher == _eventDispatcher) return;
    // Listeners stay with the dispatcher that registered them, so they are removed from the old
    // one and must be added again to the new.
    if (_eventDispatcher) _eventDispatcher->removeEventListenersForTarget(this);
    CC_SAFE_RETAIN(dispatcher);
    CC_SAFE_RELEASE(_eventDispatcher);
    _eventDispatcher = dispatcher;
}

NS_CC_END
