#pragma once
// The properties the unit answers, beyond the dispatch in properties.cpp:
// each group in its own file, each function given a checked scope, element
// and size.

#include "au/instance.h"

// au/formats.cpp
// Whether `format` is one the unit runs: linear PCM, 32-bit native-endian
// float, one channel per buffer, a published channel count and a rate the
// engine can glide at. FormatNotSupported otherwise.
OSStatus auCheckFormat(const AudioStreamBasicDescription& format);
OSStatus auSetStreamFormat(AuInstance* instance, AuSide side, const AudioStreamBasicDescription& format);
OSStatus auSetSampleRate(AuInstance* instance, AuSide side, Float64 rate);
OSStatus auSetConnection(AuInstance* instance, const AudioUnitConnection& connection);
OSStatus auSetRenderCallback(AuInstance* instance, const AURenderCallbackStruct& callback);
OSStatus auSetMaximumFrames(AuInstance* instance, UInt32 frames);

// au/parameter_info.cpp
void auParameterList(AudioUnitParameterID* ids);
// The description of parameter `id`, its name +1; InvalidParameter for an
// unknown one, MemFull when the name cannot be made.
OSStatus auParameterInfo(AudioUnitParameterID id, AudioUnitParameterInfo* info);
OSStatus auStringFromValue(AuInstance* instance, AudioUnitParameterStringFromValue* io);
OSStatus auValueFromString(AudioUnitParameterValueFromString* io);

// au/class_info.cpp
// A new dictionary of the standard keys and the state bytes, +1.
OSStatus auCopyClassInfo(AuInstance* instance, CFPropertyListRef* out);
// Takes a dictionary such as auCopyClassInfo makes; anything else is
// refused with nothing changed.
OSStatus auSetClassInfo(AuInstance* instance, CFPropertyListRef dictionary);

// au/factory_presets.cpp
// A new array, +1, of pointers to the instance's factory preset records,
// which stay the unit's; MemFull when a name cannot be made.
OSStatus auCopyFactoryPresets(AuInstance* instance, CFArrayRef* out);
// Puts the parameters at factory preset `number`'s values and makes it the
// present preset; InvalidPropertyValue for a number that is none, with
// nothing changed.
OSStatus auSelectFactoryPreset(AuInstance* instance, SInt32 number);

// au/cf_text.cpp
// A new CFString of an ASCII text, +1, or null.
CFStringRef auCopyString(const char* text);
// The same of the parameter table's UTF-16 names and value texts (ASCII).
CFStringRef auCopyString(const char16_t* text);
