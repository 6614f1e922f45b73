// Loads the fixture bundle and calls into it: every system function it imports
// must behave as the host's own, and every pointer it holds must point into
// the mapped image.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "host/macho/fixups.h"
#include "host/macho/image_registry.h"
#include "host/macho/macho_format.h"
#include "host/macho/macho_image.h"
#include "host/macho/macho_loader.h"
#include "host/macho/system_imports.h"
#include "host/macho/universal.h"
#include "macho_test_support.h"
#include "tests/support/temp_folder.h"

using host::macho::MachOImage;

namespace {

// Opens the bundle afresh for each test, so a changed variable in the image does not carry over to
// the next one. `image` owns the mapping: addresses taken from it are good only while it lives.
class LoaderTest : public testing::Test {
protected:
    void SetUp() override {
        // A skip or a fatal failure in SetUp keeps the test body from running, so the tests can
        // use `image` without checking it for null.
        if (macho_test::fixturePath().empty())
            GTEST_SKIP() << "no macOS toolchain: the fixture bundle was not built";
        std::string error;
        image = MachOImage::open(macho_test::fixturePath(), error);
        ASSERT_TRUE(image) << error;
    }

    // The fixture's function `name`, typed.
    template <class Signature>
    Signature* function(const char* name) {
        // `name` is the C name, without the leading underscore. Nothing checks `Signature` against
        // the fixture, so it must match the C declaration. A missing name is recorded as a failure
        // and null is returned, because the fatal ASSERT macros do not work in a function that
        // returns a value.
        void* address = image->symbol(name);
        EXPECT_TRUE(address) << name;
        return reinterpret_cast<Signature*>(address);
    }

    // Gives the address of the variable, so for an array `Type` is the element type, as in the
    // uses of fixtureWords. A missing name gives null without recording a failure.
    template <class Type>
    Type* variable(const char* name) {
        return static_cast<Type*>(image->symbol(name));
    }

    // The range is half open: base() + size() is already outside. Null is outside too, so a failed
    // lookup also fails this check.
    bool inImage(const void* address) const {
        const auto* p = static_cast<const uint8_t*>(address);
        return p >= image->base() && p < image->base() + image->size();
    }

