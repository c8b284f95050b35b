// The console of the command line: messages to standard output and standard
// error, each written whole and flushed at once, and the answers to the
// overwrite question read from standard input. An interface, so that tests
// can drive the command line in process; StdioConsole is the real one, over
// <cstdio> (no iostreams, whose set-up every run would pay for).
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace setxfer {

class Console {
 public:
  virtual ~Console() = default;

  // Writes the text to standard output / standard error and flushes it.
  virtual void out(std::string_view text) = 0;
  virtual void err(std::string_view text) = 0;
  // Writes a document (JSON, CSV) to standard output: the same bytes on
  // every system, where messages take the system's line ends.
  virtual void document(std::string_view text) { out(text); }

  // The next character of standard input, as an unsigned char, or EOF.
  virtual int get() = 0;
  // Puts back the character get() last returned (not EOF), to be read again.
  virtual void unget(int c) = 0;

  // The next word of standard input: blanks (space, tab, line feed,
  // carriage return, vertical tab, form feed) are skipped, then the word
  // runs to the next blank, which stays unread. False, with `word` empty,
  // when the input ends before a word starts.
  bool read_word(std::string& word);
};

// The console over C streams: by default the process's standard input,
// output and error.
class StdioConsole final : public Console {
 public:
  StdioConsole() : StdioConsole(stdin, stdout, stderr) {}
  StdioConsole(std::FILE* in, std::FILE* out, std::FILE* err) : in_(in), out_(out), err_(err) {}

  void out(std::string_view text) override { put(out_, text); }
  void err(std::string_view text) override { put(err_, text); }
  int get() override { return std::getc(in_); }
  void unget(int c) override { std::ungetc(c, in_); }
#ifdef _WIN32
  // Messages get CR LF line ends, and on a console are written as UTF-16;
  // documents go out as they are (main() puts the streams in binary mode).
  void document(std::string_view text) override { put_bytes(out_, text); }
#endif

 private:
  static void put(std::FILE* f, std::string_view text);
#ifdef _WIN32
  static void put_bytes(std::FILE* f, std::string_view text);
#endif

  std::FILE* in_;
  std::FILE* out_;
  std::FILE* err_;
};

}  // namespace setxfer
