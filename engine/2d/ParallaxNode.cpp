/*
 * Keeps a second list beside the node's children, pairing each child with its ratio and offset and
 * holding an extra reference to it. Adding a child places it at once; visit() then drops stale
 * entries and moves the rest before Node::visit draws them, so drawing uses the current positions.
 */
#include "2d/ParallaxNode.h"

#include <algorithm>

NS_CC_BEGIN

ParallaxNode* ParallaxNode::create() {
    auto* node = new ParallaxNode();
    return initialisedOrNull(node, node->init());
}

ParallaxNode::~ParallaxNode() {
    for (PointObject& p : _parallaxArray)
        p.child->release();
}

Vec2 ParallaxNode::absolutePosition() const {
    Vec2 ret = _position;
    // Only positions are added up; ancestors' rotation and scale play no part. A node at (10, 0)
    // under a parent at (100, 0) gives (110, 0).
    for (const Node* n = _parent; n; n = n->getParent())
        ret += n->getPosition();
    return ret;
}

void ParallaxNode::addChild(Node* child, int z, const Vec2& ratio, const Vec2& offset) {
    if (!child || child->getParent()) {
        Node::addChild(child, z, child ? child->getName() : std::string());  // logs the refusal
        return;
    }
    Vec2 pos = absolutePosition();
    // The -pos term cancels the node's own movement and pos x ratio puts back a share of it. With
    // pos.x 100, ratio 0.5 and offset 0 the child sits at -50, so it ends up at 50 in all and
    // moves half as fast.
    child->setPosition(-pos.x + pos.x * ratio.x + offset.x, -pos.y + pos.y * ratio.y + offset.y);
    Node::addChild(child, z, child->getName());
    // A refused child must get no entry and no extra reference.
    if (child->getParent() != this) return;
    child->retain();
    _parallaxArray.push_back(PointObject{child, ratio, offset});
}

void ParallaxNode::addChild(Node* child) {
    if (child) addChild(child, child->getLocalZOrder(), Vec2(1, 1), child->getPosition());
}

void ParallaxNode::addChild(Node* child, int localZOrder) {
    if (child) addChild(child, localZOrder, Vec2(1, 1), child->getPosition());
}

void ParallaxNode::addChild(Node* child, int localZOrder, int tag) {
    if (!child) return;
    child->setTag(tag);
    addChild(child, localZOrder, Vec2(1, 1), child->getPosition());
}

void ParallaxNode::addChild(Node* child, int localZOrder, const std::string& name) {
    if (!child) return;
    child->setName(name);
    addChild(child, localZOrder, Vec2(1, 1), child->getPosition());
}

void ParallaxNode::removeChild(Node* child, bool cleanup) {
    auto it = std::find_if(_parallaxArray.begin(), _parallaxArray.end(),
                           [child](const PointObject& p) { return p.child == child; });
    Node* held = nullptr;
    if (it != _parallaxArray.end()) {
        held = it->child;
        _parallaxArray.erase(it);
    }
    Node::removeChild(child, cleanup);
    // Released only after the base call, so the child outlives its own removal.
    if (held) held->release();
}

void ParallaxNode::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    // Children taken away without removeChild (removeAllChildren, a new parent) lose their entry.
    for (auto it = _parallaxArray.begin(); it != _parallaxArray.end();) {
        if (it->child->getParent() != this) {
            it->child->release();
            it = _parallaxArray.erase(it);
        } else {
            ++it;
        }
    }
    Vec2 pos = absolutePosition();
    // A child's own setPosition lasts until this sum next changes, when the formula overwrites it.
    if (!_hasLastPosition || !pos.equals(_lastPosition)) {
        for (const PointObject& p : _parallaxArray)
            p.child->setPosition(-pos.x + pos.x * p.ratio.x + p.offset.x,
                                 -pos.y + pos.y * p.ratio.y + p.offset.y);
        _lastPosition = pos;
        _hasLastPosition = true;
    }
    Node::visit(renderer, parentTransform, parentFlags);
}

NS_CC_END
