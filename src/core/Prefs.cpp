#include "core/Prefs.h"

#include <fmt/format.h>
#include <pwd.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <optional>

#include "core/PrefKeys.h"

namespace slap {

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Two slots, written alternately: a write only ever replaces the older generation, so the newest
// sound one is on disk at every instant, whatever happens mid-write.
constexpr std::array<std::string_view, 2> kSlotNames = {"prefs-a.txt", "prefs-b.txt"};
constexpr std::string_view kLockName = "prefs.lock";
constexpr std::string_view kTempInfix = ".tmp.";

// A failing disk is retried from quickly (a hiccup) to a few seconds (a full disk that the player
// has to clear), never in a tight loop.
constexpr std::chrono::milliseconds kFirstBackoff = 50ms;
constexpr std::chrono::milliseconds kMaxBackoff = 4s;
// How long a clean exit waits for the last save, then for the writer to stop. A stuck disk must
// not keep the game from quitting.
constexpr std::chrono::milliseconds kExitWait = 2s;
constexpr std::chrono::milliseconds kStopWait = 500ms;

// The GNU strerror_r returns the text, which may or may not live in the buffer; the XSI one
// (other C libraries) returns 0 and fills the buffer.
[[maybe_unused]] std::string StrerrorText(const char* text, const char*) {
  return text;
}
[[maybe_unused]] std::string StrerrorText(int rc, const char* buffer) {
  return rc == 0 ? std::string(buffer) : "error " + std::to_string(rc);
}

std::string ErrText(int err) {
  char buffer[128] = {};
  return StrerrorText(::strerror_r(err, buffer, sizeof buffer), buffer);
}

enum class SlotState { Absent, Sound, Damaged };

struct SlotScan {
  SlotState state = SlotState::Absent;
  std::string reason;  // for Damaged
  PrefsFileData data;  // for Sound
  std::string note;    // for Sound: what was left out of an oversized file
};

// Why the lock could not be taken, in words a player can act on.
std::string LockProblem(int err) {
  if (err == EISDIR) return fmt::format("{} is a directory", kLockName);
  if (err == ELOOP) return fmt::format("{} is a symbolic link", kLockName);
  return ErrText(err);
}

bool KeyLess(const PrefsEntry& e, std::string_view key) {
  return std::string_view(e.first) < key;
}

std::string AsideName(std::string_view slot, int n) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  return fmt::format("{}.damaged-{}-{}", slot, stamp, n);
}

}  // namespace

struct Prefs::Snapshot {
  uint64_t generation = 0;
  std::vector<PrefsEntry> entries;
};

// Everything the writer thread needs. Shared between Prefs and that thread so that, if a clean
// exit gives up on a disk that hangs, the thread can be left behind without touching freed
// memory.
struct Prefs::Writer {
  enum class Outcome { Saved, Failed, Stop };

  Writer(Log& log, fs::path folderIn, std::shared_ptr<PrefsFileOps> opsIn)
      : folder(std::move(folderIn)), ops(std::move(opsIn)), log_(&log) {
    // At most three snapshots exist: the one being written, the one waiting and the one being
    // filled; room for all of them, so giving one back never allocates.
    spares.reserve(3);
  }
  ~Writer() {
    if (lockFd >= 0) ops->Unlock(lockFd);
  }

  void Say(LogLevel level, const std::string& text) {
    std::lock_guard lock(logMutex_);
    if (log_) log_->Write(level, text);
  }
  void DetachLog() {
    std::lock_guard lock(logMutex_);
    log_ = nullptr;
  }

  fs::path Slot(int slot) const { return folder / kSlotNames[slot]; }
  int TakeLock();
  std::array<SlotScan, 2> ScanSlots();
  bool MoveAside(int slot, const std::string& reason, bool logFailure);
  void RemoveLeftoverTemps();
  void PickTarget(const std::array<SlotScan, 2>& scan);
  void DropTemp(const fs::path& temp);
  Outcome BecomeOwnerLate(std::string* problem);
  Outcome WriteSnapshot(const Snapshot& snapshot, std::string* problem);
  // The writer thread: waits for snapshots (or the end of a backoff) and saves them.
  void Run();
  // Between frames, without a thread: saves the pending snapshot, or retries a failed one once
  // its backoff is over (at once when `force`).
  void RunDue(bool force);
  bool Attempt(std::unique_lock<std::mutex>& lock);

