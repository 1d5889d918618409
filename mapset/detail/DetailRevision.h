// A process-wide count of changes to detail settings: every change to a
// scheme, a feature setting or a settings table moves it on, so that work
// derived from the settings (the symbol rules) can tell when it went stale.
#pragma once

#include <cstdint>

namespace DetailRevision {

void Bump();
uint64_t Current();

}  // namespace DetailRevision
