/*
 * Turns the callbacks a plug-in makes on its host into lines of text that a test reads back. The
 * function pointers in the record and in the extension tables lead to static methods, which find
 * their object through host_data and append a line with add or addOnMain. The thread-check and
 * rescan-flag queries answer without leaving a line. The mutex guards the list of calls alone; the
 * set of offered extensions is read without it, so withdraw and offerOnly belong before a plug-in
 * can be asking.
 */
#include "host/clap/clap_host.h"

namespace host {
namespace {

// A depth, not a flag, so that nested audio scopes work: two enters and one leave still count as
// audio. Each thread has its own, so marking one thread leaves the others unmarked.
thread_local int audioCalls = 0;

const std::set<std::string> allExtensions = {CLAP_EXT_LOG,   CLAP_EXT_THREAD_CHECK, CLAP_EXT_LATENCY,
                                             CLAP_EXT_PARAMS, CLAP_EXT_AUDIO_PORTS,  CLAP_EXT_STATE};

}  // namespace

ClapHost::ClapHost() : mainThread_(std::this_thread::get_id()), offered_(allExtensions) {
    record_ = {};
    record_.clap_version = CLAP_VERSION;
    // The way back from the C record to this object; it holds the object's address, which is why a
    // host can't be copied.
    record_.host_data = this;
    record_.name = "emberdrive host library";
    record_.vendor = "Tennor";
    record_.url = "https://tennor.example";
    record_.version = "1.0";
    record_.get_extension = getExtension;
    record_.request_restart = requestRestart;
    record_.request_process = requestProcess;
    record_.request_callback = requestCallback;
}

void ClapHost::withdraw(const std::string& extensionId) { offered_.erase(extensionId); }
void ClapHost::offerOnly(std::set<std::string> extensionIds) { offered_ = std::move(extensionIds); }

// Returns a copy made under the lock, so the caller can walk it while plug-in threads go on
// adding.
std::vector<std::string> ClapHost::calls() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return calls_;
}

// "params." counts rescans, clears and flush requests together. A "wrong thread: " line starts
// differently and is not among them; an empty prefix counts all lines.
size_t ClapHost::count(const std::string& prefix) const {
    std::lock_guard<std::mutex> lock(mutex_);
    size_t n = 0;
    for (const std::string& call : calls_)
        if (call.compare(0, prefix.size(), prefix) == 0) ++n;
    return n;
}

void ClapHost::clearCalls() {
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.clear();
}

void ClapHost::enterAudioThread() { ++audioCalls; }
void ClapHost::leaveAudioThread() { --audioCalls; }
bool ClapHost::onAudioThread() { return audioCalls > 0; }

ClapHost& ClapHost::of(const clap_host* host) { return *static_cast<ClapHost*>(host->host_data); }

void ClapHost::add(std::string call) {
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.push_back(std::move(call));
}

// A call from a wrong thread leaves two lines, the warning first, so counting the plain call gives
// the same number either way. add takes the lock itself, so it must not be held here.
void ClapHost::addOnMain(std::string call) {
    if (!onMainThread()) add("wrong thread: " + call);
    add(std::move(call));
}

void ClapHost::requestRestart(const clap_host* host) { of(host).add("request_restart"); }
void ClapHost::requestProcess(const clap_host* host) { of(host).add("request_process"); }
void ClapHost::requestCallback(const clap_host* host) { of(host).add("request_callback"); }

const void* ClapHost::getExtension(const clap_host* host, const char* id) {
    ClapHost& self = of(host);
    if (!id) {
        self.add("get_extension(null)");
        return nullptr;
    }
    self.add(std::string("get_extension(") + id + ")");
    // The request is already logged, so a refused id shows up too. An id needs both a place in
    // offered_ and a branch below: one that offerOnly names but no branch knows still gets null.
    if (!self.offered_.count(id)) return nullptr;
    const std::string name = id;
    if (name == CLAP_EXT_LOG) return &logTable;
    if (name == CLAP_EXT_THREAD_CHECK) return &threadCheckTable;
    if (name == CLAP_EXT_LATENCY) return &latencyTable;
    if (name == CLAP_EXT_PARAMS) return &paramsTable;
    if (name == CLAP_EXT_AUDIO_PORTS) return &audioPortsTable;
    if (name == CLAP_EXT_STATE) return &stateTable;
    return nullptr;
}

void ClapHost::log(const clap_host* host, clap_log_severity severity, const char* message) {
    of(host).add("log(" + std::to_string(severity) + ": " + (message ? message : "(null)") + ")");
}

bool ClapHost::isMainThread(const clap_host* host) { return of(host).onMainThread(); }
bool ClapHost::isAudioThread(const clap_host*) { return onAudioThread(); }

// Latency may change only while the plug-in is being activated, on the main
// thread.
void ClapHost::latencyChanged(const clap_host* host) { of(host).addOnMain("latency.changed"); }

void ClapHost::paramsRescan(const clap_host* host, clap_param_rescan_flags flags) {
    of(host).addOnMain("params.rescan(" + std::to_string(flags) + ")");
}

void ClapHost::paramsClear(const clap_host* host, clap_id id, clap_param_clear_flags) {
    of(host).addOnMain("params.clear(" + std::to_string(id) + ")");
}

void ClapHost::paramsRequestFlush(const clap_host* host) {
    ClapHost& self = of(host);
    // The test here is the audio mark, not the main thread: an unmarked worker thread passes,
    // while the main thread fails as long as it plays the audio thread.
    if (onAudioThread()) self.add("wrong thread: params.request_flush");
    self.add("params.request_flush");
}

bool ClapHost::audioPortsRescanFlagSupported(const clap_host*, uint32_t) { return true; }

void ClapHost::audioPortsRescan(const clap_host* host, uint32_t flags) {
    of(host).addOnMain("audio_ports.rescan(" + std::to_string(flags) + ")");
}

void ClapHost::stateMarkDirty(const clap_host* host) { of(host).addOnMain("state.mark_dirty"); }

// The tables are static and shared by all hosts, so a callback tells hosts apart by its host
// argument alone.
const clap_host_log ClapHost::logTable = {log};
const clap_host_thread_check ClapHost::threadCheckTable = {isMainThread, isAudioThread};
const clap_host_latency ClapHost::latencyTable = {latencyChanged};
const clap_host_params ClapHost::paramsTable = {paramsRescan, paramsClear, paramsRequestFlush};
const clap_host_audio_ports ClapHost::audioPortsTable = {audioPortsRescanFlagSupported, audioPortsRescan};
const clap_host_state ClapHost::stateTable = {stateMarkDirty};

}  // namespace host
