#include "frontend/ask_shield.h"

#include "match/core_game.h"
#include "platform/engine.h"
#include "platform/ui.h"

namespace fb {

namespace {
std::string spriteName(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}
}  // namespace

void AskShield::onStart() {
  std::string team = Engine::current().prefs().getString(key());
  // In a match the crest is the team that plays, which differs from the saved name when that
  // names no team and the side plays as another.
  if (CoreGame* core = CoreGame::Instance.get()) team = std::string(key()) == "Local" ? core->homeTeamName : core->awayTeamName;
  UIImage* image = gameObject().getComponent<UIImage>();
  if (team.empty() || !image) return;
  for (const std::string& s : shields)
    if (spriteName(s) == team) image->sprite = s;
}

void registerAskShields() {
  registerType<AskLocalShield>("AskLocalShield").field("shields", &AskShield::shields);
  registerType<AskVisitShield>("AskVisitShield").field("shields", &AskShield::shields);
}

}  // namespace fb
