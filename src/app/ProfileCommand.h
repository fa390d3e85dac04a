#pragma once
// `torvane profile dump|get KEY|set KEY VALUE|reset`: inspect and edit a profile (QA and support).
#include <string>
#include <vector>

// `args` are the words after "profile" (a leading "profile" is skipped too). Returns the process exit
// code: 0 done, 1 the profile could not be used or the key is absent, 2 bad usage.
int runProfileCommand(const std::vector<std::string>& args, const std::string& profilePath);
