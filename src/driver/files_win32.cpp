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
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <vector>

#include "driver/files.h"
#include "driver/files_shared.h"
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

// Whether this operation is the one the fault seam makes fail; it then
// leaves ERROR_IO_DEVICE, the system's EIO.
bool faulted() {
  if (!files_detail::operation_fails()) return false;
  SetLastError(ERROR_IO_DEVICE);
  return true;
}

// The system's errors the layer tells apart: the errno each stands for
// (for the callers that tell why by errno) and the words of its message, as
// the POSIX layer's messages have them.
struct SystemError {
  DWORD code;
  int errno_value;
  const char* text;
};
constexpr SystemError kErrors[] = {
    {ERROR_ACCESS_DENIED, EACCES, "Permission denied"},
    {ERROR_SHARING_VIOLATION, EACCES, "the file is open in another program"},
    {ERROR_LOCK_VIOLATION, EACCES, "the file is open in another program"},
    {ERROR_DISK_FULL, ENOSPC, "No space left on device"},
    {ERROR_HANDLE_DISK_FULL, ENOSPC, "No space left on device"},
    {ERROR_FILE_NOT_FOUND, ENOENT, "No such file or directory"},
    {ERROR_PATH_NOT_FOUND, ENOENT, "No such file or directory"},
    {ERROR_BAD_NETPATH, ENOENT, "No such file or directory"},
    {ERROR_BAD_NET_NAME, ENOENT, "No such file or directory"},
    {ERROR_DIRECTORY, ENOTDIR, "Not a directory"},
    {ERROR_FILENAME_EXCED_RANGE, ENAMETOOLONG, "File name too long"},
    {ERROR_INVALID_NAME, EINVAL, "Invalid file name"},
    {ERROR_WRITE_PROTECT, EROFS, "Read-only file system"},
    {ERROR_BROKEN_PIPE, EPIPE, "Broken pipe"},
    {ERROR_NO_DATA, EPIPE, "Broken pipe"},
    {ERROR_INVALID_HANDLE, EBADF, "Bad file descriptor"},
    {ERROR_IO_DEVICE, EIO, "Input/output error"},
};

const SystemError* known(DWORD err) {
  for (const SystemError& e : kErrors) {
    if (e.code == err) return &e;
  }
  return nullptr;
}

// What went wrong, in words.
std::string reason(DWORD err) {
  if (err == 0) return "write failed";
  const SystemError* e = known(err);
  return e ? e->text : "Windows error " + std::to_string(err);
}

