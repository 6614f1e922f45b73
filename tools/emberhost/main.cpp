// emberhost: loads a VST3 module the way a host does and reports what it
// sees.

#include <cstdio>
#include <cstring>

#include "tools/emberhost/commands.h"

// Both main's dispatch and printUsage walk this table, so a new row is runnable and listed in the
// help at once, in the order given here.
static const Command commands[] = {
    {"describe", "<bundle>", "print the factory, classes, buses and parameters a host sees", describeCommand},
    {"moduleinfo", "<bundle> [<output file>]", "print the bundle's moduleinfo.json", moduleInfoCommand},
    {"render", "<bundle> <in> <out> [opts]", "run an audio file through a processor (--plugin picks one)", renderCommand},
    {"demo-sweep", "<out.wav> [--rate HZ]", "write a decaying sine sweep to render", demoSweepCommand},
};

// Reports a load failure on stderr itself, so a caller that gets null has only its exit code left
// to choose.
std::unique_ptr<host::Module> loadNamedModule(const std::string& path) {
    std::string error;
    std::unique_ptr<host::Module> module = host::Module::load(path, &error);
    if (!module) std::fprintf(stderr, "emberhost: %s\n", error.c_str());
    return module;
}

static void printUsage(std::FILE* out) {
    std::fprintf(out, "usage: emberhost <command> [arguments]\n\n");
    // The widths pad but never cut: "demo-sweep" fills its 10 columns exactly, and a longer name
    // would push its row out of line.
    for (const Command& command : commands)
        std::fprintf(out, "  %-10s %-26s %s\n", command.name, command.usage, command.summary);
}

int main(int argc, char** argv) {
    if (argc < 2) {
        printUsage(stderr);
        return exitUsage;
    }
    if (std::strcmp(argv[1], "help") == 0 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        printUsage(stdout);
        return exitOk;
    }
    // With argc 2 both pointers are equal, so the command gets an empty list.
    for (const Command& command : commands)
        if (std::strcmp(argv[1], command.name) == 0) return command.run(Arguments(argv + 2, argv + argc));
    std::fprintf(stderr, "emberhost: unknown command '%s'\n", argv[1]);
    printUsage(stderr);
    return exitUsage;
}
