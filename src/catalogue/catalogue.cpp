// The catalogue's tables, compiled once with one character array, the group
// order and the element list.
#include "catalogue/catalogue.h"
#include "catalogue/definitions.h"

#include <array>
#include <charconv>
#include <iterator>
#include <vector>

#include "formats/settings_file.h"

namespace setxfer::cat {
namespace {

constexpr auto kTables = compile_tables<Group, table_size(kGroupDefs)>(PoolId::Catalogue, kGroupDefs);
constexpr auto kGroups = link_tables(kTables);

}  // namespace

constexpr std::array<std::string_view, 80> kElementList{
    // bits 0-15: mask words 18 / 34
    "21 #1", "21 #2", "24DT #1", "24DT #2", "24IT", "27 #1", "27 #2", "27TN #1", "27TN #2", "32 #1", "32 #2",
    "40 #1", "40 #2", "46DT", "46IT", "50 #1",
    // bits 16-31: words 20 / 36
    "50/27", "50BF", "50DT #1", "50DT #2", "50N", "51N", "21 #3", "51V", "59 #1", "59 #2", "59N #1", "59N #2",
    "60FL", "64B", "64F #1", "64F #2",
    // bits 32-47: words 22 / 38
    "64S", "78", "81 #1", "81 #2", "81 #3", "81 #4", "81R #1", "81R #2", "87 #1", "87 GD", "25S", "25D", "", "",
    "27 #3", "32 #3",
    // bits 48-63: words 24 / 40
    "50 #2", "59 #3", "59D", "59N #3", "67NDT", "67NIT", "87 #2", "49 #1", "49 #2", "BM", "", "TC", "81A #1",
    "81A #2", "81A #3", "81A #4",
    // bits 64-79: words 26 / 42
    "XPRL #1", "XPRL #2", "XPRL #3", "XPRL #4", "XPRL #5", "XPRL #6", "40VC #1", "40VC #2", "59X #1", "59X #2",
    "81A #5", "81A #6", "", "", "", ""};

namespace {

// The file layout's tables restate what the rows say; they are held to the
// rows here, where both are seen.

// The header texts: the text rows, in file order, at the offsets and widths
// of the layout's text fields.
constexpr bool text_fields_match_rows() {
  size_t t = 0;
  for (const LineDef& l : kLineDefs) {
    if (l.fmt != Fmt::Text) continue;
    if (t == kTextFields.size() || l.f.off != kTextFields[t].offset || l.width != kTextFields[t].width) return false;
    ++t;
  }
  return t == kTextFields.size();
}
static_assert(text_fields_match_rows(), "kTextFields restates the text rows of groups_ss.def");

// The record table: each record is the record of one element, the records
// of one key's elements carry one record key, and each record key numbers
// its records 1, 2, ... in record order.
constexpr bool record_ids_match_groups() {
  std::array<int, kRecordCount> group_of_record{};
  group_of_record.fill(-1);
  for (size_t g = 0; g < kGroupDefs.size(); ++g) {
    const GroupDef& d = kGroupDefs[g];
    if (d.first_record < 0) continue;
    for (int k = 0; k < d.count; ++k) {
      const size_t r = static_cast<size_t>(d.first_record + k);
      if (r >= kRecordCount || group_of_record[r] >= 0) return false;
      group_of_record[r] = static_cast<int>(g);
    }
  }
  for (size_t r = 0; r < kRecordCount; ++r) {
    if (group_of_record[r] < 0) return false;
    uint16_t instance = 1;
    for (size_t q = 0; q < r; ++q) {
      const bool same_element_key = kGroupDefs[static_cast<size_t>(group_of_record[q])].key ==
                                    kGroupDefs[static_cast<size_t>(group_of_record[r])].key;
      const bool same_record_key = kRecordIds[q].key == kRecordIds[r].key;
      if (same_element_key && !same_record_key) return false;
      if (same_record_key) ++instance;
    }
    if (kRecordIds[r].instance != instance) return false;
  }
  return true;
}
static_assert(record_ids_match_groups(), "kRecordIds restates the record map of the groups");

// The element list: every element of the groups once, by its name (the key,
// and " #n" where the key has several elements), but for two names spelt
// otherwise; and the two 40VC elements, whose settings the 40 records hold.
constexpr std::pair<std::string_view, std::string_view> kListSpellings[] = {{"87GD", "87 GD"}, {"TCM", "TC"}};
constexpr std::string_view kListOnly[] = {"40VC #1", "40VC #2"};

constexpr size_t list_count(std::string_view name) {
  size_t n = 0;
  for (std::string_view e : kElementList) n += e == name ? 1 : 0;
  return n;
}
constexpr bool element_list_matches_groups() {
  size_t named = 0;
  for (size_t g = 0; g < kGroupDefs.size(); ++g) {
    const GroupDef& d = kGroupDefs[g];
    if (d.first_record < 0 || (g > 0 && kGroupDefs[g - 1].key == d.key)) continue;
    std::string_view key = d.key;
    for (const auto& [group_key, spelt] : kListSpellings) key = key == group_key ? spelt : key;
    int elements = 0;
    for (size_t h = g; h < kGroupDefs.size() && kGroupDefs[h].key == d.key; ++h) elements += kGroupDefs[h].count;
    for (int n = 1; n <= elements; ++n) {
      // "KEY #n" with n of at most two digits.
      std::array<char, 16> name{};
      size_t len = 0;
      for (char c : key) name[len++] = c;
      if (elements > 1) {
        name[len++] = ' ';
        name[len++] = '#';
        if (n >= 10) name[len++] = static_cast<char>('0' + n / 10);
        name[len++] = static_cast<char>('0' + n % 10);
      }
      if (list_count(std::string_view(name.data(), len)) != 1) return false;
      ++named;
    }
  }
  for (std::string_view only : kListOnly) {
    if (list_count(only) != 1) return false;
    ++named;
  }
  size_t listed = 0;
  for (std::string_view e : kElementList) listed += e.empty() ? 0 : 1;
  return named == listed;
}
static_assert(element_list_matches_groups(), "kElementList names each element of the groups once");

}  // namespace

std::span<const Group> export_groups() { return kGroups; }
const Line* const kFirstRow = kTables.rows.data();

const Line& row_of(Id id) {
  const RowPlace p = place_of(id);
  return export_groups()[p.group].lines[p.line];
}

const Group& group_of(Id id) { return export_groups()[place_of(id).group]; }

namespace {

// The element-list names by their first two characters: the names of bits
// order[start[h]] to order[start[h + 1] - 1] start with two characters of
// bucket h (names of fewer characters are looked for one by one).
struct ElementNames {
  static constexpr size_t kBuckets = 256;
  static size_t bucket(char a, char b) {
    return (static_cast<uint8_t>(a) * 31U + static_cast<uint8_t>(b)) & (kBuckets - 1);
  }
  std::array<uint8_t, kBuckets + 1> start{};
  std::array<uint8_t, kElementList.size()> order{};
  std::array<bool, 256> first{};  // some name of two characters or more starts with the character
  bool short_names = false;       // some name has fewer than two characters
};

const ElementNames& element_names() {
  static const ElementNames names = [] {
    ElementNames e;
    for (std::string_view name : kElementList) {
      if (name.size() == 1) e.short_names = true;
      if (name.size() >= 2) {
        // Counts go one slot higher, so that the running sum below turns start[h] into the number
        // of names in buckets before h. Names starting with "21" give 50 * 31 + 49 = 1599, bucket
        // 63, counted in start[64].
        ++e.start[ElementNames::bucket(name[0], name[1]) + 1];
        e.first[static_cast<uint8_t>(name[0])] = true;
      }
    }
    for (size_t h = 1; h < e.start.size(); ++h) e.start[h] = static_cast<uint8_t>(e.start[h] + e.start[h - 1]);
    // Filling advances a copy, because start must keep the bucket boundaries.
    std::array<uint8_t, ElementNames::kBuckets + 1> next = e.start;
    for (size_t b = 0; b < kElementList.size(); ++b) {
      const std::string_view name = kElementList[b];
      if (name.size() >= 2) e.order[next[ElementNames::bucket(name[0], name[1])]++] = static_cast<uint8_t>(b);
    }
    return e;
  }();
  return names;
}

}  // namespace

// The element-list names found in a text, by the two characters each starts
// with.
std::array<uint16_t, 5> element_names_in(std::string_view text) {
  std::array<uint16_t, 5> words{};
  const auto set = [&](size_t b) { words[b / 16] = static_cast<uint16_t>(words[b / 16] | (1U << (b % 16))); };
  const ElementNames& names = element_names();
  if (names.short_names) {
    for (size_t b = 0; b < kElementList.size(); ++b) {
      const std::string_view name = kElementList[b];
      if (name.size() == 1 && text.find(name) != std::string_view::npos) set(b);
    }
  }
  // Writing the bound as i + 1 keeps an empty text from wrapping around. Names match anywhere,
  // without word boundaries: "178" sets the bit of "78".
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (!names.first[static_cast<uint8_t>(text[i])]) continue;
    const size_t h = ElementNames::bucket(text[i], text[i + 1]);
    for (size_t j = names.start[h]; j < names.start[h + 1]; ++j) {
      const size_t b = names.order[j];
      const std::string_view name = kElementList[b];
      if (text.size() - i < name.size()) continue;
      size_t k = 0;
      while (k < name.size() && text[i + k] == name[k]) ++k;
      // Different character pairs can share a bucket, so only a full match counts.
      if (k == name.size()) set(b);
    }
  }
  return words;
}

