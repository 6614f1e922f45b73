// initialize and terminate, with and without a host context.

#include "host/edit_controller.h"
#include "host/host_application.h"
#include "tests/controller/controller_test.h"

namespace controller_test {
namespace {

// Drives one controller through its life and reads its two parameters after the steps, since the
// values show whether a call reset the controller, kept it as it was or was refused. Lifecycle
// builds a controller beside the one in the base fixture, and each test makes its own initialize
// and terminate calls on it. Tests that must tell a reset from a refusal first move both values
// off the defaults, so that the two outcomes look different.
constexpr double kGainDefault = 0.09090909090909091;

class Lifecycle : public ControllerTest {
protected:
    void SetUp() override {
        ControllerTest::SetUp();
        fresh_ = createController();
        ASSERT_TRUE(fresh_);
    }
    void TearDown() override {
        // The controller goes first, while application_, whose context it may still hold, is alive
        // and before the base fixture is torn down.
        fresh_.reset();
        ControllerTest::TearDown();
    }
    void expectDefaults(const host::EditController& controller) {
        // The gain default is where plain 1.0 lies in the range 0.1 to 10: (1.0 - 0.1) / 9.9 =
        // 1/11. Both comparisons are exact.
        EXPECT_EQ(controller.getParamNormalized(kParamGainId), kGainDefault);
        EXPECT_EQ(controller.getParamNormalized(kParamBiasId), 0.5);
    }
    void moveAwayFromDefaults(const host::EditController& controller) {
        ASSERT_EQ(controller.setParamNormalized(kParamGainId, 0.75), kResultOk);
        ASSERT_EQ(controller.setParamNormalized(kParamBiasId, 0.25), kResultOk);
    }
    void expectMoved(const host::EditController& controller) {
        // Gain 0.75 is about 7.525 plain, which no double holds exactly, so the expected value
        // comes from the controller's own mapping. Bias 0.25 is exactly -2.5 + 0.25 * 5 = -1.25.
        EXPECT_TRUE(holds(controller, kParamGainId, controller.normalizedParamToPlain(kParamGainId, 0.75)));
        EXPECT_TRUE(holds(controller, kParamBiasId, -1.25));
    }

    host::HostApplication application_;
    host::EditController fresh_;
};

// A host may ask before it initializes; the answers are then the defaults.
TEST_F(Lifecycle, ValuesBeforeInitializeAreTheDefaults) {
    expectDefaults(fresh_);
}

TEST_F(Lifecycle, InitializeSetsTheDefaults) {
    ASSERT_EQ(fresh_.initialize(application_.context()), kResultOk);
    expectDefaults(fresh_);
    EXPECT_EQ(fresh_.terminate(), kResultOk);
}

TEST_F(Lifecycle, SecondInitializeWithAContextIsRefusedAndKeepsTheValues) {
    host::HostApplication other;
    ASSERT_EQ(fresh_.initialize(application_.context()), kResultOk);
    moveAwayFromDefaults(fresh_);
    EXPECT_EQ(fresh_.initialize(other.context()), kResultFalse);
    // A null context is refused too while one is held; with none held it would reset the values.
    EXPECT_EQ(fresh_.initialize(nullptr), kResultFalse);
    expectMoved(fresh_);
    EXPECT_EQ(fresh_.terminate(), kResultOk);
}

TEST_F(Lifecycle, TerminateKeepsTheValuesAndReinitializeResetsThem) {
    ASSERT_EQ(fresh_.initialize(application_.context()), kResultOk);
    moveAwayFromDefaults(fresh_);
    EXPECT_EQ(fresh_.terminate(), kResultOk);
    expectMoved(fresh_);
    EXPECT_EQ(fresh_.initialize(application_.context()), kResultOk);
    expectDefaults(fresh_);
    EXPECT_EQ(fresh_.terminate(), kResultOk);
}

// Without a context the controller never counts as initialized, so every
// initialize succeeds and starts over from the defaults.
TEST_F(Lifecycle, WithoutAContextEveryInitializeSucceedsAndResets) {
    // No terminate separates the rounds: from the second on, the defaults appear only if
    // initialize has overwritten the 0.75 and 0.25 left by the round before.
    for (int round = 0; round < 3; ++round) {
        ASSERT_EQ(fresh_.initialize(nullptr), kResultOk) << "round " << round;
        expectDefaults(fresh_);
        moveAwayFromDefaults(fresh_);
    }
    EXPECT_EQ(fresh_.initialize(application_.context()), kResultOk);
    expectDefaults(fresh_);
    EXPECT_EQ(fresh_.initialize(nullptr), kResultFalse);
    EXPECT_EQ(fresh_.terminate(), kResultOk);
}

TEST_F(Lifecycle, TerminateWithoutInitializeSucceeds) {
    EXPECT_EQ(fresh_.terminate(), kResultOk);
    EXPECT_EQ(fresh_.terminate(), kResultOk);
    EXPECT_EQ(fresh_.initialize(application_.context()), kResultOk);
    expectDefaults(fresh_);
    EXPECT_EQ(fresh_.terminate(), kResultOk);
}

// The context is borrowed: no reference is taken or given back, and nothing
// is asked of it.
TEST_F(Lifecycle, TheContextIsOnlyStored) {
    ASSERT_EQ(fresh_.initialize(application_.context()), kResultOk);
    EXPECT_EQ(application_.refCount(), 1);
    EXPECT_EQ(fresh_.terminate(), kResultOk);
    EXPECT_EQ(application_.refCount(), 1);
    EXPECT_TRUE(application_.log().calls().empty()) << application_.log().text();
}

}  // namespace
}  // namespace controller_test
