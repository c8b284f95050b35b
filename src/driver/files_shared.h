// What the POSIX and the Windows file layers share (see files.h): the fault
// seam's count, the temporary names, and the bounded read of an input with
// its streaming search.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "driver/files.h"

namespace setxfer::files_detail {

// Counts one file operation; true when it is the one made to fail (the
// caller then fails it as the system would).
bool operation_fails();

// A short temporary name in a folder ("" for the current one, else the
// folder's name with its separator), whatever the length of the target's
// own name: "setxfer-" and eight hex digits, ".tmp".
std::string temporary_name(std::string_view folder);

// Where this process differs from others started with it, for the
// temporary names; given by each system's layer.
uint64_t process_seed();

// Reads an input to its end as read_input() does, through `read` (the count
// of bytes read into the buffer, 0 at the end, -1 on an error). `size` is the
// input's size when it is a file of known size, only a hint.
InputRead read_all(const std::function<long long(char*, size_t)>& read, std::optional<size_t> size, size_t keep,
                   size_t from, std::string_view needle);

}  // namespace setxfer::files_detail
