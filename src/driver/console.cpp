// The console; see console.h.
#include "driver/console.h"

namespace setxfer {
namespace {

// The blanks between words: the C locale's white space.
bool blank(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

}  // namespace

bool Console::read_word(std::string& word) {
  word.clear();
  int c = get();
  while (c != EOF && blank(c)) c = get();
  if (c == EOF) return false;
  while (c != EOF && !blank(c)) {
    word.push_back(static_cast<char>(c));
    c = get();
  }
  // The blank that ends the word is left for the next read.
  if (c != EOF) unget(c);
  return true;
}

void StdioConsole::put(std::FILE* f, std::string_view text) {
  // The text is handed over in one piece and flushed at once.
  if (!text.empty()) std::fwrite(text.data(), 1, text.size(), f);
  std::fflush(f);
}

}  // namespace setxfer
