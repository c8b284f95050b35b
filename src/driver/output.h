// What the commands write besides their documents: message lines, and an
// output file, written only where the user's answer to the overwrite
// question (or --yes, --no) lets it replace what has its name.
#pragma once

#include <string>
#include <string_view>

#include "driver/console.h"

namespace setxfer {

// One message line, written and flushed at once.
void say_out(Console& con, std::string text);
void say_err(Console& con, std::string text);

// The answer to the overwrite question: asked, or given in advance by
// --yes or --no.
enum class Overwrite { Ask, Yes, No };

// The overwrite dialogue: each word of the answer lines, up to the first
// "Y", "y", "N" or "n"; every other word, and a line too long to be an
// answer, asks again. The end of standard input counts as "n", and so does
// a question that could not be shown.
bool may_overwrite(Console& con);

// "NAME: cannot write: permission denied", for an existing output the user
// may not write.
std::string denied(const std::string& output);

// "cannot write NAME: REASON", for an output name that cannot be looked at
// (errno tells why).
std::string cannot_look(const std::string& output);

// Whether a command may write `output`: whatever has that name (a file of
// any kind, a symbolic link even if it leads nowhere) is the input's own
// name (refused) or is replaced only when the user says so and may write it.
// `kept` tells a refusal by --no (the output kept, as --each keeps it).
bool may_write(const std::string& input, const std::string& output, Overwrite answer, Console& con, bool& kept);

// Status of a finished command: write the output, then the closing message
// `done`, or report why not. A run whose messages can no longer be shown
// writes nothing more.
int finish(const std::string& output, std::string_view bytes, const std::string& done, Console& con);

// A file changed in place (by --set), replaced as any output is: the
// overwrite question (or --yes, --no), the permission, the atomic replace.
// 0 replaced, 1 kept ("NAME: kept, not changed"), -1 failed.
int replace_in_place(const std::string& name, std::string_view bytes, Overwrite answer, Console& con);

}  // namespace setxfer
