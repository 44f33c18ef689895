// The RAR 2.0 unpacker: an LZ coder over a 1 MB window with Huffman-coded symbols, and
// an audio mode that codes bytes as predicted deltas. One object serves one listing or
// extraction; it keeps the window, the tables and the history from one member to the
// next, as solid archives need.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "unrar/RarAudio.h"
#include "unrar/RarBitInput.h"
#include "unrar/RarDecodeTable.h"
#include "unrar/RarPackedStream.h"

class Rar20Unpacker {
 public:
  static constexpr std::uint32_t kWindowSize = 0x100000;
  static constexpr std::uint32_t kWindowMask = kWindowSize - 1;

  Rar20Unpacker();

  // Unpacks one member of unpSize bytes from stream. When out is not null the bytes are
  // written there (room for unpSize bytes) and produced counts them; otherwise they only
  // pass through the window. solid: the member's solid flag. False when the packed data
  // is damaged beyond decoding (the reason is in Error()); a member whose bytes merely
  // come out wrong is left to the caller's CRC check.
  bool UnpackRar20(PackedStream& stream, std::uint32_t unpSize, bool solid, std::uint8_t* out,
                   std::uint32_t& produced);

  const std::string& Error() const { return error_; }

 private:
  void InitUnpack(bool solid);
  void RefillInput(bool first);
  bool ReadTables();
  bool ReadTableLengths(std::array<std::uint8_t, 1028>& table, std::uint32_t tableSize);
  bool CheckTableSwitch();
  bool FlushWindow();
  bool DecodeLzSymbol();
  bool DecodeAudioSymbol();
  void CopyString(std::uint32_t length, std::uint32_t distance);
  std::uint32_t ReadBits(std::uint32_t bits);
  bool Fail(const char* message);

  std::vector<std::uint8_t> window_;
  BitInput in_;
  PackedStream* stream_ = nullptr;

  DecodeTable LD, DD, RD, BD;
  std::array<DecodeTable, 4> MD;
  std::array<std::uint8_t, 1028> oldTable_{};

  std::uint32_t unpPtr_ = 0;
  std::uint32_t wrPtr_ = 0;
  std::array<std::uint32_t, 4> oldDist_{};
  std::uint32_t oldDistPtr_ = 0;
  std::uint32_t lastDist_ = 0;
  std::uint32_t lastLength_ = 0;

  bool audio_ = false;
  std::uint32_t channels_ = 1;
  std::uint32_t curChannel_ = 0;
  int channelDelta_ = 0;
  std::array<AudioChannelState, 4> audioState_{};

  std::int64_t destLeft_ = 0;
  std::uint8_t* out_ = nullptr;
  std::uint32_t outSize_ = 0;
  std::uint32_t produced_ = 0;
  std::string error_;
};
