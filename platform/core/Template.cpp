/*
 * Runs a recipe on a root node, whole or as a job called until it returns true; copies of a
 * template share one constant Data block.
 */
#include "platform/core/Template.h"

namespace engine {

Template Template::InPieces(std::string name, Pieces pieces) {
    Template t;
    t.shared_ = std::make_shared<Data>(Data{std::move(name), {}, std::move(pieces)});
    return t;
}

const std::string& Template::name() const {
    static const std::string empty;
    return shared_ ? shared_->name : empty;
}

Template::Job Template::Begin(Node& root) const {
    if (shared_->pieces) return shared_->pieces(root);
    // The job holds its own copy of the recipe but only a reference to `root`, so the node must
    // outlive the job.
    return [recipe = shared_->recipe, &root] {
        recipe(root);
        return true;
    };
}

void Template::Build(Node& root) const {
    if (shared_->recipe) {
        shared_->recipe(root);
        return;
    }
    const Job job = shared_->pieces(root);
    while (!job()) {
    }
}

} // namespace engine
