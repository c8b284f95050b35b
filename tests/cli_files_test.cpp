// Files and streams through the built program: outputs of every kind of
// name, standard output that cannot be written, runs ended by signals, and
// inputs that never end.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "driver/files.h"
#include "support/bad_input.h"
#include "support/cli_fixture.h"
#include "support/program.h"
#include "support/support.h"

namespace setxfer::test {
namespace {

using Clock = std::chrono::steady_clock;

constexpr uid_t kNobody = 65534;

// What a folder holds, name by name: the kind of each entry and, for a
// regular file, its mode bits, links, owner and bytes; for a symbolic link,
// where it points.
std::map<std::string, std::string> snapshot(const std::string& dir) {
  std::map<std::string, std::string> s;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    struct stat st {};
    if (::lstat(e.path().c_str(), &st) != 0) {
      s[name] = "gone";
    } else if (S_ISLNK(st.st_mode)) {
      s[name] = "link to " + fs::read_symlink(e.path()).string();
    } else if (S_ISREG(st.st_mode)) {
      char head[64];
      std::snprintf(head, sizeof head, "file %04o, %lu links, owner %u: ", static_cast<unsigned>(st.st_mode & 07777),
                    static_cast<unsigned long>(st.st_nlink), static_cast<unsigned>(st.st_uid));
      // A file its owner may not read is read for a moment all the same.
      const bool closed = ::access(e.path().c_str(), R_OK) != 0 && ::chmod(e.path().c_str(), st.st_mode | 0400) == 0;
      s[name] = head + read_file(e.path().string());
      if (closed) ::chmod(e.path().c_str(), st.st_mode & 07777);
    } else if (S_ISFIFO(st.st_mode)) {
      s[name] = "fifo";
    } else if (S_ISDIR(st.st_mode)) {
      s[name] = "folder";
    } else {
      s[name] = "other";
    }
  }
  return s;
}

// A run of shell text in `dir`, ended after `seconds` if it has not ended.
struct TimedResult {
  Result r;
  bool timed_out = false;
};
TimedResult run_timed(const std::string& dir, const std::string& command, std::string_view input,
                      double seconds = 20 * kSlowdown) {
  TempDir io;
  write_file(io.file("stdin"), input);
  const Ended e = wait_process(
      start_process({dir, {"/bin/sh", "-c", command}, io.file("stdin"), io.file("stdout"), io.file("stderr")}),
      seconds);
  TimedResult t;
  t.timed_out = e.timed_out;
  if (e.status >= 0) t.r.status = e.status;
  t.r.out = read_file(io.file("stdout"));
  t.r.err = read_file(io.file("stderr"));
  return t;
}

std::string program_command(const std::string& prefix, const Args& args) {
  std::string cmd = prefix + " " + sh_quote(SETXFER_EXE);
  for (const std::string& a : args) cmd += " " + sh_quote(a);
  return cmd;
}

// ---------------------------------------------------------------------------
// Whatever stands at the output's name is asked about (or answered by --yes
// and --no); after yes only a regular file is replaced, as a new file with
// its read, write and execute bits; everything else stays as it was.

struct OutputKind {
  const char* what;
  std::string output;  // its name; the input is that name with ".dat"
  bool regular;
  unsigned mode_after;  // of the replaced file
  std::string partner;  // another name of the output's file
  // Makes the output (and what goes with it) in the folder; `owner` is the
  // user the program runs as.
  std::function<void(const std::string& dir, const std::string& output)> make;
};

void owned(const std::string& name, unsigned mode) {
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(name.c_str(), kNobody, kNobody), 0);
  }
  ASSERT_EQ(::chmod(name.c_str(), mode), 0);
}

