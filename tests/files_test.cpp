// File access of the command line: bounded reads and the streaming search
// (both read in chunks, so the cases sit on the edges of every chunk size a
// reader might use), what a name stands for, and conversions with each file
// operation and each console write failed in turn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <optional>
#include <tuple>
#include <string>
#include <thread>
#include <vector>

#include "driver/cli.h"
#include "driver/console.h"
#include "driver/files.h"
#include "driver/files_shared.h"
#include "export/export.h"
#include "gen/generator.h"
#include "support/support.h"

namespace setxfer {
namespace {

using test::TempDir;
using test::read_file;
using test::write_file;

// Whether the file holds the needle from `from` on, as the reader finds it.
bool holds(const std::string& name, size_t from, std::string_view needle) {
  const InputRead in = read_input(name, 100, from, needle);
  EXPECT_EQ(in.state, InputRead::State::Read) << name;
  return in.holds;
}

// A file of `size` bytes of 'x' with `needle` at `at`.
std::string bytes_with(size_t size, size_t at, std::string_view needle) {
  std::string bytes(size, 'x');
  bytes.replace(at, needle.size(), needle);
  return bytes;
}

TEST(ReadInput, FindsTheNeedleAcrossEveryReadBoundary) {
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
          EXPECT_TRUE(holds(name, from, needle)) << "needle of " << needle.size() << " at " << at << " from " << from;
        }
      }
    }
  }
}

TEST(ReadInput, SeesOnlyTheBytesFromItsStartToTheEnd) {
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
    EXPECT_EQ(holds(name, c.from, "64RC"), c.found) << c.what;
  }
  EXPECT_EQ(read_input(dir.file("missing.dat"), 100, 0, "64RC").state, InputRead::State::CannotOpen);
}

TEST(ReadInput, KeepsUpToTheLimitWhateverTheFileSize) {
  TempDir dir;
  const std::string name = dir.file("f.txt");
  std::string bytes(70000, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + i / 251);
  write_file(name, bytes);
  for (const size_t limit : {size_t{0}, size_t{1}, size_t{5331}, size_t{65536}, size_t{69999}, size_t{70000},
                             size_t{70001}, size_t{64} << 20}) {
    const InputRead got = read_input(name, limit);
    ASSERT_EQ(got.state, InputRead::State::Read) << limit;
    EXPECT_EQ(got.bytes, bytes.substr(0, limit)) << "limit " << limit;
  }
  write_file(name, "");
  const InputRead empty = read_input(name, 100);
  ASSERT_EQ(empty.state, InputRead::State::Read);
  EXPECT_EQ(empty.bytes, "");
}

TEST(ReadInput, NothingForWhatCannotBeRead) {
  TempDir dir;
  EXPECT_EQ(read_input(dir.file("missing.txt"), 100).state, InputRead::State::CannotOpen);
  EXPECT_EQ(read_input(dir.path, kInputLimit).state, InputRead::State::Unreadable) << "a folder";
}

// An input of exactly the limit is read; one byte more is refused, however
// little of it the reader keeps, and a needle after the limit is not looked
// for. (Sparse files: nothing is written to the disk.)
TEST(ReadInput, RefusesAnInputOverTheLimit) {
  TempDir dir;
  const std::string name = dir.file("big.txt");
  for (const size_t size : {kInputLimit, kInputLimit + 1}) {
    for (const size_t keep : {size_t{0}, size_t{5331}, kInputLimit}) {
      SCOPED_TRACE(std::to_string(size) + " bytes, " + std::to_string(keep) + " kept");
      write_file(name, "64RC");
      std::filesystem::resize_file(name, size);
      const InputRead in = read_input(name, keep, 0, "64RC");
      if (size == kInputLimit) {
        ASSERT_EQ(in.state, InputRead::State::Read);
        EXPECT_EQ(in.bytes.size(), keep);
        EXPECT_TRUE(in.holds);
      } else {
        EXPECT_EQ(in.state, InputRead::State::TooLarge);
        EXPECT_EQ(in.bytes, "");
      }
    }
  }
}

