// The shared headless engine (support/HeadlessFixture.h) for the runtime tests, with a journal that
// behaviours write their hook calls into ("3 Player.OnFrame": frame, object, hook) so a test can
// read back the order things happened in.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/Engine.h"
#include "support/HeadlessFixture.h"

namespace slap::testing {

constexpr double kFrameDelta = kFrame;
constexpr uint64_t kSeed = 20240607;

struct Entry {
  uint64_t frame;
  std::string what;  // "Object.Hook" or any note
};

class Journal {
 public:
  void Add(uint64_t frame, std::string what) { entries_.push_back({frame, std::move(what)}); }
  const std::vector<Entry>& entries() const { return entries_; }
  void Clear() { entries_.clear(); }

  // Position of the first entry with this text, or -1.
  int IndexOf(std::string_view what) const {
    for (size_t i = 0; i < entries_.size(); ++i) {
      if (entries_[i].what == what) return static_cast<int>(i);
    }
    return -1;
  }
  // Position of the first entry with this text in this frame, or -1.
  int IndexAt(uint64_t frame, std::string_view what) const {
    for (size_t i = 0; i < entries_.size(); ++i) {
      if (entries_[i].frame == frame && entries_[i].what == what) return static_cast<int>(i);
    }
    return -1;
  }
  size_t Count(std::string_view what) const {
    return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(),
                                             [&](const Entry& e) { return e.what == what; }));
  }
  // Frame of the first entry with this text, or 0 when there is none.
  uint64_t FrameOf(std::string_view what) const {
    const int i = IndexOf(what);
    return i < 0 ? 0 : entries_[static_cast<size_t>(i)].frame;
  }
  // Texts only, in order, for readable failure output.
  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (const auto& e : entries_) out.push_back(std::to_string(e.frame) + " " + e.what);
    return out;
  }

 private:
  std::vector<Entry> entries_;
};

// A behaviour that notes every hook it gets and can run a test's code in any of them. It defines
// every tick, so it is ticked in every phase.
class Probe : public Behaviour {
 public:
  Journal* journal = nullptr;
  std::function<void(Probe&)> onCreate, onStart, onFrame, onLateFrame, onPhysics, onInterface,
      onEnable, onDisable, onDestroy;

  void Note(std::string_view hook) {
    if (journal) journal->Add(engine().time().frameCount, name() + "." + std::string(hook));
  }

  void OnCreate() override { Run("OnCreate", onCreate); }
  void OnStart() override { Run("OnStart", onStart); }
  void OnFrame() override { Run("OnFrame", onFrame); }
  void OnLateFrame() override { Run("OnLateFrame", onLateFrame); }
  void OnPhysicsStep() override { Run("OnPhysicsStep", onPhysics); }
  void OnInterfacePass() override { Run("OnInterfacePass", onInterface); }
  void OnEnable() override { Run("OnEnable", onEnable); }
  void OnDisable() override { Run("OnDisable", onDisable); }
  void OnDestroy() override { Run("OnDestroy", onDestroy); }

 private:
  void Run(std::string_view hook, const std::function<void(Probe&)>& fn) {
    Note(hook);
    if (fn) fn(*this);
  }
};

class EngineTest : public HeadlessTest {
 protected:
  EngineTest() : HeadlessTest(kSeed) {}

  // Steps until the engine has run `frameCount` frames in all.
  void RunUntilFrame(uint64_t frameCount) {
    while (engine.time().frameCount < frameCount) engine.Step(kFrameDelta);
  }

  // Registers a scene under `name` (build index = order of registration).
  void Register(std::string name, SceneBuilder build) {
    engine.RegisterScene(std::move(name), std::move(build));
  }
  // Registers and loads at once.
  void Load(SceneBuilder build, std::string name = "Test") {
    Register(name, std::move(build));
    engine.LoadSceneNow(name);
  }
  Probe& AddProbe(SceneObject& obj) {
    Probe& p = obj.AddComponent<Probe>();
    p.journal = &journal;
    return p;
  }
  SceneObject& Object(std::string_view name) {
    for (const auto& o : engine.objects()) {
      if (o->name() == name) return *o;
    }
    ADD_FAILURE() << "no object named " << name;
    return *engine.objects().front();
  }

  Journal journal;
};

}  // namespace slap::testing
