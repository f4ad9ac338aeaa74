#include "match/area.h"

#include "match/core_game.h"
#include "match/goal_keeper.h"
#include "platform/scene.h"

namespace fb {

void Area::onStart() { coreGame = scene().findObjectOfType<CoreGame>(); }

void Area::onFrame() {
  GoalKeeper* gk = goalkeeper.get();
  if (!gk) return;
  if (distance(gk->transform().position(), transform().position()) <= kLeash) return;
  // A dive is finished first; the keeper walks back once the clip ends.
  if (CoreGame::CheckIfGKisFlying(*gk)) return;
  gk->state = GoalKeeper_State::GO_ORIGIN_GOALKEEPER;
}

void registerArea() {
  registerType<Area>("Area").field("goalkeeper", &Area::goalkeeper).field("coreGame", &Area::coreGame);
}

}  // namespace fb
