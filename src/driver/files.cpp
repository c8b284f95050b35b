// File access; see files.h.
#include "driver/files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <vector>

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
  std::string out;
  char buf[65536];
  while (out.size() < limit) {
    const size_t want = std::min(sizeof buf, limit - out.size());
    const size_t got = std::fread(buf, 1, want, f.get());
    out.append(buf, got);
    if (got < want) break;
  }
  if (std::ferror(f.get())) return std::nullopt;
  return out;
}

bool file_contains(const std::string& name, size_t from, std::string_view needle) {
  File f(std::fopen(name.c_str(), "rb"));
  if (!f) return false;
  if (std::fseek(f.get(), static_cast<long>(from), SEEK_SET) != 0) return false;
  std::string window;
  std::vector<char> buf(1 << 16);
  while (true) {
    const size_t got = std::fread(buf.data(), 1, buf.size(), f.get());
    if (got == 0) return false;
    window.append(buf.data(), got);
    if (window.find(needle) != std::string::npos) return true;
    // Keep the tail that could start a match across chunks.
    if (window.size() >= needle.size()) window.erase(0, window.size() - (needle.size() - 1));
  }
}

bool same_file(const std::string& a, const std::string& b) {
  std::error_code ec;
  return std::filesystem::equivalent(a, b, ec) && !ec;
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
