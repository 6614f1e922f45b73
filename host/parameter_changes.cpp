/*
 * Presents one block's parameter changes to a module through two interfaces: a list of queues, and
 * the points inside each queue. A list built from points groups them by ID; the module then asks
 * for a count, fetches a queue by index and reads its points by index. Output takes the reverse
 * path, as addParameterData finds or creates a queue and addPoint appends to it. Where a fault
 * field exists for a call, it is consulted before the stored data.
 */
#include "host/parameter_changes.h"

#include <cstdio>

namespace host {

// The text is always ten characters plus the terminator, which fits the buffer: ID 26 becomes
// "0x0000001a".
static std::string idText(ParamID id) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08x", static_cast<unsigned>(id));
    return text;
}

// --- ParamValueQueue ---------------------------------------------------------

const IParamValueQueueVtbl ParamValueQueue::table = {
    .queryInterface = ParamValueQueue::queryInterface,
    .addRef = ParamValueQueue::addRef,
    .release = ParamValueQueue::release,
    .getParameterId = ParamValueQueue::getParameterId,
    .getPointCount = ParamValueQueue::getPointCount,
    .getPoint = ParamValueQueue::getPoint,
    .addPoint = ParamValueQueue::addPoint,
};

using QueueFace = Face<IParamValueQueue, ParamValueQueue>;

// face_ is given this object's address, so a queue must stay where it was built. ParameterChanges
// holds its queues through unique_ptr, which keeps them in place while its vector grows.
ParamValueQueue::ParamValueQueue(ParamID queueId) : id(queueId), face_{&table, this} {}

tresult ParamValueQueue::queryInterface(IParamValueQueue* self, const unsigned char* iid, void** out) {
    ParamValueQueue& q = QueueFace::of(self);
    q.log_.add("queryInterface");
    return answerQuery(iid, out, self, q.refs_, {&Steinberg_FUnknown_iid, &Steinberg_Vst_IParamValueQueue_iid});
}

uint32_t ParamValueQueue::addRef(IParamValueQueue* self) { return QueueFace::of(self).refs_.add(); }
uint32_t ParamValueQueue::release(IParamValueQueue* self) { return QueueFace::of(self).refs_.drop(); }

ParamID ParamValueQueue::getParameterId(IParamValueQueue* self) {
    ParamValueQueue& q = QueueFace::of(self);
    q.log_.add("getParameterId");
    return q.id;
}

int32_t ParamValueQueue::getPointCount(IParamValueQueue* self) {
    ParamValueQueue& q = QueueFace::of(self);
    q.log_.add("getPointCount");
    // The substituted count does not alter what getPoint accepts. With 2 points and an answer of
    // 5, the module is told 5, but getPoint(2) is still refused with kInvalidArgument.
    return q.pointCountAnswer ? *q.pointCountAnswer : static_cast<int32_t>(q.points.size());
}

tresult ParamValueQueue::getPoint(IParamValueQueue* self, int32_t index, int32_t* offset, ParamValue* value) {
    ParamValueQueue& q = QueueFace::of(self);
    q.log_.add("getPoint(" + std::to_string(index) + ")");
    // Tested before the index and the pointers, so the chosen code comes back for any arguments.
    if (q.getPointFailure) return *q.getPointFailure;
    if (index < 0 || static_cast<size_t>(index) >= q.points.size()) return kInvalidArgument;
    if (!offset || !value) return kInvalidArgument;
    *offset = q.points[static_cast<size_t>(index)].offset;
    *value = q.points[static_cast<size_t>(index)].value;
    return kResultOk;
}

tresult ParamValueQueue::addPoint(IParamValueQueue* self, int32_t offset, ParamValue value, int32_t* index) {
    ParamValueQueue& q = QueueFace::of(self);
    // std::to_string prints a floating-point value with six decimals, so a point of 0.5 at offset
    // 0 is logged as "addPoint(0,0.500000)".
    q.log_.add("addPoint(" + std::to_string(offset) + "," + std::to_string(value) + ")");
    // Points keep the order of the calls: they are neither sorted by offset nor merged, so two
    // points at the same offset get two indices.
    q.points.push_back({offset, value});
    if (index) *index = static_cast<int32_t>(q.points.size() - 1);
    return kResultOk;
}

