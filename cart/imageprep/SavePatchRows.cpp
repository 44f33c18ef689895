/*
 * Holds the save-library and clock rewrite tables as namespace-scope constexpr objects and hands
 * them out as spans or references, which stay valid for the whole run. Each SavePatch pairs a
 * pattern with a replacement, plus a number and a flag. In every undo list here the rows are
 * exactly the rewrite rows whose flag is true. EEPROM 1.24 and the clock have no separate undo
 * list; UnpatchRom restores with the rewrite list itself, whose rows all carry true.
 */
#include "cart/imageprep/SavePatchRows.h"

#include "cart/imageprep/HexBytes.h"

namespace {

using imageprep::Hex;
using imageprep::Prefix;
using imageprep::WithHead;
using imageprep::WithTail;

// Thumb "movs r0, #0; bx lr": the routine returns 0 at once.
constexpr auto kReturnZero = Hex<4>("00 20 70 47");

// ---- EEPROM 1.2x ----
constexpr auto kE12xPatC = Hex<16>("00 04 00 0C 00 22 04 28 08 D1 02 49 02 48 08 60");
// The rewrite and restore rows for C share the pattern and the number 54; only these two bytes
// differ, 00 22 against 01 22.
constexpr auto kE12xRepC = Hex<2>("00 22");
constexpr auto kE12xRestoreC = Hex<2>("01 22");
constexpr auto kE12xPatD = Hex<16>("30 B5 82 B0 0C 1C 00 04 01 0C 00 25 03 48 00 68");
constexpr auto kE12xPatE = Hex<16>("0A 1C 00 06 01 0E 03 29 14 D8 06 48 01 70 06 49");
constexpr auto kE12xPatA = Hex<16>("70 B5 A2 B0 0D 1C 00 04 03 0C 03 48 00 68 80 88");
// The A and B replacements are 40 bytes long against 16-byte patterns. They are identical except
// at bytes 18 to 21 (08 78 10 70 against 10 78 08 70).
constexpr auto kE12xRepA = Hex<40>(
    "70 B5 00 04 0A 1C 40 0B E0 21 09 05 41 18 07 31 00 23 08 78 10 70 01 33 01 32 01 39 07 2B"
    "F8 D9 00 20 70 BC 02 BC 08 47");
constexpr auto kE12xPatB = Hex<16>("30 B5 A9 B0 0D 1C 00 04 04 0C 03 48 00 68 80 88");
constexpr auto kE12xRepB = Hex<40>(
    "70 B5 00 04 0A 1C 40 0B E0 21 09 05 41 18 07 31 00 23 10 78 08 70 01 33 01 32 01 39 07 2B"
    "F8 D9 00 20 70 BC 02 BC 08 47");

constexpr SavePatch kE12xRowC{kE12xPatC, kE12xRepC, 54, false};
constexpr SavePatch kE12xRestoreRowC{kE12xPatC, kE12xRestoreC, 54, false};
// D and E get the 4-byte kReturnZero against 16-byte patterns. C, D and E carry the flag false and
// are absent from kE12xUndo.
constexpr SavePatch kE12xRows[] = {
    kE12xRowC,
    {kE12xPatD, kReturnZero, 0, false},
    {kE12xPatE, kReturnZero, 0, false},
    {kE12xPatA, kE12xRepA, 0, true},
    {kE12xPatB, kE12xRepB, 0, true},
};
// Undo: the replacement is searched, the 16-byte pattern goes back in its first bytes.
constexpr SavePatch kE12xUndo[] = {
    {kE12xPatA, kE12xRepA, 0, true},
    {kE12xPatB, kE12xRepB, 0, true},
};

// ---- EEPROM 1.24 ----
constexpr auto kE124PatA = Hex<40>(
    "22 48 06 1C 00 68 01 7A 48 00 6C 46 02 19 02 32 00 24 8C 42 09 D2 13 80 02 3A 5B 08 60 1C"
    "00 06 04 0E 30 68 00 7A 84 42");
constexpr auto kE124RepA = Hex<40>(
    "18 04 2A 1C 40 0B E0 21 09 05 41 18 07 31 00 23 08 78 10 70 01 33 01 32 01 39 07 2B F8 D9"
    "00 20 22 B0 70 BC 02 BC 08 47");
constexpr auto kE124PatB = Hex<40>(
    "0F 48 00 68 00 7A 40 00 6A 46 83 18 84 33 00 20 18 80 02 3B 00 24 2A 88 02 35 00 20 1A 80"
    "02 3B 52 08 01 30 00 06 00 0E");
constexpr auto kE124RepB = Hex<40>(
    "08 04 2A 1C 40 0B E0 21 09 05 41 18 07 31 00 23 10 78 08 70 01 33 01 32 01 39 07 2B F8 D9"
    "00 20 2C B0 F0 BC 02 BC 08 47");
// Both EEPROM 1.24 replacements are exactly as long as their 40-byte patterns. Both rows carry
// true, so UnpatchRom restores with this list.
constexpr SavePatch kE124Rows[] = {
    {kE124PatA, kE124RepA, 0, true},
    {kE124PatB, kE124RepB, 0, true},
};

// ---- EEPROM 1.1x ----
constexpr auto kE11xPatSite = Hex<10>("0E 48 39 68 01 60 0E 48 79 68");
// "ldr r0, [pc, #0]; bx r0", the routine's address (set per game), then the kept 79 68.
constexpr auto kE11xRepSite = Hex<10>("00 48 00 47 01 00 00 08 79 68");
constexpr auto kE11xPatStatus =
    Hex<24>("D0 20 00 05 01 88 01 22 08 1C 10 40 02 1C 11 04 08 0C 00 28 01 D0 1B E0");
// Built with WithHead, like the clock rows below, so the replacement is the pattern with a new
// head: here one byte, E0.
constexpr auto kE11xRepStatus = WithHead(kE11xPatStatus, Hex<1>("E0"));
constexpr SavePatch kE11xSite{kE11xPatSite, kE11xRepSite, 0, true};
constexpr SavePatch kE11xStatus{kE11xPatStatus, kE11xRepStatus, 0, true};
// Served whole through Eeprom11xRoutine as a fixed-extent span, so its length is fixed by
// kEeprom11xRoutineSize in the type.
constexpr auto kE11xRoutine = Hex<kEeprom11xRoutineSize>(
    "39 68 27 48 81 42 23 D0 89 1C 08 88 01 28 02 D1 24 48 78 60 33 E0 00 23 00 22 89 1C 10 B4"
    "01 24 08 68 20 40 5B 00 03 43 89 1C 52 1C 06 2A F7 D1 10 BC 39 60 DB 01 02 20 00 02 1B 18"
    "0E 20 00 06 1B 18 7B 60 39 1C 08 31 08 88 09 38 08 80 16 E0 15 49 00 23 00 22 10 B4 01 24"
    "08 68 20 40 5B 00 03 43 89 1C 52 1C 06 2A F7 D1 10 BC DB 01 02 20 00 02 1B 18 0E 20 00 06"
    "1B 18 08 3B 3B 60 0B 48 39 68 01 60 0A 48 79 68 01 60 0A 48 39 1C 08 31 0A 88 80 21 09 06"
    "0A 43 02 60 07 48 00 47 00 00 00 00 00 0D 00 00 00 0E 04 00 00 0E D4 00 00 04 D8 00 00 04"
    "DC 00 00 04 FF FF FF 08");

// ---- FLASH512 1.3x and FLASH1M 1.0x ----
constexpr auto kFlPatD = Hex<16>("70 B5 90 B0 15 4D 29 88 15 4E 31 40 15 48 00 68");
// The D, E and F replacements keep the pattern's tail and change only the first 8 bytes, and those
// 8 bytes are the same in all three.
constexpr auto kFlRepD = Hex<16>("00 B5 00 20 02 BC 08 47 15 4E 31 40 15 48 00 68");
constexpr auto kFlPatE = Hex<12>("70 B5 46 46 40 B4 90 B0 00 04 03 0C");
constexpr auto kFlRepE = Hex<12>("00 B5 00 20 02 BC 08 47 00 04 03 0C");
constexpr auto kFlPatC = Hex<32>(
    "00 06 00 0E 05 4B AA 21 19 70 05 4A 55 21 11 70 B0 21 19 70 E0 21 09 05 08 70 70 47 55 55"
    "00 0E");
// Row C rewrites all 32 bytes of its pattern at the same length.
constexpr auto kFlRepC = Hex<32>(
    "00 00 00 21 41 18 04 4A 04 4B D3 80 A4 23 93 80 11 80 A0 23 D3 80 70 47 F8 FF FF 09 59 59"
    "00 00");
// The FLASH512 rows A and B match only the first 20 bytes of the EEPROM 1.24 patterns, yet carry
// the full 40-byte EEPROM 1.24 replacements.
constexpr auto kFlPatA = Prefix<20>(kE124PatA);
constexpr auto kFlPatB = Prefix<20>(kE124PatB);
constexpr auto kFlPatF = Hex<16>("F0 B5 90 B0 00 04 06 0C 03 48 00 68 40 89 86 42");
constexpr auto kFlRepF = Hex<16>("00 B5 00 20 02 BC 08 47 03 48 00 68 40 89 86 42");
constexpr auto kFlPatG = Hex<16>("00 06 00 0E 04 43 07 49 AA 20 08 70 07 4A 55 20");
// Row G changes only the first 6 of its 16 bytes.
constexpr auto kFlRepG = Hex<16>("09 24 24 02 C2 34 07 49 AA 20 08 70 07 4A 55 20");

constexpr SavePatch kFlRowD{kFlPatD, kFlRepD, 0, true};
constexpr SavePatch kFlRowE{kFlPatE, kFlRepE, 0, true};
constexpr SavePatch kFlRowC{kFlPatC, kFlRepC, 0, true};
constexpr SavePatch kFlRowF{kFlPatF, kFlRepF, 0, true};
// A and B sit between D and E and carry the flag false, so kFlash512Undo keeps only D, E and C in
// their rewrite order.
constexpr SavePatch kFlash512Rows[] = {
    kFlRowD, {kFlPatA, kE124RepA, 0, false}, {kFlPatB, kE124RepB, 0, false}, kFlRowE, kFlRowC,
};
constexpr SavePatch kFlash512Undo[] = {kFlRowD, kFlRowE, kFlRowC};
// Flash1MPatches takes the first three or all four rows, so G must stay last.
constexpr SavePatch kFlash1MRows[] = {kFlRowD, kFlRowF, kFlRowC, {kFlPatG, kFlRepG, 0, false}};
constexpr SavePatch kFlash1MUndo[] = {kFlRowD, kFlRowF, kFlRowC};

// ---- Real-time clock ----
constexpr auto kRtcPat1 = Hex<56>(
    "10 68 00 68 08 60 0F 49 10 68 40 68 08 60 0E 49 10 68 80 68 08 60 0D 49 10 68 C0 68 08 60"
    "0C 49 10 68 00 69 08 60 0B 49 10 68 40 69 08 60 0A 49 10 68 18 30 08 60 20 1C");
// Clock row 1 changes only its last two bytes, to 00 20; row 7 changes its first 12 bytes.
constexpr auto kRtcRep1 = WithTail(kRtcPat1, Hex<2>("00 20"));
constexpr auto kRtcPat7 = Hex<48>(
    "6F 46 38 60 02 48 01 78 01 29 03 D1 00 20 4B E0 9E 0E 00 03 0C 48 01 21 01 70 0C 48 01 21"
    "01 80 0A 48 05 21 01 80 0A 48 07 21 01 80 67 20 00 F0");
constexpr auto kRtcRep7 = WithHead(kRtcPat7, Hex<12>("FF F7 56 FF 02 B0 80 BC 02 BC 08 47"));
// Rows 2 to 6 are the clock library's serial routines on the cart's GPIO port (data
// 0x080000C4, direction 0x080000C6, control 0x080000C8): send a command byte, read the
// status byte, read the date and time, write the date and time, send a byte string. Each
// starts with "push {r4-r7, lr}"; the rewrite turns that into an immediate return of 0.
constexpr auto kRtcPat2 = Hex<80>(
    "F0 B5 00 06 00 0E 0F 4C 0F 4E 07 27 37 80 0F 4E 01 27 37 80 01 21 21 80 05 21 21 80 00 25 01 "
    "1C"
    "E9 40 01 22 11 40 49 00 04 22 11 43 21 80 01 22 11 43 21 80 01 35 08 2D F1 D1 08 27 01 3F FD "
    "D1"
    "00 20 F0 BD C4 00 00 08 C6 00 00 08 C8 00 00 08");
constexpr auto kRtcPat3 = Hex<132>(
    "F0 B5 1D 4C 1D 4E 07 27 37 80 1D 4E 01 27 37 80 01 21 21 80 05 21 21 80 63 20 00 25 01 1C E9 "
    "40"
    "01 22 11 40 49 00 04 22 11 43 21 80 01 22 11 43 21 80 01 35 08 2D F1 D1 10 4E 05 27 37 80 04 "
    "27"
    "01 3F FD D1 00 20 00 25 04 21 21 80 05 21 21 80 21 88 49 08 01 22 11 40 A9 40 08 43 01 35 08 "
    "2D"
    "F2 D1 01 21 21 80 00 21 21 80 10 27 01 3F FD D1 FF 21 08 40 F0 BD 00 00 C4 00 00 08 C6 00 00 "
    "08"
    "C8 00 00 08");
constexpr auto kRtcPat4 = Hex<152>(
    "F0 B5 03 1C 08 B4 21 4C 21 4E 07 27 37 80 21 4E 01 27 37 80 01 21 21 80 05 21 21 80 65 20 00 "
    "25"
    "01 1C E9 40 01 22 11 40 49 00 04 22 11 43 21 80 01 22 11 43 21 80 01 35 08 2D F1 D1 14 4E 05 "
    "27"
    "37 80 08 BC 00 26 48 B4 00 20 00 25 04 21 21 80 05 21 21 80 21 88 49 08 01 22 11 40 A9 40 08 "
    "43"
    "01 35 08 2D F2 D1 48 BC 18 70 01 33 01 36 07 2E E9 D1 01 21 21 80 00 21 21 80 10 27 01 3F FD "
    "D1"
    "00 20 F0 BD 00 00 00 00 00 00 00 00 C4 00 00 08 C6 00 00 08 C8 00 00 08");
constexpr auto kRtcPat5 = Hex<128>(
    "F0 B5 03 1C 1B 4C 1C 4E 07 27 37 80 1B 4E 01 27 37 80 01 21 21 80 05 21 21 80 64 20 00 25 01 "
    "1C"
    "E9 40 01 22 11 40 49 00 04 22 11 43 21 80 01 22 11 43 21 80 01 35 08 2D F1 D1 07 26 18 78 00 "
    "25"
    "01 1C E9 40 01 22 11 40 49 00 04 22 11 43 21 80 01 22 11 43 21 80 01 35 08 2D F1 D1 01 33 01 "
    "3E"
    "EC D1 01 21 21 80 00 21 21 80 03 4E 05 27 37 80 00 20 F0 BD C4 00 00 08 C6 00 00 08 C8 00 00 "
    "08");
constexpr auto kRtcPat6 = Hex<112>(
    "F0 B5 18 4C 18 4E 07 27 37 80 18 4E 01 27 37 80 03 1C 0E 1C 01 21 21 80 05 21 21 80 08 27 01 "
    "3F"
    "FD D1 18 78 00 25 01 1C E9 40 01 22 11 40 49 00 04 22 11 43 21 80 01 22 11 43 21 80 01 35 08 "
    "2D"
    "F1 D1 01 33 01 3E EC D1 01 21 21 80 00 21 21 80 08 27 01 3F FD D1 00 20 F0 BD 00 00 00 00 00 "
    "00"
    "00 00 00 00 C4 00 00 08 C6 00 00 08 C8 00 00 08");
// Rows 2 to 6 keep their full length; only their first 4 bytes become kReturnZero.
constexpr auto kRtcRep2 = WithHead(kRtcPat2, kReturnZero);
constexpr auto kRtcRep3 = WithHead(kRtcPat3, kReturnZero);
constexpr auto kRtcRep4 = WithHead(kRtcPat4, kReturnZero);
constexpr auto kRtcRep5 = WithHead(kRtcPat5, kReturnZero);
constexpr auto kRtcRep6 = WithHead(kRtcPat6, kReturnZero);

// Row 2 comes last, after rows 1 and 3 to 7. All seven carry true, and the same list serves both
// the rewrite and UnpatchRom's restore.
constexpr SavePatch kRtcRows[] = {
    {kRtcPat1, kRtcRep1, 0, true}, {kRtcPat3, kRtcRep3, 0, true}, {kRtcPat4, kRtcRep4, 0, true},
    {kRtcPat5, kRtcRep5, 0, true}, {kRtcPat6, kRtcRep6, 0, true}, {kRtcPat7, kRtcRep7, 0, true},
    {kRtcPat2, kRtcRep2, 0, true},
};

}  // namespace

