#pragma once
// Finds a record from one of its interface pointers: each interface pointer
// is the address of that interface's table field inside the record.

#include <stddef.h>

#define VST3_RECORD(Type, field, interfacePointer) \
    (reinterpret_cast<Type*>(reinterpret_cast<char*>(interfacePointer) - offsetof(Type, field)))
