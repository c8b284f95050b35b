// The command line for scripts and fleets of relays, through the built
// program: the options (--yes, --no, --each, --json, --table, --diff --json),
// names decided by the file's own name, byte-order marks, targets the user
// may not write, and settings files whose checksum does not add up.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <unistd.h>
#endif

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "compare/compare.h"
#include "export/export.h"
#include "formats/settings_file.h"
#include "formats/text_layout.h"
#include "gen/generator.h"
#include "support/program.h"
#include "support/support.h"
#include "support/trelay_order.h"

namespace setxfer::test {
namespace {

namespace fs = std::filesystem;

constexpr int kFailed = 255;  // exit status -1 as the shell sees it

// The banner goes to standard output in conversions, --each, --check and the plain --diff report.
// With --json, --table and --diff --json the tests expect it on standard error instead, so that
// standard output holds nothing but the document and can be parsed as it stands.
const std::string kBanner = "Version: K-4172V00.00.01\n";
// The question ends without a line end, so whatever the program prints next follows on the same
// line. That is why the expected outputs join kQuestion and kRefused directly.
const std::string kQuestion = "File already exists, do you want to overwrite? (y/n):";
const std::string kRefused = "Run the program with different output filename.\n";
const std::string kWrongTypes = "Fileconversion did not take place at this time!!Enter the correct filetypes!!\n";
const std::string kTextDone = "A new ASPEN .txt file has been created.\n";
const std::string kDatDone = "A new corvane .dat file has been created.\n";
const std::string kUsage = "\nUsage: setxfer.exe aaa.dat(.txt) bbb.txt(.dat) or  setxfer.exe bbb.dat(.txt)\n";
// The explicit length is needed because of the NUL after "old output": without it the string would
// stop at 10 bytes. The 15 bytes are the 14 written ones and the literal's own closing NUL.
// Content with a NUL, a high byte and a line end shows that a file said to be kept is kept byte
// for byte.
const std::string kOld("old output\0\xff\r\n", 15);

// The warning is the same whether the file is converted alone, through --each or listed with
// --json, so the tests share this one spelling and add the banner where standard error carries it.
std::string damaged(const std::string& name) { return name + ": checksum does not match: the file may be damaged\n"; }

std::string dat_of(uint64_t seed, Form form = Form::E, const char* ext = "0001",
                   gen::Values values = gen::Values::Realistic) {
  return within_ranges(gen::make_settings_file({seed, form, ext, values, false}));
}

// Two relays and their texts.
struct Fleet {
  // Members are initialised in the order they are declared: the texts are exported from g1 and g2,
  // and i1 and i2 are imported from the texts. Moving a member above the one it is made from would
  // read a string not yet constructed.
  std::string g1 = dat_of(31);
  std::string g2 = dat_of(32, Form::A, "0000");
  std::string t1 = export_ok(g1);
  std::string t2 = export_ok(g2);
  std::string i1 = import_ok(t1);  // g1's text imported
  std::string i2 = import_ok(t2);
};
const Fleet& fleet() {
  // Built once, on first use, and then shared by the tests. Since it lives until the program ends,
  // the case tables may hold pointers to its strings; a test that needs changed bytes must copy
  // the string first.
  static const Fleet f;
  return f;
}

// The tests share no folder through this fixture: each makes its own TempDir. What it adds is a
// check that the shared files suit the expected outputs.
class Fleets : public ::testing::Test {
 protected:
  // A settings file with "64RC" straight after its header is declined for conversion, as G07.dat
  // in EachFolder shows. If generated data happened to hold those letters, the expectations here
  // would no longer apply. A failed ASSERT in SetUp keeps the test body from running, so the cause
  // shows up instead of a row of odd mismatches.
  void SetUp() override {
    for (const std::string* s : {&fleet().g1, &fleet().g2}) ASSERT_EQ(s->substr(kHeaderSize).find("64RC"), std::string::npos);
    for (const std::string* s : {&fleet().t1, &fleet().t2}) ASSERT_EQ(s->find("64RC"), std::string::npos);
  }
};

// ---------------------------------------------------------------------------
// Options only where they form an option command; anywhere else an argument
// is a file name, as it always was.

TEST_F(Fleets, ArgumentsThatFormNoOptionCommandAreFileNames) {
  const std::vector<RunCase> cases = {
      {{"--yes"}, kBanner, "Cannot Open--yes\n", kFailed},
      {{"--no"}, kBanner, "Cannot Open--no\n", kFailed},
      {{"--each"}, kBanner, "Cannot Open--each\n", kFailed},
      {{"--table"}, kBanner, "Cannot Open--table\n", kFailed},
      {{"--json"}, kBanner, "Cannot Open--json\n", kFailed},
      {{"--json", "a.dat", "a.dat"}, kBanner, "Cannot Open--json\n", kFailed},
      {{"--json", "--json", "a.dat"}, kBanner, "Cannot Open--json\n", kFailed},
      {{"--yes", "--no", "a.dat"}, kBanner, "Cannot Open--yes\n", kFailed},
      {{"--yes", "--yes", "a.dat"}, kBanner, "Cannot Open--yes\n", kFailed},
      {{"--yes", "--json", "a.dat"}, kBanner, "Cannot Open--yes\n", kFailed},
      {{"--each", "--table", "a.dat"}, kBanner, "Cannot Open--each\n", kFailed},
      {{"--diff", "--json", "a.dat"}, kBanner, "Cannot Open--diff\n", kFailed},
      {{"--json", "--diff", "a.dat"}, kBanner, "Cannot Open--json\n", kFailed},
      {{"--yes", "a.dat", "a.txt", "b.txt"}, kBanner, kUsage, kFailed},
      {{"--Yes", "a.dat"}, kBanner, "Cannot Open--Yes\n", kFailed},
      {{"-yes", "a.dat"}, kBanner, "Cannot Open-yes\n", kFailed},
      // Every option alone, and the flags that only go with a command without it.
      {{"--check"}, kBanner, "Cannot Open--check\n", kFailed},
      {{"--diff"}, kBanner, "Cannot Open--diff\n", kFailed},
      {{"--fingerprint"}, kBanner, "Cannot Open--fingerprint\n", kFailed},
      {{"--report"}, kBanner, "Cannot Open--report\n", kFailed},
      {{"--set"}, kBanner, "Cannot Open--set\n", kFailed},
      {{"--long"}, kBanner, "Cannot Open--long\n", kFailed},
      {{"--ignore-texts"}, kBanner, "Cannot Open--ignore-texts\n", kFailed},
      {{"--long", "a.dat"}, kBanner, "Cannot Open--long\n", kFailed},
      {{"--ignore-texts", "a.dat"}, kBanner, "Cannot Open--ignore-texts\n", kFailed},
      // A flag beside a command it does not go with.
      {{"--check", "--diff", "a.dat"}, kBanner, "Cannot Open--check\n", kFailed},
      {{"--check", "--ignore-texts", "a.dat"}, kBanner, "Cannot Open--check\n", kFailed},
      {{"--json", "--long", "a.dat"}, kBanner, "Cannot Open--json\n", kFailed},
      {{"--fingerprint", "--json", "a.dat"}, kBanner, "Cannot Open--fingerprint\n", kFailed},
      {{"--json", "--report", "r.html"}, kBanner, "Cannot Open--json\n", kFailed},
      {{"--each", "--long", "a.dat"}, kBanner, "Cannot Open--each\n", kFailed},
      {{"--long", "--ignore-texts", "a.dat"}, kBanner, "Cannot Open--long\n", kFailed},
      // A flag twice, also one that only goes with a command.
      {{"--check", "--check", "a.dat"}, kBanner, "Cannot Open--check\n", kFailed},
      {{"--long", "--long", "a.dat"}, kBanner, "Cannot Open--long\n", kFailed},
      // --yes and --no only with the commands that write files.
      {{"--check", "--yes", "a.dat"}, kBanner, "Cannot Open--check\n", kFailed},
      {{"--no", "--fingerprint", "a.dat"}, kBanner, "Cannot Open--no\n", kFailed},
      {{"--table", "--yes", "a.dat"}, kBanner, "Cannot Open--table\n", kFailed},
      {{"--yes", "--diff", "a.dat", "a.dat"}, kBanner, kUsage, kFailed},
      // The wrong number of files.
      {{"--report", "a.dat"}, kBanner, "Cannot Open--report\n", kFailed},
      {{"--report", "a.dat", "a.dat", "a.dat", "r.html"}, kBanner, kUsage, kFailed},
      {{"--no", "--report", "r.html"}, kBanner, "Cannot Open--no\n", kFailed},
      {{"--check", "--json"}, kBanner, "Cannot Open--check\n", kFailed},
      // --set takes the argument after it, so no file is left; at the end it is a file name.
      {{"--set", "SS:FREQUENCY=50"}, kBanner, "Cannot Open--set\n", kFailed},
      {{"--each", "--set", "a.dat"}, kBanner, "Cannot Open--each\n", kFailed},
      {{"--yes", "--set"}, kBanner, "Cannot Open--set\n", kFailed},
      // --help and --version are not options before file names.
      {{"--help", "a.dat"}, kBanner, "Cannot Open--help\n", kFailed},
      {{"--yes", "--help"}, kBanner, "Cannot Open--help\n", kFailed},
      {{"--version", "--yes"}, kBanner, "Cannot Open--version\n", kFailed},
      // After a file name an option is a file name too.
      {{"a.dat", "--yes"}, kBanner + kWrongTypes, "", 0},
      {{"a.dat", "--json"}, kBanner + kWrongTypes, "", 0},
  };
  for (const RunCase& c : cases) expect_run_beside_a_dat(fleet().g1, c.args, "y\n", c.out, c.err, c.status);
}

// The options of a command may stand in any order: every order prints,
// writes and exits as the first does.
TEST_F(Fleets, TheOptionsOfACommandStandInAnyOrder) {
  using Option = std::vector<std::string>;  // an option and the argument it takes
  const struct {
    std::vector<Option> options;
    Args files;
  } cases[] = {
      {{{"--check"}, {"--json"}}, {"a.dat"}},
      {{{"--diff"}, {"--json"}, {"--ignore-texts"}}, {"a.dat", "b.dat"}},
      {{{"--diff"}, {"--ignore-texts"}}, {"a.dat", "b.dat"}},
      {{{"--table"}, {"--long"}}, {"a.dat", "b.dat"}},
      {{{"--each"}, {"--yes"}}, {"a.dat"}},
      {{{"--each"}, {"--no"}}, {"a.dat", "b.dat"}},
      {{{"--report"}, {"--ignore-texts"}, {"--yes"}}, {"a.dat", "b.dat", "r.html"}},
      {{{"--set", "SS:FREQUENCY=50"}, {"--yes"}}, {"a.dat"}},
  };
  for (const auto& c : cases) {
    std::vector<size_t> order(c.options.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::optional<Result> first;
    std::map<std::string, std::string> first_files;
    do {
      Args args;
      for (size_t i : order) args.insert(args.end(), c.options[i].begin(), c.options[i].end());
      args.insert(args.end(), c.files.begin(), c.files.end());
      SCOPED_TRACE(command_line(args));
      TempDir dir;
      write_file(dir.file("a.dat"), fleet().g1);
      write_file(dir.file("b.dat"), fleet().g2);
      write_file(dir.file("a.txt"), kOld);
      write_file(dir.file("r.html"), kOld);
      const Result r = run_in(dir.path, args, "n\n");
      std::map<std::string, std::string> files;
      for (const std::string& name : listing(dir.path)) files[name] = read_file(dir.file(name));
      if (!first) {
        EXPECT_NE(r.status, kFailed) << r.err;
        first = r;
        first_files = files;
        continue;
      }
      EXPECT_EQ(r.out, first->out);
      EXPECT_EQ(r.err, first->err);
      EXPECT_EQ(r.status, first->status);
      EXPECT_TRUE(files == first_files);
    } while (std::next_permutation(order.begin(), order.end()));
  }
}

// ---------------------------------------------------------------------------
// --yes and --no answer the overwrite question before it is asked.

TEST_F(Fleets, YesAndNoAnswerTheOverwriteQuestionInAdvance) {
  struct Direction {
    Args files;
    const std::string* input;
    const char* output;
    const std::string* converted;
    const std::string* done;
  };
  const std::vector<Direction> directions = {
      {{"g.dat"}, &fleet().g1, "g.txt", &fleet().t1, &kTextDone},
      {{"g.dat", "out.txt"}, &fleet().g1, "out.txt", &fleet().t1, &kTextDone},
      {{"g.txt"}, &fleet().t1, "g.dat", &fleet().i1, &kDatDone},
      {{"g.txt", "out.dat"}, &fleet().t1, "out.dat", &fleet().i1, &kDatDone},
  };
  for (const Direction& d : directions) {
    for (const char* option : {"--yes", "--no"}) {
      for (const bool existing : {false, true}) {
        Args args{option};
        args.insert(args.end(), d.files.begin(), d.files.end());
        SCOPED_TRACE(command_line(args) + (existing ? ", output exists" : ""));
        TempDir dir;
        write_file(dir.file(d.files[0]), *d.input);
        if (existing) write_file(dir.file(d.output), kOld);
        // Standard input would answer the other way; it is not read.
        const bool yes = std::string(option) == "--yes";
        const Result r = run_in(dir.path, args, yes ? "n\n" : "y\n");
        const bool replaced = !existing || yes;
        EXPECT_EQ(r.out, kBanner + (replaced ? *d.done : kRefused));
        EXPECT_EQ(r.err, "");
        // An output kept by --no gives 1, as --each counts it.
        EXPECT_EQ(r.status, replaced ? 0 : 1);
        EXPECT_EQ(read_file(dir.file(d.output)), replaced ? *d.converted : kOld);
        EXPECT_EQ(listing(dir.path), (Names{d.files[0], d.output}));
      }
    }
  }
}

TEST_F(Fleets, YesAndNoKeepTheChecksOfTheConversion) {
  TempDir dir;
  write_file(dir.file("g.dat"), fleet().g1);
  write_file(dir.file("bad.txt"), "not a text\r\n");
  write_file(dir.file("bad.dat"), kOld);
  write_file(dir.file("g.dat.txt"), fleet().t1);
  const std::vector<RunCase> cases = {
      {{"--yes", "bad.txt"}, kBanner + "The .txt file is not in ASPEN format.\n", "", kFailed},
      {{"--yes", "g.dat", "g.dat"}, kBanner + kWrongTypes, "", 0},
      {{"--yes", "g.dat.txt", "g.dat.txt"}, kBanner, "g.dat.txt: the output file is the input file\n", kFailed},
      {{"--no", "missing.dat"}, kBanner, "Cannot Openmissing.dat\n", kFailed},
      {{"--yes", "g.dat", "/rc"}, kBanner + "Please use higher version of Relvio software for file conversion.\n" + kWrongTypes, "", 0},
  };
  for (const RunCase& c : cases) {
    SCOPED_TRACE(command_line(c.args));
    const Names before = listing(dir.path);
    expect_run(dir.path, c);
    EXPECT_EQ(listing(dir.path), before);
    EXPECT_EQ(read_file(dir.file("bad.dat")), kOld);
  }
}

// ---------------------------------------------------------------------------
// --each: a folder of relays converted in one run.

// A folder holding converted, kept and failing files.
struct EachFolder {
  // The folder belongs to the struct, so a test that makes a new EachFolder for each case starts
  // without the outputs of the case before. Otherwise G01.txt would exist in the second run and be
  // kept instead of converted.
  TempDir dir;
  EachFolder() {
    const Fleet& f = fleet();
    write_file(dir.file("G01.dat"), f.g1);
    write_file(dir.file("G02.dat"), f.g2);
    write_file(dir.file("G02.txt"), kOld);  // kept unless --yes
    write_file(dir.file("G03.txt"), f.t2);
    write_file(dir.file("G04.txt"), "[ASPEN RELAY DATABASE]\r\nVERSION=2007\r\n");  // ends early
    write_file(dir.file("G05.dat"), f.g1.substr(0, 3000));                          // incomplete
    write_file(dir.file("G06.txt"), "hello\r\n");                                    // not ASPEN
    // The four bytes behind the header are replaced, not inserted, so the file keeps its length
    // and is not turned down as incomplete. The test expects it to be declined on standard output
    // and counted as skipped, with no line on standard error.
    write_file(dir.file("G07.dat"), f.g1.substr(0, kHeaderSize) + "64RC" + f.g1.substr(kHeaderSize + 4));
    write_file(dir.file("notes"), "x");
  }
};

TEST_F(Fleets, EachConvertsEveryFileAndCountsTheOutcomes) {
  const Fleet& f = fleet();
  const Args files{"G01.dat", "G02.dat", "G03.txt", "G04.txt", "G05.dat", "G06.txt", "G07.dat", "G08.dat", "notes"};
  const std::string errors =
      "G04.txt: line 3: expected \"VERSION\", found the end of the text\n"
      "G05.dat: incomplete settings file: 3000 bytes, a file of form E records needs at least 5326 (header and 71 "
      "records)\n"
      "G06.txt: The .txt file is not in ASPEN format.\n"
      "G08.dat: no such file\n"
      "notes: neither a settings file (.dat) nor a relay-database text (.txt)\n";
  // One line on standard output for every file, a failed one included.
  const std::string declined =
      "G04.txt -> G04.dat: failed\nG05.dat -> G05.txt: failed\nG06.txt -> G06.dat: failed\n"
      "G07.dat -> G07.txt: not converted: file conversion is not supported for this file\n"
      "G08.dat -> G08.txt: failed\nnotes: failed\n";
  struct Case {
    Args options;
    std::string out;
    std::string g02_txt;
  };
  const std::vector<Case> cases = {
      {{"--each"},
       kBanner + "G01.dat -> G01.txt\nG02.dat -> G02.txt: kept, the output exists\nG03.txt -> G03.dat\n" + declined +
           "9 files: 2 converted, 2 skipped, 5 failed\n",
       kOld},
      {{"--no", "--each"},
       kBanner + "G01.dat -> G01.txt\nG02.dat -> G02.txt: kept, the output exists\nG03.txt -> G03.dat\n" + declined +
           "9 files: 2 converted, 2 skipped, 5 failed\n",
       kOld},
      {{"--each", "--yes"},
       kBanner + "G01.dat -> G01.txt\nG02.dat -> G02.txt\nG03.txt -> G03.dat\n" + declined +
           "9 files: 3 converted, 1 skipped, 5 failed\n",
       f.t2},
  };
  for (const Case& c : cases) {
    Args args = c.options;
    args.insert(args.end(), files.begin(), files.end());
    SCOPED_TRACE(command_line(args));
    EachFolder folder;
    const Result r = run_in(folder.dir.path, args, "y\ny\ny\n");
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, errors);
    EXPECT_EQ(r.status, kFailed);
    EXPECT_EQ(listing(folder.dir.path), (Names{"G01.dat", "G01.txt", "G02.dat", "G02.txt", "G03.txt", "G03.dat",
                                              "G04.txt", "G05.dat", "G06.txt", "G07.dat", "notes"}));
    EXPECT_EQ(read_file(folder.dir.file("G01.txt")), f.t1);
    EXPECT_EQ(read_file(folder.dir.file("G03.dat")), f.i2);
    EXPECT_EQ(read_file(folder.dir.file("G02.txt")), c.g02_txt);
  }
}

TEST_F(Fleets, EachStatusSaysWhetherAllWereConvertedOrSomeKept) {
  const std::vector<RunCase> cases = {
      {{"--each", "G01.dat", "G03.txt"}, kBanner + "G01.dat -> G01.txt\nG03.txt -> G03.dat\n2 files: 2 converted, 0 skipped, 0 failed\n", "", 0},
      {{"--each", "G01.dat"}, kBanner + "G01.dat -> G01.txt\n1 file: 1 converted, 0 skipped, 0 failed\n", "", 0},
      {{"--each", "G01.dat", "G02.dat"},
       kBanner + "G01.dat -> G01.txt\nG02.dat -> G02.txt: kept, the output exists\n2 files: 1 converted, 1 skipped, 0 failed\n", "", 1},
      {{"--each", "G02.dat", "G06.txt"},
       kBanner + "G02.dat -> G02.txt: kept, the output exists\nG06.txt -> G06.dat: failed\n2 files: 0 converted, 1 skipped, 1 failed\n",
       "G06.txt: The .txt file is not in ASPEN format.\n", kFailed},
      // The second file's output was written by the first.
      {{"--each", "G01.dat", "G01.dat"},
       kBanner + "G01.dat -> G01.txt\nG01.dat -> G01.txt: kept, the output exists\n2 files: 1 converted, 1 skipped, 0 failed\n", "", 1},
  };
  for (const RunCase& c : cases) {
    SCOPED_TRACE(command_line(c.args));
    EachFolder folder;
    expect_run(folder.dir.path, c);
    EXPECT_EQ(read_file(folder.dir.file("G02.txt")), kOld);
  }
}

TEST_F(Fleets, EachOutputThatCannotBeWrittenFailsThatFileAlone) {
  EachFolder folder;
  fs::create_directory(folder.dir.file("G09.txt"));  // a folder where the output goes
  write_file(folder.dir.file("G09.dat"), fleet().g1);
  const Result r = run_in(folder.dir.path, {"--each", "--yes", "G09.dat", "G01.dat"});
  EXPECT_EQ(r.out, kBanner + "G09.dat -> G09.txt: failed\nG01.dat -> G01.txt\n2 files: 1 converted, 0 skipped, 1 failed\n");
  EXPECT_EQ(r.err, "G09.dat: G09.txt: cannot write: not a regular file\n");
  EXPECT_EQ(r.status, kFailed);
  EXPECT_TRUE(fs::is_directory(folder.dir.file("G09.txt")));
}

// Each file reads what the files before it in the run wrote, as if they were
// converted one by one: an input that an earlier file replaced, also through
// a symbolic link, is read as replaced; one that is a second hard link of a
// replaced file still holds what it held. In a long run the files are
// converted ahead of their turn, so these cases stand far apart as well.
TEST_F(Fleets, EachFileReadsWhatTheFilesBeforeItWrote) {
  const Fleet& f = fleet();
  struct Case {
    const char* what;
    int pairs;  // runs of g.dat and the second name
    const char* second;  // "txt": g.txt itself, "link": l.txt a symbolic link to it, "hard": h.txt a hard link
  };
  const Case cases[] = {{"the text itself", 1, "txt"},
                        {"a symbolic link to the text", 1, "link"},
                        {"a hard link to the text", 1, "hard"},
                        {"forty of each", 40, "txt"},
                        {"forty through links", 40, "link"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
#ifdef _WIN32
    // Symbolic links need a privilege on Windows (and Wine has none).
    if (std::string_view(c.second) == "link") continue;
#endif
    TempDir dir;
    Args args{"--each", "--yes"};
    std::string out = kBanner;
    std::vector<std::pair<std::string, const std::string*>> want;  // file, bytes after the run
    const std::string kind = c.second;
    for (int n = 0; n < c.pairs; ++n) {
      const std::string g = "g" + std::to_string(n);
      write_file(dir.file(g + ".dat"), f.g1);
      write_file(dir.file(g + ".txt"), f.t2);  // another relay's text, replaced by the run
      std::string second = g + ".txt";
      if (kind == "link") {
        second = "l" + std::to_string(n) + ".txt";
        fs::create_symlink(g + ".txt", dir.file(second));
      } else if (kind == "hard") {
        second = "h" + std::to_string(n) + ".txt";
        fs::create_hard_link(dir.file(g + ".txt"), dir.file(second));
      }
      const std::string second_dat = second.substr(0, second.size() - 4) + ".dat";
      args.push_back(g + ".dat");
      args.push_back(second);
      out += g + ".dat -> " + g + ".txt\n" + second + " -> " + second_dat + "\n";
      want.push_back({g + ".txt", &f.t1});
      want.push_back({second_dat, kind == "hard" ? &f.i2 : &f.i1});
    }
    out += std::to_string(2 * c.pairs) + " files: " + std::to_string(2 * c.pairs) + " converted, 0 skipped, 0 failed\n";
    const Result r = run_in(dir.path, args);
    EXPECT_EQ(r.out, out);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
    for (const auto& [name, bytes] : want) {
      EXPECT_TRUE(read_file(dir.file(name)) == *bytes) << name << " is not what converting one by one writes";
    }
  }
}

// ---------------------------------------------------------------------------
// Only the file's own name decides: folders may be named like files.

TEST_F(Fleets, FoldersNamedLikeFilesDecideNothing) {
  // The input is given apart from the arguments because it may follow an option or be written as
  // "./G.dat". text_input picks the content for the same reason: a name like x.dat.d/G does not
  // tell which kind the file is.
  struct Case {
    Args args;
    const char* input;
    bool text_input;
    const char* output;  // "" when nothing is written
    std::string out;
  };
  // A search through the whole path would go wrong here: in study.txt/G01.dat it would meet ".txt"
  // in the folder and take a settings file for a text. The wrong-filetypes rows also end with
  // status 0, so a single status check serves the whole table.
  const std::vector<Case> cases = {
      {{"rev.dat.v2/G02.dat"}, "rev.dat.v2/G02.dat", false, "rev.dat.v2/G02.txt", kBanner + kTextDone},
      {{"study.txt/G01.dat"}, "study.txt/G01.dat", false, "study.txt/G01.txt", kBanner + kTextDone},
      {{"rev.txt.v2/G02.txt"}, "rev.txt.v2/G02.txt", true, "rev.txt.v2/G02.dat", kBanner + kDatDone},
      {{"study.dat/G01.txt"}, "study.dat/G01.txt", true, "study.dat/G01.dat", kBanner + kDatDone},
      {{"a.txt.d/b.dat.d/G.dat"}, "a.txt.d/b.dat.d/G.dat", false, "a.txt.d/b.dat.d/G.txt", kBanner + kTextDone},
      {{"./G.dat"}, "G.dat", false, "G.txt", kBanner + kTextDone},
      // A given output's own name must hold the other extension.
      {{"G.dat", "out.txt.d/G"}, "G.dat", false, "", kBanner + kWrongTypes},
      {{"G.txt", "out.dat.d/G"}, "G.txt", true, "", kBanner + kWrongTypes},
      {{"G.dat", "out.dat.d/G.txt"}, "G.dat", false, "out.dat.d/G.txt", kBanner + kTextDone},
      {{"G.txt", "out.txt.d/G.dat"}, "G.txt", true, "out.txt.d/G.dat", kBanner + kDatDone},
      // Neither name holds an extension of its own.
      {{"x.dat.d/G"}, "x.dat.d/G", false, "", kBanner + kWrongTypes},
      {{"--each", "rev.dat.v2/G02.dat"}, "rev.dat.v2/G02.dat", false, "rev.dat.v2/G02.txt",
       kBanner + "rev.dat.v2/G02.dat -> rev.dat.v2/G02.txt\n1 file: 1 converted, 0 skipped, 0 failed\n"},
      {{"--each", "study.dat/G01.txt"}, "study.dat/G01.txt", true, "study.dat/G01.dat",
       kBanner + "study.dat/G01.txt -> study.dat/G01.dat\n1 file: 1 converted, 0 skipped, 0 failed\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(command_line(c.args));
    TempDir dir;
    // Each case gets all the folders, whether it names them or not, so an output put in the wrong
    // one has somewhere to land and is then found by the count of files below. create_directories
    // makes both levels of a.txt.d/b.dat.d.
    for (const char* d : {"rev.dat.v2", "study.txt", "rev.txt.v2", "study.dat", "a.txt.d/b.dat.d", "out.txt.d",
                          "out.dat.d", "x.dat.d"}) {
      fs::create_directories(dir.file(d));
    }
    const std::string& bytes = c.text_input ? fleet().t1 : fleet().g1;
    write_file(dir.file(c.input), bytes);
    const Result r = run_in(dir.path, c.args);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(read_file(dir.file(c.input)), bytes);
    // Counts regular files through all levels: 2 for input and output, 1 when nothing was to be
    // written. Folders add 0, and an output in an unexpected place raises the count.
    size_t files = 0;
    for (const auto& e : fs::recursive_directory_iterator(dir.path)) files += e.is_regular_file();
    EXPECT_EQ(files, *c.output ? 2u : 1u);
    if (*c.output) {
      EXPECT_EQ(read_file(dir.file(c.output)), c.text_input ? fleet().i1 : fleet().t1);
    }
  }
  // The comparison and the listings read such names the same way.
  TempDir dir;
  fs::create_directories(dir.file("rev.txt.v2"));
  write_file(dir.file("rev.txt.v2/G.dat"), fleet().i1);  // as the importer writes it: nothing for --check to find
  const Result diff = run_in(dir.path, {"--diff", "rev.txt.v2/G.dat", "rev.txt.v2/G.dat"});
  EXPECT_EQ(diff.status, 0) << diff.err;
  const Result json = run_in(dir.path, {"--json", "rev.txt.v2/G.dat"});
  EXPECT_EQ(json.status, 0) << json.err;
  const Result check = run_in(dir.path, {"--check", "rev.txt.v2/G.dat"});
  EXPECT_EQ(check.out, kBanner + "rev.txt.v2/G.dat: no findings\n");
  EXPECT_EQ(check.status, 0) << check.err;
}

// ---------------------------------------------------------------------------
// A UTF-8 byte-order mark before the first line is not part of it.

TEST_F(Fleets, ATextWithAByteOrderMarkReadsAsWithout) {
  const std::string bom = "\xEF\xBB\xBF";
  const std::string trelay = trelay_text(fleet().t1);
  struct Case {
    const char* what;
    std::string text;
  };
  for (const Case& c : {Case{"own layout", fleet().t1}, Case{"TRELAY layout", trelay}}) {
    SCOPED_TRACE(c.what);
    const std::string plain_dat = import_ok(c.text);
    TempDir dir;
    write_file(dir.file("g.txt"), bom + c.text);
    write_file(dir.file("plain.txt"), c.text);
    Result r = run_in(dir.path, {"g.txt"});
    EXPECT_EQ(r.out, kBanner + kDatDone);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(read_file(dir.file("g.dat")), plain_dat);
    fs::remove(dir.file("g.dat"));
    r = run_in(dir.path, {"--each", "g.txt"});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(read_file(dir.file("g.dat")), plain_dat);
    r = run_in(dir.path, {"--diff", "g.txt", "plain.txt"});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    r = run_in(dir.path, {"--check", "g.txt"});
    EXPECT_EQ(r.out, kBanner + "g.txt: no findings\n");
    EXPECT_EQ(r.status, 0) << r.err;
    const Result with = run_in(dir.path, {"--json", "g.txt"});
    const Result without = run_in(dir.path, {"--json", "plain.txt"});
    EXPECT_EQ(with.status, 0);
    std::string expected = without.out;
    expected.replace(expected.find("plain.txt"), 9, "g.txt");
    EXPECT_EQ(with.out, expected);
  }
}

// Every command opens a text as the conversion does: one mark before the
// heading is left out, so the run prints and writes what it does for the
// text without it; anything else before the heading (a second mark, half a
// mark, a blank) makes it a text not in ASPEN format, which no command reads.
TEST_F(Fleets, EveryCommandOpensATextAsTheConversionDoes) {
  const std::string bom = "\xEF\xBB\xBF";
  const std::string not_aspen = "g.txt: The .txt file is not in ASPEN format.\n";
  // Each command on g.txt (o.dat beside it), and what it gives for a text not in ASPEN format.
  const std::vector<RunCase> commands = {
      {{"g.txt"}, kBanner + "The .txt file is not in ASPEN format.\n", "", kFailed},
      {{"--each", "g.txt"}, kBanner + "g.txt -> g.dat: failed\n1 file: 0 converted, 0 skipped, 1 failed\n", not_aspen,
       kFailed},
      {{"--check", "g.txt"}, kBanner, not_aspen, 2},
      {{"--json", "g.txt"}, "", kBanner + not_aspen, kFailed},
      {{"--fingerprint", "g.txt"}, "", kBanner + not_aspen, kFailed},
      {{"--table", "g.txt", "o.dat"}, "", kBanner + not_aspen, kFailed},
      {{"--table", "--long", "g.txt"}, "", kBanner + not_aspen, kFailed},
      {{"--diff", "g.txt", "o.dat"}, kBanner, not_aspen, kFailed},
      {{"--diff", "--json", "o.dat", "g.txt"}, "", kBanner + not_aspen, kFailed},
      {{"--report", "g.txt", "r.html"}, kBanner, not_aspen, kFailed},
      {{"--report", "o.dat", "g.txt", "r.html"}, kBanner, not_aspen, kFailed},
  };
  const struct {
    const char* what;
    std::string before;
    bool opens;
  } starts[] = {
      {"a byte-order mark", bom, true},
      {"two byte-order marks", bom + bom, false},
      {"half a byte-order mark", "\xEF\xBB", false},
      {"a blank", " ", false},
  };
  for (const auto& start : starts) {
    for (const RunCase& c : commands) {
      SCOPED_TRACE(std::string(start.what) + ": " + command_line(c.args));
      TempDir dir;
      write_file(dir.file("g.txt"), start.before + fleet().t1);
      write_file(dir.file("o.dat"), fleet().g2);
      if (!start.opens) {
        expect_run(dir.path, c);
        EXPECT_EQ(listing(dir.path), (Names{"g.txt", "o.dat"}));
        continue;
      }
      TempDir plain;
      write_file(plain.file("g.txt"), fleet().t1);
      write_file(plain.file("o.dat"), fleet().g2);
      const Result with = run_in(dir.path, c.args);
      const Result without = run_in(plain.path, c.args);
      EXPECT_EQ(with.out, without.out);
      EXPECT_EQ(with.err, without.err);
      EXPECT_EQ(with.status, without.status);
      EXPECT_NE(without.status, kFailed) << without.err;
      ASSERT_EQ(listing(dir.path), listing(plain.path));
      for (const std::string& name : listing(plain.path)) {
        if (name != "g.txt") {
          EXPECT_TRUE(read_file(dir.file(name)) == read_file(plain.file(name))) << name;
        }
      }
    }
  }
}

// ---------------------------------------------------------------------------
// A target the user may not write is not replaced.

TEST_F(Fleets, ATargetTheUserMayNotWriteIsNotReplaced) {
  std::string why;
  const std::optional<std::string> user = as_plain_user(why);
  if (!user) GTEST_SKIP() << why;
  struct Case {
    Args args;
    const char* input;
    const std::string* bytes;
    const char* output;
    const char* answer;
    std::string out;
    std::string err;
    int status;
  };
  const Fleet& f = fleet();
  const std::vector<Case> cases = {
      {{"g.dat"}, "g.dat", &f.g1, "g.txt", "y\n", kBanner + kQuestion, "g.txt: cannot write: permission denied\n", kFailed},
      {{"g.txt"}, "g.txt", &f.t1, "g.dat", "y\n", kBanner + kQuestion, "g.dat: cannot write: permission denied\n", kFailed},
      {{"g.dat", "o.txt"}, "g.dat", &f.g1, "o.txt", "y\n", kBanner + kQuestion, "o.txt: cannot write: permission denied\n", kFailed},
      // No: the answer comes first, with its own message.
      {{"g.txt"}, "g.txt", &f.t1, "g.dat", "n\n", kBanner + kQuestion + kRefused, "", kFailed},
      {{"--yes", "g.dat"}, "g.dat", &f.g1, "g.txt", "", kBanner, "g.txt: cannot write: permission denied\n", kFailed},
      {{"--each", "--yes", "g.txt"}, "g.txt", &f.t1, "g.dat", "",
       kBanner + "g.txt -> g.dat: failed\n1 file: 0 converted, 0 skipped, 1 failed\n",
       "g.txt: g.dat: cannot write: permission denied\n", kFailed},
      {{"--report", "g.txt", "r.html"}, "g.txt", &f.t1, "r.html", "y\n", kBanner + kQuestion,
       "r.html: cannot write: permission denied\n", kFailed},
      {{"--yes", "--report", "g.dat", "r.html"}, "g.dat", &f.g1, "r.html", "", kBanner,
       "r.html: cannot write: permission denied\n", kFailed},
  };
  for (const Case& c : cases) {
    for (const fs::perms mode : {fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read,
                                 fs::perms::none}) {
      SCOPED_TRACE(command_line(c.args) + " answered \"" + c.answer + "\", mode " +
                   std::to_string(static_cast<int>(mode)));
      TempDir dir;
      // The folder is the user's to write in: only the file is protected.
      fs::permissions(dir.path, fs::perms::all);
      if (!may_work_in(dir.path, *user)) GTEST_SKIP() << "the temporary folder is out of another user's reach";
      write_file(dir.file(c.input), *c.bytes);
      write_file(dir.file(c.output), kOld);
      fs::permissions(dir.file(c.output), mode);
      const Result r = run_in(dir.path, c.args, c.answer, *user);
      // A file that cannot be read is asked about as any other.
      EXPECT_EQ(r.out, c.out);
      EXPECT_EQ(r.err, c.err);
      EXPECT_EQ(r.status, c.status);
      fs::permissions(dir.file(c.output), fs::perms::owner_read);
      EXPECT_EQ(read_file(dir.file(c.output)), kOld);
      EXPECT_EQ(listing(dir.path), (Names{c.input, c.output}));
    }
  }
}

TEST_F(Fleets, AReplacedFileKeepsItsPermissionBits) {
  std::string why;
  const std::optional<std::string> user = as_plain_user(why);
  if (!user) GTEST_SKIP() << why;
  TempDir dir;
  fs::permissions(dir.path, fs::perms::all);
  if (!may_work_in(dir.path, *user)) GTEST_SKIP() << "the temporary folder is out of another user's reach";
  write_file(dir.file("g.dat"), fleet().g1);
  write_file(dir.file("g.txt"), kOld);
  // Read and write for everyone: when root runs the tests, the program's user has only the others
  // bits, so others_write is needed for the replacement to be allowed. With a common umask such as
  // 022 a newly created file would lose the write bits of group and others, so a mode that isn't
  // carried over would show.
  const fs::perms mode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                         fs::perms::group_write | fs::perms::others_read | fs::perms::others_write;
  fs::permissions(dir.file("g.txt"), mode);
  const Result r = run_in(dir.path, {"--yes", "g.dat"}, "", *user);
  EXPECT_EQ(r.out, kBanner + kTextDone);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(read_file(dir.file("g.txt")), fleet().t1);
  EXPECT_EQ(fs::status(dir.file("g.txt")).permissions(), mode);
}

// ---------------------------------------------------------------------------
// A settings file whose checksum does not add up is exported with a warning.

TEST_F(Fleets, AWrongChecksumIsWarnedOfAndTheFileConverted) {
  const std::string& good = fleet().g1;
  struct Case {
    const char* what;
    // The offset of the byte to damage and the bits to flip in it with exclusive or. Each mask has
    // a single bit, so the byte is certain to change.
    size_t at;
    uint8_t flip;
  };
  const std::vector<Case> cases = {
      {"a bit flipped in a record", kHeaderSize + 20 * kRecordSizeE + 9, 0x10},
      {"a bit flipped in the COMMENT", kCommentOffset + 3, 0x01},
      {"the checksum byte changed", kChecksumOffset, 0x80},
      {"a bit flipped at byte 5208", 5208, 0x04},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bad = good;
    bad[c.at] = static_cast<char>(bad[c.at] ^ c.flip);
    // Guards the premise: if the damage left the sum right, the program would have no reason to
    // warn and the checks below would mean nothing.
    ASSERT_FALSE(checksum_matches(bad));
    TempDir dir;
    write_file(dir.file("g.dat"), bad);
    Result r = run_in(dir.path, {"g.dat"});
    EXPECT_EQ(r.out, kBanner + kTextDone);
    EXPECT_EQ(r.err, damaged("g.dat"));
    EXPECT_EQ(r.status, 0);
    // The text must be that of the damaged bytes as they are; the program warns but doesn't
    // correct anything or hold the output back.
    EXPECT_EQ(read_file(dir.file("g.txt")), export_ok(bad));
    // The first run has left g.txt behind, so --yes is needed for the file to be converted again.
    // The warning counts neither as a failure nor as a skip.
    r = run_in(dir.path, {"--each", "--yes", "g.dat"});
    EXPECT_EQ(r.out, kBanner + "g.dat -> g.txt\n1 file: 1 converted, 0 skipped, 0 failed\n");
    EXPECT_EQ(r.err, damaged("g.dat"));
    EXPECT_EQ(r.status, 0);
    r = run_in(dir.path, {"--json", "g.dat"});
    EXPECT_EQ(r.err, kBanner + damaged("g.dat"));
    EXPECT_EQ(r.status, 0);
  }
  // Bytes after 5208 (the trailer of a form E file) are not summed.
  std::string tail = good;
  // Offset 5209 is directly behind the last summed byte, 5208, whose change is warned of in the
  // table above. The two together pin the end of the summed range from both sides.
  tail[5209] = static_cast<char>(tail[5209] ^ 1);
  TempDir dir;
  write_file(dir.file("g.dat"), tail);
  const Result r = run_in(dir.path, {"g.dat"});
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
}

// ---------------------------------------------------------------------------
// --json, --table and --diff --json, read back by Python's json and csv
// modules.

bool have_python() {
  static const bool have = run_shell(".", "python3 -c 'import json, csv'").status == 0;
  return have;
}
constexpr const char* kNoPython =
    "this test needs python3 with its json and csv modules (the Debian package python3; .ci/run installs it)";
// On Windows the Linux build's tests read the documents; tests/windows/compare.sh
// checks that setxfer.exe writes the same bytes.
#ifdef _WIN32
constexpr const char* kReadOnLinux = "python3 reads the documents in the Linux build's tests";
#else
constexpr const char* kReadOnLinux = nullptr;
#endif

// Runs a Python program on the files; its standard output as bytes.
std::string python(const std::string& dir, const std::string& program, const std::vector<std::string>& files) {
  write_file(dir + "/read.py", program);
  std::string cmd = "python3 read.py";
  for (const std::string& f : files) cmd += " " + sh_quote(f);
  const Result r = run_shell(dir, cmd);
  EXPECT_EQ(r.status, 0) << cmd << "\n" << r.err;
  return r.out;
}

// Reads JSON documents and writes, for each file F, F.rec: every string as
// its bytes (each character one byte) in hexadecimal, fields apart by commas
// and records by line ends: the document's top-level members (arrays left
// out), then one record per member of the array named by the first argument.
const char* kJsonReader = R"(import json, sys
def b(v):
    if v is None: return b'<null>'
    if isinstance(v, bool): return b'true' if v else b'false'
    if isinstance(v, int): return str(v).encode()
    return v.encode('latin-1')
for name in sys.argv[2:]:
    doc = json.load(open(name, encoding='ascii'))
    out = [','.join((k.encode() + b'=' + b(v)).hex() for k, v in doc.items() if not isinstance(v, list))]
    for item in doc[sys.argv[1]]:
        out.append(','.join(b(v).hex() for v in item.values()))
    open(name + '.rec', 'w').write('\n'.join(out))
)";

// Writes every field of a CSV file as .rec files are written.
const char* kCsvReader = R"(import csv, sys
with open(sys.argv[1], newline='', encoding='latin-1') as f:
    rows = list(csv.reader(f, strict=True))
sys.stdout.write('\n'.join(','.join(c.encode('latin-1').hex() for c in r) for r in rows))
)";

// The records of a .rec file.
std::vector<std::vector<std::string>> records(const std::string& s) {
  // Hexadecimal keeps the separators unambiguous: a comma, quote or line end inside a value is two
  // digits here and can't be taken for the end of a field or record.
  std::vector<std::vector<std::string>> out;
  for (const std::string& line : lines_of(s)) {
    std::vector<std::string> fields(1);
    for (size_t i = 0; i < line.size(); i += 2) {
      if (line[i] == ',') {
        fields.emplace_back();
        // Digits come in pairs but a comma is one character, so the step of 2 is cut to 1. In
        // "41,42" the comma is at 2, i goes to 1 and then to 3, where "42" starts. Two commas in a
        // row give an empty field: "41,,42" reads as "A", "" and "B".
        --i;
        continue;
      }
      fields.back() += static_cast<char>(std::stoi(line.substr(i, 2), nullptr, 16));
    }
    out.push_back(fields);
  }
  return out;
}

struct Generated {
  std::string what;
  std::string dat;
  // Whether the generator was asked for a canonical file. Its text must come back unchanged
  // through import and export, and listing it must give no warnings; for other files neither is
  // expected.
  bool canonical;
};
std::vector<Generated> generated_files() {
  std::vector<Generated> out;
  uint64_t seed = 40;
  for (const Form form : {Form::E, Form::A}) {
    for (const char* ext : {"0001", "0000", "0101"}) {
      for (const gen::Values v : {gen::Values::Realistic, gen::Values::Edge, gen::Values::Random}) {
        const bool canonical = ++seed % 2 == 0;
        const std::string dat = within_ranges(gen::make_settings_file({seed, form, ext, v, canonical}), canonical);
        if (dat.find("64RC", kHeaderSize) != std::string::npos) continue;
        out.push_back({std::string(form == Form::E ? "E " : "A ") + ext + " values " + std::to_string(static_cast<int>(v)) +
                           " seed " + std::to_string(seed) + (canonical ? " canonical" : ""),
                       dat, canonical});
      }
    }
  }
  return out;
}

// The JSON of a settings file holds its text's lines; that of a text the
// lines of the settings file it imports to, which for the text of a
// canonical file is that text itself.
TEST_F(Fleets, JsonOfEveryGeneratedFileHoldsEveryLineOfItsText) {
  if (kReadOnLinux) GTEST_SKIP() << kReadOnLinux;
  ASSERT_TRUE(have_python()) << kNoPython;
  TempDir dir;
  struct Document {
    size_t file;
    std::string name;
    std::string text;  // whose lines the document holds
    std::string fingerprint;
  };
  std::vector<Document> docs;
  const std::vector<Generated> files = generated_files();
  for (size_t i = 0; i < files.size(); ++i) {
    const std::string text = export_ok(files[i].dat);
    const std::string base = "g" + std::to_string(i);
    const std::string trelay = trelay_text(text);
    write_file(dir.file(base + ".dat"), files[i].dat);
    write_file(dir.file(base + ".txt"), text);
    write_file(dir.file(base + "t.txt"), trelay);
    docs.push_back({i, base + ".dat", text, settings_fingerprint(files[i].dat).sha256});
    docs.push_back({i, base + ".txt", export_ok(import_ok(text)), settings_fingerprint(import_ok(text)).sha256});
    docs.push_back({i, base + "t.txt", export_ok(import_ok(trelay)), settings_fingerprint(import_ok(trelay)).sha256});
    if (files[i].canonical) {
      EXPECT_TRUE(docs[docs.size() - 2].text == text) << files[i].what;
    }
  }
  std::vector<std::string> jsons;
  for (const Document& d : docs) {
    const Result r = run_in(dir.path, {"--json", d.name});
    ASSERT_EQ(r.status, 0) << files[d.file].what << " " << d.name << ": " << r.err;
    // Standard error: the banner, and for a text of a file that is not
    // canonical the warnings of its import.
    EXPECT_EQ(r.err.rfind(kBanner, 0), 0u);
    if (files[d.file].canonical || d.name.ends_with(".dat")) {
      EXPECT_EQ(r.err, kBanner);
    }
    write_file(dir.file(d.name + ".json"), r.out);
    jsons.push_back(d.name + ".json");
  }
  std::vector<std::string> args{"settings"};
  args.insert(args.end(), jsons.begin(), jsons.end());
  python(dir.path, kJsonReader, args);
  for (size_t j = 0; j < docs.size(); ++j) {
    const Document& d = docs[j];
    const Generated& g = files[d.file];
    SCOPED_TRACE(g.what + ": " + d.name);
    const auto recs = records(read_file(dir.file(jsons[j] + ".rec")));
    ASSERT_FALSE(recs.empty());
    EXPECT_EQ(recs[0], (std::vector<std::string>{"format=setxfer settings", "version=1", "file=" + d.name,
                                                 std::string("record_form=") + g.dat[kFormByteOffset],
                                                 "extioflag=" + g.dat.substr(195, 4), "fingerprint=" + d.fingerprint}));
    const std::vector<SettingLine> lines = setting_lines(d.text);
    ASSERT_EQ(recs.size() - 1, lines.size());
    for (size_t k = 0; k < lines.size(); ++k) {
      const std::vector<std::string>& f = recs[k + 1];
      ASSERT_EQ(f.size(), 7u);
      // id, then number, key, name, range, value, unit: the text's line again.
      EXPECT_EQ(f[1] + ",'" + f[2] + "'='" + f[3] + "','" + f[4] + "','" + f[5] + "','" + f[6] + "'", lines[k].text);
      EXPECT_EQ(f[0].substr(0, f[2].size() + 1), f[2] + ":");
    }
  }
}

TEST_F(Fleets, TableReadsBackToTheValuesOfEveryFile) {
  if (kReadOnLinux) GTEST_SKIP() << kReadOnLinux;
  ASSERT_TRUE(have_python()) << kNoPython;
  TempDir dir;
  const Fleet& f = fleet();
  std::string g3 = f.g1;  // g1 with another FREQUENCY and a COMMENT with a comma, a quote and a line feed
  g3[515] = static_cast<char>(g3[515] ? 0 : 1);
  const std::string comment = std::string("Outage 2026, \"rev B\"\nsecond line") + '\0';
  std::copy(comment.begin(), comment.end(), g3.begin() + kCommentOffset);
  g3[kChecksumOffset] = static_cast<char>(checksum_of(g3));
  write_file(dir.file("G1.dat"), f.g1);
  write_file(dir.file("G2.txt"), f.t2);
  write_file(dir.file("G3.dat"), g3);
  const Args names{"G1.dat", "G2.txt", "G3.dat"};
  Args args{"--table"};
  args.insert(args.end(), names.begin(), names.end());
  const Result r = run_in(dir.path, args);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, kBanner);
  write_file(dir.file("t.csv"), r.out);
  auto rows = records(python(dir.path, kCsvReader, {"t.csv"}));
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows[0], (std::vector<std::string>{"number", "key", "setting", "unit", "G1.dat", "G2.txt", "G3.dat", "same"}));

