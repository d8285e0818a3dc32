#include "framework/widgets/Panel.h"

#include <cmath>
#include <initializer_list>

#include "framework/widgets/WidgetServices.h"

NS_CC_BEGIN

namespace {

const int kPieceCount = 9;

// Anchor of each piece, also its position as a fraction of the panel's size.
const Vec2 kAnchors[kPieceCount] = {
    {0.0f, 1.0f}, {0.5f, 1.0f}, {1.0f, 1.0f},  //
    {0.0f, 0.5f}, {0.5f, 0.5f}, {1.0f, 0.5f},  //
    {0.0f, 0.0f}, {0.5f, 0.0f}, {1.0f, 0.0f},
};

}  // namespace

bool Panel::init() {
    if (!Node::init()) return false;
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

void Panel::setContentSize(const Size& size) {
    Node::setContentSize(size);
    rebuild();
}

void Panel::setFolder(const std::string& folder) {
    _folder = folder;
    rebuild();
}

Sprite* Panel::getPiece(int index) const {
    if (index < 1 || index > static_cast<int>(_pieces.size())) return nullptr;
    return _pieces[index - 1];
}

void Panel::removePieces() {
    for (auto& piece : _pieces)
        if (piece) removeChild(piece, true);
    _pieces.clear();
}

void Panel::rebuild() {
    removePieces();
    _layout.clear();
    _snapped = false;
    const Size& size = getContentSize();
    if (_folder.empty() || size.equals(Size::ZERO)) return;

    _pieces.resize(kPieceCount);
    for (int i = 0; i < kPieceCount; ++i) {
        // Logs the missing name; the panel draws the pieces it has.
        IntrusivePtr<Sprite> piece = widgets::spriteFromFrameOrFile(_folder + std::to_string(i + 1) + ".png");
        if (!piece) continue;
        piece->setAnchorPoint(kAnchors[i]);
        piece->setPosition(Vec2(size.width * kAnchors[i].x, size.height * kAnchors[i].y));
        addChild(piece);
        _pieces[i] = piece;
    }
    stretchPieces();
}

// The middle column is scaled by (W - left corner - right corner) / top edge, the middle row by
// (H - top corner - bottom corner) / centre. A missing measuring piece is stood in for by the next present
// piece of the same column or row (corner sizes by 0), so a panel short of an image still lays out the rest.
void Panel::stretchPieces() {
    auto first = [this](std::initializer_list<int> indices) -> Sprite* {
        for (int index : indices)
            if (Sprite* piece = getPiece(index)) return piece;
        return nullptr;
    };
    auto width = [](Sprite* piece) { return piece ? piece->getContentSize().width : 0.0f; };
    auto height = [](Sprite* piece) { return piece ? piece->getContentSize().height : 0.0f; };

    const Size& size = getContentSize();
    const float left = _left = width(first({1, 7, 4}));
    const float right = _right = width(first({9, 3, 6}));
    const float top = _top = height(first({1, 3, 2}));
    const float bottom = _bottom = height(first({9, 7, 8}));
    const float middleWidth = width(first({2, 5, 8}));
    const float middleHeight = height(first({5, 4, 6}));

    if (middleWidth > 0) {
        const float sx = (size.width - left - right) / middleWidth;
        for (int index : {2, 5, 8})
            if (Sprite* piece = getPiece(index)) piece->setScaleX(sx);
    }
    if (middleHeight > 0) {
        const float sy = (size.height - top - bottom) / middleHeight;
        for (int index : {4, 5, 6})
            if (Sprite* piece = getPiece(index)) piece->setScaleY(sy);
    }
    // Where each image stands before it is moved onto the screen's pixels.
    _layout.assign(_pieces.size(), Rect::ZERO);
    for (size_t i = 0; i < _pieces.size(); ++i)
        if (_pieces[i]) _layout[i] = _pieces[i]->getBoundingBox();
}

void Panel::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (isVisible() && !_pieces.empty()) snapToPixels(parentTransform * getNodeToParentTransform());
    Node::visit(renderer, parentTransform, parentFlags);
}

// The renderer makes a pixel rectangle of each image by truncating its corner and its size apart, so
// two images meeting on a fraction of a pixel (an odd size drawn at half scale) can leave a row of the
// background between them. Every edge is moved to the middle of its pixel, and each image reaches a
// quarter pixel past its right and lower edge, which the truncation drops whatever the rounding.
void Panel::snapToPixels(const Mat4& transform) {
    GLView* view = Director::getInstance()->getOpenGLView();
    if (!view) return;
    const Mat4& m = transform;
    // Only an upright, unmirrored panel whose middles are not turned over.
    const Size& size = getContentSize();
    if (m.m[1] != 0 || m.m[4] != 0 || m.m[0] <= 0 || m.m[5] <= 0) return;
    if (size.width < _left + _right || size.height < _top + _bottom) return;
    // Pixel x = ox + x * sx; pixel y, counted down from the top, = oy - y * sy.
    const float sx = m.m[0] * view->getScaleX(), sy = m.m[5] * view->getScaleY();
    const float ox = m.m[12] * view->getScaleX() + view->getViewPortRect().origin.x;
    const float oy = view->getViewPortRect().origin.y +
                     (view->getDesignResolutionSize().height - m.m[13]) * view->getScaleY();
    const std::array<float, 4> mapping{sx, sy, ox, oy};
    if (_snapped && mapping == _snappedFor) return;
    _snapped = true;
    _snappedFor = mapping;

    // An edge on one of the lines the corners make takes that line's exact value, so that neighbours
    // computed apart still land on one pixel.
    auto onLine = [](float v, std::initializer_list<float> lines) {
        for (float line : lines)
            if (std::fabs(v - line) < 0.01f) return line;
        return v;
    };
    auto snapX = [&](float x) {
        x = onLine(x, {0, _left, size.width - _right, size.width});
        return (std::floor(ox + x * sx) + 0.5f - ox) / sx;
    };
    auto snapY = [&](float y) {
        y = onLine(y, {0, _bottom, size.height - _top, size.height});
        return (oy - std::floor(oy - y * sy) - 0.5f) / sy;
    };
    for (int i = 0; i < kPieceCount; ++i) {
        Sprite* piece = _pieces[i];
        if (!piece || i >= static_cast<int>(_layout.size())) continue;
        const Size& own = piece->getContentSize();
        if (own.width <= 0 || own.height <= 0) continue;
        const Rect& at = _layout[i];
        const float x0 = snapX(at.getMinX()), x1 = snapX(at.getMaxX()) + 0.25f / sx;
        const float y0 = snapY(at.getMinY()) - 0.25f / sy, y1 = snapY(at.getMaxY());
        const Vec2& anchor = piece->getAnchorPoint();
        piece->setScale((x1 - x0) / own.width, (y1 - y0) / own.height);
        piece->setPosition(Vec2(x0 + anchor.x * (x1 - x0), y0 + anchor.y * (y1 - y0)));
    }
}

NS_CC_END
