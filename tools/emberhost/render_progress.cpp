#include "tools/emberhost/render_progress.h"

#include <unistd.h>

#include <cstdio>

// Below this much audio the render is over before a percentage could be read.
static const int64_t watchedSeconds = 20;

RenderProgress::RenderProgress(int64_t totalFrames, int sampleRate)
    : shown_(isatty(fileno(stderr)) && totalFrames > watchedSeconds * sampleRate), total_(totalFrames) {}

void RenderProgress::advance(int64_t doneFrames) {
    if (!shown_) return;
    const int percent = static_cast<int>(doneFrames * 100 / total_);
    if (percent == lastPercent_) return;
    lastPercent_ = percent;
    std::fprintf(stderr, "\rrendering %3d%%", percent);
    std::fflush(stderr);
}

void RenderProgress::finish() {
    if (shown_ && lastPercent_ >= 0) std::fprintf(stderr, "\n");
}
