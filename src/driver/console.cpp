// The console; see console.h.
#include "driver/console.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <io.h>
#include <windows.h>

#include "driver/platform.h"
#endif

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

#ifdef _WIN32
void StdioConsole::put_bytes(std::FILE* f, std::string_view text) {
  if (!text.empty()) std::fwrite(text.data(), 1, text.size(), f);
  std::fflush(f);
}

void StdioConsole::put(std::FILE* f, std::string_view text) {
  std::string lines;
  for (char c : text) {
    if (c == '\n') lines.push_back('\r');
    lines.push_back(c);
  }
  // A console shows UTF-16 as written, whatever its code page; a file or a
  // pipe gets the UTF-8 bytes.
  const auto h = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(f)));
  DWORD mode = 0;
  if (h != INVALID_HANDLE_VALUE && GetConsoleMode(h, &mode)) {
    std::fflush(f);
    const std::wstring wide = to_utf16(lines);
    DWORD written = 0;
    if (!wide.empty()) WriteConsoleW(h, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    return;
  }
  put_bytes(f, lines);
}
#else
void StdioConsole::put(std::FILE* f, std::string_view text) {
  // The text is handed over in one piece and flushed at once.
  if (!text.empty()) std::fwrite(text.data(), 1, text.size(), f);
  std::fflush(f);
}
#endif

}  // namespace setxfer
