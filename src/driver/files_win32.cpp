// File access on Windows; see files.h. Names are UTF-8 inside the program
// and UTF-16 to the system, through the wide calls alone. The rules are
// those of the POSIX layer: an output exists by its name alone (a folder, a
// reparse point or a device name such as NUL or CON is there, and is not a
// regular file, so it is never replaced); the read-only attribute and denied
// access are respected; a file is replaced only by a complete one, written to
// a temporary file in the target's folder and moved over it; the temporary
// file does not outlive a run ended by Ctrl-C, Ctrl-Break or the console
// window closing.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "driver/files.h"
#include "driver/platform.h"

namespace setxfer {

std::wstring to_utf16(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring w(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), w.data(), n);
  return w;
}

std::string to_utf8(std::wstring_view utf16) {
  if (utf16.empty()) return {};
  const int n =
      WideCharToMultiByte(CP_UTF8, 0, utf16.data(), static_cast<int>(utf16.size()), nullptr, 0, nullptr, nullptr);
  std::string s(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, utf16.data(), static_cast<int>(utf16.size()), s.data(), n, nullptr, nullptr);
  return s;
}

std::vector<std::string> program_arguments(int argc, wchar_t** argv) {
  std::vector<std::string> args;
  for (int i = 0; i < argc; ++i) args.push_back(to_utf8(argv[i]));
  return args;
}

namespace {

// A handle closed when it goes.
class Handle {
 public:
  explicit Handle(HANDLE h = INVALID_HANDLE_VALUE) : h_(h) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() {
    if (ok()) CloseHandle(h_);
  }
  bool ok() const { return h_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return h_; }
  void reset(HANDLE h) {
    if (ok()) CloseHandle(h_);
    h_ = h;
  }
  HANDLE release() {
    HANDLE h = h_;
    h_ = INVALID_HANDLE_VALUE;
    return h;
  }

 private:
  HANDLE h_;
};

// The fault seam: the operations counted, and the one that fails (0: none).
// A failed operation leaves ERROR_IO_DEVICE, the system's EIO.
std::atomic<long> g_operations{0};
std::atomic<long> g_failing{0};

bool faulted() {
  if (++g_operations != g_failing) return false;
  SetLastError(ERROR_IO_DEVICE);
  return true;
}

// What went wrong, in the words the POSIX layer's messages use.
std::string reason(DWORD err) {
  switch (err) {
    case ERROR_ACCESS_DENIED: return "Permission denied";
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return "the file is open in another program";
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return "No space left on device";
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return "No such file or directory";
    case ERROR_FILENAME_EXCED_RANGE: return "File name too long";
    case ERROR_INVALID_NAME: return "Invalid file name";
    case ERROR_WRITE_PROTECT: return "Read-only file system";
    case ERROR_IO_DEVICE: return "Input/output error";
    case 0: return "write failed";
    default: return "Windows error " + std::to_string(err);
  }
}

// Whether the path's last part names a device (CON, PRN, AUX, NUL, COM1 to
// COM9, LPT1 to LPT9, CONIN$, CONOUT$), whatever its letter case and with any
// extension ("nul.txt"): such a name opens the device in every folder.
bool device_name(std::string_view path) {
  const size_t slash = path.find_last_of("/\\:");
  std::string_view own = slash == std::string_view::npos ? path : path.substr(slash + 1);
  own = own.substr(0, own.find('.'));
  while (!own.empty() && own.back() == ' ') own.remove_suffix(1);
  std::string up;
  for (char c : own) up.push_back(static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c));
  if (up == "CON" || up == "PRN" || up == "AUX" || up == "NUL" || up == "CONIN$" || up == "CONOUT$") return true;
  return up.size() == 4 && (up.starts_with("COM") || up.starts_with("LPT")) && up[3] >= '1' && up[3] <= '9';
}

constexpr DWORD kNotRegular = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE;

// The attributes of a name, or INVALID_FILE_ATTRIBUTES (and the error).
DWORD attributes(const std::string& name) { return GetFileAttributesW(to_utf16(name).c_str()); }

bool missing(DWORD err) {
  return err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND || err == ERROR_INVALID_NAME;
}