std::vector<OutputKind> output_kinds() {
  const std::string long_name = std::string(251, 'l') + ".txt";
  auto old_file = [](unsigned mode) {
    return [mode](const std::string& dir, const std::string& out) {
      write_file(dir + "/" + out, kOldOutput);
      owned(dir + "/" + out, mode);
    };
  };
  auto link_to = [](const std::string& to) {
    return [to](const std::string& dir, const std::string& out) { fs::create_symlink(to, dir + "/" + out); };
  };
  return {
      {"a file the user may write but not read", "g.txt", true, 0200, "", old_file(0200)},
      {"a set-user-id file", "g.txt", true, 0755, "", old_file(04755)},
      {"a set-group-id file with the sticky bit", "g.txt", true, 0664, "", old_file(03664)},
      {"a file of a 255-byte name", long_name, true, 0644, "", old_file(0644)},
      {"a hard link", "g.txt", true, 0640, "other.txt",
       [](const std::string& dir, const std::string& out) {
         write_file(dir + "/other.txt", kOldOutput);
         owned(dir + "/other.txt", 0640);
         fs::create_hard_link(dir + "/other.txt", dir + "/" + out);
       }},
      {"a symbolic link to a file", "g.txt", false, 0, "",
       [](const std::string& dir, const std::string& out) {
         write_file(dir + "/target.txt", kOldOutput);
         owned(dir + "/target.txt", 0666);
         fs::create_symlink("target.txt", dir + "/" + out);
       }},
      {"a symbolic link to nothing", "g.txt", false, 0, "", link_to("nowhere.txt")},
      {"a symbolic link in a loop", "g.txt", false, 0, "", link_to("g.txt")},
      {"a symbolic link to a device", "g.txt", false, 0, "", link_to("/dev/null")},
      {"a FIFO", "g.txt", false, 0, "",
       [](const std::string& dir, const std::string& out) { ASSERT_EQ(::mkfifo((dir + "/" + out).c_str(), 0666), 0); }},
      {"a folder", "g.txt", false, 0, "",
       [](const std::string& dir, const std::string& out) { fs::create_directory(dir + "/" + out); }},
  };
}

TEST(OutputNames, EveryExistingNameIsAskedAboutAndOnlyARegularFileReplaced) {
  std::string why;
  const std::optional<std::string> user = as_plain_user(why);
  if (!user) GTEST_SKIP() << why;
  const unsigned owner = ::geteuid() == 0 ? kNobody : ::geteuid();
  struct Answer {
    const char* what;
    Args options;
    const char* input;  // standard input
    bool asked;
    bool yes;
    bool each;
  };
  const std::vector<Answer> answers = {
      {"--yes", {"--yes"}, "n\n", false, true, false},
      {"--no", {"--no"}, "y\n", false, false, false},
      {"the question answered y", {}, "y\n", true, true, false},
      {"the question answered n", {}, "n\n", true, false, false},
      {"--each", {"--each"}, "y\n", false, false, true},
      {"--each --yes", {"--each", "--yes"}, "", false, true, true},
  };
  const std::string& dat = settings_file();
  for (const OutputKind& k : output_kinds()) {
    const std::string input = k.output.substr(0, k.output.size() - 4) + ".dat";
    for (const Answer& a : answers) {
      Args args = a.options;
      args.push_back(input);
      SCOPED_TRACE(std::string(k.what) + ", " + a.what);
      TempDir dir;
      fs::permissions(dir.path, fs::perms::all);
      if (!may_work_in(dir.path, *user)) GTEST_SKIP() << "the temporary folder is out of another user's reach";
      write_file(dir.file(input), dat);
      k.make(dir.path, k.output);
      const auto before = snapshot(dir.path);
      const TimedResult t = run_timed(dir.path, program_command(*user, args), a.input);
      ASSERT_FALSE(t.timed_out) << "the run waited on the output";
      const bool replaced = a.yes && k.regular;
      std::string out = kBanner;
      std::string err;
      int status = replaced ? 0 : kFailed;
      const std::string not_regular = k.output + ": cannot write: not a regular file\n";
      if (!a.each) {
        out += (a.asked ? kQuestion : "") + (!a.yes ? kRefused : replaced ? kTextDone : "");
        if (a.yes && !k.regular) err = not_regular;
        if (!a.yes && !a.asked) status = 1;  // kept by --no, as --each keeps it
      } else {
        const std::string names = input + " -> " + k.output;
        out += !a.yes ? names + ": kept, the output exists\n" : replaced ? names + "\n" : names + ": failed\n";
        out += std::string("1 file: ") + (replaced ? "1" : "0") + " converted, " + (a.yes ? "0" : "1") + " skipped, " +
               (a.yes && !k.regular ? "1" : "0") + " failed\n";
        if (a.yes && !k.regular) err = input + ": " + not_regular;
        if (!a.yes) status = 1;
      }
      EXPECT_EQ(t.r.out, out);
      EXPECT_EQ(t.r.err, err);
      EXPECT_EQ(t.r.status, status);
      auto after = before;
      if (replaced) {
        char head[64];
        std::snprintf(head, sizeof head, "file %04o, 1 links, owner %u: ", k.mode_after, owner);
        after[k.output] = head + exported();
        // Its other name keeps the old bytes, now as a file of its own.
        if (!k.partner.empty()) after[k.partner].replace(after[k.partner].find(", 2 links,"), 10, ", 1 links,");
      }
      EXPECT_EQ(snapshot(dir.path), after);
    }
  }
}

