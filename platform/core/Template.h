#pragma once
// A named recipe that builds a fresh subtree. Copying a template runs the recipe on a new node that
// takes the template's name; the copy wakes (Awake, OnEnable) only once the recipe has finished, so
// components of one copy can find each other when they are created.
//
// A recipe may also come in pieces, for a copy too big to build in one frame: given the root, it
// hands back a job that builds one more piece each call and says when the copy is whole
// (Scene::BeginInstantiate spreads the calls over frames; Instantiate makes them all at once).
#include <functional>
#include <memory>
#include <string>

namespace engine {

class Node;

class Template {
public:
    using Recipe = std::function<void(Node& root)>;
    // Builds the next piece; true once the last one is built.
    using Job = std::function<bool()>;
    using Pieces = std::function<Job(Node& root)>;

    Template() = default;
    Template(std::string name, Recipe recipe)
        : shared_(std::make_shared<Data>(Data{std::move(name), std::move(recipe), {}})) {}
    static Template InPieces(std::string name, Pieces pieces);

    const std::string& name() const;
    bool valid() const { return shared_ && (shared_->recipe || shared_->pieces); }
    explicit operator bool() const { return valid(); }
    // The job that builds a copy under `root`; a recipe not in pieces is built whole by its first call.
    Job Begin(Node& root) const;
    void Build(Node& root) const;
    bool operator==(const Template& o) const { return shared_ == o.shared_; }

private:
    struct Data {
        std::string name;
        Recipe recipe;
        Pieces pieces;
    };
    std::shared_ptr<const Data> shared_;
};

} // namespace engine
