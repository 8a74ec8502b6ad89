#pragma once
// While levels swap there is no ground to stand on: the loader waits, held still where it is,
// until the old level has gone, is set down where the new level's start will be, and is handed
// back to the player once the new level has arrived under it.
#include "foundation/LevelManager.h"
#include "platform/core/Component.h"
#include "platform/core/Node.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector.h"

class LevelSwapKeeper : public engine::Component {
    ENGINE_COMPONENT(LevelSwapKeeper)
public:
    engine::Ref<LevelManager> manager;
    engine::Ref<engine::Node> player;
    // Says why the loader waits, shown while it is held.
    engine::Ref<engine::Node> caption;
    // Where the loader stands at the start of a level, in the level's own frame at rest.
    engine::Vector3 start{0, 0.05f, 0};

protected:
    void Update() override;

private:
    void Hold(engine::Node& p, engine::Node& leaving);
    void Release(engine::Node& p);

    bool held_ = false;
    engine::Ref<engine::Node> sentAway_;
    engine::Ref<engine::Node> placedOn_;
};
