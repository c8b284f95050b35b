// The public API as a user sees it, over generated settings files: the
// settings listing agrees with the text, finds every setting by key and
// name, and says where each value is stored; the check of a text; the
// version.
#include <setxfer/setxfer.h>

#include <gtest/gtest.h>

#include <map>

#include "export/export.h"
#include "support/support.h"

namespace setxfer::test {
namespace {

struct Variant {
  Form form;
  const char* ext;
};
const Variant kVariants[] = {{Form::E, "0001"}, {Form::E, "0000"}, {Form::A, "0000"}, {Form::A, "0001"}};

std::string generated(const Variant& v, uint64_t seed, gen::Values values = gen::Values::Random,
                      bool canonical = false) {
  gen::Options o;
  o.seed = seed;
  o.form = v.form;
  o.extioflag = v.ext;
  o.values = values;
  o.canonical = canonical;
  return within_ranges(gen::make_settings_file(o), canonical);
}

std::string label(const Variant& v, uint64_t seed) {
  return std::string("form ") + (v.form == Form::E ? "E" : "A") + " " + v.ext + " seed " + std::to_string(seed);
}

// The setting line a row stands for, as the exporter writes it.
std::string line_of(const SettingRow& r) {
  return r.number + ",'" + r.key + "'='" + r.name + "','" + r.range + "','" + r.value + "','" + r.unit + "'\r\n";
}

// The text after its opening block of six lines.
std::string body_of(const std::string& text) {
  size_t p = 0;
  for (int i = 0; i < 6; ++i) p = text.find('\n', p) + 1;
  return text.substr(p);
}

TEST(Api, ListingIsTheTextsSettingLinesAndFindsEachByKeyAndName) {
  for (const Variant& v : kVariants) {
    for (uint64_t seed : {1, 2, 3}) {
      SCOPED_TRACE(label(v, seed));
      const std::string dat = generated(v, seed);
      const ExportResult text = export_settings(dat);
      ASSERT_TRUE(text.ok) << text.error;
      const SettingsListing s = list_settings(dat);
      ASSERT_TRUE(s.ok) << s.error;
      EXPECT_EQ(s.form, v.form == Form::E ? 'E' : 'A');
      EXPECT_EQ(s.extioflag, v.ext);

      std::string body;
      for (const SettingRow& r : s.rows) body += line_of(r);
      EXPECT_EQ(body, body_of(text.text));

      // Each setting is found by key and name; a name written more than once
      // gives its first row.
      std::map<std::string, int> repeated;
      for (const SettingRow& r : s.rows) {
        const SettingRow* f = s.find(r.key, r.name);
        ASSERT_NE(f, nullptr) << r.key << " " << r.name;
        if (f != &r) {
          EXPECT_LT(f, &r);
          ++repeated[r.key + " " + r.name];
        }
      }
      EXPECT_EQ(repeated, (std::map<std::string, int>{{"59N NEUOvV 20 HZ INJECTION MODE", 2},
                                                       {"BM BrkMn TIMING METHOD SELECT", 1}}));
    }
  }
}

// The exporter puts each line together from pieces joined when the program
// is compiled, the listing from the catalogue's rows: over many generated
// files (every CT rating, curve band, form and extended-I/O case among them)
// they agree line for line.
TEST(Api, TextIsTheListingsLinesOverManyGeneratedFiles) {
  for (const Variant& v : kVariants) {
    for (gen::Values values : {gen::Values::Random, gen::Values::Edge, gen::Values::Realistic}) {
      for (uint64_t seed = 10; seed < 40; ++seed) {
        const std::string dat = generated(v, seed, values);
        const ExportResult text = export_settings(dat);
        const SettingsListing s = list_settings(dat);
        ASSERT_TRUE(text.ok && s.ok) << label(v, seed);
        std::string body;
        for (const SettingRow& r : s.rows) body += line_of(r);
        // The lines end the text (a random DATE may hold line feeds, so the
        // opening block is not counted off by lines here).
        ASSERT_GE(text.text.size(), body.size()) << label(v, seed);
        ASSERT_EQ(text.text.substr(text.text.size() - body.size()), body) << label(v, seed);
      }
    }
  }
}

TEST(Api, ListingOfAFileThatIsNotExportedIsItsError) {
  const std::string dat = generated(kVariants[0], 1);
  for (const std::string& bad : {std::string(), dat.substr(0, 700), std::string(dat).replace(13, 1, "X")}) {
    SCOPED_TRACE(bad.size());
    const SettingsListing s = list_settings(bad);
    const ExportResult e = export_settings(bad);
    ASSERT_FALSE(e.ok);
    EXPECT_FALSE(s.ok);
    EXPECT_EQ(s.error, e.error);
    EXPECT_TRUE(s.rows.empty());
    EXPECT_EQ(s.find("SS", "VERSION"), nullptr);
  }
}

TEST(Api, FindTakesTheKeyAndTheWholeNameAsTheImporterMatchesIt) {
  const SettingsListing s = list_settings(generated(kVariants[0], 1));
  ASSERT_TRUE(s.ok);
  const SettingRow* f = s.find("SS", "FREQUENCY");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->number, "3");
  EXPECT_EQ(f->unit, "Hz");
  EXPECT_TRUE(f->place.header);
  EXPECT_EQ(s.find("25S", "FREQUENCY"), nullptr);   // another function's key
  EXPECT_EQ(s.find("SS", "FREQ"), nullptr);         // part of a name
  EXPECT_EQ(s.find("ss", " frequency "), f);        // letter case and blanks at either end do not count
  EXPECT_EQ(s.find("SS:FREQUENCY"), f);             // by its identity
  EXPECT_EQ(f->id, "SS:FREQUENCY");
}

// Where a value is stored: copying the bytes at a row's place from another
// file gives the row that file's value, for every row whose value is made
// from those bytes alone.
TEST(Api, ListingSaysWhereEachValueIsStored) {
  for (const Variant& v : kVariants) {
    SCOPED_TRACE(label(v, 7));
    const std::string a = generated(v, 7);
    const std::string b = generated(v, 8);
    const SettingsListing la = list_settings(a);
    const SettingsListing lb = list_settings(b);
    ASSERT_TRUE(la.ok && lb.ok);
    const size_t record = record_size(v.form);
    size_t moved = 0;
    std::map<std::string, int> elsewhere;  // rows whose value takes other bytes too
    for (const SettingRow& r : la.rows) {
      const SettingPlace& p = r.place;
      if (p.width == 0) continue;
      if (p.header) {
        EXPECT_EQ(p.record, -1);
        EXPECT_LE(static_cast<size_t>(p.offset + p.width), kHeaderSize) << r.name;
      } else {
        EXPECT_GE(p.record, 0);
        EXPECT_LT(p.record, static_cast<int>(kRecordCount));
        EXPECT_LE(static_cast<size_t>(p.offset + p.width), record) << r.name;
      }
      const SettingRow* in_b = lb.find(r.key, r.name);
      if (!in_b) continue;
      const size_t at = p.header ? static_cast<size_t>(p.offset)
                                 : kHeaderSize + static_cast<size_t>(p.record) * record + static_cast<size_t>(p.offset);
      std::string c = a;
      c.replace(at, static_cast<size_t>(p.width), b, at, static_cast<size_t>(p.width));
      const SettingsListing lc = list_settings(c);
      ASSERT_TRUE(lc.ok);
      const SettingRow* in_c = lc.find(r.key, r.name);
      if (in_c && in_c->value == in_b->value) {
        ++moved;
      } else {
        ++elsewhere[r.key + " " + r.name];
      }
    }
    for (const auto& [name, n] : elsewhere) ADD_FAILURE() << name << " takes bytes outside its place";
    EXPECT_GT(moved, la.rows.size() * 9 / 10);
  }
}

// A file that holds what the importer writes gives a text that reads back
// as written.
// As the command line does, a text without the ASPEN heading is not read.
TEST(Api, CheckOfATextWithoutTheAspenHeading) {
  const std::string text = export_ok(read_file(SETXFER_SOURCE_DIR "/examples/generator-1-form-e.dat"));
  const std::vector<std::string> not_aspen{"The .txt file is not in ASPEN format."};
  for (const std::string& t : {std::string(), std::string("hello\r\n"), "[ASPEN RELAY DATABASE] " + text.substr(22),
                               "[aspen relay database]" + text.substr(22), text.substr(1)}) {
    SCOPED_TRACE(t.substr(0, 30));
    EXPECT_EQ(check_text(t), not_aspen);
  }
  // The example holds values outside their ranges: the same warnings as the text itself.
  EXPECT_EQ(check_text("[ASPEN RELAY DATABASE]\n" + text.substr(24)), check_text(text));
}

TEST(Api, CheckOfAnExportedTextFindsNothing) {
  for (const Variant& v : kVariants) {
    for (gen::Values values : {gen::Values::Random, gen::Values::Edge, gen::Values::Realistic}) {
      SCOPED_TRACE(label(v, 5) + " values " + std::to_string(static_cast<int>(values)));
      const ExportResult text = export_settings(generated(v, 5, values, true));
      ASSERT_TRUE(text.ok);
      EXPECT_EQ(check_text(text.text), std::vector<std::string>{});
    }
  }
}

// The library reads a text as the command line does: a byte-order mark
// before the heading is left out, a text without the heading is refused,
// and every failure says what is wrong and of which kind it is.
TEST(Api, ATextIsOpenedAsTheCommandLineOpensItAndAFailureSaysItsKind) {
  const std::string dat = read_file(SETXFER_SOURCE_DIR "/examples/generator-1-form-e.dat");
  const std::string text = export_ok(dat);
  const std::string bom = "\xEF\xBB\xBF";
  auto replaced = [&](std::string_view what, std::string_view by) {
    std::string t = text;
    const size_t at = t.find(what);
    EXPECT_NE(at, std::string::npos) << what;
    return t.replace(at, what.size(), by);
  };
  auto with_all = [&](std::initializer_list<std::pair<std::string_view, std::string_view>> edits) {
    std::string t = text;
    for (const auto& [what, by] : edits) {
      const size_t at = t.find(what);
      EXPECT_NE(at, std::string::npos) << what;
      t.replace(at, what.size(), by);
    }
    return t;
  };
  const struct {
    const char* what;
    std::string text;
    ErrorKind kind;
    std::string error;
    size_t refused;
  } cases[] = {
      {"a byte-order mark", bom + text, ErrorKind::None, "", 0},
      {"not an ASPEN file", replaced("[ASPEN RELAY DATABASE]", "NOT AN ASPEN FILE"), ErrorKind::NotAspen,
       "The .txt file is not in ASPEN format.", 0},
      {"a blank after the heading", replaced("[ASPEN RELAY DATABASE]", "[ASPEN RELAY DATABASE] "), ErrorKind::NotAspen,
       "The .txt file is not in ASPEN format.", 0},
      {"two byte-order marks", bom + bom + text, ErrorKind::NotAspen, "The .txt file is not in ASPEN format.", 0},
      {"an empty text", "", ErrorKind::NotAspen, "The .txt file is not in ASPEN format.", 0},
      {"refused values", replaced("'FREQUENCY','50/60','60'", "'FREQUENCY','50/60','abc'"), ErrorKind::RefusedValues,
       "line 22: \"FREQUENCY\": \"abc\" is none of: 60, 50", 1},
      {"three refused values",
       with_all({{"'FREQUENCY','50/60','60'", "'FREQUENCY','50/60','abc'"},
                 {"'NOMINAL VOLTAGE','50-140','120.0'", "'NOMINAL VOLTAGE','50-140','x'"},
                 {"'NOMINAL CURRENT','0.5-6','5.00'", "'NOMINAL CURRENT','0.5-6','?'"}}),
       ErrorKind::RefusedValues, "", 3},
      {"a line out of step", replaced("3,'SS'='FREQUENCY','50/60','60','Hz'\r\n", ""), ErrorKind::OutOfStep, "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ImportResult r = import_text(c.text);
    EXPECT_EQ(r.ok, c.kind == ErrorKind::None);
    EXPECT_EQ(r.error_kind, c.kind);
    EXPECT_EQ(r.error.empty(), r.ok);
    if (!c.error.empty()) {
      EXPECT_EQ(r.error, c.error);
    }
    if (r.ok) {
      EXPECT_TRUE(r.settings_file == dat);
    }
    size_t refused = 0;
    for (const Finding& f : r.findings) refused += f.kind == Finding::Kind::Refused;
    EXPECT_EQ(refused, c.refused);
    if (refused > 1) {
      EXPECT_EQ(r.error, r.findings[0].message() + " (and " + std::to_string(refused - 1) + " more refused values)");
    }
    // The check reads the text as the import does.
    const std::vector<std::string> problems = check_text(c.text);
    if (c.kind == ErrorKind::NotAspen) {
      EXPECT_EQ(problems, std::vector<std::string>{c.error});
    } else {
      EXPECT_EQ(problems.size(), r.findings.size() + (c.kind == ErrorKind::OutOfStep));
    }
  }
  // Export and the comparison say their kind too.
  const ExportResult e = export_settings("short");
  EXPECT_EQ(e.error_kind, ErrorKind::NotSettingsFile);
  EXPECT_FALSE(e.error.empty());
  EXPECT_EQ(list_settings("short").error_kind, ErrorKind::NotSettingsFile);
  const Comparison c = compare_settings(dat, "short");
  EXPECT_EQ(c.error_kind, ErrorKind::NotSettingsFile);
  EXPECT_EQ(c.error_side, 2);
}

// Every reader of a text in the library opens it alike: a text with one
// byte-order mark before its heading reads as the text without it, and
// anything else before the heading (a second mark, half a mark, a blank)
// makes it a text not in ASPEN format, for the import, the check and the
// report alike.
TEST(Api, EveryReaderOfATextOpensItAlike) {
  const std::string text = export_ok(read_file(SETXFER_SOURCE_DIR "/examples/generator-1-form-e.dat"));
  const std::string bom = "\xEF\xBB\xBF";
  const std::string not_aspen = "The .txt file is not in ASPEN format.";
  const ImportResult plain = import_text(text);
  ASSERT_TRUE(plain.ok);
  const std::vector<std::string> plain_check = check_text(text);
  ASSERT_FALSE(plain_check.empty());  // the example's values outside their ranges
  const Report plain_report = settings_report(ReportFile{"g.txt", text, true});
  ASSERT_TRUE(plain_report.ok) << plain_report.error;
  const struct {
    const char* what;
    std::string text;
    bool opens;
  } cases[] = {
      {"a byte-order mark", bom + text, true},
      {"two byte-order marks", bom + bom + text, false},
      {"half a byte-order mark", "\xEF\xBB" + text, false},
      {"a blank before the heading", " " + text, false},
      {"a byte-order mark after a blank", " " + bom + text, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ImportResult r = import_text(c.text);
    const CheckReport check = check_relay_text(c.text);
    const Report report = settings_report(ReportFile{"g.txt", c.text, true});
    if (c.opens) {
      EXPECT_TRUE(r.ok) << r.error;
      EXPECT_TRUE(r.settings_file == plain.settings_file);
      EXPECT_EQ(check_text(c.text), plain_check);
      EXPECT_EQ(check.status, 1);
      ASSERT_TRUE(report.ok) << report.error;
      EXPECT_TRUE(report.html == plain_report.html);
    } else {
      EXPECT_EQ(r.error_kind, ErrorKind::NotAspen);
      EXPECT_EQ(r.error, not_aspen);
      EXPECT_EQ(check_text(c.text), std::vector<std::string>{not_aspen});
      EXPECT_EQ(check.status, 2);
      ASSERT_EQ(check.findings.size(), 1u);
      EXPECT_EQ(check.findings[0].kind, "not_aspen");
      EXPECT_FALSE(report.ok);
      EXPECT_EQ(report.error, "the text does not convert: " + not_aspen);
    }
  }
}

// The check gives the import's findings as the command line words them, then
// its error, and writes nothing.
TEST(Api, CheckOfATextIsTheImportsFindingsThenItsError) {
  const std::string text = export_ok(read_file(SETXFER_SOURCE_DIR "/examples/generator-1-form-e.dat"));
  auto with = [&](std::string_view line, std::string_view by) {
    std::string t = text;
    const size_t at = t.find(line);
    EXPECT_NE(at, std::string::npos) << line;
    return t.replace(at, line.size(), by);
  };
  const struct {
    const char* what;
    std::string text;
    std::vector<std::string> expected;  // empty: the import's own, not checked further
  } cases[] = {
      {"a refused value", with("'FREQUENCY','50/60','60'", "'FREQUENCY','50/60','abc'"),
       {"line 22: \"FREQUENCY\": \"abc\" is none of: 60, 50"}},
      {"a value that reads back otherwise",
       with("'SYN CHK DELTA FREQUENCY','1-500','0.483'", "'SYN CHK DELTA FREQUENCY','1-500','0.4835'"),
       {"line 147: \"SYN CHK DELTA FREQUENCY\": \"0.4835\" reads back as \"0.483\""}},
      {"a line out of step", with("3,'SS'='FREQUENCY','50/60','60','Hz'\r\n", ""), {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ImportResult r = import_text(c.text);
    std::vector<std::string> expected;
    std::vector<std::string> besides_ranges;  // the example holds values outside their ranges
    for (const Finding& f : r.findings) {
      expected.push_back(f.message());
      if (f.kind != Finding::Kind::OutsideRange) besides_ranges.push_back(f.message());
    }
    if (r.error_kind == ErrorKind::OutOfStep) {
      expected.push_back(r.error);
      besides_ranges.push_back(r.error);
    }
    // A failure always says what is wrong.
    EXPECT_EQ(r.error.empty(), r.ok);
    EXPECT_FALSE(expected.empty());
    if (!c.expected.empty()) {
      EXPECT_EQ(besides_ranges, c.expected);
    }
    EXPECT_EQ(check_text(c.text), expected);
  }
}

// A file that holds what the importer writes has nothing wrong with it; a
// damaged one has what is wrong with it named, and only that.
TEST(Api, CheckOfASettingsFile) {
  for (const Variant& v : kVariants) {
    for (gen::Values values : {gen::Values::Random, gen::Values::Edge, gen::Values::Realistic}) {
      SCOPED_TRACE(label(v, 3) + " values " + std::to_string(static_cast<int>(values)));
      const std::string dat = generated(v, 3, values, true);
      EXPECT_EQ(check_settings_file(dat), std::vector<std::string>{});

      std::string sum = dat;
      sum[kChecksumOffset] = static_cast<char>(sum[kChecksumOffset] ^ 0x5A);
      EXPECT_EQ(check_settings_file(sum), std::vector<std::string>{"checksum does not match: the file may be damaged"});

      std::string key = dat;
      key[kHeaderSize + 5 * record_size(v.form)] = '?';
      const std::vector<std::string> found = check_settings_file(key);  // the checksum counts the key
      ASSERT_EQ(found.size(), 2U);
      EXPECT_EQ(found[0].rfind("record 5 holds key \"?", 0), 0U) << found[0];
      EXPECT_EQ(found[1], "checksum does not match: the file may be damaged");
      // A key byte that does not print is shown as \xNN, also from 0x80 on.
      key[kHeaderSize + 5 * record_size(v.form)] = '\xE9';
      key[kHeaderSize + 5 * record_size(v.form) + 1] = '\x01';
      EXPECT_EQ(check_settings_file(key)[0].rfind("record 5 holds key \"\\xE9\\x01T\" and instance 6", 0), 0U)
          << check_settings_file(key)[0];

      const std::string cut = dat.substr(0, min_export_size(v.form) - 1);
      EXPECT_EQ(check_settings_file(cut), std::vector<std::string>{export_settings(cut).error});
    }
  }
}

// The check of a settings file counts the bytes that no setting line
// carries and that are not zero where the file the conversion writes from
// it holds zero: the same count as the settings file that the file's text,
// exported and imported again, gives, over files with random bytes in every
// place the layout leaves free, in each form and header tail.
TEST(Api, CheckCountsTheUncarriedBytesTheConversionWouldClear) {
  std::vector<Variant> variants(std::begin(kVariants), std::end(kVariants));
  variants.push_back({Form::E, "0101"});
  variants.push_back({Form::A, "00"});
  variants.push_back({Form::E, ""});
  for (const Variant& v : variants) {
    for (uint64_t seed = 1; seed <= 8; ++seed) {
      SCOPED_TRACE(label(v, seed));
      for (const auto& [values, canonical] : {std::pair{gen::Values::Random, false}, std::pair{gen::Values::Random, true},
                                             std::pair{gen::Values::Edge, false}}) {
        const std::string dat = generated(v, seed, values, canonical);
        const std::string back = import_ok(export_ok(dat));
        const std::vector<bool> carried = carried_bytes(dat);
        size_t stray = 0;
        for (size_t i = 0; i < std::min(dat.size(), back.size()); ++i) {
          if (!carried[i] && back[i] == '\0' && dat[i] != '\0') ++stray;
        }
        if (values == gen::Values::Random) {
          EXPECT_EQ(canonical, stray == 0);
        }
        std::string found;
        for (const CheckFinding& f : check_settings(dat).findings) {
          if (f.kind == "uncarried_bytes") found = f.message;
        }
        EXPECT_EQ(found, stray == 0 ? "" : std::to_string(stray) + (stray == 1 ? " byte that no setting line carries is not zero"
                                                                          : " bytes that no setting line carries are not zero"));
      }
    }
  }
}

TEST(Api, VersionIsTheProjects) { EXPECT_EQ(version(), SETXFER_VERSION); }

}  // namespace
}  // namespace setxfer::test
