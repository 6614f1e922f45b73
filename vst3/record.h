#pragma once
// What every record of the module shares: finding the record from one of its
// interface pointers, the one table that says which interfaces it answers,
// and the reference count behind all of them.

#include <stddef.h>
#include <stdint.h>

#include "abi/abi.h"

// Each interface pointer is the address of that interface's table field
// inside the record.
#define VST3_RECORD(Type, field, interfacePointer) \
    (reinterpret_cast<Type*>(reinterpret_cast<char*>(interfacePointer) - offsetof(Type, field)))

// One interface a record answers: its identifier, the offset of the field
// whose address answers it, and whether the factory hands it out when it
// creates the record (queryInterface answers every entry).
struct RecordInterface {
    const Tuid* iid;
    size_t field;
    bool fromFactory;
};

struct RecordInterfaces {
    const RecordInterface* entries;
    size_t count;
};

// The entry that answers `iid`, or null.
inline const RecordInterface* recordInterfaceFor(const RecordInterfaces& interfaces, const unsigned char* iid) {
    for (size_t i = 0; i < interfaces.count; ++i)
        if (tuidEqual(iid, *interfaces.entries[i].iid)) return &interfaces.entries[i];
    return nullptr;
}

inline void* recordInterfacePointer(void* record, const RecordInterface* entry) {
    return static_cast<char*>(record) + entry->field;
}

// FUnknown::queryInterface for any record: kInvalidArgument for a null iid or
// obj, kNoInterface (with *obj null) for an interface the record does not
// answer, otherwise the interface with a new reference for the caller.
template <class Record>
inline tresult recordQueryInterface(Record* record, const RecordInterfaces& interfaces, const unsigned char* iid,
                                    void** obj) {
    if (!obj || !iid) return kInvalidArgument;
    const RecordInterface* entry = recordInterfaceFor(interfaces, iid);
    if (!entry) {
        *obj = nullptr;
        return kNoInterface;
    }
    *obj = recordInterfacePointer(record, entry);
    ++record->refCount;
    return kResultOk;
}

template <class Record>
inline uint32_t recordAddRef(Record* record) {
    return ++record->refCount;
}

// Drops one reference; the last one has the record give back what it holds
// (`finish`, if any) and hands it to `deallocate`, the C heap's free. (This
// header is read by host-side code too, so it names no C function itself.)
template <class Record>
inline uint32_t recordRelease(Record* record, void (*finish)(Record*), void (*deallocate)(void*)) {
    const uint32_t count = --record->refCount;
    if (count == 0) {
        if (finish) finish(record);
        deallocate(record);
    }
    return count;
}
