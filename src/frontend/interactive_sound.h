// The screens' shared sound player: the button click and a few short sounds, played once on
// its own audio source over whatever that source is playing, and the win music (the source's
// own clip). Screens reach it through `instance` and go on silently when there is none.
#pragma once

#include <string>

#include "platform/component.h"

namespace fb {

class AudioSource;

class interactivesound : public Component {
 public:
  // The live player, set when it is enabled; a discarded scene's player reads as null.
  static inline thread_local Ref<interactivesound> instance;

  std::string footsound, clicksound, punchsound;
  std::string Win_Music;  // carried for the scene files; the win music is the source's own clip
  Ref<AudioSource> adsource;  // on the same object, taken when enabled

  void onEnable() override;
  void Click();
  void footplay();
  void punchplay();
  void Play_Win_Music();

 private:
  AudioSource* liveSource() const;
  void once(const std::string& clip);
};

// What every button handler does first: the live player's click, or nothing without one.
void playSharedClick();

void registerinteractivesound();

}  // namespace fb
