// The GBA BIOS receiving a program over the link in normal 32-bit mode: the ping, the
// 192-byte header in 96 half-word transfers, the key exchange, the encrypted body and the
// CRC. It decrypts and checks everything and asks the GBA to start the client only when
// all of it was right; anything else goes to the protocol log and the BIOS starts over.
#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <vector>

#include "platform/vgba/ProtocolLog.h"

namespace quarn::vgba {

class MultibootReceiver {
 public:
  static constexpr std::uint32_t kReadyReply = 0x72026200;
  static constexpr std::uint32_t kMaxImageSize = 0x40000;

  struct Reply {
    std::uint32_t word;  // sent back during the next exchange
    bool startClient;    // the upload was complete and right
  };

  explicit MultibootReceiver(ProtocolLog& log);

  // Back to waiting for the handshake, as after a reset.
  void Restart();
  // The key byte cc of the reply to 0x63pp; pseudo-random when not set.
  void SetKeyByte(std::optional<std::uint8_t> key) { fixedKey_ = key; }
  // `sent` is the word that went back to the host during the exchange that brought `word`.
  Reply OnWord(std::uint32_t word, std::uint32_t sent);
  // Header and decrypted body (plain byte order) of the last upload that started the client.
  const std::vector<std::uint8_t>& Program() const { return program_; }

 private:
  enum class Stage { Idle, Aborted, Header, HeaderEnd, Key, Handshake, Length, Body, Poll, Crc };

  Reply Fail(std::uint32_t word, const char* what);
  Reply OnIdle(std::uint32_t word);
  Reply OnHeader(std::uint32_t word);
  Reply OnKey(std::uint32_t word);
  Reply OnHandshake(std::uint32_t word);
  Reply OnLength(std::uint32_t word, std::uint32_t sent);
  Reply OnBody(std::uint32_t word);
  Reply OnPoll(std::uint32_t word, std::uint32_t sent);
  Reply OnCrc(std::uint32_t word);
  static Reply Next(std::uint32_t word) { return {word, false}; }

  ProtocolLog& log_;
  std::minstd_rand random_;
  std::optional<std::uint8_t> fixedKey_;
  Stage stage_ = Stage::Idle;
  std::uint32_t headerWords_ = 0;
  std::uint32_t keyWords_ = 0;
  std::uint32_t cc_ = 0;
  std::uint32_t rr_ = 0;
  std::uint32_t hh_ = 0;
  std::uint32_t seed_ = 0;
  std::uint32_t offset_ = 0;
  std::uint32_t bodyWordsLeft_ = 0;
  std::uint32_t crc_ = 0;
  std::uint32_t lastPollReply_ = 0;
  std::vector<std::uint8_t> received_;
  std::vector<std::uint8_t> program_;
};

}  // namespace quarn::vgba
