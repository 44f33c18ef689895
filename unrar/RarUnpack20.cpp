#include "unrar/RarUnpack20.h"

#include <algorithm>
#include <cstring>

#include "unrar/RarDebugLog.h"

namespace {

struct CodeTables {
  std::array<std::uint32_t, 28> lengthBase{};
  std::array<std::uint8_t, 28> lengthBits{};
  std::array<std::uint32_t, 48> distBase{};
  std::array<std::uint8_t, 48> distBits{};
};

constexpr CodeTables MakeCodeTables() {
  CodeTables t{};
  constexpr std::uint8_t kLengthBits[28] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2,
                                            2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5};
  std::uint32_t base = 0;
  for (int i = 0; i < 28; ++i) {
    t.lengthBits[i] = kLengthBits[i];
    t.lengthBase[i] = base;
    base += 1u << kLengthBits[i];
  }
  base = 0;
  for (int i = 0; i < 48; ++i) {
    const std::uint8_t bits = i < 34 ? static_cast<std::uint8_t>(i < 4 ? 0 : (i - 2) / 2) : 16;
    t.distBits[i] = bits;
    t.distBase[i] = base;
    base += 1u << bits;
  }
  return t;
}

constexpr CodeTables kCodes = MakeCodeTables();
constexpr std::uint32_t kShortBase[8] = {0, 4, 8, 16, 32, 64, 128, 192};
constexpr std::uint8_t kShortBits[8] = {2, 2, 3, 4, 5, 6, 6, 6};

// The unpacker refills its input before a step when the read position passes these.
constexpr std::uint32_t kMainRefill = 8162;
constexpr std::uint32_t kTablesRefill = 8167;
constexpr std::uint32_t kLengthsRefill = 8187;
constexpr std::uint32_t kFlushMargin = 270;
constexpr std::uint32_t kLzTableSize = 374;
constexpr std::uint32_t kAudioTableSize = 257;

}  // namespace

Rar20Unpacker::Rar20Unpacker() : window_(kWindowSize) {}

bool Rar20Unpacker::Fail(const char* message) {
  error_ = message;
  RAR_LOG(message);
  return false;
}

std::uint32_t Rar20Unpacker::ReadBits(std::uint32_t bits) {
  if (bits == 0) return 0;
  const std::uint32_t value = in_.getbits() >> (16 - bits);
  in_.addbits(bits);
  return value;
}

void Rar20Unpacker::InitUnpack(bool solid) {
  in_.inAddr = 0;
  in_.inBit = 0;
  if (solid) return;
  curChannel_ = 0;
  channelDelta_ = 0;
  audioState_ = {};
  oldDist_ = {};
  oldDistPtr_ = 0;
  lastDist_ = 0;
  lastLength_ = 0;
  std::fill(window_.begin(), window_.end(), 0);
  oldTable_ = {};
  unpPtr_ = 0;
  wrPtr_ = 0;
  audio_ = false;
  channels_ = 1;
  LD = DD = RD = BD = DecodeTable{};
  MD = {};
}

void Rar20Unpacker::RefillInput(bool first) {
  if (first) {
    in_.In.fill(0);
    in_.readTop = static_cast<std::uint32_t>(ReadPacked(*stream_, in_.In.data(), BitInput::kSize));
    in_.inAddr = 0;
    return;
  }
  if (in_.inAddr > in_.readTop) return;  // already past the data; the caller stops
  const std::uint32_t keep = in_.readTop - in_.inAddr;
  std::memmove(in_.In.data(), in_.In.data() + in_.inAddr, keep);
  in_.inAddr = 0;
  // Reads stay in whole cipher blocks, so an encrypted stream decrypts in step.
  const std::uint32_t want = (BitInput::kSize - keep) & ~15u;
  const std::size_t got = ReadPacked(*stream_, in_.In.data() + keep, want);
  in_.readTop = keep + static_cast<std::uint32_t>(got);
  std::fill(in_.In.begin() + in_.readTop, in_.In.end(), 0);
}

