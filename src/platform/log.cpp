#include "platform/log.h"

#include <cstdarg>
#include <cstdio>

namespace fb {
namespace {
// Each thread has its own sink (a batch collects every match's lines apart). Without one a line
// goes to stderr in a single stdio call, which holds the stream's lock: lines never interleave.
LogSink& sink() {
  static thread_local LogSink s;
  return s;
}
}  // namespace

void logLine(const char* fmt, ...) {
  char buf[1024];
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(buf, sizeof buf, fmt, args);
  va_end(args);
  if (sink()) {
    sink()(buf);
  } else {
    std::fprintf(stderr, "%s\n", buf);
  }
}

LogSink setLogSink(LogSink s) {
  LogSink old = std::move(sink());
  sink() = std::move(s);
  return old;
}

}  // namespace fb
