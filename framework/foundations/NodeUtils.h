// Finding nodes by tags and paths, hit tests, and fitting a node to a target size.
#pragma once

#include <string>
#include <vector>

#include "cocos2d.h"
#include "framework/foundations/GraphicsConvert.h"

NS_CC_BEGIN

// True when the node and all its ancestors are visible and the point (in the parent's space) lies strictly
// inside the node's bounding box; the border is outside.
bool checkPointInNode(const Node* node, const Vec2& point);

// Follows children by tag from the node; an empty list gives the node itself, a missing tag null.
Node* getNodeByTags(Node* node, const std::vector<int>& tags);

// A "/"-separated path of child names: ".." is the parent, "." the node itself; a path that begins with
// "/" starts at the node's scene (the running scene when the node is in none). Null when a step finds
// nothing; the empty path gives the node itself.
Node* getNodeByPath(Node* node, const std::string& path);

template <typename T>
T* getNodeByPath(Node* node, const std::string& path) {
    return dynamic_cast<T*>(getNodeByPath(node, path));
}

// Scales the node so its content fits the stretch's target size by the stretch's mode and limits. The limits
// bound the size of each factor, and a mirrored axis (negative scale) stays mirrored.
void applyStretch(Node* node, const StrechInfo& stretch);

NS_CC_END
