/*
 * Wraps a real PrefsFileOps so that a test can count, trace, fail or pause its file operations.
 * Apart from Unlock, an operation first goes through Enter, which may block it, records it and
 * then picks an injected error from the rules; without one, the call is forwarded. One mutex
 * guards the rules, counters and hold flags, and it is not held during the real call. To stop a
 * worker at a known point, call HoldNext, start the work, wait with WaitUntilHeld, then call
 * Release.
 */
#include "support/FaultyPrefsFileOps.h"

#include <algorithm>
#include <chrono>

namespace slap {

FaultyPrefsFileOps::FaultyPrefsFileOps(std::shared_ptr<PrefsFileOps> real)
    : real_(std::move(real)) {}

// `first` is counted from 1 over the object's whole life, not from this call: first 2 and count 3
// fail the 2nd, 3rd and 4th call of `op`.
void FaultyPrefsFileOps::FailCalls(PrefsOp op, uint64_t first, uint64_t count, int err) {
  std::lock_guard lock(mutex_);
  rules_.push_back({op, first, count, err});
}

// Removes only the rules. Counters and trace go on, and an armed hold stays armed.
void FaultyPrefsFileOps::Heal() {
  std::lock_guard lock(mutex_);
  rules_.clear();
}

void FaultyPrefsFileOps::HoldNext(PrefsOp op) {
  std::lock_guard lock(mutex_);
  holdArmed_[static_cast<size_t>(op)] = true;
  // A previous Release leaves this true, which would let the next held call straight through.
  released_ = false;
}

bool FaultyPrefsFileOps::WaitUntilHeld(int timeoutMs) {
  std::unique_lock lock(mutex_);
  // The predicate also catches a call that was held before the wait began; on a timeout the result
  // is false.
  return cv_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return holding_; });
}

void FaultyPrefsFileOps::Release() {
  {
    std::lock_guard lock(mutex_);
    released_ = true;
    // Disarms holds that no call has reached, or a later HoldNext for another operation would make
    // them block again.
    std::fill(std::begin(holdArmed_), std::end(holdArmed_), false);
  }
  cv_.notify_all();
}

// Includes calls that were made to fail. A held call is counted only once it is released.
uint64_t FaultyPrefsFileOps::Calls(PrefsOp op) const {
  std::lock_guard lock(mutex_);
  return calls_[static_cast<size_t>(op)];
}

uint64_t FaultyPrefsFileOps::Failures(PrefsOp op) const {
  std::lock_guard lock(mutex_);
  return failures_[static_cast<size_t>(op)];
}

std::vector<std::string> FaultyPrefsFileOps::Trace() const {
  std::lock_guard lock(mutex_);
  return trace_;
}

int FaultyPrefsFileOps::MaxOpenForWrite() const {
  std::lock_guard lock(mutex_);
  return maxOpenForWrite_;
}

// Returns 0 to go ahead or the error to report.
int FaultyPrefsFileOps::Enter(PrefsOp op, const std::filesystem::path* file,
                              const std::filesystem::path* to) {
  // Indexed by the value of PrefsOp, so the names must keep the enumerators' order.
  static constexpr const char* kNames[kPrefsOpCount] = {
      "MakeDirs",        "Lock",   "Read",    "List", "Create", "Write", "Fsync", "Close", "Rename",
      "RenameNoReplace", "Unlink", "FsyncDir"};
  const size_t i = static_cast<size_t>(op);
  std::string entry = kNames[i];
  // Only the last path component is kept, so entries read like "Rename a -> b" whatever the
  // directory.
  if (file) entry.append(" ").append(file->filename().native());
  if (to) entry.append(" -> ").append(to->filename().native());
  std::unique_lock lock(mutex_);
  if (holdArmed_[i]) {
    // One hold stops one call; later calls of the same operation pass.
    holdArmed_[i] = false;
    holding_ = true;
    cv_.notify_all();
    // The wait gives up the mutex, so the test can still add or clear rules. They are read after
    // it and so apply to the held call too.
    cv_.wait(lock, [&] { return released_; });
    holding_ = false;
  }
  const uint64_t n = ++calls_[i];
  trace_.push_back(std::move(entry));
  for (const Rule& rule : rules_) {
    // Subtracting instead of computing first + count cannot overflow for a huge count, and the
    // test before it keeps the difference from wrapping. The earliest added match wins.
    if (rule.op == op && n >= rule.first && n - rule.first < rule.count) {
      ++failures_[i];
      return rule.err;
    }
  }
  return 0;
}

