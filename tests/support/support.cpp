// Test helpers; see support.h.
#include "support/support.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <map>
#include <mutex>

#include "driver/platform.h"
#else
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "catalogue/catalogue.h"
#include "export/export.h"
#include "walk/walk.h"
#include "import/checks.h"
#include "formats/text_layout.h"
#include "import/import.h"

namespace setxfer::test {

std::string generated_file(uint64_t seed, Form form, const std::string& ext, gen::Values values, bool canonical) {
  gen::Options o;
  o.seed = seed;
  o.form = form;
  o.extioflag = ext;
  o.values = values;
  o.canonical = canonical;
  return gen::make_settings_file(o);
}

// EXPECT, not ASSERT, because the function returns a value: after a failure the caller still gets
// whatever text there is.
std::string export_ok(std::string_view dat) {
  ExportResult r = export_settings(dat);
  EXPECT_TRUE(r.ok) << r.error;
  return r.text;
}

std::string import_ok(std::string_view text) {
  ImportResult r = import_text(text);
  // Only the first finding is added to the failure message, and only when there is one.
  EXPECT_TRUE(r.ok) << r.error << (r.findings.empty() ? "" : r.findings[0].message());
  return r.settings_file;
}

namespace {

// A stored integer of a number row inside its range as the exporter writes
// it for the file (either reading), or the low end of the range as the
// field can hold it; nothing when the range has no such end.
std::optional<int64_t> in_range_value(const cat::Line& l, std::string_view range, int64_t stored) {
  const auto lohi = check::numeric_range(range);
  if (!lohi) return std::nullopt;
  // The value as the exporter prints it. For a scaled row it differs from the stored integer: 250
  // with scale 2 stands for 2.5.
  std::string shown;
  if (l.fmt == cat::Fmt::Scaled) {
    append_scaled(shown, stored, l.scale, l.decimals);
  } else {
    append_int(shown, stored);
  }
  // One reading inside the range is enough to leave the field alone, so nothing is returned here
  // for a good value too; the caller makes no difference between the two cases.
  if (check::within(*parse_decimal(std::to_string(stored)), *lohi) || check::within(parse_decimal(shown)->normal(), *lohi)) {
    return std::nullopt;
  }
  const int bits = 8 * l.f.width;
  // What the field can hold: two signed bytes give -32768 to 32767, two unsigned 0 to 65535. The
  // 64-bit shifts keep a 4-byte field from overflowing.
  const int64_t lo = l.f.sgn ? -(int64_t{1} << (bits - 1)) : 0;
  const int64_t hi = l.f.sgn ? (int64_t{1} << (bits - 1)) - 1 : (int64_t{1} << bits) - 1;
  Decimal low = lohi->first;
  // The low end is first tried as the stored integer itself, then as the printed value, scaled up
  // to what is stored. With scale 2 a low end of 5 is stored as 5; a low end of 0.5 is no integer,
  // so the second pass makes it 50.
  for (int as_shown = 0; as_shown < 2; ++as_shown) {
    if (as_shown) low.exponent += l.fmt == cat::Fmt::Scaled ? l.scale : 0;
    const std::optional<int64_t> n = low.integer();
    if (n && *n >= lo && *n <= hi) return n;
  }
  return std::nullopt;
}

}  // namespace

// Takes the file by value and patches that copy in place. Its size must not change while the walk
// runs, as the source may still view these bytes. A file that cannot be opened comes back
// unchanged.
std::string within_ranges(std::string dat, bool canonical) {
  walk::SettingsView v;
  walk::open(dat, v);
  if (!v.error.empty()) return dat;
  const size_t rs = v.source.form_e ? kRecordSizeE : kRecordSizeA;
  for (const cat::Group& g : cat::export_groups()) {
    for (int k = 0; k < g.count; ++k) {
      const int record = g.first_record + k;
      for (const cat::Line& l : g.lines) {
        // Rows that name a record of their own are passed over: the address below is worked out
        // from the group's record, which would be the wrong place for them.
        if (!check::stores_number(l) || l.range_unchecked || l.f.record >= 0) continue;
        // A row this file does not write is left alone, since its bytes may belong to another row
        // that is written.
        if (!walk::written(v.source, l, record, k)) continue;
        const int64_t stored = walk::read_field(v.source, l.f, record);
        const std::optional<int64_t> n = in_range_value(l, walk::range_at(v.source, l, record).view(), stored);
        if (!n) continue;
        // Some rows keep their value at a second offset too (negative when there is none). Both
        // places get the same number, so they cannot disagree.
        for (const int off : {static_cast<int>(l.f.off), static_cast<int>(l.also)}) {
          if (off < 0) continue;
          // A header offset counts from the start of the file, a record offset from the start of
          // its record: offset 10 of record 3 is kHeaderSize + 3 * rs + 10.
          const size_t at = l.f.header ? static_cast<size_t>(off) : kHeaderSize + static_cast<size_t>(record) * rs + static_cast<size_t>(off);
          // A negative number wraps to its two's complement: -5 becomes 0xFFFFFFFB, whose low 16
          // bits are 0xFFFB.
          store_field(reinterpret_cast<uint8_t*>(dat.data()) + at, l.f.width, static_cast<uint32_t>(*n));
        }
      }
    }
  }
  // Has to come after the last store and before the export below, which reads the patched file.
  dat[kChecksumOffset] = static_cast<char>(checksum_of(dat));
  // The canonical form is what the importer makes of the file's own text. If either direction
  // fails, the patched file is returned as it is, without a test failure.
  if (canonical) {
    const ExportResult text = export_settings(dat);
    if (text.ok) {
      ImportResult back = import_text(text.text);
      if (back.ok) dat = std::move(back.settings_file);
    }
  }
  return dat;
}

// Copies each line, so the result may outlive the text.
std::vector<std::string> lines_of(std::string_view text) {
  std::vector<std::string> out;
  for (std::string_view l : split_lines(text)) out.emplace_back(l);
  return out;
}

// The first line with exactly this name wins when several share it; an empty string means there is
// none.
std::string line_named(std::string_view text, std::string_view name) {
  for (std::string_view l : split_lines(text)) {
    if (line_name(l) == name) return std::string(l);
  }
  return {};
}

std::string value_of(std::string_view line) { return std::string(text_value(line)); }

// One mask byte for each file byte, all clear at first. Each row that applies and is taken on
// import sets the bits its format carries, so rows that share a word add up.
std::vector<uint8_t> exact_mask(Form form, std::string_view extioflag) {
  std::vector<uint8_t> mask(file_size(form), 0);
  const size_t rs = record_size(form);
  // There is no settings file here to read: the conditions are judged from the form and EXTIOFLAG
  // alone.
  const cat::FileConditions file{form == Form::E, cat::ext_sys_of(extioflag), 0};
  // Spreads the bits low byte first, as the file stores words: 0x3F00 over two bytes leaves the
  // first alone and sets 0x3F in the second. Bytes past the end of the file are dropped.
  auto mark = [&](size_t at, uint64_t bits, int width) {
    for (int i = 0; i < width; ++i) {
      if (at + static_cast<size_t>(i) < mask.size()) mask[at + static_cast<size_t>(i)] |= static_cast<uint8_t>(bits >> (8 * i));
    }
  };
  for (const cat::Group& g : cat::export_groups()) {
    for (int k = 0; k < g.count; ++k) {
      for (const cat::Line& l : g.lines) {
        // The rows of either sign of the VT code are marked alike.
        const bool by_vt = l.cond == cat::Cond::VtPos || l.cond == cat::Cond::VtNonPos;
        if (!by_vt && !cat::condition_holds(l.cond, file, k)) continue;
        if (l.imp == cat::Imp::Skip || l.imp == cat::Imp::KeyNumber) continue;
        if (l.f.record >= 0) continue;
        // The record size depends on the form. A field that does not fit this form's record would
        // otherwise mark bytes of the next one.
        if (!l.f.header && l.f.off + l.f.width > static_cast<int>(rs)) continue;
        const size_t at = l.f.header ? l.f.off : kHeaderSize + static_cast<size_t>(g.first_record + k) * rs + l.f.off;
        uint64_t bits = 0;
        switch (l.fmt) {
          case cat::Fmt::Num:
            // Tested before the fall through, so it holds for Num rows only; a Scaled or WideByte
            // row at record offset 4 would still be marked.
            if (!l.f.header && l.f.off == 4) continue;
            [[fallthrough]];
          case cat::Fmt::Scaled:
          case cat::Fmt::WideByte:
            bits = l.f.width == 4 ? 0xFFFFFFFFULL : l.f.width == 1 ? 0xFF : 0xFFFF;
            break;
          case cat::Fmt::Text:
            bits = 0;
            // Text and Raw rows can be longer than a word, so they set whole bytes themselves and
            // leave `bits` at 0. These writes do not pass through mark(), so the bytes must lie
            // within the file.
            for (int i = 0; i < l.width; ++i) mask[at + static_cast<size_t>(i)] = 0xFF;
            break;
          case cat::Fmt::Raw:
            for (size_t i = 0; i < kCommentKept; ++i) mask[at + i] = 0xFF;
            break;
          case cat::Fmt::Enable: bits = 0x80; break;
          case cat::Fmt::Inputs: bits = 0x7F; break;
          case cat::Fmt::Outputs: bits = 0xFF; break;
          case cat::Fmt::ExtInputs: bits = 0xFF; break;
          case cat::Fmt::ExtOutputs: bits = 0x7FFF; break;
          case cat::Fmt::Initiate: bits = 0x3F00; break;
          // In file order this is 0x3F for the first byte and 0xFF for the second.
          case cat::Fmt::InputCond: bits = 0xFF3F; break;
          case cat::Fmt::InitFunc:
            // One bit for each element, in 16-bit words stored low byte first; elements with an
            // empty name stay clear. Element 30 gives 2 * 1 + 14 / 8 = byte 3, and bit 30 % 8 = 6.
            for (size_t b = 0; b < cat::kElementList.size(); ++b) {
              if (!cat::kElementList[b].empty()) mask[at + 2 * (b / 16) + (b % 16) / 8] |= static_cast<uint8_t>(1U << (b % 8));
            }
            break;
          default:
            break;
        }
        // Zero means that the case has marked its bytes itself or that the format has none to
        // mark.
        if (bits) mark(at, bits, l.f.width == 4 ? 4 : l.f.width == 1 ? 1 : 2);
      }
    }
  }
  // The plain header tail keeps no VT VX RATIO: its place holds fixed bytes.
  if (extioflag.substr(0, 4) == "0000") mask[564] = mask[565] = 0;
  return mask;
}

// Two random numbers in the name keep test processes that run at the same time out of each other's
// folders.
TempDir::TempDir() {
  std::random_device rd;
  path = (std::filesystem::temp_directory_path() / ("setxfer-test-" + std::to_string(rd()) + std::to_string(rd())))
             .string();
  std::filesystem::create_directories(path);
}

// A test may have taken the write permission from the folder, and without it the entries could not
// be deleted. The error_code forms keep the destructor from throwing.
TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::permissions(path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path, ec);
}