// An output that does not exist yet, of a 255-byte name: the temporary name
// is short whatever the output's name.
TEST(OutputNames, ANewOutputOfA255ByteNameIsWritten) {
  TempDir dir;
  const std::string stem(251, 'n');
  write_file(dir.file(stem + ".dat"), settings_file());
  const Result r = run_in(dir.path, {stem + ".dat"});
  EXPECT_EQ(r.out, kBanner + kTextDone);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(read_file(dir.file(stem + ".txt")), exported());
  EXPECT_EQ(listing(dir.path), (Names{stem + ".dat", stem + ".txt"}));
}

// ---------------------------------------------------------------------------
// Standard output that cannot take what is written to it: every command
// fails with one line, and a run that converts writes nothing once its
// messages cannot be shown.

// Runs the program in `dir` with standard output to a pipe of `room` bytes
// of its `size` left free (the write end non-blocking), standard error to a
// file. Returns the result; `piped` gets what the pipe held.
Result run_into_pipe(const std::string& dir, const Args& args, int size, int room, std::string& piped) {
  int p[2];
  EXPECT_EQ(::pipe2(p, O_CLOEXEC), 0);
  const int got_size = ::fcntl(p[1], F_SETPIPE_SZ, size);
  EXPECT_GE(got_size, size);
  ::fcntl(p[1], F_SETFL, O_NONBLOCK);
  std::string fill(static_cast<size_t>(got_size - room), 'f');
  EXPECT_EQ(::write(p[1], fill.data(), fill.size()), static_cast<ssize_t>(fill.size()));
  TempDir io;
  const std::string err_name = io.file("stderr");
  std::vector<std::string> argv_s = program_argv(args);
  std::vector<char*> argv;
  for (std::string& a : argv_s) argv.push_back(a.data());
  argv.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::signal(SIGPIPE, SIG_DFL);
    const int in = ::open("/dev/null", O_RDONLY);
    const int err = ::open(err_name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || err < 0 || ::chdir(dir.c_str()) != 0) ::_exit(126);
    ::dup2(in, 0);
    ::dup2(p[1], 1);
    ::dup2(err, 2);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(p[1]);
  const Ended e = wait_process(pid, 20 * kSlowdown);
  piped.clear();
  ::fcntl(p[0], F_SETFL, O_NONBLOCK);
  char buf[4096];
  for (ssize_t n; (n = ::read(p[0], buf, sizeof buf)) > 0;) piped.append(buf, static_cast<size_t>(n));
  ::close(p[0]);
  piped.erase(0, fill.size());
  Result r;
  r.status = e.status;
  r.err = read_file(err_name);
  return r;
}