  // Every setting of every file, matched by its identity: key, name and its
  // place among settings of the same name.
  const std::vector<SettingsListing> ls = {list_settings(f.g1), list_settings(f.i2), list_settings(g3)};
  std::map<std::string, std::vector<std::optional<std::string>>> want;
  for (size_t i = 0; i < ls.size(); ++i) {
    ASSERT_TRUE(ls[i].ok);
    for (const SettingRow& row : ls[i].rows) {
      if (row.bookkeeping) continue;  // HDCHECK and the like are not settings
      auto& v = want[row.id];
      v.resize(3);
      v[i] = shown_value(row.value);
    }
  }
  // The last row: each file's fingerprint.
  ASSERT_EQ(rows.back(), (std::vector<std::string>{"", "", "fingerprint", "", settings_fingerprint(f.g1).sha256,
                                                   settings_fingerprint(f.i2).sha256, settings_fingerprint(g3).sha256,
                                                   "no"}));
  rows.pop_back();
  std::map<std::string, int> seen;
  size_t differing = 0;
  for (size_t k = 1; k < rows.size(); ++k) {
    const auto& row = rows[k];
    ASSERT_EQ(row.size(), 8u);
    std::string id = row[1] + ":" + row[2];
    if (const int n = seen[id]++; n > 0) id += "#" + std::to_string(n + 1);
    SCOPED_TRACE(id);
    ASSERT_EQ(want.count(id), 1u);
    const auto& v = want[id];
    bool same = true;
    for (size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(row[4 + i], v[i].value_or(""));
      same = same && v[i] && *v[i] == *v[0];
    }
    EXPECT_EQ(row[7], same ? "yes" : "no");
    differing += !same;
  }
  EXPECT_EQ(rows.size() - 1, want.size());
  for (const auto& row : rows) EXPECT_NE(row[2], "HDCHECK");
  EXPECT_EQ(differing, 641u);  // form A against form E (their values moved within their ranges); a setting whose
                               // name follows its value is one row
  // The changed settings show in G3's column.
  bool freq = false;
  bool comment_seen = false;
  for (const auto& row : rows) {
    if (row[2] == "FREQUENCY") freq = row[4] != row[6];
    if (row[2] == "COMMENT") comment_seen = row[6] == "Outage 2026, \"rev B\"\\x0D\\x0Asecond line";
  }
  EXPECT_TRUE(freq);
  EXPECT_TRUE(comment_seen);
}

