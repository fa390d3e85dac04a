/*
 * Looks up and stores blobs as files named by key, in a folder settled at first use from setFolder
 * or the environment. A read opens the current file name, falls back to the older one, then checks
 * header and checksum before handing the data out. A write fills a temporary file, renames it over
 * the final name and then prunes the folder if a bound was given. Failures reach the caller as a
 * null result or as nothing at all, so callers must always be able to make the data again.
 */
#include "platform/core/DiskCache.h"

#include <link.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/core/Log.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

// Exactly eight characters with no terminating zero, so it is compared and copied by size, never
// as a C string.
constexpr char kMagic[8] = {'T', 'V', 'C', 'A', 'C', 'H', 'E', '2'};
constexpr const char* kExtension = ".cache2";
// Entries of programs from before the checksum went a word at a time: still read (with the byte-
// wise sum), never written, so that such a program and this one never take each other's files
// for damaged ones.
constexpr char kMagicByteSum[8] = {'T', 'V', 'C', 'A', 'C', 'H', 'E', '1'};
constexpr const char* kExtensionByteSum = ".cache";
// 64 MiB. Both directions apply it: write skips larger data, and read refuses a larger stated size
// before allocating for it.
constexpr uint64_t kMaxEntryBytes = 64ull << 20;

// Written to disk as raw memory, so field order, widths and the machine's byte order are the file
// format. The fields add up to 48 bytes without padding.
struct FileHeader {
  char magic[8];
  uint32_t format;
  uint32_t reserved;
  uint64_t keyA, keyB;
  uint64_t size;
  uint64_t checksum;
};

// Four lanes of 8-byte words, each a multiply-xorshift mix, then the tail byte by byte: a read
// checks megabytes of entries, which a byte-at-a-time hash makes a visible part of start-up.
uint64_t byteChecksum(const void* data, size_t size) {
  // Has to keep matching the sums already stored in ".cache" files, so a change to Hasher::bytes
  // makes those entries fail their check.
  DiskCache::Hasher h;
  h.bytes(data, size);
  return h.a ^ (h.b << 1);
}

// For 70 bytes, two rounds of the loop take 64 and the last 6 go through the byte hasher. The size
// is hashed too, along with all four lanes.
uint64_t checksum(const void* data, size_t size) {
  const auto* p = static_cast<const unsigned char*>(data);
  uint64_t lane[4] = {0x9e3779b97f4a7c15ull, 0xc2b2ae3d27d4eb4full, 0x165667b19e3779f9ull, 0x27d4eb2f165667c5ull};
  size_t i = 0;
  for (; i + 32 <= size; i += 32)
    for (int l = 0; l < 4; ++l) {
      uint64_t w;
      // memcpy because the data need not be aligned for 8-byte loads.
      std::memcpy(&w, p + i + 8 * l, 8);
      lane[l] = (lane[l] ^ w) * 0xff51afd7ed558ccdull;
      lane[l] ^= lane[l] >> 29;
    }
  DiskCache::Hasher h;
  h.value(lane);
  h.value(static_cast<uint64_t>(size));
  h.bytes(p + i, size - i);
  return h.a ^ (h.b << 1);
}

std::string fileName(const DiskCache::Key& k, const char* extension = kExtension) {
  char buf[48];
  // Two 16-digit halves, the extension ".cache2" and the final zero take 40 of the 48 bytes. Zero
  // padding keeps the names equally long.
  std::snprintf(buf, sizeof buf, "%016llx%016llx%s", static_cast<unsigned long long>(k.a),
                static_cast<unsigned long long>(k.b), extension);
  return buf;
}

