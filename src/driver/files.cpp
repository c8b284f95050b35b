// File access on POSIX systems; see files.h.
#include "driver/files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

#include "driver/files_shared.h"

namespace setxfer {
namespace {

std::string reason(int err) { return err ? std::strerror(err) : "write failed"; }

// Whether this operation is the one the fault seam makes fail; errno is
// then EIO.
bool faulted() {
  if (!files_detail::operation_fails()) return false;
  errno = EIO;
  return true;
}

// A file descriptor closed when it goes out of scope.
struct Fd {
  int fd = -1;
  Fd() = default;
  explicit Fd(int f) : fd(f) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() { reset(); }
  void reset() {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
  // Closes the file, counted as an operation; false when that fails.
  bool close_checked() {
    const int f = fd;
    fd = -1;
    if (faulted()) {
      ::close(f);
      errno = EIO;
      return false;
    }
    return ::close(f) == 0;
  }
};

int open_counted(const char* name, int flags, mode_t mode = 0) {
  return faulted() ? -1 : ::open(name, flags | O_CLOEXEC, mode);
}

// Reads into the buffer, again when a signal interrupts; -1 on an error.
ssize_t read_some(int fd, char* buf, size_t n) {
  while (true) {
    if (faulted()) return -1;
    const ssize_t got = ::read(fd, buf, n);
    if (got >= 0 || errno != EINTR) return got;
  }
}

// Writes all the bytes; false (errno set) when a write fails.
bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    if (faulted()) return false;
    const ssize_t put = ::write(fd, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      if (put == 0) errno = EIO;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(put));
  }
  return true;
}

// A short temporary name in the target's folder.
std::string temporary_name(const std::string& target) {
  const size_t slash = target.rfind('/');
  return files_detail::temporary_name(std::string_view(target).substr(0, slash == std::string::npos ? 0 : slash + 1));
}

// The folder a name stands in, for a file without a name in it.
std::string folder_of(const std::string& target) {
  const size_t slash = target.rfind('/');
  return slash == std::string::npos ? std::string(".") : target.substr(0, slash + 1);
}

// ---- Temporary names removed when a signal ends the run --------------------

// The temporary names that exist now, one slot for each write in progress
// (several threads may write at once). The signal handler reads them; a slot
// is filled while the signals are blocked in the writing thread.
struct TemporarySlot {
  std::atomic<bool> used{false};   // claimed by a writer
  std::atomic<bool> named{false};  // `name` holds a name that exists
  char name[4200];
};
// Constant-initialised, so that the start of a run touches none of it.
constinit TemporarySlot g_slots[8];
static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler reads the slots");
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void remove_temporaries_and_end(int sig) {
  for (TemporarySlot& s : g_slots) {
    if (s.named.load()) ::unlink(s.name);
  }
  // The handler was reset to the default as it started: the signal, pending
  // until the handler returns, then ends the run as it would have.
  ::raise(sig);
}

// Installs the handler for the signals the run still takes by default (one
// that is ignored, as under nohup, stays ignored).
void install_handlers() {
  static const bool installed = [] {
    for (const int sig : kSignals) {
      struct sigaction old {};
      if (::sigaction(sig, nullptr, &old) != 0 || old.sa_handler != SIG_DFL) continue;
      struct sigaction sa {};
      sa.sa_handler = remove_temporaries_and_end;
      sa.sa_flags = SA_RESETHAND | SA_RESTART;
      sigemptyset(&sa.sa_mask);
      for (const int other : kSignals) sigaddset(&sa.sa_mask, other);
      ::sigaction(sig, &sa, nullptr);
    }
    return true;
  }();
  (void)installed;
}

// The three signals blocked in this thread while it lives.
class SignalsBlocked {
 public:
  SignalsBlocked() {
    sigset_t set;
    sigemptyset(&set);
    for (const int sig : kSignals) sigaddset(&set, sig);
    ::pthread_sigmask(SIG_BLOCK, &set, &old_);
  }
  ~SignalsBlocked() { ::pthread_sigmask(SIG_SETMASK, &old_, nullptr); }
  SignalsBlocked(const SignalsBlocked&) = delete;
  SignalsBlocked& operator=(const SignalsBlocked&) = delete;

