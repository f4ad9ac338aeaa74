// Registers the training mode's components.
#pragma once

namespace fb {
void registerTrainingTypes();
}
