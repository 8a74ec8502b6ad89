#pragma once
// The game's events sound through these: a cue plays the named sound on the audio manager (which
// keeps the sound switch) and a haptic cue pulses the device (which keeps the vibration switch).
// Either does nothing in a scene without its manager, so a machine tested on its own stays quiet.
#include <string_view>

// Starts the named sound; with overLap off a sound already playing is left to finish, which keeps
// a rain of events (coins landing) to a soft run of ticks rather than a roar.
void PlayCue(std::string_view name, bool overLap = false);
// A short pulse of the given Vibration kind.
void HapticCue(int kind);
