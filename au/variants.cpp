// The channel configurations the unit publishes, mono and stereo: one table
// that SupportedNumChannels, the stream formats and Initialize all read.

#include "au/instance.h"

const AuVariant auVariants[kAuVariantCount] = {
    {1},
    {2},
};

const AuVariant* auVariantFor(uint32_t in, uint32_t out) {
    for (const AuVariant& variant : auVariants)
        if (variant.channels == in && variant.channels == out) return &variant;
    return nullptr;
}

bool auChannelCountPublished(uint32_t channels) {
    for (const AuVariant& variant : auVariants)
        if (variant.channels == channels) return true;
    return false;
}
