// The setxfer program as a user meets it: the built executable run in a
// temporary folder on real files, standard input fed from a file, standard
// output, standard error and the exit status captured apart, and the files
// left in the folder checked afterwards.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>
#include <setxfer/setxfer.h>

#include "formats/settings_file.h"
#include "formats/text_layout.h"
#include "gen/generator.h"
#include "support/program.h"
#include "support/support.h"
#include "support/cli_fixture.h"

namespace setxfer::test {
namespace {

// ---------------------------------------------------------------------------
// Argument count, help and version.

TEST_F(Cli, NoFileOrFourAndMorePrintUsageOnStandardError) {
  // No argument, four and five all fall outside the permitted count. The last case shows that help
  // and version words do not rescue such a call.
  const std::vector<Args> cases = {
      {},
      {"a.dat", "b.txt", "c.txt", "d.txt"},
      {"a.dat", "a.dat", "a.dat", "a.dat", "a.dat"},
      {"/rc", "/rc", "/rc", "/rc"},  // the count is checked before any "/rc"
      {"--help", "-h", "--version", "x"},
  };
  // Usage goes to standard error while the banner stays on standard output, and the status reports
  // failure.
  for (const Args& args : cases) expect_run_beside_a_dat(settings_file(), args, {}, kBanner, kUsage, kFailed);
}

// Checks that the help and version words work only alone and in exactly this spelling. Otherwise
// the first argument is opened as the input file and fails, even when the second one names an
// existing file.
TEST_F(Cli, HelpAndVersionOnlyAsTheSoleArgument) {
  const std::vector<RunCase> cases = {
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
  for (const RunCase& c : cases) expect_run_beside_a_dat(settings_file(), c.args, {}, c.out, c.err, c.status);
}

// ---------------------------------------------------------------------------
// "/rc": a notice per argument, and the run goes on with it as a file name.

TEST_F(Cli, RcArgumentPrintsNoticeAndTheRunGoesOn) {
  // Each case lists one notice per matching argument, printed before the outcome of the run. The
  // outcome itself is the one any other file name in the same position would give.
  struct Case {
    Args args;
    std::string out;
    std::string err;
    int status;
    Names files;
  };
  // No case in the table converts anything, so the folder must hold the same two names after each
  // run.
  const Names start{"a.dat", "a.txt"};
  // As the second name "/rc" lacks the wanted extension, so the types are declined with status 0.
  // As the first name it cannot be opened, and as the third it makes three names, which convert
  // nothing; both of these end with kFailed.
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
#ifdef _WIN32
  GTEST_SKIP() << "a program name other than the file's needs exec -a (POSIX)";
#endif
  // The shell that runs the tests need not support exec -a, so bash is looked up first, and a
  // nonzero status means that it is absent.
  if (run_shell(".", "command -v bash").status != 0) GTEST_SKIP() << "no bash to set the program name";
  TempDir dir;
  write_file(dir.file("a.dat"), settings_file());
  // The program's path and arguments follow this text, so bash receives the path as $0 and the
  // arguments as $@. Then exec -a replaces bash with the program, which sees "/rc" as its own
  // name.
  const Result r = run_in(dir.path, {"a.dat"}, {}, "bash -c 'exec -a /rc \"$0\" \"$@\"'");
  // The notice appears once and the conversion is completed, since the program name is not taken
  // as a file name.
  EXPECT_EQ(r.out, kBanner + kRcNotice + kTextDone);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(read_file(dir.file("a.txt")), exported());
}

// ---------------------------------------------------------------------------
// Inputs that cannot be opened, three file names, names without extensions.

TEST_F(Cli, MissingInputGivesCannotOpenOnStandardError) {
  // Includes given output names, a call with three names, a blank in a name, a missing folder and
  // a different letter case. Each must fail on its first name alone.
  const std::vector<Args> cases = {
      {"b.txt"},        {"b.dat"},      {"b"},          {"A.DAT"},         {"b.txt", "out.dat"},
      {"b.dat", "out.txt"}, {"nope.dat", "x.txt", "y.txt"}, {"my file.dat"}, {"sub/a.dat"},
  };
  for (const Args& args : cases) {
#ifdef _WIN32
    // Names that differ in letter case alone are one file on Windows.
    if (args[0] == "A.DAT") continue;
#endif
    // The message names the first argument whatever follows it. For nope.dat with two more names
    // the missing input is reported, not the surplus name, so the input is opened before the
    // number of names matters.
    expect_run_beside_a_dat(settings_file(), args, {}, kBanner, cannot_open(args[0]), kFailed);
  }
}

// The counterpart to a missing input: here the first file exists, and the third name is what stops
// the run, whatever extensions the others have.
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
    // The answer is there in case a question is asked; some of these calls name an existing second
    // file, and an overwrite would then show in the checks below.
    const Result r = run_in(dir.path, args, "y\n");
    EXPECT_EQ(r.out, kBanner + kNoInput);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, kFailed);
    EXPECT_EQ(listing(dir.path), (Names{"a.dat", "a.txt"}));
    EXPECT_EQ(read_file(dir.file("a.dat")), settings_file());
    EXPECT_EQ(read_file(dir.file("a.txt")), exported());
  }
}

