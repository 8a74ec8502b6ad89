#pragma once
// The recycler's bin: cars that have dropped into the recycler are switched off, and one of them
// is destroyed every fifth frame. Cars still flying in stay; destroying them would cut their
// flight (and the save at its end) short.
#include "platform/core/Component.h"

class RecycleBin : public engine::Component {
    ENGINE_COMPONENT(RecycleBin)

protected:
    void Update() override;
};