namespace {

// No element-list name holds an apostrophe or a comma, so that none runs
// across the end of a setting line's field; nor a blank before a digit, nor
// a blank at either end, so that none runs from a setting name into the
// element number written after it.
constexpr bool names_stay_in_fields() {
  for (std::string_view name : kElementList) {
    if (name.find_first_of("',") != std::string_view::npos) return false;
    if (!name.empty() && (name.front() == ' ' || name.back() == ' ')) return false;
    for (size_t i = 0; i + 1 < name.size(); ++i) {
      if (name[i] == ' ' && name[i + 1] >= '0' && name[i + 1] <= '9') return false;
    }
  }
  return true;
}
static_assert(names_stay_in_fields());

constexpr size_t kRowCount = std::size(kLineDefs);
constexpr std::array<bool, kRowCount> kNameInOwnTexts = [] {
  std::array<bool, kRowCount> t{};
  size_t r = 0;
  for (const GroupDef& g : kGroupDefs) {
    for (const LineDef& l : g.lines) {
      bool any = l.fmt != Fmt::InitFunc;
      for (std::string_view own : {g.key, l.name(), l.ranges()[0], l.unit()}) {
        if (any) break;
        for (std::string_view name : kElementList) {
          if (!name.empty() && own.find(name) != std::string_view::npos) any = true;
        }
      }
      t[r++] = any;
    }
  }
  return t;
}();

}  // namespace

