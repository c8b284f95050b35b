// What the POSIX and the Windows file layers share; see files_shared.h.
#include "driver/files_shared.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>

namespace setxfer {
namespace {

// The fault seam: the operations counted, and the one that fails (0: none).
std::atomic<long> g_operations{0};
std::atomic<long> g_failing{0};

// The eight hex digits of the next temporary name. Names need not be
// unpredictable, only unlikely to meet another writer's: the file is created
// exclusively, and a name that exists is followed by the next one. The
// sequence starts from the clock and from what sets this process apart,
// mixed, so that processes started together go different ways; a counter
// steps it. A random device would cost more than the whole write (it may
// trap to the hypervisor).
unsigned temporary_number() {
  static std::atomic<uint64_t> next{[] {
    const auto now = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    const uint64_t here = files_detail::process_seed();
    return now ^ (here << 16) ^ (here >> 16);
  }()};
  // A step of the golden ratio, then a 64-bit mix (splitmix64's finaliser).
  uint64_t z = next.fetch_add(0x9E3779B97F4A7C15ULL) + 0x9E3779B97F4A7C15ULL;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return static_cast<unsigned>((z ^ (z >> 31)) & 0xFFFFFFFFU);
}

}  // namespace

void fail_nth_file_operation(long n) {
  g_operations = 0;
  g_failing = n;
}

long file_operations() { return g_operations; }

namespace files_detail {

bool operation_fails() { return ++g_operations == g_failing; }

std::string temporary_name(std::string_view folder) {
  char own[32];
  std::snprintf(own, sizeof own, "setxfer-%08x.tmp", temporary_number());
  return std::string(folder) + own;
}

InputRead read_all(const std::function<long long(char*, size_t)>& read, std::optional<size_t> size, size_t keep,
                   size_t from, std::string_view needle) {
  InputRead in;
  keep = std::min(keep, kInputLimit);
  // A stream of unknown length gets room for all it may keep at once: pages
  // not written to take no memory, and none is copied as the text grows.
  in.bytes.reserve(size ? std::min(keep, *size) : keep);
  // Chunks are searched after the tail of the one before that could start
  // a match.
  constexpr size_t kChunk = size_t{1} << 16;
  std::string buf(kChunk, '\0');
  std::string window;
  size_t total = 0;
  while (true) {
    const size_t want = std::min(kChunk, kInputLimit + 1 - total);
    const long long got = read(buf.data(), want);
    if (got < 0) {
      in.state = InputRead::State::Unreadable;
      in.bytes.clear();
      return in;
    }
    if (got == 0) break;
    const auto n = static_cast<size_t>(got);
    if (total < keep) in.bytes.append(buf.data(), std::min(n, keep - total));
    if (!needle.empty() && !in.holds && total + n > from) {
      const size_t start = total >= from ? 0 : from - total;
      window.append(buf.data() + start, n - start);
      in.holds = window.find(needle) != std::string::npos;
      if (window.size() >= needle.size()) window.erase(0, window.size() - (needle.size() - 1));
    }
    total += n;
    if (total > kInputLimit) {
      in.state = InputRead::State::TooLarge;
      in.bytes.clear();
      in.bytes.shrink_to_fit();
      return in;
    }
  }
  in.state = InputRead::State::Read;
  return in;
}

}  // namespace files_detail
}  // namespace setxfer
