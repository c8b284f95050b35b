// The setxfer program as a user meets it: the built executable run in a
// temporary folder on real files, standard input fed from a file, standard
// output, standard error and the exit status captured apart, and the files
// left in the folder checked afterwards.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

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

namespace setxfer::test {
namespace {

namespace fs = std::filesystem;

// Exit status -1 as the shell sees it.
constexpr int kFailed = 255;

const std::string kBanner = "Version: K-4172V00.00.01\n";
const std::string kUsage = "\nUsage: setxfer.exe aaa.dat(.txt) bbb.txt(.dat) or  setxfer.exe bbb.dat(.txt)\n";
// --help also shows the comparison and every option.
const std::string kHelp =
    kUsage + "       setxfer --diff aaa.dat(.txt) bbb.dat(.txt)   compare two relays' settings\n" +
    "       setxfer --check aaa.dat(.txt) ...            check files, write nothing\n"
    "Options, each before the file names:\n"
    "  --yes, --no        answer the overwrite question in advance: replace, or keep the existing output\n"
    "  --each FILE...     convert every file to its default output name; an existing output is kept\n"
    "                     unless --yes is given; one line per file and a count line\n"
    "  --json FILE        the settings of a .dat or .txt as one JSON document\n"
    "  --diff --json A B  the comparison as one JSON document\n"
    "  --table FILE...    one CSV table: a row per setting, a column per file, whether all agree\n"
    "  --help, -h         this text\n"
    "  --version          the program's version\n";
const std::string kVersion = "setxfer " SETXFER_VERSION "\n";
const std::string kRcNotice = "Please use higher version of Relvio software for file conversion.\n";
const std::string kWrongTypes = "Fileconversion did not take place at this time!!Enter the correct filetypes!!\n";
const std::string kNoInput = "The input file cannot be opened or does not exsist.\n";
const std::string kQuestion = "File already exists, do you want to overwrite? (y/n):";
const std::string kAskAgain = "Please enter y or n: ";
const std::string kRefused = "Run the program with different output filename.\n";
const std::string kNotAspen = "The .txt file is not in ASPEN format.\n";
const std::string kTextDone = "A new ASPEN .txt file has been created.\n";
const std::string kDatDone = "A new corvane .dat file has been created.\n";

std::string not_supported(const std::string& name) { return "File conversion is not supported for " + name + "\n"; }
std::string cannot_open(const std::string& name) { return "Cannot Open" + name + "\n"; }

std::string overwrite(std::string s, size_t at, std::string_view what) {
  if (s.size() < at + what.size()) s.resize(at + what.size(), '\0');
  s.replace(at, what.size(), what);
  return s;
}

bool holds_64rc(std::string_view s) { return s.find("64RC") != std::string_view::npos; }

const std::string& settings_file() {
  static const std::string dat = [] {
    gen::Options o;
    o.seed = 11;
    return gen::make_settings_file(o);
  }();
  return dat;
}

const std::string& form_a_file() {
  static const std::string dat = [] {
    gen::Options o;
    o.seed = 12;
    o.form = Form::A;
    o.extioflag = "0000";
    return gen::make_settings_file(o);
  }();
  return dat;
}

const std::string& exported() {
  static const std::string text = export_ok(settings_file());
  return text;
}

const std::string& imported() {
  static const std::string dat = import_ok(exported());
  return dat;
}

// Bytes that are neither a settings file nor a text: an existing output that
// must come through a refused run unchanged.
const std::string kOldOutput("old output\0\xff\r\n", 15);

class Cli : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(holds_64rc(settings_file().substr(kHeaderSize)));
    ASSERT_FALSE(holds_64rc(form_a_file().substr(kHeaderSize)));
    ASSERT_FALSE(holds_64rc(exported()));
    ASSERT_FALSE(exported().empty());
    ASSERT_FALSE(imported().empty());
  }
};

// ---------------------------------------------------------------------------
// Argument count, help and version.

TEST_F(Cli, NoFileOrFourAndMorePrintUsageOnStandardError) {
  const std::vector<Args> cases = {
      {},
      {"a.dat", "b.txt", "c.txt", "d.txt"},
      {"a.dat", "a.dat", "a.dat", "a.dat", "a.dat"},
      {"/rc", "/rc", "/rc", "/rc"},  // the count is checked before any "/rc"
      {"--help", "-h", "--version", "x"},
  };
  for (const Args& args : cases) {
    SCOPED_TRACE(command_line(args));
    TempDir dir;
    write_file(dir.file("a.dat"), settings_file());
    const Result r = run_in(dir.path, args);
    EXPECT_EQ(r.out, kBanner);
    EXPECT_EQ(r.err, kUsage);
    EXPECT_EQ(r.status, kFailed);
    EXPECT_EQ(listing(dir.path), Names{"a.dat"});
  }
}

