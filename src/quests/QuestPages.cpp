/*
 * Pages a list by switching its row objects on and off. Every way of turning the page ends in
 * show(), which clamps the page, activates its rows and refreshes the label; children not named
 * like rows are left alone.
 */
#include "quests/QuestPages.h"

#include <algorithm>

#include "platform/core/RunReport.h"
#include "platform/ui/UIText.h"

TORVANE_REGISTER_COMPONENT(QuestPages)

namespace {
bool isRow(const eng::Object& o) {
  return o.name().rfind("quest1 (", 0) == 0;
}
}  // namespace

void QuestPages::describe(eng::ClassBuilder<QuestPages>& c) {
  c.field("rowsPerPage", &QuestPages::rowsPerPage, "rows shown at a time").range(1, 100);
  c.field("TxtPage", &QuestPages::TxtPage, "page label, \"page / pages\"");
  c.op("NextPage", &QuestPages::NextPage);
  c.op("PreviousPage", &QuestPages::PreviousPage);
  c.op("FirstPage", &QuestPages::FirstPage);
}

// page_ is kept while the panel is hidden, so reopening returns to the page last seen, clamped to
// the rows there are now.
void QuestPages::onEnable() {
  show(page_);
}

int QuestPages::pageCount() const {
  int rows = 0;
  for (eng::Transform* t : transform().children()) rows += isRow(t->gameObject());
  // Rounds up: 95 rows at 10 a page give 104 / 10 = 10 pages. No rows still count as one page,
  // which keeps the upper bound of the clamp in show() at 0 or more.
  return std::max(1, (rows + rowsPerPage - 1) / rowsPerPage);
}

void QuestPages::NextPage() { show(page_ + 1); }
void QuestPages::PreviousPage() { show(page_ - 1); }
void QuestPages::FirstPage() { show(0); }

void QuestPages::show(int page) {
  page_ = std::clamp(page, 0, pageCount() - 1);
  int j = 0;
  for (eng::Transform* t : transform().children()) {
    eng::Object& row = t->gameObject();
    if (!isRow(row)) continue;
    // j counts rows only, from 0: with 10 rows a page, j = 23 belongs to page_ 2, labelled 3.
    row.setActive(j / rowsPerPage == page_);
    ++j;
  }
  if (eng::Object* label = TxtPage.get())
    if (auto* text = label->getComponent<eng::UIText>())
      text->text = std::to_string(page_ + 1) + " / " + std::to_string(pageCount());
  eng::RunReport::set("quests.page", page_ + 1);
}
