/*
 * Checks that a share is counted and remembered even without a clipboard writer, and that a writer
 * gets subject and text on separate lines, or the subject alone when the text is empty.
 */
#include <gtest/gtest.h>

#include "platform/host/ShareSheet.h"

namespace eng {
namespace {

TEST(ShareSheet, RecordsEveryShareAndHandsTheClipboardSubjectAndText) {
  ShareSheet::reset();
  ShareSheet::setClipboardWriter({});
  EXPECT_FALSE(ShareSheet::share("Torvane", "come and play"));  // no clipboard: recorded only
  EXPECT_EQ(ShareSheet::count(), 1);
  EXPECT_EQ(ShareSheet::last().body, "come and play");

  std::string copied;
  ShareSheet::setClipboardWriter([&](const std::string& t) {
    copied = t;
    return true;
  });
  EXPECT_TRUE(ShareSheet::share("Torvane", "come and play"));
  EXPECT_EQ(copied, "Torvane\ncome and play");
  EXPECT_TRUE(ShareSheet::share("Torvane", ""));
  EXPECT_EQ(copied, "Torvane");
  EXPECT_EQ(ShareSheet::count(), 3);
  // The writer captures a local by reference, so it must be removed before the test returns.
  ShareSheet::setClipboardWriter({});
  ShareSheet::reset();
}

}  // namespace
}  // namespace eng
