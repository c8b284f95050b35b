// The settings report; see report.h.
#include "compare/report.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <vector>

#include "catalogue/catalogue.h"
#include "compare/compare.h"
#include "walk/walk.h"
#include "formats/text_layout.h"
#include "import/import.h"

namespace setxfer {

// Adds text so that it can stand in element content or in a quoted attribute. shown_value() has
// already cut it at the first zero byte and spelled out control bytes, so what is left to handle
// here is the five markup characters and the bytes from 0x80 up.
void append_html(std::string& out, std::string_view text) {
  for (char c : shown_value(text)) {
    const auto u = static_cast<unsigned char>(c);
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        // The page is declared UTF-8, so a lone high byte would not be a valid character in it.
        // From 0xA0 up a byte is written as a numeric reference with the same code, as Latin-1 and
        // Unicode agree there: byte 0xB0 gives the degree sign. Browsers read references 0x80 to
        // 0x9F as Windows-1252 characters, so those bytes are shown as an escape instead.
        if (u >= 0xA0) {
          out += "&#x";
          append_hex_byte(out, u);
          out += ';';
        } else if (u >= 0x80) {
          append_byte_escape(out, u);
        } else {
          out += c;
        }
    }
  }
}

namespace {

std::string html(std::string_view text) {
  std::string s;
  append_html(s, text);
  return s;
}

// One setting line a file writes, with its place in the catalogue: group (in
// export order), element and row (the first row of a setting written by one
// of two rows), and what its text's import found on it.
struct Entry {
  // group, k and row together are the sort key of before() and also make up the anchors of the
  // page, so both files have to number the same setting alike.
  size_t group = 0;
  int k = 0;
  size_t row = 0;
  // Points into the catalogue and is not owned; its flags decide which table a row goes to and
  // whether it is compared.
  const cat::Line* line = nullptr;
  std::string key;
  std::string number;
  std::string name;
  std::string range;
  std::string value;
  std::string unit;
  // Points at elements of the findings vector of the same Side, which must not grow or be
  // reassigned once place_findings() has run.
  std::vector<const Finding*> findings;

  bool enable() const { return line->fmt == cat::Fmt::Enable; }
};

// Strict order by group, then element, then row. merge() takes two entries as the same setting
// when neither comes before the other.
bool before(const Entry& a, const Entry& b) {
  if (a.group != b.group) return a.group < b.group;
  if (a.k != b.k) return a.k < b.k;
  return a.row < b.row;
}

// One file of the report, read.
struct Side {
  std::string name;
  bool text = false;
  std::string settings;  // the settings file shown
  std::vector<Finding> findings;
  std::vector<Entry> entries;
  std::vector<const Finding*> unplaced;  // findings on no setting shown
  std::string fingerprint;
  char form = 0;
  std::string extioflag;
};

// Blanks at either end left out, letter case not counted.
bool same_name(std::string_view a, std::string_view b) {
  // The sizes are compared first because std::equal reads as many characters from b as a has. The
  // casts keep bytes from 0x80 up from reaching toupper() as negative values, for which it is
  // undefined.
  a = trim_blanks(a);
  b = trim_blanks(b);
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
         });
}

// The key and name fields of a setting line: the texts in its first two
// pairs of apostrophes.
struct LineHead {
  std::string_view key;
  std::string_view name;
};
// Both fields are views into the line. For 0101,'21'='REACH','...' the key is 21 and the name
// REACH. A line without a closed first pair gives two empty fields, one without a third apostrophe
// gives the key alone, and a name that is never closed runs to the end of the line.
LineHead head_of(std::string_view line) {
  LineHead h;
  const size_t a = line.find('\'');
  if (a == std::string_view::npos) return h;
  const size_t b = line.find('\'', a + 1);
  if (b == std::string_view::npos) return h;
  h.key = line.substr(a + 1, b - a - 1);
  const size_t c = line.find('\'', b + 1);
  if (c == std::string_view::npos) return h;
  const size_t d = line.find('\'', c + 1);
  h.name = line.substr(c + 1, d == std::string_view::npos ? std::string_view::npos : d - c - 1);
  return h;
}

