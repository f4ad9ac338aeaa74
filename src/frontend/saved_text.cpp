#include "frontend/saved_text.h"

#include <cctype>

#include "platform/engine.h"
#include "platform/registry.h"
#include "platform/ui.h"

namespace fb {

void SavedText::onFrame() {
  UIText* text = gameObject().getComponent<UIText>();
  if (!text) return;
  // Team names fit the string's own buffer, so the per-frame read allocates nothing.
  std::string value = Engine::current().prefs().getString(key);
  if (!first_ && value == shown_) return;
  first_ = false;
  shown_ = value;
  text->text = value;
  for (char& c : text->text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

void registerSavedText() { registerType<SavedText>("SavedText").field("key", &SavedText::key); }

}  // namespace fb
