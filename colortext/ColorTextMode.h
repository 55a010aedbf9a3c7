#pragma once

namespace tesserin {

// The form of a pixel's color text, the integer the setting dialog selects
// (Workspace::ColorTextMode). Kept an int so it is the dialog's item index.
namespace ColorTextMode {
inline constexpr int Name = 0;              // 赤; nothing for an unnamed color
inline constexpr int NameWithPosition = 1;  // 赤[12-3]; nothing for an unnamed color
inline constexpr int Rgb = 2;               // (255-0-0)
inline constexpr int RgbWithPosition = 3;   // (255-0-0)[12-3]
inline constexpr int Count = 4;

inline constexpr bool isValid(int mode) { return mode >= 0 && mode < Count; }
inline constexpr bool hasPosition(int mode) { return mode == NameWithPosition || mode == RgbWithPosition; }
} // namespace ColorTextMode

} // namespace tesserin
