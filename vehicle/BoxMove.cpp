/*
 * Builds one endless tween at start, either a slide along z or a carry to the target followed by a
 * drop, and links it to the component.
 */
#include "vehicle/BoxMove.h"

#include "platform/core/Errors.h"
#include "platform/tween/Tweens.h"

void BoxMove::Start() {
    engine::Node& self = node();
    if (boxTye == BoxTye::produce) {
        engine::Tweens::MoveZ(self, kBeltEndZ, time)->SetLoops(-1, engine::LoopType::Restart)->SetLink(this);
        return;
    }
    if (!targer) throw engine::MissingObject("target of the recycled box " + self.path());
    engine::Sequence* loop = engine::Tweens::NewSequence();
    loop->Insert(0.0f, engine::Tweens::Move(self, targer->position(), time));
    // Rise and shrink both begin when the carry ends, so a round lasts 5 + 2 = 7 seconds at the
    // default time.
    loop->Insert(time, engine::Tweens::MoveY(self, kDropHeight, kDropSeconds));
    loop->Insert(time, engine::Tweens::Scale(self, kDropScale, kDropSeconds));
    loop->SetLoops(-1, engine::LoopType::Restart)->SetLink(this);
}
