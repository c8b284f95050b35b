// The settings report (--report, settings_report) and --diff --ignore-texts:
// the page's structure and escaping, the comparison it shows, the findings
// of a text on their settings, the output written as any output is, and the
// page rendered by headless Chromium to PNG and PDF.
#include <gtest/gtest.h>
#include <setxfer/setxfer.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "compare/compare.h"
#include "formats/settings_file.h"
#include "support/cli_fixture.h"
#include "support/program.h"
#include "support/support.h"
#include "support/trelay_order.h"

namespace setxfer::test {
namespace {

std::string example(const char* name) { return read_file(std::string(SETXFER_SOURCE_DIR) + "/examples/" + name); }

// The file with the stored value of one setting changed by `delta` in its
// first byte, and the checksum made right again.
std::string with_setting(std::string dat, std::string_view key, std::string_view name, int delta) {
  const SettingsListing l = list_settings(dat);
  const SettingRow* r = l.find(key, name);
  EXPECT_NE(r, nullptr) << name;
  if (!r) return dat;
  const size_t at = r->place.header ? static_cast<size_t>(r->place.offset)
                                    : kHeaderSize + static_cast<size_t>(r->place.record) *
                                                        record_size(l.form == 'E' ? Form::E : Form::A) +
                                          static_cast<size_t>(r->place.offset);
  dat[at] = static_cast<char>(dat[at] + delta);
  dat[kChecksumOffset] = static_cast<char>(checksum_of(dat));
  return dat;
}

// The file with a header text (at its offset, up to its usable width)
// replaced, zero-filled.
std::string with_text(std::string dat, size_t offset, size_t width, std::string_view text) {
  std::fill(dat.begin() + static_cast<long>(offset), dat.begin() + static_cast<long>(offset + width), '\0');
  std::copy(text.begin(), text.begin() + static_cast<long>(std::min(width, text.size())),
            dat.begin() + static_cast<long>(offset));
  dat[kChecksumOffset] = static_cast<char>(checksum_of(dat));
  return dat;
}

// A COMMENT holding markup and control bytes.
const std::string kMarkupComment = std::string("<script>alert('x')</script>\x01\x1b & </td><b>bold</b>") + '\0';

std::string with_markup(std::string dat) { return with_text(std::move(dat), kCommentOffset, kCommentSize, kMarkupComment); }

// The texts changed, every identification text and the writer's copy of
// DEPARTMENT.
std::string texts_changed(std::string dat) {
  dat = with_text(dat, 16, 19, "2031/01/02 03:04:05");
  dat = with_text(dat, 38, 50, "Someone else");
  dat = with_text(dat, 90, 50, "Another department");
  dat = with_text(dat, 142, 50, "Another company");
  dat = with_text(dat, 201, 24, "new user line");
  dat = with_text(dat, kDepartmentCopy.to, kDepartmentCopy.width, "Another department");
  return with_markup(dat);
}

bool contains(std::string_view s, std::string_view what) { return s.find(what) != std::string_view::npos; }

std::string without_blanks(std::string_view s) {
  std::string out;
  for (char c : s) {
    if (c != ' ' && c != '\n') out += c;
  }
  return out;
}

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// A page that fetches nothing and runs nothing, in plain ASCII.
void expect_self_contained(const std::string& html) {
  const std::string l = lower(html);
  for (const char* what : {"<script", "<link", "<img", "<iframe", "<object", "<embed", " src=", "url(", "@import",
                           "http:", "https:", "javascript:", " on"}) {
    if (std::string_view(what) == " on") {
      // No event handler attribute (onload=, onclick= ...).
      for (size_t at = l.find(" on"); at != std::string::npos; at = l.find(" on", at + 1)) {
        size_t e = at + 3;
        while (e < l.size() && std::isalpha(static_cast<unsigned char>(l[e]))) ++e;
        EXPECT_FALSE(e < l.size() && l[e] == '=' && l.rfind('<', at) > l.rfind('>', at)) << l.substr(at, 20);
      }
      continue;
    }
    EXPECT_FALSE(contains(l, what)) << what;
  }
  EXPECT_TRUE(std::all_of(html.begin(), html.end(), [](char c) {
    return (c >= 0x20 && c < 0x7F) || c == '\n';
  }));
}

// The element groups of the page, in the relay's order: the sections, and
// the function keys of each.
struct Section {
  std::string name;
  std::vector<std::string> keys;
};
const std::vector<Section> kSections = {
    {"21", {"21"}},      {"24", {"24DT", "24IT"}}, {"25", {"25S", "25D"}}, {"27", {"27"}},
    {"27TN", {"27TN"}},  {"32", {"32"}},           {"40", {"40"}},         {"46", {"46DT", "46IT"}},
    {"49", {"49"}},      {"50", {"50"}},           {"50BF", {"50BF"}},     {"50DT", {"50DT"}},
    {"50N", {"50N"}},    {"50/27", {"50/27"}},     {"51N", {"51N"}},       {"51V", {"51V"}},
    {"59", {"59"}},      {"59D", {"59D"}},         {"59N", {"59N"}},       {"59X", {"59X"}},
    {"60FL", {"60FL"}},  {"64B", {"64B"}},         {"64F", {"64F"}},       {"64S", {"64S"}},
    {"67N", {"67NDT", "67NIT"}}, {"78", {"78"}},   {"81", {"81"}},         {"81A", {"81A"}},
    {"81R", {"81R"}},    {"87", {"87"}},           {"87GD", {"87GD"}},     {"BM", {"BM"}},
    {"TCM", {"TCM"}},    {"XPRL", {"XPRL"}},
};

// Every section in order, and in each the blocks of every element of its
// keys (the page's "e" ids name each element by group and number).
void expect_every_group_in_order(const std::string& html) {
  // Every catalogue key is in one section.
  std::vector<std::string> keys;
  for (const Section& s : kSections) keys.insert(keys.end(), s.keys.begin(), s.keys.end());
  const auto groups = cat::export_groups();
  for (const cat::Group& g : groups.subspan(1)) {
    EXPECT_NE(std::find(keys.begin(), keys.end(), std::string(g.key.view())), keys.end()) << g.key.view();
  }
  size_t last = 0;
  for (size_t i = 0; i < kSections.size(); ++i) {
    const Section& s = kSections[i];
    const size_t at = html.find("<section class=\"group\" id=\"g-" + s.name + "\">");
    ASSERT_NE(at, std::string::npos) << s.name;
    EXPECT_GT(at, last) << s.name;
    last = at;
    const size_t end = i + 1 < kSections.size() ? html.find("id=\"g-" + kSections[i + 1].name + "\"") : html.size();
    for (size_t gi = 1; gi < groups.size(); ++gi) {
      if (std::find(s.keys.begin(), s.keys.end(), std::string(groups[gi].key.view())) == s.keys.end()) continue;
      for (int k = 0; k < groups[gi].count; ++k) {
        const size_t e = html.find("id=\"e" + std::to_string(gi) + "-" + std::to_string(k) + "\"");
        EXPECT_TRUE(e > at && e < end) << s.name << " " << groups[gi].key.view() << " #" << k;
      }
    }
  }
}

ReportFile dat_file(const std::string& name, const std::string& bytes) { return ReportFile{name, bytes, false}; }

TEST(Report, SheetOfEachExample) {
  for (const char* name : {"generator-1-form-e.dat", "generator-2-form-a.dat"}) {
    SCOPED_TRACE(name);
    const std::string dat = example(name);
    const Report r = settings_report(dat_file(name, dat));
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(r.html.starts_with("<!DOCTYPE html>\n"));
    EXPECT_TRUE(r.html.ends_with("</html>\n"));
    expect_self_contained(r.html);
    expect_every_group_in_order(r.html);
    EXPECT_TRUE(contains(r.html, settings_fingerprint(dat).sha256));
    // One row per setting line, each in the block of its element, and each
    // element's block open when it is in service, folded when it is not.
    const SettingsListing l = list_settings(dat);
    size_t rows = 0;
    for (size_t at = r.html.find("<tr id=\"s"); at != std::string::npos; at = r.html.find("<tr id=\"s", at + 1)) ++rows;
    EXPECT_EQ(rows, l.rows.size());
    const auto groups = cat::export_groups();
    size_t on = 0;
    size_t off = 0;
    for (size_t gi = 1; gi < groups.size(); ++gi) {
      for (int k = 0; k < groups[gi].count; ++k) {
        const std::string id = "id=\"e" + std::to_string(gi) + "-" + std::to_string(k) + "\"";
        const size_t at = r.html.find(id);
        ASSERT_NE(at, std::string::npos) << id;
        const size_t tag = r.html.rfind("<details", at);
        const std::string open_tag = r.html.substr(tag, r.html.find('>', at) - tag);
        // The element's zone check, as the listing gives it.
        std::string zone;
        for (size_t i = r.html.find("<tr id=\"s" + std::to_string(gi) + "-" + std::to_string(k) + "-", at);
             zone.empty() && i != std::string::npos; i = r.html.find("<tr id=\"s", i + 1)) {
          if (r.html.compare(i, 9 + std::to_string(gi).size() + 1, "<tr id=\"s" + std::to_string(gi) + "-") != 0) break;
          const size_t end = r.html.find("</tr>", i);
          const std::string row = r.html.substr(i, end - i);
          if (contains(row, "ZONE CHECK")) zone = contains(row, ">Enabled<") ? "on" : "off";
        }
        ASSERT_FALSE(zone.empty()) << id;
        if (zone == "on") {
          ++on;
          EXPECT_TRUE(contains(open_tag, "class=\"element on\"") && contains(open_tag, " open")) << open_tag;
        } else {
          ++off;
          EXPECT_TRUE(contains(open_tag, "class=\"element off\"") && !contains(open_tag, " open")) << open_tag;
        }
      }
    }
    EXPECT_GT(on, 0u);
    EXPECT_GT(off, 0u);
  }
}

// Values, names and header texts show as text: markup and control bytes
// are escaped, bytes from 0xA0 on are Latin-1 characters.
TEST(Report, TextsOfTheFileAreEscaped) {
  std::string dat = with_markup(example("generator-1-form-e.dat"));
  dat = with_text(dat, 38, 50, "<i>O'Brien</i> \"&\" \xe9\x85");
  const Report r = settings_report(dat_file("<b>a&b</b>.dat", dat));
  ASSERT_TRUE(r.ok) << r.error;
  expect_self_contained(r.html);
  EXPECT_FALSE(contains(lower(r.html), "<b>"));
  EXPECT_FALSE(contains(r.html, "<i>"));
  EXPECT_TRUE(contains(r.html, "&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;\\x01\\x1B &amp; &lt;/td&gt;&lt;b&gt;bold&lt;/b&gt;<"));
  EXPECT_TRUE(contains(r.html, "&lt;i&gt;O&#39;Brien&lt;/i&gt; &quot;&amp;&quot; &#xE9;\\x85<"));
  EXPECT_TRUE(contains(r.html, "<title>Settings of &lt;b&gt;a&amp;b&lt;/b&gt;.dat</title>"));
}

TEST(Report, ComparisonShowsChangedFirstAndAgreesWithTheComparison) {
  const std::string a = example("generator-1-form-e.dat");
  const std::string b = with_setting(with_setting(texts_changed(a), "21", "PHS DIST CIRCLE DIAMETER 2", 1), "81",
                                     "Freq. PICKUP 3", 1);
  for (const bool ignore : {false, true}) {
    SCOPED_TRACE(ignore ? "ignoring texts" : "");
    ReportOptions o;
    o.ignore_texts = ignore;
    const Report r = settings_report(dat_file("a.dat", a), dat_file("b.dat", b), o);
    ASSERT_TRUE(r.ok) << r.error;
    expect_self_contained(r.html);
    expect_every_group_in_order(r.html);
    CompareOptions co;
    co.ignore_texts = ignore;
    const Comparison c = compare_settings(a, b, co);
    ASSERT_EQ(c.diffs.size(), ignore ? 2u : 8u);
    EXPECT_TRUE(contains(r.html, std::to_string(c.diffs.size()) + " of " + std::to_string(c.settings) +
                                     " settings differ: <b>" + std::to_string(c.diffs.size()) + " changed</b>"));
    EXPECT_EQ(contains(r.html, "The identification texts are left out of the comparison."), ignore);
    // Each difference: a row of the summary and a row of its element, both values side by side.
    size_t changed_rows = 0;
    for (size_t at = r.html.find("<tr id=\"s"); at != std::string::npos; at = r.html.find("<tr id=\"s", at + 1)) {
      changed_rows += contains(r.html.substr(at, r.html.find('>', at) - at), "class=\"changed");
    }
    EXPECT_EQ(changed_rows, c.diffs.size());
    // In 21 #2 the changed diameter comes first, before its zone number.
    const size_t element = r.html.find("<h3>21 #2</h3>");
    ASSERT_NE(element, std::string::npos);
    const size_t first_row = r.html.find("<tr id=", element);
    EXPECT_TRUE(contains(r.html.substr(first_row, r.html.find("</tr>", first_row) - first_row),
                         "PHS DIST CIRCLE DIAMETER 2"));
    EXPECT_LT(first_row, r.html.find("PHS DIST NUMBER 2", element));
    // The identification texts are not compared when ignored; shown all the same, escaped.
    const size_t comment = r.html.find("<td>COMMENT</td>");
    ASSERT_NE(comment, std::string::npos);
    const std::string comment_row = r.html.substr(r.html.rfind("<tr", comment), r.html.find("</tr>", comment) -
                                                                                   r.html.rfind("<tr", comment));
    EXPECT_TRUE(contains(comment_row, ignore ? "not compared" : "changed")) << comment_row;
    EXPECT_TRUE(contains(comment_row, "&lt;script&gt;"));
  }
  // Form E against form A: the settings only one carries.
  const Report e_a = settings_report(dat_file("e.dat", a), dat_file("a.dat", example("generator-2-form-a.dat")));
  ASSERT_TRUE(e_a.ok);
  EXPECT_TRUE(contains(e_a.html, "<td class=\"s\">only in A</td>"));
  EXPECT_TRUE(contains(e_a.html, "<i>(not carried)</i>"));
}

// What the import of a text finds is marked on the settings of its lines,
// in both layouts.
TEST(Report, FindingsOfATextAreMarkedOnTheirSettings) {
  std::string text = exported();
  const std::string line = line_named(text, "PHS DIST CIRCLE DIAMETER 1");
  ASSERT_FALSE(line.empty());
  const std::string edited = line.substr(0, line.rfind("','", line.rfind("','") - 1) + 3) + "1.755','Ohms'";
  text.replace(text.find(line), line.size(), edited);
  for (const bool trelay : {false, true}) {
    SCOPED_TRACE(trelay ? "TRELAY" : "own layout");
    const std::string t = trelay ? trelay_text(text) : text;
    const ImportResult imp = import_text(t);
    ASSERT_TRUE(imp.ok);
    ASSERT_EQ(imp.findings.size(), 1u);
    const Report r = settings_report(ReportFile{"s.txt", t, true});
    ASSERT_TRUE(r.ok) << r.error;
    // The findings table links to the row, and the row carries the note.
    const size_t row = r.html.find("<td>PHS DIST CIRCLE DIAMETER 1</td>");
    ASSERT_NE(row, std::string::npos);
    const size_t tr = r.html.rfind("<tr", row);
    const std::string row_html = r.html.substr(tr, r.html.find("</tr>", row) - tr);
    EXPECT_TRUE(contains(row_html, "class=\"finding\"")) << row_html;
    EXPECT_TRUE(contains(row_html, "<span class=\"kind\">reads back</span>line " + std::to_string(imp.findings[0].line) +
                                       ": &quot;1.755&quot; reads back as &quot;"))
        << row_html;
    const std::string id = row_html.substr(8, row_html.find('"', 8) - 8);
    EXPECT_TRUE(contains(r.html, "<a href=\"#" + id + "\">PHS DIST CIRCLE DIAMETER 1</a>"));
    EXPECT_TRUE(contains(r.html, "a relay-database text, imported"));
  }
  // A text that does not convert gives no page.
  text.replace(text.find(edited), edited.size(), line.substr(0, line.rfind("','", line.rfind("','") - 1) + 3) + "abc','Ohms'");
  const Report bad = settings_report(ReportFile{"s.txt", text, true});
  EXPECT_FALSE(bad.ok);
  EXPECT_EQ(bad.error_side, 1);
  EXPECT_TRUE(contains(bad.error, "is not a number")) << bad.error;
}

// ---------------------------------------------------------------------------
// --diff --ignore-texts

TEST_F(Cli, DiffIgnoreTextsLeavesTheIdentificationTextsOut) {
  const std::string& a = settings_file();
  struct Case {
    const char* what;
    std::string b;
    int status;          // of --diff
    int ignored_status;  // of --diff --ignore-texts
    size_t ignored_diffs;
  };
  const std::vector<Case> cases = {
      {"the same file", a, 0, 0, 0},
      {"texts only changed", texts_changed(a), 1, 0, 0},
      {"a bookkeeping byte", with_text(a, 513, 1, "\x05"), 0, 0, 0},
      {"a pickup changed", with_setting(a, "24DT", "DEF.TIME PICKUP 1", 1), 1, 1, 1},
      {"texts and a pickup", with_setting(texts_changed(a), "24DT", "DEF.TIME PICKUP 1", 1), 1, 1, 1},
      {"EXTIOFLAG, a setting", with_text(a, 195, 4, "0000"), 1, 1, 18},
  };
  TempDir dir;
  write_file(dir.file("a.dat"), a);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write_file(dir.file("b.dat"), c.b);
    CompareOptions ignore;
    ignore.ignore_texts = true;
    const Comparison full = compare_settings(a, c.b);
    const Comparison part = compare_settings(a, c.b, ignore);
    EXPECT_EQ(part.diffs.size(), c.ignored_diffs);
    for (const SettingDiff& d : part.diffs) {
      EXPECT_TRUE(cat::row_named(d.key, d.name) && !cat::row_named(d.key, d.name)->identification) << d.name;
    }
    const Result plain = run_in(dir.path, {"--diff", "a.dat", "b.dat"});
    EXPECT_EQ(plain.status, c.status);
    EXPECT_EQ(plain.out, kBanner + format_comparison(full, "a.dat", "b.dat"));
    const Result r = run_in(dir.path, {"--diff", "--ignore-texts", "a.dat", "b.dat"});
    EXPECT_EQ(r.status, c.ignored_status);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, kBanner + format_comparison(part, "a.dat", "b.dat"));
    EXPECT_EQ(full.settings - part.settings, 9u);  // the nine texts
  }
  // Only with --diff or --report: otherwise the arguments are file names.
  const Result alone = run_in(dir.path, {"--ignore-texts", "a.dat", "b.dat"});
  EXPECT_EQ(alone.status, kFailed);
  EXPECT_EQ(alone.err, "Cannot Open--ignore-texts\n");
  const Result with_json = run_in(dir.path, {"--json", "--ignore-texts", "a.dat"});
  EXPECT_EQ(with_json.status, kFailed);
}

