// Stepping a signed 32-bit engine value that may already lie at an end of
// its range (the engine keeps whatever it was given).
#pragma once

#include "../platform/aee_types.h"

// value + delta, held at the ends of the 32-bit range instead of wrapping.
int32 StepHeld(int32 value, int32 delta);
