// The RAR 2.0 unpacker: an LZ coder over a 1 MB window with Huffman-coded symbols, and
// an audio mode that codes bytes as predicted deltas. One object serves one listing or
// extraction; it keeps the window, the tables and the history from one member to the
// next, as solid archives need.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "unrar/RarAudio.h"
#include "unrar/RarBitInput.h"
#include "unrar/RarDecodeTable.h"
#include "unrar/RarPackedStream.h"

// Where a member's bytes go.
struct UnpackTarget {
  // Room for the member's unpacked size; null when the member only passes through the
  // window (a member of a solid stream before the wanted one).
  std::uint8_t* out = nullptr;
  // False when no later member continues from this one (the walk ends with it): a
  // non-solid member is then decoded straight into `out`, and the window is left as it was.
  bool laterMembersFollow = true;
};

// What a member gave: the bytes written to the target and their CRC-32.
struct UnpackResult {
  std::uint32_t produced = 0;
  std::uint32_t crc = 0;
};

class Rar20Unpacker {
 public:
  static constexpr std::uint32_t kWindowSize = 0x100000;
  static constexpr std::uint32_t kWindowMask = kWindowSize - 1;

  // Unpacks one member of unpSize bytes from stream; solid: the member's solid flag. False
  // when the packed data is damaged beyond decoding or a flush would pass the member's end
  // (the reason is in Error()); a member whose bytes merely come out wrong is left to the
  // caller's CRC check.
  bool UnpackRar20(PackedStream& stream, std::uint32_t unpSize, bool solid,
                   const UnpackTarget& target, UnpackResult& result);

  const std::string& Error() const { return error_; }

 private:
  enum class RunEnd { Done, NewTables, Failed };

  bool PrepareWindow(bool solid);
  void InitUnpack(bool solid);
  void RefillInput(bool first);
  bool ReadTables();
  bool ReadTableLengths(std::array<std::uint8_t, 1028>& table, std::uint32_t tableSize);
  bool CheckTableSwitch();
  template <class Sink>
  bool DecodeMember(Sink& sink);
  template <class Sink, class DecodeStep>
  RunEnd RunSymbols(Sink& sink, DecodeStep step);
  template <class Sink>
  bool DecodeLzSymbol(Sink& sink, BitCursor& bits);
  // A stretch of audio symbols in progress.
  struct AudioStretch {
    BitCursor bits;
    std::uint8_t* out;
    std::uint32_t done;
    std::uint32_t channel;
    int channelDelta;
    bool newTables;
  };
  template <class Sink>
  bool DecodeAudioStretch(Sink& sink, BitCursor& bits, std::uint32_t count);
  template <std::uint32_t Channels>
  void DecodeAudioSymbols(AudioStretch& stretch, std::uint32_t count);
  template <class Bits>
  std::uint32_t ReadBits(Bits& bits, std::uint32_t n);
  void Remember(std::uint32_t length, std::uint32_t distance);
  bool Fail(const char* message);

  std::unique_ptr<std::uint8_t[]> window_;
  bool windowClear_ = false;  // no byte written since the window was last cleared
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

  std::string error_;
};