  // Disk side: set up by Open() before the thread starts, then used by the writer thread only.
  const fs::path folder;
  const std::shared_ptr<PrefsFileOps> ops;
  int lockFd = -1;
  // A damaged file still sits in this slot (moving it aside failed): never write over it.
  std::array<bool, 2> asidePending = {false, false};
  std::array<std::string, 2> asideReason;
  // The slot the next write replaces; never the one holding the newest sound generation.
  int target = 0;
  uint64_t loadedGeneration = 0;
  uint64_t tempCounter = 0;
  std::vector<fs::path> strayTemps;  // could not be removed; tried again before each write
  bool trimReported = false;         // keys were left out of an oversized save (said once)

  // Hand-off. The writer holds `mutex` only to swap pointers or wait, never across file I/O, so
  // EndFrame() never waits on the disk. Snapshots go round: EndFrame fills a spare, the writer
  // gives it back once written or superseded, so a steady game allocates none.
  std::mutex mutex;
  std::condition_variable wake;  // the writer waits here
  std::condition_variable done;  // Flush() and the destructor wait here
  std::unique_ptr<Snapshot> pending;
  std::vector<std::unique_ptr<Snapshot>> spares;
  // Saving state, used by whoever runs the writer (its thread, or the frame loop between frames).
  std::unique_ptr<Snapshot> current;  // being saved, or waiting for a retry
  bool reported = false;              // the current run of failures has been logged
  bool failing = false;
  std::chrono::milliseconds backoff{0};
  std::chrono::steady_clock::time_point retryAt{};
  bool stop = false;
  bool retryNow = false;
  bool exited = false;
  std::atomic<bool> saving{false};
  std::atomic<uint64_t> durable{0};

 private:
  std::mutex logMutex_;
  Log* log_;
};

int Prefs::Writer::TakeLock() {
  int fd = -1;
  const int err = ops->LockExclusive(folder / kLockName, &fd);
  if (err == 0) lockFd = fd;
  return err;
}

std::array<SlotScan, 2> Prefs::Writer::ScanSlots() {
  std::array<SlotScan, 2> scan;
  for (int slot = 0; slot < 2; ++slot) {
    std::string text;
    int err = ops->ReadFile(Slot(slot), kPrefsMaxFileSize, &text);
    // Possibly written by an earlier build that let keys of another version grow the file past
    // the limit: the game's own progress in it is still worth reading.
    if (err == EFBIG) err = ops->ReadFile(Slot(slot), kPrefsSalvageFileSize, &text);
    SlotScan& s = scan[slot];
    if (err == ENOENT) continue;
    if (err != 0) {
      s.state = SlotState::Damaged;
      s.reason = err == EISDIR   ? "a directory is in its place"
                 : err == EINVAL ? "not a regular file"
                 : err == EFBIG  ? "far too large to be a save file"
                                 : fmt::format("cannot be read: {}", ErrText(err));
      continue;
    }
    PrefsParseResult parsed = ParsePrefsFile(text);
    if (parsed.ok) {
      s.state = SlotState::Sound;
      s.data = std::move(parsed.data);
      if (text.size() > kPrefsMaxFileSize) {
        size_t dropped = 0;
        s.data.entries = FitPrefsEntries(s.data.generation, s.data.entries, kPrefsMaxFileSize,
                                         keys::IsGameKey, &dropped);
        s.note = fmt::format(
            "Save file {} is over the size limit ({} bytes); loaded the game's own keys and left "
            "out {} key(s) this version does not use.",
            kSlotNames[slot], text.size(), dropped);
      }
    } else {
      s.state = SlotState::Damaged;
      s.reason = std::move(parsed.error);
    }
  }
  return scan;
}

