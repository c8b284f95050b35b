// Bad input through the built program: an existing output is left as it was
// by every refusal, and huge inputs and lines take bounded time and memory.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "export/export.h"
#include "formats/settings_file.h"
#include "formats/text_layout.h"
#include "import/import.h"
#include "support/bad_input.h"
#include "support/program.h"
#include "support/support.h"
#include "support/trelay_order.h"

namespace setxfer::test {
namespace {

// ---------------------------------------------------------------------------
// Through the executable.

// Exit status -1 as the parent sees it.
constexpr int kFailed = 255;

struct Limits {
  double seconds = 60;
  long file_size_blocks = -1;  // RLIMIT_FSIZE in 512-byte blocks, -1: none
};

struct ProgramRun {
  int status = -1000;  // exit status, or -signal when killed by a signal
  bool timed_out = false;
  double seconds = 0;
  long peak_kb = -1;  // peak resident memory of the program
  std::string out;
  std::string err;
};

bool have_time_tool() { return ::access("/usr/bin/time", X_OK) == 0; }

// Runs the program in `dir` with `args` after the program name and `input` as
// standard input. The peak memory comes from /usr/bin/time where there is
// one (it reports the program's own figure); else from the child's resource
// usage, which also counts what this process held when it forked.
ProgramRun run_program(const std::string& dir, const std::vector<std::string>& args, std::string_view input,
                       const Limits& lim = {}) {
  TempDir io;
  write_file(io.file("stdin"), input);
  const bool timed = have_time_tool();
  std::vector<std::string> argv;
  if (timed) argv = {"/usr/bin/time", "-f", "%M", "-o", io.file("rss"), "--"};
  for (std::string& a : program_argv(args)) argv.push_back(std::move(a));
  Launch l{dir, argv, io.file("stdin"), io.file("stdout"), io.file("stderr")};
  // A runaway program fails instead of taking the machine.
  if (!kSanitized) l.address_space = uint64_t{4} << 30;
  l.file_size_blocks = lim.file_size_blocks;

  const auto t0 = std::chrono::steady_clock::now();
  const Ended e = wait_process(start_process(l), lim.seconds);
  ProgramRun r;
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  r.status = e.status;
  r.timed_out = e.timed_out;
  r.peak_kb = e.peak_kb;
  if (timed) {
    const std::string rss = read_file(io.file("rss"));
    // The last line holds the figure; a line before it tells of a signal.
    const size_t lf = rss.find_last_of('\n', rss.size() >= 2 ? rss.size() - 2 : 0);
    const std::string last = lf == std::string::npos ? rss : rss.substr(lf + 1);
    if (!last.empty() && last[0] >= '0' && last[0] <= '9') r.peak_kb = std::stol(last);
    if (rss.find("terminated by signal") != std::string::npos) {
      const size_t p = rss.find("signal ") + 7;
      r.status = -std::stoi(rss.substr(p));
    }
  }
  r.out = read_file(io.file("stdout"));
  r.err = read_file(io.file("stderr"));
  return r;
}

struct FileStamp {
  std::string bytes;
  ino_t inode = 0;
  int64_t mtime_ns = 0;
  bool operator==(const FileStamp&) const = default;
};

FileStamp stamp(const std::string& name) {
  struct stat st {};
  FileStamp f;
  if (::stat(name.c_str(), &st) != 0) return f;
  f.bytes = read_file(name);
  f.inode = st.st_ino;
  f.mtime_ns = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return f;
}

// The program's error line: one line on standard error that names the file.
void expect_error_line(const std::string& err, const std::string& name) {
  ASSERT_FALSE(err.empty());
  EXPECT_NE(err.find(name), std::string::npos) << err.substr(0, kErrorLimit);
  EXPECT_EQ(err.find('\n'), err.size() - 1) << err.substr(0, kErrorLimit);
  EXPECT_LT(err.size(), kErrorLimit) << err.substr(0, kErrorLimit);
}

TEST(Program, EveryRefusalLeavesAnExistingOutputAsItWas) {
  const Sample& s = form_e();
  // The outputs that exist already: earlier conversions of another file.
  const Sample& other = form_a();
  std::string cut_text;
  {
    Lines e = s.lines;
    e.erase(e.begin() + static_cast<long>(index_named(e, "FREQUENCY")));
    cut_text = join_lines(e);
  }
  std::string bad_form = s.dat;
  bad_form[kFormByteOffset] = 'Q';
  const std::string not_aspen = "[ASPEN RELAY DATABASE] \r\n" + s.text.substr(s.text.find('\n') + 1);

  struct Case {
    const char* what;
    const char* input;
    std::string bytes;
    const char* output;
    const std::string* old;
    std::string answer;
    long fsize_blocks;
    bool error_line;      // one error line naming a file on standard error
    bool folder = false;  // the input is a folder of that name
  };
  std::vector<Case> cases = {
      {"settings file cut short", "a.dat", s.dat.substr(0, 3000), "a.txt", &other.text, "y\n", -1, true},
      {"unknown record form", "a.dat", bad_form, "a.txt", &other.text, "y\n", -1, true},
      {"empty settings file", "a.dat", "", "a.txt", &other.text, "y\n", -1, true},
      {"first line not the ASPEN heading", "a.txt", not_aspen, "a.dat", &other.dat, "y\n", -1, false},
      {"empty text", "a.txt", "", "a.dat", &other.dat, "y\n", -1, false},
      {"a line missing", "a.txt", cut_text, "a.dat", &other.dat, "y\n", -1, true},
      {"overwrite refused, export", "a.dat", s.dat, "a.txt", &other.text, "n\n", -1, false},
      {"overwrite refused, import", "a.txt", s.text, "a.dat", &other.dat, "n\n", -1, false},
      {"no answer, export", "a.dat", s.dat, "a.txt", &other.text, "", -1, false},
      {"no answer, import", "a.txt", s.text, "a.dat", &other.dat, "maybe\nyes\n", -1, false},
      {"write fails, export", "a.dat", s.dat, "a.txt", &other.text, "y\n", 8, true},
      {"write fails, import", "a.txt", s.text, "a.dat", &other.dat, "y\n", 2, true},
      {"text cut in the middle", "a.txt", s.text.substr(0, s.text.size() / 2), "a.dat", &other.dat, "y\n", -1, true},
      {"the input is a folder", "a.txt", "", "a.dat", &other.dat, "y\n", -1, false, true},
  };
  const Sample& t = *trelay_samples()[0];
  Lines te = t.lines;
  te.erase(te.begin() + static_cast<long>(index_named(te, "FREQUENCY")));
  cases.push_back({"a TRELAY text with a line missing", "a.txt", join_lines(te), "a.dat", &other.dat, "y\n", -1, true});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    if (c.folder) {
      fs::create_directory(dir.file(c.input));
    } else {
      write_file(dir.file(c.input), c.bytes);
    }
    write_file(dir.file(c.output), *c.old);
    // Set the output's time back, so that a rewrite with the same bytes shows.
    const auto back = fs::last_write_time(dir.file(c.output)) - std::chrono::hours(1);
    fs::last_write_time(dir.file(c.output), back);
    const FileStamp before = stamp(dir.file(c.output));
    const std::set<std::string> names = listing(dir.path);
    Limits lim;
    lim.file_size_blocks = c.fsize_blocks;
    const ProgramRun r = run_program(dir.path, {c.input}, c.answer, lim);
    EXPECT_EQ(r.status, kFailed) << r.out << r.err;
    EXPECT_TRUE(stamp(dir.file(c.output)) == before) << "the existing output was changed";
    EXPECT_SAME_BYTES(read_file(dir.file(c.output)), *c.old);
    EXPECT_EQ(listing(dir.path), names) << "files were left in the folder";
    EXPECT_EQ(r.out.find("has been created"), std::string::npos) << r.out;
    if (c.error_line) {
      // A write failure names the output, a refused input the input.
      expect_error_line(r.err, c.fsize_blocks >= 0 ? c.output : c.input);
    } else {
      EXPECT_EQ(r.err, "");
    }
  }
}

// ---------------------------------------------------------------------------
// Huge inputs: bounded time and memory.

constexpr size_t kHuge = size_t{200} << 20;
constexpr double kHugeSeconds = 30 * kSlowdown;
constexpr long kPeakLimitKb = 100 * 1024;

void expect_small_peak(long kb) {
  if (kSanitized) return;
  EXPECT_LT(kb, kPeakLimitKb) << "peak resident memory in KB";
}

// A file of `size` bytes that starts with `head`; the rest is zero bytes
// (a hole) or, when `fill` is not zero, that byte.
void make_huge(const std::string& name, std::string_view head, size_t size, char fill = '\0') {
  write_file(name, head);
  if (fill == '\0') {
    ASSERT_EQ(::truncate(name.c_str(), static_cast<off_t>(size)), 0);
    return;
  }
  std::ofstream f(name, std::ios::binary | std::ios::app);
  const std::string block(size_t{1} << 20, fill);
  for (size_t left = size - head.size(); left > 0;) {
    const size_t n = std::min(left, block.size());
    f.write(block.data(), static_cast<std::streamsize>(n));
    left -= n;
  }
}

// No input is read past 64 MiB: a larger one is refused, whatever it
// holds. Up to that size, both importers take a text's lines one at a time,
// so a TRELAY heading followed by 64 MiB of line feeds costs neither a table
// of all its lines nor seconds.
TEST(Program, HugeInputsAreHandledInBoundedTimeAndMemory) {
  const Sample& s = form_e();
  const std::string aspen = "[ASPEN RELAY DATABASE]\r\n";
  struct Case {
    const char* what;
    const char* input;
    std::string head;
    char fill;
    const char* output;
    const std::string* converted;  // what the output must hold, or nothing: refused
    size_t size = kHuge;
  };
  constexpr size_t kAtLimit = size_t{64} << 20;
  const std::vector<Case> cases = {
      {"200 MB of zero bytes named .dat", "z.dat", "", '\0', "z.txt", nullptr},
      {"a settings file and 200 MB after it", "s.dat", s.dat, '\0', "s.txt", nullptr},
      {"a settings file and zero bytes to 64 MiB", "s.dat", s.dat, '\0', "s.txt", &s.text, kAtLimit},
      {"200 MB of zero bytes named .txt", "z.txt", "", '\0', "z.dat", nullptr},
      {"a text and 200 MB of zero bytes after it", "t.txt", s.text, '\0', "t.dat", nullptr},
      {"a text and zero bytes to 64 MiB", "t.txt", s.text, '\0', "t.dat", &s.back, kAtLimit},
      {"the ASPEN heading and 64 MiB of line feeds", "l.txt", aspen, '\n', "l.dat", nullptr, kAtLimit},
      {"a text and 200 MB of line feeds after it", "m.txt", s.text, '\n', "m.dat", nullptr},
      {"a text and line feeds to 64 MiB", "m.txt", s.text, '\n', "m.dat", &s.back, kAtLimit},
      {"the ASPEN heading and a 64 MiB line", "w.txt", aspen, 'w', "w.dat", nullptr, kAtLimit},
      {"the TRELAY heading and 64 MiB of line feeds", "h.txt", trelay_heading(), '\n', "h.dat", nullptr, kAtLimit},
      {"a TRELAY text and line feeds to 64 MiB", "r.txt", trelay_samples()[0]->text, '\n', "r.dat",
       &trelay_samples()[0]->back, kAtLimit},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    make_huge(dir.file(c.input), c.head, c.size, c.fill);
    const ProgramRun r = run_program(dir.path, {c.input}, "", Limits{kHugeSeconds * 2, -1});
    std::printf("[ figures  ] %-45s %6.2f s, peak %7ld KB, status %d\n", c.what, r.seconds, r.peak_kb, r.status);
    EXPECT_FALSE(r.timed_out);
    EXPECT_LT(r.seconds, kHugeSeconds);
    EXPECT_GT(r.peak_kb, 0);
    expect_small_peak(r.peak_kb);
    if (c.converted) {
      EXPECT_EQ(r.status, 0) << r.out << r.err.substr(0, kErrorLimit);
      EXPECT_SAME_BYTES(read_file(dir.file(c.output)), *c.converted);
    } else {
      EXPECT_EQ(r.status, kFailed) << r.out << r.err.substr(0, kErrorLimit);
      EXPECT_FALSE(fs::exists(dir.file(c.output)));
      EXPECT_LT(r.err.size(), kErrorLimit) << r.err.substr(0, kErrorLimit);
      if (c.size > kAtLimit) {
        EXPECT_EQ(r.err, std::string(c.input) + ": larger than 64 MiB\n");
      }
    }
  }
}

TEST(Program, TenMegabyteLinesAreHandledInBoundedTimeAndMemory) {
  const Sample& s = form_e();
  struct Case {
    const char* what;
    const char* line;
    std::string value;
  };
  const std::vector<Case> cases = {
      {"a COMMENT of 10 MB", "COMMENT", std::string(kLong, 'c')},
      {"an output list of 10 MB", "PHS DIST OUTPUTS 1", [] {
         std::string list = "\"";
         while (list.size() < kLong) list += "1,2,";
         return list + "1\"";
       }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    Lines e = s.lines;
    const size_t i = index_named(e, c.line);
    e[i] = with_value(e[i], c.value);
    const std::string text = join_lines(e);
    write_file(dir.file("a.txt"), text);
    const ImportResult want = import_text(text);
    const ProgramRun r = run_program(dir.path, {"a.txt"}, "", Limits{kHugeSeconds * 2, -1});
    std::printf("[ figures  ] %-45s %6.2f s, peak %7ld KB, status %d\n", c.what, r.seconds, r.peak_kb, r.status);
    EXPECT_FALSE(r.timed_out);
    EXPECT_LT(r.seconds, kHugeSeconds);
    expect_small_peak(r.peak_kb);
    ASSERT_TRUE(want.ok) << want.error.substr(0, kErrorLimit);
    EXPECT_EQ(r.status, 0) << r.err.substr(0, kErrorLimit);
    EXPECT_SAME_BYTES(read_file(dir.file("a.dat")), want.settings_file);
  }
  // A 10 MB name in the place of a setting line.
  // A 10 MB name: the error line quotes it cut.
  TempDir dir;
  Lines e = s.lines;
  const size_t i = index_named(e, "FREQUENCY");
  e[i] = "3,'SS'='" + std::string(kLong, 'F') + "','50/60','60','Hz'";
  write_file(dir.file("n.txt"), join_lines(e));
  const ProgramRun r = run_program(dir.path, {"n.txt"}, "", Limits{kHugeSeconds * 2, -1});
  std::printf("[ figures  ] %-45s %6.2f s, peak %7ld KB, status %d\n", "a setting name of 10 MB", r.seconds, r.peak_kb,
              r.status);
  EXPECT_FALSE(r.timed_out);
  expect_small_peak(r.peak_kb);
  EXPECT_EQ(r.status, kFailed);
  EXPECT_FALSE(fs::exists(dir.file("n.dat")));
  expect_error_line(r.err, "n.txt");
}

}  // namespace
}  // namespace setxfer::test
