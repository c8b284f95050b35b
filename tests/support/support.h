// Test helpers: generated files, conversions that must succeed, the bits of
// a settings file that the catalogue carries exactly, and the one way the
// tests start a process (the built program, or shell text).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "codecs/lists.h"
#include "formats/settings_file.h"
#include "formats/text_layout.h"
#include "gen/generator.h"

namespace setxfer::test {

// A generated settings file of these options (gen::Options).
std::string generated_file(uint64_t seed, Form form = Form::E, const std::string& ext = "0001",
                           gen::Values values = gen::Values::Realistic, bool canonical = false);

// Export that must succeed; fails the test otherwise.
std::string export_ok(std::string_view dat);
// Import that must succeed.
std::string import_ok(std::string_view text);

// The settings file with every number whose line has a range moved into it
// where it lies outside (to the range's low end), so that its text imports
// without a range warning; with `canonical`, passed once through export and
// import as gen::Options::canonical does.
std::string within_ranges(std::string dat, bool canonical = false);

// The lines of a text, split at line feeds; a carriage return just before
// the line feed is not part of the line. A last line without a line feed
// counts as a line.
inline std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  for (size_t from = 0; from < text.size();) {
    const TextLine l = text_line_at(text, from);
    lines.push_back(l.line);
    from = l.next;
  }
  return lines;
}

// The list text of a word, as the exporter writes it, and the enable text of
// a zone-check word (its bit 7).
inline std::string list_text(ListKind kind, uint16_t w) {
  std::string s;
  append_list(s, kind, w);
  return s;
}
inline std::string enable_text(uint16_t w) { return (w & 0x80U) ? "Enabled" : "Disabled"; }

// The text's lines (without CR LF).
std::vector<std::string> lines_of(std::string_view text);
// The line whose name (as written) is `name`, or empty.
std::string line_named(std::string_view text, std::string_view name);
// The value field (between the apostrophes) of a line.
std::string value_of(std::string_view line);

// For each byte of a settings file of the given form, the bits that come
// back exactly through export and own-layout import: the fields of every
// catalogue line whose format gives its value back bit for bit (numbers,
// scaled numbers, texts, list and enable bits). Choices, curve codes and
// other many-to-one lines are not in it; the text comparison covers them.
std::vector<uint8_t> exact_mask(Form form, std::string_view extioflag);

// Temporary folder removed at the end of the test.
struct TempDir {
  TempDir();
  ~TempDir();
  std::string path;
  std::string file(std::string_view name) const { return path + "/" + std::string(name); }
};

std::string read_file(const std::string& name);
void write_file(const std::string& name, std::string_view bytes);

// The one way the tests start a process: in `dir`, with `argv` (the program
// first), its standard streams from and to files (empty: /dev/null), in a
// process group of its own, with the limits given.
struct Launch {
  std::string dir;
  std::vector<std::string> argv;
  std::string in;
  std::string out;
  std::string err;
  uint64_t address_space = 0;  // RLIMIT_AS in bytes; 0: none
  long file_size_blocks = -1;  // RLIMIT_FSIZE in 512-byte blocks, SIGXFSZ ignored; -1: none
};

// The built program and `args` after its name, as an argv.
std::vector<std::string> program_argv(const std::vector<std::string>& args);

// Starts the process; -1 (and a test failure) when it cannot be started.
int start_process(const Launch& l);

// How a process ended.
struct Ended {
  int status = -1000;      // exit status, or -signal when a signal ended it
  bool timed_out = false;  // killed, with its process group, after the time allowed
  long peak_kb = -1;       // its peak resident memory
};

// Waits for the process, at most `seconds` (0: as long as it takes).
Ended wait_process(int pid, double seconds = 0);

// A run of the built program: its exit status (0 to 255; -1000 when it did
// not exit) and what it wrote.
struct Result {
  int status = -1000;
  std::string out;
  std::string err;
};

// Runs shell text in `dir` with `input` as standard input.
Result run_shell(const std::string& dir, const std::string& command, std::string_view input = {});

// Runs the program in `dir` with `args` after the program name and `input`
// as standard input, through the shell. `shell_prefix` is shell text put
// before the program (limits, or a wrapper that sets the program name).
Result run_in(const std::string& dir, const std::vector<std::string>& args, std::string_view input = {},
              std::string_view shell_prefix = {});

// A text quoted for the shell.
std::string sh_quote(std::string_view s);

}  // namespace setxfer::test
