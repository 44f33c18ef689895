// The link work of the quick cart commands and of the monitor: the loader and logo in NOR, a
// picture on the GBA screen, the bad-block map rebuilt from the client's probes, the reset.
// Each runs on the link worker and raises LinkLostError when the GBA stops answering.
#pragma once

#include <cstdint>

#include "app/monitor/core/ScreenPicture.h"
#include "cart/CartTables.h"
#include "link/NewQuarnLink.h"

// The version byte the carried loader has at offset 0xBC of its header.
constexpr std::uint8_t kLoaderVersion = 4;

// The first 512 bytes of NOR as the refresh judges them.
struct LoaderHead {
  bool read = false;     // two reads brought 512 bytes each and agreed
  bool present = false;  // the first byte on the link is 0x57, the wire form of a branch's 0xEA
  std::uint8_t version = 0;
};
LoaderHead ReadLoaderHead(CNewQuarnLink& link);

// The carried loader at NOR 0, padded with 0xFF to whole 64-byte units, after erasing the
// units it covers; false when the cart took fewer bytes than sent.
bool WriteLoader(CNewQuarnLink& link);
// A picture as the cart logo (two sectors erased, then three pieces); false as above.
bool WriteLogo(CNewQuarnLink& link, const ScreenPicture& picture);
// A picture shown on the GBA screen, in three pieces into video memory.
void ShowOnScreen(CNewQuarnLink& link, const ScreenPicture& picture);

// Asks the client about every NAND block: a good block keeps 0xFF in its 64 map bytes, a bad
// one gets 0x00. A reply that comes back short raises LinkLostError: a silent client would
// otherwise mark every block bad.
void ProbeBadBlocks(CNewQuarnLink& link, BadBlockMap& map);
// Erases the map's NOR sector and writes the map in two halves; false as for WriteLoader.
bool WriteBadBlockMap(CNewQuarnLink& link, const BadBlockMap& map);

// The client resets the GBA, which then waits in its BIOS.
void ResetGbaClient(CNewQuarnLink& link);
