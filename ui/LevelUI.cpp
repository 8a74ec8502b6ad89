/*
 * Binds the label at start and throws when the panel has no child.
 */
#include "ui/LevelUI.h"

#include "platform/core/Errors.h"
#include "platform/core/Node.h"

void LevelUI::Start() {
    if (node().childCount() < 1)
        throw engine::MissingObject("LevelUI: a label as the first child of " + node().name());
    levelText = node().GetChild(0)->GetComponent<engine::Text>();
}
