// The command line's file names; see names.h.
#include "driver/names.h"

namespace setxfer {

std::string_view own_name(std::string_view path) {
#ifdef _WIN32
  const size_t slash = path.find_last_of("/\\");
  // "C:G01.dat" has no separator, so its first two characters are cut and "G01.dat" is left; with
  // a separator the drive goes with the folders.
  if (slash == std::string_view::npos && path.size() >= 2 && path[1] == ':') return path.substr(2);
#else
  const size_t slash = path.rfind('/');
#endif
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

bool name_holds(const std::string& path, const char* ext) {
  return own_name(path).find(ext) != std::string_view::npos;
}

FileKind kind_by_name(const std::string& path) {
  if (name_holds(path, ".txt")) return FileKind::Text;
  if (name_holds(path, ".dat")) return FileKind::Settings;
  return FileKind::Neither;
}

std::string output_name(const std::string& input, const char* from, const char* to) {
  // own_name() gives the tail of the input, so the difference in length is where it begins: 13 - 7
  // = 6 for "a.dat/G01.dat", whose folder keeps its ".dat".
  const size_t dir = input.size() - own_name(input).size();
  std::string own = input.substr(dir);
  const size_t p = own.find(from);
  if (p != std::string::npos) own.replace(p, std::char_traits<char>::length(from), to);
  return input.substr(0, dir) + own;
}

}  // namespace setxfer