bool Prefs::Writer::MoveAside(int slot, const std::string& reason, bool logFailure) {
  int err = 0;
  // Never over an earlier damaged copy: each one may be the only trace of lost progress.
  for (int n = 1; n <= 100; ++n) {
    const std::string aside = AsideName(kSlotNames[slot], n);
    err = ops->RenameNoReplace(Slot(slot), folder / aside);
    if (err == 0) {
      asidePending[slot] = false;
      Say(LogLevel::Warning, fmt::format("Save file {} is damaged ({}); kept as {}.",
                                         kSlotNames[slot], reason, aside));
      return true;
    }
    if (err != EEXIST) break;
  }
  asidePending[slot] = true;
  asideReason[slot] = reason;
  if (logFailure) {
    Say(LogLevel::Warning,
        fmt::format("Save file {} is damaged ({}) and could not be moved aside ({}); it will not "
                    "be overwritten.",
                    kSlotNames[slot], reason, ErrText(err)));
  }
  return false;
}

void Prefs::Writer::RemoveLeftoverTemps() {
  std::vector<std::string> names;
  if (ops->ListDir(folder, &names) != 0) return;
  int removed = 0;
  int failed = 0;
  for (const std::string& name : names) {
    const bool ours = std::any_of(kSlotNames.begin(), kSlotNames.end(), [&](std::string_view s) {
      return name.size() > s.size() + kTempInfix.size() && name.starts_with(s) &&
             std::string_view(name).substr(s.size()).starts_with(kTempInfix);
    });
    if (!ours) continue;
    if (ops->Unlink(folder / name) == 0) {
      ++removed;
    } else {
      ++failed;
    }
  }
  if (removed > 0) {
    Say(LogLevel::Info,
        fmt::format("Removed {} unfinished save file(s) left by an earlier run.", removed));
  }
  if (failed > 0) {
    Say(LogLevel::Warning,
        fmt::format("Could not remove {} unfinished save file(s) left by an earlier run.", failed));
  }
}

void Prefs::Writer::PickTarget(const std::array<SlotScan, 2>& scan) {
  const bool sound0 = scan[0].state == SlotState::Sound;
  const bool sound1 = scan[1].state == SlotState::Sound;
  if (sound0 && sound1) {
    target = PrefsGenerationNewer(scan[1].data.generation, scan[0].data.generation) ? 0 : 1;
  } else if (sound0 || sound1) {
    target = sound0 ? 1 : 0;
  } else {
    // Nothing sound: prefer a slot that is free over one whose damaged file could not be moved.
    target = asidePending[0] && !asidePending[1] ? 1 : 0;
  }
}

void Prefs::Writer::DropTemp(const fs::path& temp) {
  const int err = ops->Unlink(temp);
  if (err != 0 && err != ENOENT) strayTemps.push_back(temp);
}

// The lock could not even be tried at Open() (say, a read-only folder without a lock file yet).
// Now that it can, check nobody saved in between, then do the owner's start-up chores.
Prefs::Writer::Outcome Prefs::Writer::BecomeOwnerLate(std::string* problem) {
  const int err = TakeLock();
  if (err == EWOULDBLOCK) {
    Say(LogLevel::Warning,
        fmt::format("Another running copy of the game is using the save in {}; this copy will not "
                    "save progress.",
                    folder.string()));
    return Outcome::Stop;
  }
  if (err != 0) {
    *problem = fmt::format("locking {}: {}", kLockName, LockProblem(err));
    return Outcome::Failed;
  }
  const std::array<SlotScan, 2> scan = ScanSlots();
  for (const SlotScan& s : scan) {
    if (s.state == SlotState::Sound &&
        (loadedGeneration == 0 || PrefsGenerationNewer(s.data.generation, loadedGeneration))) {
      Say(LogLevel::Warning,
          fmt::format("Another copy of the game saved newer progress to {} meanwhile; this copy "
                      "will not save progress.",
                      folder.string()));
      return Outcome::Stop;
    }
  }
  RemoveLeftoverTemps();
  for (int slot = 0; slot < 2; ++slot) {
    asidePending[slot] = false;
    if (scan[slot].state == SlotState::Damaged) MoveAside(slot, scan[slot].reason, true);
  }
  PickTarget(scan);
  return Outcome::Saved;
}