// Declining names is not an error: the message goes to standard output and the status is 0, unlike
// the failures above. Every file named as input exists, so the extensions are the only reason.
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
    // The content follows the extension regardless of its letter case. On Windows, where several
    // of these names are one file, each later write therefore repeats the same bytes and the
    // checks on a.dat and a.txt still hold.
    for (const std::string& f : files) write_file(dir.file(f), f == "a.Txt" || f == "a.txt" ? exported() : settings_file());
    const Result r = run_in(dir.path, args, "y\n");
    EXPECT_EQ(r.out, kBanner + kWrongTypes);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
#ifdef _WIN32
    // Names that differ in letter case alone are one file on Windows, which
    // keeps the spelling it was made with.
    EXPECT_EQ(listing(dir.path), (Names{"A.DAT", "a.Txt", "settings"}));
#else
    EXPECT_EQ(listing(dir.path), files);
#endif
    EXPECT_EQ(read_file(dir.file("a.dat")), settings_file());
    EXPECT_EQ(read_file(dir.file("a.txt")), exported());
  }
}

// ---------------------------------------------------------------------------
// Finished conversions: closing messages, output names, the files written.

TEST_F(Cli, ConversionsWriteTheDerivedOrGivenOutput) {
  struct Case {
    Args args;
    // States the expected direction, which the name alone does not make obvious: it selects the
    // input's content, the closing message and the expected result.
    bool text_input;
    std::string output;
  };
  // Without a second name the first matching extension is replaced where it stands, so x.dat.bak
  // becomes x.txt.bak. For a.dat.txt the import direction wins, .txt is the part replaced, and the
  // output is a.dat.dat.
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
    // Exactly the input and the one output may be there, so a converted file under a wrong name
    // fails the test.
    EXPECT_EQ(listing(dir.path), (Names{c.args[0], c.output}));
    EXPECT_EQ(read_file(dir.file(c.output)), c.text_input ? imported() : exported());
    EXPECT_EQ(read_file(dir.file(c.args[0])), input);
  }
}

// However many findings a text gives, standard error carries each of them,
// whole and in the order the import found them (the program writes them a
// few kilobytes at a time).
TEST_F(Cli, EveryFindingOfATextReachesStandardErrorInOrder) {
  // Every setting line's unit field named wrongly: a unit warning on each
  // number line.
  std::string text;
  for (const std::string& line : lines_of(exported())) {
    std::string l = line;
    // Finds where the last quoted field of the line begins, which on the number lines is the unit.
    const size_t unit = l.rfind(",'");
    // An empty field takes three characters, the comma and two quotes, so a size above unit + 3
    // means that the unit is not empty. The cast is needed because isdigit is undefined for
    // negative character values.
    if (!l.empty() && std::isdigit(static_cast<unsigned char>(l[0])) && unit != std::string::npos && l.ends_with("'") &&
        l.size() > unit + 3) {
      l = l.substr(0, unit) + ",'FURLONGS'";
    }
    // The lines were split without their endings, so each gets its carriage return and line feed
    // back.
    text += l + "\r\n";
  }
  // Importing the same text directly gives the findings and their order to compare the program
  // with. They are warnings, so the import must still succeed.
  const ImportResult res = import_text(text);
  ASSERT_TRUE(res.ok) << res.error;
  std::string want;
  for (const Finding& f : res.findings) want += "g.txt: " + f.message() + "\n";
  // Makes sure that the text gives enough findings for the test to mean something, well above the
  // hundred at which refused values stop being reported.
  ASSERT_GT(res.findings.size(), 200U);
  // More than 16384 bytes are wanted, so that the output cannot fit into a few kilobytes and has
  // to be written in several pieces.
  ASSERT_GT(want.size(), size_t{2} * 8192);
  TempDir dir;
  write_file(dir.file("g.txt"), text);
  const Result r = run_in(dir.path, {"g.txt"});
  EXPECT_EQ(r.out, kBanner + kDatDone);
  // Compared inside EXPECT_TRUE, so that a difference does not print two texts of many kilobytes
  // into the test log.
  EXPECT_TRUE(r.err == want) << "standard error differs from the import's findings";
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(read_file(dir.file("g.dat")), res.settings_file);
}

