// SHA-256; see sha256.h.
#include "codecs/sha256.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <cpuid.h>
#include <immintrin.h>
// Defined only for GCC or Clang on x86-64; elsewhere the intrinsics and the CPUID test drop out
// and blocks() keeps just the portable loop.
#define SETXFER_SHA_NI 1
#endif

namespace setxfer {
namespace {

// Indexed by round number on both paths: the portable code takes one constant a round, the SHA
// instructions load four in a row, so the order must stay.
constexpr std::array<uint32_t, 64> kRound = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// n must lie in 1 to 31, as a shift by 32 is undefined; the calls here use 2 to 25.
constexpr uint32_t rotr(uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

// The portable compression of one 64-byte block into the state.
void compress(std::array<uint32_t, 8>& state, const uint8_t* p);

#ifdef SETXFER_SHA_NI
// The same with the processor's SHA instructions, for n blocks: the state
// is held as the instructions take it (ABEF and CDGH) from the first block
// to the last.
__attribute__((target("sha,sse4.1"))) void compress_sha_ni(std::array<uint32_t, 8>& state, const uint8_t* p,
                                                             size_t n) {
  // Reverses the bytes within each 32-bit lane, because message words are big-endian: 61 62 63 64
  // in memory becomes 0x61626364.
  const __m128i byte_swap = _mm_set_epi64x(0x0c0d0e0f08090a0bLL, 0x0405060700010203LL);
  __m128i dcba = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&state[0]));
  __m128i hgfe = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&state[4]));
  // The names list the lanes from highest to lowest, so state[0], the lowest lane loaded, is the
  // last letter of dcba.
  const __m128i cdab = _mm_shuffle_epi32(dcba, 0xB1);
  const __m128i efgh = _mm_shuffle_epi32(hgfe, 0x1B);
  __m128i abef = _mm_alignr_epi8(cdab, efgh, 8);
  __m128i cdgh = _mm_blend_epi16(efgh, cdab, 0xF0);
  for (; n > 0; --n, p += 64) {
    const __m128i abef_before = abef;
    const __m128i cdgh_before = cdgh;
    __m128i w[4];  // the message words of the last four groups of four rounds
    for (int g = 0; g < 16; ++g) {
      __m128i& x = w[g % 4];
      if (g < 4) {
        x = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * g)), byte_swap);
      } else {
        // w is a ring: x still holds the words from 16 back until it is overwritten. For g = 4 it
        // holds words 0-3, the shifted pair prev2 and prev supplies words 9-12 (seven back), and
        // the result is words 16-19.
        const __m128i& prev = w[(g + 3) % 4];
        const __m128i& prev2 = w[(g + 2) % 4];
        const __m128i t = _mm_add_epi32(_mm_sha256msg1_epu32(x, w[(g + 1) % 4]), _mm_alignr_epi8(prev, prev2, 4));
        x = _mm_sha256msg2_epu32(t, prev);
      }
      __m128i m = _mm_add_epi32(x, _mm_loadu_si128(reinterpret_cast<const __m128i*>(&kRound[static_cast<size_t>(4 * g)])));
      // Each instruction does two rounds with the low two words of m and returns the new ABEF,
      // while the old ABEF serves as the new CDGH. The variables thus trade roles and are back in
      // place after the second call; the shuffle between brings down the upper two words.
      cdgh = _mm_sha256rnds2_epu32(cdgh, abef, m);
      m = _mm_shuffle_epi32(m, 0x0E);
      abef = _mm_sha256rnds2_epu32(abef, cdgh, m);
    }
    abef = _mm_add_epi32(abef, abef_before);
    cdgh = _mm_add_epi32(cdgh, cdgh_before);
  }
  // Undoes the lane order from the start, so that state is again a to h, as the portable code
  // expects it.
  const __m128i feba = _mm_shuffle_epi32(abef, 0x1B);
  const __m128i dchg = _mm_shuffle_epi32(cdgh, 0xB1);
  dcba = _mm_blend_epi16(feba, dchg, 0xF0);
  hgfe = _mm_alignr_epi8(dchg, feba, 8);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(&state[0]), dcba);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(&state[4]), hgfe);
}

// Whether the processor has the SHA instructions (CPUID leaf 7, EBX bit 29)
// and SSE4.1 (leaf 1, ECX bit 19), which the code above uses with them.
bool has_sha_ni() {
  // The static is initialised once, so CPUID runs on the first call only.
  static const bool has = [] {
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid(1, &a, &b, &c, &d) || !(c & (1U << 19))) return false;
    return __get_cpuid_count(7, 0, &a, &b, &c, &d) && (b & (1U << 29)) != 0;
  }();
  return has;
}
#endif

std::atomic<bool> g_portable_only{false};

}  // namespace

// Takes effect at the next blocks() call, even midway through a message, since both paths leave h_
// in the same form.
void sha256_portable_only(bool on) { g_portable_only = on; }