Prefs::Writer::Outcome Prefs::Writer::WriteSnapshot(const Snapshot& snapshot,
                                                    std::string* problem) {
  if (lockFd < 0) {
    const Outcome owner = BecomeOwnerLate(problem);
    if (owner != Outcome::Saved) return owner;
  }
  std::erase_if(strayTemps, [&](const fs::path& temp) {
    const int err = ops->Unlink(temp);
    return err == 0 || err == ENOENT;
  });
  for (int slot = 0; slot < 2; ++slot) {
    if (asidePending[slot]) MoveAside(slot, asideReason[slot], false);
  }
  if (asidePending[target]) {
    *problem = fmt::format("moving the damaged {} aside failed", kSlotNames[target]);
    return Outcome::Failed;
  }

  std::string text = FormatPrefsFile(snapshot.generation, snapshot.entries);
  // Never write what the reader would refuse: keys of another version give way first.
  if (text.size() > kPrefsMaxFileSize) {
    size_t dropped = 0;
    text = FormatPrefsFile(snapshot.generation,
                           FitPrefsEntries(snapshot.generation, snapshot.entries, kPrefsMaxFileSize,
                                           keys::IsGameKey, &dropped));
    if (!trimReported) {
      trimReported = true;
      Say(LogLevel::Warning,
          fmt::format("The save would be over its size limit; left out {} key(s) this version "
                      "does not use.",
                      dropped));
    }
  }
  // A fresh name per attempt: a temp file of a failed attempt that could not be removed never
  // gets mixed up with a later one.
  const std::string tempName =
      fmt::format("{}{}{}.{}", kSlotNames[target], kTempInfix, ::getpid(), ++tempCounter);
  const fs::path temp = folder / tempName;
  int fd = -1;
  if (int err = ops->CreateNew(temp, &fd)) {
    *problem = fmt::format("creating {}: {}", tempName, ErrText(err));
    return Outcome::Failed;
  }
  auto fail = [&](std::string_view what, int err) {
    *problem = fmt::format("{} {}: {}", what, tempName, ErrText(err));
    DropTemp(temp);
    return Outcome::Failed;
  };
  if (int err = ops->Write(fd, text)) {
    ops->Close(fd);
    return fail("writing", err);
  }
  if (int err = ops->Fsync(fd)) {
    ops->Close(fd);
    return fail("syncing", err);
  }
  if (int err = ops->Close(fd)) return fail("closing", err);
  if (int err = ops->Rename(temp, Slot(target))) return fail("renaming", err);
  // Until the folder is synced the rename itself may not survive a power cut.
  if (int err = ops->FsyncDir(folder)) {
    *problem =
        fmt::format("syncing the folder after writing {}: {}", kSlotNames[target], ErrText(err));
    return Outcome::Failed;
  }
  target = 1 - target;
  return Outcome::Saved;
}

// One save of the newest snapshot (or a retry of the one that failed). Called with `mutex`
// held, which it lets go of across the file operations; false when the writer has to stop.
bool Prefs::Writer::Attempt(std::unique_lock<std::mutex>& lock) {
  retryNow = false;
  // Only the newest snapshot matters; one still unsaved from a failed attempt is dropped.
  if (pending) {
    if (current) spares.push_back(std::move(current));
    current = std::move(pending);
  }
  if (!current) return true;
  lock.unlock();

  std::string problem;
  const Outcome outcome = WriteSnapshot(*current, &problem);
  if (outcome == Outcome::Saved) {
    if (reported) {
      Say(LogLevel::Info,
          fmt::format("Saving works again; progress saved (generation {}).", current->generation));
    }
    reported = failing = false;
    backoff = 0ms;
  } else if (outcome == Outcome::Failed) {
    if (!reported) {
      Say(LogLevel::Warning,
          fmt::format("Could not save progress ({}); it is kept in memory and saving will be "
                      "retried.",
                      problem));
    }
    reported = failing = true;
    backoff = backoff == 0ms ? kFirstBackoff : std::min(backoff * 2, kMaxBackoff);
    retryAt = std::chrono::steady_clock::now() + backoff;
  }

  lock.lock();
  if (outcome == Outcome::Saved) {
    durable.store(current->generation);
    spares.push_back(std::move(current));
    done.notify_all();
  } else if (outcome == Outcome::Stop) {
    saving.store(false);
    pending.reset();
    return false;
  }
  return true;
}

