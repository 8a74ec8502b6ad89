#pragma once
// The physics layers of the yard. Zones meet only the loader's own trigger, so each zone hears
// from the loader once per physics step; cargo pieces and fragments never meet zones.
namespace layers {
inline constexpr int Default = 0; // settled pieces (triggers) and pieces aboard
inline constexpr int UI = 5;
inline constexpr int Player = 8;      // the loader's trigger: pick-ups, cars, zones
inline constexpr int Zone = 9;        // machinery and camera zones
inline constexpr int Ground = 10;     // the yard's floor
inline constexpr int Car = 11;        // falling fragments
inline constexpr int Wall = 12;       // fences and buildings
inline constexpr int CarBody = 13;    // whole cars' crush triggers
inline constexpr int Wheel = 14;      // the loader's wheels: haptic pulses over cars
inline constexpr int PlayerBody = 15; // the loader's solid body: stands on the ground, stopped by walls
inline constexpr int Bumper = 16;     // the loader's front: a wall met head-on stops the drive
inline constexpr int Void = 17;       // far below the yard: catches whatever falls off the world
} // namespace layers
