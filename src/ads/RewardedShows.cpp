#include "ads/RewardedShows.h"

#include <algorithm>

namespace slap {

void RewardedShows::Began(uint64_t show, AdCompletion& current, AdCompletion completion) {
  // Show 0 put nothing on screen (a loaded advert that failed to show): no report can name it.
  if (current && current_ != 0) {
    earlier_.emplace_back(current_, std::move(current));
    if (earlier_.size() > kEarlierKept) earlier_.pop_front();
  }
  current_ = show;
  current = std::move(completion);
}

void RewardedShows::Rewarded(Engine& engine, uint64_t show, AdCompletion& current,
                             std::string_view where) {
  if (show == current_) {
    RunCompletion(engine, current, where);
    return;
  }
  const auto it = std::find_if(earlier_.begin(), earlier_.end(),
                               [show](const auto& owed) { return owed.first == show; });
  if (it == earlier_.end()) return;
  AdCompletion completion = std::move(it->second);
  earlier_.erase(it);
  RunCompletion(engine, completion, where);
}

}  // namespace slap
