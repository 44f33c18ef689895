#include "unrar/RarUnpack20.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "unrar/RarDebugLog.h"
#include "unrar/RarUnpackSinks.h"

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
constexpr std::uint32_t kLzTableSize = 374;
constexpr std::uint32_t kAudioTableSize = 257;

// The most bits one audio delta takes.
constexpr std::uint32_t kAudioSymbolBits = 15;

// How many symbols of at most maxBits each can be read before the position could pass the
// refill mark or the valid data.
std::uint32_t SymbolsWithin(const BitCursor& bits, std::uint32_t readTop, std::uint32_t maxBits) {
  const std::uint32_t limit = std::min(readTop, kMainRefill);
  const std::uint32_t at = bits.InAddr();
  return limit > at + 1 ? (limit - at - 1) * 8 / maxBits : 0;
}

constexpr const char* kOverrunText = "Fatal! Buffer overrun during decompression!";
constexpr const char* kEndedText = "Packed data ended before the member was complete.";

static_assert(Rar20Unpacker::kWindowSize == kRingSize);

}  // namespace

bool Rar20Unpacker::Fail(const char* message) {
  error_ = message;
  RAR_LOG(message);
  return false;
}

template <class Bits>
std::uint32_t Rar20Unpacker::ReadBits(Bits& bits, std::uint32_t n) {
  if (n == 0) return 0;
  const std::uint32_t value = bits.getbits() >> (16 - n);
  bits.addbits(n);
  return value;
}

