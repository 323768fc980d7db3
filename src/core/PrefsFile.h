// The save file of the preference store: its text format (with generation and checksum) and the
// thin file-system seam every disk operation of the store goes through, so tests can make any
// single operation fail the way a full disk or a flaky device would (tests/support has the
// fault-injecting one).
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace slap {

using PrefsEntry = std::pair<std::string, int32_t>;

inline constexpr int kPrefsFormatVersion = 1;
// Keys longer than this are refused: the store holds a dozen short names, and a cap keeps a
// damaged length from turning into a huge allocation on load.
inline constexpr size_t kPrefsMaxKeyLength = 128;
// A save with a dozen entries is a few hundred bytes; anything near this is not ours. The writer
// never writes more than this (see FitPrefsEntries).
inline constexpr size_t kPrefsMaxFileSize = 1 << 20;
// An earlier build could write past kPrefsMaxFileSize when keys of another version filled the
// file. Such a file is still read, up to this size, for the game's own keys.
inline constexpr size_t kPrefsSalvageFileSize = 16 << 20;

// Generations count up by one per save and wrap from the largest value to 1 (0 is never a
// generation). Of two generations, the newer one is the one up to 2^63 - 1 steps ahead.
constexpr uint64_t NextPrefsGeneration(uint64_t generation) {
  return generation == UINT64_MAX ? 1 : generation + 1;
}
constexpr bool PrefsGenerationNewer(uint64_t a, uint64_t b) {
  return static_cast<int64_t>(a - b) > 0;
}

// CRC-32 (IEEE 802.3, the one zlib uses) of `data`.
uint32_t PrefsCrc32(std::string_view data);

// 1 to kPrefsMaxKeyLength printable ASCII characters, no spaces: a key must fit on one line of the
// file and split cleanly from its value.
bool IsValidPrefsKey(std::string_view key);

struct PrefsFileData {
  uint64_t generation = 0;
  std::vector<PrefsEntry> entries;  // sorted by key, unique
};

struct PrefsParseResult {
  bool ok = false;
  std::string error;  // why the file is not sound, e.g. "checksum mismatch"; empty when ok
  PrefsFileData data;
};

// `entries` must be sorted by key, unique, with valid keys (the store guarantees all three).
std::string FormatPrefsFile(uint64_t generation, std::span<const PrefsEntry> entries);
PrefsParseResult ParsePrefsFile(std::string_view text);

// `entries` trimmed so that FormatPrefsFile(generation, result) is at most `limit` bytes: keys
// that `own` does not claim (kept for another version of the game) are dropped, the last one
// first, until the file fits; the game's own keys are always kept. `dropped` counts the others.
std::vector<PrefsEntry> FitPrefsEntries(uint64_t generation, std::span<const PrefsEntry> entries,
                                        size_t limit, bool (*own)(std::string_view key),
                                        size_t* dropped);

// Every call returns 0 on success or an errno value. Paths are absolute or relative to the
// working directory; file descriptors are plain POSIX ones.
class PrefsFileOps {
 public:
  virtual ~PrefsFileOps() = default;
  // Creates `dir` and any missing parents with `mode`; ENOTDIR when something else is in the way.
  virtual int MakeDirs(const std::filesystem::path& dir, mode_t mode) = 0;
  // Opens (creating if needed) `file` and takes an exclusive flock without waiting.
  // EWOULDBLOCK when another open file description holds it.
  virtual int LockExclusive(const std::filesystem::path& file, int* fd) = 0;
  virtual int Unlock(int fd) = 0;
  // Whole file into `out`. EISDIR for a directory, EINVAL for anything else that is not a
  // regular file, EFBIG above `maxBytes`.
  virtual int ReadFile(const std::filesystem::path& file, size_t maxBytes, std::string* out) = 0;
  virtual int ListDir(const std::filesystem::path& dir, std::vector<std::string>* names) = 0;
  // Creates a new file for writing; EEXIST if it is already there.
  virtual int CreateNew(const std::filesystem::path& file, int* fd) = 0;
  // Writes all of `data` (retrying short writes).
  virtual int Write(int fd, std::string_view data) = 0;
  virtual int Fsync(int fd) = 0;
  // The descriptor is gone afterwards even when this fails.
  virtual int Close(int fd) = 0;
  // Atomically replaces `to`.
  virtual int Rename(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
  // EEXIST instead of replacing `to`.
  virtual int RenameNoReplace(const std::filesystem::path& from,
                              const std::filesystem::path& to) = 0;
  virtual int Unlink(const std::filesystem::path& file) = 0;
  virtual int FsyncDir(const std::filesystem::path& dir) = 0;
};

std::shared_ptr<PrefsFileOps> MakePosixPrefsFileOps();

}  // namespace slap
