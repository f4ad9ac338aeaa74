/*
 * Registers the team-name component and its one text field.
 */
#include "frontend/team.h"
#include "platform/registry.h"

namespace fb {

void registerTeam() { registerType<Team>("Team").field("nameTeam", &Team::nameTeam); }

}  // namespace fb
