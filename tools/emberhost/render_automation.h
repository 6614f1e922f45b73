#pragma once
// Automation for emberhost render: a text file of change points, one a line,
//
//   # time (samples)   parameter   normalized value
//   0                  gain        0.25
//   48000              bias        0.7
//
// where the parameter is its title ("Gain", "Bias", in any case) or its
// ParamID (decimal or 0x hex). The points are handed to the processor as a
// VST3 host does: each in the block that holds its time, at its offset there.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/parameter_changes.h"

struct AutomationPoint {
    int64_t sample;
    ParamID id;
    double normalized;
};

// Finds a parameter's ID from the name or number in the file.
using ParameterResolver = std::function<std::optional<ParamID>(const std::string& name)>;

// The points sorted by time (points at one time keep their order in the
// file); false with "file:line: what" in `error` on a line that is not a
// point.
bool readAutomation(const std::string& path, const ParameterResolver& resolve, std::vector<AutomationPoint>* points,
                    std::string* error);

// Walks the sorted points block by block.
class AutomationCursor {
public:
    explicit AutomationCursor(const std::vector<AutomationPoint>& points) : points_(points) {}
    // The points of the block [start, start + length), at their offsets.
    std::vector<host::ParameterPoint> block(int64_t start, int32_t length);

private:
    const std::vector<AutomationPoint>& points_;
    size_t next_ = 0;
};
