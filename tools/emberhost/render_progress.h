#pragma once
// A percentage on the terminal while a long file renders: only when standard
// error is a terminal, and only for files long enough to be worth watching.

#include <cstdint>

class RenderProgress {
public:
    RenderProgress(int64_t totalFrames, int sampleRate);
    void advance(int64_t doneFrames);
    // Ends the line the percentage was drawn on.
    void finish();

private:
    bool shown_ = false;
    int64_t total_ = 0;
    int lastPercent_ = -1;
};
