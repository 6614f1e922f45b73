#pragma once
// Which Mach-O image of a file this process can run: the file itself when it
// holds one image, or the slice for this process's processor when it is a
// universal file.

#include <cstdint>
#include <span>
#include <string>

namespace host::macho {

// The CPU type of the images this process runs: x86-64 images in an x86-64
// process, arm64 ones in an aarch64 process; 0 (nothing) elsewhere.
#if defined(__x86_64__)
inline constexpr uint32_t kProcessCpuType = 0x01000007u;
#elif defined(__aarch64__)
inline constexpr uint32_t kProcessCpuType = 0x0100000Cu;
#else
inline constexpr uint32_t kProcessCpuType = 0;
#endif

// A readable name of a CPU type and subtype: "x86-64", "arm64", "arm64e", ...
std::string cpuName(uint32_t cpuType, uint32_t cpuSubtype = 0);

// The bytes of the image in `file` for processor `cpuType`: a universal
// file's slice for it, or any other file whole (its own header then says
// what it is). False, with the reason in `error`, for a damaged universal
// file or one without such a slice.
bool selectSlice(std::span<const uint8_t> file, uint32_t cpuType, std::span<const uint8_t>& image,
                 std::string& error);

}  // namespace host::macho
