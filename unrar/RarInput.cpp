/*
 * Gives the decoder one interface over two sources: a stdio file stream and a span of the caller's
 * bytes. Each keeps its own position, clamps reads to the size known when it was opened and
 * refuses seeks beyond the end, so Tell never exceeds Size. The free functions open a source or
 * forward to its virtual read and seek.
 */
#include "unrar/RarInput.h"

#include <algorithm>
#include <cstring>

namespace {

// Lets unique_ptr close the stream when the input is destroyed.
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

class FileInput : public RarInput {
 public:
  FileInput(std::FILE* file, std::uint64_t size) : file_(file), size_(size) {}

  std::size_t Read(std::uint8_t* out, std::size_t n) override {
    // The size is fixed at opening, so bytes a file gains later are never read.
    if (pos_ >= size_) return 0;
    n = static_cast<std::size_t>(std::min<std::uint64_t>(n, size_ - pos_));
    const std::size_t got = std::fread(out, 1, n, file_.get());
    // Only the bytes fread delivered are counted, so a short read keeps the position at the
    // stream's real offset.
    pos_ += got;
    return got;
  }

  bool Seek(std::uint64_t offset) override {
    if (offset > size_) return false;
    if (fseeko(file_.get(), static_cast<off_t>(offset), SEEK_SET) != 0) return false;
    // The tracked position changes only after the stream itself has moved.
    pos_ = offset;
    return true;
  }

  std::uint64_t Tell() const override { return pos_; }
  std::uint64_t Size() const override { return size_; }

 private:
  std::unique_ptr<std::FILE, FileCloser> file_;
  std::uint64_t size_;
  std::uint64_t pos_ = 0;
};

class MemoryInput : public RarInput {
 public:
  explicit MemoryInput(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::size_t Read(std::uint8_t* out, std::size_t n) override {
    if (pos_ >= bytes_.size() || n == 0) return 0;
    n = std::min<std::size_t>(n, bytes_.size() - pos_);
    std::memcpy(out, bytes_.data() + pos_, n);
    pos_ += n;
    return n;
  }

  bool Seek(std::uint64_t offset) override {
    // Seeking exactly to the end is allowed; the next Read then returns 0.
    if (offset > bytes_.size()) return false;
    pos_ = static_cast<std::size_t>(offset);
    return true;
  }

  std::uint64_t Tell() const override { return pos_; }
  std::uint64_t Size() const override { return bytes_.size(); }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t pos_ = 0;
};

}  // namespace

// Measures the size by seeking to the end and back; any failure returns null and the guard closes
// the stream.
std::unique_ptr<RarInput> OpenRarFile(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return nullptr;
  std::unique_ptr<std::FILE, FileCloser> guard(file);
  if (fseeko(file, 0, SEEK_END) != 0) return nullptr;
  const off_t size = ftello(file);
  if (size < 0 || fseeko(file, 0, SEEK_SET) != 0) return nullptr;
  // release hands the stream to FileInput, whose deleter closes it from then on.
  return std::make_unique<FileInput>(guard.release(), static_cast<std::uint64_t>(size));
}

std::unique_ptr<RarInput> OpenRarMemory(std::span<const std::uint8_t> bytes) {
  return std::make_unique<MemoryInput>(bytes);
}

std::size_t RarRead(RarInput& input, std::uint8_t* out, std::size_t n) {
  return input.Read(out, n);
}

bool RarSeek(RarInput& input, std::uint64_t offset) {
  return input.Seek(offset);
}
