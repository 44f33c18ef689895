// The cart command set: each command is a short series of words, some with a data phase
// that sends from the start of g_TxBuffer or receives into the start of g_RxBuffer.
// The replies the client sends back are read and dropped unless a command returns one.
#include <algorithm>

#include "link/LinkBuffers.h"
#include "link/NandGeometry.h"
#include "link/NewQuarnLink.h"
#include "link/OptionFlags.h"

namespace {

// NOR offsets are ORed with this base to form the bus address, so offset 0x1000 becomes
// 0x08001000.
constexpr std::uint32_t kNorBase = 0x08000000;
constexpr std::uint32_t kMaxPhaseBytes = 0xFFFF;  // the count travels in bits 16-31

constexpr std::uint32_t kCmdIdle = 0x6200;
constexpr std::uint32_t kCmdReadAltId = 0x6211;
constexpr std::uint32_t kCmdReadId = 0x6212;
constexpr std::uint32_t kCmdReadNor = 0x6213;
constexpr std::uint32_t kCmdReadNand = 0x6214;
constexpr std::uint32_t kCmdDataPhase = 0x6215;
constexpr std::uint32_t kCmdReadSram = 0x6217;
constexpr std::uint32_t kCmdWriteNor = 0x6221;
constexpr std::uint32_t kCmdWritePage = 0x6222;
constexpr std::uint32_t kCmdEraseNor = 0x6223;
constexpr std::uint32_t kCmdEraseNand = 0x6224;
constexpr std::uint32_t kCmdWriteRead = 0x6225;
constexpr std::uint32_t kCmdWritePages = 0x6226;
constexpr std::uint32_t kCmdWriteSram = 0x6227;
constexpr std::uint32_t kCmdResetGba = 0x623E;

// Full speed writes a batch as 32 slices of 529 bytes, and compatibility mode as 8 slices of one
// 2116-byte record; both add up to the 16928 bytes of kBatchBytes.
constexpr std::uint32_t kFullSpeedSlice = 529;
constexpr std::uint32_t kFullSpeedSlices = 32;
constexpr std::chrono::milliseconds kCompatibilityPause{20};

// Puts the byte count in the upper half, so WithCount(kCmdReadNor, 2048) gives 0x08006213. A count
// above 0xFFFF would lose its high bits, which is why each caller checks PhaseFits first.
std::uint32_t WithCount(std::uint32_t code, std::uint32_t count) {
  return code + (count << 16);
}

// A data phase's count must fit the command word and the buffers.
bool PhaseFits(std::uint32_t count) {
  return count <= kMaxPhaseBytes;
}

// Clocks count bytes back from the client by writing count filler bytes.
std::uint32_t ReceivePhase(CNewQuarnLink& link, const std::uint8_t* filler, std::uint32_t count) {
  // Each byte written clocks one byte back, so the filler goes to the client and count bytes land
  // in g_RxBuffer. The result is the number of bytes actually read, which is below count after a
  // read time-out.
  DWORD done = 0;
  link.FT_Write(filler, count, &done);
  done = 0;
  link.FT_Read(g_RxBuffer.data(), count, &done);
  return done;
}

// Writes count bytes from g_TxBuffer, then purges the receive queue to drop the bytes that came
// back during the write. Returns the number of bytes written.
std::uint32_t SendPhase(CNewQuarnLink& link, std::uint32_t count) {
  DWORD done = 0;
  link.FT_Write(g_TxBuffer.data(), count, &done);
  link.FT_Purge(FT_PURGE_RX);
  return done;
}

// A busy pause the client needs before the page data follows its command.
void ShortBusyPause() {
  // volatile stops the compiler from removing the loop, so how long the pause lasts depends on the
  // CPU.
  volatile int countdown = 10000;
  while (countdown > 0) {
    countdown = countdown - 1;
  }
}

}  // namespace

// The first reply answers the command word and is dropped; the idle word then clocks out the
// identifier, which DetectCart compares with kCartNandId.
std::uint32_t CNewQuarnLink::ReadId() {
  SendWord(kCmdReadId);
  RecvWord();
  SendWord(kCmdIdle);
  return RecvWord();
}

std::uint32_t CNewQuarnLink::ReadAltId() {
  SendWord(kCmdReadAltId);
  RecvWord();
  SendWord(kCmdIdle);
  return RecvWord();
}

std::uint32_t CNewQuarnLink::EraseNor(std::uint32_t address) {
  SendWord(kCmdEraseNor);
  RecvWord();
  SendWord(address | kNorBase);
  return RecvWord();
}

std::uint32_t CNewQuarnLink::EraseNand(std::uint32_t page) {
  SendWord(kCmdEraseNand);
  RecvWord();
  SendWord(page);
  return RecvWord();
}

std::uint32_t CNewQuarnLink::ReadNor(std::uint32_t address, std::uint32_t count) {
  return ReadNorRaw(address | kNorBase, count);
}

