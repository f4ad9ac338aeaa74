// A ground shadow that lies flat whatever its parent does.
#pragma once

#include "platform/component.h"

namespace fb {

class Shadow : public Component {
 public:
  Vec3 prueba{0};

  void onLateFrame() override;
};

void registerShadow();

}  // namespace fb
