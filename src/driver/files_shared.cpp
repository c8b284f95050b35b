// What the POSIX and the Windows file layers share; see files_shared.h.
#include "driver/files_shared.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>

namespace setxfer {
namespace {

// The fault seam: the operations counted, and the one that fails (0: none).
std::atomic<long> g_operations{0};
std::atomic<long> g_failing{0};

// The eight hex digits of the next temporary name. Names need not be
// unpredictable, only unlikely to meet another writer's: the file is created
// exclusively, and a name that exists is followed by the next one. The
// sequence starts from what sets this process apart (on Windows also from
// the clock, since a program is placed at one address for every run there),
// mixed, so that processes started together go different ways; a counter
// steps it. A random device would cost more than the whole write (it may
// trap to the hypervisor).
unsigned temporary_number() {
  static std::atomic<uint64_t> next{[] {
    const uint64_t here = files_detail::process_seed();
#ifdef _WIN32
    const auto now = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    return now ^ (here << 16) ^ (here >> 16);
#else
    return here;
#endif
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
  // "setxfer-%08x.tmp", written without the printf machinery, which a run
  // would otherwise bring in for this name alone.
  char own[] = "setxfer-00000000.tmp";
  const unsigned number = temporary_number();
  for (int i = 0; i < 8; ++i) own[8 + i] = "0123456789abcdef"[(number >> (28 - 4 * i)) & 0xF];
  std::string name;
  name.reserve(folder.size() + sizeof own - 1);
  name.append(folder).append(own, sizeof own - 1);
  return name;
}

namespace {

// Looks for a needle in a stream handed over piece by piece, from a given
// byte of it on. Only the tail of what was seen that could start a match is
// carried from one piece to the next; nothing else is copied.
class StreamSearch {
 public:
  StreamSearch(size_t from, std::string_view needle) : from_(from), needle_(needle) {}

  // The stream's next n bytes.
  void feed(const char* p, size_t n) {
    const size_t at = seen_;
    seen_ += n;
    if (found_ || needle_.empty() || seen_ <= from_) return;
    if (at < from_) {
      p += from_ - at;
      n -= from_ - at;
    }
    const size_t carry = needle_.size() - 1;
    const std::string_view piece(p, n);
    if (!tail_.empty()) {
      // A match that starts in the tail ends within the piece's first bytes.
      tail_.append(piece.substr(0, carry));
      found_ = tail_.find(needle_) != std::string::npos;
    }
    found_ = found_ || piece.find(needle_) != std::string_view::npos;
    if (n >= carry) {
      tail_.assign(piece.substr(n - carry));
    } else if (tail_.size() > carry) {
      tail_.erase(0, tail_.size() - carry);
    } else if (tail_.empty()) {
      tail_.assign(piece);
    }
  }
  bool found() const { return found_; }

 private:
  size_t from_;
  std::string_view needle_;
  size_t seen_ = 0;
  bool found_ = false;
  std::string tail_;
};

}  // namespace

InputRead read_all(const std::function<long long(char*, size_t)>& read, std::optional<size_t> size, size_t keep,
                   size_t from, std::string_view needle) {
  InputRead in;
  keep = std::min(keep, kInputLimit);
  StreamSearch search(from, needle);
  // The kept bytes are read straight into the string that keeps them. A
  // file of known size gets room for all of it and one byte more, so that
  // a file read whole takes one read and one that finds its end; a stream
  // of unknown length gets room for all it may keep at once (pages not
  // written to take no memory, and none is copied as it grows) and is read
  // into it a piece at a time.
  std::string& kept = in.bytes;
  constexpr size_t kChunk = size_t{1} << 16;
  if (size) {
    kept.resize(std::min(keep, *size + 1));
  } else {
    kept.reserve(keep);
  }
  // Bytes past what is kept are only counted and searched, in a buffer
  // made when they come (one that only finds the end is read into a few
  // bytes of the stack).
  char end_probe[64];
  std::unique_ptr<char[]> spill;
  size_t total = 0;
  while (true) {
    if (total == kept.size() && total < keep) kept.resize(std::min(keep, total + kChunk));
    const bool keeping = total < kept.size();
    char* into = keeping ? kept.data() + total : spill ? spill.get() : end_probe;
    const size_t room = keeping ? kept.size() - total : spill ? kChunk : sizeof end_probe;
    const size_t want = std::min(room, kInputLimit + 1 - total);
    const long long got = read(into, want);
    if (got < 0) {
      in.state = InputRead::State::Unreadable;
      kept.clear();
      return in;
    }
    if (got == 0) break;
    const auto n = static_cast<size_t>(got);
    search.feed(into, n);
    total += n;
    if (!keeping && !spill) spill = std::make_unique_for_overwrite<char[]>(kChunk);
    if (total > kInputLimit) {
      in.state = InputRead::State::TooLarge;
      kept.clear();
      kept.shrink_to_fit();
      return in;
    }
  }
  kept.resize(std::min(total, keep));
  in.holds = search.found();
  in.state = InputRead::State::Read;
  return in;
}

}  // namespace files_detail
}  // namespace setxfer
