#pragma once
// `torvane profile dump|get KEY|set KEY VALUE|reset|snapshots|restore N`: inspect and edit a profile
// (QA and support), and bring back one of its snapshots.
#include <string>
#include <vector>

// `args` are the words after "profile" (a leading "profile" is skipped too). Returns the process exit
// code: 0 done, 1 the profile could not be used, the key is absent or a restore was declined, 2 bad
// usage. `restore` asks on stdin unless `assumeYes`.
int runProfileCommand(const std::vector<std::string>& args, const std::string& profilePath,
                      bool assumeYes = false);
