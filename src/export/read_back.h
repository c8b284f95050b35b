// A settings file read back line by line, as the exporter would write it:
// the value that one catalogue row writes for one element. The import checks
// compare each line of an imported text with it.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "catalogue/catalogue.h"

namespace setxfer {

class ReadBack {
 public:
  // A complete settings file (as the writer makes them); ok() is false for
  // one the exporter refuses.
  explicit ReadBack(std::string_view settings_file);
  ~ReadBack();
  ReadBack(const ReadBack&) = delete;
  ReadBack& operator=(const ReadBack&) = delete;

  bool ok() const;

  // Appends the value that row `row` of group g writes for element k and
  // returns true; false when the row writes no line for this file.
  bool value(const cat::Group& g, size_t row, int k, std::string& out) const;

 private:
  struct File;
  std::unique_ptr<File> file_;
};

}  // namespace setxfer
