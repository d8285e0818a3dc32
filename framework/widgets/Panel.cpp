#include "framework/widgets/Panel.h"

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
    const float left = width(first({1, 7, 4}));
    const float right = width(first({9, 3, 6}));
    const float top = height(first({1, 3, 2}));
    const float bottom = height(first({9, 7, 8}));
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
}

NS_CC_END