 private:
  sigset_t old_;
};

// One write's slot; none when all are taken (the name is then not removed
// on a signal).
class Temporary {
 public:
  Temporary() {
    for (TemporarySlot& s : g_slots) {
      bool expected = false;
      if (s.used.compare_exchange_strong(expected, true)) {
        slot_ = &s;
        break;
      }
    }
  }
  ~Temporary() {
    forget();
    if (slot_) slot_->used = false;
  }
  Temporary(const Temporary&) = delete;
  Temporary& operator=(const Temporary&) = delete;

  // Call with the signals blocked, right after the name was made.
  void remember(const std::string& name) {
    if (!slot_ || name.size() >= sizeof slot_->name) return;
    std::memcpy(slot_->name, name.c_str(), name.size() + 1);
    slot_->named = true;
  }
  // Call with the signals blocked, right after the name went.
  void forget() {
    if (slot_) slot_->named = false;
  }

 private:
  TemporarySlot* slot_ = nullptr;
};

// Gives the unnamed file open on `fd` the name `tmp`; errno set on failure.
bool name_unnamed(int fd, const std::string& tmp) {
  if (faulted()) return false;
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, tmp.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
  if (errno == EEXIST) return false;
#ifdef AT_EMPTY_PATH
  return ::linkat(fd, "", AT_FDCWD, tmp.c_str(), AT_EMPTY_PATH) == 0;
#else
  return false;
#endif
}

int rename_counted(const std::string& from, const std::string& to) {
  return faulted() ? -1 : ::rename(from.c_str(), to.c_str());
}

// What a name stands for, as probe() tells it, with what lstat found.
Found look(const std::string& name, struct stat& st) {
  if (faulted() || ::lstat(name.c_str(), &st) != 0) return errno == ENOENT ? Found::Missing : Found::Unknown;
  return S_ISREG(st.st_mode) ? Found::RegularFile : Found::Other;
}

// The permission bits a new file takes from the one it replaces (none where
// there is no regular file of that name).
struct KeptMode {
  bool kept = false;
  mode_t bits = 0;
};

// What became of one way of writing the file.
enum class Wrote { Done, Failed, NotHere };

// Writes the file without a name, names it when it is whole and renames it
// over the target. NotHere when the file system makes no unnamed files (or
// cannot name one): nothing is left and the named way is to be taken.
Wrote write_unnamed(const std::string& name, std::string_view bytes, KeptMode mode, std::string& problem) {
#ifdef O_TMPFILE
  install_handlers();
  Fd f(open_counted(folder_of(name).c_str(), O_TMPFILE | O_WRONLY, 0666));
  if (f.fd < 0) return Wrote::NotHere;
  if (!write_all(f.fd, bytes) || (mode.kept && (faulted() || ::fchmod(f.fd, mode.bits) != 0))) {
    problem = "cannot write " + name + ": " + reason(errno);
    return Wrote::Failed;
  }
  Temporary temporary;
  SignalsBlocked blocked;
  std::string tmp;
  bool named = false;
  for (int attempt = 0; attempt < 16 && !named; ++attempt) {
    tmp = temporary_name(name);
    named = name_unnamed(f.fd, tmp);
    if (!named && errno != EEXIST) break;
  }
  if (!named) return Wrote::NotHere;
  temporary.remember(tmp);
  const bool closed = f.close_checked();
  const int err = errno;
  if (!closed || rename_counted(tmp, name) != 0) {
    problem = "cannot write " + name + ": " + reason(closed ? errno : err);
    ::unlink(tmp.c_str());
    temporary.forget();
    return Wrote::Failed;
  }
  temporary.forget();
  return Wrote::Done;
#else
  (void)name;
  (void)bytes;
  (void)mode;
  (void)problem;
  return Wrote::NotHere;
#endif
}

// Writes the file under a temporary name and renames it over the target.
std::string write_named(const std::string& name, std::string_view bytes, KeptMode mode) {
  install_handlers();
  Temporary temporary;
  std::string tmp;
  Fd f;
  int err = 0;
  {
    SignalsBlocked blocked;
    for (int attempt = 0; attempt < 16 && f.fd < 0; ++attempt) {
      tmp = temporary_name(name);
      f.fd = open_counted(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
      err = errno;
      if (f.fd < 0 && err != EEXIST) break;
    }
    if (f.fd < 0) return "cannot create " + name + ": " + reason(err);
    temporary.remember(tmp);
  }
  auto fail = [&](int e) {
    SignalsBlocked blocked;
    f.reset();
    ::unlink(tmp.c_str());
    temporary.forget();
    return "cannot write " + name + ": " + reason(e);
  };
  if (!write_all(f.fd, bytes)) return fail(errno);
  if (mode.kept && (faulted() || ::fchmod(f.fd, mode.bits) != 0)) return fail(errno);
  if (!f.close_checked()) return fail(errno);
  SignalsBlocked blocked;
  if (rename_counted(tmp, name) != 0) {
    err = errno;
    ::unlink(tmp.c_str());
    temporary.forget();
    return "cannot write " + name + ": " + reason(err);
  }
  temporary.forget();
  return {};
}

}  // namespace

namespace files_detail {

// Where the program was loaded (a random place, new for every run) and the
// process's number (different for processes that run at once).
uint64_t process_seed() {
  static const char here = 0;
  return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(&here)) ^ (static_cast<uint64_t>(::getpid()) << 32);
}

}  // namespace files_detail

