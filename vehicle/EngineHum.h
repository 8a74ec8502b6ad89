#pragma once
// On the loader: a soft engine hum that follows it, silent at rest and swelling with speed while it
// drives. It plays the audio manager's "engine" source on a loop, at up to the volume the scene
// gave that source, and at none while the sound switch is off.
#include "foundation/AudioManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector.h"

class EngineHum : public engine::Component {
    ENGINE_COMPONENT(EngineHum)
public:
    // Share of the full hum at a crawl; the rest comes with speed.
    static constexpr float kIdleShare = 0.3f;
    // How fast the hum follows the speed, per second.
    static constexpr float kFollowRate = 6.0f;

    // The hum's volume now, before the sound switch.
    float level() const { return level_; }

protected:
    void Update() override;

private:
    // The "engine" source, found through the registry the first time there is one.
    engine::AudioSource* Source();

    engine::Ref<AudioManager> audio_;
    engine::Ref<engine::AudioSource> source_;
    float level_ = 0.0f;
    engine::Vector3 lastPosition_;
};
