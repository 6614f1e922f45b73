#include "host/macho/core_foundation.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <array>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace host::macho {
namespace {

[[noreturn]] void die(const char* function, const std::string& why) {
    fprintf(stderr, "emberdrive CoreFoundation stand-in: %s: %s\n", function, why.c_str());
    abort();
}

// Type IDs: CFString's is 7 everywhere, as the compiler writes it into every
// constant string; the others are this stand-in's own.
enum : CFTypeID { kStringType = kCFStringTypeIDFixed, kDictionaryType = 18, kArrayType = 19, kDataType = 20, kNumberType = 22 };

// Every object made here is in live(); anything else must be a constant
// string, which starts with the compiler's isa.
struct Object {
    CFTypeID type;
    CFIndex retainCount = 1;
    bool immortal = false;  // __CFStringMakeConstantString's strings
    explicit Object(CFTypeID t) : type(t) {}
    virtual ~Object() = default;
};

struct String : Object {
    std::u16string units;
    String() : Object(kStringType) {}
};

struct Number : Object {
    bool isFloat;
    int64_t integer = 0;
    double real = 0;
    Number() : Object(kNumberType) {}
};

struct Data : Object {
    std::vector<UInt8> bytes;
    bool mutableBytes = false;
    CFIndex capacity = 0;  // 0: unlimited
    Data() : Object(kDataType) {}
};

struct Dictionary : Object {
    CFDictionaryKeyCallBacks keys{};
    CFDictionaryValueCallBacks values{};
    std::vector<std::pair<const void*, const void*>> entries;
    Dictionary() : Object(kDictionaryType) {}
    ~Dictionary() override;
};

struct Array : Object {
    CFArrayCallBacks callBacks{};
    std::vector<const void*> values;
    bool mutableValues = false;
    CFIndex capacity = 0;
    Array() : Object(kArrayType) {}
    ~Array() override;
};

// Releasing a container releases what it holds, which comes back here: one
// recursive lock around every object operation. The registries outlive
// every static destructor, which may still release objects.
std::recursive_mutex& lock() {
    static auto& mutex = *new std::recursive_mutex;
    return mutex;
}

std::unordered_set<const Object*>& live() {
    static auto& objects = *new std::unordered_set<const Object*>;
    return objects;
}

// The most recently freed objects keep their memory a while, so that one
// used again after its last release is named as such, not read freed.
class Graveyard {
public:
    void bury(Object* object) {
        object->~Object();
        graves_.insert(object);
        order_.push_back(object);
        if (order_.size() > kKept) {
            graves_.erase(order_.front());
            ::operator delete(static_cast<void*>(order_.front()));
            order_.pop_front();
        }
    }
    bool holds(const void* ref) const { return graves_.count(static_cast<const Object*>(ref)) != 0; }

private:
    static constexpr size_t kKept = 4096;
    std::unordered_set<const Object*> graves_;
    std::deque<Object*> order_;
};

Graveyard& graveyard() {
    static auto& dead = *new Graveyard;
    return dead;
}

template <class T>
T* made(T* object) {
    live().insert(object);
    return object;
}

const CFConstantStringRecord* asConstant(CFTypeRef ref) {
    const auto* record = static_cast<const CFConstantStringRecord*>(ref);
    if (record->isa != __CFConstantStringClassReference) return nullptr;
    if (record->flags != kCFConstantString8Bit && record->flags != kCFConstantStringUTF16) return nullptr;
    return record;
}

// The object behind `ref`, or null for a constant string; dies on anything
// that is neither (a freed object, a stray pointer).
Object* object(const char* function, CFTypeRef ref) {
    if (!ref) die(function, "called with a null object");
    auto* candidate = static_cast<const Object*>(ref);
    if (live().count(candidate)) return const_cast<Object*>(candidate);
    if (graveyard().holds(ref)) die(function, "not a live CoreFoundation object (released once too often)");
    if (asConstant(ref)) return nullptr;
    die(function, "not a live CoreFoundation object (released once too often, or never made)");
}

template <class T>
T& typed(const char* function, CFTypeRef ref, CFTypeID type) {
    Object* found = object(function, ref);
    if (!found || found->type != type)
        die(function, "an object of type " + std::to_string(CFGetTypeID(ref)) + " where type " + std::to_string(type) +
                          " belongs");
    return static_cast<T&>(*found);
}

void checkAllocator(const char* function, CFAllocatorRef allocator) {
    if (allocator) die(function, "only the default (null) allocator is provided");
}

// --- Text -------------------------------------------------------------------

std::u16string unitsOf(const char* function, CFStringRef string) {
    Object* found = object(function, string);
    if (found) {
        if (found->type != kStringType) die(function, "not a string");
        return static_cast<String*>(found)->units;
    }
    const CFConstantStringRecord* record = asConstant(string);
    if (record->length < 0) die(function, "a constant string of negative length");
    std::u16string units;
    if (record->flags == kCFConstantString8Bit) {
        const auto* bytes = static_cast<const unsigned char*>(record->data);
        for (CFIndex i = 0; i < record->length; ++i) units.push_back(bytes[i]);
    } else {
        const auto* source = static_cast<const char16_t*>(record->data);
        units.assign(source, source + record->length);
    }
    return units;
}

bool asciiLike(CFStringEncoding encoding) {
    return encoding == kCFStringEncodingASCII || encoding == kCFStringEncodingMacRoman;
}

void checkEncoding(const char* function, CFStringEncoding encoding) {
    if (encoding != kCFStringEncodingUTF8 && !asciiLike(encoding))
        die(function, "encoding " + std::to_string(encoding) + " is not provided (UTF-8 and ASCII are)");
}

// Null when `text` is not valid in `encoding`. MacRoman's upper half is not
// provided: a byte there ends the process rather than decode wrongly.
std::optional<std::u16string> decode(const char* function, const char* text, CFStringEncoding encoding) {
    checkEncoding(function, encoding);
    std::u16string units;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    for (size_t i = 0; bytes[i];) {
        const unsigned char lead = bytes[i];
        if (lead < 0x80) {
            units.push_back(lead);
            ++i;
            continue;
        }
        if (encoding == kCFStringEncodingMacRoman) die(function, "MacRoman beyond ASCII is not provided");
        if (encoding == kCFStringEncodingASCII) return std::nullopt;
        const int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
        if (extra < 0 || lead > 0xF4) return std::nullopt;
        uint32_t code = lead & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) {
            if ((bytes[i + k] & 0xC0) != 0x80) return std::nullopt;
            code = code << 6 | (bytes[i + k] & 0x3F);
        }
        static const uint32_t smallest[] = {0, 0x80, 0x800, 0x10000};
        if (code < smallest[extra] || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000)) return std::nullopt;
        if (code >= 0x10000) {
            units.push_back(char16_t(0xD800 + ((code - 0x10000) >> 10)));
            units.push_back(char16_t(0xDC00 + ((code - 0x10000) & 0x3FF)));
        } else {
            units.push_back(char16_t(code));
        }
        i += size_t(extra) + 1;
    }
    return units;
}

