// The bytes of a picture, shared by Image and Texture2D. Growing it leaves the new bytes as they are
// (a decode or a copy writes every one of them next): a plain byte vector clears them first, a pass
// over the whole picture and all of its pages touched before they are needed.
#pragma once

#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "base/ccMacros.h"

NS_CC_BEGIN

template <class T>
struct UnclearedAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = UnclearedAllocator<U>;
    };
    UnclearedAllocator() = default;
    template <class U>
    UnclearedAllocator(const UnclearedAllocator<U>&) noexcept {}
    // An element made without a value stays uninitialised; one made with a value gets it.
    template <class U>
    void construct(U* at) noexcept {
        ::new (static_cast<void*>(at)) U;
    }
    template <class U, class... Args>
    void construct(U* at, Args&&... args) {
        ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
    }
};

using PixelBuffer = std::vector<unsigned char, UnclearedAllocator<unsigned char>>;

NS_CC_END
