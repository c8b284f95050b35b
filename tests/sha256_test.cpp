// SHA-256 against the published test vectors and against coreutils.
#include <gtest/gtest.h>

#include <string>

#include "codecs/sha256.h"
#include "support/support.h"

namespace setxfer::test {
namespace {

TEST(Sha256, PublishedVectors) {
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
TEST(Sha256, AgreesWithCoreutilsAtEveryLengthToThreeBlocks) {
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

}  // namespace
}  // namespace setxfer::test
