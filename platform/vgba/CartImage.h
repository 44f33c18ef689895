// The bytes of the virtual cart, kept in a memory mapping: either anonymous (a cart that
// lives only as long as the process) or shared with an image file (a cart that a restarted
// program finds as it left it). Every byte is stored complemented, so the zero bytes of a
// fresh, sparse file or of a fresh anonymous mapping read as erased flash (0xFF) and the
// file only takes disk space where something was written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace quarn::vgba {

class CartImage {
 public:
  // An anonymous image of `size` bytes, all reading 0xFF.
  explicit CartImage(std::size_t size);
  // An image shared with the file at `path`. A missing or empty file is created at `size`
  // bytes (sparse, reading 0xFF); a file of any other size is refused and left untouched.
  // Throws std::runtime_error with the reason when the file cannot be used.
  CartImage(const std::string& path, std::size_t size);
  ~CartImage();
  CartImage(const CartImage&) = delete;
  CartImage& operator=(const CartImage&) = delete;

  std::size_t Size() const { return size_; }
  const std::string& Path() const { return path_; }

  std::uint8_t Get(std::size_t offset) const { return static_cast<std::uint8_t>(~bytes_[offset]); }
  void Set(std::size_t offset, std::uint8_t value) {
    bytes_[offset] = static_cast<std::uint8_t>(~value);
  }
  // Sets `count` bytes from `offset` on to `value`.
  void Fill(std::size_t offset, std::size_t count, std::uint8_t value);

  // Writes changed pages of a file-backed image back to the file (no effect otherwise).
  void Flush();

 private:
  void Map(int fd);

  std::uint8_t* bytes_ = nullptr;
  std::size_t size_ = 0;
  std::string path_;
};

}  // namespace quarn::vgba
