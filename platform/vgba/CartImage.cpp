/*
 * Holds the cart bytes in a read-write mapping that is either anonymous or shared with an image
 * file, storing each byte complemented so zero-filled memory reads as 0xFF. The file constructor
 * opens, checks and sizes the file, then Map maps it; the descriptor closes when the constructor
 * returns, while the mapping stays in use. Fill leaves alone chunks that already hold the target,
 * Flush syncs only file-backed images, and the destructor flushes before unmapping.
 */
#include "platform/vgba/CartImage.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace quarn::vgba {

namespace {

// Reads errno when called, so it has to be built right after the failing system call, before
// anything else can change errno.
std::runtime_error SystemError(const std::string& what, const std::string& path) {
  return std::runtime_error(what + " " + path + ": " + std::strerror(errno));
}

// Closes a descriptor when it goes out of scope.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) {
      ::close(fd_);
    }
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int Get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

CartImage::CartImage(std::size_t size) : size_(size) {
  // MAP_NORESERVE lets a large cart be mapped without reserving swap for it; anonymous pages start
  // zeroed, which Get reads as 0xFF.
  void* mapping = ::mmap(nullptr, size_, PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (mapping == MAP_FAILED) {
    throw SystemError("Cannot reserve memory for the virtual cart", "");
  }
  bytes_ = static_cast<std::uint8_t*>(mapping);
}

CartImage::CartImage(const std::string& path, std::size_t size) : size_(size), path_(path) {
  FileDescriptor fd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644));
  if (fd.Get() < 0) {
    throw SystemError("Cannot open the cart image", path);
  }
  struct stat info {};
  if (::fstat(fd.Get(), &info) != 0) {
    throw SystemError("Cannot inspect the cart image", path);
  }
  if (!S_ISREG(info.st_mode)) {
    throw std::runtime_error("The cart image " + path + " is not a regular file");
  }
  // An empty file, including one just made by O_CREAT, is grown to the full size by ftruncate,
  // which leaves it sparse.
  if (info.st_size == 0) {
    if (::ftruncate(fd.Get(), static_cast<off_t>(size_)) != 0) {
      throw SystemError("Cannot size the cart image", path);
    }
  } else if (static_cast<std::size_t>(info.st_size) != size_) {
    throw std::runtime_error("The cart image " + path + " has " + std::to_string(info.st_size) +
                             " bytes, not " + std::to_string(size_) + "; it is left as it is");
  }
  Map(fd.Get());
}

void CartImage::Map(int fd) {
  void* mapping = ::mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (mapping == MAP_FAILED) {
    throw SystemError("Cannot map the cart image", path_);
  }
  bytes_ = static_cast<std::uint8_t*>(mapping);
}

CartImage::~CartImage() {
  if (bytes_ != nullptr) {
    Flush();
    ::munmap(bytes_, size_);
  }
}

void CartImage::Fill(std::size_t offset, std::size_t count, std::uint8_t value) {
  // Only chunks that change are written, so erasing flash that already reads erased
  // leaves untouched pages of the mapping (and holes of the file) as they are.
  constexpr std::size_t kChunk = 4096;
  // Example: filling with 0xFF stores 0x00, so a chunk never written since the file was created
  // already matches and is skipped untouched.
  const auto stored = static_cast<std::uint8_t>(~value);
  while (count > 0) {
    const std::size_t length = count < kChunk ? count : kChunk;
    std::uint8_t* chunk = bytes_ + offset;
    for (std::size_t at = 0; at < length; ++at) {
      if (chunk[at] != stored) {
        std::memset(chunk, stored, length);
        break;
      }
    }
    offset += length;
    count -= length;
  }
}

void CartImage::Flush() {
  if (!path_.empty() && bytes_ != nullptr) {
    ::msync(bytes_, size_, MS_SYNC);
  }
}

}  // namespace quarn::vgba
