// File access for the command line: bounded reads, a streaming search, and
// writes that replace a file only with a complete one.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace setxfer {

// Whether the file can be opened for reading.
bool can_open(const std::string& name);

// What opening the file for reading finds: a file that opens, no file of
// that name, or one that is there (or may be) but does not open.
enum class Found { Readable, Missing, Unreadable };
Found probe(const std::string& name);

// At most `limit` bytes from the start of the file; nothing if it cannot be read.
std::optional<std::string> read_prefix(const std::string& name, size_t limit);

// Whether `needle` occurs in the file from byte `from` on, read in chunks.
bool file_contains(const std::string& name, size_t from, std::string_view needle);

// Whether two names refer to the same existing file.
bool same_file(const std::string& a, const std::string& b);

// Whether the file exists and the user may not write it (opening it for
// writing is refused for want of permission). The file is not changed.
bool write_denied(const std::string& name);

// Writes the bytes to a new file in the target's folder and renames it over
// the target, so an existing file is replaced only by a complete one.
// Returns an error text, empty on success.
std::string write_replacing(const std::string& name, std::string_view bytes);

// A seam for tests, in the manner of a fault harness: counts the file
// operations (each open, write, close and rename) and makes the nth one from
// now (n from 1) fail as the system fails one, with EIO; 0 turns it off.
// file_operations() gives the count since the last fail_nth_file_operation().
void fail_nth_file_operation(long n);
long file_operations();

}  // namespace setxfer
