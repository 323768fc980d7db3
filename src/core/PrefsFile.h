// The save file of the preference store: its text format (with generation and checksum) and the
// thin file-system seam every disk operation of the store goes through, so tests can make any
// single operation fail the way a full disk or a flaky device would.
#pragma once

#include <sys/types.h>

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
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

enum class PrefsOp {
  MakeDirs,
  Lock,
  Read,
  List,
  Create,
  Write,
  Fsync,
  Close,
  Rename,
  RenameNoReplace,
  Unlink,
  FsyncDir,
};
inline constexpr size_t kPrefsOpCount = 12;

// Passes every call to a real implementation unless told to fail it. Used by tests to stand in
// for faults a real disk produces rarely (EIO on fsync, a rename that fails), and to pause the
// writer mid-operation. Safe to use from several threads.
class FaultyPrefsFileOps : public PrefsFileOps {
 public:
  explicit FaultyPrefsFileOps(std::shared_ptr<PrefsFileOps> real = MakePosixPrefsFileOps());

  // Calls number first .. first+count-1 of `op` (numbered from 1 since construction) fail with
  // `err`. A failed Write first writes half of its data, as a disk filling up mid-write would;
  // a failed Close still closes.
  void FailCalls(PrefsOp op, uint64_t first, uint64_t count, int err);
  // The next call of `op` fails.
  void FailNext(PrefsOp op, int err) { FailCalls(op, Calls(op) + 1, 1, err); }
  // Every call of `op` from now on fails, until Heal().
  void FailFromNow(PrefsOp op, int err) { FailCalls(op, Calls(op) + 1, UINT64_MAX, err); }
  void Heal();

  // The next call of `op` waits inside the seam (before doing anything) until Release().
  void HoldNext(PrefsOp op);
  // True once a held call is waiting, false if that did not happen within `timeoutMs`.
  bool WaitUntilHeld(int timeoutMs);
  void Release();

  uint64_t Calls(PrefsOp op) const;
  // Every call so far, in order, as "Op name" or "Op name -> name": the file names only, e.g.
  // "Rename prefs-a.txt.tmp.12.1 -> prefs-a.txt".
  std::vector<std::string> Trace() const;
  uint64_t Failures(PrefsOp op) const;
  // Most temp files this seam ever saw open for writing at the same time.
  int MaxOpenForWrite() const;

  int MakeDirs(const std::filesystem::path& dir, mode_t mode) override;
  int LockExclusive(const std::filesystem::path& file, int* fd) override;
  int Unlock(int fd) override;
  int ReadFile(const std::filesystem::path& file, size_t maxBytes, std::string* out) override;
  int ListDir(const std::filesystem::path& dir, std::vector<std::string>* names) override;
  int CreateNew(const std::filesystem::path& file, int* fd) override;
  int Write(int fd, std::string_view data) override;
  int Fsync(int fd) override;
  int Close(int fd) override;
  int Rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
  int RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) override;
  int Unlink(const std::filesystem::path& file) override;
  int FsyncDir(const std::filesystem::path& dir) override;

 private:
  struct Rule {
    PrefsOp op;
    uint64_t first;
    uint64_t count;
    int err;
  };
  // Counts and records the call; returns the errno to inject or 0.
  int Enter(PrefsOp op, const std::filesystem::path* file = nullptr,
            const std::filesystem::path* to = nullptr);

  std::shared_ptr<PrefsFileOps> real_;
  mutable std::mutex mutex_;
  std::condition_variable cv_;
  std::vector<Rule> rules_;
  uint64_t calls_[kPrefsOpCount] = {};
  uint64_t failures_[kPrefsOpCount] = {};
  bool holdArmed_[kPrefsOpCount] = {};
  bool holding_ = false;
  bool released_ = false;
  int maxOpenForWrite_ = 0;
  std::vector<std::pair<int, std::filesystem::path>> writeFds_;  // open temp files
  // The file behind a descriptor CreateNew handed out, for the trace.
  std::filesystem::path FileOf(int fd);
  std::vector<std::string> trace_;
};

}  // namespace slap
