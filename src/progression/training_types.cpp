/*
 * Passes the call on to registerTrainingMode, the one registration made here.
 */
#include "progression/training_types.h"

#include "progression/training_mode.h"

namespace fb {

void registerTrainingTypes() { registerTrainingMode(); }

}  // namespace fb
