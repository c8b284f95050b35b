// File access; see files.h.
#include "driver/files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>

namespace setxfer {
namespace {

struct FileCloser {
  void operator()(std::FILE* f) const {
    if (f) std::fclose(f);
  }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

std::string reason(int err) { return err ? std::strerror(err) : "write failed"; }

}  // namespace

bool can_open(const std::string& name) {
  File f(std::fopen(name.c_str(), "rb"));
  return f != nullptr;
}

std::optional<std::string> read_prefix(const std::string& name, size_t limit) {
  File f(std::fopen(name.c_str(), "rb"));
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
  File f(std::fopen(name.c_str(), "rb"));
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
  File f(std::fopen(name.c_str(), "ab"));
  if (f) return false;
  return errno == EACCES || errno == EPERM || errno == EROFS;
}

std::string write_replacing(const std::string& name, std::string_view bytes) {
  namespace fs = std::filesystem;
  std::random_device rd;
  std::string tmp;
  File f;
  int err = 0;
  for (int attempt = 0; attempt < 16 && !f; ++attempt) {
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".%08x.tmp", static_cast<unsigned>(rd()));
    tmp = name + suffix;
    errno = 0;
    f.reset(std::fopen(tmp.c_str(), "wbx"));
    err = errno;
    if (!f && err != EEXIST) break;
  }
  if (!f) return "cannot create " + name + ": " + reason(err);
  // Unbuffered, so that the bytes go out in one write.
  std::setvbuf(f.get(), nullptr, _IONBF, 0);
  errno = 0;
  const bool wrote = std::fwrite(bytes.data(), 1, bytes.size(), f.get()) == bytes.size() && std::fflush(f.get()) == 0;
  err = errno;
  const bool closed = std::fclose(f.release()) == 0;
  if (!wrote || !closed) {
    std::remove(tmp.c_str());
    return "cannot write " + name + ": " + reason(err);
  }
  std::error_code ec;
  const auto st = fs::status(name, ec);
  if (!ec && fs::exists(st)) fs::permissions(tmp, st.permissions(), ec);
  fs::rename(tmp, name, ec);
  if (ec) {
    std::remove(tmp.c_str());
    return "cannot write " + name + ": " + ec.message();
  }
  return {};
}

}  // namespace setxfer