TEST_F(Cli, HelpAndVersionOnlyAsTheSoleArgument) {
  struct Case {
    Args args;
    std::string out;
    std::string err;
    int status;
  };
  const std::vector<Case> cases = {
      {{"--help"}, kBanner + kHelp, "", 0},
      {{"-h"}, kBanner + kHelp, "", 0},
      {{"--version"}, kBanner + kVersion, "", 0},
      // Anywhere else they are file names like any other.
      {{"--help", "a.dat"}, kBanner, cannot_open("--help"), kFailed},
      {{"-h", "a.txt"}, kBanner, cannot_open("-h"), kFailed},
      {{"--version", "a.dat"}, kBanner, cannot_open("--version"), kFailed},
      {{"--HELP"}, kBanner, cannot_open("--HELP"), kFailed},
      {{"-H"}, kBanner, cannot_open("-H"), kFailed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(command_line(c.args));
    TempDir dir;
    write_file(dir.file("a.dat"), settings_file());
    const Result r = run_in(dir.path, c.args);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(listing(dir.path), Names{"a.dat"});
  }
}

// ---------------------------------------------------------------------------
// "/rc": a notice per argument, and the run goes on with it as a file name.

TEST_F(Cli, RcArgumentPrintsNoticeAndTheRunGoesOn) {
  struct Case {
    Args args;
    std::string out;
    std::string err;
    int status;
    Names files;
  };
  const Names start{"a.dat", "a.txt"};
  const std::vector<Case> cases = {
      {{"a.dat", "/rc"}, kBanner + kRcNotice + kWrongTypes, "", 0, start},
      {{"a.txt", "/rc"}, kBanner + kRcNotice + kWrongTypes, "", 0, start},
      {{"/rc"}, kBanner + kRcNotice, cannot_open("/rc"), kFailed, start},
      {{"/rc", "a.txt"}, kBanner + kRcNotice, cannot_open("/rc"), kFailed, start},
      {{"/rc", "/rc"}, kBanner + kRcNotice + kRcNotice, cannot_open("/rc"), kFailed, start},
      {{"a.dat", "b.txt", "/rc"}, kBanner + kRcNotice + kNoInput, "", kFailed, start},
      {{"a.txt", "/rc", "/rc"}, kBanner + kRcNotice + kRcNotice + kNoInput, "", kFailed, start},
      // Only the exact text counts.
      {{"a.dat", "/RC"}, kBanner + kWrongTypes, "", 0, start},
      {{"a.dat", "/rc "}, kBanner + kWrongTypes, "", 0, start},
      {{"a.dat", "rc"}, kBanner + kWrongTypes, "", 0, start},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(command_line(c.args));
    TempDir dir;
    write_file(dir.file("a.dat"), settings_file());
    write_file(dir.file("a.txt"), exported());
    const Result r = run_in(dir.path, c.args);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(listing(dir.path), c.files);
    EXPECT_EQ(read_file(dir.file("a.dat")), settings_file());
    EXPECT_EQ(read_file(dir.file("a.txt")), exported());
  }
}

TEST_F(Cli, RcAsTheProgramNamePrintsTheNoticeToo) {
  if (std::system("command -v bash >/dev/null 2>&1") != 0) GTEST_SKIP() << "no bash to set the program name";
  TempDir dir;
  write_file(dir.file("a.dat"), settings_file());
  const Result r = run_in(dir.path, {"a.dat"}, {}, "bash -c 'exec -a /rc \"$0\" \"$@\"'");
  EXPECT_EQ(r.out, kBanner + kRcNotice + kTextDone);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(read_file(dir.file("a.txt")), exported());
}

// ---------------------------------------------------------------------------
// Inputs that cannot be opened, three file names, names without extensions.

TEST_F(Cli, MissingInputGivesCannotOpenOnStandardError) {
  const std::vector<Args> cases = {
      {"b.txt"},        {"b.dat"},      {"b"},          {"A.DAT"},         {"b.txt", "out.dat"},
      {"b.dat", "out.txt"}, {"nope.dat", "x.txt", "y.txt"}, {"my file.dat"}, {"sub/a.dat"},
  };
  for (const Args& args : cases) {
    SCOPED_TRACE(command_line(args));
    TempDir dir;
    write_file(dir.file("a.dat"), settings_file());
    const Result r = run_in(dir.path, args);
    EXPECT_EQ(r.out, kBanner);
    EXPECT_EQ(r.err, cannot_open(args[0]));
    EXPECT_EQ(r.status, kFailed);
    EXPECT_EQ(listing(dir.path), Names{"a.dat"});
  }
}

TEST_F(Cli, ThreeFileNamesConvertNothing) {
  const std::vector<Args> cases = {
      {"a.dat", "a.txt", "c.txt"},
      {"a.dat", "b.txt", "c.txt"},
      {"a.dat", "x", "y"},
      {"a.txt", "a.dat", "c.dat"},
      {"a.txt", "b.dat", "c.dat"},
      {"a.txt", "x", "y"},
  };
  for (const Args& args : cases) {
    SCOPED_TRACE(command_line(args));
    TempDir dir;
    write_file(dir.file("a.dat"), settings_file());
    write_file(dir.file("a.txt"), exported());
    const Result r = run_in(dir.path, args, "y\n");
    EXPECT_EQ(r.out, kBanner + kNoInput);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, kFailed);
    EXPECT_EQ(listing(dir.path), (Names{"a.dat", "a.txt"}));
    EXPECT_EQ(read_file(dir.file("a.dat")), settings_file());
    EXPECT_EQ(read_file(dir.file("a.txt")), exported());
  }
}

