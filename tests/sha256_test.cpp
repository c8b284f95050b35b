// SHA-256 against the published test vectors and against coreutils.
#include <gtest/gtest.h>

#include <string>

#include "codecs/sha256.h"
#include "support/support.h"

namespace setxfer::test {
namespace {

// Each case on both ways of hashing a block: the processor's SHA
// instructions (where it has them) and the portable code.
class Sha256Ways : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override { sha256_portable_only(GetParam()); }
  void TearDown() override { sha256_portable_only(false); }
};
INSTANTIATE_TEST_SUITE_P(Sha256, Sha256Ways, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "Portable" : "Processor"; });

TEST_P(Sha256Ways, PublishedVectors) {
  struct Case {
    std::string message;
    const char* digest;
  };
  const Case cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      // 448 bits: the padding needs a block of its own.
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu",
       "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
      {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message.substr(0, 20));
    EXPECT_EQ(sha256_hex(c.message), c.digest);
    // The same message fed in pieces of every size from 1 to 130 bytes.
    for (size_t piece = 1; piece <= 130 && c.message.size() < 200; ++piece) {
      Sha256 h;
      for (size_t at = 0; at < c.message.size(); at += piece) h.add(std::string_view(c.message).substr(at, piece));
      EXPECT_EQ(h.hex(), c.digest) << piece;
    }
  }
}

// Every length around the block and padding boundaries, against sha256sum.
TEST_P(Sha256Ways, AgreesWithCoreutilsAtEveryLengthToThreeBlocks) {
#ifdef _WIN32
  GTEST_SKIP() << "sha256sum runs in a POSIX shell: the Linux build checks the same code against it";
#endif
  TempDir dir;
  std::string message;
  for (size_t n = 0; n <= 200; ++n) {
    write_file(dir.file("m"), message);
    const Result r = run_shell(dir.path, "sha256sum m");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(sha256_hex(message) + "  m\n", r.out) << n;
    message += static_cast<char>((n * 37 + 11) & 0xFF);
  }
}

// The two ways give the same digest for messages of every length to a few
// blocks, fed whole and in pieces that cut blocks anywhere.
TEST(Sha256, BothWaysOfHashingABlockAgree) {
  std::string message;
  for (size_t n = 0; n <= 700; ++n) {
    std::string digest[2];
    for (const bool portable : {false, true}) {
      sha256_portable_only(portable);
      Sha256 h;
      for (size_t at = 0; at < message.size(); at += 1 + n % 97) h.add(std::string_view(message).substr(at, 1 + n % 97));
      digest[portable] = h.hex();
      EXPECT_EQ(digest[portable], sha256_hex(message)) << n;
    }
    sha256_portable_only(false);
    EXPECT_EQ(digest[0], digest[1]) << n;
    message += static_cast<char>((n * 131 + 7) & 0xFF);
  }
}

}  // namespace
}  // namespace setxfer::test
