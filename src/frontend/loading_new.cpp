#include "frontend/loading_new.h"

#include <cstdio>

#include "platform/engine.h"
#include "platform/ui.h"

namespace fb {

void loadingnew::onFrame() {
  elapsedTime += Engine::current().time.deltaTime;
  // Slightly early, so ten frames of 0.01 s count as the 0.1 s they are.
  if (elapsedTime >= kStep - 1e-5f && count <= 99) {
    ++count;
    elapsedTime = 0;
    if (UIText* t = text.get()) {
      std::snprintf(label_, sizeof label_, "%d%%", count);
      // Assigning into the text's own buffer: no allocation once it has held "100%".
      t->text.assign(label_);
    }
    if (UIRect* r = bar.get()) r->anchorMax.x = r->anchorMin.x + (1 - r->anchorMin.x) * static_cast<float>(count) / 100;
  }
}

void registerloadingnew() {
  registerType<loadingnew>("loadingnew")
      .field("text", &loadingnew::text)
      .field("bar", &loadingnew::bar)
      .field("elapsedTime", &loadingnew::elapsedTime)
      .field("count", &loadingnew::count);
}

}  // namespace fb
