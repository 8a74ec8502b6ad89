#pragma once
// A label standing in the world, kept at its anchor and turned the way the camera looks so it is
// always read face-on. It shows a trade rate: the upper number is the iron paid, the lower one the
// part factory's stock received, and Create makes one such trade.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Text.h"

class ShowUI : public engine::Component {
    ENGINE_COMPONENT(ShowUI)
public:
    // The label's node, placed and turned every physics step.
    engine::Ref<engine::Node> uiPre;
    // The anchor the label is placed at.
    engine::Ref<engine::Node> showPos;
    // The main camera's node.
    engine::Ref<engine::Node> camTrans;
    // Iron paid per trade ("UpText") and stock received ("DownText").
    engine::Ref<engine::Text> up;
    engine::Ref<engine::Text> down;

    void Show();
    // One trade, when some iron is held and the stock has room; it does not save the record.
    void Create();

    void Start() override;
    void FixedUpdate() override { Show(); }
};
