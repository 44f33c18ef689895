// The default cart logo ("view2.bmp") the program carries: a 240 x 160, 24-bit BMP file of
// 115254 bytes, drawn at build time.
#pragma once

#include <cstdint>
#include <span>

std::span<const std::uint8_t> DefaultLogoBmp();