struct WritingCommand {
  Args args;
  bool document;  // the banner goes to standard error
};

const std::vector<WritingCommand>& writing_commands() {
  static const std::vector<WritingCommand> commands = {
      {{"a.dat"}, false},
      {{"--yes", "b.txt", "c.dat"}, false},
      {{"--each", "a.dat"}, false},
      {{"--json", "a.dat"}, true},
      {{"--table", "a.dat", "b.txt"}, true},
      {{"--diff", "a.dat", "b.txt"}, false},
      {{"--diff", "--json", "a.dat", "b.txt"}, true},
      {{"--check", "a.dat", "b.txt"}, false},
      {{"--check", "--json", "a.dat", "b.txt"}, true},
      {{"--table", "--long", "a.dat", "b.txt"}, true},
      {{"--fingerprint", "a.dat", "b.txt"}, true},
      {{"--report", "a.dat", "b.txt", "r.html"}, false},
      {{"--yes", "--set", "SS:FREQUENCY=50", "a.dat"}, false},
      {{"--help"}, false},
      {{"--version"}, false},
  };
  return commands;
}

// A folder with a settings file and a text to read.
struct Readables {
  TempDir dir;
  Readables() {
    write_file(dir.file("a.dat"), imported());
    write_file(dir.file("b.txt"), exported());
  }
};

std::string cannot_write(const char* reason) {
  return std::string("setxfer: cannot write standard output: ") + reason + "\n";
}

TEST(StandardOutput, EveryCommandFailsWhenItsOutputCannotBeWritten) {
  struct Destination {
    const char* what;
    const char* redirect;  // shell text; empty: a full non-blocking pipe
    std::string reason;
  };
  const Destination destinations[] = {
      {"/dev/full", ">/dev/full", std::strerror(ENOSPC)},
      {"closed", ">&-", std::strerror(EBADF)},
      {"a full non-blocking pipe", "", std::strerror(EAGAIN)},
  };
  for (const WritingCommand& c : writing_commands()) {
    for (const Destination& d : destinations) {
      SCOPED_TRACE(command_line(c.args) + " to " + d.what);
      Readables files;
      const Names before = listing(files.dir.path);
      Result r;
      std::string piped;
      if (*d.redirect) {
        r = run_shell(files.dir.path, program_command("", c.args) + " " + d.redirect);
      } else {
        r = run_into_pipe(files.dir.path, c.args, 4096, 0, piped);
        EXPECT_EQ(piped, "");
      }
      EXPECT_EQ(r.status, kFailed);
      EXPECT_EQ(r.err, (c.document ? kBanner : "") + cannot_write(d.reason.c_str()));
      EXPECT_EQ(listing(files.dir.path), before) << "a file was written";
      EXPECT_TRUE(read_file(files.dir.file("a.dat")) == imported()) << "a file was changed";
    }
  }
}

