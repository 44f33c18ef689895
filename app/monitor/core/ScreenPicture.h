// The pictures the cart logo and the GBA screen take: 240 x 160 pixels, top row first, each
// pixel a little-endian 16-bit value in the GBA's 15-bit colour (red in bits 0-4, green in
// 5-9, blue in 10-14), 76800 bytes held in wire order as the link sends them. They are read
// from 24-bit uncompressed BMP files whose shape is checked before any pixel is touched.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

constexpr int kScreenWidth = 240;
constexpr int kScreenHeight = 160;
constexpr std::size_t kScreenPictureBytes = 76800;

// A screen picture in wire order.
using ScreenPicture = std::array<std::uint8_t, kScreenPictureBytes>;

enum class PictureError {
  kNone,
  kCannotOpen,    // the file cannot be opened or read
  kNotScreenBmp,  // not a 240 x 160, 24-bit, uncompressed BMP held whole in the file
};

// The picture from the bytes of a BMP file: "BM", the pixel offset, a width of 240, a height
// of 160 (bottom row first) or -160 (top row first), 24 bits a pixel, no compression, and
// every pixel row inside the file. false (picture untouched) for anything else.
bool ConvertScreenBitmap(std::span<const std::uint8_t> file, ScreenPicture& picture);

// The file read, then converted as above.
PictureError LoadScreenBitmap(const std::string& path, ScreenPicture& picture);

// What to tell the user: "Not a 240x160 24-bit BMP", or that the file cannot be opened.
std::string PictureErrorText(PictureError error, const std::string& path);

// One pixel of a BMP (blue, green, red) in the GBA's 15-bit colour.
std::uint16_t GbaColour(std::uint8_t blue, std::uint8_t green, std::uint8_t red);