TEST_F(Fleets, TableOfOneFileAgreesWithItselfAndAFailingFileGivesNoTable) {
  TempDir dir;
  write_file(dir.file("G1.dat"), fleet().g1);
  write_file(dir.file("bad.txt"), "hello\r\n");
  Result r = run_in(dir.path, {"--table", "G1.dat"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, kBanner);
  const std::vector<std::string> lines = lines_of(r.out);
  const std::vector<SettingRow> all = list_settings(fleet().g1).rows;
  const auto settings = static_cast<size_t>(std::count_if(all.begin(), all.end(), [](const SettingRow& row) { return !row.bookkeeping; }));
  EXPECT_EQ(settings, all.size() - 5);  // HDCHECK, CHECKSUM, FILEFORMAT, RELAYType, TRANS CONNECTION
  EXPECT_EQ(lines.size(), settings + 2);  // the heading, the settings and the fingerprint
  for (size_t i = 1; i < lines.size(); ++i) EXPECT_TRUE(lines[i].ends_with(",yes")) << lines[i];
  EXPECT_EQ(lines.back(), ",,fingerprint,," + settings_fingerprint(fleet().g1).sha256 + ",yes");
  r = run_in(dir.path, {"--table", "G1.dat", "bad.txt", "missing.dat"});
  EXPECT_EQ(r.status, kFailed);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, kBanner + "bad.txt: The .txt file is not in ASPEN format.\n");
  r = run_in(dir.path, {"--json", "missing.dat"});
  EXPECT_EQ(r.status, kFailed);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, kBanner + "missing.dat: no such file\n");
}