bool element_name_in_own_texts(size_t at) { return kNameInOwnTexts[at]; }

// Words {3, 0, 0, 0, 0} give " 21 #1, 21 #2" in quotes: the closing quote overwrites the last
// comma. Bits without a name are passed over, and a mask holding no others gives None.
void append_element_list(std::string& out, const std::array<uint16_t, 5>& words) {
  const size_t mark = out.size();
  out += '"';
  bool any = false;
  for (size_t b = 0; b < kElementList.size(); ++b) {
    if (((words[b / 16] >> (b % 16)) & 1U) && !kElementList[b].empty()) {
      out += ' ';
      out += kElementList[b];
      out += ',';
      any = true;
    }
  }
  if (!any) {
    // Takes back just the opening quote; what the caller had in out stays.
    out.resize(mark);
    out += "None";
    return;
  }
  out.back() = '"';
}

bool range_numbers(std::string_view r, double& lo, double& hi) {
  const auto ends = range_ends(r);
  if (!ends) return false;
  const auto num = [](std::string_view s, double& v) {
    const auto res = std::from_chars(s.data(), s.data() + s.size(), v);
    return res.ec == std::errc{} && res.ptr == s.data() + s.size();
  };
  return num(ends->first, lo) && num(ends->second, hi) && lo <= hi;
}

std::string_view loss_reason(Loss why) {
  switch (why) {
    case Loss::None:
      return {};
    case Loss::Instance:
      return "instance numbers come from the record table, not from the text";
    case Loss::CommentByte:
      return "the importer keeps 254 of the 255 bytes; the last becomes 0";
    case Loss::PlainTail:
      return "the plain header tail (EXTIOFLAG 0000) holds fixed bytes where the word would be";
    case Loss::CodeWithoutText:
      return "a code the line has no text for writes no line and reads back as 0";
    case Loss::VtCode:
      return "follows the VT configuration code, whose codes above 2 the system line writes as Line to Line (0)";
  }
  return {};
}

const Line* row_named(std::string_view key, std::string_view name) {
  for (const Group& g : export_groups()) {
    if (g.key.view() != key) continue;
    for (int k = 0; k < g.count; ++k) {
      for (const Line& l : g.lines) {
        for (const Text& piece : {l.name(), l.alt_name()}) {
          if (piece.empty()) continue;
          std::string full(piece.view());
          if (takes_element_number(g, l)) full += " " + std::to_string(element_number(g, k));
          if (full == name) return &l;
        }
      }
    }
  }
  return nullptr;
}

}  // namespace setxfer::cat

const char* const setxfer::kPoolCharsCatalogue = setxfer::cat::kTables.pool.chars.data();
