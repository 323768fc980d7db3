/*
 * Carries out one command on the saved preferences, with results on stdout and complaints on
 * stderr. RunPrefsTool checks the key and value first, then opens the store, and only then reads
 * or changes it. The two verbs that change something end in Save, whose flush decides the exit
 * code.
 */
#include "app/PrefsTool.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "core/Log.h"
#include "core/PrefKeys.h"
#include "core/Prefs.h"

namespace slap::app {

namespace {

// The store's own log lines (a damaged file set aside, a failed write) go to stderr.
class StderrSink : public LogSink {
 public:
  // A string_view need not end in a null byte, so the length goes along as the precision.
  void Write(LogLevel, std::string_view line) override {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
  }
};

int Refuse(const std::string& message) {
  std::fprintf(stderr, "slapduel prefs: %s\n", message.c_str());
  return 2;
}

std::string KnownKeys() {
  std::string all;
  for (const char* k : keys::kAll) {
    if (!all.empty()) all += ", ";
    all += k;
  }
  return all;
}

// Saves what was set and says whether it reached the disk.
int Save(Prefs& prefs) {
  // When the store is not saving, the flush and its wait of up to five seconds are skipped, and
  // the message points to a running game instead.
  if (!prefs.saving() || !prefs.Flush(std::chrono::seconds(5))) {
    std::fputs(prefs.saving() ? "slapduel prefs: the save could not be written (see above)\n"
                              : "slapduel prefs: the save could not be written (is the game "
                                "running?)\n",
               stderr);
    return 1;
  }
  return 0;
}

}  // namespace

// The number must use up the whole text: "-5" gives -5, while "12x" stops at the x and is refused.
// "2147483648" is one too large and comes back as a range error.
std::optional<int32_t> ParseInt32(std::string_view text) {
  if (!text.empty() && text.front() == '+') return std::nullopt;
  int32_t v = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || ptr != text.data() + text.size() || text.empty()) return std::nullopt;
  return v;
}

int RunPrefsTool(const PrefsCommand& command) {
  using Verb = PrefsCommand::Verb;
  // Check what was asked before touching the save.
  std::optional<int32_t> value;
  if (command.verb == Verb::Get || command.verb == Verb::Set) {
    if (!keys::IsGameKey(command.key)) {
      return Refuse("unknown key \"" + Log::Printable(command.key) + "\"; the keys are " +
                    KnownKeys());
    }
  }
  if (command.verb == Verb::Set) {
    value = ParseInt32(command.value);
    if (!value) {
      return Refuse("\"" + Log::Printable(command.value) +
                    "\" is not a whole number from -2147483648 to 2147483647");
    }
  }

  // Declared before the store built on it, so it is destroyed after it. The sink goes in before
  // Open so that messages from opening are seen.
  Log log;
  log.AddSink(std::make_shared<StderrSink>());
  Prefs prefs(log);
  const std::filesystem::path folder =
      command.saveDir.empty() ? DefaultSaveFolder() : std::filesystem::path(command.saveDir);
  if (folder.empty()) return Refuse(kNoSaveFolderMessage);
  if (!prefs.Open(folder)) {
    std::fprintf(stderr, "slapduel prefs: cannot use the save folder %s\n", folder.c_str());
    return 1;
  }
  switch (command.verb) {
    case Verb::List:
      // Every game key gets a line in the order of kAll, even one never written, which shows 0.
      // The second loop adds whatever else the save holds.
      for (const char* k : keys::kAll) std::printf("%s %d\n", k, prefs.GetInt(k));
      for (const auto& [k, v] : prefs.Entries()) {
        if (!keys::IsGameKey(k)) std::printf("%s %d (not used by the game)\n", k.c_str(), v);
      }
      return 0;
    case Verb::Get:
      std::printf("%d\n", prefs.GetInt(command.key));
      return 0;
    case Verb::Set:
      // The value is present here: a Set whose text did not parse was refused above.
      prefs.SetInt(command.key, *value);
      return Save(prefs);
    // Keys outside kAll keep their values, and one flush covers all the changes.
    case Verb::Reset:
      // The store never deletes a key; 0 reads the same as a key never written.
      for (const char* k : keys::kAll) prefs.SetInt(k, 0);
      return Save(prefs);
  }
  return 0;
}

}  // namespace slap::app
