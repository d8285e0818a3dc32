/*
 * Makes objects by text key: each key maps to an entry, and every build overload ends in that
 * entry's buildWith. The framework's keys go in during construction, so a later registration under
 * the same key replaces them.
 */
#include "framework/foundations/Factory.h"

#include <utility>

NS_CC_BEGIN

Factory::Factory() {
    registerFrameworkTypes(*this);
}

namespace {

// Adapts a function to the entry interface; a build without an argument passes it empty text.
class MakerObject : public Factory::IObject {
public:
    explicit MakerObject(Factory::Maker maker) : _make(std::move(maker)) {}
    IntrusivePtr<Ref> build() override { return buildWith(""); }
    IntrusivePtr<Ref> buildWith(const std::string& argument) override { return _make(argument); }

private:
    Factory::Maker _make;
};

}  // namespace

void Factory::registerMaker(const std::string& key, Maker maker) {
    _registry[key] = make<MakerObject>(std::move(maker));
}

IntrusivePtr<Ref> Factory::build(const std::string& type) const {
    return build(type, "");
}

IntrusivePtr<Ref> Factory::build(const std::string& type, const std::string& argument) const {
    // Looks up with find, since operator[] would insert an empty entry for an unknown key.
    auto entry = _registry.find(type);
    if (entry == _registry.end()) {
        log("Factory say: type [%s] not registred", type.c_str());
        return IntrusivePtr<Ref>();
    }
    return entry->second->buildWith(argument);
}

std::vector<std::string> Factory::getRegisteredKeys() const {
    std::vector<std::string> keys;
    keys.reserve(_registry.size());
    for (const auto& entry : _registry)
        keys.push_back(entry.first);
    return keys;
}

NS_CC_END
