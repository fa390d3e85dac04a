/*
 * Passes a shared text to the host and, when a writer is installed, to the clipboard. The last
 * share, the count and the writer live in one static state. Each share replaces the previous
 * record, so last() returns a reference whose contents change with the next share.
 */
#include "platform/host/ShareSheet.h"

#include "platform/core/Log.h"
#include "platform/core/StateReset.h"
#include "platform/host/Host.h"

namespace eng {
namespace {
struct State {
  ShareSheet::Shared last;
  int count = 0;
  std::function<bool(const std::string&)> clipboard;
};
State& state() {
  static State s;
  return s;
}
}  // namespace

bool ShareSheet::share(const std::string& subject, const std::string& body) {
  State& s = state();
  Host::share(subject, body);  // recorded with the other host calls
  // Starts with the flag false, so it stays false when no writer is installed or the writer
  // refuses.
  s.last = {subject, body, false};
  ++s.count;
  // The clipboard gets one text: the subject line, then the body.
  const std::string text = body.empty() ? subject : subject + "\n" + body;
  if (s.clipboard) s.last.toClipboard = s.clipboard(text);
  Log::info("share: \"" + subject + "\" " + (s.last.toClipboard ? "copied to the clipboard" : "recorded"));
  return s.last.toClipboard;
}

const ShareSheet::Shared& ShareSheet::last() {
  return state().last;
}
int ShareSheet::count() {
  return state().count;
}

void ShareSheet::setClipboardWriter(std::function<bool(const std::string&)> writer) {
  state().clipboard = std::move(writer);
}

// The clipboard writer is kept, so sharing still reaches the clipboard afterwards.
void ShareSheet::reset() {
  State& s = state();
  s.last = {};
  s.count = 0;
}

namespace {
[[maybe_unused]] const bool kReset = addStateReset([] { ShareSheet::reset(); });
}  // namespace

}  // namespace eng