// Null when a character has no form in `encoding` (or a surrogate is unpaired).
std::optional<std::string> encode(const std::u16string& units, CFStringEncoding encoding) {
    std::string text;
    for (size_t i = 0; i < units.size(); ++i) {
        uint32_t code = units[i];
        if (code < 0x80) {
            text.push_back(char(code));
            continue;
        }
        if (asciiLike(encoding)) return std::nullopt;
        if (code >= 0xD800 && code < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000)
            code = 0x10000 + ((code - 0xD800) << 10) + (units[++i] - 0xDC00);
        else if (code >= 0xD800 && code < 0xE000)
            return std::nullopt;
        if (code < 0x800) {
            text.push_back(char(0xC0 | code >> 6));
        } else if (code < 0x10000) {
            text.push_back(char(0xE0 | code >> 12));
            text.push_back(char(0x80 | (code >> 6 & 0x3F)));
        } else {
            text.push_back(char(0xF0 | code >> 18));
            text.push_back(char(0x80 | (code >> 12 & 0x3F)));
            text.push_back(char(0x80 | (code >> 6 & 0x3F)));
        }
        text.push_back(char(0x80 | (code & 0x3F)));
    }
    return text;
}

// --- Numbers ----------------------------------------------------------------

bool floatType(CFNumberType type) {
    return type == kCFNumberFloat32Type || type == kCFNumberFloat64Type || type == kCFNumberFloatType ||
           type == kCFNumberDoubleType;
}

