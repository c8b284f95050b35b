// The setxfer program refusing what it cannot convert: incomplete or unknown
// settings files, texts out of step, outputs that cannot be written or that
// are the input; and --diff.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>
#include "formats/settings_file.h"
#include "formats/text_layout.h"
#include "gen/generator.h"
#include "support/program.h"
#include "support/support.h"
#include "support/catalogue_support.h"
#include "support/cli_fixture.h"

namespace setxfer::test {
namespace {

// ---------------------------------------------------------------------------
// Inputs the conversions refuse: one error line naming the file, status -1,
// no output written.

// Checks a refusal's standard error: one line that starts with the name.
void expect_error_line(const std::string& err, const std::string& name, std::string_view fragment) {
  // Searching backwards from position 0 can only match at position 0, so a result of 0 means the
  // text starts with the name and a colon. The same idiom serves as a prefix test elsewhere in
  // these tests.
  EXPECT_EQ(err.rfind(name + ": ", 0), 0U) << err;
  // An empty fragment is found at position 0 of any string, so cases that pass "" leave the
  // wording open and rely on the other checks.
  EXPECT_NE(err.find(fragment), std::string::npos) << err;
  // back() on an empty string is undefined, so this has to stop the helper first. ASSERT returns
  // from this function alone; the calling test carries on with its status and folder checks.
  ASSERT_FALSE(err.empty());
  EXPECT_EQ(err.back(), '\n');
  // The first line feed must also be the last character, which rules out a second line.
  EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
}

// Runs each damaged settings file twice, with and without an older s.txt in the folder. The
// expected output shows the order of events: banner, overwrite question if the output exists, and
// only then the refusal, so a confirmed overwrite must still leave the old file alone.
TEST_F(Cli, IncompleteOrUnknownSettingsFilesAreRefused) {
  const std::string& e = settings_file();
  const std::string& a = form_a_file();
  struct Case {
    const char* what;
    std::string bytes;
    const char* fragment;
  };
  // The first two cases sit exactly one byte below the smallest size their form accepts, so they
  // pin the limit from below. The form byte cases keep the full length, so only the form can be
  // the reason for the refusal.
  const std::vector<Case> cases = {
      {"form E, one byte short of 71 records", e.substr(0, min_export_size(Form::E) - 1), "incomplete settings file"},
      {"form A, one byte short of 71 records", a.substr(0, min_export_size(Form::A) - 1), "incomplete settings file"},
      {"form E cut to a form A length", e.substr(0, file_size(Form::A)), "incomplete settings file"},
      {"header alone", e.substr(0, kHeaderSize), "incomplete settings file"},
      {"half a header", e.substr(0, 300), ""},
      {"14 bytes", e.substr(0, 14), ""},
      {"13 bytes", e.substr(0, 13), ""},
      {"empty", "", ""},
      {"form byte 'X'", overwrite(e, kFormByteOffset, "X"), "unknown record form"},
      {"form byte 'e'", overwrite(e, kFormByteOffset, "e"), "unknown record form"},
      {"form byte 0", overwrite(e, kFormByteOffset, std::string(1, '\0')), "unknown record form"},
      {"form byte 0xC5", overwrite(a, kFormByteOffset, "\xC5"), "unknown record form"},
  };
  for (const Case& c : cases) {
    for (const bool existing : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (existing ? ", output exists" : ""));
      TempDir dir;
      write_file(dir.file("s.dat"), c.bytes);
      if (existing) write_file(dir.file("s.txt"), kOldOutput);
      // The question is answered with y, so that a preserved s.txt is due to the refusal and not
      // to a declined overwrite.
      const Result r = run_in(dir.path, {"s.dat"}, existing ? "y\n" : "");
      EXPECT_EQ(r.out, kBanner + (existing ? kQuestion : ""));
      expect_error_line(r.err, "s.dat", c.fragment);
      EXPECT_EQ(r.status, kFailed);
      // The exact listing fails on a new output and also on a temporary file left behind.
      EXPECT_EQ(listing(dir.path), (existing ? Names{"s.dat", "s.txt"} : Names{"s.dat"}));
      if (existing) {
        EXPECT_EQ(read_file(dir.file("s.txt")), kOldOutput);
      }
    }
  }
}

// Covers the accepting side of the size limit: the smallest exportable size, two bytes more, and
// the whole file must all be converted.
TEST_F(Cli, SettingsFilesWithoutTheTrailerAreExported) {
  for (const std::string* full : {&settings_file(), &form_a_file()}) {
    // The form is read from the file's own form byte, because the minimum size differs between the
    // two forms.
    const Form form = (*full)[kFormByteOffset] == 'E' ? Form::E : Form::A;
    for (const size_t size : {min_export_size(form), min_export_size(form) + 2, full->size()}) {
      SCOPED_TRACE(testing::Message() << "form " << (*full)[kFormByteOffset] << ", " << size << " bytes");
      const std::string dat = full->substr(0, size);
      TempDir dir;
      write_file(dir.file("s.dat"), dat);
      const Result r = run_in(dir.path, {"s.dat"});
      EXPECT_EQ(r.out, kBanner + kTextDone);
      // A form A file's checksum counts its trailer; a form E file's ends in record 70.
      const bool sum_cut = form == Form::A && size < full->size();
      // A checksum mismatch is a warning: the line appears on standard error, yet the text is
      // written and the status stays 0. For form A both shortened sizes give it and the full size
      // does not; for form E none of the three does.
      EXPECT_EQ(r.err, sum_cut ? "s.dat: checksum does not match: the file may be damaged\n" : "");
      EXPECT_EQ(r.status, 0);
      // The expected text comes from the full file, not from the shortened one, so the cut bytes
      // may not change the exported text.
      EXPECT_EQ(read_file(dir.file("s.txt")), export_ok(*full));
    }
  }
}

// Edits the exported text so that its lines no longer follow the expected sequence. Each case
// computes its complete error line from the untouched text, so the line number and both names are
// checked exactly.
TEST_F(Cli, TextOutOfStepIsRefusedWithTheLineNumber) {
  const std::vector<std::string> lines = lines_of(exported());
  // Returns the first line with the given name. A missing name records a failure but still yields
  // 0, since a lambda that returns a value cannot use the ASSERT macros; the test then goes on and
  // is reported as failed.
  auto index_of = [&](std::string_view name) {
    for (size_t i = 0; i < lines.size(); ++i) {
      if (line_name(lines[i]) == name) return i;
    }
    ADD_FAILURE() << "no line " << name;
    return size_t{0};
  };
  auto name_at = [&](size_t i) { return std::string(line_name(lines[i])); };
  // Line numbers count from 1, while the indexes below count from 0. The found part arrives with
  // its own quotation marks, because the end of the text is reported without any.
  auto error = [](size_t line_number, const std::string& expected, const std::string& found) {
    return "e.txt: line " + std::to_string(line_number) + ": expected \"" + expected + "\", found " + found + "\n";
  };

  struct Case {
    const char* what;
    std::string bytes;
    std::string err;
  };
  std::vector<Case> cases;
  {
    const size_t i = index_of("FILEFORMAT");
    std::vector<std::string> ls = lines;
    ls.erase(ls.begin() + static_cast<long>(i));
    cases.push_back({"line removed", join_lines(ls), error(i + 1, name_at(i), "\"" + name_at(i + 1) + "\"")});
  }
  {
    const size_t i = index_of("FREQUENCY");
    std::vector<std::string> ls = lines;
    // The swap puts the later line at index i, so the import stops there with the same names as
    // for a removed line. The second misplaced line is never reported, because the first mismatch
    // ends the run.
    std::swap(ls[i], ls[i + 1]);
    cases.push_back({"two lines swapped", join_lines(ls), error(i + 1, name_at(i), "\"" + name_at(i + 1) + "\"")});
  }
  {
    const size_t i = index_of("FREQUENCY");
    std::vector<std::string> ls = lines;
    ls.insert(ls.begin() + static_cast<long>(i), lines[i]);
    cases.push_back({"line doubled", join_lines(ls), error(i + 2, name_at(i + 1), "\"" + name_at(i) + "\"")});
  }
  {
    std::vector<std::string> ls = lines;
    ls.pop_back();
    // The position of the missing line is the line count of the complete text, which is one past
    // the last line that is left.
    cases.push_back({"last line removed", join_lines(ls), error(lines.size(), name_at(lines.size() - 1), "the end of the text")});
  }
  cases.push_back({"opening block alone", join_lines(std::vector<std::string>(lines.begin(), lines.begin() + 6)), error(7, "VERSION", "the end of the text")});
  cases.push_back({"first line alone", "[ASPEN RELAY DATABASE]", error(2, "VERSION", "the end of the text")});

  for (const Case& c : cases) {
    for (const bool existing : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (existing ? ", output exists" : ""));
      TempDir dir;
      write_file(dir.file("e.txt"), c.bytes);
      if (existing) write_file(dir.file("e.dat"), kOldOutput);
      const Result r = run_in(dir.path, {"e.txt"}, existing ? "y\n" : "");
      EXPECT_EQ(r.out, kBanner + (existing ? kQuestion : ""));
      // Compared as a whole, so a second message after the first mismatch would fail the test.
      EXPECT_EQ(r.err, c.err);
      EXPECT_EQ(r.status, kFailed);
      EXPECT_EQ(listing(dir.path), (existing ? Names{"e.txt", "e.dat"} : Names{"e.txt"}));
      if (existing) {
        EXPECT_EQ(read_file(dir.file("e.dat")), kOldOutput);
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Outputs that cannot be written.

struct WriteCase {
  Args args;
  // Path relative to the folder of the run; the file must hold the same bytes afterwards.
  const char* input;
  const char* output;  // the name the error line must carry
  bool existing;       // the output exists (and the question is answered y)
};

// `user`: shell text that runs the program as another user, or empty.
void expect_write_refused(const std::string& dir, const WriteCase& c, const std::string& input_bytes,
                          const std::string& user = {}) {
  SCOPED_TRACE(command_line(c.args));
  // Taken before the run, so that anything a failed write leaves behind shows up as a difference.
  const Names before = listing(dir);
  // A folder can stand where the output should go and cannot be read as a file. In that case, as
  // for an absent output, the old content stays empty and the last check is skipped.
  const std::string old = c.existing && fs::is_regular_file(dir + "/" + c.output) ? read_file(dir + "/" + c.output) : "";
  const Result r = run_in(dir, c.args, c.existing ? "y\n" : "", user);
  EXPECT_EQ(r.out, kBanner + (c.existing ? kQuestion : ""));
  // The line must name the output, but its wording is left open.
  EXPECT_NE(r.err.find(c.output), std::string::npos) << r.err;
  // Without this stop the next check would pass on empty text: size() - 1 wraps round to the
  // largest value, which equals the npos that find returns when there is no line feed.
  ASSERT_FALSE(r.err.empty());
  EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
  EXPECT_EQ(r.status, kFailed);
  EXPECT_EQ(listing(dir), before);
  EXPECT_EQ(read_file(dir + "/" + c.input), input_bytes);
  if (!old.empty()) {
    EXPECT_EQ(read_file(dir + "/" + c.output), old);
  }
}

// A text with many refused values: one line each, up to a hundred, and no
// settings file.
TEST_F(Cli, AtMostAHundredRefusedValuesAreReported) {
  // The counts lie on both sides of the limit: 99 and 100 must be reported in full, 101 and 150
  // must stop at 100.
  for (const size_t refused : {99U, 100U, 101U, 150U}) {
    SCOPED_TRACE(std::to_string(refused) + " values refused");
    // Numbers of the element groups (not the system lines, which hold texts
    // and bookkeeping bytes, nor the element numbers).
    std::vector<std::string> lines = lines_of(exported());
    size_t n = 0;
    for (std::string& l : lines) {
      const std::string v = value_of(l);
      // A value counts as a number if it is not empty and consists only of digits, points and
      // minus signs. The two further conditions leave out the system lines and the element
      // numbers.
      const bool number = !v.empty() && v.find_first_not_of("0123456789.-") == std::string::npos &&
                          l.find(",'SS'=") == std::string::npos &&
                          line_name(l).find("NUMBER") == std::string_view::npos;
      // Once enough values are spoilt the remaining numbers stay valid, so the number of expected
      // refusals is exact.
      if (number && n < refused) {
        l = with_value(l, "abc");
        ++n;
      }
    }
    // Guards the test itself: if the exported text held fewer suitable numbers than asked for, the
    // count below would prove nothing.
    ASSERT_EQ(n, refused);
    TempDir dir;
    write_file(dir.file("e.txt"), join_lines(lines));
    const Result r = run_in(dir.path, {"e.txt"}, "");
    EXPECT_EQ(r.out, kBanner);
    const std::vector<std::string> err = lines_of(r.err);
    // Gives 99 for 99 refused values and 100 for the three larger counts. The template argument is
    // needed because the two operands have different types.
    EXPECT_EQ(err.size(), std::min<size_t>(refused, 100));
    for (const std::string& e : err) EXPECT_EQ(e.rfind("e.txt: line ", 0), 0U) << e;
    EXPECT_EQ(r.status, kFailed);
    EXPECT_EQ(listing(dir.path), Names{"e.txt"});
  }
}

// Covers outputs that fail for reasons other than permissions, in both directions. For a missing
// folder no question is asked, since nothing exists at that path.
TEST_F(Cli, OutputThatCannotBeCreatedGivesOneErrorLine) {
  TempDir dir;
  write_file(dir.file("a.dat"), settings_file());
  write_file(dir.file("a.txt"), exported());
  fs::create_directory(dir.file("d.txt"));
  fs::create_directory(dir.file("d.dat"));
  // A folder that does not exist, and a folder in the output's place.
  expect_write_refused(dir.path, {{"a.dat", "none/b.txt"}, "a.dat", "none/b.txt", false}, settings_file());
  expect_write_refused(dir.path, {{"a.txt", "none/b.dat"}, "a.txt", "none/b.dat", false}, exported());
  // A folder with the output's name counts as existing, so the question is asked and answered with
  // y before the refusal comes.
  expect_write_refused(dir.path, {{"a.dat", "d.txt"}, "a.dat", "d.txt", true}, settings_file());
  expect_write_refused(dir.path, {{"a.txt", "d.dat"}, "a.txt", "d.dat", true}, exported());
  EXPECT_TRUE(fs::is_directory(dir.file("d.txt")));
  EXPECT_TRUE(fs::is_directory(dir.file("d.dat")));
}

// Tests a folder that can be read but not written, with new names, derived names and existing
// files. It depends on the user running it, so it skips itself where the permission bits would not
// stop a write.
TEST_F(Cli, OutputInAReadOnlyFolderGivesOneErrorLine) {
  TempDir dir;
  const std::string ro = dir.file("ro");
  fs::create_directory(ro);
  write_file(dir.file("a.dat"), settings_file());
  write_file(dir.file("a.txt"), exported());
  // These files have to be made before the permissions are lowered, since the folder takes no new
  // entries afterwards.
  write_file(ro + "/r.dat", settings_file());
  write_file(ro + "/r.txt", exported());
  write_file(ro + "/old.txt", kOldOutput);
  write_file(ro + "/old.dat", kOldOutput);
  // Readable and searchable by everyone, writable by no one (root, who may
  // write anyway, runs the program as another user).
  fs::permissions(ro, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                          fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  // Gives the owner full access back on every way out, including the early returns of GTEST_SKIP.
  // It is declared after the temporary folder and therefore destroyed before it, while ro still
  // has to be emptied. The error_code overload keeps the destructor from throwing.
  struct Restore {
    std::string path;
    ~Restore() {
      std::error_code ec;
      fs::permissions(path, fs::perms::owner_all, ec);
    }
  } restore{ro};
  std::string why;
  const std::optional<std::string> user = as_plain_user(why);
  // No value means that no suitable user was found, and the reason becomes the skip message. An
  // empty string is a different result: the program then runs as the current user.
  if (!user) GTEST_SKIP() << why;
  // The run may take place as another user, who has to be able to enter the temporary folder. The
  // folder ro keeps its own restricted permissions.
  fs::permissions(dir.path, fs::perms::all);
  if (!may_work_in(dir.path, *user)) GTEST_SKIP() << "the temporary folder is out of another user's reach";
  // With no change of user this process has the same rights as the program, so it can ask
  // directly. A result of 0 means that writing is allowed and no refusal would follow.
  if (user->empty() && ::access(ro.c_str(), W_OK) == 0) GTEST_SKIP() << "this user may write into a read-only folder";

  expect_write_refused(dir.path, {{"a.dat", "ro/b.txt"}, "a.dat", "ro/b.txt", false}, settings_file(), *user);
  expect_write_refused(dir.path, {{"a.txt", "ro/b.dat"}, "a.txt", "ro/b.dat", false}, exported(), *user);
  // With one argument the output name is derived beside the input, here ro/r.txt. It exists
  // already, so the question comes before the refusal.
  expect_write_refused(dir.path, {{"ro/r.dat"}, "ro/r.dat", "ro/r.txt", true}, settings_file(), *user);
  expect_write_refused(dir.path, {{"ro/r.txt"}, "ro/r.txt", "ro/r.dat", true}, exported(), *user);
  // Only the folder's permissions were changed, not those of the old file, and the overwrite must
  // still be refused.
  expect_write_refused(dir.path, {{"a.dat", "ro/old.txt"}, "a.dat", "ro/old.txt", true}, settings_file(), *user);
  expect_write_refused(dir.path, {{"a.txt", "ro/old.dat"}, "a.txt", "ro/old.dat", true}, exported(), *user);
  // The helper compares the listing of the outer folder, so the read-only one is looked at here
  // for leftovers.
  EXPECT_EQ(listing(ro), (Names{"r.dat", "r.txt", "old.txt", "old.dat"}));
}

TEST_F(Cli, AWriteCutShortLeavesTheExistingOutputAsItWas) {
#ifdef _WIN32
  GTEST_SKIP() << "no file size limit on Windows; the fault seam fails each write in FileFaults";
#endif
  // A file size limit of a few blocks, with the signal ignored, makes every
  // write past it fail as a full disk would.
  const char* limit = "trap '' XFSZ; ulimit -f 4;";
  struct Case {
    Args args;
    const char* input;
    const std::string* bytes;
    const char* output;
  };
  const std::vector<Case> cases = {
      {{"a.dat"}, "a.dat", &settings_file(), "a.txt"},
      {{"a.txt"}, "a.txt", &exported(), "a.dat"},
  };
  for (const Case& c : cases) {
    for (const bool existing : {false, true}) {
      SCOPED_TRACE(command_line(c.args) + (existing ? ", output exists" : ""));
      TempDir dir;
      write_file(dir.file(c.input), *c.bytes);
      if (existing) write_file(dir.file(c.output), kOldOutput);
      // The shell text takes the place that the other tests use for a change of user, so the limit
      // applies to this run only.
      const Result r = run_in(dir.path, c.args, existing ? "y\n" : "", limit);
      EXPECT_EQ(r.out, kBanner + (existing ? kQuestion : ""));
      EXPECT_NE(r.err.find(c.output), std::string::npos) << r.err;
      ASSERT_FALSE(r.err.empty());
      EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
      EXPECT_EQ(r.status, kFailed);
      EXPECT_EQ(listing(dir.path), (existing ? Names{c.input, c.output} : Names{c.input}));
      if (existing) {
        // The old content must survive whole, although some of the new content could be written
        // before the limit was reached.
        EXPECT_EQ(read_file(dir.file(c.output)), kOldOutput);
      }
    }
  }
}

// ---------------------------------------------------------------------------
// The output is the input.

TEST_F(Cli, OutputThatIsTheInputIsRefused) {
  // The name holds both .dat and .txt, so it is valid as input and as output and gets past the
  // check of the extensions. The second spelling differs from the input's, so comparing the two
  // arguments as text would not be enough.
  for (const std::string output : {"x.dat.txt", "./x.dat.txt"}) {
    SCOPED_TRACE(output);
    TempDir dir;
    write_file(dir.file("x.dat.txt"), exported());
    // An answer is supplied, yet the expected output holds no question: the comparison with the
    // input comes before the overwrite dialogue.
    const Result r = run_in(dir.path, {"x.dat.txt", output}, "y\n");
    EXPECT_EQ(r.out, kBanner);
    EXPECT_EQ(r.err, output + ": the output file is the input file\n");
    EXPECT_EQ(r.status, kFailed);
    EXPECT_EQ(listing(dir.path), Names{"x.dat.txt"});
    EXPECT_EQ(read_file(dir.file("x.dat.txt")), exported());
  }
}

// Another name of the input's file (a symbolic link to it, a hard link) is
// the input too; a symbolic link to another file is not.
TEST_F(Cli, OutputThatIsAnotherNameOfTheInputIsRefused) {
  struct Case {
    const char* what;
    // Chooses between the two expected messages. The run fails in both cases, but only another
    // name of the input is reported as the input file.
    bool same;
    // A plain function pointer is enough, because none of the lambdas below captures anything.
    void (*make)(const std::string& dir);
  };
  const Case cases[] = {
      {"a symbolic link to the input", true,
       [](const std::string& dir) { std::filesystem::create_symlink("x.dat.txt", dir + "/o.dat"); }},
      {"a hard link to the input", true,
       [](const std::string& dir) { std::filesystem::create_hard_link(dir + "/x.dat.txt", dir + "/o.dat"); }},
      {"a symbolic link to another file", false,
       [](const std::string& dir) {
         // The target is created first and the link names it without a folder, so it resolves
         // relative to the place of the link.
         write_file(dir + "/other.dat", "other");
         std::filesystem::create_symlink("other.dat", dir + "/o.dat");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
#ifdef _WIN32
    // (Symbolic links there need a privilege that the tests do not have.)
    if (std::string_view(c.what).find("symbolic") != std::string_view::npos) continue;
#endif
    TempDir dir;
    write_file(dir.file("x.dat.txt"), exported());
    c.make(dir.path);
    // With --yes the overwrite question is not printed, so the banner is the whole of standard
    // output even though o.dat exists.
    const Result r = run_in(dir.path, {"--yes", "x.dat.txt", "o.dat"});
    EXPECT_EQ(r.out, kBanner);
    EXPECT_EQ(r.err, c.same ? "o.dat: the output file is the input file\n" : "o.dat: cannot write: not a regular file\n");
    EXPECT_EQ(r.status, kFailed);
    EXPECT_EQ(read_file(dir.file("x.dat.txt")), exported());
  }
}

}  // namespace
}  // namespace setxfer::test

namespace setxfer::test {
namespace {

// ---------------------------------------------------------------------------
// setxfer --diff A B

TEST_F(Cli, DiffComparesSettingBySetting) {
  TempDir dir;
  // The settings file is the import of the text written next to it, so comparing the two across
  // formats must give 0 differences in either order.
  const std::string same = imported();
  write_file(dir.file("a.dat"), same);
  write_file(dir.file("a.txt"), exported());
  std::string changed = same;
  // Turns a nonzero byte into 0 and a zero byte into 1, so the value changes whatever it was and
  // exactly one setting differs.
  changed[515] = changed[515] ? 0 : 1;  // FREQUENCY
  // Has to follow the change above. A stale checksum would add a warning to standard error, which
  // the successful cases expect to be empty.
  changed[kChecksumOffset] = static_cast<char>(checksum_of(changed));
  write_file(dir.file("b.dat"), changed);
  write_file(dir.file("f.dat"), form_a_file());
  write_file(dir.file("cut.dat"), same.substr(0, 3000));
  write_file(dir.file("bad.txt"), "[ASPEN RELAY DATABASE]\r\nVERSION=2007\r\n");
  write_file(dir.file("notaspen.txt"), "hello\r\n");
  const Names before = listing(dir.path);

  struct Case {
    Args args;
    // 0 for no difference, 1 for differences, and kFailed when an input cannot be used.
    int status;
    std::string out_has;  // a piece of standard output
    std::string err;      // standard error exactly, "" for none
  };
  const std::vector<Case> cases = {
      {{"--diff", "a.dat", "a.dat"}, 0, "0 of ", ""},
      {{"--diff", "a.dat", "a.txt"}, 0, "0 of ", ""},
      {{"--diff", "a.txt", "a.dat"}, 0, "0 of ", ""},
      {{"--diff", "a.dat", "b.dat"}, 1, "1 of ", ""},
      {{"--diff", "a.dat", "f.dat"}, 1, "(not carried)", ""},
      {{"--diff", "a.dat", "missing.dat"}, kFailed, "", "missing.dat: no such file\n"},
      {{"--diff", "cut.dat", "a.dat"}, kFailed, "", ""},
      {{"--diff", "a.dat", "bad.txt"}, kFailed, "", "bad.txt: line 3: expected \"VERSION\", found the end of the text\n"},
      {{"--diff", "a.dat", "notaspen.txt"}, kFailed, "", "notaspen.txt: The .txt file is not in ASPEN format.\n"},
      {{"--diff", "a.dat", "a.bin"}, kFailed, "", "a.bin: neither a settings file (.dat) nor a relay-database text (.txt)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(command_line(c.args));
    const Result r = run_in(dir.path, c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out.substr(0, kBanner.size()), kBanner);
    if (!c.out_has.empty()) {
      EXPECT_NE(r.out.find(c.out_has), std::string::npos) << r.out;
    }
    if (c.status == kFailed) {
      // A failed comparison prints nothing after the banner, so no partial table may appear.
      EXPECT_EQ(r.out, kBanner);
      // Among the failing cases an empty expectation does not mean silence. It belongs to the
      // shortened settings file, whose message must be a single line that starts with its name but
      // is otherwise left open.
      if (c.err.empty()) {
        EXPECT_EQ(r.err.rfind("cut.dat: ", 0), 0u) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1);
      }
      if (!c.err.empty()) {
        EXPECT_EQ(r.err, c.err);
      }
    } else {
      EXPECT_EQ(r.err, "");
    }
    EXPECT_EQ(listing(dir.path), before) << "no file is written";
  }
  // The row of the changed setting names it and both values, in columns.
  const Result r = run_in(dir.path, {"--diff", "a.dat", "b.dat"});
  EXPECT_NE(r.out.find("FREQUENCY"), std::string::npos);
  EXPECT_NE(r.out.find("a.dat"), std::string::npos);
}

// --diff is a comparison only as the first of exactly three arguments.
TEST_F(Cli, DiffElsewhereIsAFileName) {
  TempDir dir;
  write_file(dir.file("a.dat"), settings_file());
  // With two arguments the word is taken as the input file name, and no such file exists.
  const Result two = run_in(dir.path, {"--diff", "a.dat"});
  EXPECT_EQ(two.err, cannot_open("--diff"));
  EXPECT_EQ(two.status, kFailed);
  // Four arguments exceed the permitted count, so usage is printed even though the first one is
  // --diff.
  const Result four = run_in(dir.path, {"--diff", "a.dat", "a.dat", "a.dat"});
  EXPECT_EQ(four.err, kUsage);
  EXPECT_EQ(four.status, kFailed);
  // Three arguments without --diff in front count as three file names, which convert nothing
  // although a.dat exists. The message goes to standard output.
  const Result second = run_in(dir.path, {"a.dat", "--diff", "a.dat"});
  EXPECT_EQ(second.out, kBanner + "The input file cannot be opened or does not exsist.\n");
}

}  // namespace
}  // namespace setxfer::test
