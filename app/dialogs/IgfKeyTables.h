// The key combinations the IGF dialog offers: nine reset combinations and four pairs of IGF
// combinations ("X+Y+P,Q": X+Y+P switches the cheats off, X+Y+Q on), as GBA key-input masks
// (A 0x001, B 0x002, SELECT 0x004, START 0x008, R 0x100, L 0x200).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "cart/imageprep/IgfPageLayout.h"

struct ResetKeyCombo {
  const char* name;
  std::uint16_t mask;
};

struct IgfKeyCombo {
  const char* name;
  std::uint16_t mask1;  // cheats off
  std::uint16_t mask2;  // cheats on
};

extern const std::array<ResetKeyCombo, 9> g_ResetKeyTable;
extern const std::array<IgfKeyCombo, 4> g_IgfKeyTable;

// The name of the first row with that reset mask (0 counts as 0x0103), or null.
const char* ResetKeyName(std::uint16_t mask);
// The name of the first row with that first IGF mask (0 counts as 0x0302), or null.
const char* IgfKeyName(std::uint16_t mask1);

// Takes the masks of the rows whose names equal the texts (exact, case-sensitive); a text
// equal to no name leaves its masks as they are.
void MatchKeyTexts(std::string_view resetText, std::string_view igfText, IgfKeyMasks& masks);
