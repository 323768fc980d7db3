// Operations by name: what a scene binds to a control or a clip event. A behaviour type lists the
// operations it offers in a small constant table; the engine calls them by name. An unknown name
// is logged, never fatal.
#pragma once

#include <string>
#include <string_view>
#include <variant>

namespace slap {

class Behaviour;
class SceneObject;

// The one simple argument an operation may take.
using OpArg = std::variant<std::monostate, int, float, bool, std::string>;

template <class T>
struct Operation {
  const char* name;
  std::variant<void (T::*)(), void (T::*)(int), void (T::*)(float), void (T::*)(bool),
               void (T::*)(std::string)>
      fn;
};

// Calls `name` on `self` from `table`; false when the table has no such operation or the
// argument does not fit.
template <class T, size_t N>
bool InvokeFromTable(T& self, const Operation<T> (&table)[N], std::string_view name,
                     const OpArg& arg);

// Calls the operation on every behaviour of the object that offers it (in component order).
// Returns how many ran; logs a line when none did.
int SendOperation(SceneObject& target, std::string_view name, const OpArg& arg = {});

}  // namespace slap
