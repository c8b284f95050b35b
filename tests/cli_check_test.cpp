// --check through the built program, as a script runs it: the status tells
// whether every file would convert (0 nothing found, 1 findings, 2 some file
// would not convert, -1 some file could not be read), the worst file
// deciding; --check --json gives the same as one document, read back by
// Python's json module. And --diff after an edit of a setting the writer
// copies (DEPARTMENT at 602): no byte outside the settings differs.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "export/export.h"
#include "formats/settings_file.h"
#include "gen/generator.h"
#include "support/catalogue_support.h"
#include "support/program.h"
#include "support/support.h"
#include "support/trelay_order.h"

namespace setxfer::test {
namespace {

const std::string kBanner = "Version: K-4172V00.00.01\n";

std::string clean_file(Form form = Form::E, const char* ext = "0001") {
  return gen::make_settings_file({11, form, ext, gen::Values::InRange, true});
}

// The folder of files the cases check, each with the status --check gives it
// alone and, for the ones the table checks whole, its lines on standard error.
struct CheckFile {
  std::string name;
  std::string bytes;  // none for a missing file; "/" for a folder
  int status;         // as the process exits with it: 255 for -1
  std::string err;    // empty: as the library's check words it
};

// The number (from 1) of the line that holds the setting name in apostrophes.
size_t line_number(std::string_view text, std::string_view name) {
  const std::vector<std::string> lines = lines_of(text);
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].find("='" + std::string(name) + "'") != std::string::npos) return i + 1;
  }
  ADD_FAILURE() << "no line " << name;
  return 0;
}

std::vector<CheckFile> check_files() {
  const std::string dat = clean_file();
  const std::string text = export_ok(dat);
  std::string checksum = dat;
  checksum[kHeaderSize + 7 * kRecordSizeE + 10] ^= 0x10;
  std::string stray = dat;
  stray[kHeaderSize + 7 * kRecordSizeE + kRecordSizeE - 1] = 'x';  // the last byte of a record, carried by no line
  stray[kChecksumOffset] = static_cast<char>(checksum_of(stray));
  std::string form = dat;
  form[kFormByteOffset] = 'X';
  const std::string warned = with_value_named(text, "PHS DIST CIRCLE DIAMETER 1", "1.75");
  const std::string refused = with_value_named(text, "NOMINAL CURRENT", "700");
  const std::string rc = with_value_named(text, "USERLINE 1", "64RC");
  const std::string stepped = without_named(text, {"FREQUENCY"});
  return {
      {"clean.dat", dat, 0, ""},
      {"clean-a.dat", clean_file(Form::A, "0000"), 0, ""},
      {"checksum.dat", checksum, 1, "checksum.dat: checksum does not match: the file may be damaged\n"},
      {"stray.dat", stray, 1, "stray.dat: 1 byte that no setting line carries is not zero\n"},
      {"extra.dat", dat + std::string(100, '\0'), 1,
       "extra.dat: 100 bytes after the 5331 bytes of a settings file of form E records\n"},
      {"twice.dat", dat + dat, 1, "twice.dat: 5331 bytes after the 5331 bytes of a settings file of form E records\n"},
      {"rc.dat", dat + "64RC", 2,
       "rc.dat: 4 bytes after the 5331 bytes of a settings file of form E records\n"
       "rc.dat: holds \"64RC\": file conversion is not supported for this file\n"},
      {"short.dat", dat.substr(0, 700), 2,
       "short.dat: incomplete settings file: 700 bytes, a file of form E records needs at least 5326 (header and 71 "
       "records)\n"},
      {"form.dat", form, 2, "form.dat: " + export_settings(form).error + "\n"},
      {"clean.txt", text, 0, ""},
      {"trelay.txt", trelay_text(text), 0, ""},
      {"warned.txt", warned, 1, ""},
      {"refused.txt", refused, 2, ""},
      {"rc.txt", rc, 2, "rc.txt: holds \"64RC\": file conversion is not supported for this file\n"},
      {"stepped.txt", stepped, 2, ""},
      {"plain.txt", "hello\r\n", 2, "plain.txt: The .txt file is not in ASPEN format.\n"},
      {"missing.txt", {}, 255, "missing.txt: no such file\n"},
      {"folder.dat", "/", 255, "folder.dat: a folder, not a file\n"},
  };
}

// The lines --check writes on standard error for a file the library checks:
// its findings, each after the file's name.
std::string library_lines(const CheckFile& f) {
  const bool text = f.name.ends_with(".txt");
  const CheckReport r = text ? check_relay_text(f.bytes) : check_settings(f.bytes);
  std::string out;
  for (const CheckFinding& x : r.findings) out += f.name + ": " + x.message + "\n";
  // The library and the command line agree on the status.
  EXPECT_EQ(r.status, f.status) << f.name;
  return out;
}

