// Frames of a level-sized scene in a window: the simulation (one frame of the scene on the
// virtual clock) and the drawing (building what the frame shows and drawing it with OpenGL,
// then showing it) timed apart, against a window that only clears and shows each frame. Under
// scripts/virtual-display.sh the drawing is Mesa's software renderer, the slowest case the
// game meets.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

#include "display/screen.h"
#include "display/sound_device.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/camera/camera.h"
#include "engine/physics/collider.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "engine/scene.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/progress_bar.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_camera.h"
#include "engine/virtual_clock_driver.h"

namespace {

using engine::SceneObject;

// Runs along the track and keeps the camera behind and above it.
class Runner : public engine::Component {
  public:
    SceneObject* camera = nullptr;
    engine::ui::Label* distance = nullptr;
    engine::ui::ProgressBar* bar = nullptr;

  protected:
    void Update() override {
        engine::Transform& t = transform();
        glm::vec3 p =
            t.Position() + glm::vec3(0, 0, 8 * static_cast<float>(scene().clock().delta_time));
        p.x = 1.5f * std::sin(p.z * 0.2f);
        if (p.z > 150) {
            p.z = 0;
        }
        t.SetPosition(p);
        camera->transform().SetPosition(p + glm::vec3(0, 4, -7));
        distance->SetText(std::to_string(static_cast<int>(p.z)) + " m");
        bar->SetValue(p.z / 150);
    }
};

std::shared_ptr<engine::Material> Colour(glm::vec4 c) {
    auto m = std::make_shared<engine::Material>("Standard");
    m->SetMainColor(c);
    return m;
}

engine::MeshRenderer* Mesh(engine::Scene& scene, const std::string& mesh, glm::vec3 at,
                           glm::vec3 scale, const std::shared_ptr<engine::Material>& material) {
    SceneObject* o = scene.CreateObject(mesh);
    o->transform().SetPosition(at);
    o->transform().SetLocalScale(scale);
    auto* r = o->AddComponent<engine::MeshRenderer>();
    r->mesh = mesh;
    r->SetSharedMaterial(material);
    return r;
}

engine::ui::Sprite* Sprite(engine::Scene& scene, SceneObject* parent, glm::vec2 at, glm::vec2 size,
                           glm::vec4 colour) {
    SceneObject* o = scene.CreateObject("Sprite", parent);
    o->transform().SetLocalPosition({at, 0});
    auto* s = o->AddComponent<engine::ui::Sprite>();
    s->width = size.x;
    s->height = size.y;
    s->color = colour;
    return s;
}

// A track of 30 road pieces with walls, 60 gems, gates, a runner, world text, a burst, and a
// HUD of a dozen widgets.
void BuildLevel(engine::Scene& scene) {
    auto road = Colour({0.45f, 0.45f, 0.50f, 1});
    auto wall = Colour({0.80f, 0.55f, 0.30f, 1});
    auto gem = Colour({0.20f, 0.85f, 0.95f, 1});
    auto gate = Colour({0.90f, 0.20f, 0.30f, 0.6f});
    for (int i = 0; i < 30; ++i) {
        float z = 5.0f * static_cast<float>(i);
        Mesh(scene, "Track/Box", {0, -0.25f, z}, {5, 0.5f, 5}, road);
        Mesh(scene, "Track/WallBox", {-2.75f, 0.5f, z}, {0.5f, 1, 5}, wall);
        Mesh(scene, "Track/WallBox", {2.75f, 0.5f, z}, {0.5f, 1, 5}, wall);
        Mesh(scene, "Items/Sphere", {-1, 0.5f, z}, glm::vec3(0.5f), gem);
        Mesh(scene, "Items/Sphere", {1, 0.5f, z + 2.5f}, glm::vec3(0.5f), gem);
        if (i % 5 == 4) {
            Mesh(scene, "Gates/Plane", {0, 1.5f, z}, {5, 1, 3}, gate)
                ->transform()
                .SetRotation(glm::angleAxis(glm::radians(-90.0f), glm::vec3(1, 0, 0)));
            SceneObject* sign = scene.CreateObject("Sign");
            sign->transform().SetPosition({0, 3.2f, z});
            sign->AddComponent<engine::TextLabel>()->text = "x" + std::to_string(i / 5 + 1);
        }
    }
    SceneObject* player = scene.CreateObject("Player");
    auto* body = player->AddComponent<engine::SkinnedMeshRenderer>();
    body->SetSharedMaterial(Colour({0.95f, 0.75f, 0.20f, 1}));
    player->AddComponent<engine::CapsuleCollider>();
    auto* burst = scene.CreateObject("Burst", player)->AddComponent<engine::ParticleSystem>();
    burst->loop = true;

    SceneObject* eye = scene.CreateObject("Camera");
    eye->AddComponent<engine::Camera>();
    eye->transform().SetRotation(glm::angleAxis(glm::radians(20.0f), glm::vec3(1, 0, 0)));

    SceneObject* ui = scene.CreateObject("UIRoot");
    auto* ui_camera = scene.CreateObject("UICamera", ui)->AddComponent<engine::ui::UiCamera>();
    ui_camera->ortho_size = ui_camera->screen_height / 2;
    SceneObject* hud = scene.CreateObject("Hud", ui);
    hud->AddComponent<engine::ui::Panel>()->depth = 10;
    Sprite(scene, hud, {0, 580}, {700, 100}, {0, 0, 0, 0.4f});
    for (int i = 0; i < 5; ++i) {
        Sprite(scene, hud, {-300.0f + 60 * static_cast<float>(i), 580}, {50, 50},
               {1, 0.8f, 0.1f, 1});
    }
    Sprite(scene, hud, {0, 500}, {400, 24}, {0.2f, 0.2f, 0.2f, 1});
    auto* fill = Sprite(scene, hud, {0, 500}, {400, 24}, {0.3f, 0.9f, 0.3f, 1});
    auto* bar = scene.CreateObject("Bar", hud)->AddComponent<engine::ui::ProgressBar>();
    bar->foreground = engine::HandleOf(static_cast<engine::ui::Widget*>(fill));
    bar->full_width = 400;
    SceneObject* label_object = scene.CreateObject("Distance", hud);
    label_object->transform().SetLocalPosition({200, 580, 0});
    auto* label = label_object->AddComponent<engine::ui::Label>();
    label->font_size = 40;
    auto* level = scene.CreateObject("Level", hud)->AddComponent<engine::ui::Label>();
    level->SetText("LEVEL 1");
    level->transform().SetLocalPosition({-40, 580, 0});
    level->font_size = 36;
    level->width = 240;

    auto* runner = player->AddComponent<Runner>();
    runner->camera = eye;
    runner->distance = label;
    runner->bar = bar;
}

struct Fixture {
    std::unique_ptr<display::Screen> screen;
    engine::Scene scene;
    engine::VirtualClockDriver driver{scene};
};

std::unique_ptr<Fixture> Open(benchmark::State& state) {
    std::string why;
    auto f = std::make_unique<Fixture>();
    f->screen = display::Screen::Open({405, 720, false, false, "bench"}, &why);
    if (f->screen == nullptr) {
        state.SkipWithError(("no window: " + why).c_str());
        return nullptr;
    }
    BuildLevel(f->scene);
    f->driver.Run(2);
    f->screen->Present(f->scene);
    return f;
}

double Since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// The CPU time of every thread of the process (the software renderer draws on threads of its
// own), in milliseconds.
double ProcessCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Frames per second, the CPU time of all threads a frame since `cpu_start_ms`, and what the
// last frame asked OpenGL for.
void CountDrawing(benchmark::State& state, const display::Screen& screen, double cpu_start_ms) {
    double n = static_cast<double>(state.iterations());
    state.counters["fps"] = benchmark::Counter(n, benchmark::Counter::kIsRate);
    state.counters["all_threads_cpu_ms"] = (ProcessCpuMs() - cpu_start_ms) / n;
    display::GlRenderer::FrameCounts counts = screen.last_frame_counts();
    state.counters["draws"] = counts.draws;
    state.counters["triangles"] = counts.triangles;
}

// Runs the benchmark's frames: simulate, then draw and show; reports frames per second and
// the average milliseconds of each half.
void TimeFrames(benchmark::State& state, Fixture& f) {
    double simulate_ms = 0, draw_ms = 0;
    double cpu_start = ProcessCpuMs();
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        f.driver.Step();
        simulate_ms += Since(start);
        start = std::chrono::steady_clock::now();
        f.screen->Present(f.scene);
        f.screen->PumpEvents(f.scene, false);
        draw_ms += Since(start);
    }
    double n = static_cast<double>(state.iterations());
    state.counters["simulate_ms"] = simulate_ms / n;
    state.counters["draw_ms"] = draw_ms / n;
    CountDrawing(state, *f.screen, cpu_start);
}

