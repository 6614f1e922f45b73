#pragma once
// A block's parameter changes the way a real-time host keeps them: a few
// queues of one point each in storage that is set aside up front. No call
// allocates, logs or locks, so what a benchmark times or an allocation count
// sees during process() is the plug-in's own work. (ParameterChanges, with
// its faults and call log, is the host object for behaviour tests.)

#include <cstdint>

#include "host/host_object.h"

namespace host {

class PointChanges {
public:
    static constexpr int32_t maxQueues = 4;

    PointChanges();
    PointChanges(const PointChanges&) = delete;
    PointChanges& operator=(const PointChanges&) = delete;

    IParameterChanges* changes() { return face_.pointer(); }

    // No queue at all.
    void clear() { count_ = 0; }
    // The one point of `id`'s queue, added as a new queue if `id` has none
    // yet; false when all queues are taken.
    bool set(ParamID id, int32_t offset, ParamValue value);

private:
    struct Queue {
        Face<IParamValueQueue, Queue> face;
        ParamID id;
        int32_t offset;
        ParamValue value;
    };

    static tresult queryInterface(IParameterChanges* self, const unsigned char* iid, void** out);
    static uint32_t addRef(IParameterChanges* self);
    static uint32_t release(IParameterChanges* self);
    static int32_t getParameterCount(IParameterChanges* self);
    static IParamValueQueue* getParameterData(IParameterChanges* self, int32_t index);
    static IParamValueQueue* addParameterData(IParameterChanges* self, const ParamID* id, int32_t* index);
    static const IParameterChangesVtbl table;

    static tresult queueQueryInterface(IParamValueQueue* self, const unsigned char* iid, void** out);
    static uint32_t queueAddRef(IParamValueQueue* self);
    static uint32_t queueRelease(IParamValueQueue* self);
    static ParamID getParameterId(IParamValueQueue* self);
    static int32_t getPointCount(IParamValueQueue* self);
    static tresult getPoint(IParamValueQueue* self, int32_t index, int32_t* offset, ParamValue* value);
    static tresult addPoint(IParamValueQueue* self, int32_t offset, ParamValue value, int32_t* index);
    static const IParamValueQueueVtbl queueTable;

    Face<IParameterChanges, PointChanges> face_;
    Queue queues_[maxQueues];
    int32_t count_ = 0;
};

}  // namespace host
