// Why an input cannot be read; see reasons.h.
#include "driver/reasons.h"

#ifndef _WIN32
#include <unistd.h>
#endif

#include <cerrno>
#include <filesystem>

#include "driver/platform.h"

namespace setxfer {

std::string cannot_read(const std::string& name) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::file_status st = fs::status(native_path(name), ec);
  if (!fs::exists(st)) return name + ": no such file";
  if (fs::is_directory(st)) return name + ": a folder, not a file";
#ifndef _WIN32
  // (Windows tells no more: its access checks know the read-only attribute
  // alone.)
  if (::access(name.c_str(), R_OK) != 0 && (errno == EACCES || errno == EPERM)) {
    return name + ": cannot be read: permission denied";
  }
#endif
  return name + ": cannot be read";
}

}  // namespace setxfer