// Removes the oldest entries until the folder holds at most `limit` bytes; `keep` stays.
void prune(const fs::path& dir, uint64_t limit, const fs::path& keep) {
  struct File {
    fs::path path;
    fs::file_time_type time;
    uint64_t size;
  };
  std::vector<File> files;
  uint64_t total = 0;
  std::error_code ec;
  // Each increment sets ec afresh, so an error from querying one file does not end the walk; a
  // failed open or increment does.
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const auto ext = it->path().extension();
    // Temporary files end in ".tmp" and a process id, so they are neither counted nor removed
    // here.
    if (!it->is_regular_file(ec) || (ext != kExtension && ext != kExtensionByteSum)) continue;
    const uint64_t size = it->file_size(ec);
    files.push_back({it->path(), it->last_write_time(ec), size});
    total += size;
  }
  std::sort(files.begin(), files.end(), [](const File& a, const File& b) { return a.time < b.time; });
  for (const File& f : files) {
    if (total <= limit) break;
    if (f.path == keep) continue;
    // Only a file that is really gone lowers the total. With a limit of 100 and sizes 40, 40 and
    // 30 from oldest to newest, removing the first leaves 70 and the loop stops.
    if (fs::remove(f.path, ec)) total -= f.size;
  }
}

}  // namespace

void DiskCache::Hasher::bytes(const void* p, size_t n) {
  const auto* c = static_cast<const unsigned char*>(p);
  for (size_t i = 0; i < n; ++i) {
    // The state runs on between calls, so "ab" then "c" hashes like "abc"; text() puts the length
    // first to keep such splits apart. These constants decide file names as well as checksums.
    a = (a ^ c[i]) * 0x100000001b3ull;
    b = (b ^ c[i]) * 0xff51afd7ed558ccdull;
    b ^= b >> 29;
  }
}

DiskCache::DiskCache(std::string kind, uint32_t format, uint64_t maxFolderBytes)
    : kind_(std::move(kind)), format_(format), maxFolderBytes_(maxFolderBytes) {}

std::string DiskCache::defaultFolder(std::string_view kind) {
  const std::string sub = "/" + std::string(kind);
  if (const char* env = std::getenv("TORVANE_CACHE_DIR")) {
    if (std::string(env) == "off") return {};
    // A variable that is set but empty falls through to the choices below.
    if (*env) return env + sub;
  }
  // Test programs leave the user's cache folder alone unless given one.
  if (const char* test = std::getenv("TORVANE_TEST"); test && std::string(test) == "1") return {};
  // XDG base directories must be absolute; a relative value is ignored.
  const char* xdg = std::getenv("XDG_CACHE_HOME");
  const char* home = std::getenv("HOME");
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/torvane" + sub;
  if (home && *home) return std::string(home) + "/.cache/torvane" + sub;
  return {};
}

void DiskCache::setFolder(std::string f) {
  // An empty folder means no disk entries. folderSet_ is what keeps folder() from replacing that
  // empty choice with the default.
  folder_ = f == "off" ? std::string() : std::move(f);
  folderSet_ = true;
}

const std::string& DiskCache::folder() {
  // Resolved late, so setFolder can still come first; later changes to the environment have no
  // effect on this object.
  if (!folderSet_) {
    folder_ = defaultFolder(kind_);
    folderSet_ = true;
  }
  return folder_;
}

DiskCache::Data DiskCache::read(const Key& k, bool* rejected) {
  if (rejected) *rejected = false;
  const std::string& dir = folder();
  if (dir.empty()) return nullptr;
  fs::path path = fs::path(dir) / fileName(k);
  std::ifstream in(path, std::ios::binary);
  bool byteSum = false;
  if (!in) {
    // Tried only when the current name cannot be opened. A current file that fails a check is
    // rejected without looking here.
    path = fs::path(dir) / fileName(k, kExtensionByteSum);
    in.open(path, std::ios::binary);
    if (!in) return nullptr;
    byteSum = true;
  }
  FileHeader h{};
  std::error_code ec;
  const uintmax_t fileSize = fs::file_size(path, ec);
  // Leaves the file where it is. The caller makes the data again, and its write then puts a good
  // file under the current name.
  auto reject = [&](const char* why) -> Data {
    if (rejected) *rejected = true;
    Log::info("cache: " + path.string() + " not used (" + why + "); making it again");
    return nullptr;
  };
  if (ec || !in.read(reinterpret_cast<char*>(&h), sizeof h)) return reject("short header");
  if (std::memcmp(h.magic, byteSum ? kMagicByteSum : kMagic, sizeof kMagic) != 0) return reject("not a cache file");
  if (h.format != format_) return reject("older format");
  // The name already holds the key; this catches a file that was copied or renamed to another
  // entry's name.
  if (h.keyA != k.a || h.keyB != k.b) return reject("key differs");
  // Comes before the allocation, so a damaged size cannot ask for huge memory. The file must be
  // exactly header plus data: 1000 bytes of data means 1048 on disk.
  if (h.size == 0 || h.size > kMaxEntryBytes || fileSize != sizeof h + h.size) return reject("size differs");
  auto d = std::make_shared<std::vector<unsigned char>>(static_cast<size_t>(h.size));
  if (!in.read(reinterpret_cast<char*>(d->data()), static_cast<std::streamsize>(d->size())))
    return reject("short data");
  if ((byteSum ? byteChecksum(d->data(), d->size()) : checksum(d->data(), d->size())) != h.checksum)
    return reject("checksum differs");
  return d;
}

