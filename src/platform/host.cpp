#include "platform/host.h"

#include <memory>
#include <utility>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace fb {

#ifdef __EMSCRIPTEN__

namespace {

struct PageLoop {
  std::function<bool()> frame;
  std::function<void()> done;
};

// Outlives main(): the page calls back into it long after main has returned.
std::unique_ptr<PageLoop>& pageLoop() {
  static std::unique_ptr<PageLoop> loop;
  return loop;
}

void pageFrame() {
  PageLoop* loop = pageLoop().get();
  if (!loop || loop->frame()) return;
  emscripten_cancel_main_loop();
  auto finished = std::move(pageLoop());
  finished->done();
}

}  // namespace

bool runsInBrowser() { return true; }

void runMainLoop(std::function<bool()> frame, std::function<void()> done) {
  pageLoop() = std::make_unique<PageLoop>(PageLoop{std::move(frame), std::move(done)});
  // fps 0: one call per animation frame; no simulated infinite loop, so main returns and the
  // runtime stays alive for the page's frames.
  emscripten_set_main_loop(pageFrame, 0, 0);
}

void persistDataFolder() {
  // The page's script (web/host.js) runs one copy at a time and queues one more if asked
  // while a copy is in flight.
  EM_ASM({
    if (Module["fbPersist"]) Module["fbPersist"]();
  });
}

#else

bool runsInBrowser() { return false; }

void runMainLoop(std::function<bool()> frame, std::function<void()> done) {
  while (frame()) {
  }
  done();
}

void persistDataFolder() {}

#endif

}  // namespace fb
