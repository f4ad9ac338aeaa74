// The result panel's own lines, filled each time the panel is shown (and again should the score
// still change under it): the title for the result
// (a win, a draw or a defeat of the user's side), the final score, both teams' names and
// crests, and optionally the saved coin total. The coin lines of a won match are the match
// controller's (Level_Win); this fills only what the panel points it at.
#pragma once

#include <string>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/ui.h"

namespace fb {

class CoreGame;

class FullTimePanel : public Component {
 public:
  Ref<UIText> title, score, homeName, awayName, coins;
  Ref<UIImage> homeCrest, awayCrest, titleBand;
  std::string winTitle = "YOU WIN", drawTitle = "DRAW", lossTitle = "YOU LOSE";
  // Title text and the band behind it: gold on blue, white on slate, white on deep red.
  Color winColour{1.0f, 0.82f, 0.25f, 1}, drawColour{0.92f, 0.95f, 1.0f, 1}, lossColour{1.0f, 0.93f, 0.9f, 1};
  Color winBand{0.1f, 0.3f, 0.68f, 1}, drawBand{0.24f, 0.3f, 0.44f, 1}, lossBand{0.58f, 0.1f, 0.13f, 1};
  std::string crestFolder = "Textures/Crests/";
  Ref<CoreGame> coreGame;  // the scene's controller unless set

  void onEnable() override;
  void onFrame() override;
  void Refresh();

 private:
  int shownHome_ = -1, shownAway_ = -1;
};

void registerFullTimePanel();

}  // namespace fb
