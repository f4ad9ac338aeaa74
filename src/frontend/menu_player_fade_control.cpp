/*
 * Runs the kit change as a repeating timer over four material pointers fetched at start. Each
 * frame adds game time and passes through time windows that share one alpha: it falls in the
 * first, rises in the second and is set back to 1 at the reset. The start step must find both
 * bodies, or the pointers stay null and the component disables itself.
 */
#include "frontend/menu_player_fade_control.h"

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/mesh_renderer.h"
#include "platform/registry.h"

namespace fb {

namespace {

constexpr const char* kFadeShader = "Transparent/Diffuse";
constexpr const char* kSolidShader = "Mobile/Diffuse";

MeshRenderer* bodyOf(GameObject* o) { return o ? o->getComponentInChildren<MeshRenderer>() : nullptr; }

// White leaves the texture's own colours unchanged, so only the alpha matters. Without a shader
// argument the material keeps the one it has.
void tint(Material* m, float a, const char* shader = nullptr) {
  if (!m) return;
  if (shader) m->shader = shader;
  m->setColor("_Color", {1, 1, 1, a});
}

}  // namespace

void MenuPlayerFadeControl::onStart() {
  MeshRenderer* front = bodyOf(&gameObject());
  MeshRenderer* back = bodyOf(backGuy.get());
  if (!front || !back || front->materials.size() < 2 || back->materials.size() < 2) {
    logLine("kit showcase: %s and its back player each need a body with a kit and a skin material; the showcase stays still",
            gameObject().path().c_str());
    setEnabled(false);
    return;
  }
  // These point into the renderers' material lists, so they hold only while those lists keep their
  // storage.
  matTraje_ = &front->materials[0];
  matCarne_ = &front->materials[1];
  matTrajeBack_ = &back->materials[0];
  matCarneBack_ = &back->materials[1];
  // Clearing first keeps a repeated start from adding the teams twice. Names changed after this
  // point are not picked up.
  textures_.clear();
  for (const std::string& t : teamNames) textures_.push_back("Textures/player_" + t + "_texture");
  placeBackGuy();
  tint(matCarneBack_, 0);
  tint(matTrajeBack_, 0);
}

void MenuPlayerFadeControl::placeBackGuy() {
  if (GameObject* b = backGuy.get()) b->transform.setPosition(transform().position() - transform().forward());
}

void MenuPlayerFadeControl::onFrame() {
  if (!matTraje_ || textures_.empty()) return;
  float dt = Engine::current().time.deltaTime;
  timeToFade += dt;
  // The index is a registered field and may be set from outside, so it is brought into range
  // before it is used below.
  if (indexTeam < 0 || indexTeam >= static_cast<int>(textures_.size())) indexTeam = 0;
  const std::string& texture = textures_[static_cast<size_t>(indexTeam)];
  if (timeToFade > 3 && timeToFade < 4) {
    matTrajeBack_->setTexture("_MainTex", texture);
    tint(matTraje_, alpha, kFadeShader);
    tint(matCarne_, alpha, kFadeShader);
    // The front is tinted before this step and the back after it: with alpha 0.5 and a frame of
    // 0.02 s, the front shows 0.5 and the back 0.52.
    alpha -= dt;
    if (GameObject* b = backGuy.get()) b->transform.setPosition(b->transform.position() + b->transform.forward() * dt);
    tint(matTrajeBack_, 1 - alpha, kFadeShader);
    tint(matCarneBack_, 1 - alpha, kFadeShader);
  }
  if (timeToFade > 4) {
    // The flag limits the texture change to one frame per cycle, the first past 4 s, when the
    // front is almost invisible.
    if (onlyOneTick) {
      matTraje_->setTexture("_MainTex", texture);
      onlyOneTick = false;
    }
    tint(matCarne_, alpha);
    tint(matTraje_, alpha);
    alpha += dt;
  }
  if (timeToFade > periodTimeFade) {
    matTraje_->shader = kSolidShader;
    matCarne_->shader = kSolidShader;
    // The fades add up frame times and rarely end on exactly 1, so setting it here stops the error
    // from building up over cycles.
    alpha = 1;
    onlyOneTick = true;
    timeToFade = 0;
    indexTeam = indexTeam + 1 >= static_cast<int>(textures_.size()) ? 0 : indexTeam + 1;
    // Undoes the walk of about one unit, so the back player starts the next cycle from the same
    // distance.
    placeBackGuy();
    tint(matCarneBack_, 0);
    tint(matTrajeBack_, 0);
  }
}

void registerMenuPlayerFadeControl() {
  registerType<MenuPlayerFadeControl>("MenuPlayerFadeControl")
      .field("backGuy", &MenuPlayerFadeControl::backGuy)
      .field("timeToFade", &MenuPlayerFadeControl::timeToFade)
      .field("alpha", &MenuPlayerFadeControl::alpha)
      .field("teamNames", &MenuPlayerFadeControl::teamNames)
      .field("indexTeam", &MenuPlayerFadeControl::indexTeam)
      .field("onlyOneTick", &MenuPlayerFadeControl::onlyOneTick);
}

}  // namespace fb
