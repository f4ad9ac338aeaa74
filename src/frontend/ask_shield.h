// The crest of the user's team (AskLocalShield, key "Local") or of the opponent (AskVisitShield,
// key "Visit"): at start the image on the same object shows the entry of `shields` whose name
// (the file name of the sprite) is the saved team name; the last such entry wins, and no match
// leaves the image as it was.
#pragma once

#include <string>
#include <vector>

#include "platform/component.h"

namespace fb {

class AskShield : public Component {
 public:
  std::vector<std::string> shields;  // sprite paths named after the teams
  void onStart() override;

 protected:
  virtual const char* key() const = 0;
};

class AskLocalShield : public AskShield {
  const char* key() const override { return "Local"; }
};

class AskVisitShield : public AskShield {
  const char* key() const override { return "Visit"; }
};

void registerAskShields();

}  // namespace fb
