// Stream formats, the sample rate, the input source and the slice length:
// the set-up that Initialize turns into buffers and an engine. Formats and
// lengths change only while uninitialized; setting the value already there
// succeeds at any time.

#include "au/properties.h"
#include "core/sample_rate.h"

OSStatus auCheckFormat(const AudioStreamBasicDescription& format) {
    const AudioFormatFlags flags = format.mFormatFlags;
    const bool floats = (flags & kAudioFormatFlagIsFloat) && !(flags & kAudioFormatFlagIsSignedInteger) &&
                        !(flags & kAudioFormatFlagIsBigEndian);
    const bool oneSamplePerBuffer = (flags & kAudioFormatFlagIsNonInterleaved) && format.mBitsPerChannel == 32 &&
                                    format.mBytesPerFrame == 4 && format.mBytesPerPacket == 4 &&
                                    format.mFramesPerPacket == 1;
    if (format.mFormatID != kAudioFormatLinearPCM || !floats || !oneSamplePerBuffer ||
        !auChannelCountPublished(format.mChannelsPerFrame) || !sampleRateIsUsable(format.mSampleRate))
        return kAudioUnitErr_FormatNotSupported;
    return noErr;
}

// The fields a setter gives (all but the reserved word).
static bool sameFormat(const AudioStreamBasicDescription& a, const AudioStreamBasicDescription& b) {
    return a.mSampleRate == b.mSampleRate && a.mFormatID == b.mFormatID && a.mFormatFlags == b.mFormatFlags &&
           a.mBytesPerPacket == b.mBytesPerPacket && a.mFramesPerPacket == b.mFramesPerPacket &&
           a.mBytesPerFrame == b.mBytesPerFrame && a.mChannelsPerFrame == b.mChannelsPerFrame &&
           a.mBitsPerChannel == b.mBitsPerChannel;
}

// An input fed by a connection has the source's format; the connection
// sets it.
OSStatus auSetStreamFormat(AuInstance* instance, AuSide side, const AudioStreamBasicDescription& format) {
    if (sameFormat(format, instance->format[side])) return noErr;
    if (instance->initialized) return kAudioUnitErr_Initialized;
    if (side == kAuInput && instance->connection.sourceAudioUnit) return kAudioUnitErr_PropertyNotWritable;
    if (const OSStatus status = auCheckFormat(format)) return status;
    instance->format[side] = format;
    instance->format[side].mReserved = 0;
    return noErr;
}

OSStatus auSetSampleRate(AuInstance* instance, AuSide side, Float64 rate) {
    AudioStreamBasicDescription format = instance->format[side];
    format.mSampleRate = rate;
    return auSetStreamFormat(instance, side, format);
}

// A source's output format becomes the input's, read with the imported
// AudioUnitGetProperty; a format the unit cannot run refuses the
// connection. While initialized only a source of the input's format is
// taken. A null source disconnects. A connection replaces a callback.
OSStatus auSetConnection(AuInstance* instance, const AudioUnitConnection& connection) {
    if (connection.destInputNumber != 0) return kAudioUnitErr_InvalidElement;
    if (connection.sourceAudioUnit) {
        AudioStreamBasicDescription format{};
        UInt32 size = sizeof format;
        const OSStatus status = AudioUnitGetProperty(connection.sourceAudioUnit, kAudioUnitProperty_StreamFormat,
                                                     kAudioUnitScope_Output, connection.sourceOutputNumber, &format,
                                                     &size);
        if (status != noErr) return status;
        if (size < kAudioStreamBasicDescriptionSetSize) return kAudioUnitErr_FormatNotSupported;
        if (const OSStatus refused = auCheckFormat(format)) return refused;
        const bool adopted = !sameFormat(format, instance->format[kAuInput]);
        if (adopted) {
            if (instance->initialized) return kAudioUnitErr_FormatNotSupported;
            instance->format[kAuInput] = format;
            instance->format[kAuInput].mReserved = 0;
        }
        instance->callback = AURenderCallbackStruct{};
        instance->connection = connection;
        if (adopted) auNotifyListeners(instance, kAudioUnitProperty_StreamFormat, kAudioUnitScope_Input, 0);
        return noErr;
    }
    instance->connection = connection;
    return noErr;
}

// A null proc disconnects; a callback replaces a connection.
OSStatus auSetRenderCallback(AuInstance* instance, const AURenderCallbackStruct& callback) {
    if (callback.inputProc) instance->connection = AudioUnitConnection{};
    instance->callback = callback;
    return noErr;
}

// At least one frame and at most kAuLargestMaxFrames, which keeps the
// buffers Initialize allocates within a few megabytes.
OSStatus auSetMaximumFrames(AuInstance* instance, UInt32 frames) {
    if (frames == instance->maxFrames) return noErr;
    if (instance->initialized) return kAudioUnitErr_Initialized;
    if (frames == 0 || frames > kAuLargestMaxFrames) return kAudioUnitErr_InvalidPropertyValue;
    instance->maxFrames = frames;
    return noErr;
}
