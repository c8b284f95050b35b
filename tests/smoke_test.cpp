/*
 * Compares the texts, not the settings files, after exporting, importing and re-exporting one
 * default generated file.
 */
#include <gtest/gtest.h>

#include "support/support.h"

namespace setxfer::test {
TEST(Smoke, ExportThenImport) {
  const std::string dat = gen::make_settings_file({});
  const std::string text = export_ok(dat);
  const std::string back = import_ok(text);
  EXPECT_EQ(export_ok(back), text);
}
}  // namespace setxfer::test
