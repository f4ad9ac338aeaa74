#include "match/rotate_selector.h"

#include "match/ball.h"
#include "match/core_game.h"
#include "platform/engine.h"
#include "platform/registry.h"
#include "platform/scene.h"

namespace fb {

namespace {
// The marker is a flat sprite modelled in its own x-y plane, facing -z, with its arrow drawn
// toward -y: this turn lays it on the pitch, seen from above, arrow along the stick.
constexpr Vec3 kLieFlat{90, 180, 0};
}  // namespace

void RotateSelector::onStart() { coreGame = scene().findObjectOfType<CoreGame>(); }

void RotateSelector::onFrame() {
  // The marker's heading is only seen; play never reads it.
  if (!Engine::current().drawn()) return;
  CoreGame* core = coreGame.get();
  Ball* ball = core ? core->Ball.get() : nullptr;
  if (!ball || (ball->fHorizontal == 0 && ball->fVertical == 0)) return;
  Vec3 right = core->transform().right();
  Vec3 forward = core->transform().forward();
  Vec3 at = transform().position();
  Vec3 aim = at + Vec3(right.x, 0, right.z) * ball->fHorizontal + Vec3(forward.x, 0, forward.z) * ball->fVertical;
  transform().lookAt(aim, kUp);
  // rotate(kLieFlat, Space::Self), the turn's quaternion made once.
  static const Quat kLieFlatTurn = quatFromEuler(kLieFlat);
  transform().setLocalRotation(glm::normalize(transform().localRotation() * kLieFlatTurn));
}

void registerRotateSelector() {
  registerType<RotateSelector>("RotateSelector").field("coreGame", &RotateSelector::coreGame);
}

}  // namespace fb
