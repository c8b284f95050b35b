// The fixture of the command-line tests: the program's messages as it prints
// them, the settings files and texts the cases convert, and a check that
// none of them holds "64RC".
#pragma once

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif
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


namespace fs = std::filesystem;

// Exit status -1 as the shell sees it.
constexpr int kFailed = 255;

// Expected output is compared byte for byte, line end included. The LF alone also serves Windows,
// where run_in() turns the program's CR LF into LF before a case sees it.
inline const std::string kBanner = "Version: K-4172V00.00.01\n";
// kHelp starts with this string and both are built at run time in the order they stand, so this
// one has to stay above it.
inline const std::string kUsage = "\nUsage: setxfer.exe aaa.dat(.txt) bbb.txt(.dat) or  setxfer.exe bbb.dat(.txt)\n";
// --help also shows the comparison and every option.
inline const std::string kHelp =
    kUsage + "       setxfer --diff aaa.dat(.txt) bbb.dat(.txt)   compare two relays' settings\n" +
    "       setxfer --check aaa.dat(.txt) ...            check files, write nothing\n"
    "Options, each before the file names:\n"
    "  --yes, --no        answer the overwrite question in advance: replace, or keep the existing output\n"
    "  --each FILE...     convert every file to its default output name; an existing output is kept\n"
    "                     unless --yes is given; one line per file and a count line\n"
    "  --json FILE        the settings of a .dat or .txt as one JSON document\n"
    "  --diff --json A B  the comparison as one JSON document\n"
    "  --check --json     the findings of --check as one JSON document\n"
    "  --table FILE...    one CSV table: a row per setting, a column per file, whether all agree\n"
    "  --diff --ignore-texts A B  compare without the identification texts (date, author, comment ...)\n"
    "  --fingerprint FILE...      the fingerprint of each file's protection settings, as sha256sum writes\n"
    "  --report FILE [OTHER] OUT.html  a settings sheet (with OTHER: a comparison) as one HTML page\n"
    "  --table --long FILE...  one CSV table: a row per file and setting (file, id, number, key, name, value, unit)\n"
    "  --set KEY:NAME=VALUE FILE...  change settings of .dat files in place (--set may be given more than once)\n"
    "  --help, -h         this text\n"
    "  --version          the program's version\n";
// SETXFER_VERSION has to be a string literal, since the three pieces are joined by the compiler.
inline const std::string kVersion = "setxfer " SETXFER_VERSION "\n";
inline const std::string kRcNotice = "Please use higher version of Relvio software for file conversion.\n";
inline const std::string kWrongTypes = "Fileconversion did not take place at this time!!Enter the correct filetypes!!\n";
inline const std::string kNoInput = "The input file cannot be opened or does not exsist.\n";
// No line end follows, here or in kAskAgain: in captured output the next message starts directly
// after the space or colon.
inline const std::string kQuestion = "File already exists, do you want to overwrite? (y/n):";
inline const std::string kAskAgain = "Please enter y or n: ";
inline const std::string kRefused = "Run the program with different output filename.\n";
inline const std::string kNotAspen = "The .txt file is not in ASPEN format.\n";
inline const std::string kTextDone = "A new ASPEN .txt file has been created.\n";
inline const std::string kDatDone = "A new corvane .dat file has been created.\n";

inline std::string not_supported(const std::string& name) { return "File conversion is not supported for " + name + "\n"; }
// The name follows "Open" directly: for b.txt the line reads "Cannot Openb.txt".
inline std::string cannot_open(const std::string& name) { return "Cannot Open" + name + "\n"; }

// Works on its own copy, so the shared files below can be passed in unharmed. A patch past the end
// first fills the gap with zero bytes: "abc" with "xy" at 5 becomes 7 bytes, "abc", two zeros,
// "xy". The checksum is left as it was.
inline std::string overwrite(std::string s, size_t at, std::string_view what) {
  if (s.size() < at + what.size()) s.resize(at + what.size(), '\0');
  s.replace(at, what.size(), what);
  return s;
}

inline bool holds_64rc(std::string_view s) { return s.find("64RC") != std::string_view::npos; }

// Built on the first call and then shared by every test of the process; a case that needs a
// changed file takes a copy.
inline const std::string& settings_file() {
  static const std::string dat = [] {
    gen::Options o;
    o.seed = 11;
    return within_ranges(gen::make_settings_file(o));
  }();
  return dat;
}

// The form A counterpart, with its own seed and EXTIOFLAG "0000".
inline const std::string& form_a_file() {
  static const std::string dat = [] {
    gen::Options o;
    o.seed = 12;
    o.form = Form::A;
    o.extioflag = "0000";
    return within_ranges(gen::make_settings_file(o));
  }();
  return dat;
}

// The first call also builds settings_file(). A failed export is reported in the test that makes
// this call; later tests just get the stored result.
inline const std::string& exported() {
  static const std::string text = export_ok(settings_file());
  return text;
}

// Last of the chain: settings_file() is exported, and that text imported.
inline const std::string& imported() {
  static const std::string dat = import_ok(exported());
  return dat;
}

// Bytes that are neither a settings file nor a text: an existing output that
// must come through a refused run unchanged.
inline const std::string kOldOutput("old output\0\xff\r\n", 15);

class Cli : public ::testing::Test {
 protected:
  // Runs before each test. A failed ASSERT here keeps the test body from running.
  void SetUp() override {
    // Only the bytes after the header are searched in the two settings files; the text is searched
    // whole.
    ASSERT_FALSE(holds_64rc(settings_file().substr(kHeaderSize)));
    ASSERT_FALSE(holds_64rc(form_a_file().substr(kHeaderSize)));
    ASSERT_FALSE(holds_64rc(exported()));
    // The texts are made once, so a failure inside export_ok() or import_ok() shows in one test
    // only. These two checks stop each later test as well when the stored result is empty.
    ASSERT_FALSE(exported().empty());
    ASSERT_FALSE(imported().empty());
  }
};

}  // namespace setxfer::test