// p must have 64 * n readable bytes; n may be 0, which leaves h_ as it was.
void Sha256::blocks(const uint8_t* p, size_t n) {
#ifdef SETXFER_SHA_NI
  if (!g_portable_only.load(std::memory_order_relaxed) && has_sha_ni()) {
    compress_sha_ni(h_, p, n);
    return;
  }
#endif
  for (; n > 0; --n, p += 64) compress(h_, p);
}

Sha256::Sha256()
    : h_{0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19} {}

namespace {

void compress(std::array<uint32_t, 8>& state, const uint8_t* p) {
  uint32_t w[64];
  for (int i = 0; i < 16; ++i) {
    // Built byte by byte, so neither the host's byte order nor the alignment of p matters.
    w[i] = static_cast<uint32_t>(p[4 * i]) << 24 | static_cast<uint32_t>(p[4 * i + 1]) << 16 |
           static_cast<uint32_t>(p[4 * i + 2]) << 8 | p[4 * i + 3];
  }
  for (int i = 16; i < 64; ++i) {
    const uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
    const uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
    w[i] = w[i - 16] + s0 + w[i - 7] + s1;
  }
  uint32_t a = state[0], b = state[1], c = state[2], d = state[3], e = state[4], f = state[5], g = state[6], h = state[7];
  // Eight rounds at a time, the eight words taking each other's parts in
  // turn instead of being moved along after every round.
  const auto round = [&w](uint32_t x, uint32_t y, uint32_t z, uint32_t& dd, uint32_t ee, uint32_t ff, uint32_t gg,
                          uint32_t& hh, int i) {
    // The ee term picks the bit of ff where ee is 1 and of gg where it is 0; the last term of t2
    // is the majority of x, y and z. Sums wrap modulo 2^32, as the algorithm requires.
    const uint32_t t1 = hh + (rotr(ee, 6) ^ rotr(ee, 11) ^ rotr(ee, 25)) + (gg ^ (ee & (ff ^ gg))) + kRound[i] + w[i];
    const uint32_t t2 = (rotr(x, 2) ^ rotr(x, 13) ^ rotr(x, 22)) + ((x & y) | (z & (x | y)));
    dd += t1;
    hh = t1 + t2;
  };
  for (int i = 0; i < 64; i += 8) {
    round(a, b, c, d, e, f, g, h, i);
    // After the first round h holds the new a and d the new e, so the arguments shift by one
    // place; after eight calls each variable has its own role again.
    round(h, a, b, c, d, e, f, g, i + 1);
    round(g, h, a, b, c, d, e, f, i + 2);
    round(f, g, h, a, b, c, d, e, i + 3);
    round(e, f, g, h, a, b, c, d, i + 4);
    round(d, e, f, g, h, a, b, c, i + 5);
    round(c, d, e, f, g, h, a, b, i + 6);
    round(b, c, d, e, f, g, h, a, i + 7);
  }
  state[0] += a;
  state[1] += b;
  state[2] += c;
  state[3] += d;
  state[4] += e;
  state[5] += f;
  state[6] += g;
  state[7] += h;
}

}  // namespace

void Sha256::add(std::string_view bytes) {
  const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
  size_t n = bytes.size();
  length_ += n;
  // Tops up a partial block first. With 10 bytes held and 100 added, 54 complete the block, and
  // the remaining 46 go to the buffer below.
  if (used_ > 0) {
    const size_t take = std::min(n, buf_.size() - used_);
    std::memcpy(buf_.data() + used_, p, take);
    used_ += take;
    p += take;
    n -= take;
    if (used_ < buf_.size()) return;
    blocks(buf_.data(), 1);
    used_ = 0;
  }
  blocks(p, n / 64);
  p += n / 64 * 64;
  n %= 64;
  std::memcpy(buf_.data(), p, n);
  // Stays below 64 between calls, which leaves digest() room for its 0x80 byte.
  used_ = n;
}

std::array<uint8_t, 32> Sha256::digest() {
  // The message, a one bit, zeros to 56 bytes of the last block, and the
  // length in bits, big-endian.
  const uint64_t bits = length_ * 8;
  buf_[used_++] = 0x80;
  // The length needs the last eight bytes. A 55-byte tail gives used_ = 56 and fits in one block;
  // a 56-byte tail gives 57 and needs a second.
  if (used_ > 56) {
    std::memset(buf_.data() + used_, 0, 64 - used_);
    blocks(buf_.data(), 1);
    used_ = 0;
  }
  std::memset(buf_.data() + used_, 0, 56 - used_);
  for (int i = 0; i < 8; ++i) buf_[56 + i] = static_cast<uint8_t>(bits >> (56 - 8 * i));
  blocks(buf_.data(), 1);
  std::array<uint8_t, 32> out{};
  for (int i = 0; i < 32; ++i) out[i] = static_cast<uint8_t>(h_[i / 4] >> (24 - 8 * (i % 4)));
  return out;
}

std::string Sha256::hex() {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string s;
  // Calls digest(), so the object is used up here too: take either form, not both.
  for (uint8_t b : digest()) {
    s += kHex[b >> 4];
    s += kHex[b & 15];
  }
  return s;
}

std::string sha256_hex(std::string_view bytes) {
  Sha256 h;
  h.add(bytes);
  return h.hex();
}

}  // namespace setxfer