// A document larger than the room a non-blocking pipe has is cut by the
// pipe: the run says so. A closed reader still ends the run by SIGPIPE.
TEST(StandardOutput, ADocumentCutByAPipeFailsAndAClosedReaderEndsTheRun) {
  Readables files;
  std::string piped;
  Result r = run_into_pipe(files.dir.path, {"--json", "a.dat"}, 65536, 65536, piped);
  EXPECT_EQ(r.status, kFailed);
  EXPECT_EQ(r.err, kBanner + cannot_write(std::strerror(EAGAIN)));
  EXPECT_EQ(piped.size(), 65536U);
  EXPECT_EQ(piped.rfind("{", 0), 0U);
  // The same document into a pipe with room for it.
  r = run_into_pipe(files.dir.path, {"--json", "a.dat"}, 1 << 20, 1 << 20, piped);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, kBanner);
  EXPECT_GT(piped.size(), 65536U);
  EXPECT_TRUE(piped == run_in(files.dir.path, {"--json", "a.dat"}).out);

  // A reader that has gone: SIGPIPE ends the run, or, where the program was
  // started with SIGPIPE ignored, the write fails as any other.
  for (const bool ignored : {false, true}) {
    SCOPED_TRACE(ignored ? "SIGPIPE ignored" : "SIGPIPE as by default");
    int p[2];
    ASSERT_EQ(::pipe2(p, O_CLOEXEC), 0);
    ::close(p[0]);
    TempDir io;
    const std::string err_name = io.file("stderr");
    const std::string exe = SETXFER_EXE;
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::signal(SIGPIPE, ignored ? SIG_IGN : SIG_DFL);
      const int err = ::open(err_name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (err < 0 || ::chdir(files.dir.path.c_str()) != 0) ::_exit(126);
      ::dup2(p[1], 1);
      ::dup2(err, 2);
      ::execl(exe.c_str(), exe.c_str(), "--json", "a.dat", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(p[1]);
    EXPECT_EQ(wait_process(pid, 20 * kSlowdown).status, ignored ? kFailed : -SIGPIPE);
    EXPECT_EQ(read_file(err_name), kBanner + (ignored ? cannot_write(std::strerror(EPIPE)) : ""));
  }
}

// ---------------------------------------------------------------------------
// Runs ended by signals: an interrupt, termination or hang-up leaves no
// temporary file; SIGKILL, which nothing can catch, at most one, in the
// moment between its naming and the rename.

TEST(Signals, EachEndedBySignalsLeavesNoTemporaryFile) {
  constexpr int kFiles = 200;
  const int rounds = kSanitized ? 4 : 10;  // per signal
  TempDir dir;
  Names inputs;
  Args args{"--each", "--yes"};
  for (int i = 0; i < kFiles; ++i) {
    const std::string name = "g" + std::to_string(1000 + i) + ".dat";
    write_file(dir.file(name), settings_file());
    inputs.insert(name);
    args.push_back(name);
  }
  auto start = [&] { return start_process({dir.path, program_argv(args), "", "", ""}); };
  auto outputs_whole = [&](size_t& outputs, Names& left) {
    outputs = 0;
    for (const std::string& name : listing(dir.path)) {
      if (inputs.count(name)) continue;
      if (name.ends_with(".txt") && inputs.count(name.substr(0, name.size() - 4) + ".dat")) {
        ++outputs;
        EXPECT_TRUE(read_file(dir.file(name)) == exported()) << name << " is not whole";
      } else {
        left.insert(name);
      }
    }
  };
  auto clear_outputs = [&] {
    for (const std::string& name : listing(dir.path)) {
      if (!inputs.count(name)) fs::remove(dir.file(name));
    }
  };
  // How long an uninterrupted run takes.
  const auto t0 = Clock::now();
  ASSERT_EQ(wait_process(start()).status, 0);
  const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
  clear_outputs();

  std::mt19937_64 rng(20270103);
  for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGKILL}) {
    SCOPED_TRACE(strsignal(sig));
    size_t ended_by_signal = 0;
    size_t written = 0;
    Names left;
    for (int round = 0; round < rounds; ++round) {
      const int pid = start();
      ASSERT_GT(pid, 0);
      std::this_thread::sleep_for(std::chrono::microseconds(rng() % static_cast<uint64_t>(seconds * 1e6 + 1)));
      ::kill(pid, sig);
      const int status = wait_process(pid, 20 * kSlowdown).status;
      EXPECT_TRUE(status == -sig || status == 0) << status;
      ended_by_signal += status == -sig;
      size_t outputs = 0;
      outputs_whole(outputs, left);
      written += outputs;
      clear_outputs();
    }
    std::printf("[ figures  ] %s: %d runs of --each over %d files, %zu ended by the signal, %zu outputs written whole, "
                "%zu temporary files left\n",
                strsignal(sig), rounds, kFiles, ended_by_signal, written, left.size());
    EXPECT_GT(ended_by_signal, 0U);
    if (sig != SIGKILL) {
      EXPECT_EQ(left, Names{}) << "a temporary file was left";
    }
    for (const std::string& name : left) EXPECT_TRUE(name.ends_with(".tmp")) << name;
  }
}

