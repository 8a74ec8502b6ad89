#pragma once
// The scene system that plays every tween and delayed call of one scene. It runs after every
// Update of a frame: scaled tweens first, then unscaled ones, then delayed calls. Tweens and
// sequences come from pools, so once a game is running, playing them allocates nothing.
#include "platform/core/Scene.h"
#include "platform/core/SceneSystem.h"
#include "platform/tween/DelayedCalls.h"
#include "platform/tween/Tween.h"

#include <cstdint>
#include <exception>
#include <memory>
#include <vector>

namespace engine {

class TweenRunner : public SceneSystem {
public:
    explicit TweenRunner(Scene& scene);
    ~TweenRunner() override;
    TweenRunner(const TweenRunner&) = delete;
    TweenRunner& operator=(const TweenRunner&) = delete;

    // The runner of Scene::current(), made on first use. Throws MissingObject when there is no scene.
    static TweenRunner& Current();
    // The runner of this scene, made on first use. Tweens of a node play in the node's own scene.
    static TweenRunner& Of(Scene& scene) { return scene.System<TweenRunner>(); }
    // The live runner with this serial number, or nullptr (a handle from a scene that is gone).
    static TweenRunner* Find(std::uint32_t serial);

    Tween* MakeTween();
    Sequence* MakeSequence();
    // Path storage is pooled apart from tweens, so a path tween reuses the capacity of an earlier path.
    TweenPath* BorrowPath();
    // Kills every outermost tween that drives or is linked to `target`; returns how many.
    int KillTweensOf(const Object& target, bool complete);

    void OnInput(Scene&) override;
    void OnAfterUpdate(Scene&) override;
    void OnEndFrame(Scene&) override;
    // Advances scaled tweens by `scaled` seconds, unscaled ones by `unscaled`, then delayed calls.
    void Step(float scaled, float unscaled);

    Scene& scene() const { return scene_; }
    std::uint32_t serial() const { return serial_; }
    DelayedCallQueue& delayedCalls() { return delayed_; }
    // Outermost tweens and sequences still playing.
    int playingCount() const;
    // Tweens and sequences the pools have made so far, in use or free.
    std::size_t pooledCount() const { return tweens_.size() + sequences_.size(); }
    // The first frame whose tween phase has not run yet: where a one-frame wait resumes.
    std::int64_t nextFrame() const;

    // Calls into game code: as a hook of `owner` when there is one, otherwise caught and logged
    // (and rethrown when the scene rethrows). Returns false when the call threw.
    template <class F> bool Call(Component* owner, const char* hook, F&& call);

private:
    void RunTweens(std::size_t count, bool unscaled, float dt);
    bool StepPlain(Tween& t, double dt);
    void Compact();
    void Release(Tween* tween);
    void ReportUnowned(const char* hook, const char* what);

    static inline std::vector<TweenRunner*> live_;
    static inline std::uint32_t nextSerial_ = 1;

    Scene& scene_;
    std::uint32_t serial_;
    bool frameOpen_;
    bool finished_ = false;     // a tween of this step ended or joined a sequence
    bool unscaledSeen_ = false; // an unscaled tween waits for its pass
    std::vector<std::unique_ptr<Tween>> tweens_;
    std::vector<std::unique_ptr<Sequence>> sequences_;
    std::vector<Tween*> freeTweens_;
    std::vector<Sequence*> freeSequences_;
    std::vector<std::unique_ptr<TweenPath>> paths_;
    std::vector<TweenPath*> freePaths_;
    std::vector<Tween*> active_; // outermost tweens in the order they were made
    DelayedCallQueue delayed_;
};

template <class F> bool TweenRunner::Call(Component* owner, const char* hook, F&& call) {
    if (owner) {
        bool finished = false;
        scene_.Invoke(*owner, hook, [&] {
            call();
            finished = true;
        });
        return finished;
    }
    try {
        call();
        return true;
    } catch (const std::exception& e) {
        ReportUnowned(hook, e.what());
        if (scene_.rethrowExceptions) throw;
    } catch (...) {
        ReportUnowned(hook, "unknown exception");
        if (scene_.rethrowExceptions) throw;
    }
    return false;
}

} // namespace engine
