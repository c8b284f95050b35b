// A small CSV writer (RFC 4180): fields separated by commas, records ended
// by CR LF. A field that holds a comma, a double quote, a carriage return or
// a line feed, or that starts or ends with a blank, is enclosed in double
// quotes, its double quotes doubled; every other field is written as it is.
#pragma once

#include <string>
#include <string_view>

namespace setxfer {

class CsvWriter {
 public:
  explicit CsvWriter(std::string& out) : out_(out) {}

  void field(std::string_view s);
  // Ends the record.
  void end_row();

 private:
  std::string& out_;
  bool first_ = true;
};

}  // namespace setxfer
