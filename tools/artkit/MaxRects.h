#pragma once
#include <optional>
#include <vector>

namespace kavart {

struct RectI {
    int x = 0, y = 0, w = 0, h = 0;
    bool overlaps(const RectI& o) const {
        return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h;
    }
    bool contains(const RectI& o) const {
        return o.x >= x && o.y >= y && o.x + o.w <= x + w && o.y + o.h <= y + h;
    }
};

// MaxRects bin packing, best-short-side-fit, no rotation. Deterministic: the same input gives the
// same placement.
class MaxRectsBin {
public:
    MaxRectsBin(int width, int height);
    std::optional<RectI> insert(int w, int h);

private:
    void split(const RectI& used);
    void prune();
    std::vector<RectI> free_;
};

struct SheetLayout {
    int width = 0, height = 0;
    std::vector<RectI> rects;  // in the order of the sizes given
};

// Places every size in the smallest power-of-two sheet (by area, then squarer) up to maxSize, with
// `padding` pixels between frames and around the border. Nothing when they do not fit.
std::optional<SheetLayout> packSheet(const std::vector<std::pair<int, int>>& sizes, int padding, int maxSize);

}  // namespace kavart
