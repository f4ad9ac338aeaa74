#include "progression/progression_types.h"

#include "progression/saved_keys.h"

namespace fb {

void registerProgressionTypes() { registerRunState(); }

}  // namespace fb
