#pragma once
// Display formats used by counters, clocks and bars. They follow the game's text conventions,
// which round differently from printf: "{0:0}" and "{0:00}" round halves away from zero.
#include <string>

namespace eng::fmt {

// "{0:0}": nearest integer, halves away from zero (59.5 -> "60", -0.5 -> "-1").
std::string fixed0(double v);
// "{0:00}": as fixed0, padded to at least two digits (5.5 -> "06", 123 -> "123").
std::string pad2(double v);
// "00" for integers: at least two digits (3 -> "03", -3 -> "-03").
std::string pad2(int v);
// Round to the nearest integer, halves to even (42.5 -> 42, 43.5 -> 44, 39.5 -> 40).
int roundHalfEven(double v);
// Round halves away from zero (to an int).
int roundAway(double v);
// General number text with up to 7 significant digits, no trailing zeros ("62.5", "100", "0.3333333").
std::string general(double v);
// Plain decimal integer, no grouping.
std::string integer(long long v);
// How a clock turns fractional seconds into the whole seconds it shows: time gone by is rounded
// down (59.6 s reads 0:59), time left is rounded up (0.4 s left reads 0:01, so a countdown reads
// 0:00 only once it has run out). Negative or non-finite values read 0:00.
enum class ClockRounding { Elapsed, Countdown };
// Whole seconds a clock shows for `seconds`.
long long clockSeconds(double seconds, ClockRounding rounding);
// "m:ss" (the mission clock: 120 s -> "2:00"). Every m:ss clock of the game goes through here.
std::string minSec(double seconds, ClockRounding rounding);
// "mm:ss" (the bomb and the statistics panel: 120 s -> "02:00", 6000 s -> "100:00").
std::string minSec2(double seconds, ClockRounding rounding);
// The local time now as "YYYYMMDD-HHMMSS", for file names that sort by time.
std::string fileTimestamp();

}  // namespace eng::fmt