bool Rar20Unpacker::ReadTableLengths(std::array<std::uint8_t, 1028>& table,
                                     std::uint32_t tableSize) {
  std::array<std::uint8_t, 19> bitLengths{};
  for (auto& len : bitLengths) {
    len = static_cast<std::uint8_t>(ReadBits(4));
  }
  MakeDecodeTables(bitLengths.data(), BD, 19);
  std::uint32_t i = 0;
  while (i < tableSize) {
    if (in_.inAddr > kLengthsRefill) RefillInput(false);
    if (in_.Overrun()) return Fail("Packed data ended inside the code tables.");
    const std::uint32_t n = DecodeNumber(in_, BD);
    if (n < 16) {
      table[i] = static_cast<std::uint8_t>((n + oldTable_[i]) & 15);
      ++i;
    } else if (n == 16) {
      if (i == 0) return Fail("Code tables broken (repeat before the first length).");
      std::uint32_t count = ReadBits(2) + 3;
      for (; count > 0 && i < tableSize; --count, ++i)
        table[i] = table[i - 1];
    } else {
      std::uint32_t count = n == 17 ? ReadBits(3) + 3 : ReadBits(7) + 11;
      for (; count > 0 && i < tableSize; --count, ++i)
        table[i] = 0;
    }
  }
  if (in_.Overrun()) return Fail("Packed data ended inside the code tables.");
  return true;
}

bool Rar20Unpacker::ReadTables() {
  if (in_.inAddr > kTablesRefill) RefillInput(false);
  if (in_.Overrun()) return Fail("Packed data ended before the code tables.");
  const std::uint32_t flags = in_.getbits();
  audio_ = (flags & 0x8000) != 0;
  if (!(flags & 0x4000)) oldTable_ = {};
  in_.addbits(2);
  std::uint32_t tableSize = kLzTableSize;
  if (audio_) {
    // The channel count is the two bits right after the two flag bits.
    channels_ = ReadBits(2) + 1;
    if (curChannel_ >= channels_) curChannel_ = 0;
    tableSize = kAudioTableSize * channels_;
  }
  std::array<std::uint8_t, 1028> table{};
  if (!ReadTableLengths(table, tableSize)) return false;
  if (audio_) {
    for (std::uint32_t c = 0; c < channels_; ++c) {
      MakeDecodeTables(&table[kAudioTableSize * c], MD[c], kAudioTableSize);
    }
  } else {
    MakeDecodeTables(&table[0], LD, 298);
    MakeDecodeTables(&table[298], DD, 48);
    MakeDecodeTables(&table[346], RD, 28);
  }
  oldTable_ = table;
  return true;
}

bool Rar20Unpacker::CheckTableSwitch() {
  if (in_.readTop < in_.inAddr + 5) return true;
  if (audio_) {
    if (DecodeNumber(in_, MD[curChannel_]) == 256) return ReadTables();
  } else if (DecodeNumber(in_, LD) == 269) {
    return ReadTables();
  }
  return true;
}

bool Rar20Unpacker::FlushWindow() {
  const std::uint32_t count = (unpPtr_ - wrPtr_) & kWindowMask;
  if (out_ != nullptr) {
    if (std::uint64_t(produced_) + count > outSize_) {
      destLeft_ = -1;
      return Fail("Fatal! Buffer overrun during decompression!");
    }
    const std::uint32_t first = std::min(count, kWindowSize - wrPtr_);
    std::memcpy(out_ + produced_, window_.data() + wrPtr_, first);
    std::memcpy(out_ + produced_ + first, window_.data(), count - first);
    produced_ += count;
  }
  wrPtr_ = unpPtr_;
  return true;
}

