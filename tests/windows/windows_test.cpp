// The command line on Windows, through the built setxfer.exe: names as
// Windows users write them (Unicode, "\" between folders, drive letters),
// outputs that are not plain files one may write (read-only, a folder, a
// device, a file another program holds open), and standard output as bytes
// for documents, with CR LF after messages.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "driver/files.h"
#include "driver/platform.h"
#include "support/cli_fixture.h"

namespace setxfer::test {
namespace {

// A path from a UTF-8 name (a narrow std::string would be read in the ANSI
// code page).
fs::path wide(const std::string& utf8) { return fs::path(to_utf16(utf8)); }

void write_named(const std::string& name, std::string_view bytes) {
  HANDLE h = CreateFileW(to_utf16(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE) << name;
  DWORD put = 0;
  WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr);
  CloseHandle(h);
}

std::string read_named(const std::string& name) {
  const InputRead in = read_input(name, kInputLimit);
  return in.state == InputRead::State::Read ? in.bytes : std::string("<cannot be read>");
}

// The names in a folder, in UTF-8.
Names listing_utf8(const std::string& dir) {
  Names names;
  for (const auto& e : fs::directory_iterator(wide(dir))) names.insert(to_utf8(e.path().filename().wstring()));
  return names;
}

// A run with standard output and standard error as the program wrote them.
Result run_raw(const std::string& dir, const Args& args, std::string_view input = {}) {
  TempDir io;
  write_file(io.file("stdin"), input);
  const Ended e =
      wait_process(start_process({dir, program_argv(args), io.file("stdin"), io.file("stdout"), io.file("stderr")}));
  return Result{e.status, read_file(io.file("stdout")), read_file(io.file("stderr"))};
}

std::string backslashes(std::string s) {
  for (char& c : s) {
    if (c == '/') c = '\\';
  }
  return s;
}

class Windows : public Cli {};

TEST_F(Windows, AUnicodeNameConvertsBothWaysAndIsPrintedAsItIs) {
  TempDir dir;
  const std::string dat = "発電機 G1.dat";  // outside every ANSI code page but one
  write_named(dir.file(dat), settings_file());
  Result r = run_in(dir.path, {dat});
  EXPECT_EQ(r.out, kBanner + kTextDone);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(read_named(dir.file("発電機 G1.txt")), exported());
  r = run_in(dir.path, {"発電機 G1.txt", "Ωmega.dat"});
  EXPECT_EQ(r.out, kBanner + kDatDone);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(read_named(dir.file("Ωmega.dat")), imported());
  // A message that names the file names it in UTF-8 (a console shows it as
  // typed, through the wide console call).
  r = run_in(dir.path, {"ÿ missing ☃.dat"});
  EXPECT_EQ(r.err, "Cannot Openÿ missing ☃.dat\n");
  EXPECT_EQ(r.status, kFailed);
  EXPECT_EQ(listing_utf8(dir.path), (Names{"発電機 G1.dat", "発電機 G1.txt", "Ωmega.dat"}));
}

TEST_F(Windows, BackslashesAndDriveLettersNameFoldersAndOnlyTheOwnNameDecides) {
  TempDir dir;
  fs::create_directories(dir.file("relays/rev.dat.v2"));
  fs::create_directories(dir.file("study.txt"));
  write_file(dir.file("relays/rev.dat.v2/G02.dat"), settings_file());
  write_file(dir.file("study.txt/G01.dat"), settings_file());
  write_file(dir.file("G03.dat"), settings_file());
  const std::string drive = backslashes(dir.path).substr(0, 2);  // "C:", where the folder is
  ASSERT_EQ(drive[1], ':');
  const std::string absolute = backslashes(dir.path) + "\\relays\\rev.dat.v2\\G02.dat";
  const RunCase cases[] = {
      {{"relays\\rev.dat.v2\\G02.dat"}, kBanner + kTextDone, "", 0},
      {{"study.txt\\G01.dat"}, kBanner + kTextDone, "", 0},
      {{"relays/rev.dat.v2\\G02.dat", "relays\\out.txt"}, kBanner + kTextDone, "", 0},
      // A drive and no folder: the drive's current folder, the run's own.
      {{drive + "G03.dat"}, kBanner + kTextDone, "", 0},
      {{"--yes", absolute}, kBanner + kTextDone, "", 0},
      // The folder's ".txt" does not make a text of the settings file.
      {{"study.txt\\G01.dat", "study.txt\\G01.dat"}, kBanner + kWrongTypes, "", 0},
  };
  for (const RunCase& c : cases) expect_run(dir.path, c);
  EXPECT_EQ(read_file(dir.file("relays/rev.dat.v2/G02.txt")), exported());
  EXPECT_EQ(read_file(dir.file("study.txt/G01.txt")), exported());
  EXPECT_EQ(read_file(dir.file("relays/out.txt")), exported());
  EXPECT_EQ(read_file(dir.file("G03.txt")), exported());
  // And back, with the drive: "C:G03.txt" becomes "C:G03.dat".
  const Result r = run_in(dir.path, {drive + "G03.txt", drive + "G03b.dat"});
  EXPECT_EQ(r.out, kBanner + kDatDone);
  EXPECT_EQ(read_file(dir.file("G03b.dat")), imported());
  EXPECT_EQ(listing(dir.path), (Names{"G03.dat", "G03.txt", "G03b.dat", "relays", "study.txt"}));
}

// Outputs that exist and may not be replaced: the question (or --yes), then
// one error line, status -1, nothing changed and no temporary file left.
TEST_F(Windows, AnOutputThatIsNotAPlainWritableFileIsNotReplaced) {
  struct Case {
    const char* what;
    Args args;
    const char* input;
    const char* output;
    std::string answer;
    std::string out;
    std::string err;
  };
  const Case cases[] = {
      {"a read-only file", {"g.dat"}, "g.dat", "g.txt", "y\n", kBanner + kQuestion,
       "g.txt: cannot write: permission denied\n"},
      {"a read-only file, --yes", {"--yes", "g.txt"}, "g.txt", "g.dat", "", kBanner,
       "g.dat: cannot write: permission denied\n"},
      {"a folder named like the output", {"g.dat"}, "g.dat", "g.txt", "y\n", kBanner + kQuestion,
       "g.txt: cannot write: not a regular file\n"},
      {"a folder, --each --yes", {"--each", "--yes", "g.dat"}, "g.dat", "g.txt", "",
       kBanner + "g.dat -> g.txt: failed\n1 file: 0 converted, 0 skipped, 1 failed\n",
       "g.dat: g.txt: cannot write: not a regular file\n"},
      {"the device NUL", {"g.dat", "nul.txt"}, "g.dat", "nul.txt", "y\n", kBanner + kQuestion,
       "nul.txt: cannot write: not a regular file\n"},
      {"the device CON, --yes", {"--yes", "g.dat", "CON.txt"}, "g.dat", "CON.txt", "", kBanner,
       "CON.txt: cannot write: not a regular file\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    write_file(dir.file(c.input), std::string_view(c.input).ends_with(".dat") ? settings_file() : exported());
    const std::string out = dir.file(c.output);
    const std::string what = c.what;
    if (what.starts_with("a read-only")) {
      write_file(out, kOldOutput);
      ASSERT_TRUE(SetFileAttributesW(to_utf16(out).c_str(), FILE_ATTRIBUTE_READONLY));
    } else if (what.starts_with("a folder")) {
      fs::create_directory(out);
    }
    const Result r = run_in(dir.path, c.args, c.answer);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.status, kFailed);
    if (what.starts_with("a read-only")) {
      EXPECT_EQ(read_file(out), kOldOutput);
      SetFileAttributesW(to_utf16(out).c_str(), FILE_ATTRIBUTE_NORMAL);
      EXPECT_EQ(listing(dir.path), (Names{c.input, c.output}));
    } else if (what.starts_with("a folder")) {
      EXPECT_TRUE(fs::is_directory(out));
      EXPECT_EQ(listing(dir.path), (Names{c.input, c.output}));
    } else {
      EXPECT_EQ(listing(dir.path), Names{c.input});
    }
  }
}

// A file another program holds open without sharing it: as the output it is
// not replaced, with a line that says why; as the input it cannot be opened.
TEST_F(Windows, AFileHeldOpenByAnotherProgramIsNotReplacedAndSaysWhy) {
  TempDir dir;
  write_file(dir.file("g.dat"), settings_file());
  write_file(dir.file("g.txt"), kOldOutput);
  HANDLE held = CreateFileW(to_utf16(dir.file("g.txt")).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  Result r = run_in(dir.path, {"g.dat"}, "y\n");
  EXPECT_EQ(r.out, kBanner + kQuestion);
  EXPECT_EQ(r.err, "cannot write g.txt: the file is open in another program\n");
  EXPECT_EQ(r.status, kFailed);
  r = run_in(dir.path, {"g.txt", "h.dat"});
  EXPECT_EQ(r.out, kBanner);
  EXPECT_EQ(r.err, cannot_open("g.txt"));
  EXPECT_EQ(r.status, kFailed);
  CloseHandle(held);
  EXPECT_EQ(read_file(dir.file("g.txt")), kOldOutput);
  EXPECT_EQ(listing(dir.path), (Names{"g.dat", "g.txt"}));
  // Let go, it is replaced.
  r = run_in(dir.path, {"--yes", "g.dat"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(read_file(dir.file("g.txt")), exported());
}

// Documents are the bytes the library writes, with LF line ends as on Linux;
// messages end with CR LF. The case is on Windows' side only: the bytes as
// the Linux build writes them are compared by tests/windows/compare.sh.
TEST_F(Windows, DocumentsAreBytesAndMessagesEndWithCrLf) {
  TempDir dir;
  write_file(dir.file("a.dat"), settings_file());
  write_file(dir.file("b.dat"), form_a_file());
  // JSON ends its lines with LF, CSV its rows with CR LF, on every system.
  for (const Args& args : {Args{"--json", "a.dat"}, Args{"--table", "a.dat", "b.dat"},
                           Args{"--table", "--long", "a.dat", "b.dat"}, Args{"--diff", "--json", "a.dat", "b.dat"},
                           Args{"--check", "--json", "a.dat", "b.dat"}}) {
    SCOPED_TRACE(command_line(args));
    const Result r = run_raw(dir.path, args);
    EXPECT_EQ(r.err, "Version: K-4172V00.00.01\r\n");
    ASSERT_FALSE(r.out.empty());
    EXPECT_EQ(r.out.back(), '\n');
    const auto lf = std::count(r.out.begin(), r.out.end(), '\n');
    const auto cr = std::count(r.out.begin(), r.out.end(), '\r');
    EXPECT_EQ(cr, args[0] == "--table" ? lf : 0);
    EXPECT_EQ(r.out.find("\r\r"), std::string::npos);
  }
  const Result r = run_raw(dir.path, {"a.dat"});
  EXPECT_EQ(r.out, "Version: K-4172V00.00.01\r\nA new ASPEN .txt file has been created.\r\n");
  EXPECT_EQ(read_file(dir.file("a.txt")), exported()) << "the text's own CR LF line ends, no more";
  // Extensions are still found case-sensitively, though the names are one file.
  const Result upper = run_raw(dir.path, {"A.DAT"});
  EXPECT_EQ(upper.out, "Version: K-4172V00.00.01\r\n" + std::string(kWrongTypes.substr(0, kWrongTypes.size() - 1)) + "\r\n");
}

// A run whose standard output has no handle (a program started without
// one) or is a pipe whose reader has gone, standard error to a file; the
// run's status and standard error.
Result run_without_output(const std::string& dir, const Args& args, bool broken_pipe) {
  TempDir io;
  SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
  HANDLE in = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ, &sa, OPEN_EXISTING, 0, nullptr);
  HANDLE err = CreateFileW(to_utf16(io.file("stderr")).c_str(), GENERIC_WRITE, FILE_SHARE_READ, &sa, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  HANDLE out = nullptr;
  if (broken_pipe) {
    HANDLE reader = nullptr;
    EXPECT_TRUE(CreatePipe(&reader, &out, &sa, 0));
    CloseHandle(reader);
  }
  std::wstring cmd;
  for (const std::string& a : program_argv(args)) cmd += (cmd.empty() ? L"\"" : L" \"") + to_utf16(a) + L"\"";
  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = in;
  si.hStdOutput = out;
  si.hStdError = err;
  PROCESS_INFORMATION pi{};
  const std::wstring wdir = to_utf16(dir);
  Result r;
  if (!CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, TRUE, 0, nullptr, wdir.c_str(), &si, &pi)) {
    ADD_FAILURE() << "cannot start the program: error " << GetLastError();
  } else {
    WaitForSingleObject(pi.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(pi.hProcess, &code);
    r.status = static_cast<int>(code & 0xFFU);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
  }
  for (HANDLE h : {in, err, out}) {
    if (h) CloseHandle(h);
  }
  r.err = read_file(io.file("stderr"));
  return r;
}

// Standard output that cannot be written: every command fails with one
// line that says so, status -1, and a conversion writes no file.
TEST_F(Windows, EveryCommandFailsWhenItsOutputCannotBeWritten) {
  TempDir dir;
  write_file(dir.file("a.dat"), imported());  // with no finding of --check
  write_file(dir.file("b.txt"), exported());
  const Names before = listing(dir.path);
  struct Command {
    Args args;
    bool document;  // the banner goes to standard error
  };
  const Command commands[] = {
      {{"a.dat"}, false},          {{"--yes", "b.txt", "c.dat"}, false}, {{"--each", "a.dat"}, false},
      {{"--json", "a.dat"}, true}, {{"--table", "a.dat", "b.txt"}, true}, {{"--diff", "--json", "a.dat", "b.txt"}, true},
      {{"--check", "--json", "a.dat", "b.txt"}, true}, {{"--check", "a.dat"}, false}, {{"--version"}, false},
  };
  for (const Command& c : commands) {
    for (const bool pipe : {false, true}) {
      SCOPED_TRACE(command_line(c.args) + (pipe ? " to a pipe without a reader" : " without standard output"));
      const Result r = run_without_output(dir.path, c.args, pipe);
      EXPECT_EQ(r.status, kFailed);
      EXPECT_EQ(r.err, std::string(c.document ? "Version: K-4172V00.00.01\r\n" : "") +
                           "setxfer: cannot write standard output: " + (pipe ? "Broken pipe" : "Bad file descriptor") +
                           "\r\n");
      EXPECT_EQ(listing(dir.path), before) << "a file was written";
    }
  }
}

// An input that never ends, a named pipe (Windows' FIFO) fed for ever, is
// read no further than 64 MiB and refused, by every command that reads it;
// each run ends within seconds.
TEST_F(Windows, ANamedPipeFedForEverIsReadTo64MiBAndRefused) {
  const std::wstring pipe = L"\\\\.\\pipe\\setxfer-test-" + std::to_wstring(GetCurrentProcessId()) + L".txt";
  std::atomic<bool> stop{false};
  std::atomic<bool> ended{false};
  std::thread feeder([&] {
    const std::string chunk(size_t{1} << 16, 'x');
    while (!stop) {
      HANDLE h = CreateNamedPipeW(pipe.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_WAIT,
                                  PIPE_UNLIMITED_INSTANCES, 1 << 16, 0, 0, nullptr);
      if (h == INVALID_HANDLE_VALUE) break;
      if (ConnectNamedPipe(h, nullptr) || GetLastError() == ERROR_PIPE_CONNECTED) {
        DWORD put = 0;
        while (!stop && WriteFile(h, chunk.data(), static_cast<DWORD>(chunk.size()), &put, nullptr)) {
        }
      }
      CloseHandle(h);
    }
    ended = true;
  });
  TempDir dir;
  const std::string name = to_utf8(pipe);
  const RunCase cases[] = {
      {{name}, kBanner, name + ": larger than 64 MiB\n", kFailed},
      {{"--json", name}, "", kBanner + name + ": larger than 64 MiB\n", kFailed},
  };
  for (const RunCase& c : cases) {
    SCOPED_TRACE(command_line(c.args));
    const auto start = std::chrono::steady_clock::now();
    expect_run(dir.path, c);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
  }
  EXPECT_EQ(listing(dir.path), Names{});
  // The feeder waits for a reader: readers that leave at once let it end.
  stop = true;
  while (!ended) {
    HANDLE reader = CreateFileW(pipe.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (reader != INVALID_HANDLE_VALUE) CloseHandle(reader);
    Sleep(1);
  }
  feeder.join();
}

// The POSIX cases that have no Windows counterpart, and why.
TEST(WindowsSkips, PosixOnlyCases) {
  GTEST_SKIP() << "POSIX only: the run ended by SIGINT, SIGTERM, SIGHUP and SIGKILL (kill_test.cpp; on Windows "
                  "tests/windows/ctrl_c.sh ends a write by Ctrl-C, which needs a terminal), resource limits of a run "
                  "(program_limits_test.cpp), inputs ending at a guarded page (robustness_test.cpp: the same "
                  "conversions run on Linux), FIFOs, symbolic links, permission bits and another user (setpriv); "
                  "cli_files_test.cpp: outputs of every kind of name (here: a read-only file, a folder, NUL and CON), "
                  "/dev/full and a full non-blocking pipe as standard output (here: none, and a pipe without a "
                  "reader), runs ended by signals (here: ctrl_c.sh), /dev/zero and endless FIFOs as inputs (here: a "
                  "named pipe fed for ever), and a 255-byte output name (longer than a Windows path may be without "
                  "the long-path prefix); table_test.cpp: the peak memory of --table by /usr/bin/time and the tables "
                  "loaded into SQLite by python3 (compare.sh checks that setxfer.exe writes --table and --table "
                  "--long as the Linux build does)";
}

}  // namespace
}  // namespace setxfer::test