TEST_F(Cli, NamesWithoutTheExtensionsAreDeclined) {
  const std::vector<Args> cases = {
      // Extensions are found case-sensitively.
      {"A.DAT"},
      {"a.Txt"},
      {"a.DaT", "b.txt"},
      {"settings"},
      // The second name lacks the other direction's extension.
      {"a.dat", "b.TXT"},
      {"a.dat", "b.dat"},
      {"a.dat", "a.dat"},
      {"a.dat", "b"},
      {"a.txt", "b.DAT"},
      {"a.txt", "b.txt"},
      {"a.txt", "a.txt"},
  };
  for (const Args& args : cases) {
    SCOPED_TRACE(command_line(args));
    TempDir dir;
    const Names files{"A.DAT", "a.Txt", "a.DaT", "settings", "a.dat", "a.txt"};
    for (const std::string& f : files) write_file(dir.file(f), f == "a.Txt" || f == "a.txt" ? exported() : settings_file());
    const Result r = run_in(dir.path, args, "y\n");
    EXPECT_EQ(r.out, kBanner + kWrongTypes);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(listing(dir.path), files);
    EXPECT_EQ(read_file(dir.file("a.dat")), settings_file());
    EXPECT_EQ(read_file(dir.file("a.txt")), exported());
  }
}

// ---------------------------------------------------------------------------
// Finished conversions: closing messages, output names, the files written.

TEST_F(Cli, ConversionsWriteTheDerivedOrGivenOutput) {
  struct Case {
    Args args;
    bool text_input;
    std::string output;
  };
  const std::vector<Case> cases = {
      {{"a.dat"}, false, "a.txt"},
      {{"x.dat.bak"}, false, "x.txt.bak"},
      {{"a.dat.dat"}, false, "a.txt.dat"},  // only the first ".dat" is replaced
      {{"a.dat", "b.txt"}, false, "b.txt"},
      {{"a.dat", "out.txt.keep"}, false, "out.txt.keep"},  // ".txt" anywhere in the name
      {{"a.txt"}, true, "a.dat"},
      {{"x.txt.bak"}, true, "x.dat.bak"},
      {{"a.txt.txt"}, true, "a.dat.txt"},
      {{"a.txt", "b.dat"}, true, "b.dat"},
      {{"a.txt", "b.dat.new"}, true, "b.dat.new"},
      // A name holding both goes to the import direction.
      {{"a.dat.txt"}, true, "a.dat.dat"},
      {{"a.dat.txt", "b.dat"}, true, "b.dat"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(command_line(c.args));
    TempDir dir;
    const std::string& input = c.text_input ? exported() : settings_file();
    write_file(dir.file(c.args[0]), input);
    const Result r = run_in(dir.path, c.args);
    EXPECT_EQ(r.out, kBanner + (c.text_input ? kDatDone : kTextDone));
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(listing(dir.path), (Names{c.args[0], c.output}));
    EXPECT_EQ(read_file(dir.file(c.output)), c.text_input ? imported() : exported());
    EXPECT_EQ(read_file(dir.file(c.args[0])), input);
  }
}

TEST_F(Cli, CanonicalSettingsFilesComeBackThroughTheProgramByteForByte) {
  struct Case {
    uint64_t seed;
    Form form;
    const char* extioflag;
    gen::Values values;
  };
  const std::vector<Case> cases = {
      {21, Form::E, "0001", gen::Values::Realistic}, {22, Form::A, "0000", gen::Values::Realistic},
      {23, Form::E, "0000", gen::Values::Random},    {24, Form::A, "0001", gen::Values::Edge},
      {25, Form::E, "0101", gen::Values::Edge},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "seed " << c.seed << " form " << (c.form == Form::E ? 'E' : 'A') << " EXTIOFLAG "
                                    << c.extioflag);
    gen::Options o;
    o.seed = c.seed;
    o.form = c.form;
    o.extioflag = c.extioflag;
    o.values = c.values;
    o.canonical = true;
    const std::string dat = gen::make_settings_file(o);
    if (holds_64rc(dat.substr(kHeaderSize))) continue;
    TempDir dir;
    write_file(dir.file("g.dat"), dat);
    const Result to_text = run_in(dir.path, {"g.dat"});
    EXPECT_EQ(to_text.out, kBanner + kTextDone);
    EXPECT_EQ(to_text.status, 0);
    const std::string text = read_file(dir.file("g.txt"));
    EXPECT_EQ(text, export_ok(dat));
    if (holds_64rc(text)) continue;
    const Result back = run_in(dir.path, {"g.txt", "g2.dat"});
    EXPECT_EQ(back.out, kBanner + kDatDone);
    EXPECT_EQ(back.err, "");
    EXPECT_EQ(back.status, 0);
    EXPECT_EQ(read_file(dir.file("g2.dat")), dat);
    EXPECT_EQ(listing(dir.path), (Names{"g.dat", "g.txt", "g2.dat"}));
  }
}