void DiskCache::write(const Key& k, const void* data, size_t size) {
  const std::string& dir = folder();
  if (dir.empty() || size == 0 || size > kMaxEntryBytes) return;
  std::error_code ec;
  fs::create_directories(dir, ec);
  const fs::path path = fs::path(dir) / fileName(k);
  // In the same folder, so the rename stays within one file system and replaces the old entry in
  // one step. The process id keeps two programs writing the same key off each other's temporary
  // file.
  const fs::path tmp = path.string() + ".tmp" + std::to_string(::getpid());
  {
    // The enclosing block closes the stream, and so flushes it, before the rename below.
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) return;
    FileHeader h{};
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    h.format = format_;
    h.keyA = k.a;
    h.keyB = k.b;
    h.size = size;
    h.checksum = checksum(data, size);
    out.write(reinterpret_cast<const char*>(&h), sizeof h);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) {
      out.close();
      fs::remove(tmp, ec);
      return;
    }
  }
  fs::rename(tmp, path, ec);
  if (ec) {
    fs::remove(tmp, ec);
    return;
  }
  if (maxFolderBytes_ > 0) prune(dir, maxFolderBytes_, path);
}

const std::string& DiskCache::programBuildId() {
  static const std::string id = [] {
    std::string hex;
    // The first object listed is the program itself.
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) -> int {
          auto& text = *static_cast<std::string*>(out);
          for (int i = 0; i < info->dlpi_phnum; ++i) {
            const ElfW(Phdr)& ph = info->dlpi_phdr[i];
            if (ph.p_type != PT_NOTE) continue;
            // p_vaddr is relative to where the program was loaded, so the load address is added.
            const auto* p = reinterpret_cast<const unsigned char*>(info->dlpi_addr + ph.p_vaddr);
            const unsigned char* end = p + ph.p_memsz;
            while (p + sizeof(ElfW(Nhdr)) <= end) {
              const auto* n = reinterpret_cast<const ElfW(Nhdr)*>(p);
              const unsigned char* name = p + sizeof(ElfW(Nhdr));
              // Name and descriptor are each padded to 4 bytes: a 5-byte name takes 8. The name
              // size of 4 tested below counts the zero after "GNU".
              const unsigned char* desc = name + ((n->n_namesz + 3) & ~3u);
              if (desc + n->n_descsz > end) break;
              if (n->n_type == NT_GNU_BUILD_ID && n->n_namesz == 4 && std::memcmp(name, "GNU", 4) == 0) {
                static const char* digits = "0123456789abcdef";
                // Two digits per byte, so a 20-byte id gives 40 characters.
                for (unsigned k = 0; k < n->n_descsz; ++k) {
                  text += digits[desc[k] >> 4];
                  text += digits[desc[k] & 15];
                }
                return 1;
              }
              p = desc + ((n->n_descsz + 3) & ~3u);
            }
          }
          return 1;  // only the program's own notes count
        },
        &hex);
    return hex;
  }();
  return id;
}

}  // namespace eng
