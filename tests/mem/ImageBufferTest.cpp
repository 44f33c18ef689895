// Image memory: each size gets room for all its bytes, zeroed, at a 2 MB boundary with huge
// pages asked for when it is mapped; bytes survive a move between the heap and a mapping; a
// move hands the storage over; under the address sanitizer an overrun is still caught.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

#include "mem/ImageBuffer.h"

// Present when the address sanitizer's runtime is linked in.
extern "C" __attribute__((weak)) int __asan_address_is_poisoned(const volatile void* address);

namespace {

constexpr std::size_t kMB = std::size_t{1} << 20;

// The flags of the mapping that holds `address`, as /proc/self/smaps lists them.
std::string MappingFlags(const void* address) {
  const auto at = reinterpret_cast<std::uintptr_t>(address);
  std::ifstream smaps("/proc/self/smaps");
  bool inside = false;
  for (std::string line; std::getline(smaps, line);) {
    std::uintptr_t start = 0, end = 0;
    char dash = 0;
    std::istringstream range(line);
    if (range >> std::hex >> start >> dash >> end && dash == '-') inside = start <= at && at < end;
    if (inside && line.starts_with("VmFlags:")) return line;
  }
  return {};
}

bool KernelHasHugePages() {
  return std::filesystem::exists("/sys/kernel/mm/transparent_hugepage/enabled");
}

struct SizeCase {
  const char* what;
  std::size_t size;
};

void PrintTo(const SizeCase& c, std::ostream* out) {
  *out << c.what;
}

class ImageBufferSizes : public testing::TestWithParam<SizeCase> {};

TEST_P(ImageBufferSizes, HoldsEveryByteZeroedWithHugePagesAskedForWhenMapped) {
  const std::size_t size = GetParam().size;
  ImageBuffer buffer(size);
  ASSERT_EQ(buffer.size(), size);
  EXPECT_TRUE(std::all_of(buffer.begin(), buffer.end(), [](std::uint8_t b) { return b == 0; }));
  buffer.front() = 0x5A;
  buffer.back() = 0xA5;  // the last byte is in the storage, not past a short mapping
  EXPECT_EQ(buffer.back(), 0xA5);
  if (!IsMappedImageMemory(size)) return;
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(buffer.data()) % (2 * kMB), 0u);
  if (KernelHasHugePages()) {
    // "hg": the whole mapping, up to its last byte, may be backed by huge pages.
    EXPECT_NE(MappingFlags(buffer.data()).find(" hg"), std::string::npos);
    EXPECT_NE(MappingFlags(&buffer.back()).find(" hg"), std::string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, ImageBufferSizes,
                         testing::Values(SizeCase{"one byte", 1},
                                         SizeCase{"just under 2 MB", 2 * kMB - 1},
                                         SizeCase{"2 MB", 2 * kMB},
                                         SizeCase{"a game buffer", 32 * kMB + 188},
                                         SizeCase{"an odd size", 5 * kMB + 4097}),
                         [](const testing::TestParamInfo<SizeCase>& info) {
                           std::string name = info.param.what;
                           std::replace(name.begin(), name.end(), ' ', '_');
                           return name;
                         });

TEST(ImageBuffer, BytesSurviveGrowingFromTheHeapIntoAMappingAndShrinkingBack) {
  ImageBuffer buffer(1000);
  for (std::size_t i = 0; i < buffer.size(); ++i)
    buffer[i] = static_cast<std::uint8_t>(i * 7 + 1);
  const ImageBuffer small = buffer;

  buffer.resize(3 * kMB);
  EXPECT_TRUE(std::equal(small.begin(), small.end(), buffer.begin()));
  EXPECT_TRUE(std::all_of(buffer.begin() + 1000, buffer.end(), [](auto b) { return b == 0; }));

  buffer.resize(1000);
  buffer.shrink_to_fit();  // back into a heap block: each storage goes back where it came from
  EXPECT_EQ(buffer, small);
}

TEST(ImageBuffer, AMoveHandsTheStorageOver) {
  ImageBuffer first(4 * kMB);
  first[123] = 9;
  const std::uint8_t* storage = first.data();

  ImageBuffer second(std::move(first));
  EXPECT_EQ(second.data(), storage);
  EXPECT_TRUE(first.empty());

  ImageBuffer third(3 * kMB);
  third = std::move(second);  // its own storage is given back
  EXPECT_EQ(third.data(), storage);
  EXPECT_EQ(third.size(), 4 * kMB);
  EXPECT_EQ(third[123], 9);
}

TEST(ImageBuffer, AnOverrunIsCaughtUnderTheAddressSanitizer) {
  if (__asan_address_is_poisoned == nullptr) GTEST_SKIP() << "built without the address sanitizer";
  ImageBuffer buffer(2 * kMB + 188);
  volatile std::uint8_t* bytes = buffer.data();
  EXPECT_DEATH(bytes[buffer.size()] = 1, "heap-buffer-overflow");
}

}  // namespace
