/*
 * Holds one process-wide sound player. The default player plays built-in WAV resources through
 * QSoundEffect objects, each made on first use and cached by file name. ReplaceSounds swaps in
 * another player and returns the old one; passing null puts in a fresh default player.
 */
#include "app/monitor/SoundPlayer.h"

#include <QApplication>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

#include <map>
#include <utility>

namespace {

// One sound effect per file, made when it first plays.
class EffectSoundPlayer : public SoundPlayer {
 public:
  void Play(const QString& name) override {
    // With no audio output the system beep plays instead, and no effect is created.
    if (QMediaDevices::audioOutputs().isEmpty()) {
      QApplication::beep();
      return;
    }
    auto& effect = m_effects[name];
    if (!effect) {
      effect = std::make_unique<QSoundEffect>();
      effect->setSource(QUrl(QStringLiteral("qrc:/sounds/") + name));
    }
    // Stopping first makes a sound that is already playing start again from its beginning.
    effect->stop();
    effect->play();
  }

 private:
  std::map<QString, std::unique_ptr<QSoundEffect>> m_effects;
};

std::unique_ptr<SoundPlayer>& Current() {
  static std::unique_ptr<SoundPlayer> player = std::make_unique<EffectSoundPlayer>();
  return player;
}

}  // namespace

SoundPlayer& Sounds() {
  return *Current();
}

std::unique_ptr<SoundPlayer> ReplaceSounds(std::unique_ptr<SoundPlayer> player) {
  if (!player) player = std::make_unique<EffectSoundPlayer>();
  return std::exchange(Current(), std::move(player));
}
