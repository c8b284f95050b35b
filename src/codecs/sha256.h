// SHA-256 (FIPS 180-4) of a byte string, for the settings fingerprint.
//
// Small and self-contained: the program links nothing but the C++ runtime.
// Feed bytes in any pieces with add(), then take the digest once. Where the
// processor has the SHA instructions (x86-64), blocks are hashed with them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace setxfer {

class Sha256 {
 public:
  Sha256();
  void add(std::string_view bytes);
  // The 32-byte digest; the object is used up.
  std::array<uint8_t, 32> digest();
  // The digest as 64 lower-case hexadecimal digits.
  std::string hex();

 private:
  void blocks(const uint8_t* p, size_t n);
  std::array<uint32_t, 8> h_;
  std::array<uint8_t, 64> buf_{};
  size_t used_ = 0;
  uint64_t length_ = 0;  // bytes added
};

// The digest of `bytes` in hexadecimal.
std::string sha256_hex(std::string_view bytes);

// A seam for tests: true makes every digest from now on use the portable
// code alone, false lets the processor's SHA instructions be used again.
void sha256_portable_only(bool on);

}  // namespace setxfer
