/*
 * Plays the shared sounds through one audio source. Enabling the component publishes it as
 * `instance` and takes the source from its own object, and each sound then goes through
 * liveSource, which decides at the moment of playing whether anything may be heard.
 */
#include "frontend/interactive_sound.h"

#include "platform/audio.h"
#include "platform/registry.h"

namespace fb {

void interactivesound::onEnable() {
  // The player enabled last replaces any earlier one. The reference is thread-local, so a player
  // enabled on one thread is not seen from another.
  instance = this;
  adsource = gameObject().getComponent<AudioSource>();
}

AudioSource* interactivesound::liveSource() const {
  AudioSource* s = adsource.get();
  // A hidden or switched-off source stays silent, as a source that is not playing would.
  return s && s->isActiveAndEnabled() ? s : nullptr;
}

void interactivesound::once(const std::string& clip) {
  if (AudioSource* s = liveSource()) s->PlayOneShot(clip);
}

void interactivesound::Click() { once(clicksound); }
void interactivesound::footplay() { once(footsound); }
void interactivesound::punchplay() { once(punchsound); }

void interactivesound::Play_Win_Music() {
  // Play starts the source's own clip, whereas the short sounds use PlayOneShot to sound over it.
  if (AudioSource* s = liveSource()) s->Play();
}

void playSharedClick() {
  if (interactivesound* s = interactivesound::instance.get()) s->Click();
}

void registerinteractivesound() {
  registerType<interactivesound>("interactivesound")
      .field("footsound", &interactivesound::footsound)
      .field("clicksound", &interactivesound::clicksound)
      .field("punchsound", &interactivesound::punchsound)
      .field("Win_Music", &interactivesound::Win_Music)
      .field("adsource", &interactivesound::adsource)
      .op("Click", &interactivesound::Click)
      .op("footplay", &interactivesound::footplay)
      .op("punchplay", &interactivesound::punchplay)
      .op("Play_Win_Music", &interactivesound::Play_Win_Music);
}

}  // namespace fb
