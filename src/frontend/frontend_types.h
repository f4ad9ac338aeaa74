#pragma once

namespace fb {
// Registers the front end's component types: the splash, the main menu and its buttons, the
// loading counter, settings and the shared audio components.
void registerFrontendTypes();
}  // namespace fb
