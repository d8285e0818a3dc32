// The program's smart pointer over the engine's reference count, and the helpers that allocate
// engine objects straight into it.
#pragma once

#include <new>
#include <type_traits>
#include <utility>

#include "cocos2d.h"

// Holds one reference to an engine object for as long as it holds the object.
template <typename T>
class IntrusivePtr {
public:
    IntrusivePtr() = default;
    IntrusivePtr(std::nullptr_t) {}
    IntrusivePtr(T* object) : _object(object) {
        if (_object) _object->retain();
    }
    IntrusivePtr(const IntrusivePtr& other) : IntrusivePtr(other._object) {}
    IntrusivePtr(IntrusivePtr&& other) noexcept : _object(std::exchange(other._object, nullptr)) {}

    // From a pointer of another class: an upcast, or a downcast tested at run time (empty when the
    // object is of another class).
    template <typename U, typename = std::enable_if_t<!std::is_same_v<U, T>>>
    IntrusivePtr(const IntrusivePtr<U>& other) : IntrusivePtr(castFrom(other.get())) {}

    virtual ~IntrusivePtr() { reset(); }

    IntrusivePtr& operator=(const IntrusivePtr& other) {
        assign(other._object);
        return *this;
    }
    IntrusivePtr& operator=(IntrusivePtr&& other) noexcept {
        if (this != &other) {
            T* old = std::exchange(_object, std::exchange(other._object, nullptr));
            if (old) old->release();
        }
        return *this;
    }
    IntrusivePtr& operator=(T* object) {
        assign(object);
        return *this;
    }
    template <typename U, typename = std::enable_if_t<!std::is_same_v<U, T>>>
    IntrusivePtr& operator=(const IntrusivePtr<U>& other) {
        assign(castFrom(other.get()));
        return *this;
    }

    void reset() {
        if (T* old = std::exchange(_object, nullptr)) old->release();
    }
    void reset(T* object) { assign(object); }

    T* get() const { return _object; }
    T* ptr() const { return _object; }
    T* operator->() const { return _object; }
    T& operator*() const { return *_object; }
    // Tests for emptiness and comparisons go through the raw pointer.
    operator T*() const { return _object; }

private:
    template <typename U>
    static T* castFrom(U* object) {
        if constexpr (std::is_convertible_v<U*, T*>)
            return object;
        else
            return dynamic_cast<T*>(object);
    }

    // The new object is retained before the old one is released, so assigning the held object is a no-op.
    void assign(T* object) {
        if (object == _object) return;
        if (object) object->retain();
        T* old = std::exchange(_object, object);
        if (old) old->release();
    }

    T* _object = nullptr;
};

// Allocates a T whose only reference is held by the returned pointer (it is not autoreleased).
template <typename T, typename... Args>
IntrusivePtr<T> make(Args&&... args) {
    T* object = new (std::nothrow) T(std::forward<Args>(args)...);
    if (!object) return IntrusivePtr<T>();
    IntrusivePtr<T> result(object);
    object->release();  // the creation reference; the pointer now owns the only one
    return result;
}

// make<T>() followed by the object's init; an object whose init fails is destroyed before this returns.
template <typename T, typename... Args>
IntrusivePtr<T> create(Args&&... args) {
    IntrusivePtr<T> result = make<T>();
    if (result && !result->init(std::forward<Args>(args)...)) result.reset();
    return result;
}
