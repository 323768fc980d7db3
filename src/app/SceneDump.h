// The scene as JSON, for checking a headless run from outside: every object (path, name, active
// flags, local transform, canvas rect of UI objects) with each component's type and observable
// state, plus the scene name, the time scale and every preference value.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace slap {
class Engine;
}

namespace slap::app {

nlohmann::json DumpScene(Engine& engine);
// False (with the reason on stderr) when the file cannot be written.
bool WriteSceneDump(Engine& engine, const std::string& path);

}  // namespace slap::app
