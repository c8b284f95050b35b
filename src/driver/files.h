// File access for the command line: bounded reads with a streaming search,
// what a name stands for, and writes that replace a file only with a
// complete one.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

namespace setxfer {

// No input is read past this many bytes: a larger one is refused.
constexpr size_t kInputLimit = size_t{64} << 20;

// Whether the file can be opened for reading (a FIFO without a writer is
// not waited for).
bool can_open(const std::string& name);

// An input read to its end, at most kInputLimit bytes of it, whatever it
// is (a file, a device, a FIFO): its first bytes, and whether a text occurs
// in it from a given byte on.
struct InputRead {
  enum class State { Read, CannotOpen, Unreadable, TooLarge };
  State state = State::CannotOpen;
  std::string bytes;  // the first `keep` bytes, when Read
  bool holds = false;  // the needle occurs from `from` on, when Read
};
InputRead read_input(const std::string& name, size_t keep, size_t from = 0, std::string_view needle = {});

// What a name stands for, found by the name alone: nothing is opened, and a
// symbolic link is not followed. Unknown: the name cannot be looked at (a
// folder on the way is closed or is a file); errno then tells why.
enum class Found { Missing, RegularFile, Other, Unknown };
Found probe(const std::string& name);

// Whether two names refer to the same existing file.
bool same_file(const std::string& a, const std::string& b);

// Whether the regular file exists and the user may not write it (opening it
// for writing is refused for want of permission). The file is not changed.
bool write_denied(const std::string& name);

// Writes the bytes to a new file in the target's folder and renames it over
// the target, so an existing file is replaced only by a complete one (a
// new file: another hard link keeps the old bytes). A target that is there
// and is not a regular file is left as it is: "NAME: cannot write: not a
// regular file". A replaced file keeps
// its read, write and execute bits. The new file has no name until it is
// whole where the system allows it, and the temporary name is removed when
// the run ends by an interrupt, termination or hang-up signal (on Windows:
// Ctrl-C, Ctrl-Break, the console closing).
// Returns an error text, empty on success.
std::string write_replacing(const std::string& name, std::string_view bytes);

// Writes the text to the stream whole and flushes it. False when it could
// not, with errno telling why (0 when the system did not say).
bool write_whole(std::FILE* f, std::string_view text);

// Gives each of the standard streams that is closed a placeholder that
// cannot be written (nor read beyond its end), so that writes to it fail as
// they would and no file the program opens takes its place.
void reserve_standard_streams();

// A seam for tests, in the manner of a fault harness: counts the file
// operations (each open, write, close, link and rename, and each write to a
// console stream) and makes the nth one from now (n from 1) fail as the
// system fails one, with EIO; 0 turns it off. file_operations() gives the
// count since the last fail_nth_file_operation().
void fail_nth_file_operation(long n);
long file_operations();

}  // namespace setxfer
