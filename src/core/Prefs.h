// The game's progress store: named int32 values read and written in memory by the frame loop and
// saved in the background so that a crash, a full disk or a second running copy never loses them.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "core/Log.h"
#include "core/PrefsFile.h"
#include "core/Threads.h"

namespace slap {

// Where the save is written: on a writer thread of its own, or by the frame loop itself at the end
// of each frame, for platforms without threads (the browser). Both keep the same files, the same
// coalescing, the same retries with backoff.
enum class PrefsWriting { Thread, BetweenFrames };

inline constexpr PrefsWriting kDefaultPrefsWriting =
    kThreadsAvailable ? PrefsWriting::Thread : PrefsWriting::BetweenFrames;

// Not thread-safe: every call comes from the frame-loop thread. Saving happens on a writer
// thread of its own, which only ever sees snapshots handed over by EndFrame().
class Prefs {
 public:
  // In memory only until Open().
  explicit Prefs(Log& log);
  // Saves what is left with a bounded wait, stops the writer and releases the save.
  ~Prefs();
  Prefs(const Prefs&) = delete;
  Prefs& operator=(const Prefs&) = delete;

  // 0 when the key was never set. Never allocates.
  int32_t GetInt(std::string_view key) const;
  // Seen by the next GetInt at once. Setting the value a key already has changes nothing (and
  // causes no write). Never allocates when the key exists. A key that could not be saved
  // (empty, spaces, control characters, over 128 characters) is refused with a log line.
  void SetInt(std::string_view key, int32_t value);

  // Before Open(): how the save is written (kDefaultPrefsWriting unless told otherwise).
  void SetWriting(PrefsWriting writing);
  PrefsWriting writing() const { return writing_; }

  // Loads the save from `folder` (created with mode 0700 if missing), takes the save's lock and
  // starts the writer. Values set before Open() win over loaded ones and get saved. Returns false
  // only when the folder cannot be used at all; the game then goes on with values in memory.
  bool Open(const std::filesystem::path& folder);
  // Same, with every file operation going through `ops` (tests inject faults there).
  bool Open(const std::filesystem::path& folder, std::shared_ptr<PrefsFileOps> ops);

  // Once per frame: hands the latest values to the writer if anything changed since the last
  // hand-off. With a writer thread, no file I/O and no waiting on it; between frames, the write
  // (or a retry whose backoff is over) happens here.
  void EndFrame();
  // Hands over pending changes and waits until they are on disk or `maxWait` is up (between
  // frames: an attempt at once, backoff or not, then retries). True when everything set so far
  // is durable.
  bool Flush(std::chrono::milliseconds maxWait);

  // Every value set so far is on disk (false when it could not be saved: another copy owns the
  // save, the folder or its lock cannot be used, writes keep failing).
  bool allSaved() const;
  // All keys and values, sorted by key.
  std::vector<std::pair<std::string, int32_t>> Entries() const;
  // False when another running copy owns the save, or the folder cannot be used: values then
  // live in memory only.
  bool saving() const;
  // Newest generation known to be on disk (the loaded one until the first write lands).
  uint64_t durableGeneration() const;
  // Generation of the newest snapshot handed to the writer (or loaded, if none was).
  uint64_t latestGeneration() const { return latestGeneration_; }

 private:
  struct Snapshot;
  struct Writer;
  // The hand-off half of EndFrame().
  void HandOver();
  // The entry of `key`, or nullptr.
  const PrefsEntry* Find(std::string_view key) const;

  Log& log_;
  std::vector<PrefsEntry> entries_;  // sorted by key
  // Where keys were found lately, by the address of the caller's text: the game asks for the same
  // few constant keys a dozen times a frame. Only a guess, checked against the entry's key.
  struct Recent {
    const char* text = nullptr;
    size_t index = 0;
  };
  mutable std::array<Recent, 8> recent_{};
  bool dirty_ = false;  // changed since the last hand-off
  bool opened_ = false;
  PrefsWriting writing_ = kDefaultPrefsWriting;
  uint64_t latestGeneration_ = 0;
  // What the writer was last given (or what was loaded): a frame whose changes cancel out hands
  // over nothing. Assigned in place, so a steady game reuses its storage.
  std::vector<PrefsEntry> lastHanded_;
  std::shared_ptr<Writer> writer_;  // shared with the writer thread, so it can outlive us
  std::thread thread_;
};

// $XDG_DATA_HOME/slapduel, else $HOME/.local/share/slapduel, else the same under the home folder
// of the password database; relative values are ignored. Empty when none of them is absolute.
std::filesystem::path DefaultSaveFolder();
// What to tell the player when DefaultSaveFolder() is empty.
inline constexpr const char* kNoSaveFolderMessage =
    "no folder for the save: neither XDG_DATA_HOME nor HOME is an absolute path and the password "
    "database names no home folder; give one with --save-dir";

}  // namespace slap
