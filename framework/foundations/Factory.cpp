#include "framework/foundations/Factory.h"

NS_CC_BEGIN

Factory::Factory() {
    registerFrameworkTypes(*this);
}

IntrusivePtr<Ref> Factory::build(const std::string& type) const {
    auto entry = _registry.find(type);
    if (entry == _registry.end()) {
        log("Factory say: type [%s] not registred", type.c_str());
        return IntrusivePtr<Ref>();
    }
    return entry->second->build();
}

std::vector<std::string> Factory::getRegisteredKeys() const {
    std::vector<std::string> keys;
    keys.reserve(_registry.size());
    for (const auto& entry : _registry)
        keys.push_back(entry.first);
    return keys;
}

NS_CC_END
