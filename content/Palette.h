/*
 * Compile-time colours, given as hex RGB values and shared by the mesh and UI builders, so
 * changing one value recolours everything that uses it.
 */
#pragma once
// The colours of the yard. Every mesh and panel takes its colours from here, so the whole game
// reads as one picture.
#include "platform/math/Color.h"

namespace palette {
using engine::Color;
inline constexpr Color sand = Color::Hex(0xE8D8B0);
inline constexpr Color asphalt = Color::Hex(0x6B6F76);
inline constexpr Color loaderBody = Color::Hex(0xF2B705);
// Besides the loader, the UI uses this for label outlines, bar tracks and, lightened by
// Shade(1.25f), the upgrade rows.
inline constexpr Color loaderTrim = Color::Hex(0x2E3440);
// Also tints the upgrade panel's close button and the record switch.
inline constexpr Color carCom = Color::Hex(0xD64545);
inline constexpr Color carJeep = Color::Hex(0x3F9D5A);
inline constexpr Color carJC = Color::Hex(0x3C7DD9);
inline constexpr Color recycler = Color::Hex(0x2F6F73);
inline constexpr Color accent = Color::Hex(0xF28C28);
inline constexpr Color iron = Color::Hex(0xA7B1BC);
inline constexpr Color part = Color::Hex(0xD9A441);
inline constexpr Color coin = Color::Hex(0xFFC93C);
inline constexpr Color fence = Color::Hex(0xF4F4F4);
inline constexpr Color water = Color::Hex(0x4FA3C7);
// The one colour given an opacity, so the scene shows faintly through the backdrops it fills.
inline constexpr Color panel = Color::Hex(0x1E2430, 0.85f);
// Also tints icons such as the gear and the close cross.
inline constexpr Color text = Color::Hex(0xFFFFFF);
inline constexpr Color progress = Color::Hex(0x4CD964);
inline constexpr Color glass = Color::Hex(0x9FC6D9);
inline constexpr Color tyre = Color::Hex(0x2B2D33);
inline constexpr Color chrome = Color::Hex(0xC9CED6);
inline constexpr Color lamp = Color::Hex(0xFFF3B0);
inline constexpr Color tail = Color::Hex(0xB3202A);
} // namespace palette
