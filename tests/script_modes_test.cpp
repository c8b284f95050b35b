// The script modes (--each, --check, --diff, --json, --table, --fingerprint,
// --report, --set) name the file in every error line and say what is wrong
// with it; --each writes one line per file, a failed one too; --no keeps an
// output with the same status in the plain command line and in --each.
#include <setxfer/setxfer.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "support/cli_fixture.h"
#include "support/program.h"
#include "support/support.h"

namespace setxfer::test {
namespace {

namespace fs = std::filesystem;

TEST(ScriptModes, AnInputThatCannotBeReadIsNamedWithWhatIsWrong) {
  TempDir dir;
  write_file(dir.file("a.dat"), settings_file());
  fs::create_directory(dir.file("sub.dat"));
  fs::create_directory(dir.file("sub.txt"));
  // --fingerprint gives the files it can read.
  const std::string a_dat_fingerprint = settings_fingerprint(settings_file()).sha256 + "  a.dat\n";
  struct Input {
    const char* name;
    const char* what;
  };
  const std::vector<Input> inputs = {
      {"missing.dat", "missing.dat: no such file"},
      {"missing.txt", "missing.txt: no such file"},
      {"sub.dat", "sub.dat: a folder, not a file"},
      {"sub.txt", "sub.txt: a folder, not a file"},
  };
  for (const Input& in : inputs) {
    const std::string err = std::string(in.what) + "\n";
    const std::string n = in.name;
    const std::string out_name = n.ends_with(".dat") ? n.substr(0, n.size() - 4) + ".txt" : n.substr(0, n.size() - 4) + ".dat";
    const std::vector<RunCase> cases = {
        {{"--each", n}, kBanner + n + " -> " + out_name + ": failed\n1 file: 0 converted, 0 skipped, 1 failed\n", err, kFailed},
        {{"--check", n}, kBanner, err, kFailed},
        {{"--diff", "a.dat", n}, kBanner, err, kFailed},
        {{"--diff", n, "a.dat"}, kBanner, err, kFailed},
        {{"--json", n}, "", kBanner + err, kFailed},
        {{"--table", "a.dat", n}, "", kBanner + err, kFailed},
        {{"--table", "--long", n}, "", kBanner + err, kFailed},
        {{"--fingerprint", "a.dat", n}, a_dat_fingerprint, kBanner + err, kFailed},
        {{"--report", n, "r.html"}, kBanner, err, kFailed},
        {{"--report", "a.dat", n, "r.html"}, kBanner, err, kFailed},
    };
    for (const RunCase& c : cases) expect_run(dir.path, c);
    if (n.ends_with(".dat")) {
      const Result r = run_in(dir.path, {"--set", "SS:FREQUENCY=50", "--yes", n});
      EXPECT_EQ(r.err, err);
      EXPECT_EQ(r.status, kFailed);
    }
  }
  EXPECT_EQ(listing(dir.path), (Names{"a.dat", "sub.dat", "sub.txt"}));
}

// A file whose own name holds neither extension is named so by every
// command that reads files, and nothing is written.
TEST(ScriptModes, AFileOfNeitherKindIsNamedSoByEveryCommand) {
  TempDir dir;
  write_file(dir.file("a.dat"), settings_file());
  write_file(dir.file("a.bin"), settings_file());
  const std::string err = "a.bin: neither a settings file (.dat) nor a relay-database text (.txt)\n";
  const std::vector<RunCase> cases = {
      {{"--each", "a.bin"}, kBanner + "a.bin: failed\n1 file: 0 converted, 0 skipped, 1 failed\n", err, kFailed},
      {{"--check", "a.bin"}, kBanner, err, kFailed},
      {{"--diff", "a.bin", "a.dat"}, kBanner, err, kFailed},
      {{"--json", "a.bin"}, "", kBanner + err, kFailed},
      {{"--table", "a.dat", "a.bin"}, "", kBanner + err, kFailed},
      {{"--table", "--long", "a.bin"}, "", kBanner + err, kFailed},
      {{"--fingerprint", "a.bin", "a.dat"}, settings_fingerprint(settings_file()).sha256 + "  a.dat\n", kBanner + err,
       kFailed},
      {{"--report", "a.bin", "r.html"}, kBanner, err, kFailed},
      {{"--set", "SS:FREQUENCY=50", "a.bin"}, kBanner, "a.bin: not a settings file (.dat): --set changes settings files\n",
       kFailed},
  };
  for (const RunCase& c : cases) expect_run(dir.path, c);
  EXPECT_EQ(listing(dir.path), (Names{"a.bin", "a.dat"}));
  EXPECT_EQ(read_file(dir.file("a.bin")), settings_file());
}

TEST(ScriptModes, NoKeepsAnOutputWithOneStatusInBothForms) {
  TempDir dir;
  write_file(dir.file("a.dat"), settings_file());
  write_file(dir.file("a.txt"), kOldOutput);
  const Result plain = run_in(dir.path, {"--no", "a.dat"});
  EXPECT_EQ(plain.out, kBanner + kRefused);
  const Result each = run_in(dir.path, {"--no", "--each", "a.dat"});
  EXPECT_EQ(each.out, kBanner + "a.dat -> a.txt: kept, the output exists\n1 file: 0 converted, 1 skipped, 0 failed\n");
  EXPECT_EQ(plain.status, 1);
  EXPECT_EQ(each.status, plain.status);
  EXPECT_EQ(read_file(dir.file("a.txt")), kOldOutput);
  // Answered n at the question, the plain command line keeps its -1.
  const Result asked = run_in(dir.path, {"a.dat"}, "n\n");
  EXPECT_EQ(asked.status, kFailed);
}

// Runs a tool of the build, beside the program, in `dir`.
Result run_tool(const std::string& dir, const std::string& tool, const Args& args) {
  TempDir io;
  Launch l;
  l.dir = dir;
  l.argv = {fs::path(SETXFER_EXE).parent_path().string() + "/" + tool};
  l.argv.insert(l.argv.end(), args.begin(), args.end());
  l.out = io.file("out");
  l.err = io.file("err");
  const Ended e = wait_process(start_process(l));
  return Result{e.status, read_file(l.out), read_file(l.err)};
}

// The tools beside the program: setxfer-gen refuses what it does not know,
// setxfer-trelay makes a TRELAY text of an own-layout one, or nothing.
TEST(Tools, GenRefusesAnUnknownOptionValueAndTrelayWritesOnlyAWholeText) {
  TempDir dir;
  for (const Args& args : {Args{"--form", "Q"}, Args{"--values", "odd"}, Args{"--seed"}}) {
    SCOPED_TRACE(args[0]);
    Args all{"g.dat"};
    all.insert(all.end(), args.begin(), args.end());
    const Result r = run_tool(dir.path, "setxfer-gen", all);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err.rfind("setxfer-gen: ", 0), 0u) << r.err;
    EXPECT_FALSE(fs::exists(dir.file("g.dat")));
  }
  write_file(dir.file("a.txt"), exported());
  Result r = run_tool(dir.path, "setxfer-trelay", {"a.txt"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(split_lines(r.out)[5], "[TRELAY]");
  const ImportResult t = import_text(r.out);
  ASSERT_TRUE(t.ok) << t.error;
  EXPECT_TRUE(compare_settings(t.settings_file, imported()).diffs.empty());
  write_file(dir.file("b.txt"), exported().substr(0, exported().size() / 2));
  r = run_tool(dir.path, "setxfer-trelay", {"b.txt"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err.rfind("setxfer-trelay: b.txt: line ", 0), 0u) << r.err;
}

}  // namespace
}  // namespace setxfer::test
