// How the customization screen's pieces refuse broken data: every problem is logged as one
// "Customization screen: ..." line, and the piece then leaves the scene as it was built.
#pragma once

#include <string>
#include <vector>

namespace slap {

class Engine;

// Logs each problem; true when there was any (the piece refuses to run).
bool RefuseIfBroken(Engine& engine, const std::vector<std::string>& problems);

}  // namespace slap