// Where the file system makes no unnamed files, the output is written under
// a temporary name, and a signal that ends the run while it is written
// removes that name. (Failing the unnamed file's creation stands for such a
// file system.)
TEST(Signals, ANamedTemporaryFileIsRemovedWhenASignalEndsTheWrite) {
  for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(sig));
    TempDir dir;
    const int notify = ::inotify_init1(IN_CLOEXEC);
    ASSERT_GE(notify, 0);
    ASSERT_GE(::inotify_add_watch(notify, dir.path.c_str(), IN_CREATE), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
      const std::string bytes(size_t{64} << 20, 'x');
      fail_nth_file_operation(2);  // the look at the target, then the unnamed file's creation
      ::_exit(write_replacing(dir.file("o.txt"), bytes).empty() ? 0 : 1);
    }
    ASSERT_GT(pid, 0);
    pollfd p{notify, POLLIN, 0};
    ASSERT_EQ(::poll(&p, 1, static_cast<int>(20000 * kSlowdown)), 1) << "no file was created";
    ::kill(pid, sig);
    EXPECT_EQ(wait_process(pid, 20 * kSlowdown).status, -sig) << "the write ended before the signal came";
    ::close(notify);
    EXPECT_EQ(listing(dir.path), Names{});
  }
}

// ---------------------------------------------------------------------------
// Inputs of unknown length that end: a FIFO fed with a file is converted, and
// declined for "64RC", exactly as the file itself, also where the stream
// runs past the pieces it is read in (a text with lines after its last
// setting line, which the import ignores; a settings file with bytes after
// its trailer, searched and not kept).

TEST(FiniteStreams, ConvertAndDeclineAsTheFileWould) {
  std::string tail;
  while (tail.size() < 150000) tail += "1,'XX'='LINE AFTER THE LAST','','0',''\r\n";
  std::string marked_tail = tail;
  marked_tail.replace(65534, 4, "64RC");  // across the end of the first 64 KiB of the stream
  std::string dat_tail(70000, '\x01');
  std::string marked_dat_tail = dat_tail;
  marked_dat_tail.replace(70000 - 65536 + 1, 4, "64RC");
  struct Case {
    const char* what;
    std::string input;  // the FIFO's name
    std::string bytes;  // what feeds it
    std::string output; // the output's name
    std::string written;  // what it holds after the run; empty: no output
    std::string out;
  };
  const std::string declined_txt = kBanner + "File conversion is not supported for f.txt\n";
  const std::string declined_dat = kBanner + "File conversion is not supported for f.dat\n";
  const Case cases[] = {
      {"a text", "f.txt", exported(), "f.dat", imported(), kBanner + kDatDone},
      {"a text with lines after its last", "f.txt", exported() + tail, "f.dat", imported(), kBanner + kDatDone},
      {"a text with 64RC past its first piece", "f.txt", exported() + marked_tail, "f.dat", "", declined_txt},
      {"a settings file", "f.dat", imported(), "f.txt", export_ok(imported()), kBanner + kTextDone},
      {"a settings file with bytes after it", "f.dat", imported() + dat_tail, "f.txt", export_ok(imported()),
       kBanner + kTextDone},
      {"a settings file with 64RC far after it", "f.dat", imported() + marked_dat_tail, "f.txt", "", declined_dat},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    write_file(dir.file("source"), c.bytes);
    ASSERT_EQ(::mkfifo(dir.file(c.input).c_str(), 0600), 0);
    const Result r = run_in(dir.path, {c.input}, {}, "cat source > " + c.input + " & ");
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
    if (c.written.empty()) {
      EXPECT_FALSE(fs::exists(dir.file(c.output)));
    } else {
      EXPECT_EQ(read_file(dir.file(c.output)), c.written);
    }
  }
}

