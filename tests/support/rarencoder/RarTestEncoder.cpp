/*
 * Encodes members into a RAR 2.0 archive byte stream for the unpacker under test to read back.
 * BuildArchive first codes every member: LZ members become tokens through a hash-chain match
 * search, and audio members become predictor deltas. The tokens are then split into table sets of
 * tableBlockSymbols each. A second pass runs WriteMember, which emits Huffman tables, tokens and
 * switch symbols into a BitWriter. StreamState carries history, old distances, predictor state and
 * the previous table lengths across members only when the archive is solid. Each packed body may
 * be padded and encrypted, then framed by a file header whose check field is sealed last.
 */
#include "tests/support/rarencoder/RarTestEncoder.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "tests/support/rarencoder/RarBitWriter.h"
#include "tests/support/rarencoder/RarHuffman.h"
#include "unrar/RarCrc32.h"
#include "unrar/RarCrypt.h"

namespace rarenc {

namespace {

// Hash-chain candidates farther back than this are not used.
constexpr std::uint32_t kMaxDistance = 0xFFF00;

// Length and distance codes as the format defines them.
struct Codes {
  std::array<std::uint32_t, 28> lengthBase{};
  std::array<std::uint32_t, 28> lengthBits{};
  std::array<std::uint32_t, 48> distBase{};
  std::array<std::uint32_t, 48> distBits{};
  Codes() {
    const std::uint32_t lb[28] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2,
                                  2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5};
    // Each base is the previous base plus 2^bits, so values 0 to 7 map one to one onto codes 0 to
    // 7, and code 8 covers 8 and 9. For example, value 10 lands in code 9, whose base is 10.
    std::uint32_t base = 0;
    for (int i = 0; i < 28; ++i) {
      lengthBits[i] = lb[i];
      lengthBase[i] = base;
      base += 1u << lb[i];
    }
    base = 0;
    for (int i = 0; i < 48; ++i) {
      // Distance codes 0 to 3 have no extra bits, codes up to 33 gain one bit every two codes, and
      // the rest take 16 bits. For example, codes 4 and 5 have one bit each, with bases 4 and 6.
      distBits[i] = i < 4 ? 0 : (i < 34 ? (i - 2) / 2 : 16);
      distBase[i] = base;
      base += 1u << distBits[i];
    }
  }
};
const Codes kCodes;
// Short-match classes: class k covers distance-1 from kShortBase[k] upward, with kShortBits[k]
// extra bits. For example, class 1 covers 4 to 7.
constexpr std::uint32_t kShortBase[8] = {0, 4, 8, 16, 32, 64, 128, 192};
constexpr std::uint32_t kShortBits[8] = {2, 2, 3, 4, 5, 6, 6, 6};

// Scans from the top for the largest code whose base does not exceed value, so value minus that
// base is the extra-bits payload.
int LengthCode(std::uint32_t value) {  // value = length minus its fixed part
  for (int i = 27; i >= 0; --i) {
    if (value >= kCodes.lengthBase[i]) return i;
  }
  return 0;
}

int DistCode(std::uint32_t value) {  // value = distance - 1
  for (int i = 47; i >= 0; --i) {
    if (value >= kCodes.distBase[i]) return i;
  }
  return 0;
}

// One coded item: a symbol of the main table, with extra bits and a second symbol.
struct Token {
  std::uint32_t symbol = 0;  // LD symbol, or the audio delta
  std::uint32_t extra1 = 0, extra1Bits = 0;
  // -1 means no second symbol; PutToken writes the second symbol and extra2 only when it is set.
  int second = -1;  // DD or RD symbol
  bool secondIsRd = false;
  std::uint32_t extra2 = 0, extra2Bits = 0;
  std::uint32_t channel = 0;  // audio
};

// The decoder's table memory, mirrored: the last set of lengths, zero beyond its size.
struct TableWriter {
  // 1028 entries hold four audio tables of 257 each; an LZ set uses the first 374.
  std::array<std::uint8_t, 1028> old{};

