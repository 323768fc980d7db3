/*
 * Turns a list of found problems into error lines and a verdict; an empty list logs nothing and
 * returns false.
 */
#include "customization/ScreenCheck.h"

#include "core/Engine.h"
#include "core/Log.h"

namespace slap {

bool RefuseIfBroken(Engine& engine, const std::vector<std::string>& problems) {
  for (const std::string& p : problems) engine.log().Error("Customization screen: " + p);
  return !problems.empty();
}

}  // namespace slap
