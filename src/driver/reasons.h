// What is wrong with an input that cannot be read, for the error lines of
// the script modes ("NAME: what is wrong").
#pragma once

#include <string>

namespace setxfer {

// "NAME: no such file", "NAME: a folder, not a file", "NAME: cannot be read:
// permission denied" or "NAME: cannot be read".
std::string cannot_read(const std::string& name);

}  // namespace setxfer
