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

  // How the value that row `row` of group g writes for element k compares
  // with `value`: the same bytes, other ones (then in `out`), or no line.
  enum class Match { Same, Other, NoLine };
  Match match(const cat::Group& g, size_t row, int k, std::string_view value, std::string& out) const;

 private:
  struct File;
  std::unique_ptr<File> file_;
};

}  // namespace setxfer
