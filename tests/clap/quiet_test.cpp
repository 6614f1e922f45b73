// process answers CONTINUE_IF_NOT_QUIET and marks its output constant
// exactly when the block's output is all 0: soon after the input falls
// silent, but not while a glide over silence still sounds.

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "clap_support.h"

namespace clap_tests {
namespace {

// What one block gave back.
struct Block {
    clap_process_status status;
    uint64_t constantMask;
    bool silent;  // every output sample exactly 0
};

// One mono block of `input` with `events`, the output port's mask set to
// something process must overwrite.
Block processBlock(host::ClapPlugin& plugin, const std::vector<float>& input, const host::ClapInputEvents& events) {
    std::vector<float> output(input.size(), 9.0f);
    float* in[1] = {const_cast<float*>(input.data())};
    float* out[1] = {output.data()};
    clap_audio_buffer inBuffer{in, nullptr, 1, 0, 0}, outBuffer{out, nullptr, 1, 0, ~uint64_t{0} - 1};
    clap_process block{};
    block.frames_count = static_cast<uint32_t>(input.size());
    block.audio_inputs = &inBuffer;
    block.audio_outputs = &outBuffer;
    block.audio_inputs_count = 1;
    block.audio_outputs_count = 1;
    host::ClapOutputEvents ignored;
    block.in_events = events.list();
    block.out_events = ignored.list();
    Block result{plugin.process(block), outBuffer.constant_mask, true};
    for (float s : output) result.silent = result.silent && s == 0.0f;
    return result;
}

constexpr uint32_t blockLength = 32;

// Runs `blocks` blocks of silence, the first with `events`; answers the
// blocks, checking the one rule on each: constant exactly when silent.
std::vector<Block> silence(host::ClapPlugin& plugin, int blocks, const host::ClapInputEvents& events) {
    const std::vector<float> zeros(blockLength, 0.0f);
    const host::ClapInputEvents none;
    std::vector<Block> result;
    for (int b = 0; b < blocks; ++b) {
        result.push_back(processBlock(plugin, zeros, b == 0 ? events : none));
        EXPECT_EQ(result.back().status, CLAP_PROCESS_CONTINUE_IF_NOT_QUIET) << "block " << b;
        EXPECT_EQ(result.back().constantMask, result.back().silent ? 1u : 0u) << "block " << b;
    }
    return result;
}

// The first block from which every block is silent, or the count.
size_t quietFrom(const std::vector<Block>& blocks) {
    size_t from = blocks.size();
    while (from > 0 && blocks[from - 1].silent) --from;
    return from;
}

TEST(ClapQuiet, MarksTheOutputConstantSoonAfterTheInputFallsSilent) {
    std::unique_ptr<Instance> clap = startSettled(48000, 4.0, 0.5);
    const std::vector<float> loud = processor::noise(blockLength, 71, 0.8f);
    for (int b = 0; b < 8; ++b) {
        const Block playing = processBlock(*clap->plugin, loud, host::ClapInputEvents());
        EXPECT_EQ(playing.status, CLAP_PROCESS_CONTINUE_IF_NOT_QUIET);
        EXPECT_EQ(playing.constantMask, 0u);
        EXPECT_FALSE(playing.silent);
    }
    const std::vector<Block> after = silence(*clap->plugin, 64, host::ClapInputEvents());
    // The resampler's and the curve's memory run out within a few blocks.
    EXPECT_GT(quietFrom(after), 0u) << "the tail was silent at once";
    EXPECT_LE(quietFrom(after) * blockLength, 256u);
}

TEST(ClapQuiet, AGlideOverSilenceIsNotQuiet) {
    std::unique_ptr<Instance> clap = startSettled(48000, 4.0, 0.0);
    const std::vector<Block> settled = silence(*clap->plugin, 16, host::ClapInputEvents());
    ASSERT_EQ(quietFrom(settled), 0u);
    host::ClapInputEvents biasChange;
    biasChange.addParamValue(0, biasId, 1.5);
    const std::vector<Block> gliding = silence(*clap->plugin, 400, biasChange);
    EXPECT_FALSE(gliding[0].silent);
    EXPECT_GT(quietFrom(gliding) * blockLength, 1000u) << "the glide's output ended early";
    EXPECT_LT(quietFrom(gliding), gliding.size()) << "never quiet again once the glide arrived";
}

}  // namespace
}  // namespace clap_tests
