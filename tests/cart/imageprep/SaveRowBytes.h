// Library code bytes that the save-type tests place in synthetic images, written out here
// as the save libraries have them, so that the tests check the program's tables.
#pragma once

namespace saverows {

// The five EEPROM 1.2x patterns are 16 bytes each. The counter sits 54 bytes after C, A and B are
// required, and C, D and E are optional.
inline constexpr const char* kE12xC = "00 04 00 0C 00 22 04 28 08 D1 02 49 02 48 08 60";
inline constexpr const char* kE12xD = "30 B5 82 B0 0C 1C 00 04 01 0C 00 25 03 48 00 68";
inline constexpr const char* kE12xE = "0A 1C 00 06 01 0E 03 29 14 D8 06 48 01 70 06 49";
inline constexpr const char* kE12xA = "70 B5 A2 B0 0D 1C 00 04 03 0C 03 48 00 68 80 88";
inline constexpr const char* kE12xB = "30 B5 A9 B0 0D 1C 00 04 04 0C 03 48 00 68 80 88";
// The 40-byte replacements for A and B run 24 bytes past their patterns and differ from each other
// only in bytes 18 and 20.
inline constexpr const char* kE12xRepA =
    "70 B5 00 04 0A 1C 40 0B E0 21 09 05 41 18 07 31 00 23 08 78 10 70 01 33 01 32 01 39 07 2B "
    "F8 D9 00 20 70 BC 02 BC 08 47";
inline constexpr const char* kE12xRepB =
    "70 B5 00 04 0A 1C 40 0B E0 21 09 05 41 18 07 31 00 23 10 78 08 70 01 33 01 32 01 39 07 2B "
    "F8 D9 00 20 70 BC 02 BC 08 47";
// Written over the first four bytes of D and E, while the rest of those patterns stays.
inline constexpr const char* kReturnZero = "00 20 70 47";

// The 1.24 patterns and their replacements are all 40 bytes, so a rewrite covers exactly the
// matched bytes.
inline constexpr const char* kE124A =
    "22 48 06 1C 00 68 01 7A 48 00 6C 46 02 19 02 32 00 24 8C 42 09 D2 13 80 02 3A 5B 08 60 1C "
    "00 06 04 0E 30 68 00 7A 84 42";
inline constexpr const char* kE124RepA =
    "18 04 2A 1C 40 0B E0 21 09 05 41 18 07 31 00 23 08 78 10 70 01 33 01 32 01 39 07 2B F8 D9 "
    "00 20 22 B0 70 BC 02 BC 08 47";
inline constexpr const char* kE124B =
    "0F 48 00 68 00 7A 40 00 6A 46 83 18 84 33 00 20 18 80 02 3B 00 24 2A 88 02 35 00 20 1A 80 "
    "02 3B 52 08 01 30 00 06 00 0E";
inline constexpr const char* kE124RepB =
    "08 04 2A 1C 40 0B E0 21 09 05 41 18 07 31 00 23 10 78 08 70 01 33 01 32 01 39 07 2B F8 D9 "
    "00 20 2C B0 F0 BC 02 BC 08 47";

// Ten bytes. A rewrite replaces the first four, puts the jump literal in the next four and keeps
// the last two.
inline constexpr const char* kE11xSite = "0E 48 39 68 01 60 0E 48 79 68";
// Twenty-four bytes, of which a rewrite changes only the first.
inline constexpr const char* kE11xStatus =
    "D0 20 00 05 01 88 01 22 08 1C 10 40 02 1C 11 04 08 0C 00 28 01 D0 1B E0";
// The 184 bytes expected at the old image end. The 4-byte return literal follows them, making 188
// bytes appended in all.
inline constexpr const char* kE11xRoutineHead184 =
    "39 68 27 48 81 42 23 D0 89 1C 08 88 01 28 02 D1 24 48 78 60 33 E0 00 23 00 22 89 1C 10 B4 "
    "01 24 08 68 20 40 5B 00 03 43 89 1C 52 1C 06 2A F7 D1 10 BC 39 60 DB 01 02 20 00 02 1B 18 "
    "0E 20 00 06 1B 18 7B 60 39 1C 08 31 08 88 09 38 08 80 16 E0 15 49 00 23 00 22 10 B4 01 24 "
    "08 68 20 40 5B 00 03 43 89 1C 52 1C 06 2A F7 D1 10 BC DB 01 02 20 00 02 1B 18 0E 20 00 06 "
    "1B 18 08 3B 3B 60 0B 48 39 68 01 60 0A 48 79 68 01 60 0A 48 39 1C 08 31 0A 88 80 21 09 06 "
    "0A 43 02 60 07 48 00 47 00 00 00 00 00 0D 00 00 00 0E 04 00 00 0E D4 00 00 04 D8 00 00 04 "
    "DC 00 00 04";

// The D, E and F replacements share the same first eight bytes and keep the rest of their
// patterns.
inline constexpr const char* kFlD = "70 B5 90 B0 15 4D 29 88 15 4E 31 40 15 48 00 68";
inline constexpr const char* kFlRepD = "00 B5 00 20 02 BC 08 47 15 4E 31 40 15 48 00 68";
inline constexpr const char* kFlE = "70 B5 46 46 40 B4 90 B0 00 04 03 0C";
inline constexpr const char* kFlRepE = "00 B5 00 20 02 BC 08 47 00 04 03 0C";
// C and its replacement are both 32 bytes.
inline constexpr const char* kFlC =
    "00 06 00 0E 05 4B AA 21 19 70 05 4A 55 21 11 70 B0 21 19 70 E0 21 09 05 08 70 70 47 55 55 "
    "00 0E";
inline constexpr const char* kFlRepC =
    "00 00 00 21 41 18 04 4A 04 4B D3 80 A4 23 93 80 11 80 A0 23 D3 80 70 47 F8 FF FF 09 59 59 "
    "00 00";
inline constexpr const char* kFlF = "F0 B5 90 B0 00 04 06 0C 03 48 00 68 40 89 86 42";
inline constexpr const char* kFlRepF = "00 B5 00 20 02 BC 08 47 03 48 00 68 40 89 86 42";
// G's replacement differs from its pattern only in the first six bytes.
inline constexpr const char* kFlG = "00 06 00 0E 04 43 07 49 AA 20 08 70 07 4A 55 20";
inline constexpr const char* kFlRepG = "09 24 24 02 C2 34 07 49 AA 20 08 70 07 4A 55 20";

// The first clock row, 56 bytes long. Its replacement changes only bytes 54 and 55.
inline constexpr const char* kRtc1 =
    "10 68 00 68 08 60 0F 49 10 68 40 68 08 60 0E 49 10 68 80 68 08 60 0D 49 10 68 C0 68 08 60 "
    "0C 49 10 68 00 69 08 60 0B 49 10 68 40 69 08 60 0A 49 10 68 18 30 08 60 20 1C";
// The clock row at table index 5, 48 bytes long.
inline constexpr const char* kRtc7 =
    "6F 46 38 60 02 48 01 78 01 29 03 D1 00 20 4B E0 9E 0E 00 03 0C 48 01 21 01 70 0C 48 01 21 "
    "01 80 0A 48 05 21 01 80 0A 48 07 21 01 80 67 20 00 F0";
// Twelve bytes laid over the start of kRtc7 to form that row's replacement.
inline constexpr const char* kRtc7Head = "FF F7 56 FF 02 B0 80 BC 02 BC 08 47";

}  // namespace saverows