// Opened for reading; other programs may go on reading, writing and
// renaming it.
HANDLE open_reading(const std::string& name) {
  if (faulted()) return INVALID_HANDLE_VALUE;
  return CreateFileW(to_utf16(name).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                     nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

bool close_handle(HANDLE h) {
  if (faulted()) {
    CloseHandle(h);
    SetLastError(ERROR_IO_DEVICE);
    return false;
  }
  return CloseHandle(h) != 0;
}

// Up to `n` bytes; the count read, 0 at the end, or -1 on an error.
long long read_some(HANDLE h, char* data, size_t n) {
  DWORD got = 0;
  const DWORD want = static_cast<DWORD>(std::min<size_t>(n, 1U << 30));
  if (!ReadFile(h, data, want, &got, nullptr)) return GetLastError() == ERROR_BROKEN_PIPE ? 0 : -1;
  return got;
}

bool write_all(HANDLE h, std::string_view bytes) {
  do {
    if (faulted()) return false;
    const DWORD want = static_cast<DWORD>(std::min<size_t>(bytes.size(), 1U << 30));
    DWORD put = 0;
    if (!WriteFile(h, bytes.data(), want, &put, nullptr)) return false;
    bytes.remove_prefix(put);
  } while (!bytes.empty());
  return true;
}

// The eight hex digits of the next temporary name: unlikely to meet another
// writer's (the file is created exclusively, and a name that exists is
// followed by the next one); see the POSIX layer.
unsigned temporary_number() {
  static std::atomic<uint64_t> next{[] {
    const auto now = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    return now ^ (static_cast<uint64_t>(GetCurrentProcessId()) << 32);
  }()};
  uint64_t z = next.fetch_add(0x9E3779B97F4A7C15ULL) + 0x9E3779B97F4A7C15ULL;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return static_cast<unsigned>((z ^ (z >> 31)) & 0xFFFFFFFFU);
}

// The temporary file being written, removed by the console control handler
// when the run is ended from the console. The lock keeps the handler and the
// move over the target apart: once the handler has it, no move follows.
SRWLOCK g_temporary_lock = SRWLOCK_INIT;
std::wstring g_temporary;

BOOL WINAPI on_console_event(DWORD) {
  // Ctrl-C, Ctrl-Break, the console closed, log-off, shut-down: the process
  // ends, its temporary file first. The file is opened with FILE_SHARE_DELETE,
  // so it goes even while open (when its handle closes). The process ends at
  // once, as the system's own handler would end it but without running
  // anything more: the main thread may hold a lock of the runtime that an
  // orderly exit would wait for. Every message is already written.
  AcquireSRWLockExclusive(&g_temporary_lock);
  if (!g_temporary.empty()) DeleteFileW(g_temporary.c_str());
  TerminateProcess(GetCurrentProcess(), STATUS_CONTROL_C_EXIT);
  return TRUE;
}

void watch_console() {
  static const bool installed = SetConsoleCtrlHandler(on_console_event, TRUE) != 0;
  (void)installed;
}

void set_temporary(const std::wstring& name) {
  AcquireSRWLockExclusive(&g_temporary_lock);
  g_temporary = name;
  ReleaseSRWLockExclusive(&g_temporary_lock);
}

// The folder part of a path, with its separator or drive: "" for "G01.dat",
// "C:" for "C:G01.dat", "D:\relays\" for "D:\relays\G01.dat".
std::string folder_of(const std::string& path) {
  const size_t at = path.find_last_of("/\\");
  if (at != std::string::npos) return path.substr(0, at + 1);
  if (path.size() >= 2 && path[1] == ':') return path.substr(0, 2);
  return {};
}

}  // namespace

void fail_nth_file_operation(long n) {
  g_operations = 0;
  g_failing = n;
}

long file_operations() { return g_operations; }

bool can_open(const std::string& name) {
  Handle h(open_reading(name));
  return h.ok();
}

Found probe(const std::string& name) {
  // By its name alone: a device, a folder or a file that another program
  // holds open is there as much as a file that opens.
  if (device_name(name)) return Found::Readable;
  if (faulted()) return Found::Unreadable;
  if (attributes(name) != INVALID_FILE_ATTRIBUTES) return Found::Readable;
  if (!missing(GetLastError())) return Found::Unreadable;
  // A name under a file, not a folder, is one that cannot be opened: the
  // first part of the path that is there decides.
  for (std::string up = name; !folder_of(up).empty();) {
    up = folder_of(up);
    while (up.size() > 1 && (up.back() == '/' || up.back() == '\\')) up.pop_back();
    const DWORD attrs = attributes(up);
    if (attrs != INVALID_FILE_ATTRIBUTES) return (attrs & FILE_ATTRIBUTE_DIRECTORY) ? Found::Missing : Found::Unreadable;
    if (up.size() <= 2) break;
  }
  return Found::Missing;
}

std::optional<std::string> read_prefix(const std::string& name, size_t limit) {
  Handle h(open_reading(name));
  if (!h.ok()) return std::nullopt;
  // A file is read with one allocation: its size (and one byte more, to see
  // its end), up to the limit. The size is only a hint.
  LARGE_INTEGER size{};
  const size_t room = GetFileSizeEx(h.get(), &size) ? static_cast<size_t>(size.QuadPart) + 1 : size_t{1} << 16;
  std::string out(std::min(room, limit), '\0');
  size_t have = 0;
  while (have < limit) {
    if (have == out.size()) out.resize(std::min(limit, 2 * out.size()));
    const long long got = read_some(h.get(), out.data() + have, out.size() - have);
    if (got < 0) return std::nullopt;
    if (got == 0) break;
    have += static_cast<size_t>(got);
  }
  out.resize(have);
  return out;
}

bool file_contains(const std::string& name, size_t from, std::string_view needle) {
  Handle h(open_reading(name));
  if (!h.ok() || needle.empty()) return h.ok() && needle.empty();
  LARGE_INTEGER at{};
  at.QuadPart = static_cast<LONGLONG>(from);
  if (!SetFilePointerEx(h.get(), at, nullptr, FILE_BEGIN)) return false;
  // Each chunk is searched after the tail of the one before that could start
  // a match.
  constexpr size_t kChunk = 1 << 16;
  std::string window;
  std::string buf(kChunk, '\0');
  while (true) {
    const long long got = read_some(h.get(), buf.data(), buf.size());
    if (got <= 0) return false;
    window.append(buf.data(), static_cast<size_t>(got));
    if (window.find(needle) != std::string::npos) return true;
    if (window.size() >= needle.size()) window.erase(0, window.size() - (needle.size() - 1));
  }
}

bool same_file(const std::string& a, const std::string& b) {
  auto identity = [](const std::string& name, BY_HANDLE_FILE_INFORMATION& info) {
    if (device_name(name)) return false;
    Handle h(CreateFileW(to_utf16(name).c_str(), FILE_READ_ATTRIBUTES,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                         FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    return h.ok() && GetFileInformationByHandle(h.get(), &info);
  };
  BY_HANDLE_FILE_INFORMATION ia{};
  BY_HANDLE_FILE_INFORMATION ib{};
  return identity(a, ia) && identity(b, ib) && ia.dwVolumeSerialNumber == ib.dwVolumeSerialNumber &&
         ia.nFileIndexHigh == ib.nFileIndexHigh && ia.nFileIndexLow == ib.nFileIndexLow;
}

bool write_denied(const std::string& name) {
  if (device_name(name)) return false;
  const DWORD attrs = attributes(name);
  // Not there, or not a regular file (which the write refuses on its own).
  if (attrs == INVALID_FILE_ATTRIBUTES || (attrs & kNotRegular)) return false;
  if (attrs & FILE_ATTRIBUTE_READONLY) return true;
  // Opened to write and closed again, nothing written: the test the system
  // makes for every writer. A file another program holds open is not denied;
  // the move over it says why it cannot be replaced.
  if (faulted()) return false;
  Handle h(CreateFileW(to_utf16(name).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  return !h.ok() && GetLastError() == ERROR_ACCESS_DENIED;
}

std::string write_replacing(const std::string& name, std::string_view bytes) {
  const DWORD target = device_name(name) ? FILE_ATTRIBUTE_DEVICE : attributes(name);
  const bool exists = target != INVALID_FILE_ATTRIBUTES;
  if (exists && (target & kNotRegular)) return name + ": cannot write: not a regular file";
  watch_console();
  // A short name in the target's folder, so that the move stays on its volume.
  const std::string folder = folder_of(name);
  std::wstring tmp;
  Handle f;
  DWORD err = 0;
  for (int attempt = 0; attempt < 16 && !f.ok(); ++attempt) {
    char part[32];
    std::snprintf(part, sizeof part, "~sx%08x.tmp", temporary_number());
    tmp = to_utf16(folder + part);
    // Registered before it exists, so that the handler can find it at once.
    set_temporary(tmp);
    if (faulted()) {
      err = ERROR_IO_DEVICE;
      break;
    }
    f.reset(CreateFileW(tmp.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                        nullptr));
    err = f.ok() ? 0 : GetLastError();
    if (!f.ok() && err != ERROR_FILE_EXISTS && err != ERROR_ALREADY_EXISTS) break;
  }
  if (!f.ok()) {
    set_temporary({});
    return "cannot create " + name + ": " + reason(err);
  }
  const bool wrote = write_all(f.get(), bytes);
  err = wrote ? 0 : GetLastError();
  const bool closed = close_handle(f.release());
  if (!closed && err == 0) err = GetLastError();
  auto give_up = [&](const std::string& why) {
    DeleteFileW(tmp.c_str());
    set_temporary({});
    return "cannot write " + name + ": " + why;
  };
  if (!wrote || !closed) return give_up(reason(err));
  // The replaced file's own attributes (hidden, archive ...) go over to its
  // successor.
  if (exists) SetFileAttributesW(tmp.c_str(), target & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                                        FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED));
  AcquireSRWLockExclusive(&g_temporary_lock);
  bool moved = !faulted();
  if (moved) moved = MoveFileExW(tmp.c_str(), to_utf16(name).c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
  err = moved ? 0 : GetLastError();
  if (moved) g_temporary.clear();
  ReleaseSRWLockExclusive(&g_temporary_lock);
  if (moved) return {};
  // A file that another program holds open without sharing it cannot be
  // moved over: the system says "access denied" or "sharing violation".
  if (err == ERROR_ACCESS_DENIED || err == ERROR_SHARING_VIOLATION) {
    const DWORD now = attributes(name);
    if (now != INVALID_FILE_ATTRIBUTES && !(now & FILE_ATTRIBUTE_READONLY)) {
      return give_up("the file is open in another program");
    }
  }
  return give_up(reason(err));
}

}  // namespace setxfer