// --- ParameterChanges --------------------------------------------------------

const IParameterChangesVtbl ParameterChanges::table = {
    .queryInterface = ParameterChanges::queryInterface,
    .addRef = ParameterChanges::addRef,
    .release = ParameterChanges::release,
    .getParameterCount = ParameterChanges::getParameterCount,
    .getParameterData = ParameterChanges::getParameterData,
    .addParameterData = ParameterChanges::addParameterData,
};

using ChangesFace = Face<IParameterChanges, ParameterChanges>;

ParameterChanges::ParameterChanges() : face_{&table, this} {}

// Points for IDs 7, 9 and 7 again make two queues: the first, for 7, holds two points, and the
// second, for 9, holds one.
ParameterChanges::ParameterChanges(const std::vector<ParameterPoint>& points) : face_{&table, this} {
    for (const ParameterPoint& point : points) {
        ParamValueQueue* target = nullptr;
        for (auto& queue : queues_)
            if (queue->id == point.id) target = queue.get();
        if (!target) target = &addQueue(point.id);
        target->points.push_back({point.offset, point.value});
    }
}

// No search for an existing ID happens here; the constructor and addParameterData look first and
// call this when they find none. The returned reference stays valid as more queues are added,
// because the vector moves pointers and not the queues themselves.
ParamValueQueue& ParameterChanges::addQueue(ParamID id) {
    queues_.push_back(std::make_unique<ParamValueQueue>(id));
    return *queues_.back();
}

// The result follows the queues, not the list the object was built from: points given for IDs 7,
// 9, 7 come back as 7, 7, 9.
std::vector<ParameterPoint> ParameterChanges::points() const {
    std::vector<ParameterPoint> all;
    for (const auto& queue : queues_)
        for (const ParamValueQueue::Point& point : queue->points) all.push_back({queue->id, point.offset, point.value});
    return all;
}

tresult ParameterChanges::queryInterface(IParameterChanges* self, const unsigned char* iid, void** out) {
    ParameterChanges& c = ChangesFace::of(self);
    c.log_.add("queryInterface");
    return answerQuery(iid, out, self, c.refs_, {&Steinberg_FUnknown_iid, &Steinberg_Vst_IParameterChanges_iid});
}

uint32_t ParameterChanges::addRef(IParameterChanges* self) { return ChangesFace::of(self).refs_.add(); }
uint32_t ParameterChanges::release(IParameterChanges* self) { return ChangesFace::of(self).refs_.drop(); }

int32_t ParameterChanges::getParameterCount(IParameterChanges* self) {
    ParameterChanges& c = ChangesFace::of(self);
    c.log_.add("getParameterCount");
    return c.parameterCountAnswer ? *c.parameterCountAnswer : static_cast<int32_t>(c.queues_.size());
}

IParamValueQueue* ParameterChanges::getParameterData(IParameterChanges* self, int32_t index) {
    ParameterChanges& c = ChangesFace::of(self);
    c.log_.add("getParameterData(" + std::to_string(index) + ")");
    // An index listed here answers null even though a queue exists at it, and getParameterCount
    // still includes that queue.
    if (c.nullQueues.count(index)) return nullptr;
    if (index < 0 || static_cast<size_t>(index) >= c.queues_.size()) return nullptr;
    // The queue remains owned by this list, so the pointer is good for as long as the list lives.
    return c.queues_[static_cast<size_t>(index)]->queue();
}

IParamValueQueue* ParameterChanges::addParameterData(IParameterChanges* self, const ParamID* id, int32_t* index) {
    ParameterChanges& c = ChangesFace::of(self);
    // The log text reads the ID through the pointer, so null has to be turned away first; such a
    // call leaves no log entry.
    if (!id) return nullptr;
    c.log_.add("addParameterData(" + idText(*id) + ")");
    // Asking again for an ID already in the list returns the same queue and its index, so later
    // points join the earlier ones.
    for (size_t i = 0; i < c.queues_.size(); ++i) {
        if (c.queues_[i]->id == *id) {
            if (index) *index = static_cast<int32_t>(i);
            return c.queues_[i]->queue();
        }
    }
    ParamValueQueue& queue = c.addQueue(*id);
    if (index) *index = static_cast<int32_t>(c.queues_.size() - 1);
    return queue.queue();
}

}  // namespace host
