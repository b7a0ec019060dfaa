#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/component.h"
#include "engine/scene.h"
#include "engine/virtual_clock_driver.h"

namespace engine_test {

// Shared, ordered record of what happened in a test.
using Trace = std::vector<std::string>;

// A component that writes "<tag>.<Hook>" to a trace for every hook and runs an optional action
// for any hook, so that tests can act at an exact point of the lifecycle.
class Probe : public engine::Component {
  public:
    Probe(Trace& trace, std::string tag) : trace_(trace), tag_(std::move(tag)) {}

    // Runs `action` each time `hook` ("Awake", "Update", ...) is called, after recording it.
    void On(const std::string& hook, std::function<void(Probe&)> action) {
        actions_[hook] = std::move(action);
    }
    const std::string& tag() const { return tag_; }

  protected:
    void Awake() override { Hook("Awake"); }
    void Start() override { Hook("Start"); }
    void OnEnable() override { Hook("OnEnable"); }
    void OnDisable() override { Hook("OnDisable"); }
    void FixedUpdate() override { Hook("FixedUpdate"); }
    void Update() override { Hook("Update"); }
    void LateUpdate() override { Hook("LateUpdate"); }
    void OnDestroy() override { Hook("OnDestroy"); }

  private:
    void Hook(const std::string& hook) {
        trace_.push_back(tag_ + "." + hook);
        if (auto it = actions_.find(hook); it != actions_.end() && it->second) {
            auto action = it->second;  // the action may replace itself
            action(*this);
        }
    }

    Trace& trace_;
    std::string tag_;
    std::map<std::string, std::function<void(Probe&)>> actions_;
};

// The entries of `trace` that start with `prefix`.
inline Trace Only(const Trace& trace, const std::string& prefix) {
    Trace out;
    for (const auto& e : trace) {
        if (e.rfind(prefix, 0) == 0) {
            out.push_back(e);
        }
    }
    return out;
}

// A scene driven on the virtual clock, with a trace for Probes. The trace is declared first so
// that it outlives the scene, whose teardown still records hooks.
class SceneTest : public ::testing::Test {
  protected:
    Trace trace;
    engine::Scene scene;
    engine::VirtualClockDriver driver{scene};
};

}  // namespace engine_test