// The reader against what it must give, over streams handed out in pieces
// of every awkward size (one byte, a few, just over the end probe, the
// whole): the first `keep` bytes, and whether the needle stands anywhere
// from `from` on, for a stream of unknown length and for a file whose size
// is known (also one that grew or shrank since its size was taken).
TEST(ReadInput, GivesTheKeptBytesAndFindsTheNeedleHoweverTheStreamIsCut) {
  std::string stream(300, 'x');
  for (size_t i = 0; i < stream.size(); ++i) stream[i] = static_cast<char>('a' + (i * 7) % 13);
  const std::string needle = "64RC";
  struct Cut {
    const char* what;
    size_t piece;
  };
  const Cut cuts[] = {{"bytes one at a time", 1}, {"three at a time", 3}, {"65 at a time", 65}, {"all at once", 1000}};
  for (const size_t at : {size_t{0}, size_t{1}, size_t{62}, size_t{63}, size_t{64}, size_t{98}, size_t{99},
                          size_t{100}, size_t{163}, size_t{296}, std::string::npos}) {
    std::string bytes = stream;
    if (at != std::string::npos) bytes.replace(at, needle.size(), needle);
    for (const Cut& cut : cuts) {
      for (const size_t keep : {size_t{0}, size_t{1}, size_t{100}, size_t{299}, size_t{300}, size_t{301}}) {
        for (const size_t from : {size_t{0}, size_t{64}, size_t{100}, size_t{297}}) {
          for (const std::optional<size_t> size :
               {std::optional<size_t>{}, std::optional<size_t>{300}, std::optional<size_t>{10}, std::optional<size_t>{900}}) {
            SCOPED_TRACE(std::string(cut.what) + ", needle at " + std::to_string(at) + ", keep " + std::to_string(keep) +
                         ", from " + std::to_string(from) + ", size " + (size ? std::to_string(*size) : "unknown"));
            size_t pos = 0;
            const auto read = [&](char* buf, size_t n) -> long long {
              const size_t k = std::min({n, cut.piece, bytes.size() - pos});
              std::copy_n(bytes.data() + pos, k, buf);
              pos += k;
              return static_cast<long long>(k);
            };
            const InputRead in = files_detail::read_all(read, size, keep, from, needle);
            ASSERT_EQ(in.state, InputRead::State::Read);
            EXPECT_EQ(in.bytes, bytes.substr(0, keep));
            EXPECT_EQ(in.holds, bytes.find(needle, from) != std::string::npos);
          }
        }
      }
    }
  }
}

size_t names_in(const std::string& dir) {
  size_t n = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir)) ++n;
  return n;
}

TEST(Probe, TellsWhatANameStandsForWithoutOpeningIt) {
  TempDir dir;
  const std::string there = dir.file("there.txt");
  write_file(there, "x");
  std::filesystem::create_directory(dir.file("folder.txt"));
  EXPECT_EQ(probe(there), Found::RegularFile);
#ifdef _WIN32
  // Symbolic links need a privilege on Windows (and Wine has none); device
  // names are there in every folder.
  for (const char* device : {"NUL", "nul.txt", "CON", "com1.dat"}) {
    EXPECT_EQ(probe(dir.file(device)), Found::Other) << device;
  }
#else
  std::filesystem::create_symlink("there.txt", dir.file("link.txt"));
  std::filesystem::create_symlink("nowhere.txt", dir.file("dangling.txt"));
  std::filesystem::create_symlink("loop.txt", dir.file("loop.txt"));
  EXPECT_EQ(probe(dir.file("link.txt")), Found::Other) << "a link to a file";
  EXPECT_EQ(probe(dir.file("dangling.txt")), Found::Other);
  EXPECT_EQ(probe(dir.file("loop.txt")), Found::Other);
  EXPECT_EQ(probe("/dev/null"), Found::Other);
#endif
  EXPECT_EQ(probe(dir.file("folder.txt")), Found::Other);
  EXPECT_EQ(probe(dir.file("missing.txt")), Found::Missing);
  EXPECT_EQ(probe(dir.file("missing/x.txt")), Found::Missing) << "in a missing folder";
  EXPECT_EQ(probe(there + "/x.txt"), Found::Unknown) << "under a file, not a folder";
  fail_nth_file_operation(1);
  EXPECT_EQ(probe(there), Found::Unknown) << "a look that fails";
  fail_nth_file_operation(0);
}

