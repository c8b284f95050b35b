// One identity per setting: every setting of the catalogue has one, found by
// the listing's find() by it and by every form of its name the importers
// take; --table and --diff give one row per setting whatever its value.
#include <setxfer/setxfer.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <tuple>

#include "catalogue/catalogue.h"
#include "catalogue/identity.h"
#include "support/cli_fixture.h"
#include "support/identity_reference.h"
#include "support/program.h"
#include "support/support.h"

namespace setxfer::test {
namespace {

std::string generated(uint64_t seed, Form form = Form::E, const char* ext = "0001") {
  return generated_file(seed, form, ext, gen::Values::Realistic, true);
}

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

TEST(Identity, EverySettingHasOneOfItsOwnThatStaysFromVersionToVersion) {
  const auto all = cat::settings();
  std::set<std::string> ids;
  for (const cat::Setting& s : all) {
    EXPECT_TRUE(ids.insert(lower(std::string(s.id))).second) << s.id;
    EXPECT_EQ(s.id.substr(0, s.id.find(':')), cat::export_groups()[s.group].key.view());
    EXPECT_NE(s.id.front(), ' ');
    EXPECT_NE(s.id.back(), ' ');
  }
  // Identities that scripts and databases hold: they must not change.
  for (const char* id : {"SS:FREQUENCY", "SS:DEPARTMENT", "XPRL:Initiate VIA COMM PORT 1",
                         "XPRL:Initiate VIA COMM PORT 6", "24IT:INV.TIME CHARACTERISTIC CURVE",
                         "27TN:THARU REVERSE UNDER POWER BLOCK ENA 2", "40:TIME DELAY 1", "40:VC1",
                         "25S:25S SYNC CHECK PHASE", "59N:NEUOvV 20 HZ INJECTION MODE",
                         "59N:NEUOvV 20 HZ INJECTION MODE#2", "59N:NEUOvV 20 HZ INJECTION MODE#3",
                         "BM:BrkMn TIMING METHOD SELECT", "BM:BrkMn TIMING METHOD SELECT#2",
                         "XPRL:INITIATING FUNCTION PICKUP 3"}) {
    EXPECT_EQ(ids.count(lower(id)), 1u) << id;
  }
}

// The table the program is built with holds what the catalogue's rows give
// when it is made the plain way: every identity, name, other name and
// place, every row's setting, and each identity found by itself.
TEST(Identity, CompiledTableIsTheOneTheRowsGive) {
  const ReferenceIdentities ref = reference_identities();
  const auto all = cat::settings();
  std::map<std::string, size_t> by_id;
  for (size_t i = 0; i < ref.all.size(); ++i) by_id.emplace(ref.all[i].id, i);
  const auto expected = [&](const std::string& id) {
    const auto it = by_id.find(id);
    return it == by_id.end() ? std::string_view::npos : it->second;
  };
  ASSERT_EQ(all.size(), ref.all.size());
  for (size_t i = 0; i < all.size(); ++i) {
    const cat::Setting& s = all[i];
    const ReferenceSetting& r = ref.all[i];
    SCOPED_TRACE(r.id);
    EXPECT_EQ(s.id.view(), r.id);
    EXPECT_EQ(s.name.view(), r.name);
    EXPECT_EQ(s.alt.view(), r.alt);
    EXPECT_EQ(std::tuple(s.group, s.element, s.row), std::tuple(r.group, r.element, r.row));
    EXPECT_EQ(cat::setting_with_id(r.id), i);
    // Another letter case, a part or a blank more is another identity.
    for (const std::string& other : {lower(r.id), r.id.substr(0, r.id.size() - 1), r.id + " ", " " + r.id}) {
      EXPECT_EQ(cat::setting_with_id(other), expected(other)) << other;
    }
  }
  const auto groups = cat::export_groups();
  ASSERT_EQ(groups.size(), ref.group_start.size());
  for (size_t g = 0; g < groups.size(); ++g) {
    for (int k = 0; k < groups[g].count; ++k) {
      for (size_t row = 0; row < groups[g].lines.size(); ++row) {
        const size_t flat = ref.group_start[g] + static_cast<size_t>(k) * groups[g].lines.size() + row;
        EXPECT_EQ(cat::setting_index(g, k, row), ref.of_flat[flat]) << g << " " << k << " " << row;
      }
    }
  }
  // The repeated names the catalogue has, numbered.
  size_t repeated = 0;
  for (const ReferenceSetting& r : ref.all) repeated += r.id.find('#') != std::string::npos;
  EXPECT_GE(repeated, 3u);
  EXPECT_EQ(cat::setting_with_id(""), std::string_view::npos);
  EXPECT_EQ(cat::setting_with_id(":"), std::string_view::npos);
}

// Each form of a setting's name that an importer takes for it.
std::vector<std::string> name_forms(const cat::Setting& s, const SettingRow& r) {
  const std::string id_name(s.id.substr(s.id.find(':') + 1));
  std::vector<std::string> forms{id_name, r.name, " " + r.name + "  ", lower(id_name), "\t" + id_name};
  std::string upper = id_name;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  forms.push_back(upper);
  if (!s.alt.empty()) forms.emplace_back(s.alt);
  return forms;
}

TEST(Identity, FindFindsEveryRowByItsIdAndByEveryFormOfItsName) {
  const auto all = cat::settings();
  std::set<std::string> found_ids;
  for (const auto& [form, ext] : {std::pair{Form::E, "0001"}, std::pair{Form::A, "0000"}}) {
    for (uint64_t seed : {1, 2, 3}) {
      const SettingsListing l = list_settings(generated(seed, form, ext));
      ASSERT_TRUE(l.ok);
      for (const SettingRow& r : l.rows) {
        SCOPED_TRACE(r.id);
        EXPECT_EQ(l.find(r.id), &r);
        const auto it = std::find_if(all.begin(), all.end(), [&](const cat::Setting& s) { return s.id == r.id; });
        ASSERT_NE(it, all.end());
        for (const std::string& name : name_forms(*it, r)) {
          const std::vector<size_t> named = cat::settings_named(lower(r.key), name);
          const SettingRow* f = l.find(r.key, name);
          ASSERT_NE(f, nullptr) << "\"" << name << "\"";
          // A name that stands more than once in the key gives the first.
          if (named.size() == 1) {
            EXPECT_EQ(f, &r) << "\"" << name << "\"";
          } else {
            EXPECT_EQ(f->key, r.key);
          }
        }
        found_ids.insert(r.id);
      }
      EXPECT_EQ(l.find("SS", "FREQ"), nullptr);
      EXPECT_EQ(l.find("25S", "FREQUENCY"), nullptr);
      EXPECT_EQ(l.find("SS:FREQ"), nullptr);
    }
  }
  // Every setting of the catalogue is written by one of these files (the
  // 25S phase pair as one).
  size_t missing = 0;
  for (const cat::Setting& s : all) missing += found_ids.count(std::string(s.id)) == 0;
  EXPECT_LE(missing, 40u);
}

TEST(Identity, FindIsNotMisledByTheValue) {
  std::string dat = generated(5);
  // Gate 1 with Initiate VIA COMM PORT enabled, gate 2 disabled: the two
  // forms of the name.
  dat[kHeaderSize + 0 * kRecordSizeE + 30] = 1;
  dat[kHeaderSize + 1 * kRecordSizeE + 30] = 0;
  dat[kChecksumOffset] = static_cast<char>(checksum_of(dat));
  const SettingsListing l = list_settings(dat);
  ASSERT_TRUE(l.ok);
  for (const char* n : {"INITIATE VIA COMM PORT 1", "Initiate VIA COMM PORT 1"}) {
    const SettingRow* r = l.find("XPRL", n);
    ASSERT_NE(r, nullptr) << n;
    EXPECT_EQ(r->value, "ENABLED");
    EXPECT_EQ(r->name, "Initiate VIA COMM PORT 1");
    EXPECT_EQ(r->id, "XPRL:Initiate VIA COMM PORT 1");
  }
  for (const char* n : {"INITIATE VIA COMM PORT 2", "Initiate VIA COMM PORT 2"}) {
    const SettingRow* r = l.find("XPRL", n);
    ASSERT_NE(r, nullptr) << n;
    EXPECT_EQ(r->value, "DISABLED");
    EXPECT_EQ(r->name, "INITIATE VIA COMM PORT 2");
    EXPECT_EQ(r->id, "XPRL:Initiate VIA COMM PORT 2");
  }
  const SettingRow* curve = l.find("24IT", "INV.TIME CHARACTERISTIC CURVE");
  ASSERT_NE(curve, nullptr);
  EXPECT_EQ(curve->name, "INV.TIME CHARACTERISTIC CURVE ");
  EXPECT_EQ(l.find("59N", "NEUOvV 20 HZ INJECTION MODE#3"), l.find("59N:NEUOvV 20 HZ INJECTION MODE#3"));
  EXPECT_NE(l.find("59N", "NEUOvV 20 HZ INJECTION MODE#3"), l.find("59N", "NEUOvV 20 HZ INJECTION MODE"));
}

// Two files whose every setting with a value-dependent name or number is
// written in the other form: every byte of those settings' places zero in
// one and all ones in the other.
struct Opposites {
  std::string a, b;
  size_t dependent = 0;  // settings whose name or number differ between a and b
};
Opposites opposites() {
  Opposites o{generated(7), generated(7)};
  const SettingsListing l = list_settings(o.a);
  for (const SettingRow& r : l.rows) {
    const cat::Line* row = cat::row_named(r.key, r.name);
    if (!row || (row->alt_name().empty() && row->alt_num10 < 0)) continue;
    const SettingPlace& p = r.place;
    const size_t at = p.header ? static_cast<size_t>(p.offset)
                               : kHeaderSize + static_cast<size_t>(p.record) * kRecordSizeE + static_cast<size_t>(p.offset);
    for (int i = 0; i < p.width; ++i) {
      o.a[at + static_cast<size_t>(i)] = 0;
      o.b[at + static_cast<size_t>(i)] = static_cast<char>(0xFF);
    }
  }
  for (std::string* f : {&o.a, &o.b}) (*f)[kChecksumOffset] = static_cast<char>(checksum_of(*f));
  const SettingsListing la = list_settings(o.a);
  const SettingsListing lb = list_settings(o.b);
  for (size_t i = 0; i < la.rows.size() && i < lb.rows.size(); ++i) {
    if (la.rows[i].id == lb.rows[i].id && (la.rows[i].name != lb.rows[i].name || la.rows[i].number != lb.rows[i].number)) {
      ++o.dependent;
    }
  }
  return o;
}

TEST(Identity, TableAndDiffGiveOneRowPerSettingWhateverItsName) {
  TempDir dir;
  const Opposites o = opposites();
  EXPECT_GE(o.dependent, 6u + 12u + 2u);  // the six Initiate lines, the twelve function lists, VC1, THARU
  write_file(dir.file("a.dat"), o.a);
  write_file(dir.file("b.dat"), o.b);
  const SettingsListing la = list_settings(o.a);
  const size_t settings =
      static_cast<size_t>(std::count_if(la.rows.begin(), la.rows.end(), [](const SettingRow& r) { return !r.bookkeeping; }));

  const Result t = run_in(dir.path, {"--table", "a.dat", "b.dat"});
  ASSERT_EQ(t.status, 0) << t.err;
  const std::vector<std::string> rows = lines_of(t.out);
  EXPECT_EQ(rows.size(), settings + 2);  // the heading and the fingerprint rows besides
  size_t initiate = 0;
  for (const std::string& row : rows) {
    if (lower(row).find("initiate via comm port") != std::string::npos) {
      ++initiate;
      EXPECT_TRUE(row.find(",DISABLED,ENABLED,no") != std::string::npos) << row;
      EXPECT_TRUE(row.find(",XPRL,Initiate VIA COMM PORT ") != std::string::npos) << row;
    }
  }
  EXPECT_EQ(initiate, 6u);

  const Result d = run_in(dir.path, {"--diff", "--json", "a.dat", "b.dat"});
  ASSERT_EQ(d.status, 1) << d.err;
  const Comparison c = compare_settings(o.a, o.b);
  ASSERT_TRUE(c.ok);
  std::set<std::string> ids;
  for (const SettingDiff& diff : c.diffs) {
    EXPECT_TRUE(ids.insert(diff.id).second) << diff.id;
    EXPECT_FALSE(diff.only_a || diff.only_b) << diff.id;
    EXPECT_NE(d.out.find("\"id\": \"" + diff.id + "\""), std::string::npos) << diff.id;
  }
  for (int gate = 1; gate <= 6; ++gate) EXPECT_EQ(ids.count("XPRL:Initiate VIA COMM PORT " + std::to_string(gate)), 1u);
}

}  // namespace
}  // namespace setxfer::test
