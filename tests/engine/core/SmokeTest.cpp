/*
 * Starts a runtime and drives one frame without further checks.
 */
#include <gtest/gtest.h>
#include "engine/core/Runtime.h"
TEST(Smoke, Frame) { Engine::Runtime rt; rt.Frame(1.0/60); }