// Sends generated files of both forms through export and import and expects the original bytes.
// The seeds are fixed, so each run of the test works on the same cases.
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
    const std::string dat = within_ranges(gen::make_settings_file(o), true);
    // Generated bytes can happen to spell 64RC, and the program would decline such a file. The
    // header is cut off first because the search in a settings file starts after it.
    if (holds_64rc(dat.substr(kHeaderSize))) continue;
    TempDir dir;
    write_file(dir.file("g.dat"), dat);
    const Result to_text = run_in(dir.path, {"g.dat"});
    EXPECT_EQ(to_text.out, kBanner + kTextDone);
    EXPECT_EQ(to_text.status, 0);
    const std::string text = read_file(dir.file("g.txt"));
    EXPECT_EQ(text, export_ok(dat));
    // The text is tested separately, since there the whole content counts, including the part that
    // comes from the header.
    if (holds_64rc(text)) continue;
    // An explicit second name keeps the original g.dat for the comparison and avoids the overwrite
    // question that the derived name would bring.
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
  // Adding the length of the search text gives the first character inside the next quoted field,
  // so the overwrite changes a value and leaves the line's structure intact.
  const size_t user1 = text.find("'USERLINE 1','','") + std::string_view("'USERLINE 1','','").size();
  // The edge lies at 640 + 65536 = 66176. Writing the four characters from 66174 puts "64" at the
  // end of the first read and "RC" at the start of the second, so a search that forgets the
  // previous read would miss them.
  const size_t chunk_edge = kHeaderSize + 65536;  // the search reads 64 KiB at a time from byte 640
  // The header cases fix where the search begins. Starting at 636 the characters end at 639,
  // inside the header; starting at 638 only "RC" lies at 640 and beyond, so neither file is
  // declined. The table is not const because the loop below adjusts the checksums.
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
    // Checks the table against the helper after the checksum byte has changed. A .dat.txt name
    // does not end in .dat, so it is searched from its first byte like any other text.
    ASSERT_EQ(holds_64rc(c.name.ends_with(".dat") ? c.bytes.substr(kHeaderSize) : c.bytes), c.refused);
    TempDir dir;
    write_file(dir.file(c.name), c.bytes);
    const bool text_input = c.name.find(".txt") != std::string::npos;
    const Result r = run_in(dir.path, c.args);
    // Being declined is not a failure: the message is on standard output, the status is 0, and no
    // output file is made.
    if (c.refused) {
      EXPECT_EQ(r.out, kBanner + not_supported(c.name));
      EXPECT_EQ(r.err, "");
      EXPECT_EQ(r.status, 0);
      EXPECT_EQ(listing(dir.path), Names{c.name});
    } else {
      // The fixed names are enough, because each accepted case passes a single argument that is
      // either a.dat or a.txt.
      const std::string output = text_input ? "a.dat" : "a.txt";
      EXPECT_EQ(r.out, kBanner + (text_input ? kDatDone : kTextDone));
      EXPECT_EQ(r.err, "");
      EXPECT_EQ(r.status, 0);
      // The overwritten characters are part of the data, so the expected result is computed from
      // the changed bytes and not taken from the shared conversions.
      EXPECT_EQ(read_file(dir.file(output)), text_input ? import_ok(c.bytes) : export_ok(c.bytes));
    }
    EXPECT_EQ(read_file(dir.file(c.name)), c.bytes);
  }
}

