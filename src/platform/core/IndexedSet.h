#pragma once
// An unordered set of pointers with constant-time insert and erase, for the per-class lists that
// modules walk every frame (renderers, particle systems, sources). Each member keeps its own index
// (-1 when out), which erase updates for the member moved into the gap.
#include <vector>

namespace eng {

template <class T>
class IndexedSet {
 public:
  void insert(T* item, int& index) {
    if (index >= 0) return;
    index = static_cast<int>(items_.size());
    items_.push_back(item);
    indices_.push_back(&index);
  }
  void erase(int& index) {
    if (index < 0) return;
    items_[index] = items_.back();
    indices_[index] = indices_.back();
    *indices_[index] = index;
    items_.pop_back();
    indices_.pop_back();
    index = -1;
  }
  const std::vector<T*>& items() const { return items_; }

 private:
  std::vector<T*> items_;
  std::vector<int*> indices_;
};

}  // namespace eng