void Prefs::Writer::Run() {
  std::unique_lock lock(mutex);
  for (;;) {
    if (failing) {
      // New snapshots do not cut the backoff short; a Flush() does.
      wake.wait_until(lock, retryAt, [&] { return stop || retryNow; });
    } else {
      wake.wait(lock, [&] { return stop || pending != nullptr; });
    }
    if (stop || !Attempt(lock)) break;
  }
  exited = true;
  lock.unlock();
  done.notify_all();
}

void Prefs::Writer::RunDue(bool force) {
  std::unique_lock lock(mutex);
  if (exited || stop) return;
  // As on the thread: a new snapshot does not cut a backoff short, a flush does.
  const bool due = failing ? force || retryNow || std::chrono::steady_clock::now() >= retryAt
                           : pending != nullptr;
  if (due && !Attempt(lock)) exited = true;
}

// ---------------------------------------------------------------------------------------------

Prefs::Prefs(Log& log) : log_(log) {}

Prefs::~Prefs() {
  if (!writer_) return;
  if (writer_->saving.load() &&
      (dirty_ || PrefsGenerationNewer(latestGeneration_, writer_->durable.load()))) {
    if (!Flush(kExitWait) && writer_->saving.load()) {
      log_.Warning(fmt::format(
          "Could not save the latest progress before exit; the save on disk is generation {}.",
          writer_->durable.load()));
    }
  }
  if (thread_.joinable()) {
    bool exited = false;
    {
      std::unique_lock lock(writer_->mutex);
      writer_->stop = true;
      writer_->wake.notify_all();
      exited = writer_->done.wait_for(lock, kStopWait, [&] { return writer_->exited; });
    }
    if (exited) {
      thread_.join();
    } else {
      // Stuck in a file operation. It owns what it touches (and the lock, until it returns).
      thread_.detach();
    }
  }
  writer_->DetachLog();
}

const PrefsEntry* Prefs::Find(std::string_view key) const {
  Recent& r = recent_[(reinterpret_cast<uintptr_t>(key.data()) >> 3) % recent_.size()];
  if (r.text == key.data() && r.index < entries_.size() && entries_[r.index].first == key) {
    return &entries_[r.index];
  }
  const auto it = std::lower_bound(entries_.begin(), entries_.end(), key, KeyLess);
  if (it == entries_.end() || it->first != key) return nullptr;
  r = {key.data(), static_cast<size_t>(it - entries_.begin())};
  return &*it;
}

int32_t Prefs::GetInt(std::string_view key) const {
  const PrefsEntry* e = Find(key);
  return e ? e->second : 0;
}

void Prefs::SetInt(std::string_view key, int32_t value) {
  const auto it = std::lower_bound(entries_.begin(), entries_.end(), key, KeyLess);
  if (it != entries_.end() && it->first == key) {
    if (it->second == value) return;
    it->second = value;
    dirty_ = true;
    return;
  }
  if (!IsValidPrefsKey(key)) {
    log_.Error(
        fmt::format("Preference key \"{}\" cannot be saved (it needs 1 to {} printable "
                    "characters without spaces); ignored.",
                    key, kPrefsMaxKeyLength));
    return;
  }
  entries_.emplace(it, std::string(key), value);
  dirty_ = true;
}

bool Prefs::Open(const std::filesystem::path& folder) {
  return Open(folder, nullptr);
}

void Prefs::SetWriting(PrefsWriting writing) {
  if (opened_) {
    log_.Error("The save is already open; its way of writing cannot change any more.");
    return;
  }
  writing_ = writing;
}

