// Calling an operation of a screen this folder does not include (team and stadium selection
// sit beside it): the live component of that type in the current scene, found by its
// registered name, gets the operation by name. No such screen or operation: false.
#pragma once

namespace fb {

bool callLive(const char* typeName, const char* op, int arg);

}  // namespace fb
