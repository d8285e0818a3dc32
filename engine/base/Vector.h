// A vector of Ref objects that retains what it holds.
#pragma once

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "base/Ref.h"

NS_CC_BEGIN

namespace detail {
// What Vector and Map share: a copy retains every element, a move hands them over, and clear() and
// destruction release them. RefOf::of(element) is the object an element holds.
template <class Storage, class RefOf>
class RetainedStorage {
public:
    // The elements move to a local first, so the container is already empty while the releases
    // run. A destructor set off by a release may then come back to this container without meeting
    // half-released elements.
    void clear() {
        Storage old;
        old.swap(_data);
        for (auto& element : old)
            RefOf::of(element)->release();
    }

protected:
    RetainedStorage() = default;
    RetainedStorage(const RetainedStorage& other) : _data(other._data) { retainAll(); }
    // The references travel with the elements, so no count changes here.
    RetainedStorage(RetainedStorage&& other) noexcept : _data(std::move(other._data)) {}
    ~RetainedStorage() { clear(); }

    RetainedStorage& operator=(const RetainedStorage& other) {
        if (this != &other) {
            // Retaining comes before clear() so that an object held by both sides cannot reach
            // zero in between. With a count of 2, one from each side, it goes to 3 and back to 2.
            // The assignment below then copies bare pointers that are already counted.
            other.retainAll();
            clear();
            _data = other._data;
        }
        return *this;
    }
    RetainedStorage& operator=(RetainedStorage&& other) noexcept {
        if (this != &other) {
            // What this container held must be released first; the move assignment would drop
            // those pointers without a release.
            clear();
            _data = std::move(other._data);
        }
        return *this;
    }

    Storage _data;

private:
    void retainAll() const {
        for (auto& element : _data)
            RefOf::of(element)->retain();
    }
};

// A vector's elements are the objects themselves.
struct HeldPointer {
    template <class T>
    static T of(T element) {
        return element;
    }
};
}  // namespace detail

// Each slot owns one reference, so an object stored twice is retained twice. The adding methods
// turn null away, because clear() and the copy operations call every element without a check. Code
// that changes the vector through data() must keep both rules itself.
template <class T>
class Vector : public detail::RetainedStorage<std::vector<T>, detail::HeldPointer> {
    using Storage = detail::RetainedStorage<std::vector<T>, detail::HeldPointer>;
    using Storage::_data;

public:
    using iterator = typename std::vector<T>::iterator;
    using const_iterator = typename std::vector<T>::const_iterator;
    using reverse_iterator = typename std::vector<T>::reverse_iterator;
    using const_reverse_iterator = typename std::vector<T>::const_reverse_iterator;

    Vector() = default;
    // Only reserves room; the vector still starts with size 0.
    explicit Vector(ssize_t capacity) { _data.reserve(capacity); }
    Vector(std::initializer_list<T> list) {
        for (auto& e : list)
            pushBack(e);
    }
    // Copies, moves and destruction: RetainedStorage.

    iterator begin() { return _data.begin(); }
    const_iterator begin() const { return _data.begin(); }
    iterator end() { return _data.end(); }
    const_iterator end() const { return _data.end(); }
    reverse_iterator rbegin() { return _data.rbegin(); }
    const_reverse_iterator rbegin() const { return _data.rbegin(); }
    reverse_iterator rend() { return _data.rend(); }
    const_reverse_iterator rend() const { return _data.rend(); }

    void reserve(ssize_t n) { _data.reserve(n); }
    ssize_t capacity() const { return _data.capacity(); }
    ssize_t size() const { return static_cast<ssize_t>(_data.size()); }
    bool empty() const { return _data.empty(); }
    ssize_t max_size() const { return _data.max_size(); }

    // Gives the first position of the pointer, or -1 when it is not held. Objects are compared by
    // address.
    ssize_t getIndex(T object) const {
        auto it = std::find(_data.begin(), _data.end(), object);
        return it == _data.end() ? -1 : it - _data.begin();
    }
    const_iterator find(T object) const { return std::find(_data.begin(), _data.end(), object); }
    iterator find(T object) { return std::find(_data.begin(), _data.end(), object); }

    // The index is not checked: it must lie in 0 to size() - 1. The object comes back without an
    // extra reference, so a caller that keeps it beyond its stay here must retain it.
    T at(ssize_t index) const { return _data[index]; }
    T front() const { return _data.front(); }
    T back() const { return _data.back(); }
    bool contains(T object) const { return std::find(_data.begin(), _data.end(), object) != _data.end(); }

    void pushBack(T object) {
        if (!object) return;
        _data.push_back(object);
        object->retain();
    }
    void pushBack(const Vector<T>& other) {
        for (auto* obj : other)
            pushBack(obj);
    }
    // An index equal to size() appends. Later elements shift up by one, and iterators taken
    // earlier must not be used afterwards.
    void insert(ssize_t index, T object) {
        if (!object) return;
        _data.insert(_data.begin() + index, object);
        object->retain();
    }
    void popBack() {
        if (_data.empty()) return;
        // The pointer is saved before the slot goes, since the release has to come last: it may
        // destroy the object.
        T last = _data.back();
        _data.pop_back();
        last->release();
    }
    // Without removeAll only the first match goes. An object that is not held is left alone, so
    // its count never drops for a reference this vector did not own.
    void eraseObject(T object, bool removeAll = false) {
        if (removeAll) {
            for (auto it = _data.begin(); it != _data.end();) {
                if (*it == object) {
                    it = _data.erase(it);
                    // One release for each erased slot matches one retain for each added slot. In
                    // {a, b, a}, removing all a releases it twice and leaves {b}.
                    object->release();
                } else {
                    ++it;
                }
            }
        } else {
            auto it = std::find(_data.begin(), _data.end(), object);
            if (it != _data.end()) {
                _data.erase(it);
                object->release();
            }
        }
    }
    // Returns the iterator after the removed element, so a loop can erase and carry on from the
    // result. The position must point at an element, not at end().
    iterator erase(iterator position) {
        T obj = *position;
        auto next = _data.erase(position);
        obj->release();
        return next;
    }
    iterator erase(ssize_t index) { return erase(_data.begin() + index); }
    using Storage::clear;
    void replace(ssize_t index, T object) {
        if (!object) return;
        // Retaining the new object before releasing the old one keeps it alive when both are the
        // same object: a count of 1 goes to 2 and back to 1.
        object->retain();
        _data[index]->release();
        _data[index] = object;
    }
    // Only the order changes here and in reverse(), so no counts are touched.
    void swap(ssize_t a, ssize_t b) { std::swap(_data[a], _data[b]); }
    void reverse() { std::reverse(_data.begin(), _data.end()); }
    // True when both hold the same pointers in the same order; the objects' contents are not
    // compared.
    bool equals(const Vector<T>& other) const { return _data == other._data; }

    // Direct access for engine internals that sort in place.
    std::vector<T>& data() { return _data; }
    const std::vector<T>& data() const { return _data; }
};

NS_CC_END
