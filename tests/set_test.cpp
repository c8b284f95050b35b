// Changing settings in place: set_settings() and setxfer --set. After each
// change the comparison with the original shows exactly the settings set,
// and no byte changed but those the changed settings carry (their copies
// included) and the checksum byte; bytes no setting carries are kept.
#include <setxfer/setxfer.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "catalogue/catalogue.h"
#include "compare/compare.h"
#include "export/export.h"
#include "support/cli_fixture.h"
#include "support/program.h"
#include "support/support.h"

namespace setxfer::test {
namespace {

namespace fs = std::filesystem;

// Files to change: canonical ones, and one whose every byte that no setting
// carries is random (not zero), which a change must keep.
struct Subject {
  // Label for the test trace; it plays no part in the check.
  const char* what;
  std::string dat;
};
// The files are generated once, on the first call, and live until the program ends, so the tests
// may hold references into them. Tests also pick subjects by index (0 form E canonical, 1 form E
// with random bytes, 2 form A), so a new subject belongs at the end.
const std::vector<Subject>& subjects() {
  static const std::vector<Subject> s = {
      {"form E 0001 canonical", generated_file(3, Form::E, "0001", gen::Values::Realistic, true)},
      {"form E 0001 random bytes", generated_file(4, Form::E, "0001", gen::Values::Random, false)},
      {"form A 0000 canonical", generated_file(5, Form::A, "0000", gen::Values::Realistic, true)},
  };
  return s;
}

// Whether byte `at` belongs to a place of the setting `id` in file `l`: its
// own bytes, the same bytes of every record of its key (words that several
// records carry), the importer's second place for it, and DEPARTMENT's copy.
bool carried_by(const SettingsListing& l, const std::string& id, size_t at) {
  const SettingRow* row = l.find(id);
  // An id the listing does not hold owns no byte, so the caller reports the changed byte as a
  // failure.
  if (!row) return false;
  // Records start at a multiple of the form's record size, so the wrong form would shift every
  // place after record 0.
  const size_t rs = record_size(l.form == 'E' ? Form::E : Form::A);
  // The offset is passed apart from the place so that the same width and record can be tested at a
  // second offset. A header offset counts from the start of the file, a record offset from the
  // start of its record. In a form E file, with 66-byte records, offset 10 of record 1 is byte 640
  // + 66 + 10 = 716.
  const auto covers = [&](const SettingPlace& p, int offset) {
    const size_t from = p.header ? static_cast<size_t>(offset)
                                 : kHeaderSize + static_cast<size_t>(p.record) * rs + static_cast<size_t>(offset);
    return at >= from && at < from + static_cast<size_t>(p.width);
  };
  // Header settings are settled here and never reach the record search below. Bytes 602 to 639 are
  // the 38-byte copy of DEPARTMENT in the header's tail, which has to follow the field itself.
  if (row->place.header) return covers(row->place, row->place.offset) || (row->name == "DEPARTMENT" && at >= 602 && at < 640);
  // May be null, in which case the setting has no second place to test.
  const cat::Line* line = cat::row_named(row->key, row->name);
  for (const SettingRow& r : l.rows) {
    // Only records of the same key can share the word; header rows have no record to compare.
    if (r.key != row->key || r.place.header) continue;
    // A word held at one offset by several records of a key counts in each of them, so a change of
    // XPRL:DROPOUT OR RESET TIMER 2 may touch six records.
    if (r.place.offset == row->place.offset && covers(r.place, r.place.offset)) return true;
    // The second place is looked for only in the setting's own record, with the setting's own
    // width; a negative offset means there is none.
    if (line && line->also >= 0 && r.place.record == row->place.record) {
      SettingPlace also = row->place;
      if (covers(also, line->also)) return true;
    }
  }
  return false;
}

// The changed file against the original: the comparison shows exactly the
// settings `ids`, and every byte that differs is one of theirs or the
// checksum byte.
void expect_only(const std::string& before, const std::string& after, const std::set<std::string>& ids) {
  // Has to hold before the loop below, which indexes both files with one counter.
  ASSERT_EQ(before.size(), after.size());
  EXPECT_TRUE(checksum_matches(after));
  // Compares by setting, while the loop further down compares by byte. Both are needed: the first
  // misses changes in bytes no setting carries, the second cannot tell which of two settings
  // sharing a byte was changed.
  const Comparison c = compare_settings(before, after);
  ASSERT_TRUE(c.ok) << c.error;
  std::set<std::string> differ;
  for (const SettingDiff& d : c.diffs) differ.insert(d.id);
  EXPECT_EQ(differ, ids);
  const SettingsListing l = list_settings(before);
  for (size_t i = 0; i < before.size(); ++i) {
    // The checksum byte follows from the others and was already verified above, so it needs no
    // owner.
    if (before[i] == after[i] || i == kChecksumOffset) continue;
    bool ok = false;
    // One owner among the changed settings is enough; once one is found, the remaining ids are not
    // searched.
    for (const std::string& id : ids) ok = ok || carried_by(l, id, i);
    EXPECT_TRUE(ok) << "byte " << i << " changed";
  }
}

// One call of set_settings() and what it should touch. The two lists run in parallel: ids[i] is
// the catalogue's spelling of changes[i], which may itself differ in case and in outer blanks. The
// first id also labels the trace, so the list must not be empty.
struct SetCase {
  std::vector<SettingChange> changes;
  std::vector<std::string> ids;  // the settings changed
  // Set where form A files do not carry the setting; setting it there is an error, covered by the
  // refusal test below.
  bool form_e_only = false;
};

// Each entry takes another route through the writer: choice, number, scaled number, list, header
// text, shared word. A name that several settings have needs its #2 or #3 to pick one.
const std::vector<SetCase> kSetCases = {
    {{{"SS", "FREQUENCY", "50"}}, {"SS:FREQUENCY"}},                                       // a choice
    {{{"24DT", "DEF.TIME PICKUP 1", "157"}}, {"24DT:DEF.TIME PICKUP 1"}},                  // a number
    {{{"SS", "NOMINAL VOLTAGE", "117.5"}}, {"SS:NOMINAL VOLTAGE"}},                        // a scaled number
    {{{"24DT", "DEF.TIME OUTPUTS 2", "1, 3,8"}}, {"24DT:DEF.TIME OUTPUTS 2"}},             // a list
    {{{"xprl", " initiate via comm port 2 ", "enabled"}}, {"XPRL:Initiate VIA COMM PORT 2"}},  // a name that follows its value
    {{{"SS", "DEPARTMENT", "Works 7, O'Neill's line"}}, {"SS:DEPARTMENT"}},                // a header text with a copy
    {{{"SS", "COMMENT", "Outage 2027"}}, {"SS:COMMENT"}},
    {{{"XPRL", "DROPOUT OR RESET TIMER 2", "DROPOUT TIMER"}}, {"XPRL:DROPOUT OR RESET TIMER 2"}},  // a word of six records
    {{{"24IT", "INV.TIME CHARACTERISTIC CURVE", "3"}}, {"24IT:INV.TIME CHARACTERISTIC CURVE"}},
    {{{"59N", "NEUOvV 20 HZ INJECTION MODE#2", "ENABLED"}, {"59N", "NEUOvV 20 HZ INJECTION MODE#3", "DISABLED"}},
     {"59N:NEUOvV 20 HZ INJECTION MODE#2", "59N:NEUOvV 20 HZ INJECTION MODE#3"}},
    {{{"XPRL", "EXTENDED OUTPUTS 4", "9,23"}}, {"XPRL:EXTENDED OUTPUTS 4"}, true},
    // Several settings at once.
    {{{"SS", "FREQUENCY", "50"}, {"SS", "AUTHOR", "J. Smith"}, {"81", "Freq. TIME DELAY 3", "77"}},
     {"SS:FREQUENCY", "SS:AUTHOR", "81:Freq. TIME DELAY 3"}},
};

// Runs each case on each subject and checks the result three ways: the reported old and new values
// against separate listings of both files, the changed bytes through expect_only(), and a full
// trip through text and back.
TEST(SetSettings, ChangesExactlyTheSettingsSetAndKeepsEveryOtherByte) {
  for (const Subject& s : subjects()) {
    const SettingsListing before = list_settings(s.dat);
    ASSERT_TRUE(before.ok);
    for (const SetCase& c : kSetCases) {
      if (c.form_e_only && before.form != 'E') continue;
      SCOPED_TRACE(std::string(s.what) + ": " + c.ids[0]);
      const SetResult r = set_settings(s.dat, c.changes);
      ASSERT_TRUE(r.ok) << r.error;
      EXPECT_EQ(r.error, "");
      EXPECT_EQ(r.error_kind, ErrorKind::None);
      // The loop below pairs changed[i] with ids[i], so a wrong count has to stop the test here.
      ASSERT_EQ(r.changed.size(), c.changes.size());
      std::set<std::string> ids;
      const SettingsListing after = list_settings(r.settings_file);
      for (size_t i = 0; i < r.changed.size(); ++i) {
        const ChangedSetting& ch = r.changed[i];
        EXPECT_EQ(ch.id, c.ids[i]);
        EXPECT_EQ(ch.old_value, before.find(ch.id)->value);
        EXPECT_EQ(ch.new_value, after.find(ch.id)->value);
        // A generated file may already hold the value being set. Such a change alters nothing, so
        // its id must stay out of the set that expect_only() wants matched exactly.
        if (ch.old_value != ch.new_value) ids.insert(ch.id);
      }
      expect_only(s.dat, r.settings_file, ids);
      // The changed file converts as any other: its text imports to a file
      // that gives the new values.
      const ExportResult t = export_settings(r.settings_file);
      ASSERT_TRUE(t.ok);
      const ImportResult back = import_text(t.text);
      ASSERT_TRUE(back.ok) << back.error;
      for (const ChangedSetting& ch : r.changed) EXPECT_EQ(list_settings(back.settings_file).find(ch.id)->value, ch.new_value);
    }
  }
}

// Blanks around a value are dropped, and a number finer than the setting can hold is stored as the
// nearest form it reads back as: 117.55 comes back as 117.5. That gives a ReadsBack finding, yet
// the change is made and the result is ok.
TEST(SetSettings, AValueIsStoredAsTheImportStoresItAndWhatDoesNotComeBackIsSaid) {
  const std::string& dat = subjects()[0].dat;
  const SetResult r = set_settings(dat, {{"SS", "FREQUENCY", " 50 "}, {"SS", "NOMINAL VOLTAGE", "117.55"}});
  ASSERT_TRUE(r.ok) << r.error;
  ASSERT_EQ(r.changed.size(), 2u);
  EXPECT_EQ(r.changed[0].new_value, "50");
  EXPECT_EQ(r.changed[1].new_value, "117.5");
  ASSERT_EQ(r.findings.size(), 1u);
  EXPECT_EQ(r.findings[0].kind, Finding::Kind::ReadsBack);
  EXPECT_EQ(r.findings[0].line, 2u);  // the second change
  EXPECT_EQ(r.findings[0].read_back, "117.5");
  // Bytes after the trailer stay too.
  const std::string longer = dat + std::string("after\0\xff", 7);
  const SetResult l = set_settings(longer, {{"SS", "FREQUENCY", "60"}});
  ASSERT_TRUE(l.ok) << l.error;
  // Checked first so that the tails compared next start at the same place and have the same
  // length.
  ASSERT_EQ(l.settings_file.size(), longer.size());
  EXPECT_EQ(l.settings_file.substr(dat.size()), longer.substr(dat.size()));
}

// The number of findings tells the two sorts of refusal apart: a refused value gives one finding
// each, while an unknown or ambiguous name or an unusable file gives only the error.
struct Refusal {
  std::vector<SettingChange> changes;
  ErrorKind kind;
  std::string error;
  size_t findings;
};

// A refusal is all or nothing. In the second case AUTHOR is fine, but FREQUENCY and the pickup are
// not: the error quotes the first refused value, counts the other as "1 more", and no change is
// reported as made.
TEST(SetSettings, ARefusedChangeLeavesTheFileAsItWasAndSaysWhy) {
  const std::string& e = subjects()[0].dat;
  const std::string& a = subjects()[2].dat;
  const std::string short_file = "short";
  // The cases point to the files, so e, a and short_file must outlive this table.
  const std::vector<std::pair<const std::string*, Refusal>> cases = {
      {&e, {{{"SS", "FREQUENCY", "55"}}, ErrorKind::RefusedValues, "SS FREQUENCY: \"55\" is none of: 60, 50", 1}},
      {&e,
       {{{"SS", "FREQUENCY", "55"}, {"24DT", "DEF.TIME PICKUP 1", "abc"}, {"SS", "AUTHOR", "x"}},
        ErrorKind::RefusedValues,
        "SS FREQUENCY: \"55\" is none of: 60, 50 (and 1 more refused values)",
        2}},
      {&e, {{{"24DT", "DEF.TIME PICKUP 1", "1\n2"}}, ErrorKind::RefusedValues, "24DT DEF.TIME PICKUP 1: \"1\n2\" holds a line end", 1}},
      {&e, {{{"SS", "NO SUCH SETTING", "1"}}, ErrorKind::UnknownSetting, "SS:NO SUCH SETTING: no such setting", 0}},
      {&e, {{{"24", "DEF.TIME PICKUP 1", "1"}}, ErrorKind::UnknownSetting, "24:DEF.TIME PICKUP 1: no such setting", 0}},
      {&a,
       {{{"XPRL", "EXTENDED OUTPUTS 4", "9"}},
        ErrorKind::UnknownSetting,
        "XPRL:EXTENDED OUTPUTS 4: the file does not carry this setting",
        0}},
      {&e,
       {{{"59N", "NEUOvV 20 HZ INJECTION MODE", "ENABLED"}},
        ErrorKind::AmbiguousSetting,
        "59N:NEUOvV 20 HZ INJECTION MODE: names 3 settings: 59N:NEUOvV 20 HZ INJECTION MODE, 59N:NEUOvV 20 HZ "
        "INJECTION MODE#2, 59N:NEUOvV 20 HZ INJECTION MODE#3",
        0}},
      {&e,
       {{{"SS", "FREQUENCY", "50"}, {"ss", "frequency", "60"}},
        ErrorKind::AmbiguousSetting,
        "ss:frequency: changed twice (SS:FREQUENCY)",
        0}},
      {&e, {{{"SS", "HDCHECK", "0"}}, ErrorKind::UnknownSetting, "SS:HDCHECK: not a setting: the writer fills it on its own", 0}},
      {&short_file,
       {{{"SS", "FREQUENCY", "50"}},
        ErrorKind::NotSettingsFile,
        "not a settings file: 5 bytes, shorter than its 640-byte header",
        0}},
  };
  for (const auto& [file, c] : cases) {
    SCOPED_TRACE(c.error);
    const SetResult r = set_settings(*file, c.changes);
    EXPECT_FALSE(r.ok);
    // No partly changed file is handed back, so a caller cannot write one by mistake.
    EXPECT_EQ(r.settings_file, "");
    EXPECT_EQ(r.error_kind, c.kind);
    EXPECT_EQ(r.error, c.error);
    EXPECT_EQ(r.findings.size(), c.findings);
    for (const Finding& f : r.findings) EXPECT_EQ(f.kind, Finding::Kind::Refused);
    EXPECT_TRUE(r.changed.empty());
  }
}

// ---------------------------------------------------------------------------
// Through the built program.

// The settings of the text report of --diff: "KEY SETTING" of each row.
std::set<std::string> diff_rows(const std::string& report) {
  std::set<std::string> rows;
  const std::vector<std::string> lines = lines_of(report);
  // Rows start at index 2 and end at the summary line.
  for (size_t i = 2; i < lines.size(); ++i) {  // the banner, the heading
    if (lines[i].find(" settings differ.") != std::string::npos) break;
    // The key is the first word after the line's first blank, and the setting starts at the next
    // word. Since setting names hold single blanks, as in "DEF.TIME PICKUP 1", only a run of two
    // blanks ends the name.
    const size_t key = lines[i].find_first_not_of(' ', lines[i].find(' '));
    const size_t setting = lines[i].find_first_not_of(' ', lines[i].find(' ', key));
    rows.insert(lines[i].substr(key, lines[i].find(' ', key) - key) + " " +
                lines[i].substr(setting, lines[i].find("  ", setting) - setting));
  }
  return rows;
}

// Runs the same changes through the program and through set_settings(), and takes the library's
// result as the measure for the program's messages, its output and the bytes of the file.
TEST(SetCommand, ATableOfChangesThroughTheProgram) {
  TempDir dir;
  const std::string& e = subjects()[1].dat;  // random bytes where no setting is
  const std::string& a = subjects()[2].dat;
  // The file has them: each change below must keep every one.
  const std::vector<bool> carried = carried_bytes(e);
  // Counts the non-zero bytes that no setting carries. With too few of them, a writer that cleared
  // such bytes could pass unnoticed, so the subject itself is checked first.
  size_t stray = 0;
  for (size_t i = 0; i < e.size(); ++i) stray += !carried[i] && e[i] != '\0';
  EXPECT_GT(stray, 500u);
  write_file(dir.file("orig.dat"), e);
  write_file(dir.file("orig-a.dat"), a);
  // With status 0 the file must change; with any other it must stay as it was.
  struct Case {
    std::vector<std::string> sets;
    bool form_a = false;
    std::string err{};  // after the file's name; empty: the library's findings
    int status = 0;
  };
  const std::vector<Case> cases = {
      {{"SS:FREQUENCY=50"}},
      {{"24DT:DEF.TIME PICKUP 1=157"}},
      {{"SS:CT 2ND RATING=1"}},
      {{"24DT:DEF.TIME OUTPUTS 2=1,3,8"}},
      {{"SS:DEPARTMENT=Works 7, Line = 2"}},
      {{"SS:USERLINE 1=relay room"}},
      {{"xprl:Initiate via comm port 1=DISABLED", "XPRL:DROPOUT OR RESET TIMER 2=RESET TIMER"}},
      {{"SS:NOMINAL VOLTAGE=117.55"}},  // reads back as 117.5: a warning, the change made
      {{"SS:FREQUENCY=55"}, false, "", kFailed},
      {{"SS:FREQUENCY=50", "SS:NO SUCH=1"}, false, "SS:NO SUCH: no such setting", kFailed},
      {{"XPRL:EXTENDED OUTPUTS 4=9"}, true, "XPRL:EXTENDED OUTPUTS 4: the file does not carry this setting", kFailed},
      {{"59N:NEUOvV 20 HZ INJECTION MODE=ENABLED"}, false,
       "59N:NEUOvV 20 HZ INJECTION MODE: names 3 settings: 59N:NEUOvV 20 HZ INJECTION MODE, 59N:NEUOvV 20 HZ "
       "INJECTION MODE#2, 59N:NEUOvV 20 HZ INJECTION MODE#3",
       kFailed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sets[0]);
    const std::string& orig = c.form_a ? a : e;
    const std::string orig_name = c.form_a ? "orig-a.dat" : "orig.dat";
    // Written afresh for each case, so no case starts from the changes of the one before.
    write_file(dir.file("g.dat"), orig);
    Args args;
    std::vector<SettingChange> changes;
    for (const std::string& s : c.sets) {
      args.insert(args.end(), {"--set", s});
      // Splits at the first colon and then at the first equals sign after it, so the value may
      // hold more of them: "SS:DEPARTMENT=Works 7, Line = 2" gives SS, DEPARTMENT and "Works 7,
      // Line = 2".
      const size_t colon = s.find(':');
      const size_t eq = s.find('=', colon);
      changes.push_back({s.substr(0, colon), s.substr(colon + 1, eq - colon - 1), s.substr(eq + 1)});
    }
    args.insert(args.end(), {"--yes", "g.dat"});
    const Result r = run_in(dir.path, args);
    const SetResult lib = set_settings(orig, changes);
    EXPECT_EQ(r.status, c.status) << r.err;
    std::string err;
    for (const Finding& f : lib.findings) {
      const std::string m = f.message();
      // A finding counts its changes from 1, hence the minus one. The search matches the quote
      // that closes the name, the colon, the blank and the quote that opens the value; adding 3
      // keeps that last quote, so the line reads: g.dat: SS FREQUENCY: "55" and so on.
      err += "g.dat: " + changes[f.line - 1].key + " " + changes[f.line - 1].name + ": " + m.substr(m.find("\": \"") + 3) + "\n";
    }
    if (!c.err.empty()) err += "g.dat: " + c.err + "\n";
    EXPECT_EQ(r.err, err);
    if (c.status != 0) {
      EXPECT_EQ(r.out, kBanner);
      // Holds also where an earlier change of the same command was good, as with FREQUENCY=50
      // before the unknown SS:NO SUCH.
      EXPECT_TRUE(read_file(dir.file("g.dat")) == orig);
      continue;
    }
    std::string out = kBanner;
    for (const ChangedSetting& ch : lib.changed) {
      out += "g.dat: " + ch.key + " " + ch.name + ": " + shown_value(ch.old_value) + " -> " + shown_value(ch.new_value) + "\n";
    }
    EXPECT_EQ(r.out, out);
    const std::string now = read_file(dir.file("g.dat"));
    EXPECT_TRUE(now == lib.settings_file);
    std::set<std::string> ids;
    std::set<std::string> rows;
    for (const ChangedSetting& ch : lib.changed) {
      // A value set to what it was gives no difference, neither in the bytes nor as a row of
      // --diff.
      if (ch.old_value == ch.new_value) continue;
      ids.insert(ch.id);
      rows.insert(ch.key + " " + std::string(trim_blanks(list_settings(orig).find(ch.id)->name)));
    }
    // Without this, a case whose values were already in the file would pass the checks below with
    // nothing changed.
    EXPECT_FALSE(ids.empty());
    expect_only(orig, now, ids);
    // --diff against the original shows exactly the settings set.
    const Result d = run_in(dir.path, {"--diff", orig_name, "g.dat"});
    // Status 1 means that the files differ.
    EXPECT_EQ(d.status, 1);
    EXPECT_EQ(diff_rows(d.out), rows);
  }
}

// A file as `dat` with FREQUENCY 60 Hz.
std::string at_60_hz(std::string dat) {
  dat[515] = 1;
  // Byte 515 lies inside the checksum's span, which starts at byte 256, so the sum has to be made
  // again after the edit. Starting from a known 60 Hz makes a later change to 50 a real one for
  // any subject.
  dat[kChecksumOffset] = static_cast<char>(checksum_of(dat));
  return dat;
}

// Each file is asked about and written on its own, so one answer or one failure does not decide
// for the others. The expected bytes come from the library, worked out once before the runs.
TEST(SetCommand, SeveralFilesTheQuestionAndTheAnswers) {
  TempDir dir;
  const std::string e = at_60_hz(subjects()[0].dat);
  const std::string a = at_60_hz(subjects()[2].dat);
  const SetResult le = set_settings(e, {{"SS", "FREQUENCY", "50"}});
  const SetResult la = set_settings(a, {{"SS", "FREQUENCY", "50"}});
  // The helper below reads changed[0], which needs both changes to have succeeded.
  ASSERT_TRUE(le.ok && la.ok);
  const auto line = [](const char* name, const SetResult& r) {
    return std::string(name) + ": SS FREQUENCY: " + r.changed[0].old_value + " -> 50\n";
  };
  struct Case {
    Args args;
    std::string input;
    std::string out;
    std::string err;
    int status;
    bool e_changed, a_changed;
  };
  // Input that ends without an answer counts as no. A file kept gives status 1, even if another
  // was changed; an unusable file gives kFailed, while the good files around it are still changed.
  const std::vector<Case> cases = {
      {{"--yes", "e.dat", "a.dat"}, "", kBanner + line("e.dat", le) + line("a.dat", la), "", 0, true, true},
      {{"--no", "e.dat", "a.dat"}, "", kBanner + "e.dat: kept, not changed\na.dat: kept, not changed\n", "", 1, false, false},
      {{"e.dat", "a.dat"}, "y\nn\n", kBanner + kQuestion + line("e.dat", le) + kQuestion + "a.dat: kept, not changed\n", "", 1, true, false},
      {{"e.dat", "a.dat"}, "", kBanner + kQuestion + "e.dat: kept, not changed\n" + kQuestion + "a.dat: kept, not changed\n", "", 1, false, false},
      {{"--yes", "e.dat", "missing.dat", "e.txt", "a.dat"}, "",
       kBanner + line("e.dat", le) + line("a.dat", la),
       "missing.dat: no such file\ne.txt: not a settings file (.dat): --set changes settings files\n", kFailed, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(command_line(c.args) + " answered \"" + c.input + "\"");
    // Both settings files are restored for each case, since an earlier one may have changed them.
    write_file(dir.file("e.dat"), e);
    write_file(dir.file("a.dat"), a);
    write_file(dir.file("e.txt"), export_ok(e));
    Args args{"--set", "SS:FREQUENCY=50"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Result r = run_in(dir.path, args, c.input);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.status, c.status);
    EXPECT_TRUE(read_file(dir.file("e.dat")) == (c.e_changed ? le.settings_file : e));
    EXPECT_TRUE(read_file(dir.file("a.dat")) == (c.a_changed ? la.settings_file : a));
    // The folder must hold the three files and nothing else, so no working file may be left
    // behind, whatever the answer.
    EXPECT_EQ(listing(dir.path), (Names{"e.dat", "a.dat", "e.txt"}));
  }
  // A change that is not KEY:NAME=VALUE changes no file.
  write_file(dir.file("e.dat"), e);
  const Result bad = run_in(dir.path, {"--set", "FREQUENCY=50", "--yes", "e.dat"});
  EXPECT_EQ(bad.status, kFailed);
  EXPECT_EQ(bad.err, "--set \"FREQUENCY=50\": not KEY:NAME=VALUE\n");
  EXPECT_TRUE(read_file(dir.file("e.dat")) == e);
}

TEST(SetCommand, ASymbolicLinkIsNotReplaced) {
#ifdef _WIN32
  // Returns from the test at once; the rest is compiled on Windows but does not run.
  GTEST_SKIP() << "symbolic links need a privilege on Windows (and Wine has none)";
#endif
  TempDir dir;
  const std::string e = at_60_hz(subjects()[0].dat);
  write_file(dir.file("real.dat"), e);
  // The target is relative, so it is resolved from the link's own folder and not from the test's
  // working directory.
  fs::create_symlink("real.dat", dir.file("link.dat"));
  const Result r = run_in(dir.path, {"--set", "SS:FREQUENCY=50", "--yes", "link.dat"});
  EXPECT_EQ(r.out, kBanner);
  EXPECT_EQ(r.err, "link.dat: cannot write: not a regular file\n");
  EXPECT_EQ(r.status, kFailed);
  // Writing a new file over the name would turn the link into a regular file and leave real.dat
  // with the old settings, so both the link and its target are checked.
  EXPECT_TRUE(fs::is_symlink(dir.file("link.dat")));
  EXPECT_TRUE(read_file(dir.file("real.dat")) == e);
  EXPECT_EQ(listing(dir.path), (Names{"real.dat", "link.dat"}));
}

// Permission bits do not hold back a superuser, so the program runs as a plain user, and the test
// is skipped where none can be had.
TEST(SetCommand, AFileTheUserMayNotWriteIsNotChanged) {
  std::string why;
  const std::optional<std::string> plain = as_plain_user(why);
  if (!plain) GTEST_SKIP() << why;
  const std::string user = *plain;
  TempDir dir;
  // With the folder open to all, only the file's own bits can forbid the change. On POSIX systems
  // a read-only file can still be replaced by a rename in a writable folder, so the program has to
  // look at the file itself.
  fs::permissions(dir.path, fs::perms::all);
  if (!may_work_in(dir.path, user)) GTEST_SKIP() << "the temporary folder is out of another user's reach";
  const std::string e = at_60_hz(subjects()[0].dat);
  write_file(dir.file("g.dat"), e);
  fs::permissions(dir.file("g.dat"), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  // The empty entry leaves out the option, so the question is asked and answered y; the refusal
  // must be the same either way.
  for (const char* answer : {"--yes", ""}) {
    Args args{"--set", "SS:FREQUENCY=50"};
    if (*answer) args.push_back(answer);
    args.push_back("g.dat");
    const Result r = run_in(dir.path, args, "y\n", user);
    EXPECT_EQ(r.out, kBanner + (*answer ? "" : kQuestion));
    EXPECT_EQ(r.err, "g.dat: cannot write: permission denied\n");
    EXPECT_EQ(r.status, kFailed);
    EXPECT_TRUE(read_file(dir.file("g.dat")) == e);
    EXPECT_EQ(listing(dir.path), Names{"g.dat"});
  }
  // A file the user may write keeps its permission bits.
  const fs::perms mode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                         fs::perms::others_read | fs::perms::others_write;
  // The mode is 0646, in which others may write but the group may not. A file made anew with
  // default bits would hardly match it, so lost permissions show up.
  fs::permissions(dir.file("g.dat"), mode);
  const Result r = run_in(dir.path, {"--set", "SS:FREQUENCY=50", "--yes", "g.dat"}, "", user);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(fs::status(dir.file("g.dat")).permissions(), mode);
  EXPECT_TRUE(read_file(dir.file("g.dat")) == set_settings(e, {{"SS", "FREQUENCY", "50"}}).settings_file);
}

}  // namespace
}  // namespace setxfer::test