bool Prefs::Open(const std::filesystem::path& folder, std::shared_ptr<PrefsFileOps> ops) {
  if (opened_) {
    log_.Error("The save is already open; ignored a second Open.");
    return false;
  }
  if (!ops) ops = MakePosixPrefsFileOps();
  // Under a file-size limit (ulimit -f) a write past it raises SIGXFSZ, which kills the process
  // by default. Ignored, the write fails with EFBIG like a full disk and is handled as one.
  struct sigaction xfsz {};
  if (::sigaction(SIGXFSZ, nullptr, &xfsz) == 0 && xfsz.sa_handler == SIG_DFL) {
    ::signal(SIGXFSZ, SIG_IGN);
  }
  if (int err = ops->MakeDirs(folder, 0700)) {
    log_.Error(fmt::format("Cannot use save folder {} ({}); progress is kept in memory only.",
                           folder.string(), ErrText(err)));
    return false;
  }
  auto w = std::make_shared<Writer>(log_, folder, std::move(ops));
  const int lockErr = w->TakeLock();
  const bool owner = lockErr == 0;
  const bool otherCopy = lockErr == EWOULDBLOCK;

  // Temp files are only ours to remove while we hold the lock: without it they may belong to
  // a running copy that is about to rename them into place.
  const std::array<SlotScan, 2> scan = w->ScanSlots();
  for (const SlotScan& s : scan) {
    if (!s.note.empty()) log_.Warning(s.note);
  }
  if (owner) w->RemoveLeftoverTemps();
  bool anyDamaged = false;
  for (int slot = 0; slot < 2; ++slot) {
    if (scan[slot].state != SlotState::Damaged) continue;
    anyDamaged = true;
    if (owner) {
      w->MoveAside(slot, scan[slot].reason, true);
    } else {
      w->asidePending[slot] = true;
      w->asideReason[slot] = scan[slot].reason;
      log_.Warning(fmt::format(
          "Save file {} is damaged ({}); left in place for now, {}.", kSlotNames[slot],
          scan[slot].reason,
          otherCopy ? "another copy of the game owns the save" : "the save cannot be locked"));
    }
  }

  std::optional<int> newest;
  for (int slot = 0; slot < 2; ++slot) {
    if (scan[slot].state != SlotState::Sound) continue;
    if (!newest ||
        PrefsGenerationNewer(scan[slot].data.generation, scan[*newest].data.generation)) {
      newest = slot;
    }
  }
  if (newest) {
    const uint64_t generation = scan[*newest].data.generation;
    if (anyDamaged) {
      log_.Warning(fmt::format("Using generation {} from {}, the newest sound save file.",
                               generation, kSlotNames[*newest]));
    } else {
      log_.Info(fmt::format("Loaded progress (generation {}) from {} in {}.", generation,
                            kSlotNames[*newest], folder.string()));
    }
  } else if (anyDamaged) {
    log_.Error(fmt::format("No sound save file is left in {}; starting with default values.",
                           folder.string()));
  } else {
    log_.Info(
        fmt::format("No save file in {} yet; starting with default values.", folder.string()));
  }

  // Values set before Open() are newer than anything on disk, so they win and get saved.
  std::vector<PrefsEntry> merged = newest ? scan[*newest].data.entries : std::vector<PrefsEntry>{};
  bool changed = false;
  for (const auto& [key, value] : entries_) {
    auto it = std::lower_bound(merged.begin(), merged.end(), key, KeyLess);
    if (it != merged.end() && it->first == key) {
      changed |= it->second != value;
      it->second = value;
    } else {
      merged.emplace(it, key, value);
      changed = true;
    }
  }
  entries_ = std::move(merged);
  dirty_ = changed;
  latestGeneration_ = newest ? scan[*newest].data.generation : 0;
  lastHanded_ = newest ? scan[*newest].data.entries : std::vector<PrefsEntry>{};
  w->loadedGeneration = latestGeneration_;
  w->durable.store(latestGeneration_);
  w->PickTarget(scan);
  opened_ = true;
  writer_ = w;

  if (otherCopy) {
    log_.Warning(fmt::format(
        "Another running copy of the game is using the save in {}; this copy will not save "
        "progress.",
        folder.string()));
    return true;
  }
  if (!owner) {
    log_.Warning(fmt::format(
        "Cannot lock the save in {} ({}); progress cannot be saved until that is fixed. It is kept "
        "in memory meanwhile and saving is retried.",
        folder.string(), LockProblem(lockErr)));
  }
  w->reported = !owner;
  w->saving.store(true);
  if (writing_ == PrefsWriting::Thread) thread_ = std::thread([w] { w->Run(); });
  return true;
}

