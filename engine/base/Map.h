// A map from keys to Ref objects that retains its values.
#pragma once

#include <unordered_map>
#include <vector>

#include "base/Ref.h"
#include "base/Vector.h"

NS_CC_BEGIN

namespace detail {
// A map's elements are key and object pairs.
struct HeldValue {
    template <class KeyValue>
    static auto of(const KeyValue& kv) {
        // The auto return type drops the reference, so the caller gets a copy of the pointer.
        return kv.second;
    }
};
}  // namespace detail

// insert takes one reference for the object it stores and erase drops it. Replace a value through
// insert, not by assigning through an iterator, which would bypass the counts.
template <class K, class V>
class Map : public detail::RetainedStorage<std::unordered_map<K, V>, detail::HeldValue> {
    using Storage = detail::RetainedStorage<std::unordered_map<K, V>, detail::HeldValue>;
    using Storage::_data;

public:
    using RefMap = std::unordered_map<K, V>;
    using iterator = typename RefMap::iterator;
    using const_iterator = typename RefMap::const_iterator;

    // Copies, moves and destruction: RetainedStorage.
    Map() = default;

    iterator begin() { return _data.begin(); }
    const_iterator begin() const { return _data.begin(); }
    iterator end() { return _data.end(); }
    const_iterator end() const { return _data.end(); }

    ssize_t size() const { return static_cast<ssize_t>(_data.size()); }
    bool empty() const { return _data.empty(); }

    // A snapshot in the hash table's unspecified order; it stays valid while entries are inserted
    // or erased.
    std::vector<K> keys() const {
        std::vector<K> result;
        result.reserve(_data.size());
        for (auto& kv : _data)
            result.push_back(kv.first);
        return result;
    }

    V at(const K& key) const {
        auto it = _data.find(key);
        // insert refuses null, so null here means that the key is absent.
        return it == _data.end() ? nullptr : it->second;
    }
    const_iterator find(const K& key) const { return _data.find(key); }
    iterator find(const K& key) { return _data.find(key); }

    void insert(const K& key, V object) {
        if (!object) return;
        // Must come before erase: if this key already holds the same object with a count of 1, the
        // count goes to 2 and back to 1. The other way round, erase would delete the object about
        // to be stored.
        object->retain();
        // emplace leaves an existing entry as it is, so the old one has to go first.
        erase(key);
        _data.emplace(key, object);
    }
    // The position must not be end(). A loop continues from the returned iterator, as the one
    // passed in is no longer valid.
    iterator erase(const_iterator position) {
        position->second->release();
        return _data.erase(position);
    }
    size_t erase(const K& key) {
        auto it = _data.find(key);
        if (it == _data.end()) return 0;
        it->second->release();
        _data.erase(it);
        return 1;
    }
    using Storage::clear;
};

NS_CC_END