// Each finding of a text on the entry of its line: the setting of the
// line's key and name; of a name that stands more than once under its key,
// the one of the same place among them.
void place_findings(std::string_view text, Side& s) {
  // The lines are collected once because a finding gives only its line number, counted from 1, and
  // the search below looks back over the lines before it.
  std::vector<std::string_view> lines;
  for (size_t from = 0; from < text.size();) {
    const TextLine at = text_line_at(text, from);
    lines.push_back(at.line);
    from = at.next;
  }
  for (const Finding& f : s.findings) {
    Entry* at = nullptr;
    // A line number of 0 or past the end of the text belongs to no line; such a finding goes to
    // unplaced.
    if (f.line >= 1 && f.line <= lines.size()) {
      const LineHead h = head_of(lines[f.line - 1]);
      size_t place = 0;
      // Counts the earlier lines with the same key and setting name. The name is taken from the
      // finding and only the key from the line itself.
      for (size_t j = 0; j + 1 < f.line; ++j) {
        const LineHead o = head_of(lines[j]);
        if (same_name(o.key, h.key) && same_name(o.name, f.setting)) ++place;
      }
      for (Entry& e : s.entries) {
        if (!same_name(e.key, h.key) || !same_name(e.name, f.setting)) continue;
        // Each match is remembered before the count is tested. With place 2 the first two matches
        // count it down to 0 and the third ends the loop; if only two entries match, the second
        // one keeps the finding. The loop ends as soon as place is 0, so its wrap-around is not
        // used.
        at = &e;
        if (place-- == 0) break;
      }
    }
    if (at) {
      at->findings.push_back(&f);
    } else {
      s.unplaced.push_back(&f);
    }
  }
}

// Fills s from one input. The steps depend on each other: the settings bytes must be in s before
// the walk reads them, and the findings and entries must both be complete before place_findings()
// links them. On false, error holds the message and s is only partly filled.
bool load(const ReportFile& f, Side& s, std::string& error) {
  s.name = f.name;
  s.text = f.text;
  if (f.text) {
    ImportResult r = import_text(f.bytes);
    if (!r.ok) {
      error = "the text does not convert: ";
      // The first reason available is given: the import's own error, else its first finding, else
      // a fixed phrase, so that the message does not end at the colon.
      error += !r.error.empty()      ? r.error
               : !r.findings.empty() ? r.findings.front().message()
                                     : std::string("no settings file");
      return false;
    }
    s.settings = std::move(r.settings_file);
    s.findings = std::move(r.findings);
  } else {
    s.settings = std::string(f.bytes);
  }
  walk::SettingsView v;
  walk::open(s.settings, v);
  if (!v.error.empty()) {
    error = std::move(v.error);
    return false;
  }
  s.form = v.form_byte;
  s.extioflag = std::string(v.ext);
  s.entries.reserve(900);
  std::string long_value;
  walk::each_line(v.source, long_value, [&](const walk::WrittenLine& w) {
    Entry e;
    e.group = w.group;
    e.k = w.k;
    // A setting that one of two rows can write has to get the same place whichever row was used. A
    // negative alternative marks the second row, so its number is lowered by one: row 7 becomes 6.
    // Otherwise a file using row 6 and one using row 7 would show as two one-sided settings
    // instead of one pair.
    e.row = w.row - (w.l.alternative < 0 ? 1 : 0);
    e.line = &w.l;
    e.key = std::string(w.g.key);
    walk::append_number(e.number, w);
    walk::append_name(e.name, w);
    e.range = std::string(walk::range_of(v.source, w));
    walk::append_value(e.value, v.source, w);
    e.unit = std::string(w.l.unit());
    s.entries.push_back(std::move(e));
  });
  // The result's error is not looked at: the fingerprint opens the same bytes in the same way as
  // the walk above, which has already succeeded.
  s.fingerprint = settings_fingerprint(s.settings).sha256;
  // The original text is passed, not the converted file, because the findings count their lines in
  // that text.
  if (f.text) place_findings(f.bytes, s);
  return true;
}

// How a setting of a comparison stands.
enum class Status { Single, Changed, OnlyA, OnlyB, Same, NotCompared };

// A setting as the page shows it: from one file, or from both.
struct Row {
  // At least one of a and b is set, which any() relies on. Both point into the entries of a Side,
  // so those vectors must stay unchanged while rows exist.
  const Entry* a = nullptr;
  const Entry* b = nullptr;
  Status status = Status::Single;

  // Prefers A, so a row that both files carry shows A's number, name, unit and range.
  const Entry& any() const { return a ? *a : *b; }
  bool news() const { return status == Status::Changed || status == Status::OnlyA || status == Status::OnlyB; }
  bool has_findings() const { return (a && !a->findings.empty()) || (b && !b->findings.empty()); }
};

// Values compare as the comparison compares them: up to a zero byte.
std::string_view compared(std::string_view v) { return v.substr(0, v.find('\0')); }