// ---------------------------------------------------------------------------
// "64RC": a settings file from byte 640 on, a text anywhere.

TEST_F(Cli, FilesHolding64RCAreDeclined) {
  struct Case {
    const char* what;
    std::string name;
    std::string bytes;
    Args args;
    bool refused;
  };
  const std::string& dat = settings_file();
  const std::string& text = exported();
  const size_t user1 = text.find("'USERLINE 1','','") + std::string_view("'USERLINE 1','','").size();
  const size_t chunk_edge = kHeaderSize + 65536;  // the search reads 64 KiB at a time from byte 640
  std::vector<Case> cases = {
      {"in the COMMENT", "a.dat", overwrite(dat, 300, "64RC"), {"a.dat"}, false},
      {"ending at byte 639", "a.dat", overwrite(dat, 636, "64RC"), {"a.dat"}, false},
      {"across byte 640", "a.dat", overwrite(dat, 638, "64RC"), {"a.dat"}, false},
      {"lower case in a record", "a.dat", overwrite(dat, kHeaderSize + 700, "64rc"), {"a.dat"}, false},
      {"at byte 640", "a.dat", overwrite(dat, kHeaderSize, "64RC"), {"a.dat"}, true},
      {"in record 40", "a.dat", overwrite(dat, kHeaderSize + 40 * kRecordSizeE + 20, "64RC"), {"a.dat"}, true},
      {"in the trailer", "a.dat", overwrite(dat, dat.size() - 4, "64RC"), {"a.dat"}, true},
      {"across a 64 KiB read", "a.dat", overwrite(dat, chunk_edge - 2, "64RC"), {"a.dat"}, true},
      {"after a line feed", "a.dat", overwrite(dat, kHeaderSize + 100, "\n64RC\n"), {"a.dat", "b.txt"}, true},
      {"with three file names", "a.dat", overwrite(dat, kHeaderSize, "64RC"), {"a.dat", "b.txt", "c.txt"}, true},
      {"in a text value", "a.txt", overwrite(text, user1, "64RC"), {"a.txt"}, true},
      {"in the first line of a text", "a.txt", "[ASPEN RELAY DATABASE]64RC\r\n" + text, {"a.txt"}, true},
      {"as the last line of a text", "a.txt", text + "64RC\r\n", {"a.txt", "b.dat"}, true},
      {"lower case in a text value", "a.txt", overwrite(text, user1, "64rc"), {"a.txt"}, false},
      {"early in a .dat.txt", "a.dat.txt", overwrite(text, user1, "64RC"), {"a.dat.txt"}, true},
      {"late in a .dat.txt", "a.dat.txt", text + "64RC\r\n", {"a.dat.txt"}, true},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + ": " + command_line(c.args));
    // A settings file keeps a checksum that adds up.
    if (c.name.ends_with(".dat")) c.bytes[kChecksumOffset] = static_cast<char>(checksum_of(c.bytes));
    ASSERT_EQ(holds_64rc(c.name.ends_with(".dat") ? c.bytes.substr(kHeaderSize) : c.bytes), c.refused);
    TempDir dir;
    write_file(dir.file(c.name), c.bytes);
    const bool text_input = c.name.find(".txt") != std::string::npos;
    const Result r = run_in(dir.path, c.args);
    if (c.refused) {
      EXPECT_EQ(r.out, kBanner + not_supported(c.name));
      EXPECT_EQ(r.err, "");
      EXPECT_EQ(r.status, 0);
      EXPECT_EQ(listing(dir.path), Names{c.name});
    } else {
      const std::string output = text_input ? "a.dat" : "a.txt";
      EXPECT_EQ(r.out, kBanner + (text_input ? kDatDone : kTextDone));
      EXPECT_EQ(r.err, "");
      EXPECT_EQ(r.status, 0);
      EXPECT_EQ(read_file(dir.file(output)), text_input ? import_ok(c.bytes) : export_ok(c.bytes));
    }
    EXPECT_EQ(read_file(dir.file(c.name)), c.bytes);
  }
}

