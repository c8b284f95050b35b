// File access of the command line: bounded reads and the streaming search.
// Both read in chunks, so the cases sit on the edges of every chunk size a
// reader might use.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "driver/files.h"
#include "support/support.h"

namespace setxfer {
namespace {

using test::TempDir;
using test::write_file;

// A file of `size` bytes of 'x' with `needle` at `at`.
std::string bytes_with(size_t size, size_t at, std::string_view needle) {
  std::string bytes(size, 'x');
  bytes.replace(at, needle.size(), needle);
  return bytes;
}

TEST(FileContains, FindsTheNeedleAcrossEveryReadBoundary) {
  TempDir dir;
  const std::string name = dir.file("f.dat");
  const std::string long_needle = "64RC" + std::string(96, 'n') + "END";  // longer than any kept tail
  for (const std::string_view needle : {std::string_view("64RC"), std::string_view(long_needle)}) {
    for (const size_t from : {size_t{0}, size_t{640}}) {
      // Around every multiple of 4 KiB up to 64 KiB, counted from where the search starts.
      for (size_t k = 1; k <= 16; ++k) {
        for (size_t back = 0; back <= needle.size(); back += needle.size() > 8 ? 50 : 1) {
          const size_t at = from + k * 4096 - back;
          write_file(name, bytes_with(from + 70000, at, needle));
          EXPECT_TRUE(file_contains(name, from, needle)) << "needle of " << needle.size() << " at " << at << " from " << from;
        }
      }
    }
  }
}

TEST(FileContains, SeesOnlyTheBytesFromItsStartToTheEnd) {
  TempDir dir;
  const std::string name = dir.file("f.dat");
  struct Case {
    const char* what;
    std::string bytes;
    size_t from;
    bool found;
  };
  // "64R" ending at a 16 KiB boundary, "4RC" one byte after it.
  std::string near_misses = bytes_with(70000, 16381, "64R");
  near_misses.replace(16385, 3, "4RC");
  const Case cases[] = {
      {"needle before the start", bytes_with(70000, 100, "64RC"), 640, false},
      {"needle ending just past the start", bytes_with(70000, 637, "64RC"), 640, false},
      {"needle right at the start", bytes_with(70000, 640, "64RC"), 640, true},
      {"needle in the last bytes", bytes_with(70000, 69996, "64RC"), 640, true},
      {"needle cut by the end of the file", bytes_with(70000, 69997, "64R"), 640, false},
      {"start past the end", bytes_with(700, 650, "64RC"), 1000, false},
      {"empty file", "", 0, false},
      {"near misses across a boundary", near_misses, 0, false},
  };
  for (const Case& c : cases) {
    write_file(name, c.bytes);
    EXPECT_EQ(file_contains(name, c.from, "64RC"), c.found) << c.what;
  }
  EXPECT_FALSE(file_contains(dir.file("missing.dat"), 0, "64RC"));
}

TEST(ReadPrefix, ReadsUpToTheLimitWhateverTheFileSize) {
  TempDir dir;
  const std::string name = dir.file("f.txt");
  std::string bytes(70000, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + i / 251);
  write_file(name, bytes);
  for (const size_t limit : {size_t{0}, size_t{1}, size_t{5331}, size_t{65536}, size_t{69999}, size_t{70000},
                             size_t{70001}, size_t{64} << 20}) {
    const auto got = read_prefix(name, limit);
    ASSERT_TRUE(got.has_value()) << limit;
    EXPECT_EQ(*got, bytes.substr(0, limit)) << "limit " << limit;
  }
  write_file(name, "");
  const auto empty = read_prefix(name, 100);
  ASSERT_TRUE(empty.has_value());
  EXPECT_EQ(*empty, "");
}

TEST(ReadPrefix, NothingForWhatCannotBeRead) {
  TempDir dir;
  EXPECT_FALSE(read_prefix(dir.file("missing.txt"), 100).has_value());
  EXPECT_FALSE(read_prefix(dir.path, size_t{64} << 20).has_value()) << "a folder";
}

}  // namespace
}  // namespace setxfer
