#pragma once

namespace fb {
// Registers the match's component types (controller, ball, players, keepers, goals, camera,
// controls and pause).
void registerMatchTypes();
}  // namespace fb