TEST_F(Cli, A64RCFileIsDeclinedBeforeTheOverwriteQuestion) {
  TempDir dir;
  write_file(dir.file("a.dat"), overwrite(settings_file(), kHeaderSize + 8, "64RC"));
  write_file(dir.file("a.txt"), kOldOutput);
  const Result r = run_in(dir.path, {"a.dat"}, "y\n");
  EXPECT_EQ(r.out, kBanner + not_supported("a.dat"));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(read_file(dir.file("a.txt")), kOldOutput);
}

// ---------------------------------------------------------------------------
// The overwrite dialogue, both directions.

TEST_F(Cli, OverwriteDialogue) {
  struct Answer {
    const char* input;
    int asks;  // how many times "Please enter y or n: " is printed
    bool replaced;
  };
  const std::vector<Answer> answers = {
      {"n\n", 0, false},         {"N\n", 0, false},     {"x\nn\n", 1, false}, {"yes no n\n", 2, false},
      {"", 0, false},            {"x", 1, false},       {"yn\n", 1, false},   {"\n\n  \t", 0, false},
      {"y\n", 0, true},          {"Y\n", 0, true},      {"yes\ny\n", 1, true}, {"nope Y", 1, true},
      {"  \n\ty\n", 0, true},    {"y\nn\n", 0, true},
  };
  struct Direction {
    const char* input;
    const std::string* bytes;
    const char* output;
    const std::string* converted;
    const std::string* done;
  };
  const std::vector<Direction> directions = {
      {"a.dat", &settings_file(), "a.txt", &exported(), &kTextDone},
      {"a.txt", &exported(), "a.dat", &imported(), &kDatDone},
  };
  for (const Direction& d : directions) {
    for (const Answer& a : answers) {
      SCOPED_TRACE(std::string(d.input) + " answered \"" + a.input + "\"");
      TempDir dir;
      write_file(dir.file(d.input), *d.bytes);
      write_file(dir.file(d.output), kOldOutput);
      fs::permissions(dir.file(d.output), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
      const Result r = run_in(dir.path, {d.input}, a.input);
      std::string asks;
      for (int i = 0; i < a.asks; ++i) asks += kAskAgain;
      EXPECT_EQ(r.out, kBanner + kQuestion + asks + (a.replaced ? *d.done : kRefused));
      EXPECT_EQ(r.err, "");
      EXPECT_EQ(r.status, a.replaced ? 0 : kFailed);
      EXPECT_EQ(read_file(dir.file(d.output)), a.replaced ? *d.converted : kOldOutput);
      EXPECT_EQ(fs::status(dir.file(d.output)).permissions(),
                fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
      EXPECT_EQ(listing(dir.path), (Names{d.input, d.output}));
      EXPECT_EQ(read_file(dir.file(d.input)), *d.bytes);
    }
  }
}

TEST_F(Cli, OverwriteQuestionAlsoForAGivenOutputName) {
  TempDir dir;
  write_file(dir.file("a.dat"), settings_file());
  write_file(dir.file("b.txt"), kOldOutput);
  write_file(dir.file("t.txt"), exported());
  write_file(dir.file("b.dat"), kOldOutput);
  Result r = run_in(dir.path, {"a.dat", "b.txt"}, "n\n");
  EXPECT_EQ(r.out, kBanner + kQuestion + kRefused);
  EXPECT_EQ(r.status, kFailed);
  r = run_in(dir.path, {"t.txt", "b.dat"}, "n\n");
  EXPECT_EQ(r.out, kBanner + kQuestion + kRefused);
  EXPECT_EQ(r.status, kFailed);
  EXPECT_EQ(read_file(dir.file("b.txt")), kOldOutput);
  EXPECT_EQ(read_file(dir.file("b.dat")), kOldOutput);
  r = run_in(dir.path, {"t.txt", "b.dat"}, "y\n");
  EXPECT_EQ(r.out, kBanner + kQuestion + kDatDone);
  EXPECT_EQ(read_file(dir.file("b.dat")), imported());
  EXPECT_EQ(listing(dir.path), (Names{"a.dat", "b.txt", "t.txt", "b.dat"}));
}

// ---------------------------------------------------------------------------
// The text's first line.

TEST_F(Cli, TextWhoseFirstLineIsNotTheAspenHeadingIsRefused) {
  const std::string& text = exported();
  const std::string rest = text.substr(text.find('\n') + 1);
  struct Case {
    const char* what;
    std::string bytes;
    bool accepted;
  };
  const std::vector<Case> cases = {
      {"as exported, CR LF", text, true},
      {"bare line feed", "[ASPEN RELAY DATABASE]\n" + rest, true},
      {"trailing blank", "[ASPEN RELAY DATABASE] \r\n" + rest, false},
      {"trailing blank, bare line feed", "[ASPEN RELAY DATABASE] \n" + rest, false},
      {"leading blank", " [ASPEN RELAY DATABASE]\r\n" + rest, false},
      {"trailing tab", "[ASPEN RELAY DATABASE]\t\r\n" + rest, false},
      {"two carriage returns", "[ASPEN RELAY DATABASE]\r\r\n" + rest, false},
      {"lower case", "[aspen relay database]\r\n" + rest, false},
      {"no closing bracket", "[ASPEN RELAY DATABASE\r\n" + rest, false},
      // A UTF-8 byte-order mark is not part of the first line.
      {"byte order mark", "\xEF\xBB\xBF[ASPEN RELAY DATABASE]\r\n" + rest, true},
      {"two byte order marks", "\xEF\xBB\xBF\xEF\xBB\xBF[ASPEN RELAY DATABASE]\r\n" + rest, false},
      {"half a byte order mark", "\xEF\xBB[ASPEN RELAY DATABASE]\r\n" + rest, false},
      {"empty first line", "\r\n" + text, false},
      {"first line missing", rest, false},
      {"empty file", "", false},
  };
  for (const Case& c : cases) {
    for (const bool existing : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (existing ? ", output exists" : ""));
      TempDir dir;
      write_file(dir.file("a.txt"), c.bytes);
      if (existing) write_file(dir.file("a.dat"), kOldOutput);
      const Result r = run_in(dir.path, {"a.txt"}, existing ? "y\n" : "");
      const std::string asked = existing ? kQuestion : "";
      EXPECT_EQ(r.out, kBanner + asked + (c.accepted ? kDatDone : kNotAspen));
      EXPECT_EQ(r.err, "");
      EXPECT_EQ(r.status, c.accepted ? 0 : kFailed);
      EXPECT_EQ(listing(dir.path), (c.accepted || existing ? Names{"a.txt", "a.dat"} : Names{"a.txt"}));
      if (c.accepted) {
        EXPECT_EQ(read_file(dir.file("a.dat")), imported());
      } else if (existing) {
        EXPECT_EQ(read_file(dir.file("a.dat")), kOldOutput);
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Inputs the conversions refuse: one error line naming the file, status -1,
// no output written.

// Checks a refusal's standard error: one line that starts with the name.
void expect_error_line(const std::string& err, const std::string& name, std::string_view fragment) {
  EXPECT_EQ(err.rfind(name + ": ", 0), 0U) << err;
  EXPECT_NE(err.find(fragment), std::string::npos) << err;
  ASSERT_FALSE(err.empty());
  EXPECT_EQ(err.back(), '\n');
  EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
}

TEST_F(Cli, IncompleteOrUnknownSettingsFilesAreRefused) {
  const std::string& e = settings_file();
  const std::string& a = form_a_file();
  struct Case {
    const char* what;
    std::string bytes;
    const char* fragment;
  };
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
      const Result r = run_in(dir.path, {"s.dat"}, existing ? "y\n" : "");
      EXPECT_EQ(r.out, kBanner + (existing ? kQuestion : ""));
      expect_error_line(r.err, "s.dat", c.fragment);
      EXPECT_EQ(r.status, kFailed);
      EXPECT_EQ(listing(dir.path), (existing ? Names{"s.dat", "s.txt"} : Names{"s.dat"}));
      if (existing) {
        EXPECT_EQ(read_file(dir.file("s.txt")), kOldOutput);
      }
    }
  }
}

TEST_F(Cli, SettingsFilesWithoutTheTrailerAreExported) {
  for (const std::string* full : {&settings_file(), &form_a_file()}) {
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
      EXPECT_EQ(r.err, sum_cut ? "s.dat: checksum does not match: the file may be damaged\n" : "");
      EXPECT_EQ(r.status, 0);
      EXPECT_EQ(read_file(dir.file("s.txt")), export_ok(*full));
    }
  }
}

TEST_F(Cli, TextOutOfStepIsRefusedWithTheLineNumber) {
  const std::vector<std::string> lines = lines_of(exported());
  auto index_of = [&](std::string_view name) {
    for (size_t i = 0; i < lines.size(); ++i) {
      if (line_name(lines[i]) == name) return i;
    }
    ADD_FAILURE() << "no line " << name;
    return size_t{0};
  };
  auto join = [](const std::vector<std::string>& ls) {
    std::string s;
    for (const std::string& l : ls) s += l + "\r\n";
    return s;
  };
  auto name_at = [&](size_t i) { return std::string(line_name(lines[i])); };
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
    cases.push_back({"line removed", join(ls), error(i + 1, name_at(i), "\"" + name_at(i + 1) + "\"")});
  }
  {
    const size_t i = index_of("FREQUENCY");
    std::vector<std::string> ls = lines;
    std::swap(ls[i], ls[i + 1]);
    cases.push_back({"two lines swapped", join(ls), error(i + 1, name_at(i), "\"" + name_at(i + 1) + "\"")});
  }
  {
    const size_t i = index_of("FREQUENCY");
    std::vector<std::string> ls = lines;
    ls.insert(ls.begin() + static_cast<long>(i), lines[i]);
    cases.push_back({"line doubled", join(ls), error(i + 2, name_at(i + 1), "\"" + name_at(i) + "\"")});
  }
  {
    std::vector<std::string> ls = lines;
    ls.pop_back();
    cases.push_back({"last line removed", join(ls), error(lines.size(), name_at(lines.size() - 1), "the end of the text")});
  }
  cases.push_back({"opening block alone", join(std::vector<std::string>(lines.begin(), lines.begin() + 6)), error(7, "VERSION", "the end of the text")});
  cases.push_back({"first line alone", "[ASPEN RELAY DATABASE]", error(2, "VERSION", "the end of the text")});

  for (const Case& c : cases) {
    for (const bool existing : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (existing ? ", output exists" : ""));
      TempDir dir;
      write_file(dir.file("e.txt"), c.bytes);
      if (existing) write_file(dir.file("e.dat"), kOldOutput);
      const Result r = run_in(dir.path, {"e.txt"}, existing ? "y\n" : "");
      EXPECT_EQ(r.out, kBanner + (existing ? kQuestion : ""));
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
  const char* input;
  const char* output;  // the name the error line must carry
  bool existing;       // the output exists (and the question is answered y)
};

void expect_write_refused(const std::string& dir, const WriteCase& c, const std::string& input_bytes) {
  SCOPED_TRACE(command_line(c.args));
  const Names before = listing(dir);
  const std::string old = c.existing && fs::is_regular_file(dir + "/" + c.output) ? read_file(dir + "/" + c.output) : "";
  const Result r = run_in(dir, c.args, c.existing ? "y\n" : "");
  EXPECT_EQ(r.out, kBanner + (c.existing ? kQuestion : ""));
  EXPECT_NE(r.err.find(c.output), std::string::npos) << r.err;
  ASSERT_FALSE(r.err.empty());
  EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
  EXPECT_EQ(r.status, kFailed);
  EXPECT_EQ(listing(dir), before);
  EXPECT_EQ(read_file(dir + "/" + c.input), input_bytes);
  if (!old.empty()) {
    EXPECT_EQ(read_file(dir + "/" + c.output), old);
  }
}

TEST_F(Cli, OutputThatCannotBeCreatedGivesOneErrorLine) {
  TempDir dir;
  write_file(dir.file("a.dat"), settings_file());
  write_file(dir.file("a.txt"), exported());
  fs::create_directory(dir.file("d.txt"));
  fs::create_directory(dir.file("d.dat"));
  // A folder that does not exist, and a folder in the output's place.
  expect_write_refused(dir.path, {{"a.dat", "none/b.txt"}, "a.dat", "none/b.txt", false}, settings_file());
  expect_write_refused(dir.path, {{"a.txt", "none/b.dat"}, "a.txt", "none/b.dat", false}, exported());
  expect_write_refused(dir.path, {{"a.dat", "d.txt"}, "a.dat", "d.txt", true}, settings_file());
  expect_write_refused(dir.path, {{"a.txt", "d.dat"}, "a.txt", "d.dat", true}, exported());
  EXPECT_TRUE(fs::is_directory(dir.file("d.txt")));
  EXPECT_TRUE(fs::is_directory(dir.file("d.dat")));
}

TEST_F(Cli, OutputInAReadOnlyFolderGivesOneErrorLine) {
  TempDir dir;
  const std::string ro = dir.file("ro");
  fs::create_directory(ro);
  write_file(dir.file("a.dat"), settings_file());
  write_file(dir.file("a.txt"), exported());
  write_file(ro + "/r.dat", settings_file());
  write_file(ro + "/r.txt", exported());
  write_file(ro + "/old.txt", kOldOutput);
  write_file(ro + "/old.dat", kOldOutput);
  fs::permissions(ro, fs::perms::owner_read | fs::perms::owner_exec);
  struct Restore {
    std::string path;
    ~Restore() {
      std::error_code ec;
      fs::permissions(path, fs::perms::owner_all, ec);
    }
  } restore{ro};
  if (::access(ro.c_str(), W_OK) == 0) GTEST_SKIP() << "this user may write into a read-only folder";

  expect_write_refused(dir.path, {{"a.dat", "ro/b.txt"}, "a.dat", "ro/b.txt", false}, settings_file());
  expect_write_refused(dir.path, {{"a.txt", "ro/b.dat"}, "a.txt", "ro/b.dat", false}, exported());
  expect_write_refused(dir.path, {{"ro/r.dat"}, "ro/r.dat", "ro/r.txt", true}, settings_file());
  expect_write_refused(dir.path, {{"ro/r.txt"}, "ro/r.txt", "ro/r.dat", true}, exported());
  expect_write_refused(dir.path, {{"a.dat", "ro/old.txt"}, "a.dat", "ro/old.txt", true}, settings_file());
  expect_write_refused(dir.path, {{"a.txt", "ro/old.dat"}, "a.txt", "ro/old.dat", true}, exported());
  EXPECT_EQ(listing(ro), (Names{"r.dat", "r.txt", "old.txt", "old.dat"}));
}

TEST_F(Cli, AWriteCutShortLeavesTheExistingOutputAsItWas) {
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
      const Result r = run_in(dir.path, c.args, existing ? "y\n" : "", limit);
      EXPECT_EQ(r.out, kBanner + (existing ? kQuestion : ""));
      EXPECT_NE(r.err.find(c.output), std::string::npos) << r.err;
      ASSERT_FALSE(r.err.empty());
      EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
      EXPECT_EQ(r.status, kFailed);
      EXPECT_EQ(listing(dir.path), (existing ? Names{c.input, c.output} : Names{c.input}));
      if (existing) {
        EXPECT_EQ(read_file(dir.file(c.output)), kOldOutput);
      }
    }
  }
}

