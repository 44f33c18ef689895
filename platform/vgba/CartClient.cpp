/*
 * Serves the cart side of the link protocol one 32-bit word at a time. OnWord sends each word to
 * OnCommand, or to OnParameter when a command waits for its parameter; OnParameter then acts on
 * the saved command and the byte count from its upper half. Read commands only record a
 * PendingRead, which a later 0x6215 word turns into a data phase that DataByte serves byte by
 * byte. Write commands open their phase at once: the bytes go through ReverseBits8 into NOR, SRAM
 * or video memory, or are gathered into whole page records. Problems are logged to the ProtocolLog
 * and do not stop the exchange.
 */
#include "platform/vgba/CartClient.h"

#include "link/WireOrder.h"

namespace quarn::vgba {

namespace {

// Addresses in [kRomBase, kRomEnd) are taken as ROM-mapped NOR and rebased by NorOffset.
constexpr std::uint32_t kRomBase = 0x08000000;
constexpr std::uint32_t kRomEnd = 0x0A000000;
// Page-based ranges are scaled to bytes and checked against this total.
constexpr std::uint32_t kNandBytes = VirtualCart::kNandPages * VirtualCart::kPageSize;

// Byte `at` of a data phase belongs to word at / 4 of the memory and travels as that
// word's link bytes: most significant byte first, so stream byte 0 carries memory byte 3.
// GBA video memory, where writes into GBA memory are kept.
constexpr std::uint64_t kVideoStart = 0x06000000;
constexpr std::uint64_t kVideoEnd = 0x06018000;

// Example: stream bytes 0 to 3 map to memory bytes 3 to 0, and byte 5 maps to 6, so each group of
// four is reversed.
constexpr std::uint32_t MemoryIndex(std::uint32_t at) {
  return (at & ~3u) + 3 - (at & 3u);
}

// Example: 0x00406213 gives 64.
std::uint32_t CommandCount(std::uint32_t word) {
  return word >> 16;
}

// A NOR address with or without the cart's ROM base.
std::uint32_t NorOffset(std::uint32_t address) {
  if (address >= kRomBase && address < kRomEnd) {
    return address - kRomBase;
  }
  // Anything outside the ROM window is already taken as an offset and passes unchanged.
  return address;
}

const char* MemoryName(std::uint32_t code) {
  switch (code) {
    case 0x6213:
    case 0x6221:
      return "NOR";
    case 0x6214:
      return "NAND";
    case 0x6217:
    case 0x6227:
      return "SRAM";
    // Any other code, 0x6225 included, is reported as GBA memory.
    default:
      return "GBA memory";
  }
}

}  // namespace

CartClient::CartClient(VirtualCart& cart, ProtocolLog& log) : cart_(cart), log_(log) {}

void CartClient::Restart() {
  // Drops any pending read and data phase, so the next word is decoded as a command.
  await_ = Await::Command;
  read_ = PendingRead{};
  phase_ = Phase{};
}

void CartClient::LogUnexpected(std::uint32_t word) {
  log_.Add(Format("client: unexpected word 0x%08X", word));
}

CartClient::Reply CartClient::OnWord(std::uint32_t word) {
  if (await_ != Await::Command) {
    return OnParameter(word);
  }
  return OnCommand(word);
}

CartClient::Reply CartClient::AwaitParameter(Await next, std::uint32_t word) {
  await_ = next;
  count_ = CommandCount(word);
  // Only commands that lead to a counted data phase warn on a zero count; erases and page writes
  // do not use the count.
  if ((next == Await::ReadNorAddress || next == Await::ReadNandPage ||
       next == Await::ReadSramOffset || next == Await::WriteNorAddress ||
       next == Await::WriteSramOffset || next == Await::WriteGbaAddress) &&
      count_ == 0) {
    log_.Add(Format("client: data phase count 0 in command 0x%08X (%s)", word,
                    MemoryName(word & 0xFFFF)));
  }
  // The command word is echoed as the reply.
  return {word, false};
}

CartClient::Reply CartClient::OnCommand(std::uint32_t word) {
  const std::uint32_t code = word & 0xFFFF;
  // The probe matches on its low 22 bits, and the top 10 bits carry the block number, e.g. block 5
  // is 0x6219 | 5 << 22.
  if ((word & 0x003FFFFFu) == 0x6219) {
    return {ProbeBlock(word >> 22), false};
  }
  // Only the first word equal to the pending read's count is absorbed; a second repeat is decoded
  // as a command.
  if (read_.memory != Memory::None && !read_.countRepeated && word == read_.count) {
    // The page-map fetch repeats the byte count after the address; it changes nothing.
    read_.countRepeated = true;
    return {word, false};
  }
  // These codes carry a byte count in the high half, so they match on the low half alone; the
  // words below must match whole.
  switch (code) {
    case 0x6213:
      return AwaitParameter(Await::ReadNorAddress, word);
    case 0x6214:
      return AwaitParameter(Await::ReadNandPage, word);
    case 0x6215:
      return StartReadPhase(word);
    case 0x6217:
      return AwaitParameter(Await::ReadSramOffset, word);
    case 0x6221:
      return AwaitParameter(Await::WriteNorAddress, word);
    case 0x6225:
      return AwaitParameter(Await::WriteGbaAddress, word);
    case 0x6227:
      return AwaitParameter(Await::WriteSramOffset, word);
    default:
      break;
  }
  switch (word) {
    case 0x6200:
      return {kReadyReply, false};
    case 0x6211:
      return {cart_.AltId(), false};
    case 0x6212:
      return {cart_.NandId(), false};
    case 0x6222:
      return AwaitParameter(Await::WritePagePage, word);
    case 0x6223:
      return AwaitParameter(Await::EraseNorAddress, word);
    case 0x6224:
      return AwaitParameter(Await::EraseNandPage, word);
    case 0x6226:
      read_ = PendingRead{};
      batchRecord_ = 0;
      // A batch phase takes kBatchPages records of kPageRecordSize bytes, numbered from 0.
      StartWritePhase(Memory::PageBatch, 0, kBatchPages * kPageRecordSize);
      return {word, false};
    case 0x623E:
      Restart();
      // Only this path sets the reply's flag.
      return {0, true};
    default:
      LogUnexpected(word);
      // Unknown words are logged and answered with all ones.
      return {0xFFFFFFFFu, false};
  }
}

CartClient::Reply CartClient::OnParameter(std::uint32_t word) {
  const Await awaited = await_;
  const std::uint32_t count = count_;
  // The command state is cleared before acting, so the next word is a command whatever this one
  // was; an earlier pending read is dropped as well.
  await_ = Await::Command;
  read_ = PendingRead{};
  switch (awaited) {
    case Await::ReadNorAddress:
      // The read is stored even when CheckRange logs it; bytes beyond the memory are later served
      // from 0x00.
      read_ = {Memory::Nor, NorOffset(word), count, false};
      CheckRange(Memory::Nor, read_.start, count, "read");
      break;
    case Await::ReadNandPage:
      read_ = {Memory::Nand, word, count, false};
      CheckRange(Memory::Nand, word, count, "read");
      break;
    case Await::ReadSramOffset:
      read_ = {Memory::Sram, word, count, false};
      CheckRange(Memory::Sram, word, count, "read");
      break;
    case Await::WriteNorAddress:
      StartWritePhase(Memory::Nor, NorOffset(word), count);
      break;
    case Await::WriteSramOffset:
      StartWritePhase(Memory::Sram, word, count);
      break;
    case Await::WriteGbaAddress:
      StartWritePhase(Memory::Gba, word, count);
      break;
    case Await::WritePagePage:
      // A page write always takes kPageSize bytes, whatever count the command gave.
      StartWritePhase(Memory::Page, word, VirtualCart::kPageSize);
      break;
    case Await::EraseNorAddress:
      EraseNorUnit(word);
      break;
    case Await::EraseNandPage:
      EraseNandBlock(word);
      break;
    case Await::Command:
      break;
  }
  return {word, false};
}

bool CartClient::CheckRange(Memory memory, std::uint32_t start, std::uint32_t count,
                            const char* what) {
  // NAND starts are page numbers, so page p begins at byte p * kPageSize; 64-bit sums keep first +
  // count from wrapping.
  std::uint64_t first = start;
  std::uint64_t limit = 0;
  const char* name = "";
  switch (memory) {
    case Memory::Nor:
      limit = VirtualCart::kNorSize;
      name = "NOR";
      break;
    case Memory::Nand:
      first = std::uint64_t{start} * VirtualCart::kPageSize;
      limit = kNandBytes;
      name = "NAND";
      break;
    case Memory::Sram:
      limit = VirtualCart::kSramSize;
      name = "SRAM";
      break;
    // Other memories are not range-checked here.
    default:
      return true;
  }
  // A count of 0 fails as well as an overrun.
  if (count == 0 || first + count > limit) {
    log_.Add(
        Format("client: %s %s of %u bytes at 0x%08X is out of range", name, what, count, start));
    return false;
  }
  return true;
}

CartClient::Reply CartClient::StartReadPhase(std::uint32_t word) {
  const std::uint32_t count = CommandCount(word);
  if (count == 0) {
    log_.Add(Format("client: data phase count 0 in 0x%08X", word));
    read_ = PendingRead{};
    return {word, false};
  }
  phase_ = Phase{};
  phase_.toHost = true;
  phase_.count = count;
  phase_.left = count;
  // Without a matching read, the phase still runs for its count but has no memory, so every byte
  // comes from 0x00.
  if (read_.memory == Memory::None) {
    log_.Add(Format("client: data phase 0x%08X without a read command", word));
  } else if (count != read_.count) {
    log_.Add(Format("client: data phase of %u bytes for a read of %u bytes", count, read_.count));
  } else {
    phase_.memory = read_.memory;
    phase_.start = read_.start;
  }
  // The pending read is used once, whatever the outcome.
  read_ = PendingRead{};
  return {word, false};
}

void CartClient::StartWritePhase(Memory memory, std::uint32_t start, std::uint32_t count) {
  phase_ = Phase{};
  phase_.toHost = false;
  phase_.memory = memory;
  phase_.start = start;
  phase_.count = count;
  phase_.left = count;
  // Page writes check the page number; a rejected phase keeps its count but writes nothing.
  if (memory == Memory::Page) {
    if (start >= VirtualCart::kNandPages) {
      log_.Add(Format("client: page write to page %u, beyond the NAND", start));
      phase_.memory = Memory::None;
    }
  } else if (!CheckRange(memory, start, count, "write")) {
    phase_.memory = Memory::None;
  }
}

std::uint8_t CartClient::DataByte(std::uint8_t in) {
  // The position is taken before counting, so the first byte of a phase is at 0.
  const std::uint32_t at = phase_.done;
  ++phase_.done;
  --phase_.left;
  // In a read phase the incoming byte is ignored; in a write phase the reply is always 0x00.
  if (phase_.toHost) {
    return ReadStreamByte(at);
  }
  switch (phase_.memory) {
    case Memory::Page:
      CollectRecordByte(in, VirtualCart::kPageSize);
      break;
    case Memory::PageBatch:
      CollectRecordByte(in, kPageRecordSize);
      break;
    default:
      WriteStreamByte(at, ReverseBits8(in));
      break;
  }
  return 0x00;
}

std::uint8_t CartClient::ReadStreamByte(std::uint32_t at) const {
  const std::uint64_t index = std::uint64_t{phase_.start} + MemoryIndex(at);
  std::uint8_t value = 0x00;
  switch (phase_.memory) {
    case Memory::Nor:
      if (index < VirtualCart::kNorSize) {
        value = cart_.NorByte(static_cast<std::uint32_t>(index));
      }
      break;
    case Memory::Nand: {
      // Page and stream index become one byte offset that is split again, so a read can cross page
      // boundaries.
      const std::uint64_t byte =
          std::uint64_t{phase_.start} * VirtualCart::kPageSize + MemoryIndex(at);
      if (byte < kNandBytes) {
        value = cart_.PageByte(static_cast<std::uint32_t>(byte / VirtualCart::kPageSize),
                               static_cast<std::uint32_t>(byte % VirtualCart::kPageSize));
      }
      break;
    }
    case Memory::Sram:
      if (index < VirtualCart::kSramSize) {
        value = cart_.SramByte(static_cast<std::uint32_t>(index));
      }
      break;
    default:
      break;
  }
  return ReverseBits8(value);
}

void CartClient::WriteStreamByte(std::uint32_t at, std::uint8_t value) {
  const std::uint64_t index = std::uint64_t{phase_.start} + MemoryIndex(at);
  if (phase_.memory == Memory::Nor && index < VirtualCart::kNorSize) {
    // Only the first refused NOR byte in a phase is logged.
    if (!cart_.ProgramNorByte(static_cast<std::uint32_t>(index), value) && !phase_.faultLogged) {
      log_.Add(Format("client: NOR write at 0x%06X would set bits (0x%02X over 0x%02X)",
                      static_cast<unsigned>(index), value,
                      cart_.NorByte(static_cast<std::uint32_t>(index))));
      phase_.faultLogged = true;
    }
  } else if (phase_.memory == Memory::Sram && index < VirtualCart::kSramSize) {
    cart_.SetSramByte(static_cast<std::uint32_t>(index), value);
  } else if (phase_.memory == Memory::Gba && index >= kVideoStart && index < kVideoEnd) {
    const std::size_t at = static_cast<std::size_t>(index - kVideoStart);
    // The buffer grows to the whole video window on the first write and is written in place after
    // that.
    if (video_.size() <= at) video_.resize(kVideoEnd - kVideoStart, 0x00);
    video_[at] = value;
  }
}

void CartClient::CollectRecordByte(std::uint8_t value, std::uint32_t recordSize) {
  phase_.record.push_back(value);
  // Bytes gather until a full record is in; a partial record left at the end of a phase is not
  // programmed.
  if (phase_.record.size() < recordSize) {
    return;
  }
  if (phase_.memory == Memory::Page) {
    ProgramPageRecord(phase_.start, phase_.record.data());
  } else {
    ProgramBatchRecord();
  }
  phase_.record.clear();
}

void CartClient::ProgramBatchRecord() {
  // A batch record starts with its page number as a link-order word, and the page bytes follow at
  // offset 4.
  const std::uint32_t page = LinkBytesToWord(phase_.record.data());
  // The record number advances even for a rejected record, so logged numbers match positions in
  // the batch.
  const std::uint32_t record = batchRecord_++;
  if (page >= VirtualCart::kNandPages) {
    log_.Add(Format("client: page batch record %u names page %u, beyond the NAND", record, page));
    return;
  }
  const std::uint32_t block = page / VirtualCart::kPagesPerBlock;
  // The first record fixes the block; later records in another block are logged and skipped.
  if (record == 0) {
    batchBlock_ = block;
  } else if (block != batchBlock_) {
    log_.Add(Format("client: page batch leaves block %u: record %u names page %u", batchBlock_,
                    record, page));
    return;
  }
  ProgramPageRecord(page, phase_.record.data() + 4);
}

void CartClient::ProgramPageRecord(std::uint32_t page, const std::uint8_t* linkBytes) {
  const std::uint32_t block = page / VirtualCart::kPagesPerBlock;
  if (cart_.IsBadBlock(block)) {
    log_.Add(Format("client: write to bad block %u (page %u)", block, page));
    return;
  }
  std::vector<std::uint8_t> bytes(linkBytes, linkBytes + VirtualCart::kPageSize);
  // A copy is reordered by ToWireOrderBuffer, so the phase's record itself is not changed.
  ToWireOrderBuffer(bytes.data(), bytes.size());
  if (!cart_.ProgramPage(page, bytes)) {
    log_.Add(Format("client: NAND write to page %u would set bits", page));
  }
}

void CartClient::EraseNorUnit(std::uint32_t address) {
  const std::uint32_t offset = NorOffset(address);
  if (offset >= VirtualCart::kNorSize) {
    log_.Add(Format("client: NOR erase at 0x%08X is out of range", address));
    return;
  }
  cart_.EraseNor(offset);
}

void CartClient::EraseNandBlock(std::uint32_t page) {
  if (page >= VirtualCart::kNandPages) {
    log_.Add(Format("client: NAND erase of page %u is out of range", page));
    return;
  }
  // Any page of a block erases the whole block that holds it.
  cart_.EraseBlock(page / VirtualCart::kPagesPerBlock);
}

std::uint32_t CartClient::ProbeBlock(std::uint32_t block) const {
  const std::uint32_t firstPage = block * VirtualCart::kPagesPerBlock;
  // A block is good when the byte at offset kPageDataSize of its first page reads 0xFF.
  return cart_.PageByte(firstPage, VirtualCart::kPageDataSize) == 0xFF ? kGoodBlockReply
                                                                       : kBadBlockReply;
}

}  // namespace quarn::vgba
