// Uploads the GBA client through the BIOS multiboot protocol: handshake, header, key
// exchange, encrypted body, CRC. Runs on a worker thread; the monitor follows it through
// the loader signals.
#include <algorithm>
#include <array>
#include <new>
#include <span>
#include <vector>

#include "link/LinkBuffers.h"
#include "link/LoaderSignals.h"
#include "link/MultibootCipher.h"
#include "link/SyncBound.h"
#include "link/WireOrder.h"
#include "res/GbaImages.h"

namespace {

constexpr std::uint32_t kBiosReady = 0x72026200;
constexpr std::uint32_t kStepNoLine = 1025;
constexpr std::uint32_t kStepCrc = 1026;
constexpr std::uint32_t kStepHandshake = 1027;
constexpr std::uint32_t kStepHeader = 1028;
constexpr std::uint32_t kStepData = 1029;

constexpr std::uint32_t kHeaderBytes = 192;
constexpr std::uint32_t kLengthUnit = 64;
constexpr int kMaxCrcPolls = 16;
constexpr std::uint32_t kCrcDoneHalf = 0x0075;
constexpr std::chrono::milliseconds kPauseBeforeLength{10};

enum class Handshake { kBiosReady, kClientRunning, kExiting, kLinkDead };

std::uint32_t Exchange(CNewQuarnLink& link, std::uint32_t word) {
  link.SendWord(word);
  return link.RecvWord();
}

// A 32-bit transfer whose reply is not read: the four link bytes in two writes of two.
void SendTransfer(CNewQuarnLink& link, std::uint32_t word) {
  std::array<std::uint8_t, 4> bytes{};
  WordToLinkBytes(word, bytes.data());
  DWORD done = 0;
  link.FT_Write(bytes.data(), 2, &done);
  link.FT_Write(bytes.data() + 2, 2, &done);
}

// Pings until the BIOS (or an already running client) answers, the program exits, or
// the link stays dead for as long as Sync would wait.
Handshake AwaitBios(CNewQuarnLink& link) {
  SyncBound bound(link.Clock());
  for (;;) {
    const PingReply reply = PingClient(link);
    if (reply.word == kReadyReply) return Handshake::kClientRunning;
    if (reply.word == kBiosReady) return Handshake::kBiosReady;
    if (link.m_bLinkPresent == 0) return Handshake::kExiting;
    if (bound.Exhausted(reply)) return Handshake::kLinkDead;
  }
}

void SendHeader(CNewQuarnLink& link, std::span<const std::uint8_t> header) {
  for (std::uint32_t i = 0; i + 1 < header.size(); i += 2) {
    SendTransfer(link, header[i] | (std::uint32_t{header[i + 1]} << 8));
  }
}

// The image length rounded up to whole 64-byte units.
std::uint32_t PaddedLength(std::size_t imageSize) {
  return static_cast<std::uint32_t>((imageSize + kLengthUnit - 1) / kLengthUnit * kLengthUnit);
}

// The body as sent: the image from the end of its header on, padded with zero bytes to
// the padded length.
std::vector<std::uint8_t> MakeBody(std::span<const std::uint8_t> image, std::uint32_t length) {
  std::vector<std::uint8_t> body(length - kHeaderBytes, 0);
  std::copy(image.begin() + kHeaderBytes, image.end(), body.begin());
  return body;
}

std::uint32_t SendBody(CNewQuarnLink& link, const std::vector<std::uint8_t>& body,
                       std::uint32_t seed) {
  std::uint32_t crc = kMultibootCrcStart;
  std::uint32_t offset = kHeaderBytes;
  for (std::size_t at = 0; at + 4 <= body.size(); at += 4) {
    std::array<std::uint8_t, 4> bytes{body[at], body[at + 1], body[at + 2], body[at + 3]};
    ToWireOrder(bytes.data());
    const std::uint32_t word = bytes[0] | (std::uint32_t{bytes[1]} << 8) |
                               (std::uint32_t{bytes[2]} << 16) | (std::uint32_t{bytes[3]} << 24);
    crc = MultibootCrcStep(crc, word);
    SendTransfer(link, MultibootEncrypt(seed, word, offset));
    offset += 4;
  }
  return crc;
}

int EndFailed(std::uint32_t stepCode) {
  SetLoaderStep(stepCode);
  g_bLoaderBusy = 0;
  g_bLoaderNeeded = 1;
  return 2;
}

int EndDone() {
  g_nLoaderStep = 0;
  g_bLoaderBusy = 0;
  g_bLoaderNeeded = 0;
  return 0;
}

}  // namespace

int CNewQuarnLink::LoaderUploadThread(void* /*parameter*/) {
  g_bLoaderBusy = 1;
  if (m_bLinkPresent == 0) {
    return EndFailed(kStepNoLine);
  }
  SetLoaderStep(kStepHandshake);
  FT_Purge(FT_PURGE_RX);
  FT_Purge(FT_PURGE_TX);
  switch (AwaitBios(*this)) {
    case Handshake::kClientRunning:
      return EndDone();
    case Handshake::kExiting:
      g_bLoaderBusy = 0;
      return 0;
    case Handshake::kLinkDead:
      return EndFailed(kStepNoLine);
    case Handshake::kBiosReady:
      break;
  }
  Exchange(*this, 0x6101);

  SetLoaderStep(kStepHeader);
  SendHeader(*this, GbaClientHeader());
  FT_Purge(FT_PURGE_RX);
  Exchange(*this, 0x6202);
  Exchange(*this, 0x63C1);
  const std::uint32_t key = Exchange(*this, 0x63C1);

  SetLoaderStep(kStepData);
  const std::uint32_t cc = (key >> 16) & 0xFF;
  const std::uint32_t hh = MultibootHandshakeByte(cc);
  Exchange(*this, 0x6400 | hh);
  Clock().Sleep(kPauseBeforeLength);

  const std::uint32_t length = PaddedLength(GbaClientImage().size());
  const std::uint32_t r2 = Exchange(*this, (length - kHeaderBytes) / 4 - 0x34);
  const std::uint32_t rr = (r2 >> 16) & 0xFF;
  std::vector<std::uint8_t> body;
  try {
    body = MakeBody(GbaClientImage(), length);
  } catch (const std::bad_alloc&) {
    return EndFailed(0);  // the step stays where it is
  }
  std::uint32_t crc = SendBody(*this, body, MultibootSeed(cc));

  FT_Purge(FT_PURGE_RX);
  SetLoaderStep(kStepCrc);
  std::uint32_t poll = r2;
  for (int polls = 0; (poll >> 16) != kCrcDoneHalf && polls < kMaxCrcPolls; ++polls) {
    if (m_bLinkPresent == 0) {
      // The program is ending: a silent GBA would hold it here for every poll's time-out.
      g_bLoaderBusy = 0;
      return 0;
    }
    poll = Exchange(*this, 0x65);
  }
  Exchange(*this, 0x66);
  const std::uint32_t finalInput = (0xFFFF0000u | ((((poll >> 16) & 0xFF00) + rr) << 8)) + hh;
  crc = MultibootCrcStep(crc, finalInput);
  Exchange(*this, crc);
  return EndDone();
}
