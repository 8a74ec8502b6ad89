#include "ui/UICurrencyCollect.h"

#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Random.h"
#include "platform/tween/Tweens.h"

#include <sstream>

void UICurrencyCollect::Start() {
    cg = GetComponent<engine::CanvasGroup>();
}

void UICurrencyCollect::SetFlyParam(float mTime) {
    t1 = 6.0f * mTime;
    t2 = 2.0f * mTime;
}

void UICurrencyCollect::InitAnimation(engine::Node& tartgePosFinal) {
    _endPos = tartgePosFinal.position();
    if (engine::Log::enabled()) {
        std::ostringstream line;
        line << "tartgePosFinal.position :" << _endPos;
        engine::Log::Info(line.str());
    }
    node().SetAsLastSibling();
    if (engine::Node* parent = node().parent()) parent->SetAsLastSibling();
    _v_end[0] = _endPos;
    PlaceMiddle();
    // A coin launched in the frame it was made has not started yet; the fade needs its group now.
    if (!cg) cg = GetComponent<engine::CanvasGroup>();

    const engine::PathOptions curve{.type = engine::PathType::CatmullRom, .resolution = 10};
    engine::Sequence* flight = engine::Tweens::NewSequence();
    flight->Append(engine::Tweens::Path(node(), _v_middle, t1, curve)->SetEase(engine::Ease::Linear));
    flight->AppendInterval(0.1f);
    flight->Append(engine::Tweens::Path(node(), _v_end, t2, curve)->SetEase(engine::Ease::Linear));
    if (engine::CanvasGroup* group = cg.get()) flight->Join(engine::Tweens::Fade(*group, 0.0f, 0.5f));
    flight->SetLink(this);
}

// The coins of a burst rise and sway out from their start before heading for the target, rather
// than diving toward the world origin.
void UICurrencyCollect::PlaceMiddle() {
    const int sway = engine::Random::Range(kSwayMin, kSwayMax);
    const int rise = engine::Random::Range(kRiseMin, kRiseMax);
    const engine::Node* parent = node().parent();
    const engine::Vector3 offset{static_cast<float>(sway), static_cast<float>(rise), 0.0f};
    _v_middle[0] = parent ? node().position() + parent->TransformVector(offset) : node().position() + offset;
}