// One whole frame: simulate, then draw and show. Reports frames per second and the average
// milliseconds of each half.
void BM_LevelFrame(benchmark::State& state) {
    auto f = Open(state);
    if (f == nullptr) {
        return;
    }
    TimeFrames(state, *f);
}
BENCHMARK(BM_LevelFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// Sound as the game makes it, for BM_LevelFrameWithSound: music looping on one source while its
// volume fades up and down every frame, and an effect one-shot every fifth frame on another.
class Noise : public engine::Component {
  public:
    engine::AudioSource* music = nullptr;
    engine::AudioSource* effects = nullptr;
    int frame = 0;

  protected:
    void Update() override {
        ++frame;
        music->SetVolume(0.5f + 0.5f * std::sin(static_cast<float>(frame) * 0.05f));
        if (frame % 5 == 0) {
            effects->PlayOneShot(
                engine::AudioClips::Global().Get(frame % 10 == 0 ? "gem_collected" : "attack"));
        }
    }
};

// BM_LevelFrame with the speakers open and the game's sounds playing through the mixer (SDL's
// disk driver into /dev/null unless SDL_AUDIODRIVER says otherwise), to set against it.
void BM_LevelFrameWithSound(benchmark::State& state) {
    if (std::getenv("SDL_AUDIODRIVER") == nullptr) {
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    }
    auto f = Open(state);
    if (f == nullptr) {
        return;
    }
    std::string why;
    std::unique_ptr<display::SoundDevice> device = display::SoundDevice::Open(&why);
    if (device == nullptr) {
        state.SkipWithError(("no audio: " + why).c_str());
        return;
    }
    auto* noise = f->scene.CreateObject("Sound")->AddComponent<Noise>();
    noise->music = f->scene.CreateObject("BgMusicSource")->AddComponent<engine::AudioSource>();
    noise->effects =
        f->scene.CreateObject("SoundEffectSource")->AddComponent<engine::AudioSource>();
    noise->music->SetClip(engine::AudioClips::Global().Get("login"));
    noise->music->loop = true;
    noise->music->Play();
    TimeFrames(state, *f);
    state.counters["channels"] = device->SoundingChannels();
}
BENCHMARK(BM_LevelFrameWithSound)->Unit(benchmark::kMillisecond)->UseRealTime();

// The simulation alone.
void BM_LevelSimulate(benchmark::State& state) {
    auto f = Open(state);
    if (f == nullptr) {
        return;
    }
    for (auto _ : state) {
        f->driver.Step();
    }
}
BENCHMARK(BM_LevelSimulate)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The drawing alone, of one unchanging frame.
void BM_LevelDraw(benchmark::State& state) {
    auto f = Open(state);
    if (f == nullptr) {
        return;
    }
    double cpu_start = ProcessCpuMs();
    for (auto _ : state) {
        f->screen->Present(f->scene);
        f->screen->PumpEvents(f->scene, false);
    }
    CountDrawing(state, *f->screen, cpu_start);
}
BENCHMARK(BM_LevelDraw)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor under every frame: the same window cleared and shown with nothing in it.
void BM_ClearAndSwap(benchmark::State& state) {
    auto f = Open(state);
    if (f == nullptr) {
        return;
    }
    engine::Scene empty;
    double cpu_start = ProcessCpuMs();
    for (auto _ : state) {
        f->screen->Present(empty);
        f->screen->PumpEvents(empty, false);
    }
    CountDrawing(state, *f->screen, cpu_start);
}
BENCHMARK(BM_ClearAndSwap)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
