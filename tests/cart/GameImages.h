// Small GBA images for the engine tests: a header title, random code bytes, and on request
// a save library tag and one key read the IGF hooks can take.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>

#include "tests/cart/CartOnCable.h"

namespace cart_test {

struct GameSpec {
  std::string title;
  std::size_t size = 64 * 1024;
  std::uint32_t seed = 1;
  bool sramTag = false;          // "SRAM_V": a 64 KB SRAM save, no patches
  bool keyRead = false;          // ldr r1,=0x04000130; ldrh r0,[r1]; orr r0,r1
  std::size_t moreKeyReads = 0;  // further copies of that key read, from 0x4002 on
};

inline Bytes MakeGame(const GameSpec& spec) {
  Bytes rom = Pattern(spec.size, spec.seed);
  std::memset(rom.data() + 0xA0, 0, 12);
  std::memcpy(rom.data() + 0xA0, spec.title.data(), std::min<std::size_t>(12, spec.title.size()));
  if (spec.sramTag && spec.size >= 0x2010) {
    std::memcpy(rom.data() + 0x2000, "SRAM_V113", 9);
  }
  if (spec.keyRead && spec.size >= 0x1010) {
    const std::uint8_t code[] = {0x01, 0x49, 0x08, 0x88, 0x08, 0x43, 0x30, 0x01, 0x00, 0x04};
    std::memcpy(rom.data() + 0xFFA, code, sizeof code);
    for (std::size_t i = 0; i < spec.moreKeyReads && 0x4002 + i * 0x40 + sizeof code <= spec.size;
         ++i) {
      std::memcpy(rom.data() + 0x4002 + i * 0x40, code, sizeof code);
    }
  }
  return rom;
}

}  // namespace cart_test
