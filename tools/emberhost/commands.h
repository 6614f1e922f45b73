#pragma once
// The commands of emberhost. Each gets the arguments after its name and
// answers the process exit code.

#include <memory>
#include <string>
#include <vector>

#include "host/module.h"

using Arguments = std::vector<std::string>;

struct Command {
    const char* name;
    const char* usage;    // the arguments, for the help text
    const char* summary;  // one line
    int (*run)(const Arguments& arguments);
};

// Exit codes shared by all commands.
enum : int { exitOk = 0, exitFailure = 1, exitUsage = 2 };

// Loads the bundle (or binary) a command names; when it does not load,
// prints "emberhost: <why>" and answers nothing.
std::unique_ptr<host::Module> loadNamedModule(const std::string& path);

int describeCommand(const Arguments& arguments);
int moduleInfoCommand(const Arguments& arguments);
int renderCommand(const Arguments& arguments);
int demoSweepCommand(const Arguments& arguments);
