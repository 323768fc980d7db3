// The simulated SDK object behind an interface pointer that a controller holds, for the tests
// that drive the simulator by hand (finish a load, send a report) or read what it recorded.
#pragma once

#include <memory>

#include "platform/adsim/Admob.h"
#include "platform/adsim/AudienceNetwork.h"

namespace slap::testing {

template <class Sim, class Face>
std::shared_ptr<Sim> SimulatedAs(const std::shared_ptr<Face>& face) {
  return std::dynamic_pointer_cast<Sim>(face);
}

inline auto Simulated(const std::shared_ptr<sdk::admob::Interstitial>& p) {
  return SimulatedAs<adsim::admob::Interstitial>(p);
}
inline auto Simulated(const std::shared_ptr<sdk::admob::BannerView>& p) {
  return SimulatedAs<adsim::admob::BannerView>(p);
}
inline auto Simulated(const std::shared_ptr<sdk::admob::RewardedVideo>& p) {
  return SimulatedAs<adsim::admob::RewardedVideo>(p);
}
inline auto Simulated(const std::shared_ptr<sdk::audience::InterstitialAd>& p) {
  return SimulatedAs<adsim::audience::InterstitialAd>(p);
}
inline auto Simulated(const std::shared_ptr<sdk::audience::RewardedVideoAd>& p) {
  return SimulatedAs<adsim::audience::RewardedVideoAd>(p);
}
inline auto Simulated(const std::shared_ptr<sdk::audience::AdView>& p) {
  return SimulatedAs<adsim::audience::AdView>(p);
}

}  // namespace slap::testing
