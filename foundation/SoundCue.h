#pragma once
// The game's events sound through these: a cue plays the named sound on the audio manager (which
// keeps the sound switch) and a haptic cue pulses the device (which keeps the vibration switch).
// A cue does nothing in a scene without the manager or the sound, so a machine tested on its own
// stays quiet; the game's scene carries every sound (its test says so).
#include <string_view>

// Starts the named sound; with overLap off a sound already playing is left to finish, which keeps
// a rain of events (coins landing) to a soft run of ticks rather than a roar.
void PlayCue(std::string_view name, bool overLap = false);
// A short pulse of the given Vibration kind.
void HapticCue(int kind);
