// The JSON writer; see json_writer.h.
#include "formats/json_writer.h"

#include <array>

namespace setxfer {
namespace {

// The bytes written as they are: printable ASCII but '"' and '\\'.
constexpr std::array<bool, 256> kPlain = [] {
  std::array<bool, 256> plain{};
  for (int b = 0x20; b < 0x7F; ++b) plain[static_cast<size_t>(b)] = b != '"' && b != '\\';
  return plain;
}();

}  // namespace

void append_json_string(std::string& out, std::string_view s) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  // Runs of bytes written as they are go in one piece.
  size_t run = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    // Unsigned, so that bytes from 0x80 on index the upper half of the table instead of going
    // negative.
    const auto b = static_cast<unsigned char>(s[i]);
    if (kPlain[b]) continue;
    // Puts out the pending run before the escape: for a"b, the quote at i = 1 first appends the
    // one byte from 0, then run becomes 2.
    out.append(s.data() + run, i - run);
    run = i + 1;
    switch (b) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default: {
        const char u[6] = {'\\', 'u', '0', '0', kHex[b >> 4], kHex[b & 15]};
        out.append(u, sizeof u);
      }
    }
  }
  out.append(s.data() + run, s.size() - run);
  out += '"';
}

// Every key, value and opening bracket passes here first. A value after its key returns early,
// since key() has already written the comma and indentation.
void JsonWriter::before_value() {
  if (after_key_) {
    after_key_ = false;
    return;
  }
  if (levels_.empty()) return;
  Level& l = levels_.back();
  if (!l.empty) out_ += l.inline_members ? ", " : ",";
  if (!l.inline_members) {
    out_ += '\n';
    out_.append(2 * levels_.size(), ' ');
  }
  l.empty = false;
}

// The flag is set last; set earlier, before_value() would take the key itself for a value and skip
// its separator.
void JsonWriter::key(std::string_view name) {
  before_value();
  append_json_string(out_, name);
  out_ += ": ";
  after_key_ = true;
}

void JsonWriter::value(std::string_view s) {
  before_value();
  append_json_string(out_, s);
}

void JsonWriter::value(int64_t n) {
  before_value();
  out_ += std::to_string(n);
}

void JsonWriter::value(uint64_t n) {
  before_value();
  out_ += std::to_string(n);
}

void JsonWriter::value(bool b) {
  before_value();
  out_ += b ? "true" : "false";
}

void JsonWriter::null_value() {
  before_value();
  out_ += "null";
}

void JsonWriter::open(char c) {
  before_value();
  out_ += c;
  // With an inline depth of 2, the outermost container and its direct children break lines; the
  // third level and all inside it stay on one.
  const bool inline_members =
      (!levels_.empty() && levels_.back().inline_members) || static_cast<int>(levels_.size()) >= inline_depth_;
  levels_.push_back(Level{inline_members});
}

// Needs an open container, as back() on an empty vector is undefined.
void JsonWriter::close(char c) {
  const Level l = levels_.back();
  levels_.pop_back();
  // An empty container closes on the same line, as {} or [].
  if (!l.inline_members && !l.empty) {
    out_ += '\n';
    out_.append(2 * levels_.size(), ' ');
  }
  out_ += c;
  if (levels_.empty()) out_ += '\n';
}

}  // namespace setxfer
