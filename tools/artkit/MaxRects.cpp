/*
 * Packs frames into a sheet by keeping a list of free rectangles that may overlap one another.
 * Candidate sheets are tried from the smallest area up, each with a fresh bin, and the first that
 * takes every frame wins. Each insertion picks the tightest free rectangle, cuts the placed area
 * out of every free rectangle it touches, then drops those lying inside another.
 */
#include "artkit/MaxRects.h"

#include <algorithm>
#include <climits>
#include <numeric>
#include <tuple>

namespace kavart {

MaxRectsBin::MaxRectsBin(int width, int height) {
    free_.push_back({0, 0, width, height});
}

std::optional<RectI> MaxRectsBin::insert(int w, int h) {
    int bestShort = INT_MAX, bestLong = INT_MAX;
    std::optional<RectI> best;
    for (const RectI& f : free_) {
        if (f.w < w || f.h < h) continue;
        int leftH = f.w - w, leftV = f.h - h;
        // The smaller leftover decides first: a 30x20 frame leaves 70 and 5 in a 100x25 space but
        // 10 and 20 in a 40x40 one, so the 100x25 space wins with 5.
        int s = std::min(leftH, leftV), l = std::max(leftH, leftV);
        // Ties go to the upper-left place so the result does not hang on the list order alone.
        bool better = !best || std::tie(s, l, f.y, f.x) < std::tie(bestShort, bestLong, best->y, best->x);
        if (better) {
            bestShort = s;
            bestLong = l;
            best = RectI{f.x, f.y, w, h};
        }
    }
    if (best) {
        split(*best);
        prune();
    }
    return best;
}

// Strips keep the full height or width of the free rectangle, so they overlap at the corners.
// Placing 10x10 at the origin of a 100x50 space leaves 90x50 at x = 10 and 100x40 at y = 10.
void MaxRectsBin::split(const RectI& u) {
    std::vector<RectI> next;
    next.reserve(free_.size() + 4);
    for (const RectI& f : free_) {
        if (!f.overlaps(u)) {
            next.push_back(f);
            continue;
        }
        if (u.x > f.x) next.push_back({f.x, f.y, u.x - f.x, f.h});
        if (u.x + u.w < f.x + f.w) next.push_back({u.x + u.w, f.y, f.x + f.w - (u.x + u.w), f.h});
        if (u.y > f.y) next.push_back({f.x, f.y, f.w, u.y - f.y});
        if (u.y + u.h < f.y + f.h) next.push_back({f.x, u.y + u.h, f.w, f.y + f.h - (u.y + u.h)});
    }
    free_ = std::move(next);
}

void MaxRectsBin::prune() {
    std::vector<bool> drop(free_.size(), false);
    for (size_t i = 0; i < free_.size(); ++i) {
        for (size_t j = 0; j < free_.size() && !drop[i]; ++j) {
            // Skipping dropped rectangles keeps one of two equal ones; otherwise each would remove
            // the other and the space would be lost.
            if (i == j || drop[j]) continue;
            if (free_[j].contains(free_[i])) drop[i] = true;
        }
    }
    std::vector<RectI> kept;
    for (size_t i = 0; i < free_.size(); ++i)
        if (!drop[i]) kept.push_back(free_[i]);
    free_ = std::move(kept);
}

std::optional<SheetLayout> packSheet(const std::vector<std::pair<int, int>>& sizes, int padding,
                                     int maxSize) {
    std::vector<size_t> order(sizes.size());
    std::iota(order.begin(), order.end(), 0);
    // Big frames first: the longer side, then the shorter, then the given order.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        auto [aw, ah] = sizes[a];
        auto [bw, bh] = sizes[b];
        return std::make_pair(std::max(aw, ah), std::min(aw, ah)) >
               std::make_pair(std::max(bw, bh), std::min(bw, bh));
    });
    // A lower bound that only rules out hopeless sheets; one that passes may still fail to pack.
    long long area = 0;
    for (auto [w, h] : sizes)
        area += static_cast<long long>(w + padding) * (h + padding);

    std::vector<std::pair<int, int>> candidates;
    for (int w = 16; w <= maxSize; w *= 2)
        for (int h = 16; h <= maxSize; h *= 2)
            if (static_cast<long long>(w) * h >= area) candidates.emplace_back(w, h);
    std::sort(candidates.begin(), candidates.end(), [](auto a, auto b) {
        long long aa = static_cast<long long>(a.first) * a.second,
                  bb = static_cast<long long>(b.first) * b.second;
        if (aa != bb) return aa < bb;
        int da = std::abs(a.first - a.second), db = std::abs(b.first - b.second);
        if (da != db) return da < db;
        return a.first > b.first;  // wider first
    });

    for (auto [W, H] : candidates) {
        // Each frame carries its padding on the left and top, and the bin gives up one more for
        // the right and bottom border. With padding 2, a 60-wide frame fills the 62-wide bin of a
        // 64 sheet and is drawn from 2 to 62.
        MaxRectsBin bin(W - padding, H - padding);
        SheetLayout layout{W, H, std::vector<RectI>(sizes.size())};
        bool ok = true;
        for (size_t idx : order) {
            auto [w, h] = sizes[idx];
            auto r = bin.insert(w + padding, h + padding);
            if (!r) {
                ok = false;
                break;
            }
            layout.rects[idx] = RectI{r->x + padding, r->y + padding, w, h};
        }
        if (ok) return layout;
    }
    return std::nullopt;
}

}  // namespace kavart