void Rar20Unpacker::CopyString(std::uint32_t length, std::uint32_t distance) {
  oldDist_[oldDistPtr_++ & 3] = distance;
  lastDist_ = distance;
  lastLength_ = length;
  destLeft_ -= length;
  std::uint8_t* w = window_.data();
  std::uint32_t src = (unpPtr_ - distance) & kWindowMask;
  if (src + length < kWindowSize && unpPtr_ + length < kWindowSize) {
    std::uint8_t* dst = w + unpPtr_;
    const std::uint8_t* from = w + src;
    for (std::uint32_t i = 0; i < length; ++i)
      dst[i] = from[i];
    unpPtr_ += length;
    return;
  }
  for (std::uint32_t i = 0; i < length; ++i) {
    w[unpPtr_] = w[src];
    unpPtr_ = (unpPtr_ + 1) & kWindowMask;
    src = (src + 1) & kWindowMask;
  }
}

bool Rar20Unpacker::DecodeAudioSymbol() {
  const std::uint32_t n = DecodeNumber(in_, MD[curChannel_]);
  if (n == 256) return ReadTables();
  window_[unpPtr_++] = DecodeAudio(audioState_[curChannel_], channelDelta_, n);
  if (++curChannel_ >= channels_) curChannel_ = 0;
  --destLeft_;
  return true;
}

bool Rar20Unpacker::DecodeLzSymbol() {
  const std::uint32_t n = DecodeNumber(in_, LD);
  if (n < 256) {
    window_[unpPtr_++] = static_cast<std::uint8_t>(n);
    --destLeft_;
    return true;
  }
  if (n > 269) {
    const std::uint32_t l = n - 270;
    std::uint32_t length = kCodes.lengthBase[l] + 3 + ReadBits(kCodes.lengthBits[l]);
    const std::uint32_t d = DecodeNumber(in_, DD);
    const std::uint32_t distance = kCodes.distBase[d] + 1 + ReadBits(kCodes.distBits[d]);
    if (distance >= 0x2000) ++length;
    if (distance >= 0x40000) ++length;
    CopyString(length, distance);
    return true;
  }
  if (n == 269) return ReadTables();
  if (n == 256) {
    CopyString(lastLength_, lastDist_);
    return true;
  }
  if (n < 261) {
    const std::uint32_t distance = oldDist_[(oldDistPtr_ - (n - 256)) & 3];
    const std::uint32_t l = DecodeNumber(in_, RD);
    std::uint32_t length = kCodes.lengthBase[l] + 2 + ReadBits(kCodes.lengthBits[l]);
    if (distance >= 0x101) ++length;
    if (distance >= 0x2000) ++length;
    if (distance >= 0x40000) ++length;
    CopyString(length, distance);
    return true;
  }
  const std::uint32_t s = n - 261;
  const std::uint32_t distance = kShortBase[s] + 1 + ReadBits(kShortBits[s]);
  CopyString(2, distance);
  return true;
}

bool Rar20Unpacker::UnpackRar20(PackedStream& stream, std::uint32_t unpSize, bool solid,
                                std::uint8_t* out, std::uint32_t& produced) {
  stream_ = &stream;
  out_ = out;
  outSize_ = unpSize;
  produced_ = 0;
  produced = 0;
  error_.clear();
  InitUnpack(solid);
  RefillInput(true);
  if (!solid && !ReadTables()) return false;
  destLeft_ = std::int64_t(unpSize) - 1;
  while (destLeft_ >= 0) {
    unpPtr_ &= kWindowMask;
    if (in_.inAddr > kMainRefill) RefillInput(false);
    if (wrPtr_ != unpPtr_ && ((wrPtr_ - unpPtr_) & kWindowMask) < kFlushMargin) {
      if (!FlushWindow()) return false;
    }
    const bool ok = audio_ ? DecodeAudioSymbol() : DecodeLzSymbol();
    if (!ok) return false;
    if (in_.Overrun()) return Fail("Packed data ended before the member was complete.");
  }
  unpPtr_ &= kWindowMask;
  // Tables that open the next member of a solid archive; when they are broken, that
  // member's own check fails, not this one.
  (void)CheckTableSwitch();
  const bool flushed = FlushWindow();
  produced = produced_;
  return flushed;
}
