// The group order of the catalogue and the element list.
#include "catalogue/catalogue.h"

#include <charconv>
#include <vector>

namespace setxfer::cat {

const std::array<std::string_view, 80> kElementList{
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

std::span<const Group> export_groups() {
  static const std::vector<Group> all = [] {
    std::vector<Group> v;
    for (auto part : {groups_ss(), groups_21_to_27tn(), groups_32_to_5027(), groups_51n_to_60fl(), groups_64b_to_81r(),
                      groups_87_to_xprl()}) {
      v.insert(v.end(), part.begin(), part.end());
    }
    return v;
  }();
  return all;
}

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
        ++e.start[ElementNames::bucket(name[0], name[1]) + 1];
        e.first[static_cast<uint8_t>(name[0])] = true;
      }
    }
    for (size_t h = 1; h < e.start.size(); ++h) e.start[h] = static_cast<uint8_t>(e.start[h] + e.start[h - 1]);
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
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (!names.first[static_cast<uint8_t>(text[i])]) continue;
    const size_t h = ElementNames::bucket(text[i], text[i + 1]);
    for (size_t j = names.start[h]; j < names.start[h + 1]; ++j) {
      const size_t b = names.order[j];
      const std::string_view name = kElementList[b];
      if (text.size() - i < name.size()) continue;
      size_t k = 0;
      while (k < name.size() && text[i + k] == name[k]) ++k;
      if (k == name.size()) set(b);
    }
  }
  return words;
}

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
    out.resize(mark);
    out += "None";
    return;
  }
  out.back() = '"';
}

bool range_numbers(std::string_view r, double& lo, double& hi) {
  size_t sep = r.find(" to ");
  size_t skip = 4;
  if (sep == std::string_view::npos) {
    sep = r.find('-', 1);  // after a sign of LO
    skip = 1;
  }
  if (sep == std::string_view::npos) return false;
  const auto num = [](std::string_view s, double& v) {
    const auto res = std::from_chars(s.data(), s.data() + s.size(), v);
    return res.ec == std::errc{} && res.ptr == s.data() + s.size();
  };
  return num(r.substr(0, sep), lo) && num(r.substr(sep + skip), hi) && lo <= hi;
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
          if (g.numbered && l.suffix) full += " " + std::to_string(g.first_number + k);
          if (full == name) return &l;
        }
      }
    }
  }
  return nullptr;
}

}  // namespace setxfer::cat
