// The word exchange: a 32-bit word is four bytes on the link, most significant first,
// each bit-reversed; every byte written brings one back, so each word sent is followed
// by the four bytes of its reply.
#include <array>

#include "link/LinkLost.h"
#include "link/SyncBound.h"
#include "link/WireOrder.h"

namespace {

// Reads one reply word; *full tells whether all four bytes arrived.
std::uint32_t ReadReplyWord(CNewQuarnLink& link, bool* full) {
  std::array<std::uint8_t, 4> bytes{};
  DWORD done = 0;
  link.FT_Read(bytes.data(), 4, &done);
  *full = done >= 4;
  link.NoteReply(*full);
  return *full ? LinkBytesToWord(bytes.data()) : kNoReplyWord;
}

}  // namespace

PingReply PingClient(CNewQuarnLink& link) {
  link.SendWord(kPingWord);
  PingReply reply;
  bool full = false;
  reply.word = ReadReplyWord(link, &full);
  reply.shortRead = !full;
  return reply;
}

void CNewQuarnLink::SendWord(std::uint32_t word) {
  std::array<std::uint8_t, 4> bytes{};
  WordToLinkBytes(word, bytes.data());
  DWORD done = 0;
  FT_Write(bytes.data(), 4, &done);
}

std::uint32_t CNewQuarnLink::RecvWord() {
  bool full = false;
  return ReadReplyWord(*this, &full);
}

void CNewQuarnLink::SendHalf(std::uint16_t half) {
  const std::array<std::uint8_t, 2> bytes{ReverseBits8(static_cast<std::uint8_t>(half >> 8)),
                                          ReverseBits8(static_cast<std::uint8_t>(half & 0xFF))};
  DWORD done = 0;
  FT_Write(bytes.data(), 2, &done);
}

std::uint16_t CNewQuarnLink::RecvHalf() {
  std::array<std::uint8_t, 2> bytes{};
  DWORD done = 0;
  FT_Read(bytes.data(), 2, &done);
  return static_cast<std::uint16_t>((ReverseBits8(bytes[0]) << 8) | ReverseBits8(bytes[1]));
}

int CNewQuarnLink::Sync() {
  SyncBound bound(Clock());
  for (;;) {
    const PingReply reply = PingClient(*this);
    if (reply.word == kReadyReply) {
      return 1;
    }
    // Short replies of the command before this Sync count too: a GBA that went silent
    // is given up after three read time-outs in all, not three more.
    if (bound.Exhausted(reply) || ShortRepliesInRow() >= kSyncMaxShortReplies) {
      throw LinkLostError();
    }
  }
}

int CNewQuarnLink::TrySync() {
  for (int tries = 5; tries > 0; --tries) {
    if (PingClient(*this).word == kReadyReply) {
      return 1;
    }
  }
  return 0;
}

int CNewQuarnLink::WriteBytewise(const std::uint8_t* data, std::uint32_t count) {
  for (std::uint32_t at = 0; at < count; ++at) {
    DWORD done = 0;
    FT_Write(data + at, 1, &done);
  }
  return 1;
}
