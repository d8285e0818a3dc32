// The registry of creatable classes by key: node types for the loader, events, quest tasks and awards.
#pragma once

#include <concepts>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "cocos2d.h"
#include "framework/foundations/IntrusivePtr.h"
#include "framework/foundations/Singlton.h"

NS_CC_BEGIN

class Factory : public Singlton<Factory> {
public:
    // One registry entry: knows how to build one object of its class.
    class IObject : public Ref {
    public:
        ~IObject() override = default;
        virtual IntrusivePtr<Ref> build() = 0;
        // The entries made by a function take an argument; the others ignore it.
        virtual IntrusivePtr<Ref> buildWith(const std::string& /*argument*/) { return build(); }
    };

    // Made by a function of a text argument (a layout, a mode): the screens of an upper library that a
    // lower one opens without naming them.
    using Maker = std::function<IntrusivePtr<Ref>(const std::string& argument)>;

    // Engine classes come from their own create() (autoreleased; the returned pointer adds its reference);
    // the program's classes from create<T>(), empty when their init fails. A class whose inherited
    // create() makes a base class object is a program class.
    template <typename T>
    class Object : public IObject {
    public:
        IntrusivePtr<Ref> build() override {
            if constexpr (requires {
                              { T::create() } -> std::same_as<T*>;
                          })
                return IntrusivePtr<Ref>(T::create());
            else
                return IntrusivePtr<Ref>(create<T>());
        }
    };

    // For engine classes whose create takes one pointer, built without it (the progress timer gets its
    // sprite later from a property).
    template <typename T>
    class ObjectPointer : public IObject {
    public:
        IntrusivePtr<Ref> build() override { return IntrusivePtr<Ref>(T::create(nullptr)); }
    };

    // Replaces any entry already stored under the key.
    template <typename T, typename Entry = Object<T>>
    void registerType(const std::string& key) {
        _registry[key] = make<Entry>();
    }

    // Replaces any entry already stored under the key.
    void registerMaker(const std::string& key, Maker maker);

    // Empty, with a log line, for a key that is not registered; empty without one when init fails.
    IntrusivePtr<Ref> build(const std::string& type) const;
    IntrusivePtr<Ref> build(const std::string& type, const std::string& argument) const;

    // Empty when the object built is no T (the object is released at once).
    template <typename T>
    IntrusivePtr<T> build(const std::string& type) const {
        return IntrusivePtr<T>(build(type));
    }
    template <typename T>
    IntrusivePtr<T> build(const std::string& type, const std::string& argument) const {
        return IntrusivePtr<T>(build(type, argument));
    }

    bool isRegistered(const std::string& key) const { return _registry.count(key) != 0; }
    // In key order.
    std::vector<std::string> getRegisteredKeys() const;

private:
    friend class Singlton<Factory>;
    Factory();
    ~Factory() = default;

    std::map<std::string, IntrusivePtr<IObject>> _registry;
};

// The framework's own keys, registered by the Factory constructor (FactoryTypes.cpp).
void registerFrameworkTypes(Factory& factory);

NS_CC_END