// ---------------------------------------------------------------------------
// Inputs that never end: /dev/zero and a FIFO fed for ever, as an input of
// every command and on standard input at the overwrite question. Each run
// ends within seconds, in bounded memory.

constexpr long kPeakKb = 100 * 1024;

TEST(EndlessInputs, EndWithinSecondsInBoundedMemory) {
  TempDir dir;
  write_file(dir.file("a.dat"), imported());
  fs::create_symlink("/dev/zero", dir.file("z.dat"));
  fs::create_symlink("/dev/zero", dir.file("z.txt"));
  ASSERT_EQ(::mkfifo(dir.file("f.dat").c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo(dir.file("f.txt").c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo(dir.file("stdin").c_str(), 0600), 0);
  // A writer that feeds a FIFO until its reader goes.
  auto feed = [&](const std::string& fifo, const char* what) {
    return start_process({dir.path, {"/bin/sh", "-c", std::string("exec ") + what + " > " + fifo}, "", "", ""});
  };
  struct Run {
    Args args;
    std::string input;  // the endless input named in args
    const char* stdin_feed;  // what feeds standard input, through a FIFO; nullptr: /dev/zero
    std::string out;
    std::string err;
    int status;
  };
  std::vector<Run> runs;
  const std::string question = kBanner + kQuestion + kRefused;
  for (const std::string input : {"z.dat", "z.txt", "f.dat", "f.txt"}) {
    const std::string large = input + ": larger than 64 MiB\n";
    const Args commands[] = {{input},          {"--each", input},        {"--check", input},
                             {"--json", input}, {"--table", input, "a.dat"}, {"--diff", "a.dat", input}};
    for (const Args& a : commands) {
      const bool document = a[0] == "--json" || a[0] == "--table";
      std::string out = document ? "" : kBanner;
      if (a[0] == "--each") {
        const std::string output = input.substr(0, 2) + (input.ends_with(".dat") ? "txt" : "dat");
        out += input + " -> " + output + ": failed\n1 file: 0 converted, 0 skipped, 1 failed\n";
      }
      runs.push_back({a, input, nullptr, out, (document ? kBanner : "") + large, kFailed});
    }
  }
  write_file(dir.file("a.txt"), kOldOutput);
  runs.push_back({{"a.dat"}, "", nullptr, question, "", kFailed});
  runs.push_back({{"a.dat"}, "", "cat /dev/zero", question, "", kFailed});
  for (const Run& run : runs) {
    SCOPED_TRACE(command_line(run.args) + (run.stdin_feed ? std::string(" < ") + run.stdin_feed : ""));
    std::vector<int> writers;
    if (run.input.starts_with("f.")) writers.push_back(feed(run.input, "yes"));
    if (run.stdin_feed) writers.push_back(feed("stdin", run.stdin_feed));
    TempDir io;
    const auto t0 = Clock::now();
    const int pid = start_process({dir.path, program_argv(run.args), run.stdin_feed ? dir.file("stdin") : "/dev/zero",
                                   io.file("out"), io.file("err")});
    const Ended e = wait_process(pid, 20 * kSlowdown);
    const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    for (const int w : writers) {
      if (w <= 0) continue;
      ::kill(w, SIGKILL);
      wait_process(w);
    }
    std::printf("[ figures  ] %-40s %5.2f s, peak %6ld KB\n", command_line(run.args).c_str(), seconds, e.peak_kb);
    EXPECT_FALSE(e.timed_out);
    EXPECT_LT(seconds, 5 * kSlowdown);
    if (!kSanitized) {
      EXPECT_LT(e.peak_kb, kPeakKb);
    }
    EXPECT_EQ(read_file(io.file("out")), run.out);
    EXPECT_EQ(read_file(io.file("err")), run.err);
    EXPECT_EQ(e.status, run.status);
    EXPECT_EQ(read_file(dir.file("a.txt")), kOldOutput);
  }
}

}  // namespace
}  // namespace setxfer::test
