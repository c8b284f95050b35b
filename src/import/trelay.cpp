// Import of the TRELAY layout.
#include "import/import.h"

namespace setxfer {

ImportResult import_trelay(std::string_view) {
  ImportResult res;
  res.error = "texts in the TRELAY layout cannot be imported by this version";
  return res;
}

}  // namespace setxfer