// ---------------------------------------------------------------------------
// The output is the input.

TEST_F(Cli, OutputThatIsTheInputIsRefused) {
  for (const std::string output : {"x.dat.txt", "./x.dat.txt"}) {
    SCOPED_TRACE(output);
    TempDir dir;
    write_file(dir.file("x.dat.txt"), exported());
    const Result r = run_in(dir.path, {"x.dat.txt", output}, "y\n");
    EXPECT_EQ(r.out, kBanner);
    EXPECT_EQ(r.err, output + ": the output file is the input file\n");
    EXPECT_EQ(r.status, kFailed);
    EXPECT_EQ(listing(dir.path), Names{"x.dat.txt"});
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
  const std::string same = imported();
  write_file(dir.file("a.dat"), same);
  write_file(dir.file("a.txt"), exported());
  std::string changed = same;
  changed[515] = changed[515] ? 0 : 1;  // FREQUENCY
  changed[kChecksumOffset] = static_cast<char>(checksum_of(changed));
  write_file(dir.file("b.dat"), changed);
  write_file(dir.file("f.dat"), form_a_file());
  write_file(dir.file("cut.dat"), same.substr(0, 3000));
  write_file(dir.file("bad.txt"), "[ASPEN RELAY DATABASE]\r\nVERSION=2007\r\n");
  write_file(dir.file("notaspen.txt"), "hello\r\n");
  const Names before = listing(dir.path);

  struct Case {
    Args args;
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
      {{"--diff", "a.dat", "missing.dat"}, kFailed, "", "Cannot Openmissing.dat\n"},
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
      EXPECT_EQ(r.out, kBanner);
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
  const Result two = run_in(dir.path, {"--diff", "a.dat"});
  EXPECT_EQ(two.err, cannot_open("--diff"));
  EXPECT_EQ(two.status, kFailed);
  const Result four = run_in(dir.path, {"--diff", "a.dat", "a.dat", "a.dat"});
  EXPECT_EQ(four.err, kUsage);
  EXPECT_EQ(four.status, kFailed);
  const Result second = run_in(dir.path, {"a.dat", "--diff", "a.dat"});
  EXPECT_EQ(second.out, kBanner + "The input file cannot be opened or does not exsist.\n");
}

}  // namespace
}  // namespace setxfer::test