std::uint32_t CNewQuarnLink::ReadNorRaw(std::uint32_t address, std::uint32_t count) {
  // An oversized count returns 0 before anything is sent.
  if (!PhaseFits(count)) return 0;
  SendWord(WithCount(kCmdReadNor, count));
  RecvWord();
  SendWord(address);
  RecvWord();
  // The zeroing matters twice: this buffer is also the filler written during the phase, and any
  // bytes a short read leaves unfilled stay zero.
  std::fill_n(g_RxBuffer.begin(), count, std::uint8_t{0});
  // Sync throws LinkLostError when the client stays silent, and the exception passes through this
  // command to its caller.
  Sync();
  SendWord(WithCount(kCmdDataPhase, count));
  RecvWord();
  return ReceivePhase(*this, g_RxBuffer.data(), count);
}

std::uint32_t CNewQuarnLink::ReadNand(std::uint32_t page, std::uint32_t count) {
  if (!PhaseFits(count)) return 0;
  SendWord(WithCount(kCmdReadNand, count));
  RecvWord();
  SendWord(page);
  RecvWord();
  Sync();
  SendWord(WithCount(kCmdDataPhase, count));
  RecvWord();
  // Here the filler is whatever g_TxBuffer currently holds.
  return ReceivePhase(*this, g_TxBuffer.data(), count);
}

std::uint32_t CNewQuarnLink::ReadSram(std::uint32_t offset, std::uint32_t count) {
  if (!PhaseFits(count)) return 0;
  SendWord(WithCount(kCmdReadSram, count));
  RecvWord();
  SendWord(offset);
  RecvWord();
  Sync();
  SendWord(WithCount(kCmdDataPhase, count));
  RecvWord();
  return ReceivePhase(*this, g_TxBuffer.data(), count);
}

std::uint32_t CNewQuarnLink::WriteNor(std::uint32_t address, std::uint32_t count) {
  if (!PhaseFits(count)) return 0;
  // Write commands read no reply between words; the replies to both words wait in the receive
  // queue until SendPhase purges it.
  SendWord(WithCount(kCmdWriteNor, count));
  SendWord(address | kNorBase);
  return SendPhase(*this, count);
}

std::uint32_t CNewQuarnLink::WriteSram(std::uint32_t offset, std::uint32_t count) {
  if (!PhaseFits(count)) return 0;
  SendWord(WithCount(kCmdWriteSram, count));
  SendWord(offset);
  return SendPhase(*this, count);
}

std::uint32_t CNewQuarnLink::WritePage(std::uint32_t page) {
  // The command carries no count: a page is always 2112 bytes, 2048 data and 64 spare, taken from
  // g_TxBuffer.
  SendWord(kCmdWritePage);
  SendWord(page);
  return SendPhase(*this, kPageLinkSize);
}

// Sends the command and the address, reading their replies, then clocks count bytes into
// g_RxBuffer using g_TxBuffer as filler. No Sync comes first, and the count read is dropped.
void CNewQuarnLink::WriteRead(std::uint32_t address, std::uint32_t count) {
  if (!PhaseFits(count)) return;
  SendWord(WithCount(kCmdWriteRead, count));
  RecvWord();
  SendWord(address);
  RecvWord();
  ReceivePhase(*this, g_TxBuffer.data(), count);
}

std::uint32_t CNewQuarnLink::WritePages() {
  SendWord(kCmdWritePages);
  RecvWord();
  ShortBusyPause();
  // Any speed mode other than 1 takes the full-speed slicing.
  const bool compatible = g_nSpeedMode.load() == 1;
  const std::uint32_t slice =
      compatible ? static_cast<std::uint32_t>(kPageRecordSize) : kFullSpeedSlice;
  const std::uint32_t slices =
      compatible ? static_cast<std::uint32_t>(kRecordsPerBatch) : kFullSpeedSlices;
  DWORD done = 0;
  for (std::uint32_t i = 0; i < slices; ++i) {
    done = 0;
    FT_Write(g_TxBuffer.data() + i * slice, slice, &done);
    if (compatible) {
      // The eight 20 ms pauses add at least 160 ms to each batch in compatibility mode.
      Clock().Sleep(kCompatibilityPause);
    }
  }
  FT_Purge(FT_PURGE_RX);
  // Only the last slice's count is returned: 2116 or 529 when that slice arrived whole.
  return done;
}

std::uint32_t CNewQuarnLink::ResetGba() {
  SendWord(kCmdResetGba);
  return RecvWord();
}

int CNewQuarnLink::DetectCart() {
  // A silent link yields kNoReplyWord, which never matches. The sizes are therefore set only for
  // the supported cart, and otherwise keep their earlier values.
  if (ReadId() != kCartNandId) {
    return 0;
  }
  m_nNorSize = kCartNorSize;
  m_nNandSize = kCartNandSize;
  m_nSramSize = kCartSramSize;
  return 1;
}

void CNewQuarnLink::ReadNorUnused(std::uint32_t, std::uint32_t) {}

void CNewQuarnLink::WriteNorUnused(std::uint32_t, std::uint32_t) {}
