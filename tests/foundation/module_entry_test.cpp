// Module entry and exit: the entry count and the two directory strings, read
// through the test build's probe exports.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "host/bundle.h"
#include "host/factory.h"
#include "host/module.h"
#include "host/ref.h"
#include "tests/foundation/bundle_copy.h"
#include "tests/support/bundle_path.h"
#include "tests/support/module_test.h"

#include <gtest/gtest.h>

namespace foundation {
namespace {
namespace fs = std::filesystem;

// The folder that holds the binary of a bundle, this platform's or another
// one's opened through the project's own loader.
fs::path binaryFolder(const fs::path& bundle) {
    host::BundleLocation location;
    std::string error;
    // ASSERT cannot be used in a function that returns a value, so a failed lookup is reported and
    // the function carries on with what location holds.
    EXPECT_TRUE(host::locateBundle(bundle.string(), &location, &error)) << error;
    return fs::path(location.binaryPath).parent_path();
}

// The probe's view of the module-wide variables.
struct Probe {
    int32_t (*refs)() = nullptr;
    const char* (*bindir)() = nullptr;
    const char* (*datadir)() = nullptr;

    // Nothing checks the casts, so they must match the signatures of the exported functions. The
    // pointers lead into the loaded module and may not be called once it is unloaded. A null
    // symbol stays null and is caught by ok().
    explicit Probe(host::Module& module)
        : refs(reinterpret_cast<int32_t (*)()>(module.symbol("emberdriveProbeRefs"))),
          bindir(reinterpret_cast<const char* (*)()>(module.symbol("emberdriveProbeBindir"))),
          datadir(reinterpret_cast<const char* (*)()>(module.symbol("emberdriveProbeDatadir"))) {}
    bool ok() const { return refs && bindir && datadir; }
};

// Each test gets its own copy of the probe bundle, loaded with manual entry so that the test
// itself decides when to call enter and exit.
class ModuleEntryTest : public ::testing::Test {
protected:
    void SetUp() override {
        copy_ = std::make_unique<BundleCopy>(test_support::probeBundlePath());
        module_ = test_support::loadModuleOrFail(copy_->bundle().string(), host::Module::Entry::manual);
        ASSERT_TRUE(module_);
        probe_ = std::make_unique<Probe>(*module_);
        ASSERT_TRUE(probe_->ok()) << "the probe build exports no emberdriveProbe* functions";
    }
    void TearDown() override {
        // Released in reverse order of creation: the probe points into the module, and the module
        // was loaded from the copy.
        probe_.reset();
        module_.reset();
        copy_.reset();
    }

    // The expected folders are worked out from the copy's path, independently of what the module
    // reports.
    fs::path expectedBindir() const { return binaryFolder(copy_->bundle()); }
    fs::path expectedDatadir() const { return copy_->bundle() / "Contents" / "Resources"; }

