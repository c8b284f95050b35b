// --table over a fleet: the wide table keeps only each file's values, the
// long table (--table --long) is written file by file in flat memory, and
// both load into a database as they stand.
#include <setxfer/setxfer.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>

#include <unistd.h>

#include "support/bad_input.h"
#include "support/cli_fixture.h"
#include "support/program.h"
#include "support/support.h"

namespace setxfer::test {
namespace {

// The address sanitizer's run is slower by far, and its quarantine holds
// freed memory back, so memory is not measured there.
constexpr size_t kFleet = kSanitized ? 1000 : 10000;

// `n` small settings files g00000.dat ... in `dir`: a few generated files of
// both forms, written again under other names.
std::vector<std::string> fleet_of(const TempDir& dir, size_t n) {
  static const std::vector<std::string> distinct = [] {
    std::vector<std::string> v;
    for (uint64_t seed = 1; seed <= 16; ++seed) {
      v.push_back(generated_file(seed, seed % 4 == 0 ? Form::A : Form::E, seed % 3 == 0 ? "0000" : "0001"));
    }
    return v;
  }();
  std::vector<std::string> names;
  names.reserve(n);
  char name[32];
  for (size_t i = 0; i < n; ++i) {
    std::snprintf(name, sizeof name, "g%05zu.dat", i);
    write_file(dir.file(name), distinct[i % distinct.size()]);
    names.emplace_back(name);
  }
  return names;
}

size_t settings_of(const std::string& dat) {
  const SettingsListing l = list_settings(dat);
  return static_cast<size_t>(std::count_if(l.rows.begin(), l.rows.end(), [](const SettingRow& r) { return !r.bookkeeping; }));
}

// The program's peak memory in KB for `args`, its standard output to `out`,
// as /usr/bin/time reports the program's own figure (the resource usage of
// a child also counts what this process held when it forked).
long peak_kb(const TempDir& dir, const std::vector<std::string>& args, const std::string& out, int& status) {
  Launch l;
  l.dir = dir.path;
  l.argv = {"/usr/bin/time", "-f", "%M", "-o", dir.file("rss.txt"), "--"};
  for (std::string& a : program_argv(args)) l.argv.push_back(std::move(a));
  l.out = out;
  l.err = dir.file("err.txt");
  const int pid = start_process(l);
  const Ended e = wait_process(pid, 600);
  status = e.status;
  const std::string rss = read_file(dir.file("rss.txt"));
  return rss.empty() ? -1 : std::stol(rss.substr(rss.find_last_of('\n', rss.size() - 2) + 1));
}

void need_time_tool() {
  ASSERT_EQ(::access("/usr/bin/time", X_OK), 0) << "this test needs /usr/bin/time (the Debian package time)";
}

TEST(Table, TheLongTableOfAFleetIsWrittenInFlatMemory) {
  ASSERT_NO_FATAL_FAILURE(need_time_tool());
  TempDir dir;
  const std::vector<std::string> all = fleet_of(dir, kFleet);
  const std::vector<std::string> few(all.begin(), all.begin() + 100);
  auto args_of = [](const std::vector<std::string>& files) {
    std::vector<std::string> a{"--table", "--long"};
    a.insert(a.end(), files.begin(), files.end());
    return a;
  };
  int status = 0;
  const long small = peak_kb(dir, args_of(few), dir.file("few.csv"), status);
  ASSERT_EQ(status, 0) << read_file(dir.file("err.txt"));
  const long large = peak_kb(dir, args_of(all), "", status);
  ASSERT_EQ(status, 0) << read_file(dir.file("err.txt"));
  std::printf("[ figures  ] --table --long: %zu files peak %ld KB, 100 files peak %ld KB\n", all.size(), large, small);
  // The command line's names aside (under 100 bytes each, in a few copies),
  // no memory grows with the files.
  if (!kSanitized) {
    EXPECT_LT(large, small + 1024 + static_cast<long>(all.size()) / 10);
  }
  // One row per file and setting, after the heading.
  const std::vector<std::string> rows = lines_of(read_file(dir.file("few.csv")));
  size_t want = 1;
  for (const std::string& f : few) want += settings_of(read_file(dir.file(f)));
  EXPECT_EQ(rows.size(), want);
  EXPECT_EQ(rows[0], "file,id,number,key,name,value,unit");
}

TEST(Table, TheWideTableKeepsOnlyTheValuesOfEachFile) {
  ASSERT_NO_FATAL_FAILURE(need_time_tool());
  TempDir dir;
  const std::vector<std::string> all = fleet_of(dir, 1000);
  auto args_of = [](const std::vector<std::string>& files) {
    std::vector<std::string> a{"--table"};
    a.insert(a.end(), files.begin(), files.end());
    return a;
  };
  int status = 0;
  const long small = peak_kb(dir, args_of({all.begin(), all.begin() + 100}), "", status);
  ASSERT_EQ(status, 0);
  const long large = peak_kb(dir, args_of(all), "", status);
  ASSERT_EQ(status, 0);
  const long per_file = (large - small) * 1024 / 900;
  std::printf("[ figures  ] --table: 1000 files peak %ld KB, 100 files %ld KB: %ld bytes a file\n", large, small, per_file);
  if (!kSanitized) {
    EXPECT_LE(per_file, 32 * 1024);
  }
}

// Reads a CSV file with Python's csv module and loads it into an SQLite
// table whose primary key is given; prints its columns, its rows and the
// distinct values of its second column.
const char* kLoad = R"(import csv, sqlite3, sys
name, key = sys.argv[1], sys.argv[2]
with open(name, newline='', encoding='latin-1') as f:
    rows = list(csv.reader(f, strict=True))
db = sqlite3.connect(':memory:')
cols = ', '.join('c%d' % i for i in range(len(rows[0])))
db.execute('CREATE TABLE t (%s, PRIMARY KEY (%s))' % (cols, key))
db.executemany('INSERT INTO t VALUES (%s)' % ', '.join('?' * len(rows[0])), rows[1:])
n = db.execute('SELECT count(*) FROM t').fetchone()[0]
d = db.execute('SELECT count(DISTINCT c1) FROM t').fetchone()[0]
print(len(rows[0]), n, d)
)";

TEST(Table, BothTablesLoadIntoADatabase) {
  const Result have = run_shell(".", "python3 -c 'import csv, sqlite3'");
  ASSERT_EQ(have.status, 0) << "this test needs python3 with its csv and sqlite3 modules: " << have.err;
  TempDir dir;
  const std::vector<std::string> files = fleet_of(dir, 300);
  std::vector<std::string> args{"--table", "--long"};
  args.insert(args.end(), files.begin(), files.end());
  Result r = run_in(dir.path, args);
  ASSERT_EQ(r.status, 0) << r.err;
  write_file(dir.file("long.csv"), r.out);
  write_file(dir.file("load.py"), kLoad);
  size_t rows = 0;
  for (const std::string& f : files) rows += settings_of(read_file(dir.file(f)));
  // Long: a row per file and setting, (file, id) the key.
  Result py = run_shell(dir.path, "python3 load.py long.csv 'c0, c1'");
  ASSERT_EQ(py.status, 0) << py.err;
  std::set<std::string> ids;
  for (const std::string& f : files) {
    for (const SettingRow& row : list_settings(read_file(dir.file(f))).rows) {
      if (!row.bookkeeping) ids.insert(row.id);
    }
  }
  EXPECT_EQ(py.out, "7 " + std::to_string(rows) + " " + std::to_string(ids.size()) + "\n");
  // Wide: 300 files are 305 columns, a row per setting, (key, setting) with
  // its place among rows of that name the key.
  args.erase(args.begin() + 1);
  r = run_in(dir.path, args);
  ASSERT_EQ(r.status, 0) << r.err;
  write_file(dir.file("wide.csv"), r.out);
  py = run_shell(dir.path, "python3 load.py wide.csv 'c0, c1, c2'");
  ASSERT_EQ(py.status, 0) << py.err;
  // The last row holds the files' fingerprints.
  EXPECT_EQ(py.out.substr(0, py.out.rfind(' ')), "305 " + std::to_string(ids.size() + 1));
}

}  // namespace
}  // namespace setxfer::test
