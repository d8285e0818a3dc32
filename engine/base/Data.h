// An owned byte buffer.
#pragma once

#include <cstdlib>
#include <cstring>

#include "base/ccMacros.h"

NS_CC_BEGIN

class Data {
public:
    Data() = default;
    Data(const Data& o) { copy(o._bytes, o._size); }
    Data(Data&& o) noexcept : _bytes(o._bytes), _size(o._size) {
        // The source must give up the pointer, or both destructors would free the same buffer.
        o._bytes = nullptr;
        o._size = 0;
    }
    ~Data() { clear(); }
    Data& operator=(const Data& o) {
        // copy() frees the current buffer before reading, so self-assignment would read freed
        // memory without this test.
        if (this != &o) copy(o._bytes, o._size);
        return *this;
    }
    Data& operator=(Data&& o) noexcept {
        if (this != &o) {
            clear();
            _bytes = o._bytes;
            _size = o._size;
            o._bytes = nullptr;
            o._size = 0;
        }
        return *this;
    }

    unsigned char* getBytes() const { return _bytes; }
    ssize_t getSize() const { return _size; }
    bool isNull() const { return _bytes == nullptr || _size == 0; }

    void copy(const unsigned char* bytes, ssize_t size) {
        clear();
        // A size of zero or less leaves the object empty, with a null pointer.
        if (size > 0) {
            _bytes = static_cast<unsigned char*>(std::malloc(size));
            std::memcpy(_bytes, bytes, size);
            _size = size;
        }
    }
    // Takes ownership of a malloc'd buffer.
    void fastSet(unsigned char* bytes, ssize_t size) {
        // The old buffer is freed first, so the new pointer must not be the one already held. It
        // is later released with std::free.
        clear();
        _bytes = bytes;
        _size = size;
    }
    void clear() {
        std::free(_bytes);
        _bytes = nullptr;
        _size = 0;
    }

private:
    unsigned char* _bytes = nullptr;
    ssize_t _size = 0;
};

NS_CC_END