int FaultyPrefsFileOps::MakeDirs(const std::filesystem::path& dir, mode_t mode) {
  // As in most operations here, an injected error returns before the real call, so nothing changes
  // on disk.
  if (int err = Enter(PrefsOp::MakeDirs, &dir)) return err;
  return real_->MakeDirs(dir, mode);
}

int FaultyPrefsFileOps::LockExclusive(const std::filesystem::path& file, int* fd) {
  if (int err = Enter(PrefsOp::Lock, &file)) return err;
  return real_->LockExclusive(file, fd);
}

// Bypasses Enter: it is neither counted, traced, held nor failed.
int FaultyPrefsFileOps::Unlock(int fd) {
  return real_->Unlock(fd);
}

int FaultyPrefsFileOps::ReadFile(const std::filesystem::path& file, size_t maxBytes,
                                 std::string* out) {
  if (int err = Enter(PrefsOp::Read, &file)) return err;
  return real_->ReadFile(file, maxBytes, out);
}

int FaultyPrefsFileOps::ListDir(const std::filesystem::path& dir, std::vector<std::string>* names) {
  if (int err = Enter(PrefsOp::List, &dir)) return err;
  return real_->ListDir(dir, names);
}

int FaultyPrefsFileOps::CreateNew(const std::filesystem::path& file, int* fd) {
  if (int err = Enter(PrefsOp::Create, &file)) return err;
  const int err = real_->CreateNew(file, fd);
  if (err == 0) {
    std::lock_guard lock(mutex_);
    writeFds_.emplace_back(*fd, file);
    // The peak can rise only when a file is added, so this is the one place that updates it.
    maxOpenForWrite_ = std::max(maxOpenForWrite_, static_cast<int>(writeFds_.size()));
  }
  return err;
}

std::filesystem::path FaultyPrefsFileOps::FileOf(int fd) {
  std::lock_guard lock(mutex_);
  for (const auto& [open, file] : writeFds_) {
    if (open == fd) return file;
  }
  // Descriptors that did not come from CreateNew, or are already closed, get a name such as "fd7".
  return std::filesystem::path("fd").concat(std::to_string(fd));
}

int FaultyPrefsFileOps::Write(int fd, std::string_view data) {
  const std::filesystem::path file = FileOf(fd);
  if (int err = Enter(PrefsOp::Write, &file)) {
    // An injected failure still writes the first half, 5 of 10 bytes, to leave a torn file behind.
    // The result of that write is ignored in favour of the injected error.
    real_->Write(fd, data.substr(0, data.size() / 2));
    return err;
  }
  return real_->Write(fd, data);
}

int FaultyPrefsFileOps::Fsync(int fd) {
  const std::filesystem::path file = FileOf(fd);
  if (int err = Enter(PrefsOp::Fsync, &file)) return err;
  return real_->Fsync(fd);
}

int FaultyPrefsFileOps::Close(int fd) {
  // Looked up before the entry is erased, or the trace would lose the name.
  const std::filesystem::path file = FileOf(fd);
  {
    std::lock_guard lock(mutex_);
    // Erased before the real close: after it the system may hand the same number to a new file,
    // whose entry would then be removed instead.
    std::erase_if(writeFds_, [&](const auto& open) { return open.first == fd; });
  }
  const int injected = Enter(PrefsOp::Close, &file);
  // Closes even when an error is injected, so the descriptor does not leak; the injected error
  // takes precedence.
  const int err = real_->Close(fd);
  return injected ? injected : err;
}

int FaultyPrefsFileOps::Rename(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (int err = Enter(PrefsOp::Rename, &from, &to)) return err;
  return real_->Rename(from, to);
}

int FaultyPrefsFileOps::RenameNoReplace(const std::filesystem::path& from,
                                        const std::filesystem::path& to) {
  if (int err = Enter(PrefsOp::RenameNoReplace, &from, &to)) return err;
  return real_->RenameNoReplace(from, to);
}

int FaultyPrefsFileOps::Unlink(const std::filesystem::path& file) {
  if (int err = Enter(PrefsOp::Unlink, &file)) return err;
  return real_->Unlink(file);
}

int FaultyPrefsFileOps::FsyncDir(const std::filesystem::path& dir) {
  if (int err = Enter(PrefsOp::FsyncDir, &dir)) return err;
  return real_->FsyncDir(dir);
}

}  // namespace slap