// Joins the entries of two files into one row per setting, in one pass over both lists. Each list
// must already be in the order of before(), as the walk is expected to deliver it; a list out of
// order would split pairs into OnlyA and OnlyB rows. Without b, each entry becomes a Single row.
std::vector<Row> merge(const Side& a, const Side* b, bool ignore_texts) {
  std::vector<Row> rows;
  if (!b) {
    for (const Entry& e : a.entries) rows.push_back(Row{&e, nullptr, Status::Single});
    return rows;
  }
  size_t i = 0;
  size_t j = 0;
  while (i < a.entries.size() || j < b->entries.size()) {
    Row r;
    // The end of a list is tested before its next entry is read. Once B is used up the rest of A
    // is taken as OnlyA, and the branch below does the same for B.
    if (j == b->entries.size() || (i < a.entries.size() && before(a.entries[i], b->entries[j]))) {
      r.a = &a.entries[i++];
      r.status = Status::OnlyA;
    } else if (i == a.entries.size() || before(b->entries[j], a.entries[i])) {
      r.b = &b->entries[j++];
      r.status = Status::OnlyB;
    } else {
      r.a = &a.entries[i++];
      r.b = &b->entries[j++];
      // Both entries stand at the same place in the catalogue, so the flags are read from A's line
      // alone.
      const cat::Line& l = *r.a->line;
      if (l.bookkeeping || (ignore_texts && l.identification)) {
        r.status = Status::NotCompared;
      } else {
        r.status = compared(r.a->value) == compared(r.b->value) ? Status::Same : Status::Changed;
      }
    }
    rows.push_back(r);
  }
  return rows;
}

// The sections of the page: the element groups of the relay, each with its
// title. Groups of one function written under two keys (definite and
// inverse time, sync and dead check) share a section.
struct Section {
  std::string_view key;    // the function key of the text
  std::string_view name;   // the section's
  std::string_view title;
};
// Keys with the same section name should follow one another in export order: groups() starts a new
// section whenever the name changes, so a name that came back later would open a second section
// with the same id.
constexpr Section kSections[] = {
    {"21", "21", "Phase distance"},
    {"24DT", "24", "Volts per hertz"},
    {"24IT", "24", "Volts per hertz"},
    {"25S", "25", "Sync check and dead check"},
    {"25D", "25", "Sync check and dead check"},
    {"27", "27", "Phase undervoltage"},
    {"27TN", "27TN", "Third-harmonic undervoltage"},
    {"32", "32", "Directional power"},
    {"40", "40", "Loss of field"},
    {"46DT", "46", "Negative sequence"},
    {"46IT", "46", "Negative sequence"},
    {"49", "49", "Stator overload"},
    {"50", "50", "Instantaneous phase overcurrent"},
    {"50BF", "50BF", "Breaker failure"},
    {"50DT", "50DT", "Definite-time overcurrent"},
    {"50N", "50N", "Instantaneous neutral overcurrent"},
    {"50/27", "50/27", "Inadvertent energizing"},
    {"51N", "51N", "Neutral inverse-time overcurrent"},
    {"51V", "51V", "Phase inverse-time overcurrent with voltage control or restraint"},
    {"59", "59", "Phase overvoltage"},
    {"59D", "59D", "Third-harmonic voltage differential"},
    {"59N", "59N", "Neutral overvoltage"},
    {"59X", "59X", "Overvoltage 59X"},
    {"60FL", "60FL", "VT fuse loss"},
    {"64B", "64B", "Ground element 64B"},
    {"64F", "64F", "Ground element 64F"},
    {"64S", "64S", "Ground element 64S"},
    {"67NDT", "67N", "Residual directional overcurrent"},
    {"67NIT", "67N", "Residual directional overcurrent"},
    {"78", "78", "Out of step, mho characteristic"},
    {"81", "81", "Frequency"},
    {"81A", "81A", "Frequency accumulators"},
    {"81R", "81R", "Rate of change of frequency"},
    {"87", "87", "Phase differential"},
    {"87GD", "87GD", "Ground differential"},
    {"BM", "BM", "Breaker monitor"},
    {"TCM", "TCM", "Trip circuit monitor"},
    {"XPRL", "XPRL", "Programmable logic gates"},
};

// The section of a function key; a key the table does not know is a
// section of its own, named by the key.
Section section_of(std::string_view key) {
  for (const Section& s : kSections) {
    if (s.key == key) return s;
  }
  // The empty title makes groups() write the heading without a dash. The views point at the
  // caller's key, which has to outlive the section.
  return Section{key, key, {}};
}

