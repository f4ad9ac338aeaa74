/*
 * Registers a component whose click operation does nothing.
 */
#include "frontend/on_click_down.h"
#include "platform/registry.h"

namespace fb {

void registerOnClickDown() { registerType<OnClickDown>("OnClickDown").op("OnClick", &OnClickDown::OnClick); }

}  // namespace fb
