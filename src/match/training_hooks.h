// What the match asks of a training task that runs on top of it. The training controller fills
// it in while it lives; a match without one leaves it empty.
#pragma once

namespace fb {

struct TrainingHooks {
  // Hides the task's coin bars when it ends (the level-complete and failure endings).
  static inline thread_local void (*hideCoinBars)() = nullptr;
  static void hideBars() {
    if (hideCoinBars) hideCoinBars();
  }
};

}  // namespace fb
