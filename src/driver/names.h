// The names of the command line's files: a file's own name (the last part
// of its path) decides what it is and gives its default output name; the
// folders leading to it are left as they are.
#pragma once

#include <string>
#include <string_view>

namespace setxfer {

// The last part of a path: a file's own name, without the folders to it.
// Windows names also separate folders by "\" and may start with a drive
// ("C:G01.dat", "D:\relays\G01.dat").
std::string_view own_name(std::string_view path);

// Whether the file's own name holds the extension: the folders leading to
// it decide nothing (rev.dat.v2/G02.txt is a text).
bool name_holds(const std::string& path, const char* ext);

// What a file is by its own name: a name that holds ".txt" is a text (also
// when it holds ".dat"), else one that holds ".dat" is a settings file.
enum class FileKind { Settings, Text, Neither };
FileKind kind_by_name(const std::string& path);

// The error text of a file that is neither.
inline constexpr const char* kNeitherKind = "neither a settings file (.dat) nor a relay-database text (.txt)";

// The default output name: the first `from` of the file's own name replaced.
std::string output_name(const std::string& input, const char* from, const char* to);

}  // namespace setxfer
