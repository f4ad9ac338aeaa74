/*
 * Forwards a click to the referenced team manager's step to the next team; with no manager set,
 * the click does nothing.
 */
#include "frontend/on_click_up.h"

#include "frontend/select_team_manager.h"
#include "platform/registry.h"

namespace fb {

void OnClickUp::OnClick() {
  if (SelectTeamManager* m = selectTeamManager.get()) m->Up();
}

void registerOnClickUp() {
  registerType<OnClickUp>("OnClickUp").field("selectTeamManager", &OnClickUp::selectTeamManager).op("OnClick", &OnClickUp::OnClick);
}

}  // namespace fb
