#pragma once
// The platform's share sheet: hands a subject and a text to whatever the device offers for
// sharing. On the desktop the text goes to the clipboard (when a writer is installed, which the
// windowed app does); every share is also recorded, so headless runs and tests can see it.
#include <functional>
#include <string>

namespace eng {

class ShareSheet {
 public:
  struct Shared {
    std::string subject, body;
    bool toClipboard = false;  // the clipboard took it
  };
  // Returns true when the clipboard took the text.
  static bool share(const std::string& subject, const std::string& body);
  static const Shared& last();
  static int count();
  // The desktop clipboard; an empty function means none (headless).
  static void setClipboardWriter(std::function<bool(const std::string&)> writer);
  static void reset();  // tests
};

}  // namespace eng
