#pragma once
// Diagnostic log. Lines are kept exactly as written (rich-text colour marks included) so that a run
// report can collect them; the console copy goes to stderr.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class LogLevel { Debug, Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  static void debug(std::string_view text) { write(LogLevel::Debug, text); }
  static void info(std::string_view text) { write(LogLevel::Info, text); }
  static void warning(std::string_view text) { write(LogLevel::Warning, text); }
  static void error(std::string_view text) { write(LogLevel::Error, text); }
  static void write(LogLevel level, std::string_view text);

  // Lines at or above this level reach the console (default Info; Warning when quiet).
  static void setConsoleLevel(LogLevel level);
  // Lines at or above this level are kept for the report (default Info).
  static void setKeepLevel(LogLevel level);
  static const std::vector<LogLine>& lines();
  static void clear();
  // Extra sink (tests); returns an id for removeSink.
  static int addSink(std::function<void(const LogLine&)> sink);
  static void removeSink(int id);
  static const char* levelName(LogLevel level);
};

}  // namespace eng
