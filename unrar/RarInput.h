// Where the decoder reads an archive from: a file on disk or bytes already in memory.
// Offsets are 64-bit so no archive size can wrap them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>

class RarInput {
 public:
  virtual ~RarInput() = default;
  // Reads up to n bytes at the current position; returns the bytes read.
  virtual std::size_t Read(std::uint8_t* out, std::size_t n) = 0;
  // Moves to an absolute offset; false when it lies beyond the end.
  virtual bool Seek(std::uint64_t offset) = 0;
  virtual std::uint64_t Tell() const = 0;
  virtual std::uint64_t Size() const = 0;
};

// Opens a file for reading; null when it cannot be opened.
std::unique_ptr<RarInput> OpenRarFile(const std::string& path);

// Reads from a caller's buffer, which must outlive the input.
std::unique_ptr<RarInput> OpenRarMemory(std::span<const std::uint8_t> bytes);

// Thin wrappers of the input's read and seek.
std::size_t RarRead(RarInput& input, std::uint8_t* out, std::size_t n);
bool RarSeek(RarInput& input, std::uint64_t offset);
