/*
 * Makes the referee component and its whistle field known by name.
 */
#include "match/referee.h"

#include "platform/registry.h"

namespace fb {

void registerReferee() { registerType<Referee>("Referee").field("whistle", &Referee::whistle); }

}  // namespace fb
