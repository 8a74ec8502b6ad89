#pragma once
// Tweens: values of scene objects moved over time. A tween plays in its target's scene (a float
// tween or a material's in the current one), run by that scene's TweenRunner.
//
//   engine::Tweens::LocalMoveY(panel, -1800, 1.0f);                           // default ease
//   engine::Tweens::Move(platform, stop, 2.0f)->SetEase(engine::Ease::InOutSine)->OnComplete([this] {
//       ...
//   })->SetLink(this);
//   engine::Tweens::LocalRotate(piece, {0, 0, 0}, 0.3f, engine::RotateMode::Shortest);
//   engine::Tweens::Path(car, points, 1.0f);                                   // straight segments
//   engine::Tweens::Color(*image, engine::Color::white(), 0.5f)->SetUnscaledTime();
//
//   engine::Sequence* s = engine::Tweens::NewSequence();
//   s->Insert(0.02f, engine::Tweens::Path(car, points, 1.0f));
//   s->Insert(1.02f, engine::Tweens::MoveY(car, 1.0f, 0.25f)->OnComplete([car] { car->SetActive(false); }));
//   s->Append(...)->Join(...)->AppendInterval(0.1f)->InsertCallback(2.0f, [] { ... });
//   s->SetLoops(-1, engine::LoopType::Restart);
//
//   engine::TweenHandle slide = engine::Tweens::LocalMoveY(panel, 0, 1.0f);  // keep a handle, never
//   slide.Kill();                                                            // the Tween*
//
// How tweens behave:
// - Each factory returns a Tween* to configure in the same statement; it is pooled and reused once
//   the tween ends, so keep a TweenHandle (or a DelayedCall) across frames, never the pointer.
// - A tween reads its starting value when it begins playing (in the tween phase of the frame it was
//   made in, or when its delay or its place in a sequence comes), not when it is made.
// - Tweens play in every frame's tween phase, after every Update and before every LateUpdate:
//   scaled ones by the frame's scaled time, then unscaled ones (SetUnscaledTime) by its real time,
//   so those move while the time scale is 0; then the delayed calls of DelayedCalls.h run. A tween
//   that exists at a tween phase advances by that frame's time; one made during the phase (in a
//   callback) begins in the next frame.
// - The ease is Tweens::defaultEase (out-quad unless the game sets another) when a factory names
//   none. Values are never snapped to whole units.
// - Targets are held as engine::Ref: when the target node or component is destroyed, or its
//   destroy is pending, the tween stops silently, calling nothing. Inactive nodes keep tweening.
// - Callbacks run as hooks of the tween's linked component (SetLink), or of its target component;
//   a tween with neither catches and logs what a callback throws.
// - Kill(true) jumps to the end and runs what the end calls; Kill() just stops. Tweens::Kill(target)
//   stops the outermost tweens that drive or are linked to the target; a sequence counts by its link.
#include "platform/math/Color.h"
#include "platform/math/Vector.h"
#include "platform/tween/DelayedCalls.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenPath.h"

#include <memory>
#include <span>

namespace engine {

class CanvasGroup;
class Image;
class Material;
class Node;
class Text;

class Tweens {
public:
    // The ease of every tween whose maker names none.
    static inline Ease defaultEase = Ease::OutQuad;

    // ---- positions: world (Move...) or local to the parent (LocalMove...) ----
    static Tween* Move(Node& node, Vector3 to, float duration);
    static Tween* LocalMove(Node& node, Vector3 to, float duration);
    // One coordinate alone; the others stay free for other tweens or code.
    static Tween* MoveX(Node& node, float to, float duration);
    static Tween* MoveY(Node& node, float to, float duration);
    static Tween* MoveZ(Node& node, float to, float duration);
    static Tween* LocalMoveX(Node& node, float to, float duration);
    static Tween* LocalMoveY(Node& node, float to, float duration);
    static Tween* LocalMoveZ(Node& node, float to, float duration);

    // ---- rotation to Euler angles, in degrees ----
    static Tween* Rotate(Node& node, Vector3 eulerAngles, float duration,
                         RotateMode mode = RotateMode::Euler);
    static Tween* LocalRotate(Node& node, Vector3 eulerAngles, float duration,
                              RotateMode mode = RotateMode::Euler);

    // ---- local scale ----
    static Tween* Scale(Node& node, Vector3 to, float duration);
    static Tween* Scale(Node& node, float uniform, float duration);

    // ---- paths: from the node's position when it begins, through the points in order, at an even
    // speed along the track's length shaped by the ease (an ease past 0..1 stops at the ends) ----
    static Tween* Path(Node& node, std::span<const Vector3> points, float duration, PathOptions options = {});
    static Tween* LocalPath(Node& node, std::span<const Vector3> points, float duration,
                            PathOptions options = {});

    // ---- colours and alpha ----
    static Tween* Color(Image& image, engine::Color to, float duration);
    static Tween* Color(Text& text, engine::Color to, float duration);
    // A material is no scene object: the tween keeps it alive and lives as long as `owner`.
    static Tween* Color(std::shared_ptr<Material> material, TweenLink owner, engine::Color to,
                        float duration);
    static Tween* Fade(CanvasGroup& group, float alpha, float duration);

    // ---- any float, through a getter and a setter (link what they touch with SetLink) ----
    static Tween* To(InlineFunction<float()> getter, InlineFunction<void(float)> setter, float to,
                     float duration);

    static Sequence* NewSequence();

    // Kills every tween driving or linked to this node or component; returns how many.
    static int Kill(const Node& target, bool complete = false);
    static int Kill(const Component& target, bool complete = false);

private:
    static Tween* MakeNodeTween(Node& node, float duration);
    static Tween* Vector(Node& node, Tween::VectorGetter get, Tween::VectorSetter set, Vector3 to,
                         float duration);
    static Tween* Axis(Node& node, Tween::VectorGetter get, Tween::VectorSetter set, int axis, float to,
                       float duration);
    static Tween* Rotation(Node& node, Vector3 eulerAngles, float duration, RotateMode mode, bool local);
    static Tween* MakePath(Node& node, std::span<const Vector3> points, float duration, PathOptions options,
                           bool local);
    static Tween* MakeFloat(TweenRunner& runner, InlineFunction<float()> getter,
                            InlineFunction<void(float)> setter, float to, float duration);
    static Tween* MakeColor(TweenRunner& runner, void* object, Tween::ColorGetter get, Tween::ColorSetter set,
                            engine::Color to, float duration);
};

} // namespace engine
