#pragma once
// The host's IParameterChanges and IParamValueQueue for one block, built
// from a list of change points, with faults a test can switch on (a failing
// getPoint, a null queue, counts that lie). Also serves as the output list:
// addParameterData and addPoint append.

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "host/host_object.h"

namespace host {

struct ParameterPoint {
    ParamID id;
    int32_t offset;  // sample offset inside the block
    ParamValue value;  // normalized
};

class ParamValueQueue {
public:
    explicit ParamValueQueue(ParamID id);
    ParamValueQueue(const ParamValueQueue&) = delete;
    ParamValueQueue& operator=(const ParamValueQueue&) = delete;

    IParamValueQueue* queue() { return face_.pointer(); }

    ParamID id;
    struct Point {
        int32_t offset;
        ParamValue value;
    };
    std::vector<Point> points;

    // Faults: getPoint answers this code (and writes nothing) instead of the
    // point; getPointCount answers this count instead of the real one.
    std::optional<tresult> getPointFailure;
    std::optional<int32_t> pointCountAnswer;

    // "getParameterId", "getPointCount", "getPoint(i)", "addPoint(o,v)".
    const CallLog& log() const { return log_; }
    int64_t refCount() const { return refs_.value(); }

private:
    static tresult queryInterface(IParamValueQueue* self, const unsigned char* iid, void** out);
    static uint32_t addRef(IParamValueQueue* self);
    static uint32_t release(IParamValueQueue* self);
    static ParamID getParameterId(IParamValueQueue* self);
    static int32_t getPointCount(IParamValueQueue* self);
    static tresult getPoint(IParamValueQueue* self, int32_t index, int32_t* offset, ParamValue* value);
    static tresult addPoint(IParamValueQueue* self, int32_t offset, ParamValue value, int32_t* index);
    static const IParamValueQueueVtbl table;

    Face<IParamValueQueue, ParamValueQueue> face_;
    RefCount refs_;
    CallLog log_;
};

class ParameterChanges {
public:
    ParameterChanges();
    // One queue per parameter ID, in the order the IDs first appear; each
    // queue keeps its points in list order.
    explicit ParameterChanges(const std::vector<ParameterPoint>& points);
    ParameterChanges(const ParameterChanges&) = delete;
    ParameterChanges& operator=(const ParameterChanges&) = delete;

    IParameterChanges* changes() { return face_.pointer(); }

    size_t queueCount() const { return queues_.size(); }
    ParamValueQueue& queue(size_t index) { return *queues_.at(index); }
    ParamValueQueue& addQueue(ParamID id);
    // Every point of every queue, queue by queue.
    std::vector<ParameterPoint> points() const;

    // Faults: getParameterData answers null for these indices;
    // getParameterCount answers this count instead of the real one.
    std::set<int32_t> nullQueues;
    std::optional<int32_t> parameterCountAnswer;

    // "getParameterCount", "getParameterData(i)", "addParameterData(id)".
    const CallLog& log() const { return log_; }
    int64_t refCount() const { return refs_.value(); }

private:
    static tresult queryInterface(IParameterChanges* self, const unsigned char* iid, void** out);
    static uint32_t addRef(IParameterChanges* self);
    static uint32_t release(IParameterChanges* self);
    static int32_t getParameterCount(IParameterChanges* self);
    static IParamValueQueue* getParameterData(IParameterChanges* self, int32_t index);
    static IParamValueQueue* addParameterData(IParameterChanges* self, const ParamID* id, int32_t* index);
    static const IParameterChangesVtbl table;

    Face<IParameterChanges, ParameterChanges> face_;
    RefCount refs_;
    CallLog log_;
    std::vector<std::unique_ptr<ParamValueQueue>> queues_;
};

}  // namespace host
