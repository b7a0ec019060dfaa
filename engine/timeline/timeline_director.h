#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/timeline/timeline_asset.h"

namespace engine {

class Animator;
class CameraBrain;
class VirtualCamera;

// Implemented by a component that receives a timeline's signals: called for every signal of
// a director on the same object when its time is reached, in time order. Main thread.
class TimelineSignalListener {
  public:
    virtual ~TimelineSignalListener() = default;
    virtual void OnTimelineSignal(std::string_view name) = 0;
};

// Plays a TimelineAsset on scaled frame time, in its frame update. Each item happens once per
// pass when the time reaches it (items at the time the play began included):
//  - signals go to every TimelineSignalListener on the director's object;
//  - animation clips play their state on the animator bound to their track;
//  - vibration clips call the vibration sink with the clip's length and amplitude;
//  - while a camera shot is under the time, the bound brain shows the shot's camera
//    (bound per shot, else the active virtual camera whose object has the shot's name).
// At the end the director stops and its time returns to 0. Main thread only.
class TimelineDirector : public Component {
  public:
    bool play_on_awake = false;

    // Shares `asset` (may be null); stops a running play.
    void SetAsset(std::shared_ptr<const TimelineAsset> asset);
    const TimelineAsset* asset() const { return asset_.get(); }

    // Plays from the current time; nothing without an asset.
    void Play();
    // Holds the time where it is.
    void Pause();
    // Ends the play: time 0, the camera shot released.
    void Stop();
    bool IsPlaying() const { return playing_; }
    double time() const { return time_; }
    // Moves the time (clamped to 0..duration) without firing what lies between.
    void SetTime(double seconds);
    // The asset's duration, 0 without one.
    double duration() const;

    // Bindings; nullptr unbinds. The director keeps handles.
    void BindBrain(CameraBrain* brain);
    CameraBrain* brain() const;
    void BindShot(size_t shot, VirtualCamera* camera);
    // The camera the shot shows now: its binding, else found by name; nullptr when none.
    VirtualCamera* ShotCamera(size_t shot) const;
    void BindAnimator(std::string_view track, Animator* animator);
    // The track's animator, or nullptr when it is unbound (or its animator is gone).
    Animator* BoundAnimator(std::string_view track) const;

  private:
    void Awake() override;
    void Update() override;
    void OnDisable() override;
    // Fires what lies in (from, to], or [from, to] when `inclusive`. Returns false when a
    // signal stopped the play.
    bool Advance(double from, double to, bool inclusive);
    void UpdateShot(double at);
    void ReleaseShot();

    std::shared_ptr<const TimelineAsset> asset_;
    double time_ = 0;
    bool playing_ = false;
    bool fresh_ = false;  // nothing fired yet since Play
    Handle<Component> brain_;
    std::vector<Handle<Component>> shot_cameras_;
    std::map<std::string, Handle<Component>, std::less<>> animators_;
    Handle<Component> shown_;  // camera this director put on the brain
};

}  // namespace engine
