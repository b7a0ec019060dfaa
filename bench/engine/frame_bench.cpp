// One frame over 10,000 objects, each with one component that updates every frame.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/scene.h"
#include "engine/virtual_clock_driver.h"

namespace {

// Times one step of a scene whose objects each carry a component that adds 90 times the clock's
// time step to an angle. The scene is filled once and stepped once before timing. Items processed
// counts objects, so the reported rate is objects per second, not frames.
class Spinner : public engine::Component {
  public:
    float angle = 0;

  protected:
    void Update() override { angle += static_cast<float>(scene().clock().delta_time) * 90.0f; }
};

void BM_FrameOverObjects(benchmark::State& state) {
    engine::Scene scene;
    const auto count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        scene.CreateObject("object " + std::to_string(i))->AddComponent<Spinner>();
    }
    engine::VirtualClockDriver driver(scene);
    driver.Step();  // runs the Start calls
    for (auto _ : state) {
        driver.Step();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_FrameOverObjects)->Arg(10'000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