// The answer y is waiting on standard input, but the expected output goes from the banner straight
// to the notice. Asking first would let a user agree to an overwrite that never takes place.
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
  // Answers are read word by word and only a single y or n in either case counts. For "yes no n"
  // both longer words bring a new prompt, which makes two. Blank input or its end brings no prompt
  // and counts as a refusal, so "x" asks once and then gives up. After a valid answer the rest is
  // ignored, as "y" followed by "n" shows.
  const std::vector<Answer> answers = {
      {"n\n", 0, false},         {"N\n", 0, false},     {"x\nn\n", 1, false}, {"yes no n\n", 2, false},
      {"", 0, false},            {"x", 1, false},       {"yn\n", 1, false},   {"\n\n  \t", 0, false},
      {"y\n", 0, true},          {"Y\n", 0, true},      {"yes\ny\n", 1, true}, {"nope Y", 1, true},
      {"  \n\ty\n", 0, true},    {"y\nn\n", 0, true},
  };
  // The pointers refer to the shared inputs and messages, so both directions run through the same
  // checks without copies of the files.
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
#ifndef _WIN32
      // Gives the old output mode 0640, which a newly created file would not normally have. The
      // check after the run then shows whether a replaced file kept its permissions.
      fs::permissions(dir.file(d.output), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
#endif
      const Result r = run_in(dir.path, {d.input}, a.input);
      std::string asks;
      for (int i = 0; i < a.asks; ++i) asks += kAskAgain;
      EXPECT_EQ(r.out, kBanner + kQuestion + asks + (a.replaced ? *d.done : kRefused));
      EXPECT_EQ(r.err, "");
      // A refused overwrite ends with kFailed, even though nothing is written to standard error.
      EXPECT_EQ(r.status, a.replaced ? 0 : kFailed);
      EXPECT_EQ(read_file(dir.file(d.output)), a.replaced ? *d.converted : kOldOutput);
#ifndef _WIN32
      // Windows has no permission bits (its read-only attribute: tests/windows).
      EXPECT_EQ(fs::status(dir.file(d.output)).permissions(),
                fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
#endif
      EXPECT_EQ(listing(dir.path), (Names{d.input, d.output}));
      EXPECT_EQ(read_file(dir.file(d.input)), *d.bytes);
    }
  }
}

// Runs two refusals and then one acceptance in the same folder, so the last run also shows that
// the earlier ones left its input usable. The outputs are named explicitly and differ from the
// derived names.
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
  // The four names from the start are all that may remain, so an output under a derived name, such
  // as a.txt, would be noticed.
  EXPECT_EQ(listing(dir.path), (Names{"a.dat", "b.txt", "t.txt", "b.dat"}));
}

// ---------------------------------------------------------------------------
// The text's first line.

TEST_F(Cli, TextWhoseFirstLineIsNotTheAspenHeadingIsRefused) {
  const std::string& text = exported();
  // Everything after the first line feed, so that each case can put its own heading in front of an
  // otherwise valid text.
  const std::string rest = text.substr(text.find('\n') + 1);
  struct Case {
    const char* what;
    std::string bytes;
    bool accepted;
  };
  // The heading must match exactly once the line ending and one leading byte order mark are taken
  // off. Of two carriage returns one remains in the line, and of two marks the second does, so
  // both texts are refused.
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
      // The question comes before the first line is judged: with an existing output it is printed
      // even for texts that are then refused.
      const std::string asked = existing ? kQuestion : "";
      EXPECT_EQ(r.out, kBanner + asked + (c.accepted ? kDatDone : kNotAspen));
      EXPECT_EQ(r.err, "");
      EXPECT_EQ(r.status, c.accepted ? 0 : kFailed);
      // The output's name is expected if the conversion made it or if it was there before; only a
      // refused text without an old output leaves the input alone in the folder.
      EXPECT_EQ(listing(dir.path), (c.accepted || existing ? Names{"a.txt", "a.dat"} : Names{"a.txt"}));
      if (c.accepted) {
        // A bare line feed or a byte order mark must not affect the result, so all accepted
        // variants give the same settings file.
        EXPECT_EQ(read_file(dir.file("a.dat")), imported());
      } else if (existing) {
        EXPECT_EQ(read_file(dir.file("a.dat")), kOldOutput);
      }
    }
  }
}

}  // namespace
}  // namespace setxfer::test
