#pragma once
// The game's sounds: synthesised clips under the audio manager, the loader's hum, the buttons' click.
#include "platform/audio/AudioClip.h"
#include "platform/audio/Synth.h"
#include "platform/core/Node.h"

#include <span>
#include <string>
#include <vector>

namespace content {

// One sound of the game: the name the game plays it by, how its clip is made and how loud it plays
// at most.
// A long loop also gives its voices, so that the scene synthesises it over its first frames
// rather than before the first one (make gives the same clip whole).
struct GameSound {
    const std::string& name;
    engine::AudioClipPtr (*make)();
    float volume;
    std::vector<engine::Voice> (*voices)() = nullptr;
    const char* clipName = nullptr;
};

// Every sound of the game, once: what AddSounds builds and what its test checks. A new sound is a
// new row here (and its name in NameManager).
std::span<const GameSound> GameSounds();

// The game's sounds under the audio manager, one node a sound, named after it.
void AddSounds(engine::Node& audioManager);
// The engine's hum on the loader, following its speed.
void AddEngineHum(engine::Node& player);
// The click of the panels' buttons (the buy buttons sound their purchase or refusal instead).
void AddClickSounds(engine::Node& uiRoot);

} // namespace content
