#pragma once
// A named recipe that builds a fresh subtree. Copying a template runs the recipe on a new node that
// takes the template's name; the copy wakes (Awake, OnEnable) only once the recipe has finished, so
// components of one copy can find each other when they are created.
#include <functional>
#include <memory>
#include <string>

namespace engine {

class Node;

class Template {
public:
    using Recipe = std::function<void(Node& root)>;

    Template() = default;
    Template(std::string name, Recipe recipe)
        : shared_(std::make_shared<Data>(Data{std::move(name), std::move(recipe)})) {}

    const std::string& name() const;
    bool valid() const { return shared_ && shared_->recipe; }
    explicit operator bool() const { return valid(); }
    void Build(Node& root) const { shared_->recipe(root); }
    bool operator==(const Template& o) const { return shared_ == o.shared_; }

private:
    struct Data {
        std::string name;
        Recipe recipe;
    };
    std::shared_ptr<const Data> shared_;
};

} // namespace engine
