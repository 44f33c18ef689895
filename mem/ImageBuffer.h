// The memory a game image travels in on its way to the cart: the decoder's output, the
// file read, the prepared image and the copy the pending queue keeps.
//
// A buffer of 2 MB or more is a private mapping that starts at a 2 MB boundary, for which the
// kernel is asked to use huge pages: its first touch then costs a page fault a 2 MB page
// rather than one every 4 KB. A last part shorter than 2 MB stays in 4 KB pages, so no more
// memory is held than the bytes need; where the kernel offers no huge pages, the whole
// mapping is ordinary memory. Smaller buffers come from the heap, and so does every buffer
// in a build with the address sanitizer, whose guard zones around heap blocks catch
// overruns that a mapping would hide.
//
// An ImageBuffer is a std::vector with two differences that keep an image to one pass:
// - resize() without a value writes nothing: the bytes it adds are zero in fresh storage
//   (a new buffer, or one that grew), and keep what they held where the buffer shrank and
//   grows again within its storage;
// - with an allocator of our own, its copies, the range constructor, assign(), insert() and
//   the growth of a buffer that holds bytes copy or fill a byte at a time: an image goes
//   into an empty buffer with resize() and std::copy or std::fill (memmove, memset).
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>
#include <vector>

// `bytes` of zeroed memory as above; std::bad_alloc when none can be had.
void* AllocateImageMemory(std::size_t bytes);
// Gives back memory that AllocateImageMemory(bytes) returned, with the same `bytes`.
void FreeImageMemory(void* memory, std::size_t bytes) noexcept;
// Whether `bytes` of image memory are a huge-page mapping rather than heap memory.
bool IsMappedImageMemory(std::size_t bytes);

template <typename T>
struct ImageAllocator {
  using value_type = T;

  ImageAllocator() = default;
  template <typename U>
  ImageAllocator(const ImageAllocator<U>&) noexcept {}

  T* allocate(std::size_t n) { return static_cast<T*>(AllocateImageMemory(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) noexcept { FreeImageMemory(p, n * sizeof(T)); }

  // Elements made without a value are left as the memory holds them (see above).
  template <typename U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <typename U, typename... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }

  friend bool operator==(const ImageAllocator&, const ImageAllocator&) { return true; }
};

using ImageBuffer = std::vector<std::uint8_t, ImageAllocator<std::uint8_t>>;
