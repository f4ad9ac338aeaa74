#include "game_types.h"

#include "frontend/frontend_types.h"
#include "match/match_registration.h"
#include "platform/platform_types.h"
#include "progression/training_types.h"
#include "progression/progression_types.h"
#include "state/state_types.h"

namespace fb {

void registerGameTypes() {
  // Live components point at their type's entry, so the registry is filled once per process.
  static bool done = false;
  if (done) return;
  done = true;
  // Bottom of the stack first.
  registerPlatformTypes();
  registerStateTypes();
  registerMatchTypes();
  registerFrontendTypes();
  registerTrainingTypes();
  registerProgressionTypes();
}

}  // namespace fb
