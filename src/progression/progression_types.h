#pragma once

namespace fb {
// Registers the progression's types: the run state the headless runner reads and writes by name.
void registerProgressionTypes();
}  // namespace fb
