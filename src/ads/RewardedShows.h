// Which rewarded show a completion was handed over with. A network may report a reward late,
// after the next show of the same network began; the report names its own show, and only that
// show's completion is paid, once. The completion of the newest show stays in the controller's
// own field (`onRewarded`); the few shows before it that are still owed a report keep theirs
// here, so a watched video whose report comes late still pays what it was shown for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string_view>
#include <utility>

#include "ads/SdkReports.h"

namespace slap {

class Engine;

class RewardedShows {
 public:
  // Shows before the newest one that may still be paid; an older one whose report never came
  // (a skipped video, a reward the network never sent) is let go.
  static constexpr size_t kEarlierKept = 8;

  // Show `show` began with `completion` (empty for a show without one), which goes into
  // `current`; the completion it replaces waits for its own show's report. Show 0 is one that
  // put nothing on screen.
  void Began(uint64_t show, AdCompletion& current, AdCompletion completion);
  // The reward report of `show`: runs that show's completion, if it is still owed, once.
  void Rewarded(Engine& engine, uint64_t show, AdCompletion& current, std::string_view where);

  uint64_t currentShow() const { return current_; }
  size_t earlierOwed() const { return earlier_.size(); }

 private:
  uint64_t current_ = 0;
  std::deque<std::pair<uint64_t, AdCompletion>> earlier_;
};

}  // namespace slap