    std::unique_ptr<MachOImage> image;
};

TEST_F(LoaderTest, MapsTheSliceOfThisProcessHeaderFirstAndEverySegmentInside) {
    host::macho::MachHeader64 header;
    // The Mach-O header has to be the first thing in the mapping, since base() is also the address
    // dladdr reports for the image.
    std::memcpy(&header, image->base(), sizeof header);
    EXPECT_EQ(header.magic, host::macho::kMagic64);
    EXPECT_EQ(header.cpuType, host::macho::kProcessCpuType);
    EXPECT_EQ(image->layout().fileType, host::macho::kFileBundle);
    for (const auto& segment : image->layout().segments) {
        // Turns the address the segment was linked at into the one it has in this process.
        const auto start = reinterpret_cast<const uint8_t*>(image->runtimeAddress(segment.vmAddress));
        EXPECT_GE(start, image->base()) << segment.name;
        // The last segment may end exactly where the image does. vmSize includes zero-filled
        // memory, which the mapping must cover although the file does not hold it.
        EXPECT_LE(start + segment.vmSize, image->base() + image->size()) << segment.name;
    }
}

TEST_F(LoaderTest, ExportsAreFoundByTheirCNames) {
    for (const char* name :
         {"fixtureCounter", "fixtureWords", "fixtureFormat", "fixtureOwnPath", "fixtureClear"}) {
        void* address = image->symbol(name);
        EXPECT_TRUE(inImage(address)) << name;
    }
    // Reaches one address in two ways: symbol() takes the C name, while exported() takes the
    // Mach-O name with its underscore and gives a linked address that still has to be converted.
    EXPECT_EQ(image->symbol("fixtureFormat"),
              reinterpret_cast<void*>(image->runtimeAddress(image->exported("_fixtureFormat")->address)));
    // Hidden functions, imports, undecorated Mach-O names and nonsense stay out.
    for (const char* name :
         {"add", "multiply", "scratch", "malloc", "fixtureAbsent", "_fixtureFormat", "fixture", ""})
        EXPECT_EQ(image->symbol(name), nullptr) << name;
    EXPECT_EQ(image->symbol(nullptr), nullptr);
}

TEST_F(LoaderTest, DataIsMappedWritable) {
    int* counter = variable<int>("fixtureCounter");
    ASSERT_TRUE(counter);
    EXPECT_EQ(*counter, 41);
    // The image's own code adds one and the test reads the result through its pointer, so both
    // must see the same memory: 41 becomes 42.
    EXPECT_EQ(function<int()>("fixtureBump")(), 42);
    EXPECT_EQ(*counter, 42);
}

TEST_F(LoaderTest, ZeroFillMemoryBeyondTheFileIsZeroAndWritable) {
    char* scratch = function<char*()>("fixtureScratch")();
    const size_t size = function<size_t()>("fixtureScratchSize")();
    ASSERT_TRUE(inImage(scratch));
    // The array is 3 * 4096 = 12288 bytes, so its last byte is at offset 12287.
    ASSERT_TRUE(inImage(scratch + size - 1));
    // Has to run before the writes below. The fatal assertion stops at the first byte that is not
    // zero instead of reporting thousands.
    for (size_t i = 0; i < size; ++i) ASSERT_EQ(scratch[i], 0) << i;
    scratch[0] = 1;
    scratch[size - 1] = 2;
    EXPECT_EQ(scratch[size - 1], 2);
}

TEST_F(LoaderTest, PointersInDataAreRebased) {
    const char* const* words = variable<const char* const>("fixtureWords");
    ASSERT_TRUE(words);
    const char* expected[] = {"alpha", "beta", "gamma"};
    for (int i = 0; i < 3; ++i) {
        // The file holds these pointers as linked addresses. They land inside the mapping only
        // once moved by the distance between the linked and the actual place.
        EXPECT_TRUE(inImage(words[i])) << i;
        EXPECT_STREQ(words[i], expected[i]);
    }
    using Operation = int(int, int);
    Operation* const* operations = variable<Operation* const>("fixtureOperations");
    ASSERT_TRUE(operations);
    // `add` and `multiply` are not exported, so the table is the only way to reach them here: 6 +
    // 7 = 13 and 6 * 7 = 42 also show that the entries kept their order.
    EXPECT_EQ(operations[0](6, 7), 13);
    EXPECT_EQ(operations[1](6, 7), 42);
}

TEST_F(LoaderTest, BindAddsItsAddend) {
    const char* const* plus16 = variable<const char* const>("fixtureMallocPlus16");
    ASSERT_TRUE(plus16);
    // The cast to char makes the 16 count bytes, as the addend in the fixture does.
    EXPECT_EQ(*plus16, static_cast<const char*>(host::macho::findSystemImport("_malloc")) + 16);
}

TEST_F(LoaderTest, WeakDefinitionStaysTheImagesOwn) {
    void* weak = image->symbol("fixtureWeak");
    ASSERT_TRUE(inImage(weak));
    // The variable is itself a function pointer, so one dereference gives its target, which must
    // be the address the export lookup gives.
    EXPECT_EQ(reinterpret_cast<void*>(*variable<int (*)()>("fixtureWeakPointer")), weak);
    EXPECT_EQ(function<int()>("fixtureCallWeak")(), 7);
}

// The image's own code compares the import's address with zero, so 0 means that the slot was left
// null.
TEST_F(LoaderTest, MissingWeakImportIsNull) { EXPECT_EQ(function<int()>("fixtureHasAbsent")(), 0); }

TEST_F(LoaderTest, EveryBindIncludingLazyOnesHoldsTheHostFunction) {
    // The bind tables are decoded again from the file, then each slot they name is read in the
    // loaded image.
    const std::vector<uint8_t> file = macho_test::processImage(macho_test::fixturePath());
    const auto& layout = image->layout();
    std::vector<host::macho::Bind> binds;
    std::string error;
    // Both tables go through the same check, so a lazy slot must hold its function already, before
    // any call through it.
    for (auto [range, table] : {std::pair{layout.bind, host::macho::BindTable::regular},
                                std::pair{layout.lazyBind, host::macho::BindTable::lazy}})
        ASSERT_TRUE(host::macho::decodeBinds(std::span(file).subspan(range.offset, range.size), table,
                                             layout.segments, binds, error))
            << error;
    // Without a minimum, an empty list would let the loop below pass with nothing checked.
    ASSERT_GE(binds.size(), 15u);
    for (const auto& bind : binds) {
        // A bind names its slot by segment index and offset. Adding the segment's linked address
        // gives the slot's, which is then converted to this process.
        const uintptr_t slot =
            image->runtimeAddress(layout.segments[bind.slot.segment].vmAddress + bind.slot.offset);
        void* value;
        std::memcpy(&value, reinterpret_cast<const void*>(slot), sizeof value);
        // The addend matters for the slot of fixtureMallocPlus16, which holds the function's
        // address plus 16.
        EXPECT_EQ(value, static_cast<char*>(host::macho::findSystemImport(bind.symbol)) + bind.addend)
            << bind.symbol;
    }
}

// The image's own variadic calls reach the host's vsnprintf and vsprintf with
// the image's platform's va_list.
TEST_F(LoaderTest, VariadicFormattingReadsTheArguments) {
    auto formatMixed = function<int(char*, size_t, const char*, const char*, int, double, int, long long, double)>(
        "fixtureFormatMixed");
    char text[64];
    // The fields take 4 + 3 + 5 + 1 + 14 + 5 = 32 characters and the five bars make 37. Pointers,
    // ints, doubles and a 64-bit value alternate, so one argument read from the wrong place would
    // show in the text.
    EXPECT_EQ(formatMixed(text, sizeof text, "%s|%d|%.3f|%c|%lld|%g", "gain", -42, 2.5, 'q', -1LL << 40, 1e-3), 37);
    EXPECT_STREQ(text, "gain|-42|2.500|q|-1099511627776|0.001");
    // Cut to fit, the full length still reported.
    auto formatTwo = function<int(char*, size_t, const char*, const char*, const char*)>("fixtureFormatTwo");
    // Five bytes hold "abc/" and the NUL, while the full text "abc/def" has 7 characters.
    EXPECT_EQ(formatTwo(text, 5, "%s/%s", "abc", "def"), 7);
    EXPECT_STREQ(text, "abc/");

    auto asprintf = function<char*(const char*, const char*)>("fixtureAsprintfOne");
    // The fixture formats twice, first to measure through a copy of its va_list and then to write,
    // so this covers va_copy and vsprintf as well.
    char* joined = asprintf("%s/Resources", "/a/b/emberdrive.vst3/Contents");
    ASSERT_TRUE(joined);
    EXPECT_STREQ(joined, "/a/b/emberdrive.vst3/Contents/Resources");
    // The text came from the image's malloc, so it goes back through the image's free.
    function<void(void*)>("fixtureFree")(joined);
}

TEST_F(LoaderTest, MathCallsGiveTheHostsResultsBitForBit) {
    auto fixtureExp = function<double(double)>("fixtureExp");
    auto fixtureLog = function<double(double)>("fixtureLog");
    // exp(700) is still finite in a double; the result overflows a little above 709.
    for (double x : {-3.25, -1e-9, 0.0, 0.5, 1.0, 2.302585092994046, 700.0}) {
        EXPECT_EQ(fixtureExp(x), std::exp(x)) << x;
        // The absolute value plus 0.1 keeps the argument above zero for every x in the list.
        EXPECT_EQ(fixtureLog(std::fabs(x) + 0.1), std::log(std::fabs(x) + 0.1)) << x;
    }
    EXPECT_TRUE(std::isinf(fixtureLog(0.0)));
}

TEST_F(LoaderTest, DladdrNamesTheImageForItsOwnAddresses) {
    const char* own = function<const char*()>("fixtureOwnPath")();
    ASSERT_TRUE(own);
    EXPECT_EQ(std::string(own), image->path());
    EXPECT_EQ(function<void*()>("fixtureOwnBase")(), image->base());
    auto pathOf = function<const char*(const void*)>("fixturePathOf");
    EXPECT_STREQ(pathOf(image->base()), own);
    // The last byte still belongs to the image; the next test asks about the one after it.
    EXPECT_STREQ(pathOf(image->base() + image->size() - 1), own);
}

TEST_F(LoaderTest, DladdrDefersToTheHostOutsideTheImage) {
    auto pathOf = function<const char*(const void*)>("fixturePathOf");
    // An address of the host's C library: answered by the host's dladdr.
    Dl_info host;
    ASSERT_TRUE(dladdr(reinterpret_cast<const void*>(&std::strlen), &host));
    const char* answer = pathOf(reinterpret_cast<const void*>(&std::strlen));
    ASSERT_TRUE(answer);
    EXPECT_STREQ(answer, host.dli_fname);
    // One past the end may be unmapped or belong to something else, so both null and another path
    // are accepted. Null is tested first because a std::string cannot be compared with a null
    // pointer.
    const char* past = pathOf(image->base() + image->size());
    EXPECT_TRUE(past == nullptr || image->path() != past);
}

TEST_F(LoaderTest, RealpathAllocatesTheResolvedPath) {
    test_support::TempFolder scratch;
    const auto target = scratch.path() / "target";
    std::ofstream(target) << "x";
    std::filesystem::create_directory(scratch.path() / "sub");
    std::filesystem::create_symlink(target, scratch.path() / "link");
    auto resolve = function<char*(const char*)>("fixtureResolve");
    auto release = function<void(void*)>("fixtureFree");

    // The path goes through both ".." and a link. `sub` has to exist, since realpath looks up each
    // part on the way.
    char* resolved = resolve((scratch.path() / "sub" / ".." / "link").c_str());
    ASSERT_TRUE(resolved);
    // Compared with the canonical target because the temporary folder may itself lie behind a
    // link.
    EXPECT_EQ(std::string(resolved), std::filesystem::canonical(target).string());
    release(resolved);
    EXPECT_EQ(resolve((scratch.path() / "missing").c_str()), nullptr);
}

TEST_F(LoaderTest, StringCallsFindAndCopy) {
    auto fileName = function<char*(const char*)>("fixtureFileName");
    auto release = function<void(void*)>("fixtureFree");
    // The three paths cover a slash in the middle, no slash, where strrchr gives null and the
    // whole text is copied, and a slash at the end, which leaves an empty name.
    for (auto [path, name] :
         {std::pair{"/a/b/emberdrive", "emberdrive"}, std::pair{"plain", "plain"}, std::pair{"/trailing/", ""}}) {
        char* copy = fileName(path);
        ASSERT_TRUE(copy);
        EXPECT_STREQ(copy, name);
        release(copy);
    }
}

TEST_F(LoaderTest, MemoryCallsCopyFillAndClear) {
    std::vector<char> from(1000), to(1000, 'x');
    // The values wrap at 256 and each byte differs from its neighbours, so a copy shifted by one
    // would not compare equal.
    for (size_t i = 0; i < from.size(); ++i) from[i] = char(i * 7);
    // Copies one byte less than there is, so the 'x' left in to[999] would reveal an overrun.
    function<void(char*, const char*, size_t)>("fixtureCopy")(to.data(), from.data(), 999);
    EXPECT_TRUE(std::equal(from.begin(), from.begin() + 999, to.begin()));
    EXPECT_EQ(to[999], 'x');
    // Fills indexes 10 to 29, so 9 and 30 must keep their copied values.
    function<void(char*, int, size_t)>("fixtureFill")(to.data() + 10, 0x5A, 20);
    EXPECT_EQ(std::count(to.begin() + 10, to.begin() + 30, 0x5A), 20);
    EXPECT_EQ(to[9], from[9]);
    EXPECT_EQ(to[30], from[30]);
    function<void(char*, size_t)>("fixtureClear")(to.data(), 500);
    EXPECT_EQ(std::count(to.begin(), to.begin() + 500, 0), 500);
    // from[500] is 3500 modulo 256, or 172, so clearing one byte too many would show here.
    EXPECT_EQ(to[500], from[500]);
}

TEST_F(LoaderTest, YieldReturnsSuccess) { EXPECT_EQ(function<int()>("fixtureYield")(), 0); }

TEST_F(LoaderTest, TwoLoadsAreIndependentAndEachNamesItsOwnFile) {
    test_support::TempFolder scratch;
    const std::string copy = (scratch.path() / "second").string();
    std::filesystem::copy_file(macho_test::fixturePath(), copy);
    std::string error;
    std::unique_ptr<MachOImage> second = MachOImage::open(copy, error);
    ASSERT_TRUE(second) << error;
    EXPECT_NE(second->base(), image->base());

    // The fixture's function() helper looks only in `image`, so this takes the image to ask.
    auto ownPath = [](MachOImage& loaded) {
        return std::string(reinterpret_cast<const char* (*)()>(loaded.symbol("fixtureOwnPath"))());
    };
    EXPECT_EQ(ownPath(*image), macho_test::fixturePath());
    EXPECT_EQ(ownPath(*second), copy);
    // Bumps the second image's counter only: 42 there and 41 in the first show that each load has
    // its own writable data.
    reinterpret_cast<int (*)()>(second->symbol("fixtureBump"))();
    EXPECT_EQ(*variable<int>("fixtureCounter"), 41);
    EXPECT_EQ(*static_cast<int*>(second->symbol("fixtureCounter")), 42);
}

TEST_F(LoaderTest, AnUnloadedImageNoLongerAnswersDladdr) {
    // Kept as a number to ask about; the memory behind it is not read once the image is gone.
    const void* base = image->base();
    image.reset();
    // Zeroed so that dli_fname is null unless the lookup fills it in.
    Dl_info info{};
    const int found = host::macho::imageDladdr(base, &info);
    // The address may since be unmapped or reused, so not found, no name and another file's name
    // all pass.
    EXPECT_TRUE(!found || info.dli_fname == nullptr || macho_test::fixturePath() != info.dli_fname);
}

TEST(OpenMachO, ReturnsALibraryOrAReason) {
    // This test does not use LoaderTest, so it needs its own skip.
    if (macho_test::fixturePath().empty()) GTEST_SKIP() << "no macOS toolchain: the fixture bundle was not built";
    std::string error;
    std::unique_ptr<host::Library> library = host::openMachO(macho_test::fixturePath(), &error);
    ASSERT_TRUE(library) << error;
    EXPECT_EQ(library->path(), macho_test::fixturePath());
    EXPECT_TRUE(library->symbol("fixtureFormat"));

    EXPECT_FALSE(host::openMachO("/nonexistent/emberdrive", &error));
    // rfind with position 0 matches only at the start, which leaves room for a further reason
    // after this text.
    EXPECT_EQ(error.rfind("cannot load /nonexistent/emberdrive: cannot open the file", 0), 0u) << error;
    // A caller that does not want the reason may pass null.
    EXPECT_FALSE(host::openMachO("/nonexistent/emberdrive", nullptr));
    test_support::TempFolder directory;
    // The directory exists, so this is a different failure from the missing path above and has its
    // own message.
    EXPECT_FALSE(host::openMachO(directory.path().string(), &error));
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
}

}  // namespace
