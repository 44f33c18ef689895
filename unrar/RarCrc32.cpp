// Two ways to the same CRC register: eight bytes a step through eight tables (each table
// advances the register by one more byte), and, on processors with carry-less
// multiplication, 64 bytes a step by folding the data with constants of the polynomial.
// Both give exactly the byte-at-a-time result; short pieces and the tail of a long one
// go through the tables.
#include "unrar/RarCrc32.h"

#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define QUARN_CRC_CLMUL 1
#endif

namespace {

constexpr std::uint32_t kPolynomial = 0xEDB88320u;

using SliceTables = std::array<CrcTable, 8>;

SliceTables BuildTables() {
  SliceTables t{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) {
      c = (c & 1) ? (c >> 1) ^ kPolynomial : c >> 1;
    }
    t[0][n] = c;
  }
  for (std::uint32_t n = 0; n < 256; ++n) {
    for (std::size_t k = 1; k < t.size(); ++k) {
      t[k][n] = (t[k - 1][n] >> 8) ^ t[0][t[k - 1][n] & 0xFF];
    }
  }
  return t;
}

const SliceTables& Tables() {
  static const SliceTables tables = BuildTables();
  return tables;
}

std::uint32_t UpdateByTables(std::uint32_t crc, const std::uint8_t* data, std::size_t n) {
  const SliceTables& t = Tables();
  while (n >= 8) {
    std::uint32_t lo = 0, hi = 0;
    std::memcpy(&lo, data, 4);
    std::memcpy(&hi, data + 4, 4);
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    lo = __builtin_bswap32(lo);
    hi = __builtin_bswap32(hi);
#endif
    lo ^= crc;
    crc = t[7][lo & 0xFF] ^ t[6][(lo >> 8) & 0xFF] ^ t[5][(lo >> 16) & 0xFF] ^ t[4][lo >> 24] ^
          t[3][hi & 0xFF] ^ t[2][(hi >> 8) & 0xFF] ^ t[1][(hi >> 16) & 0xFF] ^ t[0][hi >> 24];
    data += 8;
    n -= 8;
  }
  for (std::size_t i = 0; i < n; ++i) {
    crc = t[0][(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  }
  return crc;
}

#if defined(QUARN_CRC_CLMUL)

// Folding constants of the reflected polynomial: x^(k) mod P for the distances that one
// fold step spans (four lanes of 128 bits, one lane, 64 and 32 bits), then the Barrett
// constants P' and u for the final reduction to 32 bits.
alignas(16) constexpr std::uint64_t kFold4[2] = {0x0154442bd4, 0x01c6e41596};
alignas(16) constexpr std::uint64_t kFold1[2] = {0x01751997d0, 0x00ccaa009e};
alignas(16) constexpr std::uint64_t kFold64[2] = {0x0163cd6124, 0x0000000000};
alignas(16) constexpr std::uint64_t kBarrett[2] = {0x01db710641, 0x01f7011641};

__attribute__((target("pclmul,sse4.1"))) __m128i Fold(__m128i acc, __m128i k, __m128i next) {
  const __m128i lo = _mm_clmulepi64_si128(acc, k, 0x00);
  const __m128i hi = _mm_clmulepi64_si128(acc, k, 0x11);
  return _mm_xor_si128(_mm_xor_si128(hi, lo), next);
}

__attribute__((target("pclmul,sse4.1"))) __m128i Load(const std::uint8_t* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// n is at least 64 and a multiple of 16.
__attribute__((target("pclmul,sse4.1"))) std::uint32_t UpdateByClmul(std::uint32_t crc,
                                                                     const std::uint8_t* data,
                                                                     std::size_t n) {
  __m128i x1 = _mm_xor_si128(Load(data), _mm_cvtsi32_si128(static_cast<int>(crc)));
  __m128i x2 = Load(data + 16);
  __m128i x3 = Load(data + 32);
  __m128i x4 = Load(data + 48);
  data += 64;
  n -= 64;
  __m128i k = _mm_load_si128(reinterpret_cast<const __m128i*>(kFold4));
  for (; n >= 64; data += 64, n -= 64) {
    x1 = Fold(x1, k, Load(data));
    x2 = Fold(x2, k, Load(data + 16));
    x3 = Fold(x3, k, Load(data + 32));
    x4 = Fold(x4, k, Load(data + 48));
  }
  k = _mm_load_si128(reinterpret_cast<const __m128i*>(kFold1));
  x1 = Fold(x1, k, x2);
  x1 = Fold(x1, k, x3);
  x1 = Fold(x1, k, x4);
  for (; n >= 16; data += 16, n -= 16) {
    x1 = Fold(x1, k, Load(data));
  }
  // 128 bits to 64.
  const __m128i low32 = _mm_setr_epi32(~0, 0, ~0, 0);
  __m128i x2b = _mm_clmulepi64_si128(x1, k, 0x10);
  x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), x2b);
  k = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(kFold64));
  x2b = _mm_srli_si128(x1, 4);
  x1 = _mm_and_si128(x1, low32);
  x1 = _mm_xor_si128(_mm_clmulepi64_si128(x1, k, 0x00), x2b);
  // Barrett reduction to 32 bits.
  k = _mm_load_si128(reinterpret_cast<const __m128i*>(kBarrett));
  x2b = _mm_and_si128(x1, low32);
  x2b = _mm_clmulepi64_si128(x2b, k, 0x10);
  x2b = _mm_and_si128(x2b, low32);
  x2b = _mm_clmulepi64_si128(x2b, k, 0x00);
  x1 = _mm_xor_si128(x1, x2b);
  return static_cast<std::uint32_t>(_mm_extract_epi32(x1, 1));
}

bool HaveClmul() {
  static const bool have = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
  return have;
}

#endif

constexpr std::size_t kClmulMinimum = 64;

}  // namespace

const CrcTable& RarCrcTable() {
  return Tables()[0];
}

void InitCrcTable() {
  (void)RarCrcTable();
}

std::uint32_t UpdateCrc32(std::uint32_t start, const std::uint8_t* data, std::size_t n) {
  std::uint32_t crc = start;
#if defined(QUARN_CRC_CLMUL)
  if (n >= kClmulMinimum && HaveClmul()) {
    const std::size_t whole = n & ~std::size_t{15};
    crc = UpdateByClmul(crc, data, whole);
    data += whole;
    n -= whole;
  }
#endif
  return UpdateByTables(crc, data, n);
}

std::uint32_t UpdateCrc32ByTables(std::uint32_t start, const std::uint8_t* data, std::size_t n) {
  return UpdateByTables(start, data, n);
}

std::uint32_t RarCrc32(const std::uint8_t* data, std::size_t n) {
  return ~UpdateCrc32(0xFFFFFFFFu, data, n);
}
