#pragma once

#include "platform/engine/component.h"

#include <string>

namespace rb::engine {

// A sound on a scene object. Without a sound device it keeps the same state silently, so the game
// and its tests see one behaviour everywhere.
class AudioSource : public Component {
public:
  std::string clip; // name of a sound the audio backend knows
  float volume = 1; // 0..1
  float pitch = 1;
  bool loop = false;
  bool playOnActivate = false;
  bool isMusic = false; // music plays on when the sound effects are muted
  // A sound of the scene, heard from where its object is; otherwise at the listener (the UI's).
  bool spatial = true;

  void play();
  void stop();
  void playOneShot();
  bool isPlaying() const { return playing_; }
  // How often play() or playOneShot() was called, for tests that count clicks.
  int playCount() const { return playCount_; }

  // A copy starts silent and uncounted: it has played nothing yet.
  std::unique_ptr<Component> clone() const override {
    auto copy = std::make_unique<AudioSource>(*this);
    copy->playing_ = false;
    copy->playCount_ = 0;
    return copy;
  }

protected:
  void onActivate() override;
  void onDeactivate() override { playing_ = false; }

private:
  bool playing_ = false;
  int playCount_ = 0;
};

// The listener of the scene's sounds; one per camera that hears.
class AudioListener : public Component {
public:
  // Whether the listener's velocity is taken in the fixed step (for cars) or per frame.
  bool velocityInFixedStep = false;
  std::unique_ptr<Component> clone() const override { return cloneAs(*this); }
};

} // namespace rb::engine