// A temporary name is the folder's name, "setxfer-", eight lower-case hex
// digits and ".tmp"; names made one after another differ.
TEST(WriteReplacing, TemporaryNamesAreShortAndFresh) {
  std::vector<std::string> names;
  for (const std::string folder : {"", "d/", "/a/b c/"}) {
    for (int i = 0; i < 64; ++i) {
      const std::string n = files_detail::temporary_name(folder);
      ASSERT_EQ(n.size(), folder.size() + 20) << n;
      EXPECT_EQ(n.substr(0, folder.size() + 8), folder + "setxfer-") << n;
      EXPECT_TRUE(std::all_of(n.end() - 12, n.end() - 4, [](char c) { return std::isdigit(c) || (c >= 'a' && c <= 'f'); }))
          << n;
      EXPECT_TRUE(n.ends_with(".tmp")) << n;
      names.push_back(n.substr(folder.size()));
    }
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end()) << "a name came twice";
}

// Temporary names come from a sequence: writes in quick succession, from
// several threads at once, each find a name of their own, and none is left.
TEST(WriteReplacing, WritesInQuickSuccessionEachFindAFreshTemporaryName) {
  TempDir dir;
  constexpr int kThreads = 4;
  constexpr int kWrites = 300;
  std::vector<std::thread> threads;
  std::vector<std::string> problems(kThreads);
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      const std::string target = dir.file("t" + std::to_string(t) + ".txt");
      for (int i = 0; i < kWrites && problems[t].empty(); ++i) {
        problems[t] = write_replacing(target, "write " + std::to_string(i));
      }
    });
  }
  for (std::thread& t : threads) t.join();
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_EQ(problems[t], "") << t;
    EXPECT_EQ(read_file(dir.file("t" + std::to_string(t) + ".txt")), "write " + std::to_string(kWrites - 1));
  }
  EXPECT_EQ(names_in(dir.path), size_t{kThreads}) << "a temporary file stayed behind";
}

// A console over strings, for the command line in process.
class StringConsole final : public Console {
 public:
  explicit StringConsole(std::string in) : in_(std::move(in)) {}
  // What the run said besides the banner line.
  std::string said() const { return out_.substr(out_.find('\n') + 1) + err_; }

 protected:
  std::string put(Stream s, std::string_view text) override {
    (s == Stream::Out ? out_ : err_) += text;
    return {};
  }
  int get() override { return at_ < in_.size() ? static_cast<unsigned char>(in_[at_++]) : EOF; }

 private:
  std::string in_;
  size_t at_ = 0;
  std::string out_;
  std::string err_;
};

// Every conversion with its nth file operation (open, write, close or
// rename) failed, for every n the conversion makes: the output is then left
// as it was or written whole, never half, no temporary file stays behind,
// and a run that fails says so in exactly one line (on standard error, or
// the standard-output message of an input that cannot be opened).
TEST(FileFaults, EveryFailedOperationLeavesTheOutputWholeOrAsItWas) {
  gen::Options o;
  o.canonical = true;
  const std::string dat = test::within_ranges(gen::make_settings_file(o), true);
  const std::string text = export_settings(dat).text;
  struct Case {
    const char* what;
    std::string input_name;
    const std::string* input;
    std::string output_name;
    const std::string* expected;
    bool existing;
  };
  const std::string old_bytes = "an older output\n";
  const Case cases[] = {
      {"export to a new file", "g.dat", &dat, "g.txt", &text, false},
      {"export over an existing file", "g.dat", &dat, "g.txt", &text, true},
      {"import to a new file", "g.txt", &text, "g.dat", &dat, false},
      {"import over an existing file", "g.txt", &text, "g.dat", &dat, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string in = dir.file(c.input_name);
    const std::string out = dir.file(c.output_name);
    auto run = [&](long fail) {
      write_file(in, *c.input);
      std::filesystem::remove(out);
      if (c.existing) write_file(out, old_bytes);
      StringConsole con("y\n");
      fail_nth_file_operation(fail);
      const int status = run_cli({"setxfer", in, out}, con);
      const long made = file_operations();
      fail_nth_file_operation(0);
      return std::tuple{status, made, con.said()};
    };
    const auto [clean_status, operations, clean_err] = run(0);
    ASSERT_EQ(clean_status, 0) << clean_err;
    const std::string done = clean_err;  // the closing message
    ASSERT_GE(operations, 3);  // at least the input's open, the output's open and its rename
    size_t failed = 0;
    for (long n = 1; n <= operations; ++n) {
      SCOPED_TRACE("operation " + std::to_string(n) + " of " + std::to_string(operations) + " failed");
      const auto [status, made, err] = run(n);
      EXPECT_GE(made, n) << "the failing operation was not reached";
      EXPECT_EQ(names_in(dir.path), std::filesystem::exists(out) ? 2U : 1U) << "a temporary file stayed behind";
      if (status == 0) {
        EXPECT_EQ(read_file(out), *c.expected);
        continue;
      }
      ++failed;
      EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;  // one error line, no closing message
      EXPECT_EQ(err.find(done), std::string::npos) << err;
      if (c.existing) {
        EXPECT_EQ(read_file(out), old_bytes);
      } else {
        EXPECT_FALSE(std::filesystem::exists(out));
      }
    }
    EXPECT_GE(failed, 3U);  // the output's open, its write, its close, its rename
  }
}

// The contents of a C stream, from its start.
std::string contents(std::FILE* f) {
  std::rewind(f);
  std::string s;
  char buf[4096];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) s.append(buf, n);
  return s;
}