bool can_open(const std::string& name) {
  Fd f(open_counted(name.c_str(), O_RDONLY | O_NONBLOCK));
  return f.fd >= 0;
}

InputRead read_input(const std::string& name, size_t keep, size_t from, std::string_view needle) {
  Fd f(open_counted(name.c_str(), O_RDONLY));
  if (f.fd < 0) return {};
  // A regular file's size tells how much to make room for.
  struct stat st {};
  std::optional<size_t> size;
  if (::fstat(f.fd, &st) == 0 && S_ISREG(st.st_mode)) size = static_cast<size_t>(st.st_size);
  return files_detail::read_all([&](char* buf, size_t n) -> long long { return read_some(f.fd, buf, n); }, size, keep,
                                from, needle);
}

Found probe(const std::string& name) {
  struct stat st {};
  return look(name, st);
}

bool same_file(const std::string& a, const std::string& b) {
  // The files the names lead to, through symbolic links: the same regular
  // file or folder under both names. Anything else (a FIFO, a device) is
  // never taken for the same file, even under one name.
  struct stat sa {};
  struct stat sb {};
  if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
  const auto plain = [](const struct stat& st) { return S_ISREG(st.st_mode) || S_ISDIR(st.st_mode); };
  return plain(sa) && plain(sb) && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool write_denied(const std::string& name) {
  // Opened to append, so that nothing in it changes; the test is the one the
  // system makes for every writer, whoever the user is. Not through a
  // symbolic link, and without waiting on anything that is not a file.
  errno = 0;
  Fd f(open_counted(name.c_str(), O_WRONLY | O_APPEND | O_NONBLOCK | O_NOFOLLOW));
  if (f.fd >= 0) return false;
  return errno == EACCES || errno == EPERM || errno == EROFS;
}

std::string write_replacing(const std::string& name, std::string_view bytes) {
  // Whatever is not a regular file (a symbolic link, a folder, a FIFO, a
  // device) is left as it is.
  struct stat st {};
  const Found found = look(name, st);
  if (found == Found::Other) return name + ": cannot write: not a regular file";
  // A replaced file keeps its read, write and execute bits, never
  // set-user-id, set-group-id or sticky.
  KeptMode mode;
  if (found == Found::RegularFile) mode = {true, static_cast<mode_t>(st.st_mode & 0777)};
  std::string problem;
  switch (write_unnamed(name, bytes, mode, problem)) {
    case Wrote::Done: return {};
    case Wrote::Failed: return problem;
    case Wrote::NotHere: break;
  }
  return write_named(name, bytes, mode);
}

void reserve_standard_streams() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int placeholder = ::open("/dev/null", O_RDONLY);
    if (placeholder >= 0 && placeholder != fd) {
      ::dup2(placeholder, fd);
      ::close(placeholder);
    }
  }
}

bool write_whole(std::FILE* f, std::string_view text) {
  if (faulted()) return false;
  errno = 0;
  if (!text.empty() && std::fwrite(text.data(), 1, text.size(), f) != text.size()) return false;
  return std::fflush(f) == 0;
}

}  // namespace setxfer
