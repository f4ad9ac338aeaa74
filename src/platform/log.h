// One-line log messages of the game and the engine. Lines go to stderr unless a
// sink is installed (tests capture them to assert on what bad input reports). The sink
// belongs to the thread that installs it.
#pragma once

#include <functional>
#include <string>

namespace fb {

// printf-style; the message is one line, the newline is added.
void logLine(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

using LogSink = std::function<void(const std::string&)>;
// Installs the calling thread's sink and returns its previous one; an empty sink restores stderr.
LogSink setLogSink(LogSink sink);

}  // namespace fb
