// A small JSON writer (RFC 8259) for the documents the command line prints.
//
// Strings are byte strings: every byte from 0x20 to 0x7E except '"' and '\'
// is written as it is, '"' and '\' and the usual control characters as their
// short escapes, and every other byte b (other control bytes, 0x7F, and every
// byte from 0x80 on) as \u00XX. So each character of a written string stands
// for one byte of the value (a Latin-1 reading), the document is plain ASCII,
// and a reader gets the exact bytes back.
//
// Containers opened at a depth below the writer's `inline_depth` put each
// member on a line of its own, indented by two blanks a level; deeper ones
// are written on one line, so that a list of records reads one per line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace setxfer {

// Appends the string, quoted and escaped as above.
void append_json_string(std::string& out, std::string_view s);

class JsonWriter {
 public:
  explicit JsonWriter(std::string& out, int inline_depth = 2) : out_(out), inline_depth_(inline_depth) {}

  void begin_object() { open('{'); }
  void end_object() { close('}'); }
  void begin_array() { open('['); }
  void end_array() { close(']'); }

  // The name of the next member of the object being written.
  void key(std::string_view name);

  void value(std::string_view s);
  void value(const char* s) { value(std::string_view(s)); }
  void value(int64_t n);
  void value(uint64_t n);
  void value(int n) { value(static_cast<int64_t>(n)); }
  void value(bool b);
  void null_value();

  // Shorthands for a member.
  template <typename T>
  void member(std::string_view name, const T& v) {
    key(name);
    value(v);
  }

 private:
  struct Level {
    bool inline_members;
    bool empty = true;
  };
  void before_value();
  void open(char c);
  void close(char c);

  std::string& out_;
  int inline_depth_;
  std::vector<Level> levels_;
  bool after_key_ = false;
};

}  // namespace setxfer
