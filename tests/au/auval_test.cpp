// The unit through auval's phases, in auval's order, once for the program:
// one test per phase, each failing with the errors auval would print.

#include <gtest/gtest.h>

#include <string>

#include "au_support.h"
#include "host/au/auval.h"
#include "host/macho/core_foundation.h"

namespace au_tests {
namespace {

struct Run {
    host::AuvalReport report;
    long leaked;  // CoreFoundation objects left alive by the whole run
};

const Run& run() {
    static const Run once = [] {
        const host::AuComponent& unit = component();
        const long before = host::macho::liveCoreFoundationObjects();
        host::AuvalReport report = host::runAuval(unit);
        return Run{std::move(report), host::macho::liveCoreFoundationObjects() - before};
    }();
    return once;
}

class Auval : public testing::TestWithParam<std::string_view> {};

TEST_P(Auval, PhasePasses) {
    const host::AuvalPhase* phase = run().report.phase(GetParam());
    ASSERT_TRUE(phase) << "the phase did not run";
    std::string errors;
    for (const std::string& error : phase->errors) errors += "  " + error + "\n";
    EXPECT_TRUE(phase->passed()) << phase->name << ":\n" << errors;
}

INSTANTIATE_TEST_SUITE_P(Phases, Auval, testing::ValuesIn(host::kAuvalPhases),
                         [](const testing::TestParamInfo<std::string_view>& info) {
                             std::string name;
                             for (char c : info.param) name += std::isalpha(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

// Every phase ran in order, and what the unit handed over was released.
TEST(AuvalRun, RunsEveryPhaseInOrderAndLeavesNoObjectBehind) {
    ASSERT_EQ(run().report.phases.size(), std::size(host::kAuvalPhases));
    for (size_t i = 0; i < run().report.phases.size(); ++i)
        EXPECT_EQ(run().report.phases[i].name, host::kAuvalPhases[i]);
    EXPECT_EQ(run().leaked, 0) << "CoreFoundation objects the unit or the host failed to release";
    EXPECT_TRUE(run().report.passed()) << run().report.text();
}

}  // namespace
}  // namespace au_tests