std::span<const SavePatch> Eeprom12xPatches() {
  return kE12xRows;
}
const SavePatch& Eeprom12xRestoreRowC() {
  return kE12xRestoreRowC;
}
// Holds only rows A and B; the restore of row C comes from Eeprom12xRestoreRowC instead.
std::span<const SavePatch> Eeprom12xUndoRows() {
  return kE12xUndo;
}
std::span<const SavePatch> Eeprom124Patches() {
  return kE124Rows;
}
const SavePatch& Eeprom11xSitePatch() {
  return kE11xSite;
}
const SavePatch& Eeprom11xStatusPatch() {
  return kE11xStatus;
}
std::span<const std::uint8_t, kEeprom11xRoutineSize> Eeprom11xRoutine() {
  return kE11xRoutine;
}
std::span<const SavePatch> Flash512Patches() {
  return kFlash512Rows;
}
std::span<const SavePatch> Flash512UndoRows() {
  return kFlash512Undo;
}
// Without withExtraRow the span covers D, F and C, the same rows as kFlash1MUndo; with it, G is
// added as the fourth.
std::span<const SavePatch> Flash1MPatches(bool withExtraRow) {
  return std::span<const SavePatch>(kFlash1MRows).first(withExtraRow ? 4 : 3);
}
std::span<const SavePatch> Flash1MUndoRows() {
  return kFlash1MUndo;
}
std::span<const SavePatch> RtcPatches() {
  return kRtcRows;
}
