#pragma once
// Which host sample rates the engine can run at. Every format's set-up asks
// here, so a rate one format refuses is refused by all of them.

// True when the smoothers can glide at `rate` (Hz); the caller then stores
// static_cast<float>(rate) for the engine. A refused rate changes nothing.
bool sampleRateIsUsable(double rate);
