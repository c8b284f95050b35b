// File access; see files.h.
#include "driver/files.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

namespace setxfer {
namespace {

int close_file(std::FILE* f);

struct FileCloser {
  void operator()(std::FILE* f) const {
    if (f) close_file(f);
  }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

std::string reason(int err) { return err ? std::strerror(err) : "write failed"; }

// The fault seam: the operations counted, and the one that fails (0: none).
std::atomic<long> g_operations{0};
std::atomic<long> g_failing{0};

// Whether this operation is the one made to fail; errno is then EIO.
bool faulted() {
  if (++g_operations != g_failing) return false;
  errno = EIO;
  return true;
}

std::FILE* open_file(const char* name, const char* mode) { return faulted() ? nullptr : std::fopen(name, mode); }

int close_file(std::FILE* f) {
  if (faulted()) {
    std::fclose(f);
    errno = EIO;
    return EOF;
  }
  return std::fclose(f);
}

size_t write_bytes(std::FILE* f, const char* data, size_t n) { return faulted() ? 0 : std::fwrite(data, 1, n, f); }

// The eight hex digits of the next temporary name. Names need not be
// unpredictable, only unlikely to meet another writer's: the file is created
// exclusively, and a name that exists is followed by the next one. The
// sequence starts from the clock and from where the program was loaded (a
// random place), mixed, so that processes started together go different
// ways; a counter steps it. A random device would cost more than the whole
// write (it may trap to the hypervisor).
unsigned temporary_number() {
  static std::atomic<uint64_t> next{[] {
    const auto now = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    const auto here = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(&g_operations));
    return now ^ (here << 16) ^ (here >> 16);
  }()};
  // A step of the golden ratio, then a 64-bit mix (splitmix64's finaliser).
  uint64_t z = next.fetch_add(0x9E3779B97F4A7C15ULL) + 0x9E3779B97F4A7C15ULL;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return static_cast<unsigned>((z ^ (z >> 31)) & 0xFFFFFFFFU);
}

}  // namespace

void fail_nth_file_operation(long n) {
  g_operations = 0;
  g_failing = n;
}

long file_operations() { return g_operations; }

bool can_open(const std::string& name) {
  File f(open_file(name.c_str(), "rb"));
  return f != nullptr;
}

Found probe(const std::string& name) {
  errno = 0;
  File f(open_file(name.c_str(), "rb"));
  if (f) return Found::Readable;
  return errno == ENOENT ? Found::Missing : Found::Unreadable;
}

std::optional<std::string> read_prefix(const std::string& name, size_t limit) {
  File f(open_file(name.c_str(), "rb"));
  if (!f) return std::nullopt;
  // Unbuffered: the reads go straight into the result.
  std::setvbuf(f.get(), nullptr, _IONBF, 0);
  // A regular file is read with one allocation: its size (and one byte
  // more, to see its end), up to the limit. The size is only a hint.
  std::error_code ec;
  const auto size = std::filesystem::file_size(name, ec);
  const size_t room = ec ? size_t{1} << 16 : static_cast<size_t>(size) + 1;
  std::string out(std::min(room, limit), '\0');
  size_t have = 0;
  while (have < limit) {
    if (have == out.size()) out.resize(std::min(limit, 2 * out.size()));
    const size_t want = out.size() - have;
    const size_t got = std::fread(out.data() + have, 1, want, f.get());
    have += got;
    if (got < want) break;
  }
  if (std::ferror(f.get())) return std::nullopt;
  out.resize(have);
  return out;
}

bool file_contains(const std::string& name, size_t from, std::string_view needle) {
  File f(open_file(name.c_str(), "rb"));
  if (!f) return false;
  std::setvbuf(f.get(), nullptr, _IONBF, 0);
  if (std::fseek(f.get(), static_cast<long>(from), SEEK_SET) != 0) return false;
  // Chunks follow the tail of the one before that could start a match.
  constexpr size_t kChunk = 1 << 14;
  constexpr size_t kTail = 64;
  if (needle.size() > kTail) {
    std::string window;
    std::string buf(kChunk, '\0');
    while (true) {
      const size_t got = std::fread(buf.data(), 1, buf.size(), f.get());
      if (got == 0) return false;
      window.append(buf.data(), got);
      if (window.find(needle) != std::string::npos) return true;
      if (window.size() >= needle.size()) window.erase(0, window.size() - (needle.size() - 1));
    }
  }
  char buf[kTail + kChunk];
  size_t kept = 0;
  while (true) {
    const size_t got = std::fread(buf + kept, 1, kChunk, f.get());
    if (got == 0) return false;
    const std::string_view window(buf, kept + got);
    if (window.find(needle) != std::string_view::npos) return true;
    kept = window.size() >= needle.size() ? needle.size() - 1 : window.size();
    std::memmove(buf, buf + window.size() - kept, kept);
  }
}

bool same_file(const std::string& a, const std::string& b) {
  std::error_code ec;
  return std::filesystem::equivalent(a, b, ec) && !ec;
}

bool write_denied(const std::string& name) {
  std::error_code ec;
  if (!std::filesystem::exists(name, ec) || ec) return false;
  // Opened to append, so that nothing in it changes; the test is the one the
  // system makes for every writer, whoever the user is.
  errno = 0;
  File f(open_file(name.c_str(), "ab"));
  if (f) return false;
  return errno == EACCES || errno == EPERM || errno == EROFS;
}

std::string write_replacing(const std::string& name, std::string_view bytes) {
  namespace fs = std::filesystem;
  std::string tmp;
  File f;
  int err = 0;
  for (int attempt = 0; attempt < 16 && !f; ++attempt) {
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".%08x.tmp", temporary_number());
    tmp = name + suffix;
    errno = 0;
    f.reset(open_file(tmp.c_str(), "wbx"));
    err = errno;
    if (!f && err != EEXIST) break;
  }
  if (!f) return "cannot create " + name + ": " + reason(err);
  // Unbuffered, so that the bytes go out in one write.
  std::setvbuf(f.get(), nullptr, _IONBF, 0);
  errno = 0;
  const bool wrote = write_bytes(f.get(), bytes.data(), bytes.size()) == bytes.size() && std::fflush(f.get()) == 0;
  err = errno;
  const bool closed = close_file(f.release()) == 0;
  if (!closed && err == 0) err = errno;
  if (!wrote || !closed) {
    std::remove(tmp.c_str());
    return "cannot write " + name + ": " + reason(err);
  }
  std::error_code ec;
  const auto st = fs::status(name, ec);
  if (!ec && fs::exists(st)) fs::permissions(tmp, st.permissions(), ec);
  if (faulted()) {
    ec = std::error_code(EIO, std::generic_category());
  } else {
    fs::rename(tmp, name, ec);
  }
  if (ec) {
    std::remove(tmp.c_str());
    return "cannot write " + name + ": " + ec.message();
  }
  return {};
}

}  // namespace setxfer
