#pragma once
// The plug-in formats that describe and render open, told apart by the
// bundle's extension. Each format has its own files (describe_<format>.cpp,
// render_<format>.cpp); this table is the one place that names them all.

#include <memory>
#include <string>

#include "tools/emberhost/render_plugin.h"

struct Format {
    const char* name;
    const char* extension;  // of the bundle or module, ".vst3"
    int (*describe)(const std::string& path);
    // The plug-in `pluginId` of the bundle (a CLAP id, an LV2 URI), or its
    // first, the mono one, for an empty id.
    std::unique_ptr<RenderPlugin> (*openForRender)(const std::string& path, const std::string& pluginId,
                                                   std::string* error);
};

// The format whose extension ends `path` (a trailing slash aside); VST3 for
// any other path, which may then also name a VST3 module binary itself.
const Format& formatOf(const std::string& path);

int describeVst3(const std::string& path);
std::unique_ptr<RenderPlugin> openVst3ForRender(const std::string& path, const std::string& pluginId,
                                               std::string* error);
int describeLv2(const std::string& path);
std::unique_ptr<RenderPlugin> openLv2ForRender(const std::string& path, const std::string& pluginId,
                                               std::string* error);
int describeClap(const std::string& path);
std::unique_ptr<RenderPlugin> openClapForRender(const std::string& path, const std::string& pluginId,
                                               std::string* error);
