// The built setxfer program run as a user runs it: in a folder, on real
// files, standard input fed from a file, standard output, standard error and
// the exit status captured apart. Header-only: SETXFER_EXE is defined for
// the test program.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "support/support.h"

namespace setxfer::test {

using Args = std::vector<std::string>;
using Names = std::set<std::string>;

inline std::string sh_quote(std::string_view s) {
  std::string q = "'";
  for (char c : s) {
    if (c == '\'') {
      q += "'\\''";
    } else {
      q += c;
    }
  }
  return q + "'";
}

inline std::string command_line(const Args& args) {
  std::string s = "setxfer";
  for (const std::string& a : args) s += " " + sh_quote(a);
  return s;
}

struct Result {
  int status = -1000;
  std::string out;
  std::string err;
};

// Runs the program in `dir` with `args` after the program name and `input`
// as standard input. `shell_prefix` is shell text put before the program
// (limits, or a wrapper that sets the program name or the user).
inline Result run_in(const std::string& dir, const Args& args, std::string_view input = {},
                     std::string_view shell_prefix = {}) {
  TempDir io;
  write_file(io.file("stdin"), input);
  std::string cmd = "cd " + sh_quote(dir) + " && " + std::string(shell_prefix) + " ";
  cmd += sh_quote(SETXFER_EXE);
  for (const std::string& a : args) cmd += " " + sh_quote(a);
  cmd += " <" + sh_quote(io.file("stdin")) + " >" + sh_quote(io.file("stdout")) + " 2>" + sh_quote(io.file("stderr"));
  const int raw = std::system(cmd.c_str());
  Result r;
  if (raw != -1 && WIFEXITED(raw)) r.status = WEXITSTATUS(raw);
  r.out = read_file(io.file("stdout"));
  r.err = read_file(io.file("stderr"));
  return r;
}

// The names in a folder (not recursive).
inline Names listing(const std::string& dir) {
  Names names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

}  // namespace setxfer::test
