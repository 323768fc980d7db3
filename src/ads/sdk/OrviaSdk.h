// What the Orvia controller needs of the Orvia SDK: initialisation with a game identifier,
// whether a placement is ready, and the placement's content, which shows an advert when it is of
// the advert kind and, if asked, reports how the advert finished.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace slap::sdk::orvia {

enum class ShowResult : int32_t { Failed = 0, Skipped = 1, Finished = 2 };
using FinishCallback = std::function<void(ShowResult)>;

// What a placement holds; only the advert kind below can be shown.
class PlacementContent {
 public:
  virtual ~PlacementContent() = default;
};

class ShowAdPlacementContent : public PlacementContent {
 public:
  virtual void Show() = 0;
  virtual void Show(FinishCallback onFinish) = 0;
};

class Sdk {
 public:
  virtual ~Sdk() = default;
  virtual void Initialize(std::string gameId, bool testMode) = 0;
  virtual bool IsReady(const std::string& placementId) = 0;
  // The placement's content while it is ready, else nullptr.
  virtual std::shared_ptr<PlacementContent> GetPlacementContent(const std::string& placementId) = 0;
};

}  // namespace slap::sdk::orvia