// The size in bytes of an integer type, 0 for a float type; dies on a type
// CoreFoundation does not have.
size_t integerSize(const char* function, CFNumberType type) {
    switch (type) {
    case kCFNumberSInt8Type:
    case kCFNumberCharType: return 1;
    case kCFNumberSInt16Type:
    case kCFNumberShortType: return 2;
    case kCFNumberSInt32Type:
    case kCFNumberIntType: return 4;
    case kCFNumberSInt64Type:
    case kCFNumberLongType:
    case kCFNumberLongLongType:
    case kCFNumberCFIndexType: return 8;
    case kCFNumberFloat32Type:
    case kCFNumberFloat64Type:
    case kCFNumberFloatType:
    case kCFNumberDoubleType: return 0;
    default: die(function, "number type " + std::to_string(type) + " does not exist");
    }
}

bool singlePrecision(CFNumberType type) { return type == kCFNumberFloat32Type || type == kCFNumberFloatType; }

// --- Callbacks of the CF types ----------------------------------------------

const void* typeRetain(CFAllocatorRef, const void* value) { return CFRetain(value); }
void typeRelease(CFAllocatorRef, const void* value) { CFRelease(value); }
CFStringRef typeCopyDescription(const void*) { die("copyDescription", "descriptions are not provided"); }

// CFEqual for what a unit keys and stores: strings by their text, numbers
// by value, data by bytes.
Boolean typeEqual(const void* a, const void* b) {
    if (a == b) return true;
    const CFTypeID type = CFGetTypeID(a);
    if (type != CFGetTypeID(b)) return false;
    switch (type) {
    case kStringType: return unitsOf("CFEqual", CFStringRef(a)) == unitsOf("CFEqual", CFStringRef(b));
    case kDataType: return static_cast<const Data*>(a)->bytes == static_cast<const Data*>(b)->bytes;
    case kNumberType: {
        const auto& x = *static_cast<const Number*>(a);
        const auto& y = *static_cast<const Number*>(b);
        if (x.isFloat || y.isFloat)
            return (x.isFloat ? x.real : double(x.integer)) == (y.isFloat ? y.real : double(y.integer));
        return x.integer == y.integer;
    }
    default: die("CFEqual", "comparing containers is not provided");
    }
}

CFHashCode typeHash(const void* value) {
    if (CFGetTypeID(value) != kStringType) die("CFHash", "only strings are hashed here");
    CFHashCode hash = 5381;
    for (char16_t unit : unitsOf("CFHash", CFStringRef(value))) hash = hash * 33 + unit;
    return hash;
}

// A key or value through its callbacks (null ones hold plain pointers).
template <class CallBacks>
const void* retained(const CallBacks& callBacks, const void* value) {
    return callBacks.retain ? callBacks.retain(nullptr, value) : value;
}
template <class CallBacks>
void released(const CallBacks& callBacks, const void* value) {
    if (callBacks.release) callBacks.release(nullptr, value);
}

bool keysEqual(const CFDictionaryKeyCallBacks& callBacks, const void* a, const void* b) {
    return callBacks.equal ? bool(callBacks.equal(a, b)) : a == b;
}

Dictionary::~Dictionary() {
    for (auto [key, value] : entries) {
        released(values, value);
        released(keys, key);
    }
}

Array::~Array() {
    for (const void* value : values) released(callBacks, value);
}

const std::pair<const void*, const void*>* entryOf(const Dictionary& dictionary, const void* key) {
    for (const auto& entry : dictionary.entries)
        if (keysEqual(dictionary.keys, entry.first, key)) return &entry;
    return nullptr;
}

}  // namespace

long liveCoreFoundationObjects() {
    std::lock_guard guard(lock());
    long count = 0;
    for (const Object* object : live()) count += !object->immortal;
    return count;
}

std::string stringText(CFStringRef string) {
    std::lock_guard guard(lock());
    const std::optional<std::string> text = encode(unitsOf("stringText", string), kCFStringEncodingUTF8);
    if (!text) die("stringText", "a string with an unpaired surrogate");
    return *text;
}

}  // namespace host::macho

using namespace host::macho;

