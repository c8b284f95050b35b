// Why an input cannot be read; see reasons.h.
#include "driver/reasons.h"

#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace setxfer {

std::string cannot_read(const std::string& name) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::file_status st = fs::status(name, ec);
  if (!fs::exists(st)) return name + ": no such file";
  if (fs::is_directory(st)) return name + ": a folder, not a file";
  if (::access(name.c_str(), R_OK) != 0 && (errno == EACCES || errno == EPERM)) {
    return name + ": cannot be read: permission denied";
  }
  return name + ": cannot be read";
}

}  // namespace setxfer
