#pragma once
// The host's event lists for one process call: the input list a plug-in
// reads, built from events a test or tool appends, and the output list it
// pushes to. The input list can lie about its size or answer null for an
// index, as a faulty host might.

#include <cstdint>
#include <optional>
#include <set>
#include <vector>

#include "abi/clap.h"

namespace host {

// An ordinary (non-polyphonic) PARAM_VALUE event: every wildcard at -1.
clap_event_param_value clapParamValue(uint32_t time, clap_id id, double value, void* cookie = nullptr);

class ClapInputEvents {
public:
    ClapInputEvents();
    ClapInputEvents(const ClapInputEvents&) = delete;
    ClapInputEvents& operator=(const ClapInputEvents&) = delete;

    const clap_input_events* list() const { return &record_; }

    // Copies header->size bytes of an event; the caller keeps the time order.
    void add(const clap_event_header* event);
    void addParamValue(uint32_t time, clap_id id, double value) {
        const clap_event_param_value event = clapParamValue(time, id, value);
        add(&event.header);
    }
    void clear() { events_.clear(); }
    size_t count() const { return events_.size(); }

    // Faults: size() answers this instead of the real count; get(i) answers
    // null for these indices (and for any index past the events).
    std::optional<uint32_t> sizeAnswer;
    std::set<uint32_t> nullEvents;

private:
    static uint32_t size(const clap_input_events* list);
    static const clap_event_header* get(const clap_input_events* list, uint32_t index);

    clap_input_events record_;
    // Each event in 8-byte words, so that its doubles and pointers are aligned.
    std::vector<std::vector<uint64_t>> events_;
};

class ClapOutputEvents {
public:
    ClapOutputEvents();
    ClapOutputEvents(const ClapOutputEvents&) = delete;
    ClapOutputEvents& operator=(const ClapOutputEvents&) = delete;

    const clap_output_events* list() const { return &record_; }

    // The headers of the events pushed so far, in push order.
    std::vector<clap_event_header> headers() const;
    // The PARAM_VALUE events among them.
    std::vector<clap_event_param_value> paramValues() const;
    void clear() { events_.clear(); }

private:
    static bool tryPush(const clap_output_events* list, const clap_event_header* event);

    clap_output_events record_;
    std::vector<std::vector<uint64_t>> events_;
};

}  // namespace host
