// The JSON writer; see json_writer.h.
#include "formats/json_writer.h"

namespace setxfer {

// Builds a JSON document in the caller's string as the calls arrive, with a stack of open
// containers deciding commas, line breaks and indentation. Keys, values and opening brackets go
// through before_value first; a key sets after_key_ so that its value follows without a separator.
// Each close pops the level its open pushed.
void append_json_string(std::string& out, std::string_view s) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  for (const char c : s) {
    const auto b = static_cast<unsigned char>(c);
    switch (b) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (b >= 0x20 && b < 0x7F) {
          out += c;
        } else {
          out += "\\u00";
          out += kHex[b >> 4];
          out += kHex[b & 15];
        }
    }
  }
  out += '"';
}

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
  // With inline_depth_ 2, a container opened inside two others stays on one line, and so does
  // everything nested in it.
  const bool inline_members =
      (!levels_.empty() && levels_.back().inline_members) || static_cast<int>(levels_.size()) >= inline_depth_;
  levels_.push_back(Level{inline_members});
}

void JsonWriter::close(char c) {
  // Copied because pop_back destroys the level; popping first lines the closing bracket up with
  // its container's own indentation.
  const Level l = levels_.back();
  levels_.pop_back();
  if (!l.inline_members && !l.empty) {
    out_ += '\n';
    out_.append(2 * levels_.size(), ' ');
  }
  out_ += c;
  if (levels_.empty()) out_ += '\n';
}

}  // namespace setxfer
