/*
 * Finds nodes by tag or path, tests a point against a node and rescales a node to a target size.
 * The lookups go one step at a time and give up at the first null, and a null start node is
 * accepted throughout. applyStretch takes its mode and limits from a StrechInfo, the form
 * strToStrech produces.
 */
#include "framework/foundations/NodeUtils.h"

#include <algorithm>
#include <cmath>

#include "framework/foundations/TextConvert.h"

NS_CC_BEGIN

bool checkPointInNode(const Node* node, const Vec2& point) {
    if (!node) return false;
    // A hidden ancestor hides the node on screen while its own flag stays true, so the whole chain
    // is checked.
    for (const Node* n = node; n; n = n->getParent())
        if (!n->isVisible()) return false;
    Rect box = node->getBoundingBox();
    return point.x > box.getMinX() && point.x < box.getMinX() + box.size.width && point.y > box.getMinY() &&
           point.y < box.getMinY() + box.size.height;
}

Node* getNodeByTags(Node* node, const std::vector<int>& tags) {
    for (int tag : tags) {
        if (!node) return nullptr;
        node = node->getChildByTag(tag);
    }
    return node;
}

Node* getNodeByPath(Node* node, const std::string& path) {
    const bool fromScene = !path.empty() && path[0] == '/';
    for (const std::string& step : splitToVector(path, '/')) {
        // An earlier step may have found no child or gone above the root.
        if (!node) return nullptr;
        if (step == "..") {
            node = node->getParent();
        } else if (step == ".") {
        } else if (step.empty() && fromScene) {
            // In a path that begins with "/", an empty step leads to the scene; in other paths it
            // is looked up as a child's name.
            Node* scene = node->getScene();
            node = scene ? scene : Director::getInstance()->getRunningScene();
        } else {
            node = node->getChildByName(step);
        }
    }
    return node;
}

void applyStretch(Node* node, const StrechInfo& stretch) {
    if (!node) return;
    const Size& content = node->getContentSize();
    // Both sides are divisors below; a node without content keeps its scale.
    if (content.width == 0 || content.height == 0) return;

    // Measured from the unscaled content, so the result replaces the old scale and repeating the
    // call changes nothing. Content 100x50 into 200x120 gives 2 and 2.4: min takes 2, max takes
    // 2.4.
    const float sx = stretch.boundingSize.width / content.width;
    const float sy = stretch.boundingSize.height / content.height;
    const float currentX = node->getScaleX(), currentY = node->getScaleY();
    // Work on the sizes of the factors; each axis gets its own sign back at the end.
    float fx = std::fabs(currentX), fy = std::fabs(currentY);
    switch (stretch.mode) {
        case STRECH_MIN:
            fx = fy = std::min(sx, sy);
            break;
        case STRECH_MAX:
            fx = fy = std::max(sx, sy);
            break;
        case STRECH_X:
            fx = sx;
            break;
        case STRECH_Y:
            fy = sy;
            break;
        case STRECH_XY:
            fx = sx;
            fy = sy;
            break;
        // Without a mode the current factors stay, but the limits below still apply to them.
        default:
            break;
    }
    // A smallest value wins over a lower largest value.
    if (stretch.maxScaleX != -1.0f && fx > stretch.maxScaleX) fx = stretch.maxScaleX;
    if (stretch.maxScaleY != -1.0f && fy > stretch.maxScaleY) fy = stretch.maxScaleY;
    if (stretch.minScaleX != -1.0f && fx < stretch.minScaleX) fx = stretch.minScaleX;
    if (stretch.minScaleY != -1.0f && fy < stretch.minScaleY) fy = stretch.minScaleY;

    // A node at scale -0.5 whose factor came out as 2 ends at -2.
    node->setScale(currentX < 0 ? -fx : fx, currentY < 0 ? -fy : fy);
}

NS_CC_END