extern "C" {

const CFAllocatorRef kCFAllocatorDefault = nullptr;
// Only its address matters: the isa of every constant string.
int __CFConstantStringClassReference[24];

const CFDictionaryKeyCallBacks kCFTypeDictionaryKeyCallBacks = {0, typeRetain, typeRelease, typeCopyDescription,
                                                                 typeEqual, typeHash};
const CFDictionaryValueCallBacks kCFTypeDictionaryValueCallBacks = {0, typeRetain, typeRelease, typeCopyDescription,
                                                                     typeEqual};
const CFArrayCallBacks kCFTypeArrayCallBacks = {0, typeRetain, typeRelease, typeCopyDescription, typeEqual};

CFTypeRef CFRetain(CFTypeRef ref) {
    std::lock_guard guard(lock());
    if (Object* found = object("CFRetain", ref)) ++found->retainCount;
    return ref;
}

void CFRelease(CFTypeRef ref) {
    std::lock_guard guard(lock());
    Object* found = object("CFRelease", ref);
    if (!found || found->immortal || --found->retainCount > 0) return;
    live().erase(found);
    graveyard().bury(found);
}

CFIndex CFGetRetainCount(CFTypeRef ref) {
    std::lock_guard guard(lock());
    Object* found = object("CFGetRetainCount", ref);
    // Constant strings live for ever; CoreFoundation answers them so too.
    return !found || found->immortal ? CFIndex(INT64_MAX) : found->retainCount;
}

CFTypeID CFGetTypeID(CFTypeRef ref) {
    std::lock_guard guard(lock());
    Object* found = object("CFGetTypeID", ref);
    return found ? found->type : kStringType;
}

CFTypeID CFStringGetTypeID(void) { return kStringType; }
CFTypeID CFNumberGetTypeID(void) { return kNumberType; }
CFTypeID CFDataGetTypeID(void) { return kDataType; }
CFTypeID CFDictionaryGetTypeID(void) { return kDictionaryType; }
CFTypeID CFArrayGetTypeID(void) { return kArrayType; }

// --- Strings ----------------------------------------------------------------

CFStringRef CFStringCreateWithCString(CFAllocatorRef allocator, const char* text, CFStringEncoding encoding) {
    std::lock_guard guard(lock());
    checkAllocator("CFStringCreateWithCString", allocator);
    if (!text) die("CFStringCreateWithCString", "a null text");
    std::optional<std::u16string> units = decode("CFStringCreateWithCString", text, encoding);
    if (!units) return nullptr;
    String* string = made(new String);
    string->units = std::move(*units);
    return reinterpret_cast<CFStringRef>(static_cast<Object*>(string));
}

// One string per text for the life of the process, as CFSTR's are.
CFStringRef __CFStringMakeConstantString(const char* text) {
    std::lock_guard guard(lock());
    if (!text) die("__CFStringMakeConstantString", "a null text");
    static auto& interned = *new std::map<std::string, String*>;
    String*& string = interned[text];
    if (!string) {
        std::optional<std::u16string> units = decode("__CFStringMakeConstantString", text, kCFStringEncodingUTF8);
        if (!units) die("__CFStringMakeConstantString", "the text is not UTF-8");
        string = made(new String);
        string->units = std::move(*units);
        string->immortal = true;
    }
    return reinterpret_cast<CFStringRef>(static_cast<Object*>(string));
}

CFIndex CFStringGetLength(CFStringRef string) {
    std::lock_guard guard(lock());
    return CFIndex(unitsOf("CFStringGetLength", string).size());
}

// At most three bytes of UTF-8 for each UTF-16 unit (a pair makes four).
CFIndex CFStringGetMaximumSizeForEncoding(CFIndex length, CFStringEncoding encoding) {
    checkEncoding("CFStringGetMaximumSizeForEncoding", encoding);
    if (length < 0) die("CFStringGetMaximumSizeForEncoding", "a negative length");
    return encoding == kCFStringEncodingUTF8 ? length * 3 : length;
}

Boolean CFStringGetCString(CFStringRef string, char* buffer, CFIndex bufferSize, CFStringEncoding encoding) {
    std::lock_guard guard(lock());
    checkEncoding("CFStringGetCString", encoding);
    if (!buffer) die("CFStringGetCString", "a null buffer");
    const std::optional<std::string> text = encode(unitsOf("CFStringGetCString", string), encoding);
    if (!text || bufferSize < 0 || text->size() + 1 > size_t(bufferSize)) return false;
    memcpy(buffer, text->c_str(), text->size() + 1);
    return true;
}

// Never a pointer: CoreFoundation may answer null for any string, and a unit
// that relies on a pointer is caught here rather than on some Mac.
const char* CFStringGetCStringPtr(CFStringRef string, CFStringEncoding encoding) {
    std::lock_guard guard(lock());
    checkEncoding("CFStringGetCStringPtr", encoding);
    unitsOf("CFStringGetCStringPtr", string);
    return nullptr;
}

// --- Numbers ----------------------------------------------------------------

CFNumberRef CFNumberCreate(CFAllocatorRef allocator, CFNumberType type, const void* value) {
    std::lock_guard guard(lock());
    checkAllocator("CFNumberCreate", allocator);
    if (!value) die("CFNumberCreate", "a null value");
    const size_t size = integerSize("CFNumberCreate", type);
    Number* number = made(new Number);
    number->isFloat = floatType(type);
    if (singlePrecision(type)) {
        float single;
        memcpy(&single, value, sizeof single);
        number->real = single;
    } else if (number->isFloat) {
        memcpy(&number->real, value, sizeof number->real);
    } else if (size == 1) {
        number->integer = *static_cast<const int8_t*>(value);
    } else if (size == 2) {
        int16_t v;
        memcpy(&v, value, sizeof v);
        number->integer = v;
    } else if (size == 4) {
        int32_t v;
        memcpy(&v, value, sizeof v);
        number->integer = v;
    } else {
        memcpy(&number->integer, value, sizeof number->integer);
    }
    return reinterpret_cast<CFNumberRef>(static_cast<Object*>(number));
}

// A conversion that loses (a fraction, a value out of range, precision)
// writes the nearest value the type holds and answers false.
Boolean CFNumberGetValue(CFNumberRef ref, CFNumberType type, void* value) {
    std::lock_guard guard(lock());
    const Number& number = typed<Number>("CFNumberGetValue", ref, kNumberType);
    if (!value) die("CFNumberGetValue", "a null value");
    const size_t size = integerSize("CFNumberGetValue", type);
    if (floatType(type)) {
        const double real = number.isFloat ? number.real : double(number.integer);
        // 2^63, the nearest double to the largest integers, is not one itself.
        const bool exact = number.isFloat || (real != 0x1p63 && int64_t(real) == number.integer);
        if (singlePrecision(type)) {
            const float single = float(real);
            memcpy(value, &single, sizeof single);
            return exact && (double(single) == real || isnan(real));
        }
        memcpy(value, &real, sizeof real);
        return exact;
    }
    const int64_t lowest = size == 8 ? INT64_MIN : -(int64_t(1) << (8 * size - 1));
    const int64_t highest = size == 8 ? INT64_MAX : (int64_t(1) << (8 * size - 1)) - 1;
    int64_t integer;
    bool exact;
    if (number.isFloat) {
        const double real = number.real;
        if (isnan(real)) {
            integer = 0;
            exact = false;
        } else if (real <= double(lowest)) {
            integer = lowest;
            exact = real == double(lowest);
        } else if (real >= double(highest)) {
            integer = highest;
            exact = size < 8 && real == double(highest);
        } else {
            integer = int64_t(real);
            exact = double(integer) == real;
        }
    } else {
        integer = number.integer < lowest ? lowest : number.integer > highest ? highest : number.integer;
        exact = integer == number.integer;
    }
    if (size == 1) {
        const int8_t v = int8_t(integer);
        memcpy(value, &v, sizeof v);
    } else if (size == 2) {
        const int16_t v = int16_t(integer);
        memcpy(value, &v, sizeof v);
    } else if (size == 4) {
        const int32_t v = int32_t(integer);
        memcpy(value, &v, sizeof v);
    } else {
        memcpy(value, &integer, sizeof integer);
    }
    return exact;
}

// --- Data -------------------------------------------------------------------

CFDataRef CFDataCreate(CFAllocatorRef allocator, const UInt8* bytes, CFIndex length) {
    std::lock_guard guard(lock());
    checkAllocator("CFDataCreate", allocator);
    if (length < 0 || (length > 0 && !bytes)) die("CFDataCreate", "a negative length or null bytes");
    Data* data = made(new Data);
    data->bytes.assign(bytes, bytes + length);
    return reinterpret_cast<CFDataRef>(static_cast<Object*>(data));
}

CFMutableDataRef CFDataCreateMutable(CFAllocatorRef allocator, CFIndex capacity) {
    std::lock_guard guard(lock());
    checkAllocator("CFDataCreateMutable", allocator);
    if (capacity < 0) die("CFDataCreateMutable", "a negative capacity");
    Data* data = made(new Data);
    data->mutableBytes = true;
    data->capacity = capacity;
    return reinterpret_cast<CFMutableDataRef>(static_cast<Object*>(data));
}

void CFDataAppendBytes(CFMutableDataRef ref, const UInt8* bytes, CFIndex length) {
    std::lock_guard guard(lock());
    Data& data = typed<Data>("CFDataAppendBytes", ref, kDataType);
    if (!data.mutableBytes) die("CFDataAppendBytes", "the data is not mutable");
    if (length < 0 || (length > 0 && !bytes)) die("CFDataAppendBytes", "a negative length or null bytes");
    if (data.capacity && CFIndex(data.bytes.size()) + length > data.capacity)
        die("CFDataAppendBytes", "more bytes than the data's capacity");
    data.bytes.insert(data.bytes.end(), bytes, bytes + length);
}

const UInt8* CFDataGetBytePtr(CFDataRef ref) {
    std::lock_guard guard(lock());
    return typed<Data>("CFDataGetBytePtr", ref, kDataType).bytes.data();
}

CFIndex CFDataGetLength(CFDataRef ref) {
    std::lock_guard guard(lock());
    return CFIndex(typed<Data>("CFDataGetLength", ref, kDataType).bytes.size());
}

// --- Dictionaries -----------------------------------------------------------

CFMutableDictionaryRef CFDictionaryCreateMutable(CFAllocatorRef allocator, CFIndex capacity,
                                                 const CFDictionaryKeyCallBacks* keyCallBacks,
                                                 const CFDictionaryValueCallBacks* valueCallBacks) {
    std::lock_guard guard(lock());
    checkAllocator("CFDictionaryCreateMutable", allocator);
    if (capacity != 0) die("CFDictionaryCreateMutable", "a limited capacity is not provided");
    Dictionary* dictionary = made(new Dictionary);
    if (keyCallBacks) dictionary->keys = *keyCallBacks;
    if (valueCallBacks) dictionary->values = *valueCallBacks;
    return reinterpret_cast<CFMutableDictionaryRef>(static_cast<Object*>(dictionary));
}

void CFDictionarySetValue(CFMutableDictionaryRef ref, const void* key, const void* value) {
    std::lock_guard guard(lock());
    Dictionary& dictionary = typed<Dictionary>("CFDictionarySetValue", ref, kDictionaryType);
    value = retained(dictionary.values, value);
    for (auto& entry : dictionary.entries) {
        if (keysEqual(dictionary.keys, entry.first, key)) {
            released(dictionary.values, entry.second);
            entry.second = value;
            return;
        }
    }
    dictionary.entries.emplace_back(retained(dictionary.keys, key), value);
}

const void* CFDictionaryGetValue(CFDictionaryRef ref, const void* key) {
    std::lock_guard guard(lock());
    const auto* entry = entryOf(typed<Dictionary>("CFDictionaryGetValue", ref, kDictionaryType), key);
    return entry ? entry->second : nullptr;
}

Boolean CFDictionaryGetValueIfPresent(CFDictionaryRef ref, const void* key, const void** value) {
    std::lock_guard guard(lock());
    const auto* entry = entryOf(typed<Dictionary>("CFDictionaryGetValueIfPresent", ref, kDictionaryType), key);
    if (entry && value) *value = entry->second;
    return entry != nullptr;
}

Boolean CFDictionaryContainsKey(CFDictionaryRef ref, const void* key) {
    std::lock_guard guard(lock());
    return entryOf(typed<Dictionary>("CFDictionaryContainsKey", ref, kDictionaryType), key) != nullptr;
}

CFIndex CFDictionaryGetCount(CFDictionaryRef ref) {
    std::lock_guard guard(lock());
    return CFIndex(typed<Dictionary>("CFDictionaryGetCount", ref, kDictionaryType).entries.size());
}

// --- Arrays -----------------------------------------------------------------

CFArrayRef CFArrayCreate(CFAllocatorRef allocator, const void** values, CFIndex count,
                         const CFArrayCallBacks* callBacks) {
    std::lock_guard guard(lock());
    checkAllocator("CFArrayCreate", allocator);
    if (count < 0 || (count > 0 && !values)) die("CFArrayCreate", "a negative count or null values");
    Array* array = made(new Array);
    if (callBacks) array->callBacks = *callBacks;
    for (CFIndex i = 0; i < count; ++i) array->values.push_back(retained(array->callBacks, values[i]));
    return reinterpret_cast<CFArrayRef>(static_cast<Object*>(array));
}

CFMutableArrayRef CFArrayCreateMutable(CFAllocatorRef allocator, CFIndex capacity, const CFArrayCallBacks* callBacks) {
    std::lock_guard guard(lock());
    checkAllocator("CFArrayCreateMutable", allocator);
    if (capacity < 0) die("CFArrayCreateMutable", "a negative capacity");
    Array* array = made(new Array);
    if (callBacks) array->callBacks = *callBacks;
    array->mutableValues = true;
    array->capacity = capacity;
    return reinterpret_cast<CFMutableArrayRef>(static_cast<Object*>(array));
}

void CFArrayAppendValue(CFMutableArrayRef ref, const void* value) {
    std::lock_guard guard(lock());
    Array& array = typed<Array>("CFArrayAppendValue", ref, kArrayType);
    if (!array.mutableValues) die("CFArrayAppendValue", "the array is not mutable");
    if (array.capacity && CFIndex(array.values.size()) >= array.capacity)
        die("CFArrayAppendValue", "more values than the array's capacity");
    array.values.push_back(retained(array.callBacks, value));
}

CFIndex CFArrayGetCount(CFArrayRef ref) {
    std::lock_guard guard(lock());
    return CFIndex(typed<Array>("CFArrayGetCount", ref, kArrayType).values.size());
}

const void* CFArrayGetValueAtIndex(CFArrayRef ref, CFIndex index) {
    std::lock_guard guard(lock());
    const Array& array = typed<Array>("CFArrayGetValueAtIndex", ref, kArrayType);
    if (index < 0 || index >= CFIndex(array.values.size()))
        die("CFArrayGetValueAtIndex", "index " + std::to_string(index) + " out of range");
    return array.values[size_t(index)];
}

}  // extern "C"

