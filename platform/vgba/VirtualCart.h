// The simulated cart: 2 MB of NOR flash with its erase units, 128 MB of NAND flash in
// pages of 2048 data and 64 spare bytes with factory bad blocks, 256 KB of SRAM, and the
// NAND identifier. Flash keeps its rules: an erase sets a unit or block to 0xFF and a
// program can only clear bits. Addresses here are plain offsets into each memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace quarn::vgba {

class CartImage;

// The first offset and the size of a NOR erase unit.
struct NorEraseUnit {
  std::uint32_t start;
  std::uint32_t size;
};

class VirtualCart {
 public:
  static constexpr std::uint32_t kNorSize = 0x200000;
  static constexpr std::uint32_t kPageDataSize = 2048;
  static constexpr std::uint32_t kPageSpareSize = 64;
  static constexpr std::uint32_t kPageSize = kPageDataSize + kPageSpareSize;  // 2112
  static constexpr std::uint32_t kPagesPerBlock = 64;
  static constexpr std::uint32_t kNandPages = 65536;
  static constexpr std::uint32_t kNandBlocks = kNandPages / kPagesPerBlock;  // 1024
  static constexpr std::uint32_t kSramSize = 0x40000;
  static constexpr std::uint32_t kDefaultNandId = 0xECF18015u;
  // Bytes of the image file: NOR, NAND pages, SRAM, then a small record of the cart's
  // identity and factory bad blocks.
  static const std::size_t kImageSize;

  // A cart in memory, erased, without bad blocks.
  VirtualCart();
  // A cart kept in the image file at `path` (created erased when missing or empty).
  // Throws std::runtime_error when the file cannot be used.
  explicit VirtualCart(const std::string& path);
  ~VirtualCart();
  VirtualCart(const VirtualCart&) = delete;
  VirtualCart& operator=(const VirtualCart&) = delete;

  // ---- NOR ----
  static NorEraseUnit EraseUnitOf(std::uint32_t offset);
  std::vector<std::uint8_t> ReadNor(std::uint32_t offset, std::uint32_t count) const;
  std::uint8_t NorByte(std::uint32_t offset) const;
  // Stores bytes as they are, without flash rules (for setting a cart up).
  void SetNor(std::uint32_t offset, std::span<const std::uint8_t> bytes);
  // Programs one byte: the result is old AND value. False when value has a bit set that
  // the flash holds cleared (that bit stays cleared).
  bool ProgramNorByte(std::uint32_t offset, std::uint8_t value);
  // Erases the unit holding `offset`.
  void EraseNor(std::uint32_t offset);
  // The 64 KB sectors (offset >> 16; the boot units count as sector 0) that an erase or a
  // program reached since the cart was made or since ForgetNorWrites, in ascending order
  // (SetNor, for setting a cart up, is not counted).
  std::vector<std::uint32_t> NorSectorsWritten() const;
  void ForgetNorWrites();

  // ---- NAND ----
  // 2112 bytes: data, then spare.
  std::vector<std::uint8_t> ReadPage(std::uint32_t page) const;
  std::uint8_t PageByte(std::uint32_t page, std::uint32_t at) const;
  void SetPage(std::uint32_t page, std::span<const std::uint8_t> bytes);
  // Programs `bytes` (up to 2112) from the start of the page; false when it would set a bit.
  bool ProgramPage(std::uint32_t page, std::span<const std::uint8_t> bytes);
  // Erases a block; a factory bad block keeps its contents and its mark.
  void EraseBlock(std::uint32_t block);
  bool IsBadBlock(std::uint32_t block) const;
  // Marks a block bad as the factory does: the flag, and 0x00 in spare byte 0 of its first page.
  void MarkFactoryBadBlock(std::uint32_t block);
  // The blocks that an erase or a program reached since the cart was made or since
  // ForgetNandWrites, in ascending order (SetPage, for setting a cart up, is not counted).
  std::vector<std::uint32_t> NandBlocksWritten() const;
  void ForgetNandWrites();
  std::uint32_t NandId() const;
  void SetNandId(std::uint32_t id);
  // The answer to the alternative identifier command; 0xFFFFFFFF unless set.
  std::uint32_t AltId() const;
  void SetAltId(std::uint32_t id);

  // ---- SRAM ----
  std::vector<std::uint8_t> ReadSram(std::uint32_t offset, std::uint32_t count) const;
  std::uint8_t SramByte(std::uint32_t offset) const;
  void SetSram(std::uint32_t offset, std::span<const std::uint8_t> bytes);
  void SetSramByte(std::uint32_t offset, std::uint8_t value);

  // Writes a file-backed cart back to its file.
  void Flush();
  // The image file, empty for a cart in memory.
  std::string ImagePath() const;

 private:
  std::uint32_t MetaWord(std::size_t at) const;
  void SetMetaWord(std::size_t at, std::uint32_t value);

  std::unique_ptr<CartImage> image_;
  std::vector<bool> blocksWritten_ = std::vector<bool>(kNandBlocks, false);
  std::vector<bool> sectorsWritten_ = std::vector<bool>(kNorSize >> 16, false);
};

}  // namespace quarn::vgba
