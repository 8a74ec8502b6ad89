/*
 * Inverts the current marker visibility on each F3 press, keeping no state of its own.
 */
#include "devtools/MarkerSwitch.h"

#include "platform/graphics/DebugDraw.h"
#include "platform/input/Input.h"

void MarkerSwitch::Update() {
    if (engine::Input::GetKeyDown(engine::KeyCode::F3))
        engine::DebugDraw::setVisible(!engine::DebugDraw::visible());
}
