/*
 * Turns a text file of change points into a list sorted by time, then deals that list out in
 * blocks. Reading stops at the first bad line and hands over points only when the whole file was
 * good. The cursor keeps a reference to the caller's list and a position that only moves forward,
 * so the list must outlive it and blocks must be asked for in rising order.
 */
#include "tools/emberhost/render_automation.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <fstream>
#include <sstream>
#include <utility>

namespace {

bool parseSample(const std::string& text, int64_t* sample) {
    size_t used = 0;
    try {
        const long long value = std::stoll(text, &used, 10);
        *sample = value;
        // The whole word must be used up: "1.5" stops after one character and is refused. Numbers
        // too large for long long throw and are refused below.
        return used == text.size() && value >= 0;
    } catch (const std::exception&) {
        return false;
    }
}

bool parseValue(const std::string& text, double* value) {
    size_t used = 0;
    try {
        *value = std::stod(text, &used);
        // stod also accepts "inf" and "nan", which the finite test turns away.
        return used == text.size() && std::isfinite(*value);
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

bool readAutomation(const std::string& path, const ParameterResolver& resolve, std::vector<AutomationPoint>* points,
                    std::string* error) {
    std::ifstream file(path);
    if (!file) {
        *error = path + ": cannot open";
        return false;
    }
    std::vector<AutomationPoint> read;
    std::string line;
    for (size_t number = 1; std::getline(file, line); ++number) {
        if (const size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::string time, parameter, value, extra;
        // Blank and comment-only lines hold no word and are skipped, but still count towards the
        // line number in messages.
        if (!(words >> time)) continue;
        const std::string where = path + ":" + std::to_string(number) + ": ";
        if (!(words >> parameter >> value) || (words >> extra)) {
            *error = where + "expected <time in samples> <parameter> <normalized value>";
            return false;
        }
        AutomationPoint point{};
        if (!parseSample(time, &point.sample)) {
            *error = where + "'" + time + "' is not a time in samples";
            return false;
        }
        const std::optional<ParamID> id = resolve(parameter);
        if (!id) {
            *error = where + "no parameter '" + parameter + "'";
            return false;
        }
        point.id = *id;
        if (!parseValue(value, &point.normalized) || point.normalized < 0.0 || point.normalized > 1.0) {
            *error = where + "'" + value + "' is not a normalized value from 0 to 1";
            return false;
        }
        read.push_back(point);
    }
    std::stable_sort(read.begin(), read.end(),
                     [](const AutomationPoint& a, const AutomationPoint& b) { return a.sample < b.sample; });
    *points = std::move(read);
    return true;
}

std::vector<host::ParameterPoint> AutomationCursor::block(int64_t start, int32_t length) {
    std::vector<host::ParameterPoint> block;
    // With start 512 and length 512, a point at 600 gets offset 88, while one at 1024 waits for
    // the next block. Points before start are passed over and dropped.
    while (next_ < points_.size() && points_[next_].sample < start + length) {
        const AutomationPoint& p = points_[next_++];
        if (p.sample >= start) block.push_back({p.id, static_cast<int32_t>(p.sample - start), p.normalized});
    }
    return block;
}
