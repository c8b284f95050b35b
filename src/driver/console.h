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

  // Writes the text to standard output / standard error. Once a text could
  // not be written whole to a stream, nothing more is written to it: the run
  // is to end with the failure (out_failure() tells why).
  void out(std::string_view text);
  void err(std::string_view text);
  bool out_failed() const { return out_failed_; }
  bool err_failed() const { return err_failed_; }
  const std::string& out_failure() const { return out_failure_; }
  // Writes a document (JSON, CSV) to standard output, as out() writes a
  // message: the same bytes on every system, where messages take the
  // system's line ends.
  void document(std::string_view text);

  // The next line of standard input, without its line end. Long: the line
  // held more than kAnswerLine bytes; it is read to its end, and `line`
  // holds its first bytes. End: the input ended before a line started, or
  // the run has read as much of standard input as it reads of any input.
  enum class Line { Read, Long, End };
  static constexpr size_t kAnswerLine = 4096;
  Line read_line(std::string& line);

 protected:
  enum class Stream { Out, Err };
  // Writes and flushes the text; an error text (the reason) when it was not
  // written whole, empty when it was.
  virtual std::string put(Stream s, std::string_view text) = 0;
  // Writes and flushes a document as put() does; by default as a message.
  virtual std::string put_document(std::string_view text) { return put(Stream::Out, text); }
  // The next byte of standard input, as an unsigned char, or EOF.
  virtual int get() = 0;

 private:
  // Takes what a write to standard output gave (an error text, or empty).
  void note_out(std::string failure);

  bool out_failed_ = false;
  bool err_failed_ = false;
  std::string out_failure_;
  size_t read_ = 0;  // bytes of standard input read
};

// The console over C streams: by default the process's standard input,
// output and error.
class StdioConsole final : public Console {
 public:
  StdioConsole() : StdioConsole(stdin, stdout, stderr) {}
  StdioConsole(std::FILE* in, std::FILE* out, std::FILE* err) : in_(in), out_(out), err_(err) {}

 protected:
  std::string put(Stream s, std::string_view text) override;
  int get() override { return std::getc(in_); }
#ifdef _WIN32
  // Messages get CR LF line ends; documents go out as they are (main() puts
  // the streams in binary mode).
  std::string put_document(std::string_view text) override;
#endif

 private:
  std::FILE* in_;
  std::FILE* out_;
  std::FILE* err_;
};

}  // namespace setxfer
