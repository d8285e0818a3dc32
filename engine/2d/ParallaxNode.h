// Moves its children at their own ratio of its position: each visit, when the node's world position
// changed, child position := -pos + pos x ratio + offset.
#pragma once

#include <vector>

#include "2d/Node.h"

NS_CC_BEGIN

class ParallaxNode : public Node {
public:
    static ParallaxNode* create();

    void addChild(Node* child, int z, const Vec2& ratio, const Vec2& offset);
    // The plain forms take ratio (1, 1) and the child's own position as offset: it moves with the node.
    void addChild(Node* child) override;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;

protected:
    ParallaxNode() = default;
    ~ParallaxNode() override;

    struct PointObject {
        Node* child;  // retained: entries of children removed by other means are dropped at the next visit
        Vec2 ratio;
        Vec2 offset;
    };
    Vec2 absolutePosition() const;

    std::vector<PointObject> _parallaxArray;
    Vec2 _lastPosition{-100, -100};
    bool _hasLastPosition = false;
};

NS_CC_END