// ---------------------------------------------------------------------------
// --report through the program

TEST_F(Cli, ReportIsWrittenAsAnyOutput) {
  const std::string done = "The settings report has been written to r.html.\n";
  const std::string page = settings_report(dat_file("a.dat", settings_file())).html;
  struct Case {
    Args args;
    const char* input;          // standard input
    bool existing;              // r.html is there before the run
    std::string out;
    std::string err;
    int status;
    bool written;  // r.html holds the report after the run
  };
  const std::vector<Case> cases = {
      {{"--report", "a.dat", "r.html"}, "", false, kBanner + done, "", 0, true},
      {{"--report", "a.dat", "b.txt", "r.html"}, "", false, kBanner + done, "", 0, true},
      {{"--report", "--ignore-texts", "a.dat", "b.txt", "r.html"}, "", false, kBanner + done, "", 0, true},
      {{"--report", "a.dat", "r.html"}, "y\n", true, kBanner + kQuestion + done, "", 0, true},
      {{"--report", "a.dat", "r.html"}, "x\nn\n", true, kBanner + kQuestion + kAskAgain + kRefused, "", kFailed, false},
      {{"--report", "a.dat", "r.html"}, "", true, kBanner + kQuestion + kRefused, "", kFailed, false},
      {{"--yes", "--report", "a.dat", "r.html"}, "", true, kBanner + done, "", 0, true},
      {{"--report", "--no", "a.dat", "r.html"}, "", true, kBanner + kRefused, "", kFailed, false},
      {{"--report", "a.dat", "r.txt"}, "", false, kBanner, "r.txt: the report is written to a file named .html or .htm\n",
       kFailed, false},
      {{"--report", "a.dat", "b.txt"}, "", false, kBanner, "b.txt: the report is written to a file named .html or .htm\n",
       kFailed, false},
      {{"--report", "missing.dat", "r.html"}, "", false, kBanner, "missing.dat: no such file\n", kFailed, false},
      {{"--report", "bad.txt", "r.html"}, "", false, kBanner, "bad.txt: " + kNotAspen, kFailed, false},
      {{"--report", "a.dat", "bad.txt", "r.html"}, "y\n", true, kBanner, "bad.txt: " + kNotAspen, kFailed, false},
      // Not an option form: the arguments are file names.
      {{"--report", "a.dat"}, "", false, kBanner, "Cannot Open--report\n", kFailed, false},
      {{"--report", "--json", "a.dat", "r.html"}, "", false, kBanner, kUsage, kFailed, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(command_line(c.args) + " answered \"" + c.input + "\"");
    TempDir dir;
    write_file(dir.file("a.dat"), settings_file());
    write_file(dir.file("b.txt"), exported());
    write_file(dir.file("bad.txt"), "hello\r\n");
    if (c.existing) write_file(dir.file("r.html"), kOldOutput);
    const Result r = run_in(dir.path, c.args, c.input);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.status, c.status);
    Names names{"a.dat", "b.txt", "bad.txt"};
    if (c.existing || c.written) names.insert("r.html");
    EXPECT_EQ(listing(dir.path), names);
    if (c.written) {
      const std::string html = read_file(dir.file("r.html"));
      EXPECT_TRUE(html.starts_with("<!DOCTYPE html>"));
      if (c.args.size() == 3 || c.args[0] == "--yes") {
        EXPECT_EQ(html, page);
      }
    } else if (c.existing) {
      EXPECT_EQ(read_file(dir.file("r.html")), kOldOutput);
    }
  }
}

