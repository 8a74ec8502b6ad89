#pragma once
// Small helpers for the physics tests: a component that writes every contact reaction it gets
// into a shared log, and shorthands for building zones and movers.
#include "platform/core/Core.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

#include <functional>
#include <string>
#include <vector>

namespace physics_test {

// Writes "<label>:<Reaction>:<other node>" for every reaction into `log`.
class Recorder : public engine::Component {
    ENGINE_COMPONENT(Recorder)
public:
    Recorder(std::vector<std::string>* log, std::string label) : log_(log), label_(std::move(label)) {}

    void OnTriggerEnter(engine::Collider& other) override { Write("Enter", other); }
    void OnTriggerStay(engine::Collider& other) override { Write("Stay", other); }
    void OnTriggerExit(engine::Collider& other) override { Write("Exit", other); }
    void OnCollisionEnter(const engine::Collision& c) override {
        Write("Hit", *c.collider);
        last = c;
    }

    // Runs after the reaction is written, to change the scene from inside a reaction.
    std::function<void(engine::Collider& other)> onEnter;
    engine::Collision last;

private:
    void Write(const char* what, engine::Collider& other) {
        log_->push_back(label_ + ":" + what + ":" + other.node().name());
        if (onEnter && std::string_view(what) == "Enter") onEnter(other);
    }
    std::vector<std::string>* log_;
    std::string label_;
};

// The log's entries joined with single blanks, then cleared.
inline std::string Drain(std::vector<std::string>& log) {
    std::string out;
    for (const std::string& line : log) out += (out.empty() ? "" : " ") + line;
    log.clear();
    return out;
}

} // namespace physics_test
