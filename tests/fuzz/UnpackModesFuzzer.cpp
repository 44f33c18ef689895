// Arbitrary bytes as one member's packed data (the first two bytes give the member's size),
// unpacked straight into the member's output and through the window: both ways must end
// alike, and when they succeed give the same bytes and CRC.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "unrar/RarInput.h"
#include "unrar/RarUnpack20.h"

namespace {

struct Outcome {
  bool ok = false;
  UnpackResult result;
  std::vector<std::uint8_t> bytes;
};

Outcome UnpackAs(std::span<const std::uint8_t> packed, std::uint32_t size, bool straight) {
  auto input = OpenRarMemory(packed);
  PackedStream stream{input.get(), nullptr, packed.size(), 0};
  Outcome o;
  o.bytes.assign(size, 0);
  UnpackTarget target{o.bytes.data(), !straight};
  o.ok = std::make_unique<Rar20Unpacker>()->UnpackRar20(stream, size, false, target, o.result);
  return o;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t length) {
  if (length < 3) return 0;
  const std::uint32_t size = data[0] | data[1] << 8;
  const std::span<const std::uint8_t> packed(data + 2, length - 2);
  const Outcome straight = UnpackAs(packed, size, true);
  const Outcome window = UnpackAs(packed, size, false);
  if (straight.ok != window.ok) __builtin_trap();
  if (straight.ok && (straight.result.produced != window.result.produced ||
                      straight.result.crc != window.result.crc || straight.bytes != window.bytes)) {
    __builtin_trap();
  }
  return 0;
}