TEST_F(Cli, ReportOverAnInputThroughALinkIsRefused) {
  TempDir dir;
  write_file(dir.file("a.dat"), settings_file());
  write_file(dir.file("b.dat"), settings_file());
#ifdef _WIN32
  // Symbolic links need a privilege on Windows (and Wine has none): a hard link.
  std::filesystem::create_hard_link(dir.file("b.dat"), dir.file("r.html"));
#else
  std::filesystem::create_symlink("b.dat", dir.file("r.html"));
#endif
  const Result r = run_in(dir.path, {"--yes", "--report", "a.dat", "b.dat", "r.html"});
  EXPECT_EQ(r.status, kFailed);
  EXPECT_EQ(r.err, "r.html: the output file is the input file\n");
  EXPECT_EQ(read_file(dir.file("b.dat")), settings_file());
}

// ---------------------------------------------------------------------------
// The page in a browser: headless Chromium renders it to PNG and PDF.

class Rendered : public ::testing::Test {
 protected:
  void SetUp() override {
#ifdef _WIN32
    GTEST_SKIP() << "the Linux build renders the report with Chromium";
#endif
    if (run_shell(".", "command -v chromium").status != 0) {
      GTEST_SKIP() << "chromium is not installed (.ci/run installs it), so the report is not rendered";
    }
  }

