/*
 * Picks the describe and open functions for a path by comparing its ending, case-sensitively, with
 * a table, and falls back to VST3 when no entry matches.
 */
#include "tools/emberhost/formats.h"

namespace {

const Format vst3 = {"VST3", ".vst3", describeVst3, openVst3ForRender};

const Format others[] = {
#if EMBERHOST_LV2
    {"LV2", ".lv2", describeLv2, openLv2ForRender},
#endif
    {"CLAP", ".clap", describeClap, openClapForRender},
};

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

const Format& formatOf(const std::string& path) {
    // "a.clap//" is compared as "a.clap"; a lone "/" is kept.
    std::string name = path;
    while (name.size() > 1 && name.back() == '/') name.pop_back();
    for (const Format& format : others)
        if (endsWith(name, format.extension)) return format;
    return vst3;
}
