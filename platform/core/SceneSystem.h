#pragma once
// An engine service living alongside a scene (physics world, tween runner, camera rig, renderer).
// The scene calls each phase at its place in the frame, systems in the order they were made.
namespace engine {

class Scene;

class SceneSystem {
public:
    virtual ~SceneSystem() = default;
    // Frame step 1: input is polled.
    virtual void OnInput(Scene&) {}
    // Frame step 2, once per physics step, after every FixedUpdate: simulate, then react.
    virtual void OnPhysicsStep(Scene&, float /*step*/) {}
    // Frame step 3, after every Update: tweens and delayed calls.
    virtual void OnAfterUpdate(Scene&) {}
    // Frame step 3, after every LateUpdate (cameras take their final pose here).
    virtual void OnAfterLateUpdate(Scene&) {}
    // Frame step 4: drawing, then the captures asked for in this frame. A system that overrides
    // either says here whether it will do anything in them this frame: the scene leaves their time
    // out of the frame's game work, and reads the clock around them only in frames that draw.
    virtual void OnDraw(Scene&) {}
    virtual void OnCapture(Scene&) {}
    virtual bool DrawsThisFrame() const { return false; }
    // Frame step 5, after deferred destroys.
    virtual void OnEndFrame(Scene&) {}
};

} // namespace engine
