// Helper's three outgoing links. Each writes its line, then hands the address to the device,
// which opens http and https addresses only and never through a shell.
#include "core/Device.h"
#include "core/Engine.h"
#include "core/Log.h"
#include "effects/Helper.h"

namespace slap {

void Helper::OpenLink(std::string_view prefix, const std::string& link) {
  // The address comes from the scene: no control character of it may start a line of its own.
  engine().log().Info(std::string(prefix) + Log::Printable(link) + "}");
  engine().device().OpenURL(link);
}

void Helper::CallBackPolicyLink() {
  OpenLink("_QV Privacy Policy Link {", PolicyLink);
}

void Helper::CallBackMoreLink() {
  OpenLink("_QV More Games Link {", MoreGameLink);
}

void Helper::CallBackRateLink() {
  // The same words as the more-games line, as the game has always logged it.
  OpenLink("_QV More Games Link {", RateLink);
}

}  // namespace slap