TEST_F(Fleets, DiffJsonAgreesWithTheTextReport) {
  if (kReadOnLinux) GTEST_SKIP() << kReadOnLinux;
  ASSERT_TRUE(have_python()) << kNoPython;
  TempDir dir;
  const Fleet& f = fleet();
  std::string stray = f.i1;  // one byte no setting carries, and a COMMENT with a control byte
  stray[556] = static_cast<char>(~stray[556]);  // the reserved byte
  stray[kCommentOffset] = '\x07';
  stray[kChecksumOffset] = static_cast<char>(checksum_of(stray));
  write_file(dir.file("a.dat"), f.g1);
  write_file(dir.file("a.txt"), f.t1);
  write_file(dir.file("b.dat"), f.g2);
  write_file(dir.file("s.dat"), stray);
  struct Pair {
    std::string a, b;
    std::string bytes_a, bytes_b;  // the settings files compared
    int status;
  };
  const std::vector<Pair> pairs = {
      {"a.dat", "a.txt", f.g1, f.i1, 0},
      {"a.dat", "b.dat", f.g1, f.g2, 1},
      {"b.dat", "a.txt", f.g2, f.i1, 1},
      {"a.txt", "s.dat", f.i1, stray, 1},
  };
  for (const Pair& p : pairs) {
   for (const bool ignore : {false, true}) {
    SCOPED_TRACE(p.a + " " + p.b + (ignore ? " --ignore-texts" : ""));
    Args text_args{"--diff", p.a, p.b};
    Args json_args{"--diff", "--json", p.a, p.b};
    if (ignore) {
      text_args.insert(text_args.begin() + 1, "--ignore-texts");
      json_args.insert(json_args.begin() + 2, "--ignore-texts");
    }
    const Result text = run_in(dir.path, text_args);
    const Result json = run_in(dir.path, json_args);
    CompareOptions options;
    options.ignore_texts = ignore;
    const Comparison c = compare_settings(p.bytes_a, p.bytes_b, options);
    ASSERT_TRUE(c.ok);
    // Only the COMMENT of s.dat differs: without the texts, nothing does.
    const int status = ignore && p.b == "s.dat" ? 0 : p.status;
    EXPECT_EQ(text.status, status);
    EXPECT_EQ(json.status, status);
    EXPECT_EQ(c.diffs.empty() ? 0 : 1, status);
    EXPECT_EQ(text.err, "");
    EXPECT_EQ(json.err, kBanner);
    EXPECT_EQ(text.out, kBanner + format_comparison(c, p.a, p.b));
    write_file(dir.file("d.json"), json.out);
    python(dir.path, kJsonReader, {"differences", "d.json"});
    const auto recs = records(read_file(dir.file("d.json.rec")));
    ASSERT_EQ(recs.size(), c.diffs.size() + 1);
    EXPECT_EQ(recs[0], (std::vector<std::string>{
                           "format=setxfer comparison", "version=1", "a=" + p.a, "b=" + p.b,
                           std::string("ignore_texts=") + (ignore ? "true" : "false"),
                           "settings=" + std::to_string(c.settings), "settings_differ=" + std::to_string(c.diffs.size()),
                           "unlisted_bytes=" + std::to_string(c.unlisted_bytes),
                           "unlisted_bytes_differ=" + std::to_string(c.unlisted_differ)}));
    // The text report's count lines carry the same numbers.
    EXPECT_NE(text.out.find(std::to_string(c.diffs.size()) + " of " + std::to_string(c.settings) + " settings differ.\n"),
              std::string::npos);
    EXPECT_NE(text.out.find(std::to_string(c.unlisted_differ) + " of " + std::to_string(c.unlisted_bytes) +
                            " bytes that no setting carries differ.\n"),
              std::string::npos);
    for (size_t k = 0; k < c.diffs.size(); ++k) {
      const SettingDiff& d = c.diffs[k];
      const std::vector<std::string>& r = recs[k + 1];
      ASSERT_EQ(r.size(), 7u);
      EXPECT_EQ(r[0], d.id);
      EXPECT_EQ(r[1], d.number);
      EXPECT_EQ(r[2], d.key);
      EXPECT_EQ(r[3], d.name);
      // The report shows each value as a person reads it; the document holds it as the text writes it.
      EXPECT_EQ(r[4], d.only_b ? "<null>" : d.text_a);
      EXPECT_EQ(r[5], d.only_a ? "<null>" : d.text_b);
      if (!d.only_b) {
        EXPECT_EQ(shown_value(r[4]), d.value_a);
      }
      if (!d.only_a) {
        EXPECT_EQ(shown_value(r[5]), d.value_b);
      }
      EXPECT_EQ(r[6], d.unit);
    }
    if (p.b == "s.dat") {
      // The reserved byte 556 is no setting's, with the texts or without them.
      EXPECT_EQ(c.unlisted_differ, 1u);
      ASSERT_EQ(c.diffs.size(), ignore ? 0u : 1u);
      if (!ignore) {
        EXPECT_EQ(c.diffs[0].name, "COMMENT");
      }
    }
   }
  }
}

}  // namespace
}  // namespace setxfer::test
