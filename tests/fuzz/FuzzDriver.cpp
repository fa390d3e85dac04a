// A seeded mutation fuzzer for the targets in FuzzTargets.h. It needs no special compiler: seeds
// from the content folder and tests/fuzz/corpus are mutated (bit flips, byte edits, splices,
// dictionary words such as numbers too large for a double or deep nesting) and each input runs
// under a one-second watchdog. A crash, a failed check or a hang writes the input to the output
// folder before the process ends, so it can be replayed with --replay FILE.
//
// usage: torvane_fuzz TARGET [--seconds S] [--runs N] [--seed N] [--out DIR] [--replay FILE] [--timeout S]
// (--timeout: the watchdog's limit for one input, default 1 s; sanitizer builds run slower.)
#include <fcntl.h>
#include <signal.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "FuzzTargets.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

constexpr size_t kMaxSeedBytes = 256 * 1024;
constexpr size_t kMaxInputBytes = 1024 * 1024;
int g_watchdogSeconds = 1;
constexpr size_t kMaxPool = 2000;

// The input being run, for the signal handlers (written with write(2) only).
const uint8_t* g_data = nullptr;
size_t g_size = 0;
char g_crashPath[4096];
char g_hangPath[4096];

void saveCurrent(const char* path) {
  int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return;
  size_t off = 0;
  while (off < g_size) {
    ssize_t w = ::write(fd, g_data + off, g_size - off);
    if (w <= 0) break;
    off += static_cast<size_t>(w);
  }
  ::close(fd);
}

void say(const char* a, const char* b) {
  ssize_t r = ::write(2, a, std::strlen(a));
  r = ::write(2, b, std::strlen(b));
  r = ::write(2, "\n", 1);
  (void)r;
}

extern "C" void onCrash(int sig) {
  saveCurrent(g_crashPath);
  say("torvane_fuzz: crash; input saved as ", g_crashPath);
  signal(sig, SIG_DFL);
  raise(sig);
}

extern "C" void onHang(int) {
  saveCurrent(g_hangPath);
  say("torvane_fuzz: an input ran longer than the watchdog allows; saved as ", g_hangPath);
  _exit(3);
}

void installHandlers() {
  static std::vector<char> altStack(1 << 16);  // a stack overflow still reaches the handler
  stack_t ss{};
  ss.ss_sp = altStack.data();
  ss.ss_size = altStack.size();
  sigaltstack(&ss, nullptr);
  struct sigaction sa {};
  sa.sa_handler = onCrash;
  sa.sa_flags = SA_ONSTACK;
  sigemptyset(&sa.sa_mask);
  for (int sig : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL}) sigaction(sig, &sa, nullptr);
  struct sigaction hang {};
  hang.sa_handler = onHang;
  sigemptyset(&hang.sa_mask);
  sigaction(SIGALRM, &hang, nullptr);
}

void armWatchdog(bool on) {
  itimerval t{};
  t.it_value.tv_sec = on ? g_watchdogSeconds : 0;
  setitimer(ITIMER_REAL, &t, nullptr);
}

Bytes readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<Bytes> loadSeeds(const fuzz::Target& t) {
  std::vector<Bytes> seeds;
  std::vector<fs::path> files;
  for (const std::string& d : t.seedDirs) {
    fs::path dir = fs::path(TORVANE_SOURCE_DIR) / d;
    std::error_code ec;
    for (auto& e : fs::recursive_directory_iterator(dir, ec))
      if (e.is_regular_file() && e.file_size() <= kMaxSeedBytes) files.push_back(e.path());
  }
  std::sort(files.begin(), files.end());  // the same seeds in the same order on every machine
  for (auto& f : files) seeds.push_back(readFile(f));
  if (seeds.empty()) seeds.push_back({});
  return seeds;
}

class Mutator {
 public:
  Mutator(uint64_t seed, const std::vector<std::string>& dict) : rng_(seed), dict_(dict) {}

  Bytes mutate(const Bytes& base, const std::vector<Bytes>& others) {
    Bytes b = base;
    int ops = 1 + pick(4);
    for (int i = 0; i < ops; ++i) step(b, others);
    if (b.size() > kMaxInputBytes) b.resize(kMaxInputBytes);
    return b;
  }

 private:
  size_t pick(size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<size_t>(0, n - 1)(rng_); }
  size_t pos(const Bytes& b) { return pick(b.size() + 1); }

