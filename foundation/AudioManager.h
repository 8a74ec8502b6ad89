#pragma once
// Plays the game's sounds by name and keeps the player's sound and vibration switches. Each sound
// is an AudioSource on its own node under this manager, the node named after the sound.
#include "foundation/BaseManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Ref.h"

#include <cstdint>
#include <string_view>
#include <vector>

class AudioManager : public BaseManager {
    ENGINE_COMPONENT(AudioManager)

public:
    // Switches: 1 on, 0 off. Read from the store on first use, stored at every change. A stored 0
    // is off and any other stored value on; setting any value but 0 turns the switch on.
    std::int32_t soundSwitch();
    void setSoundSwitch(std::int32_t value);
    std::int32_t vibratorSwitch();
    void setVibratorSwitch(std::int32_t value);
    // The music and the yard's ambience play only while both this and the sound switch are on.
    std::int32_t musicSwitch();
    void setMusicSwitch(std::int32_t value);
    // The named sound is one of the loops under the music switch.
    static bool IsMusic(std::string_view name);

    // Starts the named sound from its beginning unless it is already playing and overLap is off.
    // Throws MissingKey for a name no collected source carries.
    void PlaySound(std::string_view name, bool overLap, bool isLoop);
    // Applies the sound switch (and to the music, the music switch) to every collected source's
    // volume: on, each plays at the volume the scene gave it; off, at none.
    void Reflash();
    // A collected source carries the name.
    bool HasSound(std::string_view name) const;
    // The volume the scene gave the named sound (0 for a name no collected source carries).
    float BaseVolume(std::string_view name) const;

    // The sources that were active when the manager woke; later ones ignore the switch.
    std::vector<engine::Ref<engine::AudioSource>> audioSources;

protected:
    void Awake() override;

private:
    // Cached switches; -1 until read from the store.
    std::int32_t _soundSwitch = -1;
    std::int32_t _vibratorSwitch = -1;
    std::int32_t _musicSwitch = -1;
    // The scene's volume of each collected source, in the order of audioSources.
    std::vector<float> baseVolumes_;
};
