// Games taken from RAR archives straight into memory, and added from memory as pending
// files, without any file on disk.
#pragma once

#include <cstdint>
#include <string>

#include "mem/ImageBuffer.h"

// The password this route hands to the decoder for encrypted members: a setting the
// program loads from its configuration; empty (the default) means no password.
void SetGbaArchivePassword(const std::string& password);
std::string GbaArchivePassword();

// Extracts the archive's first member whose extension is "gba" (in any case) with the
// route's password. 1: buffer holds the game and size its length. 0 when the archive
// cannot be listed, holds no ".gba" member or its first one cannot be extracted (later
// ".gba" members are not tried); buffer is then empty and size 0.
int ExtractGbaFromRar(const std::string& archivePath, ImageBuffer& buffer, std::uint32_t& size);

// Adds a game image held in memory under `name` as a pending file, as AddFileToCart adds a
// ".gba" file: 1 when pending; 0 with g_nCartError 3, 10, 11, 12 or 13. The image is
// copied; the caller keeps it.
int AddGbaFromMemory(const std::string& name, const std::uint8_t* image, std::uint32_t size);
