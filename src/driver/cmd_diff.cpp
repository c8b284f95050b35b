// setxfer --diff [--json] [--ignore-texts] A B: the settings of two files
// compared; 0 when no setting differs, 1 when one does, -1 on an error.
// With --ignore-texts the identification texts are left out.
#include <cstdint>

#include "compare/compare.h"
#include "driver/commands.h"
#include "driver/inputs.h"
#include "driver/output.h"
#include "formats/json_writer.h"

namespace setxfer {
namespace {

void write_document(const DiffList& c, const std::string& a, const std::string& b, bool ignore_texts,
                    Console& con) {
  // Written to standard output a piece of some 16 KiB at a time.
  constexpr size_t kPiece = 16 * 1024;
  std::string doc;
  doc.reserve(kPiece + 4096);
  JsonWriter w(doc);
  w.begin_object();
  w.member("format", "setxfer comparison");
  w.member("version", kDocumentVersion);
  w.member("a", a);
  w.member("b", b);
  w.member("ignore_texts", ignore_texts);
  w.member("settings", uint64_t{c.settings});
  w.member("settings_differ", uint64_t{c.rows.size()});
  w.member("unlisted_bytes", uint64_t{c.unlisted_bytes});
  w.member("unlisted_bytes_differ", uint64_t{c.unlisted_differ});
  w.key("differences");
  w.begin_array();
  for (const DiffRow& d : c.rows) {
    w.begin_object();
    w.member("id", c.id(d));
    w.member("number", c.piece(d, DiffRow::Number));
    w.member("key", d.key.view());
    w.member("name", c.piece(d, DiffRow::Name));
    w.key("a");
    if (d.only_b) {
      w.null_value();
    } else {
      w.value(c.piece(d, DiffRow::ValueA));
    }
    w.key("b");
    if (d.only_a) {
      w.null_value();
    } else {
      w.value(c.piece(d, DiffRow::ValueB));
    }
    w.member("unit", d.unit.view());
    w.end_object();
    if (doc.size() >= kPiece) {
      con.document(doc);
      doc.clear();
    }
  }
  w.end_array();
  w.end_object();
  con.document(doc);
}

}  // namespace

int run_diff(const Options& o, Console& con) {
  const std::string& a = o.files[0];
  const std::string& b = o.files[1];
  const bool ignore_texts = o.has(Flag::IgnoreTexts);
  const auto sa = settings_of(a, con);
  if (!sa) return -1;
  const auto sb = settings_of(b, con);
  if (!sb) return -1;
  const DiffList c = diff_settings(*sa, *sb, ignore_texts);
  if (!c.ok) {
    say_err(con, (c.error_side == 2 ? b : a) + ": " + c.error);
    return -1;
  }
  if (o.has(Flag::Json)) {
    write_document(c, a, b, ignore_texts, con);
  } else {
    format_comparison(c, a, b, [&](std::string_view piece) { con.out(piece); });
  }
  return c.rows.empty() ? 0 : 1;
}

}  // namespace setxfer
