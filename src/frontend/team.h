// The name of the team a slot or a model stands for; nothing reads it but the scene's own bindings.
#pragma once

#include <string>

#include "platform/component.h"

namespace fb {

class Team : public Component {
 public:
  std::string nameTeam;
};

void registerTeam();

}  // namespace fb
