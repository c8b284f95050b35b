// TRELAY texts for tests; see trelay_order.h.
#include "support/trelay_order.h"

#include <algorithm>
#include <cctype>

#include "catalogue/catalogue.h"
#include "formats/text_layout.h"
#include "import/checks.h"
#include "support/catalogue_support.h"

namespace setxfer::test {
namespace {

// The start of a setting line: a setting number, a comma, and the key in
// apostrophes followed by '=' (blanks around them aside).
bool starts_setting_line(std::string_view line) { return setxfer::starts_setting_line(line); }

char fold(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// The group a key's lines stand in: 24IT's with 24DT's.
std::string_view group_of(std::string_view key) { return key == "24IT" ? "24DT" : key; }

// Group order: key text, then XPRL, SS and TCM.
int group_rank(std::string_view group) {
  if (group == "XPRL") return 1;
  if (group == "SS") return 2;
  if (group == "TCM") return 3;
  return 0;
}

// The sequence's comparison: the name as it stands in the line, up to its
// closing apostrophe, without regard to letter case. (Compared in place:
// the sort makes thousands of comparisons.)
bool sequence_less(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    if (fold(a[i]) != fold(b[i])) return fold(a[i]) < fold(b[i]);
  }
  if (a.size() == b.size()) return false;
  // The shorter name's closing apostrophe meets the longer name's next
  // character; when they are the same, the shorter name comes first.
  if (a.size() < b.size()) return fold(b[n]) == '\'' || '\'' < fold(b[n]);
  return fold(a[n]) != '\'' && fold(a[n]) < '\'';
}

// A name's stem and trailing element number ("ACC. LOW BAND 12" gives
// "ACC. LOW BAND" and 12), or -1 when it ends in none.
long trailing_number(std::string_view name, std::string_view& stem) {
  std::string_view n = name;
  while (!n.empty() && n.back() == ' ') n.remove_suffix(1);
  size_t i = n.size();
  while (i > 0 && std::isdigit(static_cast<unsigned char>(n[i - 1]))) --i;
  if (i == n.size() || i == 0 || n[i - 1] != ' ') {
    stem = name;
    return -1;
  }
  stem = n.substr(0, i - 1);
  return std::stol(std::string(n.substr(i)));
}

// Sorted plainly by name: names without regard to letter case, a name that
// begins another first, element numbers in numeric order.
bool rule_less(const std::string& a, const std::string& b) {
  std::string_view sa;
  std::string_view sb;
  const long na = trailing_number(a, sa);
  const long nb = trailing_number(b, sb);
  if (na >= 0 && nb >= 0 && same_name(sa, sb)) return na < nb;
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char p, char q) { return fold(p) < fold(q); });
}

bool form_e_text(const std::vector<SettingLine>& lines) {
  return std::any_of(lines.begin(), lines.end(),
                     [](const SettingLine& l) { return same_name(l.name, "PHS DIST EXTENDED INPUTS 1"); });
}

// XPRL lines that the exporter writes for form A too, read only from form E texts.
bool form_e_only_in_trelay(const SettingLine& l) {
  if (l.key != "XPRL") return false;
  std::string_view stem;
  trailing_number(l.name, stem);
  return same_name(stem, "DROPOUT OR RESET TIMER") || same_name(stem, "DROPOUT OR RESETDELAY") ||
         same_name(stem, "NEW GATE CONFIG");
}

}  // namespace

std::string trelay_group_of(std::string_view key) { return std::string(group_of(key)); }

