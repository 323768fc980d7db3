// A private X display for the window tests: an Xvfb server on a free display number, started
// on demand and stopped with the object. Mesa's llvmpipe draws into it in software.
#pragma once

#include <sys/types.h>

#include <string>

namespace slaptest {

class VirtualDisplay {
 public:
  VirtualDisplay() = default;
  ~VirtualDisplay();
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  // Starts Xvfb with one screen of this size; false with `why` when it cannot.
  bool Start(int width, int height, std::string& why);
  // ":N", for DISPLAY.
  const std::string& name() const { return name_; }

 private:
  pid_t pid_ = -1;
  std::string name_;
};

}  // namespace slaptest
