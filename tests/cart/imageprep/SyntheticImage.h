// Small synthetic game images for the image preparation tests: a buffer with the room the
// add path gives (size rounded up to 256, plus 188), filled with a non-blank byte pattern,
// into which tests place tags and code bytes.
#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "cart/imageprep/ImageBytes.h"

namespace testimage {

inline std::vector<std::uint8_t> Hex(std::string_view text) {
  std::vector<std::uint8_t> out;
  std::string digits;
  for (char c : text) {
    if (c != ' ') digits += c;
  }
  if (digits.size() % 2 != 0) throw std::invalid_argument("odd hex text");
  for (std::size_t i = 0; i < digits.size(); i += 2) {
    out.push_back(static_cast<std::uint8_t>(std::stoul(digits.substr(i, 2), nullptr, 16)));
  }
  return out;
}

struct Image {
  std::vector<std::uint8_t> buffer;
  std::uint32_t size = 0;

  // `size` bytes of a filler that holds no tag, no pattern and no key-read literal.
  explicit Image(std::uint32_t imageSize, std::size_t capacity = 0) : size(imageSize) {
    buffer.resize(capacity != 0 ? capacity : RomBufferCapacity(imageSize), 0xCD);
    for (std::uint32_t i = 0; i < imageSize; ++i) {
      buffer[i] = static_cast<std::uint8_t>(0x11 + (i * 7) % 0x5D);
    }
  }

  std::span<std::uint8_t> span() { return buffer; }

  void Put(std::size_t at, std::span<const std::uint8_t> bytes) {
    if (at + bytes.size() > buffer.size()) throw std::out_of_range("Put beyond the buffer");
    std::copy(bytes.begin(), bytes.end(), buffer.begin() + static_cast<std::ptrdiff_t>(at));
  }
  void Put(std::size_t at, std::string_view text) {
    Put(at, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()),
                                          text.size()));
  }
  void PutHex(std::size_t at, std::string_view hex) { Put(at, Hex(hex)); }
  void Fill(std::size_t from, std::size_t to, std::uint8_t value) {
    std::fill(buffer.begin() + static_cast<std::ptrdiff_t>(from),
              buffer.begin() + static_cast<std::ptrdiff_t>(to), value);
  }

  std::vector<std::uint8_t> At(std::size_t at, std::size_t length) const {
    return {buffer.begin() + static_cast<std::ptrdiff_t>(at),
            buffer.begin() + static_cast<std::ptrdiff_t>(at + length)};
  }
  std::uint32_t Word(std::size_t at) const { return LoadLe32(buffer.data() + at); }
  std::uint16_t Half(std::size_t at) const { return LoadLe16(buffer.data() + at); }
};

inline std::vector<std::uint8_t> Bytes(std::span<const std::uint8_t> s) {
  return {s.begin(), s.end()};
}

}  // namespace testimage