  void Write(BitWriter& out, bool audio, std::uint32_t channels,
             const std::vector<std::uint8_t>& lengths, bool keep) {
    // Header bits: the audio flag, the keep flag (lengths are sent as differences from old rather
    // than from zero), and, for audio, the channel count minus one in two bits.
    out.Put(audio ? 1 : 0, 1);
    out.Put(keep ? 1 : 0, 1);
    if (!keep) old.fill(0);
    if (audio) out.Put(channels - 1, 2);
    struct Item {
      std::uint32_t sym, extra, bits;
    };
    std::vector<Item> items;
    const std::size_t n = lengths.size();
    // Lengths are run-length coded. Symbol 18 covers 11 to 138 zeros in 7 bits, symbol 17 covers 3
    // to 10 zeros in 3 bits, and symbol 16 repeats the previous length 3 to 6 times in 2 bits. For
    // example, a run of 20 zeros becomes symbol 18 with extra value 9.
    for (std::size_t i = 0; i < n;) {
      std::size_t run = 1;
      while (i + run < n && lengths[i + run] == lengths[i])
        ++run;
      if (lengths[i] == 0 && run >= 11) {
        const std::uint32_t r = static_cast<std::uint32_t>(std::min<std::size_t>(run, 138));
        items.push_back({18, r - 11, 7});
        i += r;
      } else if (lengths[i] == 0 && run >= 3) {
        const std::uint32_t r = static_cast<std::uint32_t>(std::min<std::size_t>(run, 10));
        items.push_back({17, r - 3, 3});
        i += r;
      } else if (i > 0 && lengths[i] == lengths[i - 1] && run >= 3) {
        const std::uint32_t r = static_cast<std::uint32_t>(std::min<std::size_t>(run, 6));
        items.push_back({16, r - 3, 2});
        i += r;
      } else {
        // Any other length is sent as its difference from old, mod 16. For example, a new length 3
        // over an old 5 is sent as (3 - 5) & 15 = 14.
        items.push_back({static_cast<std::uint32_t>((lengths[i] - old[i]) & 15), 0, 0});
        ++i;
      }
    }
    // The 19 run-length symbols get a code of their own; its lengths go out first in 4 bits each,
    // and 15 is the most that 4 bits can hold.
    std::vector<std::uint32_t> freq(19, 0);
    for (const Item& it : items)
      ++freq[it.sym];
    const HuffmanCode bd = MakeCode(BuildLengths(freq, 15));
    for (std::uint32_t s = 0; s < 19; ++s)
      out.Put(bd.lengths[s], 4);
    for (const Item& it : items) {
      out.Put(bd.codes[it.sym], bd.lengths[it.sym]);
      out.Put(it.extra, it.bits);
    }
    // Refilled after writing, so the next Write's differences use exactly these lengths and zeros
    // past them.
    old.fill(0);
    std::copy(lengths.begin(), lengths.end(), old.begin());
  }
};

// The state that carries from one compressed member to the next in a solid archive.
struct StreamState {
  // LZ history
  std::vector<std::uint8_t> history;
  // head3 holds the newest position for each three-byte hash, prev3 links each position to the
  // previous one with the same hash, and last2 holds the newest position of each two-byte pair; -1
  // means none.
  std::vector<std::int64_t> head3 = std::vector<std::int64_t>(1 << 16, -1);
  std::vector<std::int64_t> prev3;
  std::vector<std::int64_t> last2 = std::vector<std::int64_t>(1 << 16, -1);
  // A ring of the last four distances; oldDistPtr only counts up and is masked with & 3 on use.
  std::array<std::uint32_t, 4> oldDist{};
  std::uint32_t oldDistPtr = 0;
  std::uint32_t lastDist = 0, lastLength = 0;
  // audio predictor
  struct Channel {
    // k holds the predictor weights and d1 to d4 the recent deltas and their difference terms. dif
    // holds the error sums of the 11 candidate adjustments and is reset every 32 bytes.
    int k[5] = {0, 0, 0, 0, 0};
    int d1 = 0, d2 = 0, d3 = 0, d4 = 0, lastDelta = 0, lastChar = 0;
    std::uint32_t dif[11] = {};
    std::uint32_t count = 0;
  };
  std::array<Channel, 4> channels{};
  // The last delta of whichever channel coded the previous byte, shared by all channels.
  int channelDelta = 0;
  std::uint32_t curChannel = 0;
  TableWriter tables;
};

std::uint32_t Hash3(const std::uint8_t* p) {
  // Mixes three bytes into 16 bits to index head3; unequal triples can share a hash, and
  // MatchLength measures the real match.
  return ((p[0] << 8) ^ (p[1] << 4) ^ p[2]) & 0xFFFF;
}

// A position is hashed only once enough bytes follow it; AppendHistory inserts the final two
// positions of earlier data again once more bytes arrive.
void Insert(StreamState& s, std::size_t pos) {
  const auto& h = s.history;
  if (pos + 2 < h.size()) {
    const std::uint32_t k = Hash3(&h[pos]);
    s.prev3[pos] = s.head3[k];
    s.head3[k] = static_cast<std::int64_t>(pos);
  }
  if (pos + 1 < h.size()) s.last2[(h[pos] << 8) | h[pos + 1]] = static_cast<std::int64_t>(pos);
}

std::uint32_t MatchLength(const std::vector<std::uint8_t>& h, std::size_t pos, std::size_t from,
                          std::size_t limit) {
  std::uint32_t l = 0;
  // limit bounds pos + l. Since from lies before pos, the compare may run into bytes the match
  // itself produces, as LZ copies allow.
  while (pos + l < limit && h[from + l] == h[pos + l])
    ++l;
  return l;
}

// Far distances need longer matches: one byte more from 0x2000 and another from 0x40000. OldAdjust
// adds one more from 0x101. For example, d = 0x3000 gives LongAdjust 1 and OldAdjust 2.
std::uint32_t LongAdjust(std::uint32_t d) {
  return (d >= 0x2000) + (d >= 0x40000);
}
std::uint32_t OldAdjust(std::uint32_t d) {
  return (d >= 0x101) + LongAdjust(d);
}

// Every match of any kind enters the ring and becomes the candidate for the repeat symbol.
void Remember(StreamState& s, std::uint32_t length, std::uint32_t distance) {
  s.oldDist[s.oldDistPtr++ & 3] = distance;
  s.lastDist = distance;
  s.lastLength = length;
}

// Chooses one token at pos (end: the member's end in the history); returns its length.
std::uint32_t NextLzToken(StreamState& s, std::size_t pos, std::size_t end, Token& t) {
  const auto& h = s.history;
  // A match is at most 258 bytes and never runs past the member's end.
  const std::size_t maxLen = std::min<std::size_t>(end - pos, 255 + 3);
  // Repeat of the very last match.
  if (s.lastLength >= 2 && s.lastDist <= pos && s.lastLength <= end - pos &&
      MatchLength(h, pos, pos - s.lastDist, pos + s.lastLength) == s.lastLength) {
    // Symbol 256 carries no extra bits: the decoder reuses lastLength and lastDist as they stand.
    t.symbol = 256;
    const std::uint32_t length = s.lastLength;
    Remember(s, length, s.lastDist);
    return length;
  }
  // One of the four old distances.
  for (std::uint32_t k = 1; k <= 4; ++k) {
    // k = 1 is the newest distance, so symbols 257 to 260 go from newest to oldest.
    const std::uint32_t d = s.oldDist[(s.oldDistPtr - k) & 3];
    if (d == 0 || d > pos) continue;
    const std::uint32_t adj = OldAdjust(d);
    const std::uint32_t l =
        MatchLength(h, pos, pos - d, pos + std::min<std::size_t>(maxLen, 257 + adj));
    if (l >= 4 + adj) {
      // The length goes through the RD table, reduced by 2 + adj. For example, l = 10 at d = 0x300
      // (adj 1) sends value 7, which is RD code 7 with no extra bits.
      const std::uint32_t value = l - 2 - adj;
      const int lc = LengthCode(value);
      t.symbol = 256 + k;
      t.second = lc;
      t.secondIsRd = true;
      t.extra2 = value - kCodes.lengthBase[lc];
      t.extra2Bits = kCodes.lengthBits[lc];
      Remember(s, l, d);
      return l;
    }
  }
  // The longest match along the hash chain.
  std::uint32_t bestLen = 0, bestDist = 0;
  if (pos + 2 < end) {
    std::int64_t cand = s.head3[Hash3(&h[pos])];
    // At most 24 chain steps from the newest candidate. A strictly longer match wins, so on a tie
    // the nearer one, found first, is kept.
    for (int depth = 0; cand >= 0 && depth < 24; ++depth, cand = s.prev3[cand]) {
      const std::uint32_t d = static_cast<std::uint32_t>(pos - cand);
      if (d > kMaxDistance) break;
      const std::uint32_t l =
          MatchLength(h, pos, cand, pos + std::min<std::size_t>(maxLen + LongAdjust(d), end - pos));
      // A long match must reach 3 bytes, plus one byte for each LongAdjust threshold its distance
      // passes.
      if (l >= 3 + LongAdjust(d) && l > bestLen) {
        bestLen = l;
        bestDist = d;
      }
    }
  }
  if (bestLen > 0) {
    // Example: a 5-byte match at distance 100 gives value 2, so symbol 272. Distance-1 = 99 gives
    // DD code 13 (base 96), with extra value 3 in 5 bits.
    const std::uint32_t value = bestLen - 3 - LongAdjust(bestDist);
    const int lc = LengthCode(value);
    const int dc = DistCode(bestDist - 1);
    t.symbol = 270 + lc;
    t.extra1 = value - kCodes.lengthBase[lc];
    t.extra1Bits = kCodes.lengthBits[lc];
    t.second = dc;
    t.extra2 = bestDist - 1 - kCodes.distBase[dc];
    t.extra2Bits = kCodes.distBits[dc];
    Remember(s, bestLen, bestDist);
    return bestLen;
  }
  // A two-byte match close by.
  if (pos + 1 < end) {
    const std::int64_t cand = s.last2[(h[pos] << 8) | h[pos + 1]];
    // Only distances 1 to 256 fit the eight short classes. The class is the highest whose base
    // does not exceed d - 1. For example, d = 20 gives class 3, symbol 264, and extra value 3 in 4
    // bits.
    if (cand >= 0 && pos - cand <= 256 && pos - cand >= 1) {
      const std::uint32_t d = static_cast<std::uint32_t>(pos - cand);
      int sc = 7;
      while (d - 1 < kShortBase[sc])
        --sc;
      t.symbol = 261 + sc;
      t.extra1 = d - 1 - kShortBase[sc];
      t.extra1Bits = kShortBits[sc];
      Remember(s, 2, d);
      return 2;
    }
  }
  // With no usable match, the byte becomes literal symbol 0 to 255.
  t.symbol = h[pos];
  return 1;
}

// Appends a member's bytes to the history that later matches may refer to; returns
// where they start.
std::size_t AppendHistory(StreamState& s, const std::vector<std::uint8_t>& data) {
  const std::size_t start = s.history.size();
  s.history.insert(s.history.end(), data.begin(), data.end());
  // prev3 grows with the history, and new positions start unlinked.
  s.prev3.resize(s.history.size(), -1);
  // Earlier members' last positions can now be hashed with their full three bytes.
  for (std::size_t p = start >= 2 ? start - 2 : 0; p < start; ++p)
    Insert(s, p);
  return start;
}

std::vector<Token> TokenizeLz(StreamState& s, const std::vector<std::uint8_t>& data) {
  const std::size_t start = AppendHistory(s, data);
  const std::size_t end = s.history.size();
  std::vector<Token> tokens;
  // A token's positions are inserted only after the token is chosen, so a match never finds
  // itself.
  for (std::size_t pos = start; pos < end;) {
    Token t;
    const std::uint32_t len = NextLzToken(s, pos, end, t);
    tokens.push_back(t);
    for (std::uint32_t i = 0; i < len; ++i)
      Insert(s, pos + i);
    pos += len;
  }
  return tokens;
}

std::uint32_t AudioDelta(StreamState::Channel& v, int& channelDelta, std::uint8_t byte) {
  // Follows the decoder's predictor. It shifts the delta history, predicts from lastChar and the
  // weighted deltas, and codes the prediction minus the actual byte, mod 256. It then updates its
  // state from the actual byte, so both sides stay in step.
  v.count++;
  v.d4 = v.d3;
  v.d3 = v.d2;
  v.d2 = v.lastDelta - v.d1;
  v.d1 = v.lastDelta;
  const int predicted = ((8 * v.lastChar + v.k[0] * v.d1 + v.k[1] * v.d2 + v.k[2] * v.d3 +
                          v.k[3] * v.d4 + v.k[4] * channelDelta) >>
                         3) &
                        0xFF;
  const std::uint32_t delta = static_cast<std::uint32_t>(predicted - byte) & 0xFF;
  // The signed error times 8 is scored against 11 variants, each shifted by plus or minus one
  // delta term. Every 32 bytes, the smallest sum picks which weight to move.
  const int d = static_cast<int>(static_cast<std::int8_t>(delta)) * 8;
  const int values[11] = {d,        d - v.d1, d + v.d1, d - v.d2,         d + v.d2,        d - v.d3,
                          d + v.d3, d - v.d4, d + v.d4, d - channelDelta, d + channelDelta};
  for (int i = 0; i < 11; ++i)
    v.dif[i] += static_cast<std::uint32_t>(std::abs(values[i]));
  channelDelta = v.lastDelta =
      static_cast<std::int8_t>(static_cast<std::uint8_t>(byte - v.lastChar));
  v.lastChar = byte;
  if ((v.count & 0x1F) == 0) {
    int best = 0;
    std::uint32_t minDif = v.dif[0];
    for (int i = 1; i < 11; ++i) {
      if (v.dif[i] < minDif) {
        minDif = v.dif[i];
        best = i;
      }
    }
    for (auto& x : v.dif)
      x = 0;
    if (best > 0) {
      // Indices 1 and 2 belong to k[0], 3 and 4 to k[1], and so on. Odd indices lower the weight,
      // down to -17; even ones raise it, up to 16.
      int& k = v.k[(best - 1) / 2];
      if (best % 2 == 1 && k >= -16) --k;
      if (best % 2 == 0 && k < 16) ++k;
    }
  }
  return delta;
}

std::vector<Token> TokenizeAudio(StreamState& s, const std::vector<std::uint8_t>& data,
                                 std::uint32_t channels) {
  // A channel position left over from a member with more channels starts again at 0.
  if (s.curChannel >= channels) s.curChannel = 0;
  const std::size_t start = AppendHistory(s, data);
  // Audio makes no matches, but every byte still enters the hash chains, so a later LZ member in a
  // solid stream can match against it.
  for (std::size_t p = start; p < s.history.size(); ++p)
    Insert(s, p);
  std::vector<Token> tokens;
  for (std::uint8_t byte : data) {
    Token t;
    t.channel = s.curChannel;
    t.symbol = AudioDelta(s.channels[s.curChannel], s.channelDelta, byte);
    tokens.push_back(t);
    if (++s.curChannel >= channels) s.curChannel = 0;
  }
  return tokens;
}

// One table set: lengths for every symbol the block uses, switch symbols included.
struct TableSet {
  bool audio = false;
  std::uint32_t channels = 1;
  std::vector<std::uint8_t> lengths;  // 374, or 257 per channel
  HuffmanCode ld, dd, rd;
  std::array<HuffmanCode, 4> md;
};

TableSet MakeTables(const std::vector<Token>& tokens, std::size_t from, std::size_t to, bool audio,
                    std::uint32_t channels) {
  TableSet set;
  set.audio = audio;
  set.channels = channels;
  auto slice = [](const std::vector<std::uint8_t>& v, std::size_t a, std::size_t n) {
    return std::vector<std::uint8_t>(v.begin() + static_cast<long>(a),
                                     v.begin() + static_cast<long>(a + n));
  };
  if (audio) {
    // One 257-symbol table per channel, with 256 as the switch symbol.
    std::vector<std::vector<std::uint32_t>> freq(channels, std::vector<std::uint32_t>(257, 0));
    for (std::size_t i = from; i < to; ++i)
      ++freq[tokens[i].channel][tokens[i].symbol];
    for (std::uint32_t c = 0; c < channels; ++c) {
      freq[c][256] = 1;  // the table switch
      freq[c][0] += 1;   // and a filler
      const auto len = BuildLengths(freq[c], 15);
      set.lengths.insert(set.lengths.end(), len.begin(), len.end());
      set.md[c] = MakeCode(len);
    }
    return set;
  }
  // LD has 298 symbols: 0 to 255 literals, 256 repeat, 257 to 260 old distances, 261 to 268 short
  // matches, 269 switch, and 270 to 297 long matches. DD has 48 symbols and RD 28.
  std::vector<std::uint32_t> ld(298, 0), dd(48, 0), rd(28, 0);
  for (std::size_t i = from; i < to; ++i) {
    const Token& t = tokens[i];
    ++ld[t.symbol];
    if (t.second >= 0) ++(t.secondIsRd ? rd : dd)[t.second];
  }
  // Switch symbol 269 and literal 0 always get a code, since WriteMember and PutFiller may emit
  // them whatever the block holds.
  ld[269] = 1;
  ld[0] += 1;
  const auto ll = BuildLengths(ld, 15), dl = BuildLengths(dd, 15), rl = BuildLengths(rd, 15);
  set.lengths = ll;
  set.lengths.insert(set.lengths.end(), dl.begin(), dl.end());
  set.lengths.insert(set.lengths.end(), rl.begin(), rl.end());
  // The codes are cut back out of the joined lengths, in the order TableWriter sends them.
  set.ld = MakeCode(slice(set.lengths, 0, 298));
  set.dd = MakeCode(slice(set.lengths, 298, 48));
  set.rd = MakeCode(slice(set.lengths, 346, 28));
  return set;
}

void PutSymbol(BitWriter& out, const HuffmanCode& code, std::uint32_t symbol) {
  out.Put(code.codes[symbol], code.lengths[symbol]);
}

void PutToken(BitWriter& out, const TableSet& set, const Token& t) {
  if (set.audio) {
    PutSymbol(out, set.md[t.channel], t.symbol);
    return;
  }
  PutSymbol(out, set.ld, t.symbol);
  out.Put(t.extra1, t.extra1Bits);
  if (t.second >= 0) {
    PutSymbol(out, t.secondIsRd ? set.rd : set.dd, static_cast<std::uint32_t>(t.second));
    out.Put(t.extra2, t.extra2Bits);
  }
}

// The switch symbol of the current set, spoken in the channel the decoder is at.
void PutSwitch(BitWriter& out, const TableSet& set, std::uint32_t channel) {
  if (set.audio) {
    PutSymbol(out, set.md[channel], 256);
  } else {
    PutSymbol(out, set.ld, 269);
  }
}

struct Coded {
  std::vector<Token> tokens;
  std::vector<std::size_t> blockStarts;  // token index of each table set
  std::vector<TableSet> sets;
  std::uint32_t endChannel = 0;  // the channel the decoder is at after the member
};

Coded CodeMember(StreamState& s, const Member& m, std::uint32_t blockSymbols) {
  Coded c;
  const bool audio = m.mode == Mode::Audio;
  c.tokens = audio ? TokenizeAudio(s, m.data, m.channels) : TokenizeLz(s, m.data);
  c.endChannel = s.curChannel;
  // `|| i == 0` keeps one set even for an empty member, so WriteMember always has sets[0]. For
  // example, 90000 tokens at 40000 per set give starts 0, 40000 and 80000.
  for (std::size_t i = 0; i < c.tokens.size() || i == 0; i += blockSymbols) {
    const std::size_t to = std::min(c.tokens.size(), i + blockSymbols);
    c.blockStarts.push_back(i);
    c.sets.push_back(MakeTables(c.tokens, i, to, audio, m.channels));
    if (to == c.tokens.size()) break;
  }
  return c;
}

void WriteTables(BitWriter& out, StreamState& s, const TableSet& set, bool keep) {
  s.tables.Write(out, set.audio, set.channels, set.lengths, keep);
}

// A symbol other than a table switch, written after a member's last one: a decoder that
// looks for a switch behind a member's data (there may be cipher padding) finds none.
void PutFiller(BitWriter& out, const TableSet& set, std::uint32_t channel) {
  // Takes the lowest coded symbol that is not the switch. MakeTables always gives symbol 0 a code,
  // so one is found.
  const HuffmanCode& code = set.audio ? set.md[channel] : set.ld;
  const std::uint32_t switchSymbol = set.audio ? 256 : 269;
  for (std::uint32_t sym = 0; sym < code.lengths.size(); ++sym) {
    if (sym != switchSymbol && code.lengths[sym] != 0) {
      PutSymbol(out, code, sym);
      return;
    }
  }
}

// Member bodies: a non-solid member opens with its tables; a solid one opens with a
// switch from the previous member's last tables to its own. Then its tokens, with the
// table switches between its sets.
void WriteMember(BitWriter& out, StreamState& s, const Coded& c, const TableSet* previous,
                 std::uint32_t previousChannel) {
  // The first compressed member, or any member of a non-solid archive: tables are built from zero
  // with keep off.
  if (previous == nullptr) {
    WriteTables(out, s, c.sets[0], false);
  } else {
    PutSwitch(out, *previous, previousChannel);
    // Keep is used only when both sets have the same number of lengths: both LZ, or audio with the
    // same channel count.
    WriteTables(out, s, c.sets[0], previous->lengths.size() == c.sets[0].lengths.size());
  }
  for (std::size_t b = 0; b < c.sets.size(); ++b) {
    const std::size_t from = c.blockStarts[b];
    const std::size_t to = b + 1 < c.sets.size() ? c.blockStarts[b + 1] : c.tokens.size();
    for (std::size_t i = from; i < to; ++i)
      PutToken(out, c.sets[b], c.tokens[i]);
    if (b + 1 < c.sets.size()) {
      // Coded in the table of the channel the next token belongs to.
      PutSwitch(out, c.sets[b], c.tokens[to].channel);
      const bool sameShape = c.sets[b].lengths.size() == c.sets[b + 1].lengths.size();
      WriteTables(out, s, c.sets[b + 1], sameShape);
    }
  }
  PutFiller(out, c.sets.back(), c.endChannel);
}

void PutLe16(std::vector<std::uint8_t>& v, std::size_t at, std::uint32_t x) {
  v[at] = static_cast<std::uint8_t>(x);
  v[at + 1] = static_cast<std::uint8_t>(x >> 8);
}

void PutLe32(std::vector<std::uint8_t>& v, std::size_t at, std::uint32_t x) {
  for (int i = 0; i < 4; ++i)
    v[at + i] = static_cast<std::uint8_t>(x >> (8 * i));
}

void SealHeader(std::vector<std::uint8_t>& header) {
  // The first two bytes take the low 16 bits of the CRC32 of everything after them, so this must
  // run after every other field is set.
  PutLe16(header, 0, RarCrc32(header.data() + 2, header.size() - 2) & 0xFFFF);
}

void Encrypt(std::vector<std::uint8_t>& packed, const std::string& password) {
  // Pads with zeros to whole 16-byte blocks; the packSize written later includes the padding.
  packed.resize((packed.size() + 15) / 16 * 16, 0);
  CryptState crypt;
  SetCryptKeys(crypt, password);
  for (std::size_t i = 0; i < packed.size(); i += 16)
    EncryptBlock(crypt, packed.data() + i);
}

std::vector<std::uint8_t> FileHeader(const Member& m, std::uint32_t packSize, std::uint16_t flags) {
  // 32 fixed bytes, then the name. Flags gain 0x8000, and the method byte differs for stored
  // members.
  std::vector<std::uint8_t> h(32 + m.name.size(), 0);
  h[2] = 0x74;
  PutLe16(h, 3, flags | 0x8000);
  PutLe16(h, 5, static_cast<std::uint32_t>(h.size()));
  PutLe32(h, 7, packSize);
  PutLe32(h, 11, static_cast<std::uint32_t>(m.data.size()));
  h[15] = m.hostOS;
  PutLe32(h, 16, RarCrc32(m.data.data(), m.data.size()));
  PutLe32(h, 20, 0x5A2C6000);  // a fixed DOS time
  h[24] = 20;
  h[25] = m.mode == Mode::Stored ? 0x30 : 0x33;
  PutLe16(h, 26, static_cast<std::uint32_t>(m.name.size()));
  PutLe32(h, 28, m.attributes);
  std::copy(m.name.begin(), m.name.end(), h.begin() + 32);
  SealHeader(h);
  return h;
}

std::vector<std::uint8_t> CommentBlock() {
  const std::string text = "test comment";
  // The block holds the text length, a version and method byte, the low 16 bits of the text's
  // CRC32, and then the text.
  std::vector<std::uint8_t> h(13 + text.size(), 0);
  h[2] = 0x75;
  PutLe16(h, 5, static_cast<std::uint32_t>(h.size()));
  PutLe16(h, 7, static_cast<std::uint32_t>(text.size()));
  h[9] = 15;
  h[10] = 0x30;
  PutLe16(h, 11,
          RarCrc32(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()) & 0xFFFF);
  std::copy(text.begin(), text.end(), h.begin() + 13);
  SealHeader(h);
  return h;
}

}  // namespace

