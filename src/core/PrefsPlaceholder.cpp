/*
 * Picks the save folder from the environment: a non-empty XDG_DATA_HOME wins, then HOME, then the
 * working directory.
 */
#include <cstdlib>

#include "core/Prefs.h"

namespace slap {

std::filesystem::path DefaultSaveFolder() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
    return std::filesystem::path(xdg) / "slapduel";
  }
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home ? home : ".") / ".local/share/slapduel";
}

}  // namespace slap
