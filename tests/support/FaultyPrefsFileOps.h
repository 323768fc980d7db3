// A stand-in for the save file's disk: passes every call to the real one unless a test tells it
// to fail or hold that call. The preference store's tests use it for faults a real disk produces
// rarely (EIO on fsync, a rename that fails, a write cut short) and to pause the writer thread in
// the middle of an operation.
#pragma once

#include <sys/types.h>

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/PrefsFile.h"

namespace slap {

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

// Safe to use from several threads (the store's writer thread and the test's).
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
