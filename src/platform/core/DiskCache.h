#pragma once
// Data that is slow to make and the same every time it is made from the same input (a baked
// navmesh, a synthesized sound), kept between runs in the user's cache folder. One folder per kind
// of entry; an entry is a file named after a 128-bit key of everything its making read, and is
// used only when its header, key, size and checksum all agree. Files are written aside and
// renamed into place, so a reader never sees half of one; a folder that cannot be written only
// costs the next run the making again.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class DiskCache {
 public:
  struct Key {
    uint64_t a = 0, b = 0;  // two independent hashes of the same input
    bool operator==(const Key& o) const { return a == o.a && b == o.b; }
  };
  // Builds a key from bytes: FNV-1a beside a multiply-rotate mix, independent of each other.
  struct Hasher {
    uint64_t a = 0xcbf29ce484222325ull;
    uint64_t b = 0x9e3779b97f4a7c15ull;
    void bytes(const void* p, size_t n);
    template <class T>
    void value(const T& v) {
      bytes(&v, sizeof(v));
    }
    void text(std::string_view s) {
      value(s.size());
      bytes(s.data(), s.size());
    }
    Key key() const { return {a, b}; }
  };
  using Data = std::shared_ptr<const std::vector<unsigned char>>;

  // `kind` names the subfolder ("navmesh"); `format` is stored in every file and must match on
  // reading (bump it when what the entries hold changes); `maxFolderBytes` bounds the folder, the
  // oldest files going first (0: no bound).
  DiskCache(std::string kind, uint32_t format, uint64_t maxFolderBytes = 0);

  // The entry with this key, or null: `rejected` (when given) tells of a file that was there but
  // failed a check (it is logged and will be written over).
  Data read(const Key& k, bool* rejected = nullptr);
  void write(const Key& k, const std::vector<unsigned char>& data) { write(k, data.data(), data.size()); }
  void write(const Key& k, const void* data, size_t size);

  // $TORVANE_CACHE_DIR, else $XDG_CACHE_HOME/torvane, else ~/.cache/torvane, each + "/" + kind;
  // none in test programs (TORVANE_TEST=1) unless set; "off" or an empty string: no disk entries.
  void setFolder(std::string folder);
  const std::string& folder();
  static std::string defaultFolder(std::string_view kind);

  // The build id of the running program (hex), empty when it has none: a key part for data that
  // the program's own code makes, so that another build never reads what this one wrote.
  static const std::string& programBuildId();

 private:
  std::string kind_;
  uint32_t format_;
  uint64_t maxFolderBytes_;
  std::string folder_;
  bool folderSet_ = false;
};

}  // namespace eng
