#include "mem/ImageBuffer.h"

#include <sys/mman.h>

#include <cstdlib>
#include <new>

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

// Under the address sanitizer every buffer is a heap block, inside its guard zones.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kHeapOnly = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kHeapOnly = true;
#else
constexpr bool kHeapOnly = false;
#endif
#else
constexpr bool kHeapOnly = false;
#endif

// Mappings are made of whole 4 KB pages: a tail shorter than a huge page stays in small
// pages, so a buffer never holds more memory than its bytes need.
std::size_t WholePages(std::size_t bytes) {
  constexpr std::size_t kPage = 4096;
  return (bytes + kPage - 1) / kPage * kPage;
}

// `length` bytes (whole pages) at a 2 MB boundary: a mapping one huge page longer, trimmed
// at both ends. Null when the mapping fails.
void* MapAligned(std::size_t length) {
  const std::size_t span = length + kHugePage;
  void* raw = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  auto* const first = static_cast<std::byte*>(raw);
  const std::size_t head =
      (kHugePage - reinterpret_cast<std::uintptr_t>(raw) % kHugePage) % kHugePage;
  if (head != 0) munmap(first, head);
  munmap(first + head + length, span - head - length);
  // Where the kernel offers no huge pages, the mapping stays ordinary memory.
  madvise(first + head, length, MADV_HUGEPAGE);
  return first + head;
}

}  // namespace

bool IsMappedImageMemory(std::size_t bytes) {
  return !kHeapOnly && bytes >= kHugePage;
}

void* AllocateImageMemory(std::size_t bytes) {
  void* memory = IsMappedImageMemory(bytes) ? MapAligned(WholePages(bytes)) : std::calloc(bytes, 1);
  if (memory == nullptr) throw std::bad_alloc();
  return memory;
}

void FreeImageMemory(void* memory, std::size_t bytes) noexcept {
  if (IsMappedImageMemory(bytes)) {
    munmap(memory, WholePages(bytes));
  } else {
    std::free(memory);
  }
}
