#pragma once
// Fixed-size rings for the kill camera's record of the last seconds of play. Memory is taken once,
// when the ring is sized; a push into a full ring overwrites the oldest element, so a long mission
// costs no more than a short one. Indexes run from the oldest element (0) to the newest.
#include <algorithm>
#include <cstddef>
#include <span>
#include <vector>

template <class T>
class KillCamRing {
 public:
  explicit KillCamRing(size_t capacity = 0) { resize(capacity); }

  // Empties the ring and sizes it for `capacity` elements (0 keeps nothing).
  void resize(size_t capacity) {
    items_.assign(capacity, T{});
    head_ = count_ = 0;
  }
  void clear() { head_ = count_ = 0; }

  // Appends `item`; when full the oldest element is dropped. Returns the slot written (see slot()).
  size_t push(const T& item) {
    if (items_.empty()) return 0;
    size_t slot = (head_ + count_) % items_.size();
    if (count_ == items_.size())
      head_ = (head_ + 1) % items_.size();
    else
      ++count_;
    items_[slot] = item;
    return slot;
  }

  size_t size() const { return count_; }
  size_t capacity() const { return items_.size(); }
  bool empty() const { return count_ == 0; }
  const T& operator[](size_t i) const { return items_[slot(i)]; }
  const T& back() const { return (*this)[count_ - 1]; }
  // Storage slot of the i-th element from the oldest: stable while the element is in the ring.
  size_t slot(size_t i) const { return (head_ + i) % items_.size(); }
  size_t bytes() const { return items_.capacity() * sizeof(T); }

 private:
  std::vector<T> items_;
  size_t head_ = 0;   // slot of the oldest element
  size_t count_ = 0;  // elements held
};

// A ring of frames, each a header and up to `perFrame` entries kept in one flat block beside it.
template <class Header, class Entry>
class KillCamFrameRing {
 public:
  KillCamFrameRing(size_t frames = 0, size_t perFrame = 0) { resize(frames, perFrame); }

  void resize(size_t frames, size_t perFrame) {
    headers_.resize(frames);
    perFrame_ = perFrame;
    entries_.assign(frames * perFrame, Entry{});
    counts_.assign(frames, 0);
  }
  void clear() { headers_.clear(); }

  // Appends a frame; entries beyond `perFrame` are left out (the caller orders them by importance).
  void push(const Header& header, std::span<const Entry> entries) {
    if (headers_.capacity() == 0) return;
    size_t slot = headers_.push(header);
    size_t n = std::min(entries.size(), perFrame_);
    std::copy_n(entries.begin(), n, entries_.begin() + slot * perFrame_);
    counts_[slot] = n;
  }

  size_t size() const { return headers_.size(); }
  size_t capacity() const { return headers_.capacity(); }
  size_t perFrame() const { return perFrame_; }
  bool empty() const { return headers_.empty(); }
  const Header& header(size_t i) const { return headers_[i]; }
  std::span<const Entry> entries(size_t i) const {
    size_t slot = headers_.slot(i);
    return {entries_.data() + slot * perFrame_, counts_[slot]};
  }
  size_t bytes() const {
    return headers_.bytes() + entries_.capacity() * sizeof(Entry) + counts_.capacity() * sizeof(size_t);
  }

 private:
  KillCamRing<Header> headers_;
  std::vector<Entry> entries_;
  std::vector<size_t> counts_;
  size_t perFrame_ = 0;
};
