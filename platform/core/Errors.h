#pragma once
// The engine's errors for things the scene was supposed to provide.
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

// A registration, pool, panel, sound or setting looked up by a key that nothing answers to.
class MissingKey : public std::runtime_error {
public:
    explicit MissingKey(std::string_view key)
        : std::runtime_error("missing key: " + std::string(key)), key_(key) {}
    const std::string& key() const { return key_; }

private:
    std::string key_;
};

// An object that should be there (a scene reference, a destroyed target) and is not.
class MissingObject : public std::runtime_error {
public:
    explicit MissingObject(std::string_view what)
        : std::runtime_error("missing object: " + std::string(what)), what_(what) {}
    const std::string& name() const { return what_; }

private:
    std::string what_;
};

} // namespace engine
