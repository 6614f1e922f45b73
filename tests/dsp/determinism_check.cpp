// Replays every golden case through the engine this binary was built with
// and compares bit for bit; prints a digest of all outputs so builds can be
// compared with each other too.

#include <bit>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <vector>

#include "engine_replay.h"
#include "golden.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: determinism_check GOLDEN_DIRECTORY\n");
        return 2;
    }
    try {
        uint64_t digest = 0xcbf29ce484222325u;  // FNV-1a over every output bit pattern
        size_t mismatchedCases = 0, cases = 0;
        for (const golden::Case& c : golden::loadCases(argv[1])) {
            for (auto set : {golden::CoefficientSet::common, golden::CoefficientSet::macos}) {
                const std::vector<float> actual = golden::runEngine(c, set);
                const std::vector<float> expected = c.expected(set);
                size_t differing = 0;
                for (size_t i = 0; i < actual.size(); ++i) {
                    const uint32_t bits = std::bit_cast<uint32_t>(actual[i]);
                    differing += bits != std::bit_cast<uint32_t>(expected[i]);
                    digest = (digest ^ bits) * 0x100000001b3u;
                }
                // The two-channel loop, with the case on both channels.
                for (const std::vector<float>& channel : golden::runEnginePair(c, set))
                    for (size_t i = 0; i < channel.size(); ++i)
                        differing += std::bit_cast<uint32_t>(channel[i]) != std::bit_cast<uint32_t>(expected[i]);
                if (differing) {
                    std::printf("%s (%s): %zu samples differ\n", c.name.c_str(),
                                golden::coefficientSetName(set), differing);
                    ++mismatchedCases;
                }
                ++cases;
            }
        }
        std::printf("%zu of %zu replays match, digest %016llx\n", cases - mismatchedCases, cases,
                    static_cast<unsigned long long>(digest));
        return mismatchedCases == 0 ? 0 : 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "determinism_check: %s\n", error.what());
        return 2;
    }
}