// A file that cannot be opened reads as an empty string, so a test that must tell the two apart
// has to check that it exists.
std::string read_file(const std::string& name) {
  std::ifstream f(name, std::ios::binary);
  std::ostringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// Binary mode keeps CR LF and other bytes as given on every platform; old content is replaced.
void write_file(const std::string& name, std::string_view bytes) {
  std::ofstream f(name, std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// An apostrophe cannot stand inside single quotes, so the quotes are closed, an escaped one is
// added and they are opened again: it's becomes 'it'\''s'.
std::string sh_quote(std::string_view s) {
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

// The arguments stay unquoted, as this list goes to the process without a shell.
std::vector<std::string> program_argv(const std::vector<std::string>& args) {
  std::vector<std::string> argv = {SETXFER_EXE};
  argv.insert(argv.end(), args.begin(), args.end());
  return argv;
}

#ifdef _WIN32
// Windows: the processes are started by CreateProcessW, with no shell
// between; their handles are kept until they are waited for.
namespace {

std::mutex g_processes_lock;
// An open handle also keeps Windows from giving the process id to another process before
// wait_process() has looked it up.
std::map<int, HANDLE> g_processes;

// One argument quoted as the C runtime splits a command line.
std::wstring quoted(const std::wstring& arg) {
  if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) return arg;
  std::wstring q = L"\"";
  size_t backslashes = 0;
  for (wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes count as escapes only before a quotation mark: n of them there become 2n + 1,
    // and elsewhere they stay n. One backslash and a quotation mark are thus written as three
    // backslashes and the mark.
    q.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    q.push_back(c);
  }
  // The closing quotation mark follows, so backslashes at the end are doubled or they would escape
  // it.
  q.append(2 * backslashes, L'\\');
  return q + L"\"";
}

// A file for a standard stream of the child, inheritable; "" is NUL.
HANDLE stream_file(const std::string& name, bool write) {
  // TRUE makes the handle inheritable; without it the child could not use the file as its stream.
  SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
  const std::wstring w = name.empty() ? std::wstring(L"NUL") : to_utf16(name);
  return CreateFileW(w.c_str(), write ? GENERIC_WRITE : GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa,
                     write ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// The messages' CR LF line ends as LF, so that the cases read as on Linux;
// tests/windows checks the bytes themselves.
std::string unix_line_ends(std::string s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    // Only a CR directly before LF is dropped: CR CR LF becomes CR LF, and a lone CR stays.
    if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') continue;
    out.push_back(s[i]);
  }
  return out;
}

}  // namespace

int start_process(const Launch& l) {
  // The test fails, and the -1 is not in the process table, so wait_process() returns at once for
  // it.
  if (l.address_space > 0 || l.file_size_blocks >= 0) {
    ADD_FAILURE() << "process limits are POSIX's";
    return -1;
  }
  std::wstring cmd;
  for (const std::string& a : l.argv) cmd += (cmd.empty() ? L"" : L" ") + quoted(to_utf16(a));
  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = stream_file(l.in, false);
  si.hStdOutput = stream_file(l.out, true);
  si.hStdError = stream_file(l.err, true);
  PROCESS_INFORMATION pi{};
  const std::wstring dir = to_utf16(l.dir);
  const bool ok = si.hStdInput != INVALID_HANDLE_VALUE && si.hStdOutput != INVALID_HANDLE_VALUE &&
                  si.hStdError != INVALID_HANDLE_VALUE &&
                  CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, TRUE, 0, nullptr, dir.c_str(), &si, &pi);
  // The child has inherited its own copies by now; the parent's are closed whether or not the
  // start worked.
  for (HANDLE h : {si.hStdInput, si.hStdOutput, si.hStdError}) {
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  }
  if (!ok) {
    ADD_FAILURE() << "cannot start " << l.argv.at(0) << ": error " << GetLastError();
    return -1;
  }
  CloseHandle(pi.hThread);
  const int pid = static_cast<int>(pi.dwProcessId);
  std::lock_guard lock(g_processes_lock);
  g_processes[pid] = pi.hProcess;
  return pid;
}

Ended wait_process(int pid, double seconds) {
  Ended e;
  HANDLE h = nullptr;
  {
    // The entry is taken out under the lock, but the wait runs without it, so other threads can
    // start and wait for processes meanwhile. A second wait for the same id finds nothing and
    // returns the defaults.
    std::lock_guard lock(g_processes_lock);
    const auto it = g_processes.find(pid);
    if (it == g_processes.end()) return e;
    h = it->second;
    g_processes.erase(it);
  }
  const DWORD ms = seconds <= 0 ? INFINITE : static_cast<DWORD>(seconds * 1000);
  if (WaitForSingleObject(h, ms) == WAIT_TIMEOUT) {
    e.timed_out = true;
    TerminateProcess(h, 1);
    // Termination is not immediate: the exit code is final only once this wait returns.
    WaitForSingleObject(h, INFINITE);
  }
  // For example 0xC0000005 gives -5.
  DWORD code = 0;
  GetExitCodeProcess(h, &code);
  CloseHandle(h);
  // An exit status as a shell sees it (-1 is 255); an exception that ended
  // the process (0xC0000005 ...) as a negative number, as a signal is.
  e.status = (code & 0xF0000000U) == 0xC0000000U ? -static_cast<int>(code & 0xFFFFU) : static_cast<int>(code & 0xFFU);
  return e;
}

Result run_shell(const std::string&, const std::string& command, std::string_view) {
  // There is no POSIX shell: what needs one skips, as where a tool is missing.
  Result r;
  r.status = 127;
  r.err = "no shell on Windows to run: " + command + "\n";
  return r;
}

Result run_in(const std::string& dir, const std::vector<std::string>& args, std::string_view input,
              std::string_view shell_prefix) {
  if (!shell_prefix.empty()) ADD_FAILURE() << "no shell on Windows for " << shell_prefix;
  // The streams' files lie in a folder of their own, so a listing of `dir` shows only what the
  // program left there.
  TempDir io;
  write_file(io.file("stdin"), input);
  const Ended e = wait_process(start_process({dir, program_argv(args), io.file("stdin"), io.file("stdout"),
                                              io.file("stderr")}));
  Result r;
  if (e.status >= 0) r.status = e.status;
  r.out = unix_line_ends(read_file(io.file("stdout")));
  r.err = unix_line_ends(read_file(io.file("stderr")));
  return r;
}
#else
int start_process(const Launch& l) {
  // execv() wants writable, null-terminated pointers. All strings are made before fork(), so the
  // child need not allocate memory, which could hang if another thread held the allocator's lock.
  std::vector<std::string> argv_s = l.argv;
  std::vector<char*> argv;
  for (std::string& a : argv_s) argv.push_back(a.data());
  argv.push_back(nullptr);
  auto name = [](const std::string& n) { return n.empty() ? std::string("/dev/null") : n; };
  const std::string in = name(l.in);
  const std::string out = name(l.out);
  const std::string err = name(l.err);
  const pid_t pid = fork();
  if (pid == 0) {
    // A process group of its own lets wait_process() kill the shell and what it started together.
    setpgid(0, 0);
    // Done before the files are opened, so relative stream names count from l.dir as well.
    if (chdir(l.dir.c_str()) != 0) _exit(126);
    const int fd_in = open(in.c_str(), O_RDONLY);
    const int fd_out = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int fd_err = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd_in < 0 || fd_out < 0 || fd_err < 0) _exit(126);
    dup2(fd_in, 0);
    dup2(fd_out, 1);
    dup2(fd_err, 2);
    // Both limits are set in the child, so the test process keeps its own.
    if (l.address_space > 0) {
      const rlimit as{l.address_space, l.address_space};
      setrlimit(RLIMIT_AS, &as);
    }
    if (l.file_size_blocks >= 0) {
      // An ignored signal stays ignored across execv(): a write over the limit then fails with an
      // error the program can handle, instead of killing it.
      signal(SIGXFSZ, SIG_IGN);
      // In blocks of 512 bytes: 4 allows 2048 bytes, 0 none at all. The files for output and error
      // fall under the limit too.
      const auto bytes = static_cast<rlim_t>(l.file_size_blocks) * 512;
      const rlimit fs_lim{bytes, bytes};
      setrlimit(RLIMIT_FSIZE, &fs_lim);
    }
    execv(argv[0], argv.data());
    // Reached only when execv() fails. _exit() leaves out the exit handlers and buffered output
    // copied from the test process.
    _exit(127);
  }
  if (pid < 0) ADD_FAILURE() << "cannot start " << l.argv.at(0);
  return pid;
}

Ended wait_process(int pid, double seconds) {
  Ended e;
  // wait4() would take -1 as any child and could collect another test's process.
  if (pid < 0) return e;
  int raw = 0;
  rusage ru{};
  if (seconds <= 0) {
    wait4(pid, &raw, 0, &ru);
  } else {
    const auto t0 = std::chrono::steady_clock::now();
    // With WNOHANG the call returns 0 while the child runs, so this looks every 2 ms until it ends
    // or the time is up.
    while (wait4(pid, &raw, WNOHANG, &ru) != pid) {
      if (std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() > seconds) {
        e.timed_out = true;
        // The negative id reaches the whole group. The second kill covers a child that has not yet
        // made its group; the wait after it collects the exit status.
        kill(-pid, SIGKILL);
        kill(pid, SIGKILL);
        wait4(pid, &raw, 0, &ru);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  // An exit gives its status, a signal its negative number: a run killed at the time limit gives
  // -9.
  if (WIFEXITED(raw)) e.status = WEXITSTATUS(raw);
  if (WIFSIGNALED(raw)) e.status = -WTERMSIG(raw);
  e.peak_kb = ru.ru_maxrss;
  return e;
}

Result run_shell(const std::string& dir, const std::string& command, std::string_view input) {
  TempDir io;
  write_file(io.file("stdin"), input);
  const Ended e = wait_process(
      start_process({dir, {"/bin/sh", "-c", command}, io.file("stdin"), io.file("stdout"), io.file("stderr")}));
  Result r;
  // After a signal the status keeps the default of Result.
  if (e.status >= 0) r.status = e.status;
  r.out = read_file(io.file("stdout"));
  r.err = read_file(io.file("stderr"));
  return r;
}

Result run_in(const std::string& dir, const std::vector<std::string>& args, std::string_view input,
              std::string_view shell_prefix) {
  // The prefix goes in unquoted because it may be several words, such as a command with its
  // options; the program's path and arguments are quoted to reach it unchanged.
  std::string cmd = std::string(shell_prefix) + " " + sh_quote(SETXFER_EXE);
  for (const std::string& a : args) cmd += " " + sh_quote(a);
  return run_shell(dir, cmd, input);
}

#endif

}  // namespace setxfer::test
