// How the command pictures lie in their resources ":/Veltrano/CMDIMG/<size>": shared by the
// tool that draws them at build time and the table that shows them.
#pragma once

#include <cstdint>

// Every number is a little-endian 32-bit word: the magic, the picture size in pixels, the
// count, the command ids in ascending order, then the pictures in the order of their ids, each
// size x size premultiplied ARGB pixels, top row first.
inline constexpr std::uint32_t kCmdArtMagic = 0x31494356;  // "VCI1"
inline constexpr int kCmdArtHeaderWords = 3;
inline constexpr int kCmdArtSizes[] = {16, 24, 32};