void write_check_files(const TempDir& dir, const std::vector<CheckFile>& files) {
  for (const CheckFile& f : files) {
    if (f.bytes == "/") {
      std::filesystem::create_directory(dir.file(f.name));
    } else if (!f.bytes.empty()) {
      write_file(dir.file(f.name), f.bytes);
    }
  }
}

TEST(Check, EachFileAloneGivesItsStatus) {
  TempDir dir;
  const std::vector<CheckFile> files = check_files();
  write_check_files(dir, files);
  const Names before = listing(dir.path);
  for (const CheckFile& f : files) {
    SCOPED_TRACE(f.name);
    const Result r = run_in(dir.path, {"--check", f.name});
    EXPECT_EQ(r.status, f.status);
    const std::string err = !f.err.empty() ? f.err : library_lines(f);
    if (!f.err.empty() && f.status != 255) {
      EXPECT_EQ(library_lines(f), f.err);
    }
    EXPECT_EQ(r.err, err);
    EXPECT_EQ(r.out, kBanner + (err.empty() ? f.name + ": no findings\n" : ""));
    if (f.status == 1 || f.status == 2) {
      EXPECT_FALSE(r.err.empty());
    }
  }
  EXPECT_EQ(listing(dir.path), before) << "--check wrote a file";
}

// Several files: each reported in turn, the worst status the run's.
TEST(Check, TheWorstFileDecides) {
  TempDir dir;
  write_check_files(dir, check_files());
  const struct {
    Args files;
    int status;
  } cases[] = {
      {{"clean.dat", "clean.txt", "trelay.txt", "clean-a.dat"}, 0},
      {{"clean.dat", "warned.txt", "clean.txt"}, 1},
      {{"checksum.dat", "extra.dat", "warned.txt"}, 1},
      {{"warned.txt", "refused.txt", "clean.dat"}, 2},
      {{"rc.txt", "clean.txt"}, 2},
      {{"short.dat", "twice.dat"}, 2},
      {{"missing.txt", "refused.txt", "clean.dat"}, 255},
      {{"refused.txt", "folder.dat"}, 255},
      {{"clean.dat", "missing.txt"}, 255},
  };
  for (const auto& c : cases) {
    Args args{"--check"};
    args.insert(args.end(), c.files.begin(), c.files.end());
    SCOPED_TRACE(command_line(args));
    const Result r = run_in(dir.path, args);
    EXPECT_EQ(r.status, c.status);
    // Every file is reported, in order: "no findings" on standard output, or its lines on standard error.
    std::string out = kBanner;
    std::string err;
    for (const std::string& name : c.files) {
      const Result alone = run_in(dir.path, {"--check", name});
      out += alone.out.substr(kBanner.size());
      err += alone.err;
    }
    EXPECT_EQ(r.out, out);
    EXPECT_EQ(r.err, err);
  }
}

bool have_python() {
  static const bool have = run_shell(".", "python3 -c 'import json'").status == 0;
  return have;
}

// Python's reading of a --check --json document: the run's status, then per
// file a line "FILE STATUS" and per finding one line of its kind, line,
// setting, value and message (each field as its bytes in hexadecimal, None
// as "-"), apart by blanks.
const char* kCheckReader = R"(import json, sys
doc = json.load(open(sys.argv[1], encoding='ascii'))
assert doc['format'] == 'setxfer check' and doc['version'] == 1, doc
def h(v):
    if v is None: return '-'
    if isinstance(v, int): return str(v)
    return v.encode('latin-1').hex()
out = [str(doc['status'])]
for f in doc['files']:
    out.append(h(f['file']) + ' ' + str(f['status']))
    for x in f['findings']:
        out.append(' '.join(h(x[k]) for k in ('kind', 'line', 'setting', 'value', 'message')))
sys.stdout.write('\n'.join(out) + '\n')
)";

std::string hex(std::string_view s) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (char c : s) {
    out += kHex[static_cast<unsigned char>(c) >> 4];
    out += kHex[static_cast<unsigned char>(c) & 15];
  }
  return out;
}

