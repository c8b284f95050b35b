// The console; see console.h.
#include "driver/console.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include "driver/files.h"

namespace setxfer {

void Console::out(std::string_view text) {
  if (!out_failed_) note_out(put(Stream::Out, text));
}

void Console::document(std::string_view text) {
  if (!out_failed_) note_out(put_document(text));
}

void Console::note_out(std::string failure) {
  out_failure_ = std::move(failure);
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

namespace {

// Writes the text whole and flushes it: empty, or why it was not written.
std::string put_whole(std::FILE* f, std::string_view text) {
  if (write_whole(f, text)) return {};
  return errno ? std::strerror(errno) : "the text was not written whole";
}

}  // namespace

std::string StdioConsole::put(Stream s, std::string_view text) {
  std::FILE* f = s == Stream::Out ? out_ : err_;
#ifdef _WIN32
  // Messages end their lines as the system's do.
  std::string lines;
  lines.reserve(text.size() + 8);
  for (const char c : text) {
    if (c == '\n') lines.push_back('\r');
    lines.push_back(c);
  }
  return put_whole(f, lines);
#else
  // The text is handed over in one piece and flushed at once.
  return put_whole(f, text);
#endif
}

#ifdef _WIN32
std::string StdioConsole::put_document(std::string_view text) { return put_whole(out_, text); }
#endif

}  // namespace setxfer
