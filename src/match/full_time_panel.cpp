/*
 * Copies the match controller's score and team names into whichever widgets the panel has been
 * given. Showing the panel draws it at once; after that the frame check compares the score last
 * drawn with the live one and redraws on a difference. Both go through Refresh, which looks up the
 * controller itself when none is set.
 */
#include "match/full_time_panel.h"

#include <cctype>

#include "match/core_game.h"
#include "platform/engine.h"
#include "platform/mesh_renderer.h"
#include "state/saved_keys.h"

namespace fb {

namespace {

std::string upper(std::string s) {
  // std::toupper is undefined for negative values, which a plain char can hold for non-ASCII
  // bytes, hence the cast first.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

void setCrest(UIImage* image, const std::string& folder, const std::string& team) {
  if (!image || team.empty()) return;
  // A team without crest art keeps whatever the scene put there.
  std::string sprite = findTexture(folder + team);
  if (!sprite.empty()) image->sprite = sprite;
}

}  // namespace

void FullTimePanel::onEnable() { Refresh(); }

void FullTimePanel::onFrame() {
  const CoreGame* core = coreGame.get();
  // Does not search for a controller: if Refresh found none, the panel stays as it is until it is
  // shown again or Refresh is called.
  if (core && (core->score_local != shownHome_ || core->score_visiting != shownAway_)) Refresh();
}

void FullTimePanel::Refresh() {
  if (!coreGame) coreGame = scene().findObjectOfType<CoreGame>();
  const CoreGame* core = coreGame.get();
  if (!core) return;
  int home = core->score_local, away = core->score_visiting;
  // Recorded only once a controller is found; the starting -1 matches no score counted up from
  // zero.
  shownHome_ = home;
  shownAway_ = away;
  // 0 is a home win, 1 a draw, 2 a home defeat: 2-1 gives 0, 1-1 gives 1, 0-3 gives 2.
  int result = home > away ? 0 : home == away ? 1 : 2;
  if (UIText* t = title.get()) {
    t->text = result == 0 ? winTitle : result == 1 ? drawTitle : lossTitle;
    t->color = result == 0 ? winColour : result == 1 ? drawColour : lossColour;
  }
  if (UIImage* band = titleBand.get()) band->color = result == 0 ? winBand : result == 1 ? drawBand : lossBand;
  if (UIText* t = score.get()) t->text = std::to_string(home) + " - " + std::to_string(away);
  if (UIText* t = homeName.get()) t->text = upper(core->homeTeamName);
  if (UIText* t = awayName.get()) t->text = upper(core->awayTeamName);
  setCrest(homeCrest.get(), crestFolder, core->homeTeamName);
  setCrest(awayCrest.get(), crestFolder, core->awayTeamName);
  // Read only here, so a total saved later shows up at the next refresh, not by itself.
  if (UIText* t = coins.get()) t->text = std::to_string(readInt(Engine::current().prefs(), keys::Total_Coins));
}

void registerFullTimePanel() {
  registerType<FullTimePanel>("FullTimePanel")
      .field("title", &FullTimePanel::title)
      .field("score", &FullTimePanel::score)
      .field("homeName", &FullTimePanel::homeName)
      .field("awayName", &FullTimePanel::awayName)
      .field("coins", &FullTimePanel::coins)
      .field("homeCrest", &FullTimePanel::homeCrest)
      .field("awayCrest", &FullTimePanel::awayCrest)
      .field("titleBand", &FullTimePanel::titleBand)
      .field("winTitle", &FullTimePanel::winTitle)
      .field("drawTitle", &FullTimePanel::drawTitle)
      .field("lossTitle", &FullTimePanel::lossTitle)
      .field("winColour", &FullTimePanel::winColour)
      .field("drawColour", &FullTimePanel::drawColour)
      .field("lossColour", &FullTimePanel::lossColour)
      .field("winBand", &FullTimePanel::winBand)
      .field("drawBand", &FullTimePanel::drawBand)
      .field("lossBand", &FullTimePanel::lossBand)
      .field("crestFolder", &FullTimePanel::crestFolder)
      .field("coreGame", &FullTimePanel::coreGame)
      .op("Refresh", &FullTimePanel::Refresh);
}

}  // namespace fb
