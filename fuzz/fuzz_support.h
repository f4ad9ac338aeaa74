// Shared by the fuzz targets: log lines go nowhere (bad input is expected to log), and a broken
// promise of the code under test stops the run with a message libFuzzer keeps beside the input.
#pragma once

#include <cstdio>
#include <cstdlib>

#include "platform/log.h"

namespace fb::fuzz {

inline void silenceLog() {
  setLogSink([](const std::string&) {});
}

[[noreturn]] inline void broken(const char* what) {
  std::fprintf(stderr, "fuzz: %s\n", what);
  std::abort();
}

}  // namespace fb::fuzz