    std::unique_ptr<BundleCopy> copy_;
    std::unique_ptr<host::Module> module_;
    std::unique_ptr<Probe> probe_;
};

#if !defined(_WIN32)

TEST_F(ModuleEntryTest, BeforeAnyEntryNothingIsCountedAndTheFactoryWorks) {
    EXPECT_EQ(probe_->refs(), 0);
    EXPECT_EQ(probe_->bindir(), nullptr);
    EXPECT_EQ(probe_->datadir(), nullptr);
    const host::PluginFactory factory = module_->factory();
    ASSERT_TRUE(factory);
    EXPECT_EQ(factory.countClasses(), 2);
    for (const int32_t index : {0, 1}) {
        PClassInfoW info{};
        ASSERT_EQ(factory.getClassInfoUnicode(index, &info), kResultOk);
        void* object = nullptr;
        const Tuid& iid = index == 0 ? Steinberg_Vst_IComponent_iid : Steinberg_Vst_IEditController_iid;
        ASSERT_EQ(factory.createInstance(info.cid, iid.bytes, &object), kResultOk);
        // A count of 0 shows that createInstance handed over the only reference, so nothing of the
        // object stays behind.
        EXPECT_EQ(host::release(static_cast<FUnknown*>(object)), 0u);
    }
    // Creating and releasing objects does not count as entering the module.
    EXPECT_EQ(probe_->refs(), 0);
}

TEST_F(ModuleEntryTest, TheFirstEntryFindsTheDirectoriesAndLaterOnesOnlyCount) {
    ASSERT_TRUE(module_->enter());
    EXPECT_EQ(probe_->refs(), 1);
    // The raw pointers are kept, not copies of the text, because the checks after the second entry
    // compare addresses.
    const char* bindir = probe_->bindir();
    const char* datadir = probe_->datadir();
    ASSERT_NE(bindir, nullptr);
    ASSERT_NE(datadir, nullptr);
    EXPECT_EQ(std::string(bindir), expectedBindir().string());
    EXPECT_EQ(std::string(datadir), expectedDatadir().string());

    ASSERT_TRUE(module_->enter());
    EXPECT_EQ(probe_->refs(), 2);
    // An equal text would not be enough here, since rebuilt strings could read the same.
    EXPECT_EQ(probe_->bindir(), bindir) << "a second entry rebuilt the strings";
    EXPECT_EQ(probe_->datadir(), datadir);

    EXPECT_TRUE(module_->exit()) << "an exit with entries left answers true";
    EXPECT_EQ(probe_->refs(), 1);
    EXPECT_EQ(probe_->bindir(), bindir);
    EXPECT_EQ(probe_->datadir(), datadir);

    EXPECT_FALSE(module_->exit()) << "the last exit answers false";
    EXPECT_EQ(probe_->refs(), 0);
    // The pointers saved above may no longer be read after the last exit, so from here on the
    // probe is asked afresh.
    EXPECT_EQ(probe_->bindir(), nullptr);
    EXPECT_EQ(probe_->datadir(), nullptr);

    // The next entry starts from scratch.
    ASSERT_TRUE(module_->enter());
    EXPECT_EQ(probe_->refs(), 1);
    ASSERT_NE(probe_->bindir(), nullptr);
    // Compares the text this time, since a new entry may place the strings at another address.
    EXPECT_EQ(std::string(probe_->bindir()), expectedBindir().string());
}

TEST_F(ModuleEntryTest, AnExitWithoutEntryCountsBelowZeroAndTheNextEntryBuildsNothing) {
    // exit answers false when the count lands on 0. Going from 0 to -1 it answers true, as it does
    // while entries are left.
    EXPECT_TRUE(module_->exit());
    EXPECT_EQ(probe_->refs(), -1);
    EXPECT_EQ(probe_->bindir(), nullptr);
    EXPECT_TRUE(module_->enter());
    EXPECT_EQ(probe_->refs(), 0);
    // The strings are built when the count goes from 0 to 1. This entry only brought it from -1 to
    // 0, so the next one builds them.
    EXPECT_EQ(probe_->bindir(), nullptr);
    EXPECT_EQ(probe_->datadir(), nullptr);
    EXPECT_TRUE(module_->enter());
    EXPECT_EQ(probe_->refs(), 1);
    ASSERT_NE(probe_->datadir(), nullptr);
    EXPECT_EQ(std::string(probe_->datadir()), expectedDatadir().string());
}

// A module reached through a symbolic link takes the directories of the
// link's target.
struct LinkCase {
    const char* name;
    bool linkToBinary;  // else the link is the bundle folder
};

void PrintTo(const LinkCase& c, std::ostream* out) { *out << c.name; }

class SymbolicLinkTest : public ::testing::TestWithParam<LinkCase> {};

TEST_P(SymbolicLinkTest, DirectoriesAreThoseOfTheLinkTarget) {
    // Declared before the module so that it is destroyed after it; the module is loaded from this
    // copy.
    BundleCopy copy(test_support::probeBundlePath());
    const fs::path target = copy.bundle();
    // The links get a folder of their own, so a path taken from the link differs from one taken
    // from the target.
    const fs::path links = copy.folder() / "links";
    fs::create_directory(links);
    fs::path loadPath;
    if (GetParam().linkToBinary) {
        host::BundleLocation location;
        std::string error;
        ASSERT_TRUE(host::locateBundle(target.string(), &location, &error)) << error;
        // This link has another name and no bundle folders around it, so the directories cannot be
        // derived from where the link lies.
        loadPath = links / "plugin.so";
        fs::create_symlink(location.binaryPath, loadPath);
    } else {
        // Keeps the bundle's own name, so the two paths differ only in the folder above it.
        loadPath = links / target.filename();
        fs::create_directory_symlink(target, loadPath);
    }

    // Manual entry is not requested here, and the test expects a count of 1 without calling enter.
    std::unique_ptr<host::Module> module = test_support::loadModuleOrFail(loadPath.string());
    ASSERT_TRUE(module);
    Probe probe(*module);
    ASSERT_TRUE(probe.ok());
    ASSERT_EQ(probe.refs(), 1);
    ASSERT_NE(probe.bindir(), nullptr);
    ASSERT_NE(probe.datadir(), nullptr);
    // The expected paths start from target and not from loadPath, which is the point of the test.
    EXPECT_EQ(std::string(probe.bindir()), binaryFolder(target).string());
    EXPECT_EQ(std::string(probe.datadir()), (target / "Contents" / "Resources").string());
}

INSTANTIATE_TEST_SUITE_P(Links, SymbolicLinkTest,
                         ::testing::Values(LinkCase{"LinkToBundle", false}, LinkCase{"LinkToBinary", true}),
                         [](const auto& info) { return std::string(info.param.name); });

#else

// Windows enters at attach, once per load; the paths are taken as the
// system reports them, with backslashes.
TEST_F(ModuleEntryTest, AttachEntersOnceWithBackslashDirectories) {
    // The test has not called enter, so this entry comes from loading the module, even though the
    // fixture asks for manual entry.
    EXPECT_EQ(probe_->refs(), 1);
    ASSERT_NE(probe_->bindir(), nullptr);
    ASSERT_NE(probe_->datadir(), nullptr);
    const std::string bindir = probe_->bindir(), datadir = probe_->datadir();
    const std::string folder = "\\x86_64-win";
    // The sizes are unsigned, so a shorter bindir would wrap around in the subtraction below.
    ASSERT_GT(bindir.size(), folder.size());
    EXPECT_EQ(bindir.substr(bindir.size() - folder.size()), folder);
    // The resources folder lies beside the binary folder: a bindir ending in Contents\x86_64-win
    // gives a datadir ending in Contents\Resources.
    EXPECT_EQ(datadir, bindir.substr(0, bindir.size() - folder.size()) + "\\Resources");
}

#endif

}  // namespace
}  // namespace foundation
