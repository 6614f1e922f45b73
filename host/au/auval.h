#pragma once
// Apple's auval, as this host runs it: the same phases in the same order,
// each checking what auval checks of an effect, on a component read through
// the Mach-O loader or linked into this program. A phase passes when it
// found no error; its errors say what failed in auval's terms.

#include <string>
#include <string_view>
#include <vector>

#include "host/au/au_unit.h"

namespace host {

struct AuvalPhase {
    std::string name;  // auval's heading, e.g. "RENDER TESTS"
    std::vector<std::string> errors;
    bool passed() const { return errors.empty(); }
};

struct AuvalReport {
    std::vector<AuvalPhase> phases;
    bool passed() const;
    // The phase named `name`, or null.
    const AuvalPhase* phase(std::string_view name) const;
    // Every phase with PASS or FAIL and its errors, as auval prints them.
    std::string text() const;
};

// The phases' names, in auval's order.
inline constexpr std::string_view kAuvalPhases[] = {
    "VALIDATING AUDIO UNIT",          "TESTING OPEN TIMES",           "VERIFYING DEFAULT SCOPE FORMATS",
    "VERIFYING REQUIRED PROPERTIES",  "VERIFYING RECOMMENDED PROPERTIES", "VERIFYING OPTIONAL PROPERTIES",
    "VERIFYING SPECIAL PROPERTIES",   "PUBLISHED PARAMETER INFO",     "FORMAT TESTS",
    "RENDER TESTS"};

AuvalReport runAuval(const AuComponent& component);

// The render frame counts and sample rates auval sweeps, the first one
// also cut into slices of 64 frames.
struct AuvalRenderRun {
    UInt32 frames;
    Float64 sampleRate;
    UInt32 slice;  // frames per render call
};
inline constexpr AuvalRenderRun kAuvalRenderRuns[] = {
    {512, 44100, 512}, {512, 44100, 64},   {64, 22050, 64},      {137, 96000, 137},
    {4096, 48000, 4096}, {4096, 192000, 4096}, {4096, 11025, 4096}, {512, 44100, 512}};

// Whether SupportedNumChannels' `published` list admits `in` -> `out`, with
// -1 on a side as any count ({-1,-1}: equal counts) and no list as equal,
// non-zero counts.
bool channelPairPublished(const std::vector<AUChannelInfo>& published, uint32_t in, uint32_t out);

}  // namespace host
