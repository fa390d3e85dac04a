#pragma once
// Fuzz targets: each takes one input and must return without crashing, hanging or breaking one of
// its own checks (a broken check aborts, so the driver keeps the input). The signature is
// libFuzzer's, so the same targets can also be built with clang's -fsanitize=fuzzer.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzz {

struct Target {
  const char* name;
  int (*run)(const uint8_t* data, size_t size);
  // Where its seeds come from (relative to the source tree) and words worth splicing in.
  std::vector<std::string> seedDirs;
  std::vector<std::string> dictionary;
  // Counters the driver prints at the end (what the target accepted, what it noticed).
  const char* (*summary)();
};

const std::vector<Target>& targets();

int contentTarget(const uint8_t* data, size_t size);
int scenarioTarget(const uint8_t* data, size_t size);
int profileTarget(const uint8_t* data, size_t size);
const char* contentSummary();
const char* scenarioSummary();
const char* profileSummary();

// Where targets keep inputs worth a look that are not faults (set by the driver).
extern std::string findingsDir;
// True while the driver runs the unmutated seeds (what they do is the baseline).
extern bool runningSeeds;

// Aborts with a message when `ok` is false (a finding).
void check(bool ok, const std::string& what);

}  // namespace fuzz
