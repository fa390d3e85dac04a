/*
 * Passes a written line on to stderr, the registered sinks and a kept list, which share one state
 * created on first use. The console and the kept list each have their own level threshold, while
 * sinks get lines of every level.
 */
#include "platform/core/Log.h"

#include <cstdio>
#include <map>

#include "platform/core/Text.h"

namespace eng {
namespace {
struct LogState {
  LogLevel console = LogLevel::Info;
  LogLevel keep = LogLevel::Info;
  std::vector<LogLine> lines;
  std::map<int, std::function<void(const LogLine&)>> sinks;
  int nextSink = 1;
};
LogState& state() {
  static LogState s;
  return s;
}
constexpr size_t kMaxKeptLines = 10000;  // a long run keeps its first lines for the report
}  // namespace

const char* Log::levelName(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}

void Log::write(LogLevel level, std::string_view text) {
  LogState& s = state();
  LogLine line{level, text::validUtf8(text)};
  if (level >= s.console) {
    std::fprintf(stderr, "[%s] %s\n", levelName(level), line.text.c_str());
  }
  // Sinks are called in the order they were added, as ids only grow.
  for (auto& [id, sink] : s.sinks) sink(line);
  // Storing comes last because it moves the line away. Past 10000 kept lines, new ones still reach
  // the console and sinks.
  if (level >= s.keep && s.lines.size() < kMaxKeptLines) s.lines.push_back(std::move(line));
}

void Log::setConsoleLevel(LogLevel level) { state().console = level; }
void Log::setKeepLevel(LogLevel level) { state().keep = level; }
const std::vector<LogLine>& Log::lines() { return state().lines; }
void Log::clear() { state().lines.clear(); }
int Log::addSink(std::function<void(const LogLine&)> sink) {
  int id = state().nextSink++;
  state().sinks[id] = std::move(sink);
  return id;
}
void Log::removeSink(int id) { state().sinks.erase(id); }

}  // namespace eng