  // Chromium on a page, headless, with a profile of its own; its standard
  // output, and its log (console messages) on standard error.
  Result chromium(const std::string& dir, const std::string& page, const std::string& what) {
    const std::string profile = dir + "/profile-" + std::to_string(runs_++);
    std::string cmd = "chromium --headless --disable-gpu --disable-quic --no-first-run --disable-background-networking"
                      " --disable-component-update --disable-sync --enable-logging=stderr --v=0"
                      " --user-data-dir=" + sh_quote(profile);
#ifndef _WIN32
    if (::geteuid() == 0) cmd += " --no-sandbox";
#endif
    cmd += " " + what + " " + sh_quote("file://" + dir + "/" + page);
    return run_shell(dir, cmd);
  }

  // Console messages (errors among them) in the log.
  static std::vector<std::string> console_lines(const std::string& log) {
    std::vector<std::string> out;
    for (const std::string& l : lines_of(log)) {
      if (contains(l, ":CONSOLE")) out.push_back(l);
    }
    return out;
  }

  std::string pdf_text(const std::string& dir, const std::string& page) {
    const Result pdf = chromium(dir, page, "--no-pdf-header-footer --print-to-pdf=" + sh_quote(dir + "/" + page + ".pdf"));
    EXPECT_EQ(pdf.status, 0) << pdf.err;
    EXPECT_TRUE(read_file(dir + "/" + page + ".pdf").starts_with("%PDF-"));
    if (run_shell(".", "command -v pdftotext").status != 0) {
      ADD_FAILURE() << "pdftotext is not installed (poppler-utils; .ci/run installs it)";
      return {};
    }
    const Result text = run_shell(dir, "pdftotext -enc UTF-8 " + sh_quote(page + ".pdf") + " -");
    EXPECT_EQ(text.status, 0) << text.err;
    return text.out;
  }

