// What the programs need of the system besides file access: their arguments
// in UTF-8, the one encoding the program works in. On Windows the names go
// to and from the system in UTF-16 (the narrow argv and the ANSI file calls
// lose every character outside the code page); these are the conversions.
#pragma once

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

}  // namespace setxfer
