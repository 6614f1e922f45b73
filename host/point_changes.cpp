/*
 * Offers a module one change point per parameter, held in a fixed number of slots. set fills or
 * overwrites a slot, and the interface functions then read the first count_ slots, each acting as
 * a queue with a single point. Both function tables recover their object through Face: the list
 * calls reach the PointChanges, the queue calls reach the slot itself.
 */
#include "host/point_changes.h"

namespace host {

// Owned by the code that made them and never counted: a module that adds or
// drops references changes nothing.
PointChanges::PointChanges() : face_{&table, this} {
    // Each slot's face is given that slot's own address, so a call on a queue pointer finds its
    // own ID, offset and value.
    for (Queue& q : queues_) q = Queue{{&queueTable, &q}, 0, 0, 0.0};
}

// A later call for the same ID replaces its point: setting 7, 9 and then 7 again leaves two slots,
// the first holding the newest offset and value. When the slots are full, a new ID is refused and
// nothing changes, but an ID already present can still be updated.
bool PointChanges::set(ParamID id, int32_t offset, ParamValue value) {
    int32_t i = 0;
    while (i < count_ && queues_[i].id != id) ++i;
    if (i == maxQueues) return false;
    if (i == count_) ++count_;
    queues_[i].id = id;
    queues_[i].offset = offset;
    queues_[i].value = value;
    return true;
}

tresult PointChanges::queryInterface(IParameterChanges* self, const unsigned char* iid, void** out) {
    if (!iid || !out) return kInvalidArgument;
    *out = nullptr;
    if (tuidEqual(iid, Steinberg_FUnknown_iid) || tuidEqual(iid, Steinberg_Vst_IParameterChanges_iid)) {
        *out = self;
        return kResultOk;
    }
    return kNoInterface;
}
uint32_t PointChanges::addRef(IParameterChanges*) { return 1; }
uint32_t PointChanges::release(IParameterChanges*) { return 1; }

int32_t PointChanges::getParameterCount(IParameterChanges* self) {
    return Face<IParameterChanges, PointChanges>::of(self).count_;
}

IParamValueQueue* PointChanges::getParameterData(IParameterChanges* self, int32_t index) {
    PointChanges& owner = Face<IParameterChanges, PointChanges>::of(self);
    // The bound is count_, not the number of slots, so slots that were never set are not handed
    // out.
    if (index < 0 || index >= owner.count_) return nullptr;
    return owner.queues_[index].face.pointer();
}

// A host's list for the plug-in's output would grow here; this one is input
// only.
IParamValueQueue* PointChanges::addParameterData(IParameterChanges*, const ParamID*, int32_t*) {
    return nullptr;
}

tresult PointChanges::queueQueryInterface(IParamValueQueue* self, const unsigned char* iid, void** out) {
    if (!iid || !out) return kInvalidArgument;
    *out = nullptr;
    if (tuidEqual(iid, Steinberg_FUnknown_iid) || tuidEqual(iid, Steinberg_Vst_IParamValueQueue_iid)) {
        *out = self;
        return kResultOk;
    }
    return kNoInterface;
}
uint32_t PointChanges::queueAddRef(IParamValueQueue*) { return 1; }
uint32_t PointChanges::queueRelease(IParamValueQueue*) { return 1; }

ParamID PointChanges::getParameterId(IParamValueQueue* self) {
    return Face<IParamValueQueue, Queue>::of(self).id;
}

// A slot holds exactly one point, which is why getPoint accepts index 0 alone.
int32_t PointChanges::getPointCount(IParamValueQueue*) { return 1; }

tresult PointChanges::getPoint(IParamValueQueue* self, int32_t index, int32_t* offset, ParamValue* value) {
    if (index != 0 || !offset || !value) return kInvalidArgument;
    const Queue& q = Face<IParamValueQueue, Queue>::of(self);
    *offset = q.offset;
    *value = q.value;
    return kResultOk;
}

// Refuses the point and leaves the caller's index unwritten.
tresult PointChanges::addPoint(IParamValueQueue*, int32_t, ParamValue, int32_t*) { return kResultFalse; }

// These entries are positional and must follow the member order of the table's struct. addRef and
// release have the same signature, so swapping them would still compile.
const IParameterChangesVtbl PointChanges::table = {
    queryInterface, addRef, release, getParameterCount, getParameterData, addParameterData};

const IParamValueQueueVtbl PointChanges::queueTable = {
    queueQueryInterface, queueAddRef, queueRelease, getParameterId, getPointCount, getPoint, addPoint};

}  // namespace host