namespace host::macho {
namespace {

template <class Function>
void* address(Function* function) {
    return reinterpret_cast<void*>(function);
}

void* data(const void* variable) { return const_cast<void*>(variable); }

// Exactly what the stub offers the unit's link: a symbol a unit could not
// link against is not offered to it here either.
const std::array<SystemImport, 21> imports{{
    {"_CFArrayCreate", address(&CFArrayCreate)},
    {"_CFDataCreate", address(&CFDataCreate)},
    {"_CFDataGetBytePtr", address(&CFDataGetBytePtr)},
    {"_CFDataGetLength", address(&CFDataGetLength)},
    {"_CFDataGetTypeID", address(&CFDataGetTypeID)},
    {"_CFDictionaryContainsKey", address(&CFDictionaryContainsKey)},
    {"_CFDictionaryCreateMutable", address(&CFDictionaryCreateMutable)},
    {"_CFDictionaryGetTypeID", address(&CFDictionaryGetTypeID)},
    {"_CFDictionaryGetValue", address(&CFDictionaryGetValue)},
    {"_CFDictionarySetValue", address(&CFDictionarySetValue)},
    {"_CFGetTypeID", address(&CFGetTypeID)},
    {"_CFNumberCreate", address(&CFNumberCreate)},
    {"_CFNumberGetTypeID", address(&CFNumberGetTypeID)},
    {"_CFNumberGetValue", address(&CFNumberGetValue)},
    {"_CFRelease", address(&CFRelease)},
    {"_CFRetain", address(&CFRetain)},
    {"_CFStringCreateWithCString", address(&CFStringCreateWithCString)},
    {"_CFStringGetCString", address(&CFStringGetCString)},
    {"_CFStringGetTypeID", address(&CFStringGetTypeID)},
    {"_kCFTypeDictionaryKeyCallBacks", data(&kCFTypeDictionaryKeyCallBacks)},
    {"_kCFTypeDictionaryValueCallBacks", data(&kCFTypeDictionaryValueCallBacks)},
}};

}  // namespace

std::span<const SystemImport> coreFoundationImports() { return imports; }

}  // namespace host::macho