void Prefs::EndFrame() {
  HandOver();
  if (writing_ == PrefsWriting::BetweenFrames && writer_) writer_->RunDue(false);
}

void Prefs::HandOver() {
  if (!dirty_ || !writer_) return;
  dirty_ = false;
  if (!writer_->saving.load(std::memory_order_relaxed)) return;
  if (lastHanded_ == entries_) return;
  lastHanded_ = entries_;
  std::unique_ptr<Snapshot> snapshot;
  {
    std::lock_guard lock(writer_->mutex);
    if (!writer_->spares.empty()) {
      snapshot = std::move(writer_->spares.back());
      writer_->spares.pop_back();
    }
  }
  if (!snapshot) snapshot = std::make_unique<Snapshot>();
  latestGeneration_ = NextPrefsGeneration(latestGeneration_);
  snapshot->generation = latestGeneration_;
  snapshot->entries = entries_;  // element by element into the spare's storage
  {
    std::lock_guard lock(writer_->mutex);
    std::swap(writer_->pending, snapshot);
    // The one the writer never got to, if any, goes back to the spares.
    if (snapshot) writer_->spares.push_back(std::move(snapshot));
  }
  writer_->wake.notify_one();
}

bool Prefs::Flush(std::chrono::milliseconds maxWait) {
  HandOver();
  if (!writer_ || !writer_->saving.load()) return false;
  const uint64_t wanted = latestGeneration_;
  auto saved = [&] { return !PrefsGenerationNewer(wanted, writer_->durable.load()); };
  if (saved()) return true;
  if (writing_ == PrefsWriting::BetweenFrames) {
    // No thread to wait for: an attempt now, backoff or not, then retries as the thread would
    // make them, until saved or out of time.
    const auto deadline = std::chrono::steady_clock::now() + maxWait;
    writer_->RunDue(true);
    while (!saved() && writer_->saving.load() && !writer_->exited &&
           std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_until(std::min(writer_->retryAt, deadline));
      writer_->RunDue(false);
    }
    return saved();
  }
  std::unique_lock lock(writer_->mutex);
  // Skip the rest of a backoff: whoever flushes is about to quit or needs the save now.
  writer_->retryNow = true;
  writer_->wake.notify_all();
  writer_->done.wait_for(lock, maxWait,
                         [&] { return saved() || !writer_->saving.load() || writer_->exited; });
  return saved();
}

std::vector<std::pair<std::string, int32_t>> Prefs::Entries() const {
  return entries_;
}

bool Prefs::allSaved() const {
  if (!writer_) return entries_.empty();
  // lastHanded_ is what was loaded or last handed over, as generation latestGeneration_.
  return lastHanded_ == entries_ &&
         !PrefsGenerationNewer(latestGeneration_, writer_->durable.load());
}

bool Prefs::saving() const {
  return writer_ && writer_->saving.load();
}

uint64_t Prefs::durableGeneration() const {
  return writer_ ? writer_->durable.load() : 0;
}

std::filesystem::path DefaultSaveFolder() {
  // Relative values are to be ignored, as the XDG base directory rules say.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') {
    return fs::path(xdg) / "slapduel";
  }
  // A relative HOME would put the save under whatever folder the game was started from, a
  // different save each time: it is ignored like a relative XDG_DATA_HOME.
  if (const char* home = std::getenv("HOME"); home && home[0] == '/') {
    return fs::path(home) / ".local" / "share" / "slapduel";
  }
  passwd pw{};
  passwd* found = nullptr;
  char buffer[4096];
  if (::getpwuid_r(::getuid(), &pw, buffer, sizeof buffer, &found) == 0 && found && found->pw_dir &&
      found->pw_dir[0] == '/') {
    return fs::path(found->pw_dir) / ".local" / "share" / "slapduel";
  }
  return {};
}

}  // namespace slap
