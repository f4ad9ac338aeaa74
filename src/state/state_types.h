#pragma once

namespace fb {
// Registers the shared game state's types: the run state the headless runner reads and writes by name.
void registerStateTypes();
}  // namespace fb