TEST(Check, JsonIsOneDocumentOfEveryFileAndFinding) {
  if (!have_python()) GTEST_SKIP() << "python3 with its json module is not installed";
  TempDir dir;
  const std::vector<CheckFile> files = check_files();
  write_check_files(dir, files);
  Args args{"--check", "--json"};
  std::string expected = "-1\n";
  for (const CheckFile& f : files) {
    args.push_back(f.name);
    expected += hex(f.name) + " " + std::to_string(f.status == 255 ? -1 : f.status) + "\n";
    if (f.status == 255) {
      expected += hex("unreadable") + " - - - " + hex("cannot be opened for reading") + "\n";
      continue;
    }
    const CheckReport r = f.name.ends_with(".txt") ? check_relay_text(f.bytes) : check_settings(f.bytes);
    for (const CheckFinding& x : r.findings) {
      const bool of_setting = !x.setting.empty();
      expected += hex(x.kind) + " " + (x.line ? std::to_string(x.line) : "-") + " " + (of_setting ? hex(x.setting) : "-") +
                  " " + (of_setting ? hex(x.value) : "-") + " " + hex(x.message) + "\n";
    }
  }
  const Result r = run_in(dir.path, args);
  EXPECT_EQ(r.status, 255);
  EXPECT_EQ(r.err, kBanner);  // the banner, and nothing else: the findings are in the document
  write_file(dir.file("check.json"), r.out);
  write_file(dir.file("read.py"), kCheckReader);
  const Result read = run_shell(dir.path, "python3 read.py check.json");
  EXPECT_EQ(read.status, 0) << read.err;
  EXPECT_EQ(read.out, expected);

  // The kinds and places of a few findings, as a script would look for them.
  const std::string lines = read.out;
  for (const char* kind : {"refused", "reads_back", "out_of_step", "not_aspen", "declined", "checksum",
                           "uncarried_bytes", "extra_bytes", "refused_file"}) {
    EXPECT_NE(lines.find("\n" + hex(kind) + " "), std::string::npos) << kind;
  }
  const auto refused_file = std::find_if(files.begin(), files.end(), [](const CheckFile& f) { return f.name == "refused.txt"; });
  ASSERT_NE(refused_file, files.end());
  const std::string refused = hex("refused") + " " + std::to_string(line_number(refused_file->bytes, "NOMINAL CURRENT")) +
                              " " + hex("NOMINAL CURRENT") + " " + hex("700") + " ";
  EXPECT_NE(lines.find(refused), std::string::npos) << refused;

  // Status 0 with nothing found: the findings are an empty list.
  const Result clean = run_in(dir.path, {"--check", "--json", "clean.dat", "clean.txt"});
  EXPECT_EQ(clean.status, 0);
  write_file(dir.file("clean.json"), clean.out);
  EXPECT_EQ(run_shell(dir.path, "python3 read.py clean.json").out,
            "0\n" + hex("clean.dat") + " 0\n" + hex("clean.txt") + " 0\n");
}

// --check and --json go together in either order; --check with an answer or
// twice is no option command.
TEST(Check, OptionsGoTogetherOnlyAsTheyShould) {
  TempDir dir;
  write_file(dir.file("clean.dat"), clean_file());
  const Result json_first = run_in(dir.path, {"--json", "--check", "clean.dat"});
  EXPECT_EQ(json_first.status, 0);
  EXPECT_EQ(json_first.out.substr(0, 1), "{");
  for (const Args& args : {Args{"--check", "--yes", "clean.dat"}, Args{"--check", "--check", "clean.dat"},
                           Args{"--check", "--diff", "clean.dat", "clean.dat"}}) {
    SCOPED_TRACE(command_line(args));
    const Result r = run_in(dir.path, args);
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(r.out.find("no findings"), std::string::npos);
  }
}

// An edit of DEPARTMENT changes its copy at 602 too; that copy is DEPARTMENT's,
// not a byte no setting carries. Both record forms, both header tails, both
// layouts; the VT VX RATIO the plain tail copies to 561 likewise.
TEST(Check, DiffOfACopiedSettingCountsNoUncarriedByte) {
  TempDir dir;
  for (Form form : {Form::E, Form::A}) {
    for (const char* ext : {"0001", "0000"}) {
      SCOPED_TRACE(std::string(form == Form::E ? "form E " : "form A ") + ext);
      const std::string dat = clean_file(form, ext);
      const std::string text = export_ok(dat);
      std::string edited = with_value_named(text, "DEPARTMENT", "Relay engineering, north");
      edited = with_value_named(edited, "VT VX RATIO", "12.5");
      write_file(dir.file("a.dat"), dat);
      write_file(dir.file("b.txt"), edited);
      write_file(dir.file("c.txt"), trelay_text(edited));
      for (const char* other : {"b.txt", "c.txt"}) {
        const Result r = run_in(dir.path, {"--diff", "a.dat", other});
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.out.find("DEPARTMENT"), std::string::npos) << r.out;
        const std::vector<std::string> lines = lines_of(r.out);
        ASSERT_FALSE(lines.empty());
        EXPECT_TRUE(lines.back().starts_with("0 of ") && lines.back().ends_with(" bytes that no setting carries differ."))
            << lines.back();
        const Result json = run_in(dir.path, {"--diff", "--json", "a.dat", other});
        EXPECT_NE(json.out.find("\"unlisted_bytes_differ\": 0,"), std::string::npos) << json.out.substr(0, 400);
        // The file the edited text imports to has nothing for --check to find.
        write_file(dir.file("b.dat"), import_ok(read_file(dir.file(other))));
        const Result check = run_in(dir.path, {"--check", "b.dat"});
        EXPECT_EQ(check.status, 0) << check.err;
      }
    }
  }
}

}  // namespace
}  // namespace setxfer::test
