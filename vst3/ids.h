#pragma once
// The two class identifiers of the product, fixed once chosen.

#include "abi/abi_base.h"

inline constexpr Tuid dataPluginCID = tuid(0x6A3E1D52, 0x9C4B4F07, 0xB1E2A8D3, 0x5F70C916);
inline constexpr Tuid dataControllerCID = tuid(0x2D8F47A1, 0x03C64E9B, 0x8A15F2E4, 0xC7B9604D);
