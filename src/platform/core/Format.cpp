#include "platform/core/Format.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <string>

namespace eng::fmt {

int roundAway(double v) {
  if (!std::isfinite(v)) return 0;
  return static_cast<int>(std::round(v));  // std::round rounds halves away from zero
}

int roundHalfEven(double v) {
  if (!std::isfinite(v)) return 0;
  return static_cast<int>(std::nearbyint(v));  // default FE_TONEAREST: halves to even
}

std::string fixed0(double v) {
  if (!std::isfinite(v)) return "0";
  return std::to_string(std::llround(v));  // halves away from zero
}

std::string pad2(double v) {
  if (!std::isfinite(v)) return "00";
  return pad2(static_cast<int>(std::llround(v)));
}

std::string pad2(int v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, v < 0 ? "-%02d" : "%02d", v < 0 ? -v : v);
  return buf;
}

std::string general(double v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.7g", v);
  std::string s = buf;
  // %g may print exponents like 1e+07; keep that form but as .NET does ("1E+07").
  for (char& c : s)
    if (c == 'e') c = 'E';
  if (s == "-0") s = "0";
  return s;
}

std::string integer(long long v) { return std::to_string(v); }

long long clockSeconds(double seconds, ClockRounding rounding) {
  if (!std::isfinite(seconds) || seconds <= 0) return 0;
  // A hair of tolerance so that 180 s computed as 179.9999 on a countdown still reads 3:00 and
  // not 3:01 when it is meant to be exact.
  constexpr double kEps = 1e-4;
  double whole = rounding == ClockRounding::Elapsed ? std::floor(seconds + kEps) : std::ceil(seconds - kEps);
  return whole < 0 ? 0 : static_cast<long long>(whole);
}

namespace {
std::string clockText(double seconds, ClockRounding rounding, bool padMinutes) {
  long long s = clockSeconds(seconds, rounding);
  long long m = s / 60;
  char buf[48];
  std::snprintf(buf, sizeof buf, padMinutes ? "%02lld:%02lld" : "%lld:%02lld", m, s % 60);
  return buf;
}
}  // namespace

std::string minSec(double seconds, ClockRounding rounding) { return clockText(seconds, rounding, false); }
std::string minSec2(double seconds, ClockRounding rounding) { return clockText(seconds, rounding, true); }

std::string fileTimestamp() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

}  // namespace eng::fmt