// The errno of a system error; EIO for one not told apart.
int errno_of(DWORD err) {
  const SystemError* e = known(err);
  return e ? e->errno_value : EIO;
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
// renaming it. A folder opens too, as on POSIX systems, and then cannot be
// read.
HANDLE open_reading(const std::string& name) {
  if (faulted()) return INVALID_HANDLE_VALUE;
  return CreateFileW(to_utf16(name).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                     nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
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
  if (faulted()) return -1;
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
    if (put == 0 && want > 0) {
      SetLastError(ERROR_WRITE_FAULT);
      return false;
    }
    bytes.remove_prefix(put);
  } while (!bytes.empty());
  return true;
}

// The temporary files being written (several threads may write at once),
// removed by the console control handler when the run is ended from the
// console. The lock keeps the handler apart from the making of a temporary
// file and from its move over the target: once the handler has it, no file
// is made or moved.
SRWLOCK g_temporary_lock = SRWLOCK_INIT;
std::vector<std::wstring> g_temporaries;

BOOL WINAPI on_console_event(DWORD) {
  // Ctrl-C, Ctrl-Break, the console closed, log-off, shut-down: the process
  // ends, its temporary files first. They are opened with FILE_SHARE_DELETE,
  // so they go even while open (when their handles close). The process ends
  // at once, as the system's own handler would end it but without running
  // anything more: the main thread may hold a lock of the runtime that an
  // orderly exit would wait for. Every message is already written.
  AcquireSRWLockExclusive(&g_temporary_lock);
  for (const std::wstring& name : g_temporaries) DeleteFileW(name.c_str());
  TerminateProcess(GetCurrentProcess(), STATUS_CONTROL_C_EXIT);
  return TRUE;
}

void watch_console() {
  static const bool installed = SetConsoleCtrlHandler(on_console_event, TRUE) != 0;
  (void)installed;
}

// Holds the lock of the temporary files while it lives.
class TemporariesLocked {
 public:
  TemporariesLocked() { AcquireSRWLockExclusive(&g_temporary_lock); }
  ~TemporariesLocked() { ReleaseSRWLockExclusive(&g_temporary_lock); }
  TemporariesLocked(const TemporariesLocked&) = delete;
  TemporariesLocked& operator=(const TemporariesLocked&) = delete;
};

// Call with the lock held, once the temporary file is gone or moved.
void forget_temporary(const std::wstring& name) {
  const auto at = std::find(g_temporaries.begin(), g_temporaries.end(), name);
  if (at != g_temporaries.end()) g_temporaries.erase(at);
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

namespace files_detail {

// Where the program was loaded, and its process: Windows places a program
// at the same address in every process until the next start of the system.
uint64_t process_seed() {
  static const char here = 0;
  return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(&here)) ^
         (static_cast<uint64_t>(GetCurrentProcessId()) << 32);
}

}  // namespace files_detail

bool can_open(const std::string& name) {
  Handle h(open_reading(name));
  return h.ok();
}

InputRead read_input(const std::string& name, size_t keep, size_t from, std::string_view needle) {
  // A file another program holds open without sharing it does not open.
  Handle h(open_reading(name));
  if (!h.ok()) return {};
  // A file's size tells how much to make room for.
  std::optional<size_t> size;
  LARGE_INTEGER bytes{};
  if (GetFileType(h.get()) == FILE_TYPE_DISK && GetFileSizeEx(h.get(), &bytes)) {
    size = static_cast<size_t>(bytes.QuadPart);
  }
  return files_detail::read_all([&](char* buf, size_t n) { return read_some(h.get(), buf, n); }, size, keep, from,
                                needle);
}

Found probe(const std::string& name) {
  // By its name alone: a device, a folder or a reparse point is there, and
  // is not a regular file; a file that another program holds open is one.
  if (faulted()) {
    errno = EIO;
    return Found::Unknown;
  }
  if (device_name(name)) return Found::Other;
  const DWORD attrs = attributes(name);
  if (attrs != INVALID_FILE_ATTRIBUTES) return (attrs & kNotRegular) ? Found::Other : Found::RegularFile;
  const DWORD err = GetLastError();
  if (!missing(err)) {
    errno = errno_of(err);
    return Found::Unknown;
  }
  // A name under a file, not a folder, cannot be looked at: the first part
  // of the path that is there decides.
  for (std::string up = name; !folder_of(up).empty();) {
    up = folder_of(up);
    while (up.size() > 1 && (up.back() == '/' || up.back() == '\\')) up.pop_back();
    const DWORD above = attributes(up);
    if (above != INVALID_FILE_ATTRIBUTES) {
      if (above & FILE_ATTRIBUTE_DIRECTORY) return Found::Missing;
      errno = ENOTDIR;
      return Found::Unknown;
    }
    if (up.size() <= 2) break;
  }
  return Found::Missing;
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
  // Whatever is not a regular file (a folder, a reparse point, a device) is
  // left as it is.
  if (probe(name) == Found::Other) return name + ": cannot write: not a regular file";
  const DWORD target = attributes(name);
  watch_console();
  // A short name in the target's folder, so that the move stays on its
  // volume. It is made with the lock held, so that the console handler
  // removes it if it exists and leaves alone another writer's.
  const std::string folder = folder_of(name);
  std::wstring tmp;
  Handle f;
  DWORD err = 0;
  {
    TemporariesLocked locked;
    for (int attempt = 0; attempt < 16 && !f.ok(); ++attempt) {
      tmp = to_utf16(files_detail::temporary_name(folder));
      if (faulted()) {
        err = ERROR_IO_DEVICE;
        break;
      }
      f.reset(CreateFileW(tmp.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                          nullptr));
      err = f.ok() ? 0 : GetLastError();
      if (!f.ok() && err != ERROR_FILE_EXISTS && err != ERROR_ALREADY_EXISTS) break;
    }
    if (!f.ok()) return "cannot create " + name + ": " + reason(err);
    g_temporaries.push_back(tmp);
  }
  const bool wrote = write_all(f.get(), bytes);
  err = wrote ? 0 : GetLastError();
  const bool closed = close_handle(f.release());
  if (!closed && err == 0) err = GetLastError();
  auto give_up = [&](const std::string& why) {
    TemporariesLocked locked;
    DeleteFileW(tmp.c_str());
    forget_temporary(tmp);
    return "cannot write " + name + ": " + why;
  };
  if (!wrote || !closed) return give_up(reason(err));
  // The replaced file's own attributes (hidden, archive ...) go over to its
  // successor.
  if (target != INVALID_FILE_ATTRIBUTES) {
    SetFileAttributesW(tmp.c_str(), target & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                                              FILE_ATTRIBUTE_NOT_CONTENT_INDEXED));
  }
  {
    TemporariesLocked locked;
    bool moved = !faulted();
    if (moved) moved = MoveFileExW(tmp.c_str(), to_utf16(name).c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
    err = moved ? 0 : GetLastError();
    if (moved) {
      forget_temporary(tmp);
      return {};
    }
  }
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

bool write_whole(std::FILE* f, std::string_view text) {
  if (faulted()) {
    errno = EIO;
    return false;
  }
  errno = 0;
  // What the stream holds goes first, then the text straight to the system,
  // which tells why a write fails (the C runtime calls a pipe whose reader
  // has gone an invalid argument).
  if (std::fflush(f) != 0) return false;
  const int fd = _fileno(f);
  const auto h = fd < 0 ? INVALID_HANDLE_VALUE : reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  if (h == INVALID_HANDLE_VALUE || h == reinterpret_cast<HANDLE>(-2)) {
    errno = EBADF;  // a stream the process was not given
    return false;
  }
  // A console shows UTF-16 as written, whatever its code page; a file or a
  // pipe gets the UTF-8 bytes.
  DWORD mode = 0;
  const bool console = GetConsoleMode(h, &mode) != 0;
  const std::wstring wide = console ? to_utf16(text) : std::wstring();
  const char* bytes = text.data();
  const wchar_t* chars = wide.data();
  for (size_t left = console ? wide.size() : text.size(); left > 0;) {
    DWORD put = 0;
    auto want = static_cast<DWORD>(std::min<size_t>(left, console ? 1U << 14 : 1U << 30));
    // A character of two UTF-16 units is not split between two writes.
    if (console && want < left && chars[want - 1] >= 0xD800 && chars[want - 1] < 0xDC00) --want;
    const bool ok = console ? WriteConsoleW(h, chars, want, &put, nullptr) : WriteFile(h, bytes, want, &put, nullptr);
    if (!ok || put == 0) {
      errno = errno_of(ok ? ERROR_WRITE_FAULT : GetLastError());
      return false;
    }
    if (console) {
      chars += put;
    } else {
      bytes += put;
    }
    left -= put;
  }
  return true;
}

void reserve_standard_streams() {
  // Nothing to do: the C runtime keeps its standard streams' places whether
  // or not the process was given them (writes to one it lacks fail), and
  // the files the program opens are system handles, never in their place.
}

}  // namespace setxfer