std::vector<std::uint8_t> BuildArchive(const std::vector<Member>& members,
                                       const ArchiveOptions& options) {
  // A fixed 7-byte signature, then a 13-byte main header whose flags carry the solid bit.
  std::vector<std::uint8_t> out = {0x52, 0x61, 0x72, 0x21, 0x1A, 0x07, 0x00};
  std::vector<std::uint8_t> main(13, 0);
  main[2] = 0x73;
  PutLe16(main, 3, options.solid ? 0x0008 : 0);
  PutLe16(main, 5, 13);
  SealHeader(main);
  out.insert(out.end(), main.begin(), main.end());

  // Code every member first, then write them.
  StreamState state;
  // All members are coded first with one StreamState, reset per member unless solid. Stored
  // members leave an empty Coded and never touch the state.
  std::vector<Coded> coded(members.size());
  for (std::size_t i = 0; i < members.size(); ++i) {
    if (!options.solid) state = StreamState{};
    if (members[i].mode != Mode::Stored) {
      coded[i] =
          CodeMember(state, members[i], std::max<std::uint32_t>(options.tableBlockSymbols, 1));
    }
  }
  // Only this state's TableWriter is used while writing; it is reset per member unless the archive
  // is solid.
  StreamState writer;
  const TableSet* previous = nullptr;  // the last tables of the last compressed member
  std::uint32_t previousChannel = 0;
  for (std::size_t i = 0; i < members.size(); ++i) {
    const Member& m = members[i];
    std::vector<std::uint8_t> packed;
    std::uint16_t flags = 0;
    if (m.mode == Mode::Stored) {
      packed = m.data;
    } else {
      if (!options.solid) writer = StreamState{};
      // A compressed member after a stored one still chains to the last compressed member's
      // tables, because stored members never change previous.
      const bool solid = options.solid && previous != nullptr;
      BitWriter bits;
      WriteMember(bits, writer, coded[i], solid ? previous : nullptr, previousChannel);
      packed = bits.Finish();
      if (solid) flags |= 0x0010;
      // previous points into coded, which is not resized any more, so the pointer stays valid.
      previous = &coded[i].sets.back();
      previousChannel = coded[i].endChannel;
    }
    // With a password, every member is encrypted, stored ones included.
    if (!options.password.empty()) {
      flags |= 0x0004;
      Encrypt(packed, options.password);
    }
    if (options.commentBlocks) {
      const auto comment = CommentBlock();
      out.insert(out.end(), comment.begin(), comment.end());
    }
    const auto header = FileHeader(m, static_cast<std::uint32_t>(packed.size()), flags);
    out.insert(out.end(), header.begin(), header.end());
    out.insert(out.end(), packed.begin(), packed.end());
  }
  std::vector<std::uint8_t> end(7, 0);
  end[2] = 0x7B;
  PutLe16(end, 3, 0x4000);
  PutLe16(end, 5, 7);
  SealHeader(end);
  out.insert(out.end(), end.begin(), end.end());
  return out;
}

}  // namespace rarenc