// The element names: the key, and "#n" where the key has several elements
// (counted over the tables that share the key).
class ElementNames {
 public:
  ElementNames() {
    std::map<std::string_view, int> seen;
    for (const cat::Group& g : cat::export_groups()) {
      // Records how many elements earlier groups of the same key hold, then adds this group's own.
      // With two groups of one key and counts 2 and 1, first_ gets 0 and 2 and the total is 3, so
      // element 0 of the second group is named #3.
      first_.push_back(seen[g.key.view()]);
      seen[g.key.view()] += g.count;
    }
    total_ = std::move(seen);
  }
  std::string operator()(size_t group, int k) const {
    const std::string_view key = cat::export_groups()[group].key.view();
    std::string s(key);
    // Whether a number is shown depends on the total over the groups sharing the key, so a lone
    // element keeps the bare key. at() finds each key because the constructor entered those of all
    // groups.
    if (total_.at(key) > 1) s += " #" + std::to_string(first_[group] + k + 1);
    return s;
  }

 private:
  std::vector<int> first_;
  std::map<std::string_view, int> total_;
};

// The class names here are the ones Page writes, so a change on one side needs the other. A
// finding is marked by an outline and not a background, so that it can be seen together with the
// colour of a changed or one-sided row. On paper each element group section begins a new page.
constexpr std::string_view kStyle = R"(
:root{color-scheme:light}
body{font:14px/1.35 "DejaVu Sans",Arial,Helvetica,sans-serif;color:#111;background:#fff;margin:1.2em auto;max-width:72em;padding:0 1em}
h1{font-size:1.5em;margin:.2em 0 .4em}
h2{font-size:1.2em;border-bottom:2px solid #333;margin:1.4em 0 .4em;padding-bottom:.1em}
h3{display:inline;font-size:1em;margin:0}
table{border-collapse:collapse;width:100%;margin:.3em 0 .6em}
th,td{border:1px solid #bbb;padding:.12em .4em;text-align:left;vertical-align:top}
thead th{background:#e8e8e8}
th.h{width:12em;background:#f2f2f2}
td.v{font-family:"DejaVu Sans Mono",Consolas,monospace;white-space:pre-wrap;overflow-wrap:anywhere}
td.n{white-space:nowrap;color:#555;width:4em}
td.u,td.r{color:#333;width:9em}
td.s,td.e{white-space:nowrap;width:6.5em}
.element{border:1px solid #999;border-radius:4px;margin:.5em 0;padding:.2em .6em}
.element>summary{font-weight:bold;padding:.2em 0;cursor:pointer}
.element.off{background:#f3f3f3;color:#555;border-style:dashed}
.state{display:inline-block;border-radius:3px;padding:0 .4em;margin-left:.5em;font-size:.85em;font-weight:bold}
.state.on{background:#d5f2d5;border:1px solid #3a3}
.state.off{background:#e4e4e4;border:1px solid #888;color:#333}
.count{font-weight:normal;margin-left:.6em;font-size:.9em}
tr.changed td{background:#fff0a8}
tr.only td{background:#dbe6ff}
tr.notcompared td{color:#666}
tr.finding td.v{outline:2px solid #c40;outline-offset:-2px}
.note{display:block;font-family:"DejaVu Sans",Arial,sans-serif;white-space:normal;font-size:.85em;color:#8a2000}
.kind{font-weight:bold;font-size:.8em;border:1px solid #c40;border-radius:3px;padding:0 .25em;margin-right:.3em}
.legend span{display:inline-block;padding:0 .4em;margin-right:.6em;border:1px solid #999}
.legend .changed{background:#fff0a8}.legend .only{background:#dbe6ff}
p.small{font-size:.85em;color:#444}
@page{margin:1.4cm 1.2cm}
@media print{
body{max-width:none;margin:0;padding:0;font-size:9.5pt}
section.group{break-before:page}
thead{display:table-header-group}
tr{break-inside:avoid}
h2,summary{break-after:avoid}
a{color:inherit;text-decoration:none}
tr.changed td,tr.only td,.state,.element.off,thead th{-webkit-print-color-adjust:exact;print-color-adjust:exact}
}
)";

// Builds the page by appending to out_, so the order of the calls in render() is the order of the
// page. The rows are merged once in the constructor, and the summary and the tables all read the
// same list.
class Page {
 public:
  Page(const Side& a, const Side* b, const ReportOptions& options, std::string_view writer)
      : a_(a), b_(b), options_(options), writer_(writer), rows_(merge(a, b, options.ignore_texts)) {}

  // Can be used once for a Page: the finished text is moved out of out_ at the end. The links
  // written by summary() and findings() point forward to ids that header_group() and groups()
  // write later.
  std::string render() {
    out_.reserve(512 * 1024);
    out_ += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
    out_ += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>";
    out_ += b_ ? "Settings compared: " + html(a_.name) + " and " + html(b_->name) : "Settings of " + html(a_.name);
    out_ += "</title>\n<style>";
    out_ += kStyle;
    out_ += "</style>\n</head>\n<body>\n";
    heading();
    if (b_) summary();
    findings();
    header_group();
    groups();
    out_ += "<p class=\"small\">Written by ";
    append_html(out_, writer_);
    out_ += ".</p>\n</body>\n</html>\n";
    return std::move(out_);
  }

 private:
  // The anchor of a setting's row, such as s3-0-12 for group 3, element 0, row 12. The two entries
  // of a pair share their place, so a link made from either file's entry leads to the common row.
  static std::string row_id(const Entry& e) {
    return "s" + std::to_string(e.group) + "-" + std::to_string(e.k) + "-" + std::to_string(e.row);
  }
  static std::string element_id(size_t group, int k) { return "e" + std::to_string(group) + "-" + std::to_string(k); }

  // A cell of the heading table for each file.
  template <class F>
  void meta_row(std::string_view label, F&& cell) {
    out_ += "<tr><th class=\"h\">";
    out_ += label;
    out_ += "</th>";
    for (const Side* s : sides()) {
      out_ += "<td class=\"v\">";
      out_ += cell(*s);
      out_ += "</td>";
    }
    out_ += "</tr>\n";
  }
  std::vector<const Side*> sides() const {
    std::vector<const Side*> v{&a_};
    if (b_) v.push_back(b_);
    return v;
  }

  void heading() {
    out_ += "<header>\n<h1>";
    out_ += b_ ? "Settings compared" : "Settings of " + html(a_.name);
    out_ += "</h1>\n<table class=\"meta\">\n";
    if (b_) out_ += "<thead><tr><th class=\"h\"></th><th>A</th><th>B</th></tr></thead>\n";
    meta_row("file", [](const Side& s) { return html(s.name); });
    meta_row("read from", [](const Side& s) {
      return std::string(s.text ? "a relay-database text, imported" : "a settings file");
    });
    meta_row("record form", [](const Side& s) { return std::string(1, s.form); });
    meta_row("EXTIOFLAG", [](const Side& s) { return html(s.extioflag); });
    meta_row("fingerprint", [](const Side& s) { return s.fingerprint; });
    if (a_.text || (b_ && b_->text)) {
      meta_row("import findings", [](const Side& s) {
        return s.text ? std::to_string(s.findings.size()) : std::string("(not a text)");
      });
    }
    out_ += "</table>\n";
    out_ +=
        "<p class=\"small\">The fingerprint is a SHA-256 over the protection settings: every setting line but the "
        "identification texts and the bookkeeping lines.</p>\n";
    if (b_) {
      out_ += "<p class=\"small\">Fingerprints ";
      // This may say agree while the summary lists differences. The fingerprint leaves out the
      // identification texts and takes a form A file as form E with zeros, whereas the rows
      // compare those texts unless told not to and show lines that only one file writes as
      // one-sided.
      out_ += a_.fingerprint == b_->fingerprint ? "agree: the protection settings are the same."
                                                : "differ: the protection settings are not the same.";
      out_ += "</p>\n";
    }
    out_ += "</header>\n";
  }

  // Called only with two files. The counts come from the merged rows, so they match the tables
  // further down; NotCompared rows enter neither number.
  void summary() {
    size_t changed = 0;
    size_t only_a = 0;
    size_t only_b = 0;
    size_t same = 0;
    for (const Row& r : rows_) {
      changed += r.status == Status::Changed;
      only_a += r.status == Status::OnlyA;
      only_b += r.status == Status::OnlyB;
      same += r.status == Status::Same;
    }
    // The bytes no setting carries, counted as --diff counts them.
    const DiffList c = diff_settings(a_.settings, b_->settings, options_.ignore_texts);
    out_ += "<section class=\"summary\">\n<h2>What changed</h2>\n<p>";
    // The total is the sum of the four counts: 3 changed, 1 only in A, 2 only in B and 94 the same
    // read as 6 of 100 settings differ.
    out_ += std::to_string(changed + only_a + only_b) + " of " + std::to_string(changed + only_a + only_b + same) +
            " settings differ: <b>" + std::to_string(changed) + " changed</b>, " + std::to_string(only_a) +
            " only in A, " + std::to_string(only_b) + " only in B; " + std::to_string(same) + " unchanged.";
    if (options_.ignore_texts) out_ += " The identification texts are left out of the comparison.";
    out_ += " " + std::to_string(c.unlisted_differ) + " of " + std::to_string(c.unlisted_bytes) +
            " bytes that no setting carries differ.</p>\n";
    out_ +=
        "<p class=\"legend\"><span class=\"changed\">changed</span><span class=\"only\">carried by one file "
        "only</span><span>unchanged</span></p>\n";
    if (changed + only_a + only_b > 0) {
      out_ +=
          "<table class=\"changes\">\n<thead><tr><th>element</th><th>No.</th><th>setting</th><th>A</th><th>B</th>"
          "<th>unit</th></tr></thead>\n<tbody>\n";
      for (const Row& r : rows_) {
        if (!r.news()) continue;
        const Entry& e = r.any();
        out_ += r.status == Status::Changed ? "<tr class=\"changed\">" : "<tr class=\"only\">";
        // The element cell leads to the element's block and the name below to the setting's own
        // row. Rows of group 0 have no such block; their target e0-0 is the id of the system
        // section.
        out_ += "<td class=\"e\"><a href=\"#" + element_id(e.group, e.k) + "\">" + html(element_name(e)) + "</a></td>";
        out_ += "<td class=\"n\">" + html(e.number) + "</td>";
        out_ += "<td><a href=\"#" + row_id(e) + "\">" + html(trim_blanks(e.name)) + "</a></td>";
        value_cell(r.a);
        value_cell(r.b);
        out_ += "<td class=\"u\">" + html(e.unit) + "</td></tr>\n";
      }
      out_ += "</tbody>\n</table>\n";
    }
    out_ += "</section>\n";
  }

  std::string element_name(const Entry& e) const {
    // Group 0 holds the file's header lines and not a protective function, so its catalogue key is
    // not shown as an element name.
    return e.group == 0 ? std::string("system setup") : names_(e.group, e.k);
  }

  // A finding's kind as a person reads it: its name, blanks for underscores.
  static std::string kind_label(Finding::Kind k) {
    std::string label(finding_kind_name(k));
    std::replace(label.begin(), label.end(), '_', ' ');
    return label;
  }

  // Written inside the value cell of the file it belongs to. The side label is empty on a one-file
  // page, which leaves out the prefix and its comma.
  void finding_note(const Finding& f, std::string_view side) {
    out_ += "<span class=\"note\"><span class=\"kind\">";
    out_ += kind_label(f.kind);
    out_ += "</span>";
    if (!side.empty()) {
      out_ += side;
      out_ += ", ";
    }
    out_ += "line " + std::to_string(f.line) + ": &quot;" + html(f.value) + "&quot; " + html(f.reason) + "</span>";
  }

  void findings() {
    size_t n = 0;
    for (const Side* s : sides()) n += s->findings.size();
    if (n == 0) return;
    out_ += "<section class=\"findings\">\n<h2>Import findings</h2>\n<table>\n<thead><tr>";
    if (b_) out_ += "<th>file</th>";
    out_ += "<th>line</th><th>setting</th><th>value</th><th>kind</th><th>finding</th></tr></thead>\n<tbody>\n";
    for (const Side* s : sides()) {
      // Where each finding is shown, by its address.
      std::map<const Finding*, const Entry*> at;
      for (const Entry& e : s->entries) {
        // The address works as the key because place_findings() stored pointers to these same
        // vector elements, and the loop below goes over them by reference; a copy of a finding
        // would not be found.
        for (const Finding* f : e.findings) at[f] = &e;
      }
      for (const Finding& f : s->findings) {
        out_ += "<tr>";
        if (b_) out_ += s == &a_ ? "<td>A</td>" : "<td>B</td>";
        out_ += "<td class=\"n\">" + std::to_string(f.line) + "</td><td>";
        const auto it = at.find(&f);
        if (it != at.end()) {
          out_ += "<a href=\"#" + row_id(*it->second) + "\">" + html(f.setting) + "</a>";
        } else {
          // A finding that was placed on no entry is still listed, but without a link.
          out_ += html(f.setting);
        }
        out_ += "</td><td class=\"v\">" + html(f.value) + "</td><td>";
        out_ += kind_label(f.kind);
        out_ += "</td><td>" + html(f.reason) + "</td></tr>\n";
      }
    }
    out_ += "</tbody>\n</table>\n</section>\n";
  }

  void value_cell(const Entry* e) {
    out_ += "<td class=\"v\">";
    if (e) {
      append_html(out_, e->value);
    } else {
      // Keeps a setting the file does not write apart from one whose value is an empty text, which
      // gives an empty cell.
      out_ += "<i>(not carried)</i>";
    }
    out_ += "</td>";
  }

  // There is no default case, so a compiler that checks switches over enums can point out a status
  // added later without a text.
  static std::string_view status_text(Status s) {
    switch (s) {
      case Status::Changed:
        return "changed";
      case Status::OnlyA:
        return "only in A";
      case Status::OnlyB:
        return "only in B";
      case Status::Same:
        return "unchanged";
      case Status::NotCompared:
        return "not compared";
      case Status::Single:
        break;
    }
    return "";
  }
  static std::string_view status_class(Status s) {
    switch (s) {
      case Status::Changed:
        return "changed";
      case Status::OnlyA:
      case Status::OnlyB:
        return "only";
      case Status::NotCompared:
        return "notcompared";
      default:
        return "";
    }
  }

  // The columns have to match the cells of table_row(): five for one file, seven for two, where A
  // and B take the place of the value and the status is added at the end.
  void table_head() {
    out_ += "<table class=\"settings\">\n<thead><tr><th>No.</th><th>setting</th>";
    out_ += b_ ? "<th>A</th><th>B</th>" : "<th>value</th>";
    out_ += "<th>unit</th><th>range</th>";
    if (b_) out_ += "<th>status</th>";
    out_ += "</tr></thead>\n<tbody>\n";
  }
  void table_row(const Row& r) {
    const Entry& e = r.any();
    std::string cls(status_class(r.status));
    // Adds to the status class instead of replacing it, so a changed row with a finding gets both:
    // changed finding.
    if (r.has_findings()) cls += cls.empty() ? "finding" : " finding";
    out_ += "<tr id=\"" + row_id(e) + "\"";
    if (!cls.empty()) out_ += " class=\"" + cls + "\"";
    out_ += "><td class=\"n\">" + html(e.number) + "</td><td>" + html(trim_blanks(e.name)) + "</td>";
    auto value_with_notes = [&](const Entry* side, std::string_view label) {
      out_ += "<td class=\"v\">";
      if (side) {
        append_html(out_, side->value);
        for (const Finding* f : side->findings) finding_note(*f, label);
      } else {
        out_ += "<i>(not carried)</i>";
      }
      out_ += "</td>";
    };
    // On a one-file page r.a is set in every row, as merge() makes Single rows from A's entries. A
    // finding is noted under the value of its own file, so one in B does not appear in A's cell.
    value_with_notes(r.a, b_ ? "A" : "");
    if (b_) value_with_notes(r.b, "B");
    out_ += "<td class=\"u\">" + html(e.unit) + "</td><td class=\"r\">" + html(e.range) + "</td>";
    if (b_) out_ += "<td class=\"s\">" + std::string(status_text(r.status)) + "</td>";
    out_ += "</tr>\n";
  }
  void table_end() { out_ += "</tbody>\n</table>\n"; }

  // The rows of a table, differences first when two files are compared.
  void table(std::vector<const Row*> rows) {
    if (rows.empty()) return;
    // The list was passed by value, so sorting leaves the caller's order alone. The sort is stable
    // and keeps catalogue order within a rank: Same, Changed, OnlyB, Changed becomes Changed,
    // Changed, OnlyB, Same. On a one-file page all ranks are equal and nothing moves.
    std::stable_sort(rows.begin(), rows.end(), [](const Row* x, const Row* y) { return rank(*x) < rank(*y); });
    table_head();
    for (const Row* r : rows) table_row(*r);
    table_end();
  }
  static int rank(const Row& r) {
    switch (r.status) {
      case Status::Changed:
        return 0;
      case Status::OnlyA:
      case Status::OnlyB:
        return 1;
      default:
        return 2;
    }
  }

  // The system setup group: identification texts, system settings, and the
  // bookkeeping lines (which are not settings).
  void header_group() {
    std::vector<const Row*> ident;
    std::vector<const Row*> system;
    std::vector<const Row*> books;
    for (const Row& r : rows_) {
      if (r.any().group != 0) continue;
      const cat::Line& l = *r.any().line;
      (l.identification ? ident : l.bookkeeping ? books : system).push_back(&r);
    }
    out_ += "<section class=\"system\" id=\"" + element_id(0, 0) + "\">\n<h2>Identification texts</h2>\n";
    table(ident);
    out_ += "<h2>System settings</h2>\n";
    table(system);
    out_ += "<details class=\"element off\"><summary>File bookkeeping: bytes the writer sets itself, not settings";
    out_ += b_ ? " and not compared" : "";
    out_ += "</summary>\n";
    table(books);
    out_ += "</details>\n</section>\n";
  }

  // One section per element group (kSections), one block per element.
  void groups() {
    const auto all = cat::export_groups();
    size_t i = 0;
    while (i < rows_.size() && rows_[i].any().group == 0) ++i;
    std::string_view open;
    while (i < rows_.size()) {
      const size_t group = rows_[i].any().group;
      const int k = rows_[i].any().k;
      size_t end = i;
      while (end < rows_.size() && rows_[end].any().group == group && rows_[end].any().k == k) ++end;
      const Section section = section_of(all[group].key.view());
      // Compares section names and not keys, so 24DT followed by 24IT stays in the one section 24.
      // An empty open means that no section has been started yet, and the last one is closed after
      // the loop.
      if (section.name != open) {
        if (!open.empty()) out_ += "</section>\n";
        open = section.name;
        out_ += "<section class=\"group\" id=\"g-" + html(section.name) + "\">\n<h2>" + html(section.name);
        if (!section.title.empty()) out_ += " &mdash; " + html(section.title);
        out_ += "</h2>\n";
      }
      element(group, k, i, end);
      i = end;
    }
    if (!open.empty()) out_ += "</section>\n";
  }

  // Whether a file's element is in service: its zone check enabled. Empty
  // when the file carries no such line.
  static std::string_view state(const Entry* e) {
    if (!e) return {};
    return e->value == "Enabled" ? "in service" : "out of service";
  }

  // Writes the block of one element from rows_[from] up to, but not including, rows_[to]. The rows
  // are gone through first because the heading needs to know the enable state, the number of
  // differences and whether there are findings before the table is written.
  void element(size_t group, int k, size_t from, size_t to) {
    const Entry* enable_a = nullptr;
    const Entry* enable_b = nullptr;
    size_t news = 0;
    bool noted = false;
    std::vector<const Row*> rows;
    for (size_t i = from; i < to; ++i) {
      const Row& r = rows_[i];
      rows.push_back(&r);
      if (r.any().enable()) {
        // Both sides are taken from the one merged row, so either pointer may be null when only
        // one file carries the enable line.
        enable_a = r.a;
        enable_b = r.b;
      }
      news += r.news();
      noted = noted || r.has_findings();
    }
    const bool on_a = enable_a && enable_a->value == "Enabled";
    const bool on_b = enable_b && enable_b->value == "Enabled";
    // One file with the element enabled is enough to show it as in service: A enabled and B
    // disabled gives on. An element for which neither file has an enable line cannot be switched
    // off and counts as on too.
    const bool on = on_a || on_b || (!enable_a && !enable_b);
    // Out of service, unchanged and without findings: folded.
    const bool open = on || news > 0 || noted;
    out_ += "<details class=\"element " + std::string(on ? "on" : "off") + "\" id=\"" + element_id(group, k) + "\"";
    if (open) out_ += " open";
    out_ += "><summary><h3>" + html(names_(group, k)) + "</h3>";
    auto badge = [&](const Entry* e, bool is_on, std::string_view label) {
      // No enable line means no badge, so the page does not claim a state the file does not give.
      if (!e) return;
      out_ += "<span class=\"state " + std::string(is_on ? "on" : "off") + "\">";
      out_ += label;
      out_ += state(e);
      out_ += "</span>";
    };
    if (b_) {
      badge(enable_a, on_a, "A: ");
      badge(enable_b, on_b, "B: ");
    } else {
      badge(enable_a, on_a, "");
    }
    if (news > 0) out_ += "<span class=\"count\">" + std::to_string(news) + (news == 1 ? " difference" : " differences") + "</span>";
    out_ += "</summary>\n";
    table(rows);
    out_ += "</details>\n";
  }

  // Neither side is owned. rows_ points into their entries, so both must outlive the Page and stay
  // unchanged; the text behind writer_ must last until render() is done.
  const Side& a_;
  const Side* b_;
  ReportOptions options_;
  std::string_view writer_;
  std::vector<Row> rows_;
  ElementNames names_;
  std::string out_;
};

}  // namespace

// Reads the one or two inputs and renders the page. If a file cannot be loaded, ok stays false,
// html stays empty, and error_side tells whether the first (1) or the second (2) was at fault; the
// second is not read when the first fails.
Report make_report(const ReportFile& file, const ReportFile* other, const ReportOptions& options,
                   std::string_view writer) {
  Report r;
  Side a;
  Side b;
  if (!load(file, a, r.error)) {
    r.error_side = 1;
    return r;
  }
  if (other && !load(*other, b, r.error)) {
    r.error_side = 2;
    return r;
  }
  // A null second side selects the one-file page; b is then an empty Side that is not used. a and
  // b are locals that live past render(), as the Page only refers to them.
  r.html = Page(a, other ? &b : nullptr, options, writer).render();
  r.ok = true;
  return r;
}

}  // namespace setxfer
