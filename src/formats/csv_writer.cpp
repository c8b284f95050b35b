// The CSV writer; see csv_writer.h.
#include "formats/csv_writer.h"

namespace setxfer {

// Appends fields to the caller's string, writing the comma before a field rather than after it, so
// end_row must run to reset first_ before the next record.
void CsvWriter::field(std::string_view s) {
  if (!first_) out_ += ',';
  first_ = false;
  const bool quoted = s.find_first_of(",\"\r\n") != std::string_view::npos ||
                      (!s.empty() && (s.front() == ' ' || s.back() == ' '));
  if (!quoted) {
    out_ += s;
    return;
  }
  out_ += '"';
  for (const char c : s) {
    if (c == '"') out_ += '"';
    out_ += c;
  }
  out_ += '"';
}

void CsvWriter::end_row() {
  out_ += "\r\n";
  first_ = true;
}

}  // namespace setxfer
