#pragma once
// The LV2 plug-in's identity and ports, in the index order its Turtle
// describes them (lv2/turtle.cpp writes that file from these and from the
// parameter table): the mono audio pair, then one control input per
// parameter, in data order.

#include <stdint.h>

#include "params/parameters.h"

// The plug-in's URI, fixed once published: hosts store it in their sessions.
#define EMBERDRIVE_LV2_URI "https://tennor.example/plugins/emberdrive"

inline constexpr uint32_t kLv2PortInput = 0;
inline constexpr uint32_t kLv2PortOutput = 1;
// The control port of the parameter at data position j is kLv2PortFirstControl + j.
inline constexpr uint32_t kLv2PortFirstControl = 2;
inline constexpr uint32_t kLv2PortCount = kLv2PortFirstControl + kParameterCount;
