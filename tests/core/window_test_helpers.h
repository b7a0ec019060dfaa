#pragma once

// The window tests' screen helpers live with the other shared test helpers.
#include "tests/support/window_test_helpers.h"
