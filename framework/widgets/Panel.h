// A frame of nine images (four corners, four edges, a centre) that fills its content size: the edges and
// the centre stretch, the corners keep their size. Piece i is folder + i + ".png", 1 top left to 9 bottom
// right, row by row.
#pragma once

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

    std::vector<IntrusivePtr<Sprite>> _pieces;
    std::string _folder;
};

NS_CC_END
