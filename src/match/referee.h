// The referee standing on the pitch; its whistle clip is content for later use.
#pragma once

#include <string>

#include "platform/component.h"

namespace fb {

class Referee : public Component {
 public:
  std::string whistle;
};

void registerReferee();

}  // namespace fb
