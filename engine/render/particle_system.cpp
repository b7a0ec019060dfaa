#include "engine/render/particle_system.h"

#include "engine/scene.h"

namespace engine {

void ParticleSystem::Play() {
    playing_ = true;
    time_ = 0;
    ++plays_;
}

void ParticleSystem::Stop() {
    playing_ = false;
    time_ = 0;
}

void ParticleSystem::OnEnable() {
    // As with an effect object that is hidden and shown again: showing it replays it.
    if (play_on_awake) {
        Play();
    }
}

void ParticleSystem::Update() {
    if (!playing_) {
        return;
    }
    time_ += static_cast<float>(scene().clock().delta_time);
    if (!loop && time_ + static_cast<float>(kTimeEpsilon) >= duration) {
        playing_ = false;
    }
}

}  // namespace engine
