#pragma once
// A screen UI to try the UI layer by hand: a button that counts its clicks on a label, a fill
// bar that keeps filling, the procedural icons, and the on-screen joystick moving a box.
namespace engine {
class Scene;
}

void BuildDemoCanvas(engine::Scene& scene);
