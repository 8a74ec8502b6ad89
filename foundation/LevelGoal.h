#pragma once
// On the level's finish zone: the level is won when the loader is in it with every car of the
// level crushed. Crushed cars stay under the container, switched off, so it is their state that
// counts.
#include "platform/core/Component.h"
#include "platform/core/Node.h"
#include "platform/core/Ref.h"

class LevelGoal : public engine::Component {
    ENGINE_COMPONENT(LevelGoal)
public:
    // The level's car container.
    engine::Ref<engine::Node> cars;

protected:
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;

private:
    void TryFinish(const engine::Collider& other);
};
