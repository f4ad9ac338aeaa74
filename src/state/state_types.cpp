/*
 * Passes the call on to registerRunState, the one registration made here.
 */
#include "state/state_types.h"

#include "state/saved_keys.h"

namespace fb {

void registerStateTypes() { registerRunState(); }

}  // namespace fb
