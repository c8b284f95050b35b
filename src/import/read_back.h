// A settings file read back line by line, as the exporter would write it:
// the value that one catalogue row writes for one element. The import checks
// compare each line of an imported text with it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "catalogue/catalogue.h"

namespace setxfer {

namespace walk {
struct Source;
}

class ReadBack {
 public:
  // A complete settings file (as the writer makes them); ok() is false for
  // one the exporter refuses.
  explicit ReadBack(std::string_view settings_file);
  ~ReadBack();
  ReadBack(const ReadBack&) = delete;
  ReadBack& operator=(const ReadBack&) = delete;

  bool ok() const;
  // The file as the catalogue walk reads it (valid while ok()).
  const walk::Source& source() const;

  // How the value that row `row` of group g writes for element k compares
  // with `value`: the same bytes, other ones (then in `out`), or no line.
  // `exact`, when known, says that `value` is exactly the text the exporter
  // writes for it: a whole number as written, the stored integer of a scaled
  // number, the bits of a list, or a text by its index (a choice's form, 0
  // for "Enabled" and 1 for "Disabled", a curve's code); the value is then
  // compared at that level before it is written out.
  enum class Match { Same, Other, NoLine };

  Match match(const cat::Group& g, size_t row, int k, std::string_view value, std::string& out,
              std::optional<int64_t> exact = std::nullopt) const;
  // Whether the file holds exactly `exact` (as match() takes it) for row
  // `row` of group g, element k, on a line it writes: match() would find
  // the value the same without writing it out.
  bool holds_exactly(const cat::Group& g, size_t row, int k, int64_t exact) const;

 private:
  struct File;
  std::unique_ptr<File> file_;
};

}  // namespace setxfer
