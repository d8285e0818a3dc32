// A frame of nine images (four corners, four edges, a centre) that fills its content size: the edges and
// the centre stretch, the corners keep their size. Piece i is folder + i + ".png", 1 top left to 9 bottom
// right, row by row. Where it is drawn, the nine images meet on whole pixels of the screen.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "cocos2d.h"
#include "framework/foundations/IntrusivePtr.h"

NS_CC_BEGIN

class Panel : public Node {
public:
    Panel() = default;

    // Cascade colour and opacity on, so the pieces follow the panel.
    bool init() override;
    void setContentSize(const Size& size) override;
    // Moves the images' edges onto the screen's pixels for the transform it is drawn with.
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;

    void setFolder(const std::string& folder);
    const std::string& getFolder() const { return _folder; }

    // Nine entries once built (null where an image was missing), none before.
    const std::vector<IntrusivePtr<Sprite>>& getPieces() const { return _pieces; }
    // Piece 1 to 9; null when absent.
    Sprite* getPiece(int index) const;
    void removePieces();

private:
    void rebuild();
    void stretchPieces();
    void snapToPixels(const Mat4& transform);

    std::vector<IntrusivePtr<Sprite>> _pieces;
    std::string _folder;
    // The corners' sizes the middles are stretched between (stand-ins counted).
    float _left = 0, _right = 0, _top = 0, _bottom = 0;
    std::vector<Rect> _layout;
    // The screen mapping the images were last snapped for: scale and offset of each axis.
    std::array<float, 4> _snappedFor{};
    bool _snapped = false;
};

NS_CC_END
