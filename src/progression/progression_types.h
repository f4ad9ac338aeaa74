// Registers the progression folder's components: the career screen and its level panels, the
// result panels' buttons, the reward dispatch and the coin counter.
#pragma once

namespace fb {

void registerProgressionTypes();

}  // namespace fb