  void step(Bytes& b, const std::vector<Bytes>& others) {
    switch (pick(9)) {
      case 0:  // flip a bit
        if (!b.empty()) b[pick(b.size())] ^= static_cast<uint8_t>(1u << pick(8));
        break;
      case 1:  // any byte
        if (!b.empty()) b[pick(b.size())] = static_cast<uint8_t>(pick(256));
        break;
      case 2: {  // insert a few random bytes
        size_t at = pos(b), n = 1 + pick(8);
        Bytes r(n);
        for (auto& c : r) c = static_cast<uint8_t>(pick(256));
        b.insert(b.begin() + at, r.begin(), r.end());
        break;
      }
      case 3: {  // erase a range
        if (b.empty()) break;
        size_t at = pick(b.size()), n = 1 + pick(std::min<size_t>(b.size() - at, 64));
        b.erase(b.begin() + at, b.begin() + at + n);
        break;
      }
      case 4: {  // duplicate a range
        if (b.empty()) break;
        size_t at = pick(b.size()), n = 1 + pick(std::min<size_t>(b.size() - at, 256));
        Bytes r(b.begin() + at, b.begin() + at + n);
        b.insert(b.begin() + pos(b), r.begin(), r.end());
        break;
      }
      case 5:
      case 6: {  // a dictionary word, in place of a number when there is one nearby
        if (dict_.empty()) break;
        const std::string& w = dict_[pick(dict_.size())];
        size_t at = pos(b);
        size_t end = at;
        while (end < b.size() && ((b[end] >= '0' && b[end] <= '9') || b[end] == '.' || b[end] == '-')) ++end;
        b.erase(b.begin() + at, b.begin() + end);
        b.insert(b.begin() + at, w.begin(), w.end());
        break;
      }
      case 7: {  // splice with another input
        if (others.empty()) break;
        const Bytes& o = others[pick(others.size())];
        size_t cut = pos(b), from = pick(o.size() + 1);
        b.resize(cut);
        b.insert(b.end(), o.begin() + from, o.end());
        break;
      }
      case 8:  // truncate
        b.resize(pos(b));
        break;
    }
  }

  std::mt19937_64 rng_;
  const std::vector<std::string>& dict_;
};

int usage() {
  std::fprintf(stderr,
               "usage: torvane_fuzz TARGET [--seconds S] [--runs N] [--seed N] [--out DIR] [--replay FILE]"
               " [--timeout S]\n"
               "targets:");
  for (auto& t : fuzz::targets()) std::fprintf(stderr, " %s", t.name);
  std::fprintf(stderr, "\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage();
  const fuzz::Target* target = nullptr;
  for (auto& t : fuzz::targets())
    if (t.name == std::string(argv[1])) target = &t;
  if (!target) return usage();
  double seconds = 10;
  uint64_t runs = 0, seed = 1;
  std::string out = "fuzz-findings", replay;
  for (int i = 2; i + 1 < argc; i += 2) {
    std::string a = argv[i], v = argv[i + 1];
    if (a == "--seconds")
      seconds = std::atof(v.c_str());
    else if (a == "--runs")
      runs = std::strtoull(v.c_str(), nullptr, 10);
    else if (a == "--seed")
      seed = std::strtoull(v.c_str(), nullptr, 10);
    else if (a == "--out")
      out = v;
    else if (a == "--replay")
      replay = v;
    else if (a == "--timeout")
      g_watchdogSeconds = std::max(1, std::atoi(v.c_str()));
    else
      return usage();
  }
  fs::create_directories(out);
  fuzz::findingsDir = out;
  std::snprintf(g_crashPath, sizeof g_crashPath, "%s/crash-%s-seed%llu", out.c_str(), target->name,
                static_cast<unsigned long long>(seed));
  std::snprintf(g_hangPath, sizeof g_hangPath, "%s/hang-%s-seed%llu", out.c_str(), target->name,
                static_cast<unsigned long long>(seed));
  installHandlers();

  if (!replay.empty()) {
    Bytes b = readFile(replay);
    g_data = b.data();
    g_size = b.size();
    target->run(b.data(), b.size());
    std::printf("%s: replayed %s without a fault\n", target->name, replay.c_str());
    return 0;
  }

  std::vector<Bytes> seeds = loadSeeds(*target);
  std::vector<Bytes> pool = seeds;
  Mutator mutator(seed, target->dictionary);
  std::mt19937_64 choose(seed ^ 0x9e3779b97f4a7c15ull);
  auto start = std::chrono::steady_clock::now();
  uint64_t n = 0;
  double slowest = 0;
  auto elapsed = [&] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  for (;; ++n) {
    if (runs ? n >= runs : elapsed() >= seconds) break;
    // The seeds themselves first, then mutants of the seeds and of inputs that mutated well.
    fuzz::runningSeeds = n < seeds.size();
    Bytes input = n < seeds.size() ? seeds[n] : mutator.mutate(pool[choose() % pool.size()], pool);
    g_data = input.data();
    g_size = input.size();
    auto t0 = std::chrono::steady_clock::now();
    armWatchdog(true);
    int keep = target->run(input.data(), input.size());
    armWatchdog(false);
    slowest = std::max(slowest, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    // A target returns 1 for an input it accepted: such inputs breed further mutants.
    if (keep == 1 && n >= seeds.size()) {
      if (pool.size() < kMaxPool)
        pool.push_back(std::move(input));
      else
        pool[seeds.size() + choose() % (kMaxPool - seeds.size())] = std::move(input);
    }
  }
  std::printf("%s: %llu inputs in %.1f s from %zu seeds, slowest %.3f s, no crash or hang; %s\n",
              target->name, static_cast<unsigned long long>(n), elapsed(), seeds.size(), slowest,
              target->summary());
  return 0;
}
