// Reading a game's IGF area back from the cart, checked: every page must arrive whole and
// every link of the chain must name a page of the NAND, else the read fails.
#pragma once

#include <cstdint>
#include <vector>

// Reads `size` bytes of the page chain from `firstPage` into `area` (resized to `size`);
// false when a page came back short or the chain ends or leaves the NAND too early. A lost
// link raises LinkLostError.
bool ReadIgfArea(std::uint32_t firstPage, std::uint32_t size, std::vector<std::uint8_t>& area);
