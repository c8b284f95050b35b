// What the programs need of the system besides file access: their arguments
// in UTF-8, the one encoding the program works in. On Windows the names go
// to and from the system in UTF-16 (the narrow argv and the ANSI file calls
// lose every character outside the code page); these are the conversions.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace setxfer {

#ifdef _WIN32
// The program's arguments from wmain, in UTF-8.
std::vector<std::string> program_arguments(int argc, wchar_t** argv);

// UTF-8 to UTF-16 and back. Bytes that are not UTF-8 (and lone surrogates)
// become U+FFFD.
std::wstring to_utf16(std::string_view utf8);
std::string to_utf8(std::wstring_view utf16);
#else
// The program's arguments as the system gives them.
inline std::vector<std::string> program_arguments(int argc, char** argv) { return {argv, argv + argc}; }
#endif

// A name in UTF-8 as a path of the system's own (on Windows, UTF-16: a
// narrow path would be read in the ANSI code page).
inline std::filesystem::path native_path(const std::string& utf8) {
#ifdef _WIN32
  return std::filesystem::path(to_utf16(utf8));
#else
  return std::filesystem::path(utf8);
#endif
}

}  // namespace setxfer
