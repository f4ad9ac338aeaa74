/*
 * Gathers the folder's register functions behind one call; a component with its own register
 * function must be added here.
 */
#include "progression/progression_types.h"

#include "progression/buttonmanager1.h"
#include "progression/career_mode.h"
#include "progression/level_selection.h"
#include "progression/reward_manager.h"

namespace fb {

void registerProgressionTypes() {
  registerCareerMode();
  registerLevelSelection();
  registerbuttonmanager1();
  registerRewards();
}

}  // namespace fb
