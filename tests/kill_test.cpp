// Conversions killed at random moments. The program is run on a real folder
// with an existing target and killed (SIGKILL, which nothing can catch) at a
// random time, many times over: the target must then be either exactly as it
// was or complete and correct, and whatever a killed run leaves behind must
// not trip a later run.
//
// Half the kills come at a random time within a run's usual duration; the
// other half a random few microseconds after the program creates a file in
// the folder, which is when it writes the new target.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "gen/generator.h"
#include "support/program.h"
#include "support/support.h"

namespace setxfer::test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Starts the program in `dir` with `args`, standard input from `stdin_name`
// and both output streams to /dev/null.
int start(const std::string& dir, const std::vector<std::string>& args, const std::string& stdin_name) {
  return start_process({dir, program_argv(args), stdin_name, "", ""});
}

// Exit status, or -signal.
int finish(int pid) { return wait_process(pid).status; }

std::string last_extension(const std::string& name) {
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? "" : name.substr(dot);
}

struct Direction {
  const char* what;
  const char* input;
  std::string input_bytes;
  const char* target;
  std::string old_target;  // an earlier conversion of another file
  std::string new_target;  // what this conversion writes
};

std::vector<Direction> directions() {
  gen::Options a;
  a.seed = 41;
  gen::Options b;
  b.seed = 42;
  b.form = Form::A;
  b.extioflag = "0000";
  const std::string dat_a = gen::make_settings_file(a);
  const std::string dat_b = gen::make_settings_file(b);
  const std::string text_a = export_ok(dat_a);
  const std::string text_b = export_ok(dat_b);
  return {
      {"export", "s.dat", dat_a, "s.txt", text_b, text_a},
      {"import", "t.txt", text_a, "t.dat", import_ok(text_b), import_ok(text_a)},
  };
}

TEST(KilledConversion, TheTargetIsAsItWasOrCompleteAndNothingLeftTripsALaterRun) {
  constexpr int kRounds = 150;  // per direction and way of timing the kill
  std::mt19937_64 rng(20240601);
  for (const Direction& d : directions()) {
    SCOPED_TRACE(d.what);
    ASSERT_NE(d.old_target, d.new_target);
    TempDir dir;
    TempDir io;
    const std::string answer = io.file("answer");
    write_file(answer, "y\n");
    write_file(dir.file(d.input), d.input_bytes);
    const std::string target = dir.file(d.target);

    // How long an unkilled run takes.
    double longest = 0;
    for (int i = 0; i < 5; ++i) {
      write_file(target, d.old_target);
      const auto t0 = Clock::now();
      ASSERT_EQ(finish(start(dir.path, {d.input}, answer)), 0);
      longest = std::max(longest, std::chrono::duration<double>(Clock::now() - t0).count());
      ASSERT_EQ(read_file(target), d.new_target);
    }

    std::map<std::string, int> outcomes;  // "as it was", "complete", ...
    std::set<std::string> left;           // files a killed run left behind
    int kills_after_create = 0;
    const int notify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(notify, 0);
    ASSERT_GE(inotify_add_watch(notify, dir.path.c_str(), IN_CREATE), 0);

    for (int round = 0; round < 2 * kRounds; ++round) {
      const bool on_create = round % 2 == 1;
      write_file(target, d.old_target);
      // Drop the events of the test's own writes.
      char buf[4096];
      while (read(notify, buf, sizeof buf) > 0) {
      }
      const int pid = start(dir.path, {d.input}, answer);
      if (on_create) {
        pollfd p{notify, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(longest * 3000) + 50) > 0) {
          std::this_thread::sleep_for(std::chrono::microseconds(rng() % 80));
          ++kills_after_create;
        }
      } else {
        std::this_thread::sleep_for(std::chrono::microseconds(rng() % static_cast<uint64_t>(longest * 1.2e6 + 1)));
      }
      kill(pid, SIGKILL);
      const int status = finish(pid);

      const std::string now = read_file(target);
      ASSERT_TRUE(now == d.old_target || now == d.new_target)
          << "round " << round << ": the target holds " << now.size() << " bytes that are neither the old file ("
          << d.old_target.size() << " bytes) nor the new one (" << d.new_target.size() << " bytes)";
      const std::string outcome = now == d.old_target ? "as it was" : "complete";
      outcomes[outcome + (status == -SIGKILL ? ", killed" : ", ran to its end")]++;
      for (const std::string& name : listing(dir.path)) {
        if (name != d.input && name != d.target) left.insert(name);
      }
    }
    close(notify);

    std::printf("[ figures  ] %s, %d kills:", d.what, 2 * kRounds);
    for (const auto& [what, n] : outcomes) std::printf(" %s %d;", what.c_str(), n);
    size_t empty = 0;
    for (const std::string& name : left) empty += fs::file_size(dir.file(name)) == 0 ? 1 : 0;
    std::printf(" %d kills after the program created a file; %zu files left behind (%zu of them empty)",
                kills_after_create, left.size(), empty);
    if (!left.empty()) std::printf(", such as %s", left.begin()->c_str());
    std::printf("\n");
    EXPECT_GT(kills_after_create, 0) << "no kill came while the program was writing";

    // What a killed run leaves is no input of the program and does not stand
    // in the way of the next run, which converts as if it were not there.
    for (const std::string& name : left) {
      EXPECT_NE(last_extension(name), ".dat") << name;
      EXPECT_NE(last_extension(name), ".txt") << name;
    }
    write_file(target, d.old_target);
    const std::set<std::string> before = listing(dir.path);
    ASSERT_EQ(finish(start(dir.path, {d.input}, answer)), 0);
    EXPECT_EQ(read_file(target), d.new_target);
    EXPECT_EQ(listing(dir.path), before);
    // Converting to a fresh name works as well, beside the leftovers.
    const std::string other = std::string("other") + last_extension(d.target);
    ASSERT_EQ(finish(start(dir.path, {d.input, other}, answer)), 0);
    EXPECT_EQ(read_file(dir.file(other)), d.new_target);
  }
}

}  // namespace
}  // namespace setxfer::test
