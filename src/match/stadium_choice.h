// Dresses the match's ground as the stadium the user chose: at creation it reads
// "Selected_Stadium", takes that entry of the stadium list (content/stadiums.json, written by
// tools/content/make_selection_scenes.py) and sets its look on the StadiumLook of the same
// object. A saved index out of range plays in stadium 1, the one that is always open; a broken
// list leaves the StadiumLook as the scene set it. Either way one log line says why.
#pragma once

#include <string>

#include "platform/component.h"

namespace fb {

class StadiumChoice : public Component {
 public:
  static constexpr int kDefaultStadium = 1;
  std::string stadiums = "stadiums";  // the list's resource path
  int chosen = -1;                    // the stadium applied, -1 before creation or on a broken list

  void onCreate() override;
};

void registerStadiumChoice();

}  // namespace fb
