// Lists the input as a RAR archive and extracts every member it names, with and without
// a password, so every path of the block walk, the unpacker and the cipher is reached.
#include <cstddef>
#include <cstdint>
#include <span>

#include "unrar/RarArchive.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  RarList list;
  RarListArchive(bytes, list);
  for (const RarListEntry& entry : list) {
    for (const char* password : {static_cast<const char*>(nullptr), "password"}) {
      ImageBuffer buffer;
      std::uint32_t produced = 0;
      if (RarExtractToMemory(buffer, produced, entry.name, bytes, password) == 1 &&
          produced != buffer.size()) {
        __builtin_trap();
      }
    }
  }
  RarFreeList(list);
  return 0;
}
