#pragma once
// The host record a CLAP plug-in is created with, and the host extensions it
// may ask for: log, thread-check, latency, params, audio-ports and state. A
// test can withdraw any of them to see that a plug-in copes without it, and
// reads what the plug-in called.

#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "abi/clap.h"

namespace host {

class ClapHost {
public:
    // The thread that makes the host is the main thread of every plug-in it
    // serves.
    ClapHost();
    ClapHost(const ClapHost&) = delete;
    ClapHost& operator=(const ClapHost&) = delete;

    const clap_host* host() const { return &record_; }

    // Extension ids get_extension answers; every one above by default.
    void withdraw(const std::string& extensionId);
    void offerOnly(std::set<std::string> extensionIds);

    // What the plug-in called, in order: "get_extension(<id>)",
    // "request_restart", "request_process", "request_callback",
    // "log(<severity>: <message>)", "params.rescan(<flags>)",
    // "params.clear(<id>)", "params.request_flush", "audio_ports.rescan(<flags>)",
    // "latency.changed", "state.mark_dirty", and "wrong thread: <call>" when a
    // call came on a thread its contract does not allow.
    std::vector<std::string> calls() const;
    size_t count(const std::string& prefix) const;
    void clearCalls();

    // The calling thread counts as the audio thread while a ClapPlugin makes
    // an audio-thread call on it.
    static void enterAudioThread();
    static void leaveAudioThread();
    static bool onAudioThread();
    bool onMainThread() const { return std::this_thread::get_id() == mainThread_; }

private:
    static ClapHost& of(const clap_host* host);
    static const void* getExtension(const clap_host* host, const char* id);
    static void requestRestart(const clap_host* host);
    static void requestProcess(const clap_host* host);
    static void requestCallback(const clap_host* host);
    static void log(const clap_host* host, clap_log_severity severity, const char* message);
    static bool isMainThread(const clap_host* host);
    static bool isAudioThread(const clap_host* host);
    static void latencyChanged(const clap_host* host);
    static void paramsRescan(const clap_host* host, clap_param_rescan_flags flags);
    static void paramsClear(const clap_host* host, clap_id id, clap_param_clear_flags flags);
    static void paramsRequestFlush(const clap_host* host);
    static bool audioPortsRescanFlagSupported(const clap_host* host, uint32_t flag);
    static void audioPortsRescan(const clap_host* host, uint32_t flags);
    static void stateMarkDirty(const clap_host* host);
    static const clap_host_log logTable;
    static const clap_host_thread_check threadCheckTable;
    static const clap_host_latency latencyTable;
    static const clap_host_params paramsTable;
    static const clap_host_audio_ports audioPortsTable;
    static const clap_host_state stateTable;

    void add(std::string call);
    void addOnMain(std::string call);

    clap_host record_;
    std::thread::id mainThread_;
    std::set<std::string> offered_;
    mutable std::mutex mutex_;  // plug-ins may call from any thread
    std::vector<std::string> calls_;
};

}  // namespace host