  int runs_ = 0;
};

// The detector itself: a page with a console error is caught.
TEST_F(Rendered, AConsoleErrorIsSeen) {
  TempDir dir;
  write_file(dir.file("bad.html"), "<!DOCTYPE html><title>x</title><script>console.error('broken')</script>");
  const Result r = chromium(dir.path, "bad.html", "--dump-dom");
  EXPECT_EQ(console_lines(r.err).size(), 1u) << r.err;
}

TEST_F(Rendered, ExamplesAndAComparisonRenderToPngAndPdf) {
  TempDir dir;
  const std::string e = example("generator-1-form-e.dat");
  const std::string a = example("generator-2-form-a.dat");
  // The first example with two protection settings, its date and its
  // COMMENT changed: the comparison the documentation shows.
  const std::string changed =
      with_setting(with_setting(with_markup(with_text(e, 16, 19, "2010/06/01 08:00:00")), "21",
                                "PHS DIST CIRCLE DIAMETER 2", 1),
                   "81", "Freq. PICKUP 3", 1);
  struct Page {
    std::string name;
    std::string html;
  };
  std::vector<Page> pages = {
      {"form-e.html", settings_report(dat_file("generator-1-form-e.dat", e)).html},
      {"form-a.html", settings_report(dat_file("generator-2-form-a.dat", a)).html},
      {"compared.html",
       settings_report(dat_file("generator-1-form-e.dat", e), dat_file("generator-1-revised.dat", changed)).html},
      // A long summary: 663 differences over many pages.
      {"e-and-a.html", settings_report(dat_file("e.dat", e), dat_file("a.dat", a)).html},
  };
  for (const Page& p : pages) {
    SCOPED_TRACE(p.name);
    ASSERT_FALSE(p.html.empty());
    write_file(dir.file(p.name), p.html);
    // Loaded with no console message, every element group in the document.
    const Result dom = chromium(dir.path, p.name, "--dump-dom");
    EXPECT_EQ(dom.status, 0);
    EXPECT_TRUE(console_lines(dom.err).empty()) << ::testing::PrintToString(console_lines(dom.err));
    EXPECT_FALSE(contains(lower(dom.out), "<script"));
    expect_every_group_in_order(dom.out);
    // Printed: each element group from a new page.
    const std::string text = pdf_text(dir.path, p.name);
    std::vector<std::string> page_heads;
    for (size_t from = 0; from < text.size();) {
      const size_t ff = text.find('\f', from);
      const std::string one = text.substr(from, ff == std::string::npos ? std::string::npos : ff - from);
      size_t s = one.find_first_not_of("\n ");
      if (s != std::string::npos) page_heads.push_back(one.substr(s, one.find('\n', s) - s));
      if (ff == std::string::npos) break;
      from = ff + 1;
    }
    for (const Section& section : kSections) {
      EXPECT_TRUE(std::any_of(page_heads.begin(), page_heads.end(),
                              [&](const std::string& h) { return h.starts_with(section.name + " \xE2\x80\x94 "); }))
          << section.name << " does not start a page";
    }
    if (p.name == "e-and-a.html") {
      // The summary's table heading on every page it runs over.
      const auto heads = std::count(page_heads.begin(), page_heads.end(), "element");
      EXPECT_GE(heads, 5) << ::testing::PrintToString(page_heads);
    }
    if (p.name == "compared.html") {
      // The changed settings and the COMMENT as text, in the rendered page
      // (compared without the blanks and line ends where a cell wraps).
      const std::string flat = without_blanks(text);
      EXPECT_TRUE(contains(flat, "PHSDISTCIRCLEDIAMETER2"));
      EXPECT_TRUE(contains(flat, "Freq.PICKUP3"));
      EXPECT_TRUE(contains(flat, "<script>alert('x')</script>\\x01\\x1B&</td><b>bold</b>")) << text.substr(0, 3000);
      const Comparison c = compare_settings(e, changed);
      EXPECT_EQ(c.diffs.size(), 4u);  // DATE, COMMENT and the two settings
      EXPECT_TRUE(contains(text, "4 of " + std::to_string(c.settings) + " settings differ")) << text.substr(0, 2000);
      const Result png = chromium(dir.path, p.name, "--hide-scrollbars --window-size=1000,1100 --screenshot=" +
                                                        sh_quote(dir.file("compared.png")));
      EXPECT_EQ(png.status, 0) << png.err;
      const std::string shot = read_file(dir.file("compared.png"));
      EXPECT_TRUE(shot.starts_with("\x89PNG\r\n\x1a\n"));
      EXPECT_GT(shot.size(), 20000u);
      // docs/report.png is this screenshot, left in the build folder.
      write_file(std::string(SETXFER_BINARY_DIR) + "/report-screenshot.png", shot);
    }
  }
}

}  // namespace
}  // namespace setxfer::test
