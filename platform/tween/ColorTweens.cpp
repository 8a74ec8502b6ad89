// Colour and alpha tweens of UI elements and materials, kept apart from the node tweens because
// they build on the UI and graphics libraries.
#include "platform/core/Errors.h"
#include "platform/graphics/Material.h"
#include "platform/tween/TweenRunner.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace engine {
namespace {

// The colour tweens hand their target over as a void pointer, so these two templates turn it back
// into its type. The cast checks nothing: T must be the very type whose address was given to
// MakeColor.
template <class T> engine::Color ColorOf(void* target) {
    return static_cast<T*>(target)->color();
}
template <class T> void SetColorOf(void* target, engine::Color c) {
    static_cast<T*>(target)->setColor(c);
}

} // namespace

Tween* Tweens::Color(Image& image, engine::Color to, float duration) {
    Tween* t =
        MakeColor(TweenRunner::Of(image.scene()), &image, &ColorOf<Image>, &SetColorOf<Image>, to, duration);
    // ColorOf and SetColorOf work on a bare pointer that does not own the image, so the tween also
    // carries a Ref to the component.
    t->component_ = Ref<Component>(&image);
    t->componentTarget_ = true;
    return t;
}

Tween* Tweens::Color(Text& text, engine::Color to, float duration) {
    Tween* t =
        MakeColor(TweenRunner::Of(text.scene()), &text, &ColorOf<Text>, &SetColorOf<Text>, to, duration);
    t->component_ = Ref<Component>(&text);
    t->componentTarget_ = true;
    return t;
}

// A material is not asked for a scene here, so the tween goes to the current runner and the caller
// passes the link. A null material throws before any tween is made.
Tween* Tweens::Color(std::shared_ptr<Material> material, TweenLink owner, engine::Color to, float duration) {
    if (!material) throw MissingObject("material to tween");
    Tween* t = MakeColor(TweenRunner::Current(), material.get(), &ColorOf<Material>, &SetColorOf<Material>,
                         to, duration);
    // Shares ownership, so the bare target pointer stays valid while the tween holds it. Moving
    // has to come after material.get() above, which would otherwise give null.
    t->keepAlive_ = std::move(material);
    t->link_ = std::move(owner);
    return t;
}

Tween* Tweens::Fade(CanvasGroup& group, float alpha, float duration) {
    CanvasGroup* g = &group;
    // Alpha is a single float, so this uses a getter and setter that capture the group's pointer
    // instead of the void pointer accessors.
    Tween* t = MakeFloat(
        TweenRunner::Of(group.scene()), [g] { return g->alpha(); }, [g](float a) { g->setAlpha(a); }, alpha,
        duration);
    t->component_ = Ref<Component>(&group);
    t->componentTarget_ = true;
    return t;
}

} // namespace engine
