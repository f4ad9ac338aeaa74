/*
 * Waits for the controller's end flag, then records the camera's pose once and blends from it to
 * the fixed pose on each late frame, staying active from then on.
 */
#include "match/full_time_view.h"

#include "match/core_game.h"
#include "match/my_camera.h"
#include "platform/engine.h"

namespace fb {

void FullTimeView::onStart() {
  if (!coreGame) coreGame = scene().findObjectOfType<CoreGame>();
}

void FullTimeView::takeOver() {
  active_ = true;
  elapsed_ = 0;
  fromPosition_ = transform().position();
  fromRotation_ = transform().rotation();
  // Left enabled, the match camera could go on moving the transform that the blend writes.
  if (MyCamera* follow = gameObject().getComponent<MyCamera>()) follow->setEnabled(false);
  for (const Ref<GameObject>& o : hideAtFullTime)
    if (GameObject* g = o.get()) g->setActive(false);
}

void FullTimeView::onLateFrame() {
  if (!active_) {
    const CoreGame* core = coreGame.get();
    if (!core || !core->end) return;
    takeOver();
  }
  // Real seconds: a result panel that freezes game time must not freeze the camera half-way.
  elapsed_ += Engine::current().time.unscaledDeltaTime;
  // A zero or negative duration jumps straight to the final pose and avoids the division.
  float t = easeSeconds > 0 ? clamp01(elapsed_ / easeSeconds) : 1.0f;
  // Smoothstep, slow at both ends: with 2.5 s, 0.625 s in gives t = 0.25 and s of about 0.16.
  float s = t * t * (3 - 2 * t);
  Vec3 to = position;
  Quat toRotation = lookRotation(lookAt - position);
  transform().setPosition(lerp(fromPosition_, to, s));
  transform().setRotation(glm::slerp(fromRotation_, toRotation, s));
}

void registerFullTimeView() {
  registerType<FullTimeView>("FullTimeView")
      .field("position", &FullTimeView::position)
      .field("lookAt", &FullTimeView::lookAt)
      .field("easeSeconds", &FullTimeView::easeSeconds)
      .field("hideAtFullTime", &FullTimeView::hideAtFullTime)
      .field("coreGame", &FullTimeView::coreGame);
}

}  // namespace fb
