// Cost of preparing a 32 MB game image for the cart (PrepareRom, then PatchIgf) in image
// memory, where the add prepares it, as a ratio to one memcpy of the image into that memory
// measured in the same run (the goal: at most 2.5), with both times in milliseconds, since
// the ratio moves with the machine's load, and the number of whole passes over the image that
// the searches made. Three images: random bytes; one that is mostly 0x00 and 0xFF megabytes
// with its save tag, library code and key reads near the end; and a game of 4 MB of code
// padded with 0xFF to 32 MB, which trimming cuts back.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string_view>
#include <vector>

#include "cart/imageprep/IgfHooks.h"
#include "cart/imageprep/ImageBytes.h"
#include "cart/imageprep/ImageScanCount.h"
#include "cart/imageprep/SavePatchRows.h"
#include "cart/imageprep/SaveTypeDetect.h"
#include "mem/ImageBuffer.h"

namespace {

constexpr std::uint32_t kImageSize = 32u * 1024 * 1024;
constexpr int kRounds = 7;
constexpr double kGoalRatio = 2.5;

using Clock = std::chrono::steady_clock;

void Place(std::vector<std::uint8_t>& image, std::size_t at, std::span<const std::uint8_t> bytes) {
  std::copy(bytes.begin(), bytes.end(), image.begin() + static_cast<std::ptrdiff_t>(at));
}

void Place(std::vector<std::uint8_t>& image, std::size_t at, std::string_view text) {
  Place(image, at, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

// A FLASH1M 1.02 game: the tag, its four library rows and a few key reads from `from` on.
void PlantGame(std::vector<std::uint8_t>& image, std::size_t from) {
  Place(image, from, "FLASH1M_V102");
  std::size_t at = from + 0x100;
  for (const SavePatch& row : Flash1MPatches(true)) {
    Place(image, at, row.pattern);
    at += 0x100;
  }
  static constexpr std::uint8_t kKeyRead[] = {0x01, 0x49, 0x08, 0x88, 0xC0, 0x43,
                                              0x00, 0x00, 0x30, 0x01, 0x00, 0x04};
  for (int i = 0; i < 4; ++i) {
    Place(image, at, kKeyRead);
    at += 0x100;
  }
}

std::vector<std::uint8_t> RandomImage() {
  std::vector<std::uint8_t> image(RomBufferCapacity(kImageSize));
  std::mt19937_64 random(1);
  for (std::size_t i = 0; i + 8 <= kImageSize; i += 8) {
    const std::uint64_t v = random();
    std::memcpy(image.data() + i, &v, 8);
  }
  PlantGame(image, kImageSize - 0x10000);
  return image;
}

// Code in the first 256 KB, then alternating 0x00 and 0xFF megabytes, the game's library code
// in the last 64 KB.
std::vector<std::uint8_t> PaddedImage() {
  std::vector<std::uint8_t> image(RomBufferCapacity(kImageSize), 0x00);
  std::mt19937_64 random(2);
  for (std::size_t i = 0; i < 256 * 1024; ++i)
    image[i] = static_cast<std::uint8_t>(random());
  for (std::size_t mb = 1; mb < 32; mb += 2) {
    std::fill_n(image.begin() + static_cast<std::ptrdiff_t>(mb << 20), 1 << 20, 0xFF);
  }
  PlantGame(image, kImageSize - 0x10000);
  return image;
}

// 4 MB of random code with the game's library near its end, then 0xFF.
std::vector<std::uint8_t> TrimmedImage() {
  std::vector<std::uint8_t> image(RomBufferCapacity(kImageSize), 0xFF);
  std::mt19937_64 random(3);
  constexpr std::size_t kCode = 4u << 20;
  for (std::size_t i = 0; i < kCode; ++i)
    image[i] = static_cast<std::uint8_t>(random());
  PlantGame(image, kCode - 0x10000);
  return image;
}

double Seconds(Clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

// Smallest time of `rounds` runs of `work`, each after `reset` (not timed).
template <typename Reset, typename Work>
double Best(Reset reset, Work work) {
  double best = 1e9;
  for (int i = 0; i < kRounds; ++i) {
    reset();
    const auto start = Clock::now();
    work();
    best = std::min(best, Seconds(Clock::now() - start));
  }
  return best;
}

void Report(const char* name, const std::vector<std::uint8_t>& pristine) {
  ImageBuffer work(pristine.size());
  std::vector<std::uint8_t> page(kIgfPageSize);
  std::uint32_t size = 0;
  std::uint8_t hooks = 0;
  SaveTypeInfo info;

  const double copy = Best([] {}, [&] { std::memcpy(work.data(), pristine.data(), kImageSize); });
  double passes = 0;
  const double prepare = Best(
      [&] {
        std::memcpy(work.data(), pristine.data(), pristine.size());
        size = kImageSize;
        ResetImageBytesScanned();
      },
      [&] {
        PrepareRom(work, size, info);
        std::uint32_t used = 0;
        hooks = PatchIgf(work, size, page, used);
        passes = static_cast<double>(ImageBytesScanned()) / kImageSize;
      });
  const double ratio = prepare / copy;
  std::printf(
      "%-8s memcpy %6.2f ms  prepare+hooks %6.2f ms  ratio %5.2f (goal <= %.1f: %s)  passes "
      "%4.2f  (size %u, save %u, hooks %u)\n",
      name, copy * 1e3, prepare * 1e3, ratio, kGoalRatio, ratio <= kGoalRatio ? "met" : "NOT met",
      passes, size, info.bytes, hooks);
}

}  // namespace

int main() {
  Report("random", RandomImage());
  Report("padded", PaddedImage());
  Report("trimmed", TrimmedImage());
  return 0;
}
