#pragma once
// One coin of a screen burst: flies in two legs to a target while it fades out, then rests there,
// transparent, until whoever started the burst clears it away.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector.h"
#include "platform/ui/CanvasGroup.h"

#include <array>

class UICurrencyCollect : public engine::Component {
    ENGINE_COMPONENT(UICurrencyCollect)
public:
    // Durations of the two legs, in seconds.
    float t1 = 0.6f;
    float t2 = 0.2f;
    // Where the target stood when the coin was launched.
    engine::Vector3 _endPos{};
    // Waypoints of the first and second legs.
    std::array<engine::Vector3, 1> _v_middle{};
    std::array<engine::Vector3, 1> _v_end{};
    // The alpha of the whole coin, faded out on the last leg.
    engine::Ref<engine::CanvasGroup> cg;

    // Legs of 6 and 2 times mTime.
    void SetFlyParam(float mTime);
    // Launches the coin toward the node's position of this moment.
    void InitAnimation(engine::Node& tartgePosFinal);

    // How far, in canvas units, the first leg's waypoint may lie from the start: x in
    // [kSwayMin, kSwayMax), y in [kRiseMin, kRiseMax).
    static constexpr int kSwayMin = -200, kSwayMax = 250, kRiseMin = 50, kRiseMax = 250;

    void Start() override;

private:
    void PlaceMiddle();
};
