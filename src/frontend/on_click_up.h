// A button helper that steps its team preview to the next team.
#pragma once

#include "platform/component.h"

namespace fb {

class SelectTeamManager;

class OnClickUp : public Component {
 public:
  Ref<SelectTeamManager> selectTeamManager;
  void OnClick();
};

void registerOnClickUp();

}  // namespace fb
