#pragma once

namespace fb {
// Registers the front end's component types (settings and the shared audio components).
void registerFrontendTypes();
}
