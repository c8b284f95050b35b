// Messages and output files of the commands; see output.h.
#include "driver/output.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "driver/files.h"

namespace setxfer {
namespace {

constexpr const char* kOverwrite = "File already exists, do you want to overwrite? (y/n):";
constexpr const char* kAskAgain = "Please enter y or n: ";
constexpr const char* kRefused = "Run the program with different output filename.";

// The six characters isspace() knows in the "C" locale, without its dependence on the locale or
// its undefined result for negative char values.
bool blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

}  // namespace

void say_out(Console& con, std::string text) {
  text += '\n';
  con.out(text);
}
void say_err(Console& con, std::string text) {
  text += '\n';
  con.err(text);
}

bool may_overwrite(Console& con) {
  con.out(kOverwrite);
  std::string line;
  // Checked before each read, so the program does not wait for an answer to a question nobody
  // could see.
  while (!con.out_failed()) {
    const Console::Line got = con.read_line(line);
    if (got == Console::Line::End) return false;
    if (got == Console::Line::Long) {
      con.out(kAskAgain);
      continue;
    }
    // Words are taken one by one: "maybe y" asks again once for "maybe" and then accepts "y". An
    // empty or blank line has no word, so the next line is read without asking again.
    for (size_t at = 0; at < line.size() && !con.out_failed();) {
      while (at < line.size() && blank(line[at])) ++at;
      const size_t end = std::find_if(line.begin() + static_cast<long>(at), line.end(), blank) - line.begin();
      const std::string_view word = std::string_view(line).substr(at, end - at);
      at = end;
      // Only blanks were left at the end of the line.
      if (word.empty()) break;
      if (word == "Y" || word == "y") return true;
      if (word == "N" || word == "n") return false;
      con.out(kAskAgain);
    }
  }
  return false;
}

std::string denied(const std::string& output) { return output + ": cannot write: permission denied"; }

std::string cannot_look(const std::string& output) { return "cannot write " + output + ": " + std::strerror(errno); }

bool may_write(const std::string& input, const std::string& output, Overwrite answer, Console& con, bool& kept) {
  const Found found = probe(output);
  if (found == Found::Missing) return true;
  // The message takes its reason from errno, so no call that may change errno can come between
  // probe() and this one.
  if (found == Found::Unknown) {
    say_err(con, cannot_look(output));
    return false;
  }
  // Comes before the answer is looked at, so that not even --yes lets the output replace its own
  // input.
  if (same_file(input, output)) {
    say_err(con, output + ": the output file is the input file");
    return false;
  }
  const bool yes = answer == Overwrite::Ask ? may_overwrite(con) : answer == Overwrite::Yes;
  if (!yes) {
    say_out(con, kRefused);
    // Set on this path alone, so the caller must give `kept` its first value. A typed "n" makes it
    // false; only --no makes it true.
    kept = answer == Overwrite::No;
    return false;
  }
  if (found == Found::RegularFile && write_denied(output)) {
    say_err(con, denied(output));
    return false;
  }
  return true;
}

int finish(const std::string& output, std::string_view bytes, const std::string& done, Console& con) {
  if (con.out_failed()) return -1;
  const std::string problem = write_replacing(output, bytes);
  if (!problem.empty()) {
    say_err(con, problem);
    return -1;
  }
  // Said only once the bytes are written, so the closing message never stands for a failed write.
  say_out(con, done);
  return 0;
}

// The results are those ReplaceFile in set.h asks for. Unlike may_write(), a typed "n" and --no
// count alike as kept, and success prints nothing, leaving the report to the caller.
int replace_in_place(const std::string& name, std::string_view bytes, Overwrite answer, Console& con) {
  // A run whose messages can no longer be shown changes nothing more.
  if (con.out_failed()) return -1;
  // A symbolic link (or anything but a regular file) is not replaced by a
  // file: the file it names would keep its old settings.
  if (probe(name) != Found::RegularFile) {
    say_err(con, name + ": cannot write: not a regular file");
    return -1;
  }
  const bool yes = answer == Overwrite::Ask ? may_overwrite(con) : answer == Overwrite::Yes;
  if (!yes) {
    say_out(con, name + ": kept, not changed");
    return 1;
  }
  if (write_denied(name)) {
    say_err(con, denied(name));
    return -1;
  }
  const std::string problem = write_replacing(name, bytes);
  if (!problem.empty()) {
    say_err(con, problem);
    return -1;
  }
  return 0;
}

}  // namespace setxfer
