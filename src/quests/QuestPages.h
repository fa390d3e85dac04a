#pragma once
// Shows the quest rows of a list a page at a time (the panel has room for a page, not for a
// hundred rows): the rows of the current page are active, the others hidden. The list keeps
// writing the sorted quests into the rows in order, so page 1 holds the quests nearest to done.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Object.h"

class QuestPages : public eng::Component {
  TORVANE_COMPONENT(QuestPages, eng::Component)

 public:
  int rowsPerPage = 10;
  eng::Ref<eng::Object> TxtPage;

  static void describe(eng::ClassBuilder<QuestPages>& c);
  void onEnable() override;

  void NextPage();
  void PreviousPage();
  void FirstPage();
  int page() const { return page_; }
  int pageCount() const;

 private:
  void show(int page);
  int page_ = 0;
};
