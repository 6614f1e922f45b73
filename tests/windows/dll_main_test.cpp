// DllMain as the system drives it: one attach per load of the library into
// the process, a detach at unload, and the directory strings found on the
// way. The test build of the module (the probe) also exports its entry count
// and its two strings.

#include <cstdint>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "tests/support/bundle_path.h"
#include "tests/windows/loaded_library.h"

namespace {

using windows_test::LoadedLibrary;

using DllMainFunction = BOOL(WINAPI*)(HINSTANCE, DWORD, void*);

std::string probeBinary() { return windows_test::bundleBinary(test_support::probeBundlePath()); }

// The folder above `path`'s last separator; empty without one.
std::string parentOf(const std::string& path) {
    const size_t cut = path.find_last_of('\\');
    return cut == std::string::npos ? std::string() : path.substr(0, cut);
}

bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The probe's view of its own module variables.
struct Probe {
    explicit Probe(const LoadedLibrary& library)
        : refs(library.function<int32_t (*)()>("emberdriveProbeRefs")),
          bindir(library.function<const char* (*)()>("emberdriveProbeBindir")),
          datadir(library.function<const char* (*)()>("emberdriveProbeDatadir")),
          dllMain(library.function<DllMainFunction>("DllMain")) {}

    bool complete() const { return refs && bindir && datadir && dllMain; }
    std::string bindirText() const { return bindir() ? bindir() : "(null)"; }
    std::string datadirText() const { return datadir() ? datadir() : "(null)"; }

    int32_t (*refs)();
    const char* (*bindir)();
    const char* (*datadir)();
    DllMainFunction dllMain;
};

class DllMainTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(windows_test::isLoaded(probeBinary())) << "an earlier test left the probe loaded";
        library_ = LoadedLibrary(probeBinary());
        ASSERT_TRUE(library_) << "LoadLibraryA failed for " << probeBinary() << ", error " << GetLastError();
        probe_ = Probe(library_);
        ASSERT_TRUE(probe_.complete()) << "the probe lacks one of its exports";
    }

    void TearDown() override {
        library_.free();
        EXPECT_FALSE(windows_test::isLoaded(probeBinary())) << "FreeLibrary did not unload the probe";
    }

    LoadedLibrary library_;
    Probe probe_{library_};
};

TEST_F(DllMainTest, AttachFindsTheBinaryFolderAndTheBundleResources) {
    EXPECT_EQ(probe_.refs(), 1);
    const std::string binary = windows_test::moduleFileName(library_.handle());
    const std::string bindir = probe_.bindirText();
    const std::string datadir = probe_.datadirText();

    // The folder as the system names the module, backslashes and drive included.
    EXPECT_EQ(bindir, parentOf(binary));
    EXPECT_TRUE(endsWith(bindir, "\\x86_64-win")) << bindir;
    EXPECT_EQ(bindir.find('/'), std::string::npos) << bindir;
    EXPECT_EQ(datadir, parentOf(bindir) + "\\Resources");
    const DWORD attributes = GetFileAttributesA(datadir.c_str());
    ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES) << datadir << " does not exist";
    EXPECT_TRUE(attributes & FILE_ATTRIBUTE_DIRECTORY) << datadir;
}

TEST_F(DllMainTest, EveryLoadOfALoadedLibraryKeepsTheCountAtOne) {
    const char* bindir = probe_.bindir();
    {
        LoadedLibrary again(probeBinary());
        ASSERT_EQ(again.handle(), library_.handle());
        EXPECT_EQ(probe_.refs(), 1);
    }
    // One of the two loads is given back: the library stays, and so do its strings.
    ASSERT_TRUE(windows_test::isLoaded(probeBinary()));
    EXPECT_EQ(probe_.refs(), 1);
    EXPECT_EQ(probe_.bindir(), bindir);
}

TEST_F(DllMainTest, ThreadsStartingAndEndingLeaveTheCountAlone) {
    std::thread([] {}).join();
    std::thread([] {}).join();
    EXPECT_EQ(probe_.refs(), 1);
    EXPECT_NE(probe_.bindir(), nullptr);
}

// The attach must not pin the library (the handle lookup keeps the load
// count unchanged): the last FreeLibrary unloads it, and a new load starts
// from a fresh image.
TEST_F(DllMainTest, FreeLibraryUnloadsAndTheNextLoadCountsFromScratch) {
    const std::string bindir = probe_.bindirText();
    library_.free();
    ASSERT_FALSE(windows_test::isLoaded(probeBinary())) << "the probe is still loaded after FreeLibrary";

    library_ = LoadedLibrary(probeBinary());
    ASSERT_TRUE(library_);
    probe_ = Probe(library_);
    ASSERT_TRUE(probe_.complete());
    EXPECT_EQ(probe_.refs(), 1);
    EXPECT_EQ(probe_.bindirText(), bindir);
}

// DllMain called by hand, step by step from the loaded state, with the count
// and the strings expected after each step. The last step leaves the module
// as it was, so that the unload's detach frees what is there.
struct Step {
    const char* what;
    DWORD reason;
    int32_t refsAfter;
    bool stringsAfter;
};

constexpr DWORD processDetach = DLL_PROCESS_DETACH, processAttach = DLL_PROCESS_ATTACH;

const Step steps[] = {
    {"a second attach only counts", processAttach, 2, true},
    {"a thread attach does nothing", DLL_THREAD_ATTACH, 2, true},
    {"a detach with entries left keeps the strings", processDetach, 1, true},
    {"a thread detach does nothing", DLL_THREAD_DETACH, 1, true},
    {"an unknown reason does nothing", 7, 1, true},
    {"the last detach frees the strings", processDetach, 0, false},
    {"a detach after a failed attach only counts", processDetach, -1, false},
    {"an attach below zero only counts", processAttach, 0, false},
    {"an attach from zero finds the strings again", processAttach, 1, true},
};

TEST_F(DllMainTest, AttachAndDetachCountAndBuildTheStringsOnlyFromZero) {
    const std::string bindir = probe_.bindirText();
    const std::string datadir = probe_.datadirText();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const char* bindirBefore = probe_.bindir();
        EXPECT_EQ(probe_.dllMain(library_.handle(), step.reason, nullptr), TRUE);
        EXPECT_EQ(probe_.refs(), step.refsAfter);
        if (step.stringsAfter) {
            EXPECT_EQ(probe_.bindirText(), bindir);
            EXPECT_EQ(probe_.datadirText(), datadir);
            // Counting steps hand out the very same strings.
            if (bindirBefore) EXPECT_EQ(probe_.bindir(), bindirBefore);
        } else {
            EXPECT_EQ(probe_.bindir(), nullptr);
            EXPECT_EQ(probe_.datadir(), nullptr);
        }
    }
}

}  // namespace
