// The steps every add shares once the file's bytes are in memory: the game's name checked,
// the image prepared (trimmed, save code patched, key reads hooked with IGF on), NAND
// blocks reserved for data, save area and IGF area, the entry filled in and a copy queued.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

// The image buffer of a game of `length` bytes: rounded up to 256, plus room for the
// routine that save patching may append.
std::size_t GameImageBufferSize(std::uint32_t length);

// Adds the image in table slot `slot` (a free slot the caller has filled with 0xFF).
// image holds `length` bytes (a game's in a GameImageBufferSize buffer, which it changes);
// the queue gets its own copy, so the caller keeps the buffer.
// A game is named by its ROM title, or by the first 12 characters of `title` when the
// header's title is empty; another file by `title`. `ext` is stored as the extension.
// 1 when pending; 0 with g_nCartError 3, 10 or 13, everything reserved given back.
int AddImageToSlot(std::size_t slot, std::span<std::uint8_t> image, std::uint32_t length, bool game,
                   const std::string& title, const std::string& ext);