std::vector<SettingLine> setting_lines(std::string_view exported) {
  // A header text that holds line feeds runs on over every line up to the
  // line of the next row of the system setup group, whatever those lines
  // look like.
  const cat::Group& ss = cat::export_groups()[0];
  auto text_row = [&](std::string_view line) -> int {
    if (line_fields(line).key != "SS") return -1;
    for (size_t i = 0; i < ss.lines.size(); ++i) {
      const cat::Line& l = ss.lines[i];
      if ((l.fmt == cat::Fmt::Text || l.fmt == cat::Fmt::Raw) && same_name(line_name(line), l.name())) {
        return static_cast<int>(i);
      }
    }
    return -1;
  };
  std::vector<SettingLine> out;
  bool started = false;
  int open = -1;  // the row of a header text still running on
  int last = -1;  // the text row of the line pushed last, if it is one
  for (std::string_view line : split_lines(exported)) {
    if (!started) {
      started = line.substr(0, 4) == "0.1," && same_name(line_name(line), "VERSION");
      if (!started) continue;
    }
    // The line of the next row: its setting number, key and name.
    const bool next_of_open = open >= 0 && static_cast<size_t>(open) + 1 < ss.lines.size() &&
                              starts_setting_line(line) &&
                              check::number_and_key_of(line_fields(line), ss, ss.lines[static_cast<size_t>(open) + 1], 0) &&
                              same_name(line_name(line), ss.lines[static_cast<size_t>(open) + 1].name());
    if (out.empty() || (open < 0 && starts_setting_line(line)) || next_of_open) {
      const LineFields f = line_fields(line);
      out.push_back({std::string(f.key), std::string(f.name), std::string(line)});
      open = -1;
      last = text_row(line);
      if (last >= 0 && !line_fields(line).whole) open = last;
    } else {
      // A line feed inside a header text: the line goes on, and so does the
      // text whose first line closed by itself, up to the line of the next row.
      out.back().text += "\r\n";
      out.back().text += line;
      if (open < 0) open = last;
    }
  }
  return out;
}

std::vector<SettingLine> trelay_order(std::string_view exported, TrelayOrder order) {
  std::vector<SettingLine> lines = setting_lines(exported);
  const bool sequence = order == TrelayOrder::Sequence;
  if (sequence && !form_e_text(lines)) {
    lines.erase(std::remove_if(lines.begin(), lines.end(), form_e_only_in_trelay), lines.end());
  }
  std::stable_sort(lines.begin(), lines.end(), [sequence](const SettingLine& a, const SettingLine& b) {
    const std::string_view ga = group_of(a.key);
    const std::string_view gb = group_of(b.key);
    if (ga != gb) {
      const int ra = group_rank(ga);
      const int rb = group_rank(gb);
      return ra != rb ? ra < rb : ga < gb;
    }
    return sequence ? sequence_less(a.name, b.name) : rule_less(a.name, b.name);
  });
  if (sequence) {
    // The 27TN pickups stand element 2 first.
    auto one = std::find_if(lines.begin(), lines.end(),
                            [](const SettingLine& l) { return l.key == "27TN" && same_name(l.name, "THARU PICKUP 1"); });
    auto two = std::find_if(lines.begin(), lines.end(),
                            [](const SettingLine& l) { return l.key == "27TN" && same_name(l.name, "THARU PICKUP 2"); });
    if (one != lines.end() && two != lines.end() && one < two) std::iter_swap(one, two);
  }
  return lines;
}

std::string trelay_heading() {
  static constexpr std::string_view kHeading[] = {
      "[ASPEN RELAY DATABASE]",
      "VERSION=2007",
      "DATE=2009/03/14",
      "[TMANUFACT]",
      "Manufacturer='CorvaneElectricCo'",
      "[TRELAY]",
      "STATUS=UNLOCKED",
      "RELAYNAME='GEN 1 MAIN'",
      "LOCATION='UNIT 2'",
      "[TSETTINGS]",
      "SETTINGS=CURRENT",
      "REVISION=1",
      "[TSETTINGLIST]",
  };
  std::string out;
  for (std::string_view l : kHeading) {
    out += l;
    out += "\r\n";
  }
  return out;
}

std::string trelay_text(const std::vector<SettingLine>& lines) {
  std::string out = trelay_heading();
  for (const SettingLine& l : lines) {
    out += l.text;
    out += "\r\n";
  }
  return out;
}

std::string trelay_text(std::string_view exported, TrelayOrder order) {
  return trelay_text(trelay_order(exported, order));
}

}  // namespace setxfer::test