// The window is made once, cleared; a non-solid member clears it again only when an
// earlier member has written to it.
bool Rar20Unpacker::PrepareWindow(bool solid) {
  if (!window_) {
    try {
      window_ = std::make_unique<std::uint8_t[]>(kWindowSize);
    } catch (const std::bad_alloc&) {
      return Fail("Can't allocate memory for decompression!");
    }
    windowClear_ = true;
  }
  if (!solid && !windowClear_) std::memset(window_.get(), 0, kWindowSize);
  windowClear_ = false;
  return true;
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
    len = static_cast<std::uint8_t>(ReadBits(in_, 4));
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
      std::uint32_t count = ReadBits(in_, 2) + 3;
      for (; count > 0 && i < tableSize; --count, ++i)
        table[i] = table[i - 1];
    } else {
      std::uint32_t count = n == 17 ? ReadBits(in_, 3) + 3 : ReadBits(in_, 7) + 11;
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
    channels_ = ReadBits(in_, 2) + 1;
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

void Rar20Unpacker::Remember(std::uint32_t length, std::uint32_t distance) {
  oldDist_[oldDistPtr_++ & 3] = distance;
  lastDist_ = distance;
  lastLength_ = length;
}

// Decoding steps until the member is complete, a table switch, or a failure. The read
// position lives in a local cursor, stored back before the input is refilled or read
// elsewhere. A step decodes one symbol or more and is false at a table switch.
template <class Sink, class DecodeStep>
Rar20Unpacker::RunEnd Rar20Unpacker::RunSymbols(Sink& sink, DecodeStep step) {
  BitCursor bits(in_);
  std::uint32_t readTop = in_.readTop;
  RunEnd end = RunEnd::Done;
  while (!sink.Done()) {
    if (bits.InAddr() > kMainRefill) {
      bits.StoreTo(in_);
      RefillInput(false);
      bits = BitCursor(in_);
      readTop = in_.readTop;
    }
    if (!sink.Step()) {
      Fail(kOverrunText);
      end = RunEnd::Failed;
      break;
    }
    if (!step(bits, readTop)) {
      end = RunEnd::NewTables;
      break;
    }
    if (bits.InAddr() > readTop) {
      Fail(kEndedText);
      end = RunEnd::Failed;
      break;
    }
  }
  bits.StoreTo(in_);
  return end;
}

// One LZ symbol: a literal, a match, or the table switch (false).
template <class Sink>
bool Rar20Unpacker::DecodeLzSymbol(Sink& sink, BitCursor& bits) {
  bits.Advance();
  const std::uint32_t n = DecodeNumber(bits, LD);
  if (n < 256) {
    sink.Put(static_cast<std::uint8_t>(n));
    return true;
  }
  std::uint32_t length = 0;
  std::uint32_t distance = 0;
  if (n > 269) {
    const std::uint32_t l = n - 270;
    length = kCodes.lengthBase[l] + 3 + ReadBits(bits, kCodes.lengthBits[l]);
    const std::uint32_t d = DecodeNumber(bits, DD);
    distance = kCodes.distBase[d] + 1 + ReadBits(bits, kCodes.distBits[d]);
    if (distance >= 0x2000) ++length;
    if (distance >= 0x40000) ++length;
  } else if (n == 269) {
    return false;
  } else if (n == 256) {
    length = lastLength_;
    distance = lastDist_;
  } else if (n < 261) {
    distance = oldDist_[(oldDistPtr_ - (n - 256)) & 3];
    const std::uint32_t l = DecodeNumber(bits, RD);
    length = kCodes.lengthBase[l] + 2 + ReadBits(bits, kCodes.lengthBits[l]);
    if (distance >= 0x101) ++length;
    if (distance >= 0x2000) ++length;
    if (distance >= 0x40000) ++length;
  } else {
    const std::uint32_t s = n - 261;
    distance = kShortBase[s] + 1 + ReadBits(bits, kShortBits[s]);
    length = 2;
  }
  Remember(length, distance);
  sink.Copy(length, distance);
  return true;
}

// Up to `count` audio symbols with no check between them: the caller has made sure that
// the input holds them and the sink has room. False at a table switch. The position, the
// channel and the output pointer are kept in locals, which the byte stores cannot touch.
template <class Sink>
bool Rar20Unpacker::DecodeAudioStretch(Sink& sink, BitCursor& bits, std::uint32_t count) {
  AudioStretch stretch{bits, sink.Reserve(), 0, curChannel_, channelDelta_, false};
  switch (channels_) {
    case 1:
      DecodeAudioSymbols<1>(stretch, count);
      break;
    case 2:
      DecodeAudioSymbols<2>(stretch, count);
      break;
    case 3:
      DecodeAudioSymbols<3>(stretch, count);
      break;
    default:
      DecodeAudioSymbols<4>(stretch, count);
      break;
  }
  sink.Commit(stretch.done);
  bits = stretch.bits;
  curChannel_ = stretch.channel;
  channelDelta_ = stretch.channelDelta;
  return !stretch.newTables;
}

// The symbols of one stretch for a fixed number of channels: one by one up to channel 0,
// then whole rounds over the channels, in which each channel's tables and state are known
// at compile time, then the rest one by one. A delta takes at most 15 bits, so the cursor's
// eight bytes hold three of them: within a round it moves on before every third only.
template <std::uint32_t Channels>
void Rar20Unpacker::DecodeAudioSymbols(AudioStretch& stretch, std::uint32_t count) {
  AudioStretch s = stretch;  // a local copy, out of the byte stores' reach
  const auto one = [&](std::uint32_t c, bool advance = true) {
    if (advance) s.bits.Advance();
    const std::uint32_t n = DecodeNumber(s.bits, MD[c]);
    if (n == 256) {
      s.channel = c;
      s.newTables = true;
      return false;
    }
    s.out[s.done++] = DecodeAudio(audioState_[c], s.channelDelta, n);
    s.channel = c + 1 == Channels ? 0 : c + 1;
    return true;
  };
  const auto round = [&]<std::size_t... C>(std::index_sequence<C...>) {
    return (one(static_cast<std::uint32_t>(C), C % 3 == 0) && ...);
  };
  bool more = true;
  while (more && s.channel != 0 && s.done < count)
    more = one(s.channel);
  while (more && count - s.done >= Channels)
    more = round(std::make_index_sequence<Channels>());
  while (more && s.done < count)
    more = one(s.channel);
  stretch = s;
}

template <class Sink>
bool Rar20Unpacker::DecodeMember(Sink& sink) {
  const auto lzStep = [&](BitCursor& bits, std::uint32_t) { return DecodeLzSymbol(sink, bits); };
  // Audio symbols go in stretches that the input and the sink have room for.
  const auto audioStep = [&](BitCursor& bits, std::uint32_t readTop) {
    const std::uint32_t stretch =
        std::min(sink.Room(), SymbolsWithin(bits, readTop, kAudioSymbolBits));
    return DecodeAudioStretch(sink, bits, std::max<std::uint32_t>(stretch, 1));
  };
  while (!sink.Done()) {
    const RunEnd end = audio_ ? RunSymbols(sink, audioStep) : RunSymbols(sink, lzStep);
    if (end == RunEnd::Failed) return false;
    if (end == RunEnd::NewTables && !ReadTables()) return false;
  }
  return true;
}

bool Rar20Unpacker::UnpackRar20(PackedStream& stream, std::uint32_t unpSize, bool solid,
                                const UnpackTarget& target, UnpackResult& result) {
  stream_ = &stream;
  result = UnpackResult{};
  error_.clear();
  const bool straight = target.out != nullptr && !solid && !target.laterMembersFollow;
  if (!straight && !PrepareWindow(solid)) return false;
  InitUnpack(solid);
  RefillInput(true);
  if (!solid && !ReadTables()) return false;
  if (straight) {
    StraightSink sink(target.out, unpSize);
    if (!DecodeMember(sink)) return false;
    // Tables that open the next member of a solid archive; when they are broken, that
    // member's own check fails, not this one.
    (void)CheckTableSwitch();
    if (sink.Overrun()) return Fail(kOverrunText);
    result = UnpackResult{sink.Produced(), sink.Crc()};
    return true;
  }
  WindowSink sink(window_.get(), unpPtr_, wrPtr_, unpSize, target.out);
  const bool decoded = DecodeMember(sink);
  if (decoded) (void)CheckTableSwitch();
  const bool flushed = decoded && sink.Flush();
  unpPtr_ = sink.UnpPtr() & kWindowMask;
  wrPtr_ = sink.WrPtr();
  if (!decoded) return false;
  if (!flushed) return Fail(kOverrunText);
  result = UnpackResult{sink.Produced(), sink.Crc()};
  return true;
}
