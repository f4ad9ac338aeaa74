// A text that shows the value of a saved string key ("Local": the user's team), in capitals,
// and follows it when the key changes.
#pragma once

#include <string>

#include "platform/component.h"

namespace fb {

class SavedText : public Component {
 public:
  std::string key;
  void onFrame() override;

 private:
  std::string shown_;
  bool first_ = true;
};

void registerSavedText();

}  // namespace fb
