// One reference count per object, shared by all its interfaces; the last
// release through any of them frees the record.

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "host/ref.h"
#include "tests/foundation/object_test.h"

namespace foundation {
namespace {

// The C heap keeps a few freed blocks of each size for the next requests of
// that size, newest first; once that cache is full, a freed block goes
// elsewhere and the next request gets an older one. How full it is depends
// on everything the program allocated before (paths included), so the
// address test below first takes those blocks, and the free ones behind
// them, for itself, for every small size, and gives them back when it is
// done.
class CachedBlocksTaken {
public:
    CachedBlocksTaken() {
        blocks_.reserve(sizes * perSize);
        for (size_t size = 8; size <= 8 * sizes; size += 8)
            for (size_t i = 0; i < perSize; ++i) blocks_.push_back(std::malloc(size));
    }
    ~CachedBlocksTaken() {
        for (void* block : blocks_) std::free(block);
    }
    CachedBlocksTaken(const CachedBlocksTaken&) = delete;
    CachedBlocksTaken& operator=(const CachedBlocksTaken&) = delete;

private:
    static constexpr size_t sizes = 128, perSize = 32;
    std::vector<void*> blocks_;
};

// Each row: an object, the interface that counts up and the one whose
// release is the last.
struct CountCase {
    const ObjectKind* kind;
    size_t raiseVia;
    size_t lastReleaseVia;
};

void PrintTo(const CountCase& c, std::ostream* out) {
    *out << c.kind->name << " addRef via " << c.kind->interfaces[c.raiseVia].name << ", last release via "
         << c.kind->interfaces[c.lastReleaseVia].name;
}

std::vector<CountCase> countCases() {
    std::vector<CountCase> cases;
    for (const ObjectKind* kind : objectKinds)
        for (size_t raise = 0; raise < kind->interfaces.size(); ++raise)
            for (size_t last = 0; last < kind->interfaces.size(); ++last) cases.push_back({kind, raise, last});
    return cases;
}

class CountTest : public ObjectTest, public ::testing::WithParamInterface<CountCase> {};

TEST_P(CountTest, AddRefAndReleaseAnswerTheSharedCount) {
    const CountCase& c = GetParam();
    FUnknown* main = create(*c.kind);
    ASSERT_NE(main, nullptr);
    FUnknown* raise = interfaceAt(main, c.raiseVia);
    FUnknown* last = interfaceAt(main, c.lastReleaseVia);
    EXPECT_EQ(host::addRef(raise), 2u);
    EXPECT_EQ(host::addRef(raise), 3u);
    EXPECT_EQ(host::release(raise), 2u);
    EXPECT_EQ(host::release(main), 1u);
    EXPECT_EQ(host::release(last), 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, CountTest, ::testing::ValuesIn(countCases()), [](const auto& info) {
    const CountCase& c = info.param;
    return std::string(c.kind->name) + "Raise" + c.kind->interfaces[c.raiseVia].name + "Last" +
           c.kind->interfaces[c.lastReleaseVia].name;
});

class SharedCountTest : public ObjectTest, public ::testing::WithParamInterface<const ObjectKind*> {};

TEST_P(SharedCountTest, EveryInterfaceCountsOnTheSameNumber) {
    const ObjectKind& kind = *GetParam();
    FUnknown* main = create(kind);
    ASSERT_NE(main, nullptr);
    uint32_t expected = 1;
    for (size_t k = 0; k < kind.interfaces.size(); ++k) EXPECT_EQ(host::addRef(interfaceAt(main, k)), ++expected);
    // Queries count on the same number too.
    void* answer = nullptr;
    ASSERT_EQ(host::queryInterface(main, kind.interfaces.back().id, &answer), kResultOk);
    EXPECT_EQ(countOf(main), ++expected);
    host::release(static_cast<FUnknown*>(answer));
    --expected;
    for (size_t k = kind.interfaces.size(); k-- > 0;) EXPECT_EQ(host::release(interfaceAt(main, k)), --expected);
    EXPECT_EQ(expected, 1u);
    EXPECT_EQ(host::release(main), 0u);
}

#if !defined(__SANITIZE_ADDRESS__)
#if defined(__GLIBC__)
// True when `block` comes back among the next requests of its size. A freed
// block does, wherever the heap filed it: other blocks of that size freed
// meanwhile (by the host side, or by a module under an emulator whose start
// made other allocations) may come first. A block still in use never does.
static bool heapHandsBack(const void* block, size_t size) {
    std::array<void*, 64> taken{};
    size_t count = 0;
    bool found = false;
    while (!found && count < taken.size()) {
        taken[count] = std::malloc(size);
        found = taken[count++] == block;
    }
    for (size_t i = 0; i < count; ++i) std::free(taken[i]);
    return found;
}
#endif

// The C heap hands a freed block back to later requests of its size, so the
// record's address comes back exactly when the last release gave it back.
// glibc may serve a request from a free block a little larger than asked
// (when the rest would be too small to keep) and then caches the block by
// its own size, so there the block is asked for by the size it has; the
// record starts at the object's main interface.
// (Under AddressSanitizer freed blocks are held back; its leak check covers
// the same fault there.)
TEST_P(SharedCountTest, TheLastReleaseThroughAnyInterfaceFreesTheRecord) {
    const ObjectKind& kind = *GetParam();
    const CachedBlocksTaken cacheEmptied;
    for (size_t k = 0; k < kind.interfaces.size(); ++k) {
        SCOPED_TRACE(kind.interfaces[k].name);
        FUnknown* first = create(kind);
        ASSERT_NE(first, nullptr);
#if defined(__GLIBC__)
        const size_t block = malloc_usable_size(first);
        ASSERT_EQ(host::release(interfaceAt(first, k)), 0u);
        EXPECT_TRUE(heapHandsBack(first, block));
#else
        ASSERT_EQ(host::release(interfaceAt(first, k)), 0u);
        FUnknown* second = create(kind);
        EXPECT_EQ(second, first);
        ASSERT_EQ(host::release(second), 0u);
#endif
    }
}

TEST_P(SharedCountTest, ARecordWithReferencesLeftIsNotFreed) {
    const ObjectKind& kind = *GetParam();
    FUnknown* first = create(kind);
    ASSERT_NE(first, nullptr);
    host::addRef(first);
    ASSERT_EQ(host::release(interfaceAt(first, kind.interfaces.size() - 1)), 1u);
    FUnknown* second = create(kind);
    EXPECT_NE(second, first);
    EXPECT_EQ(host::release(second), 0u);
    EXPECT_EQ(host::release(first), 0u);
}
#endif

INSTANTIATE_TEST_SUITE_P(Objects, SharedCountTest, ::testing::ValuesIn(objectKinds),
                         [](const auto& info) { return std::string(info.param->name); });

}  // namespace
}  // namespace foundation
