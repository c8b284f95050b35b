// Why an input cannot be read; see reasons.h.
#include "driver/reasons.h"

#include <cerrno>

#ifdef _WIN32
#include <filesystem>

#include "driver/platform.h"
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace setxfer {

#ifdef _WIN32
std::string cannot_read(const std::string& name) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::file_status st = fs::status(native_path(name), ec);
  if (!fs::exists(st)) return name + ": no such file";
  if (fs::is_directory(st)) return name + ": a folder, not a file";
  // (Windows tells no more: its access checks know the read-only attribute
  // alone.)
  return name + ": cannot be read";
}
#else
std::string cannot_read(const std::string& name) {
  // What the name leads to, through symbolic links. A name that cannot be
  // looked at (missing, or a folder on the way closed to the user) is no
  // file the user has; one too large for the system's sizes is there.
  struct stat st {};
  if (::stat(name.c_str(), &st) != 0) {
    if (errno != EOVERFLOW) return name + ": no such file";
  } else if (S_ISDIR(st.st_mode)) {
    return name + ": a folder, not a file";
  }
  if (::access(name.c_str(), R_OK) != 0 && (errno == EACCES || errno == EPERM)) {
    return name + ": cannot be read: permission denied";
  }
  return name + ": cannot be read";
}
#endif

}  // namespace setxfer
