/*
 * Defines the two key tables and looks their rows up in both directions: from a stored mask to the
 * name a dialog shows, and from the chosen names back to masks. Each lookup is a linear search
 * that takes the first match.
 */
#include "app/dialogs/IgfKeyTables.h"

#include <algorithm>

const std::array<ResetKeyCombo, 9> g_ResetKeyTable = {{
    {"SELECT+START+A+B", 0x000F},
    {"L+R+A+B", 0x0303},
    {"SELECT+START+L+R", 0x030C},
    {"L+R+A", 0x0301},
    {"L+R+B", 0x0302},
    {"SELECT+A+B", 0x0007},
    {"START+A+B", 0x000B},
    {"L+A+B", 0x0203},
    {"R+A+B", 0x0103},
}};

const std::array<IgfKeyCombo, 4> g_IgfKeyTable = {{
    {"SELECT+START+B,A", 0x000E, 0x000D},
    {"L+R+B,A", 0x0302, 0x0301},
    {"SELECT+START+L,R", 0x020C, 0x010C},
    {"L+R+SELECT,START", 0x0304, 0x0308},
}};

namespace {

template <typename Table, typename Match>
auto FindRow(const Table& table, Match match) {
  return std::find_if(table.begin(), table.end(), match);
}

}  // namespace

const char* ResetKeyName(std::uint16_t mask) {
  // A zero mask means none was stored, so the default reset mask is looked up instead: 0 becomes
  // 0x0103, which finds "R+A+B".
  const std::uint16_t wanted = mask != 0 ? mask : IgfKeyMasks{}.reset;
  const auto row = FindRow(g_ResetKeyTable, [&](const auto& r) { return r.mask == wanted; });
  return row != g_ResetKeyTable.end() ? row->name : nullptr;
}

const char* IgfKeyName(std::uint16_t mask1) {
  // 0 becomes the default first IGF mask 0x0302, which finds "L+R+B,A".
  const std::uint16_t wanted = mask1 != 0 ? mask1 : IgfKeyMasks{}.igf1;
  const auto row = FindRow(g_IgfKeyTable, [&](const auto& r) { return r.mask1 == wanted; });
  return row != g_IgfKeyTable.end() ? row->name : nullptr;
}

void MatchKeyTexts(std::string_view resetText, std::string_view igfText, IgfKeyMasks& masks) {
  // Comparing a const char* with a string_view compares characters, not pointers.
  const auto reset = FindRow(g_ResetKeyTable, [&](const auto& r) { return r.name == resetText; });
  if (reset != g_ResetKeyTable.end()) masks.reset = reset->mask;
  const auto igf = FindRow(g_IgfKeyTable, [&](const auto& r) { return r.name == igfText; });
  // Both IGF masks come from the same row, so the off and on combinations stay a matched pair.
  if (igf != g_IgfKeyTable.end()) {
    masks.igf1 = igf->mask1;
    masks.igf2 = igf->mask2;
  }
}
