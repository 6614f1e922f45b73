#pragma once
// A loaded module and a fresh edit controller for each test, with the
// helpers the controller tests share.

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/edit_controller.h"
#include "host/midi_mapping.h"
#include "params/parameters.h"
#include "tests/support/module_test.h"
#include "tests/support/state_bytes.h"

namespace controller_test {

class ControllerTest : public test_support::ModuleTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A second controller from the same factory, not initialized.
    host::EditController createController() const;

    host::EditController controller_;  // initialized without a context
};

// The text of a UTF-16 field up to its terminator, as UTF-8.
std::string shown(const char16* text);

// Checks that the controller holds `plain` for a parameter: its normalized
// value is the one the controller maps `plain` to (NaN for NaN).
::testing::AssertionResult holds(const host::EditController& controller, ParamID id, double plain);

// The bytes of a state: two little-endian floats.
using test_support::stateBytes;

inline constexpr ParamID kUnknownIds[] = {0u, 1u, 0x686af6feu, 0x03b15d5au, 0xffffffffu};

}  // namespace controller_test
