#pragma once
// Marks the module's exported functions. On Windows the export list of the
// linker decides; elsewhere symbols are hidden unless marked.

#if defined(_WIN32)
#define EMBERDRIVE_EXPORT
#define EMBERDRIVE_EXPORT_TCHARTOD
#else
#define EMBERDRIVE_EXPORT __attribute__((visibility("default")))
#define EMBERDRIVE_EXPORT_TCHARTOD EMBERDRIVE_EXPORT
#endif
