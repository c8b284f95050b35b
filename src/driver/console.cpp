// The console; see console.h.
#include "driver/console.h"

#include <cerrno>
#include <cstring>

#include "driver/files.h"

namespace setxfer {

void Console::out(std::string_view text) {
  if (out_failed_) return;
  out_failure_ = put(Stream::Out, text);
  out_failed_ = !out_failure_.empty();
}

void Console::err(std::string_view text) {
  if (err_failed_) return;
  err_failed_ = !put(Stream::Err, text).empty();
}

Console::Line Console::read_line(std::string& line) {
  line.clear();
  // Standard input is an input like any other: read no further than the
  // limit of every input, so that an endless one ends the dialogue.
  if (read_ >= kInputLimit) return Line::End;
  int c = get();
  if (c == EOF) return Line::End;
  bool long_line = false;
  while (c != EOF && c != '\n') {
    if (++read_ >= kInputLimit) return Line::End;
    if (line.size() < kAnswerLine) {
      line.push_back(static_cast<char>(c));
    } else {
      long_line = true;
    }
    c = get();
  }
  ++read_;
  return long_line ? Line::Long : Line::Read;
}

std::string StdioConsole::put(Stream s, std::string_view text) {
  // The text is handed over in one piece and flushed at once.
  if (write_whole(s == Stream::Out ? out_ : err_, text)) return {};
  return errno ? std::strerror(errno) : "the text was not written whole";
}

}  // namespace setxfer
