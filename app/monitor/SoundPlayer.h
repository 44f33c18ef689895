// The program's sounds ("done.wav", "dead.wav", "tick.wav", "Global.wav", built into the
// program), played without waiting. One replaceable player, so tests record what played;
// without an audio device the system's beep stands in.
#pragma once

#include <QString>

#include <memory>

class SoundPlayer {
 public:
  virtual ~SoundPlayer() = default;
  // Plays the sound of that file name; returns at once.
  virtual void Play(const QString& name) = 0;
};

// The player in use; the audio device's unless replaced.
SoundPlayer& Sounds();
// Puts `player` in place (null restores the audio device's); returns the old one.
std::unique_ptr<SoundPlayer> ReplaceSounds(std::unique_ptr<SoundPlayer> player);
