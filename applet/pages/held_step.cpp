/*
 * Adds a step to a signed 32-bit value and stops at either end, testing before adding to avoid
 * overflow.
 */
#include "held_step.h"

namespace {

constexpr int32 LARGEST_VALUE = 0x7FFFFFFF;
constexpr int32 SMALLEST_VALUE = -LARGEST_VALUE - 1;

}  // namespace

int32 StepHeld(int32 value, int32 delta) {
  if (delta > 0 && value > LARGEST_VALUE - delta) return LARGEST_VALUE;
  if (delta < 0 && value < SMALLEST_VALUE - delta) return SMALLEST_VALUE;
  return value + delta;
}
