#pragma once
// The colours a region can be given: the darkest (900) shade of each hue of
// the Material palette, opaque, as 32-bit ARGB values in the order the
// colour selector offers them.
#include <array>
#include <cstdint>

namespace mahal {

inline constexpr std::array<std::uint32_t, 16> kRegionColors{
    0xFFB71C1C,  // red
    0xFF880E4F,  // pink
    0xFF4A148C,  // purple
    0xFF311B92,  // deep purple
    0xFF1A237E,  // indigo
    0xFF0D47A1,  // blue
    0xFF01579B,  // light blue
    0xFF006064,  // cyan
    0xFF004D40,  // teal
    0xFF1B5E20,  // green
    0xFF33691E,  // light green
    0xFF827717,  // lime
    0xFFF57F17,  // yellow
    0xFFFF6F00,  // amber
    0xFFE65100,  // orange
    0xFFBF360C,  // deep orange
};

}  // namespace mahal
