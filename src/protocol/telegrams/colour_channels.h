#pragma once
// Channels of a 32-bit ARGB colour as the telegrams carry them (0 to 255).

#include <cstdint>

namespace mahal::argb {

constexpr std::int64_t alpha(std::uint32_t c) { return (c >> 24) & 0xFFu; }
constexpr std::int64_t red(std::uint32_t c) { return (c >> 16) & 0xFFu; }
constexpr std::int64_t green(std::uint32_t c) { return (c >> 8) & 0xFFu; }
constexpr std::int64_t blue(std::uint32_t c) { return c & 0xFFu; }

}  // namespace mahal::argb
