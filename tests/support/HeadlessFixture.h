// The headless engine every suite drives: fixed 1/60 s frames, a seeded random source, scripted
// input on the reference canvas and a captured log. A suite's fixture derives from it and adds
// the scene and the helpers its tests need.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Engine.h"
#include "core/Input.h"
#include "core/Log.h"

namespace slap::testing {

inline constexpr double kFrame = 1.0 / 60.0;

class HeadlessTest : public ::testing::Test {
 protected:
  explicit HeadlessTest(uint64_t seed = 1)
      : engineOwner_(std::make_unique<Engine>(EngineOptions{seed})), engine(*engineOwner_) {
    engine.log().AddSink(log);
    engine.SetInputBackend(&input);
  }
  // The engine goes here, while the whole fixture still exists: its teardown runs the last hooks
  // of every object, and a test's hooks may call back into the fixture (a journal, a helper).
  void TearDown() override { engineOwner_.reset(); }

  void Frames(int n = 1) {
    for (int i = 0; i < n; ++i) engine.Step(kFrame);
  }
  // Whole frames for `seconds` (rounded to the nearest frame).
  void Run(double seconds) { Frames(static_cast<int>(seconds * 60 + 0.5)); }
  // Steps until `done` holds (checked after each frame); false if it never did.
  bool RunUntil(const std::function<bool()>& done, double maxSeconds = 20) {
    for (int i = 0; i < static_cast<int>(maxSeconds * 60); ++i) {
      engine.Step(kFrame);
      if (done()) return true;
    }
    return false;
  }
  uint64_t frame() const { return engine.time().frameCount; }

  // Frames until the log holds one more line starting with `prefix`; -1 if it never came.
  int FramesUntilLog(const std::string& prefix, double maxSeconds = 20) {
    const size_t before = LinesStartingWith(prefix);
    for (int i = 1; i <= static_cast<int>(maxSeconds * 60); ++i) {
      engine.Step(kFrame);
      if (LinesStartingWith(prefix) > before) return i;
    }
    return -1;
  }
  size_t LinesStartingWith(const std::string& prefix) const {
    size_t n = 0;
    for (const auto& l : log->Lines()) n += l.rfind(prefix, 0) == 0;
    return n;
  }
  std::vector<std::string> LinesStarting(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const auto& l : log->Lines()) {
      if (l.rfind(prefix, 0) == 0) out.push_back(l);
    }
    return out;
  }

  // The engine keeps a pointer to the input, so the input is made first and goes last.
  ScriptedInput input;

 private:
  std::unique_ptr<Engine> engineOwner_;

 protected:
  Engine& engine;  // not usable after TearDown
  std::shared_ptr<CaptureSink> log = std::make_shared<CaptureSink>();
};

}  // namespace slap::testing
