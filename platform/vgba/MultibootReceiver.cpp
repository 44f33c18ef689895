/*
 * Walks the BIOS side of a multiboot upload as a stage machine: OnWord hands each host word to the
 * handler of the current stage, which checks it, moves the stage on and returns the reply for the
 * next exchange. Header halves and decrypted body words collect in received_, the body passing
 * through the key stream and CRC of MultibootCipher. A matching CRC moves them into program_ and
 * asks for the client to start; Fail logs, clears and parks the receiver in Aborted.
 */
#include "platform/vgba/MultibootReceiver.h"

#include "platform/vgba/MultibootCipher.h"

namespace quarn::vgba {

namespace {

constexpr std::uint32_t kHeaderTransfers = kMultibootHeaderSize / 2;
// The length word counts body words minus this bias: a length word of 0 means 0x34 words, 208
// bytes.
constexpr std::uint32_t kLengthBias = 0x34;
// Replies of the receiver while a transfer runs. Bits 16-31 of the body and handshake
// replies stay clear of 0x0075, which means "body received".
constexpr std::uint32_t kBusyTag = 0x73000000;
constexpr std::uint32_t kDoneTag = 0x00750000;

void PutWord(std::vector<std::uint8_t>& bytes, std::uint32_t word) {
  for (int k = 0; k < 4; ++k) {
    bytes.push_back(static_cast<std::uint8_t>(word >> (8 * k)));
  }
}

}  // namespace

MultibootReceiver::MultibootReceiver(ProtocolLog& log)
    : log_(log), random_(std::random_device{}()) {}

void MultibootReceiver::Restart() {
  stage_ = Stage::Idle;
  received_.clear();
}

MultibootReceiver::Reply MultibootReceiver::Fail(std::uint32_t word, const char* what) {
  log_.Add(Format("multiboot: %s (word 0x%08X); the BIOS starts over", what, word));
  // The rest of the failed transfer is dropped until the host pings again.
  Restart();
  stage_ = Stage::Aborted;
  return Next(0);
}

MultibootReceiver::Reply MultibootReceiver::OnWord(std::uint32_t word, std::uint32_t sent) {
  switch (stage_) {
    case Stage::Idle:
      return OnIdle(word);
    case Stage::Aborted:
      // Only the ping leaves Aborted; even 0x6101 gets a zero reply until then.
      if (word != 0x6200) {
        return Next(0);
      }
      stage_ = Stage::Idle;
      return Next(kReadyReply);
    case Stage::Header:
      return OnHeader(word);
    case Stage::HeaderEnd:
      if (word != 0x6202) {
        return Fail(word, "0x6202 expected after the header");
      }
      stage_ = Stage::Key;
      keyWords_ = 0;
      return Next(0x72026202);
    case Stage::Key:
      return OnKey(word);
    case Stage::Handshake:
      return OnHandshake(word);
    case Stage::Length:
      return OnLength(word, sent);
    case Stage::Body:
      return OnBody(word);
    case Stage::Poll:
      return OnPoll(word, sent);
    case Stage::Crc:
      return OnCrc(word);
  }
  return Next(0);
}

MultibootReceiver::Reply MultibootReceiver::OnIdle(std::uint32_t word) {
  if (word == 0x6200) {
    return Next(kReadyReply);
  }
  if (word == 0x6101) {
    stage_ = Stage::Header;
    headerWords_ = 0;
    received_.clear();
    return Next(0x72026101);
  }
  log_.Add(Format("BIOS: unexpected word 0x%08X", word));
  return Next(0);
}

MultibootReceiver::Reply MultibootReceiver::OnHeader(std::uint32_t word) {
  if ((word & 0xFFFF0000u) != 0) {
    return Fail(word, "header transfer with bits 16-31 set");
  }
  received_.push_back(static_cast<std::uint8_t>(word));
  received_.push_back(static_cast<std::uint8_t>(word >> 8));
  ++headerWords_;
  if (headerWords_ == kHeaderTransfers) {
    stage_ = Stage::HeaderEnd;
  }
  // The reply counts header bytes taken so far: 0x72020002 after the first transfer, 0x720200C0
  // after the 96th.
  return Next(0x72020000u | (headerWords_ * 2));
}

MultibootReceiver::Reply MultibootReceiver::OnKey(std::uint32_t word) {
  if ((word & 0xFF00u) == 0x6300 && (word >> 16) == 0) {
    if (keyWords_ == 0) {
      cc_ = fixedKey_ ? *fixedKey_ : random_() & 0xFF;
    }
    // Built from cc and the low byte of the latest 0x63pp word; cc 0x20 with word 0x63D1 gives
    // 0xFFFF20D1.
    seed_ = 0xFFFF0000u | (cc_ << 8) | (word & 0xFF);
    ++keyWords_;
    return Next(kBusyTag | (cc_ << 16) | (word & 0xFFFF));
  }
  if (keyWords_ == 0) {
    return Fail(word, "palette word 0x63pp expected");
  }
  // After at least one palette word, any other word is taken as the handshake within this same
  // exchange.
  stage_ = Stage::Handshake;
  return OnHandshake(word);
}

MultibootReceiver::Reply MultibootReceiver::OnHandshake(std::uint32_t word) {
  // For cc 0x20: 0x11 + 0x20 + 0x1FE = 0x22F, masked to 0x2F, so only 0x642F passes.
  hh_ = (0x11 + cc_ + 0xFF + 0xFF) & 0xFF;
  if (word != (0x6400u | hh_)) {
    return Fail(word, "wrong handshake word 0x64hh");
  }
  rr_ = random_() & 0xFF;
  stage_ = Stage::Length;
  return Next(kBusyTag | (rr_ << 16) | word);
}

MultibootReceiver::Reply MultibootReceiver::OnLength(std::uint32_t word, std::uint32_t sent) {
  const std::uint64_t bodyWords = std::uint64_t{word} + kLengthBias;
  // Counted in 64 bits so a length word near 0xFFFFFFFF cannot wrap; the largest accepted is
  // 0xFF9C, which gives 0xFFD0 words, exactly kMaxImageSize bytes with the header.
  if (bodyWords * 4 + kMultibootHeaderSize > kMaxImageSize) {
    return Fail(word, "length word out of range");
  }
  // Kept for the final CRC input in case 0x66 arrives with no 0x65 before it.
  lastPollReply_ = sent;
  bodyWordsLeft_ = static_cast<std::uint32_t>(bodyWords);
  offset_ = kMultibootHeaderSize;
  crc_ = kMultibootCrcStart;
  stage_ = Stage::Body;
  return Next(kBusyTag | word);
}

MultibootReceiver::Reply MultibootReceiver::OnBody(std::uint32_t word) {
  // The seed advances before each word, so even the first body word uses an advanced seed.
  seed_ = MultibootNextSeed(seed_);
  const std::uint32_t plain = word ^ MultibootKey(seed_, offset_);
  offset_ += 4;
  crc_ = MultibootCrcStep(crc_, plain);
  PutWord(received_, plain);
  --bodyWordsLeft_;
  if (bodyWordsLeft_ == 0) {
    stage_ = Stage::Poll;
    return Next(kDoneTag | 0x65);
  }
  return Next(kBusyTag | (offset_ & 0xFFFF));
}

MultibootReceiver::Reply MultibootReceiver::OnPoll(std::uint32_t word, std::uint32_t sent) {
  if (word == 0x65) {
    lastPollReply_ = sent;
    return Next(kDoneTag | 0x65);
  }
  if (word == 0x66) {
    // The CRC ends on a word built from the last poll reply, rr and hh, so a host that tracks any
    // of them wrongly fails the check.
    crc_ = MultibootCrcStep(crc_, MultibootFinalCrcInput(lastPollReply_, rr_, hh_));
    stage_ = Stage::Crc;
    return Next(kDoneTag | 0x66);
  }
  return Fail(word, "0x65 or 0x66 expected after the body");
}

MultibootReceiver::Reply MultibootReceiver::OnCrc(std::uint32_t word) {
  if (word != crc_) {
    log_.Add(Format("multiboot: CRC 0x%08X received, 0x%04X computed; the client is not started",
                    word, crc_));
    // Unlike Fail, a CRC mismatch returns to Idle, so a new 0x6101 is taken without another ping.
    Restart();
    return Next(crc_);
  }
  program_ = std::move(received_);
  Restart();
  return {crc_, true};
}

}  // namespace quarn::vgba
