// Helpers for running the built program as a user does (with run_in() of
// support.h): argument lists, how a command line reads, the files a run
// leaves in a folder, and a run checked beside a lone a.dat.
#pragma once

#include <gtest/gtest.h>

#ifndef _WIN32
#include <unistd.h>
#endif

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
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

// A run of the program in a table of cases: its arguments, and what it is to
// print on standard output and standard error and the status it exits with.
struct RunCase {
  Args args;
  std::string out;
  std::string err;
  int status;
};

// Runs the program in `dir` as the case gives it, and checks what it prints
// and the status it exits with.
inline Result expect_run(const std::string& dir, const RunCase& c) {
  SCOPED_TRACE(command_line(c.args));
  Result r = run_in(dir, c.args);
  EXPECT_EQ(r.out, c.out);
  EXPECT_EQ(r.err, c.err);
  EXPECT_EQ(r.status, c.status);
  return r;
}

// Runs the program with `args` in a folder holding a.dat alone (`dat`) and
// checks what it prints, its exit status, and that a.dat is still alone.
inline void expect_run_beside_a_dat(const std::string& dat, const Args& args, std::string_view input,
                                    const std::string& out, const std::string& err, int status) {
  SCOPED_TRACE(command_line(args));
  TempDir dir;
  write_file(dir.file("a.dat"), dat);
  const Result r = run_in(dir.path, args, input);
  EXPECT_EQ(r.out, out);
  EXPECT_EQ(r.err, err);
  EXPECT_EQ(r.status, status);
  EXPECT_EQ(listing(dir.path), Names{"a.dat"});
}

// Shell text that runs the program as a user who is not the files' owner and
// gets no way around permissions, or nothing when the tests already run as
// such a user; empty optional when that cannot be arranged.
inline std::optional<std::string> as_plain_user(std::string& why) {
#ifdef _WIN32
  why = "POSIX permission bits and another user: the read-only attribute is tested in tests/windows";
  return std::nullopt;
#else
  if (::geteuid() != 0) return std::string();
#endif
  if (run_shell(".", "command -v setpriv").status != 0) {
    why = "the tests run as root, who may write any file, and setpriv is not there to run the program as another user";
    return std::nullopt;
  }
  return std::string("setpriv --reuid=65534 --regid=65534 --clear-groups");
}

// Whether the program, run with `user`, may work in `dir` (its folders on the
// way may be closed to others, as a home folder is).
inline bool may_work_in(const std::string& dir, const std::string& user) {
  return user.empty() || run_shell(dir, user + " test -w . -a -x .").status == 0;
}

}  // namespace setxfer::test