// Every command with its nth operation failed, the console's writes among
// them (the real console, over files): a run that succeeds has said all that
// a run without a fault says; one whose standard output lost a message ends
// with the line that says so, status -1, having written nothing after it;
// and no output is ever left half written.
TEST(FileFaults, AConsoleWriteThatFailsFailsTheRun) {
#ifdef _WIN32
  // The real console's messages end their lines with CR LF there.
  const std::string kLost = "setxfer: cannot write standard output: Input/output error\r\n";
#else
  const std::string kLost = "setxfer: cannot write standard output: Input/output error\n";
#endif
  gen::Options o;
  o.canonical = true;
  const std::string dat = gen::make_settings_file(o);
  const std::string text = export_settings(dat).text;
  const std::string old_bytes = "an older output\n";
  TempDir dir;
  const std::string in = dir.file("g.dat");
  const std::string out = dir.file("g.txt");
  const std::vector<std::vector<std::string>> commands = {
      {"setxfer", in},           {"setxfer", "--yes", in}, {"setxfer", "--each", "--yes", in},
      {"setxfer", "--json", in}, {"setxfer", "--check", in}, {"setxfer", "--diff", in, in},
      {"setxfer", "--version"},
  };
  struct Run {
    int status;
    long operations;
    std::string out;
    std::string err;
  };
  for (const auto& args : commands) {
    SCOPED_TRACE(args[1]);
    auto run = [&](long fail) {
      write_file(in, dat);
      write_file(out, old_bytes);
      std::FILE* answers = std::tmpfile();
      std::FILE* said = std::tmpfile();
      std::FILE* errors = std::tmpfile();
      std::fputs("y\n", answers);
      std::rewind(answers);
      StdioConsole con(answers, said, errors);
      fail_nth_file_operation(fail);
      const int status = run_cli(args, con);
      const long made = file_operations();
      fail_nth_file_operation(0);
      Run r{status, made, contents(said), contents(errors)};
      for (std::FILE* f : {answers, said, errors}) std::fclose(f);
      return r;
    };
    const Run clean = run(0);
    ASSERT_GE(clean.status, 0) << clean.err;
    size_t lost = 0;
    for (long n = 1; n <= clean.operations; ++n) {
      SCOPED_TRACE("operation " + std::to_string(n) + " of " + std::to_string(clean.operations) + " failed");
      const Run r = run(n);
      EXPECT_EQ(names_in(dir.path), 2U) << "a temporary file stayed behind";
      const std::string now = read_file(out);
      EXPECT_TRUE(now == old_bytes || now == text) << "the output is half written";
      if (r.status == clean.status) {
        EXPECT_EQ(r.out, clean.out);
        EXPECT_EQ(r.err, clean.err);
        continue;
      }
      EXPECT_EQ(r.status, -1);
      EXPECT_FALSE(r.out == clean.out && r.err == clean.err) << "a failure passed without a word";
      if (r.err.ends_with(kLost)) {
        // Nothing is written after the lost message, and the output only
        // before it.
        ++lost;
        EXPECT_TRUE(clean.out.starts_with(r.out)) << "something was written after the lost message";
        // The message of the written output comes after the write.
        size_t done = clean.out.find("A new ASPEN");
        if (done == std::string::npos) done = clean.out.rfind('\n', clean.out.find(" -> ")) + 1;
        EXPECT_TRUE(now == old_bytes || r.out.size() >= done) << "the output was written after a message was lost";
      }
    }
    EXPECT_GE(lost, 1U) << "no write to standard output was failed";
  }
}

}  // namespace
}  // namespace setxfer
