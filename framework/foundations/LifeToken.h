// The lifetime of an object, for callbacks that refer to it without holding it. The object keeps a
// LifeToken member; a callback captures a watch next to its raw pointer and does nothing once the watch
// has expired, so a callback that outlives its object (a button placed elsewhere, a layer kept by someone
// else) never reaches freed memory.
#pragma once

#include <memory>

class LifeToken {
public:
    using Watch = std::weak_ptr<const void>;

    LifeToken() : _token(std::make_shared<char>()) {}
    // A copy belongs to another object and so is another life.
    LifeToken(const LifeToken&) : LifeToken() {}
    LifeToken& operator=(const LifeToken&) { return *this; }

    Watch watch() const { return _token; }

private:
    std::shared_ptr<char> _token;
};
