// Helpers for running the built program as a user does (with run_in() of
// support.h): argument lists, how a command line reads, the files a run
// leaves in a folder.
#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "support/support.h"

namespace setxfer::test {

using Args = std::vector<std::string>;
using Names = std::set<std::string>;

// The command line as a user would type it, for test traces.
inline std::string command_line(const Args& args) {
  std::string s = "setxfer";
  for (const std::string& a : args) s += " " + sh_quote(a);
  return s;
}

// The names in a folder (not recursive).
inline Names listing(const std::string& dir) {
  Names names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

}  // namespace setxfer::test
