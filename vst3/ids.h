#pragma once
// The class identifiers of the two modules, fixed once chosen: the mono
// module's processor and controller, and the stereo module's.

#include "abi/abi_base.h"

inline constexpr Tuid dataPluginCID = tuid(0x6A3E1D52, 0x9C4B4F07, 0xB1E2A8D3, 0x5F70C916);
inline constexpr Tuid dataControllerCID = tuid(0x2D8F47A1, 0x03C64E9B, 0x8A15F2E4, 0xC7B9604D);
inline constexpr Tuid dataStereoPluginCID = tuid(0x6EEFA0D2, 0x4A6B4C37, 0x938BF5B8, 0x061D91F6);
inline constexpr Tuid dataStereoControllerCID = tuid(0x5431B2BB, 0x6F044906, 0x9DC329AE, 0x6B015255);
