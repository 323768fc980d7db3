/*
 * Raises the missing-object fault, its text either given by the caller or built from a demangled
 * type name plus optional context.
 */
#include "core/Object.h"

#include <cxxabi.h>

#include <cstdlib>

namespace slap {

std::string ReadableTypeName(const std::type_info& type) {
  int status = 0;
  char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : type.name();
  // The buffer comes from malloc, so it is freed here, after name has copied it; null is fine.
  std::free(demangled);
  // Game types live in namespace slap; the log reads better without it.
  if (name.rfind("slap::", 0) == 0) name.erase(0, 6);
  return name;
}

void RaiseMissing(std::string what) {
  throw MissingObjectFault{std::move(what)};
}

void RaiseMissingType(const std::type_info& type, std::string_view context) {
  std::string what = ReadableTypeName(type);
  // Context "destroyed" for slap::SceneObject gives "SceneObject (destroyed)".
  if (!context.empty()) {
    what += " (";
    what += context;
    what += ")";
  }
  throw MissingObjectFault{std::move(what)};
}

}  // namespace slap
