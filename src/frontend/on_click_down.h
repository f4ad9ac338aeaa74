// The counterpart of OnClickUp that scenes may carry; it does nothing (a Down button is bound to
// SelectTeamManager.Down itself).
#pragma once

#include "platform/component.h"

namespace fb {

class OnClickDown : public Component {
 public:
  void OnClick() {}
};

void registerOnClickDown();

}  // namespace fb
