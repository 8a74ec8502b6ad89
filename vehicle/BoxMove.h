#pragma once
// Loops a fixed movement for a prop of the yard: a crate sliding along a belt, or one carried to
// the recycler and dropped in.
#include "platform/core/Component.h"
#include "platform/core/Node.h"
#include "platform/core/Ref.h"

#include <cstdint>

enum class BoxTye : std::int32_t {
    recycle = 0,
    produce = 1,
};

class BoxMove : public engine::Component {
    ENGINE_COMPONENT(BoxMove)

public:
    BoxTye boxTye = BoxTye::recycle;
    // Where a recycled box is carried; read once, when the loop is built.
    engine::Ref<engine::Node> targer;
    // Seconds of the main move.
    float time = 5.0f;

    // The belt's end along the world z axis.
    static constexpr float kBeltEndZ = -26.0f;
    // A recycled box rises to this height while it shrinks to kDropScale, over kDropSeconds.
    static constexpr float kDropHeight = 13.0f;
    static constexpr float kDropScale = 0.5f;
    static constexpr float kDropSeconds = 2.0f;

protected:
    void Start() override;
};
