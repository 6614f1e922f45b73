/*
 * Builds CLAP parameter events and implements both event lists that a host passes to a plugin.
 * Events going in through add and coming out through tryPush are stored as copies made by
 * copyEvent, so the sender's memory can be reused at once. The static callbacks find their object
 * through the list's ctx pointer.
 */
#include "host/clap/clap_events.h"

#include <cstring>

namespace host {

clap_event_param_value clapParamValue(uint32_t time, clap_id id, double value, void* cookie) {
    clap_event_param_value event{};
    event.header.size = sizeof event;
    event.header.time = time;
    event.header.space_id = CLAP_CORE_EVENT_SPACE_ID;
    event.header.type = CLAP_EVENT_PARAM_VALUE;
    event.header.flags = 0;
    event.param_id = id;
    event.cookie = cookie;
    // In CLAP, -1 is the wildcard, so the value addresses the parameter as a whole and not one
    // note, port, channel or key.
    event.note_id = -1;
    event.port_index = -1;
    event.channel = -1;
    event.key = -1;
    event.value = value;
    return event;
}

static std::vector<uint64_t> copyEvent(const clap_event_header* event) {
    // A stated size below the header's is raised, so that a stored event always has a full header
    // to read.
    const uint32_t size = event->size < sizeof(clap_event_header) ? sizeof(clap_event_header) : event->size;
    // Rounds up to whole 64-bit words, so 33 bytes take 5; the word type also aligns the copy for
    // the event structs read from it.
    std::vector<uint64_t> words((size + 7) / 8);
    std::memcpy(words.data(), event, size);
    return words;
}

// record_ carries this object's address, so the object must stay where it is while the list is in
// use.
ClapInputEvents::ClapInputEvents() : record_{this, size, get} {}

void ClapInputEvents::add(const clap_event_header* event) { events_.push_back(copyEvent(event)); }

uint32_t ClapInputEvents::size(const clap_input_events* list) {
    const ClapInputEvents& self = *static_cast<const ClapInputEvents*>(list->ctx);
    // sizeAnswer, when set, replaces the true count. get still checks the stored events, so
    // indices beyond them yield null.
    return self.sizeAnswer ? *self.sizeAnswer : static_cast<uint32_t>(self.events_.size());
}

const clap_event_header* ClapInputEvents::get(const clap_input_events* list, uint32_t index) {
    const ClapInputEvents& self = *static_cast<const ClapInputEvents*>(list->ctx);
    if (index >= self.events_.size() || self.nullEvents.count(index)) return nullptr;
    return reinterpret_cast<const clap_event_header*>(self.events_[index].data());
}

ClapOutputEvents::ClapOutputEvents() : record_{this, tryPush} {}

bool ClapOutputEvents::tryPush(const clap_output_events* list, const clap_event_header* event) {
    if (!event) return false;
    static_cast<ClapOutputEvents*>(list->ctx)->events_.push_back(copyEvent(event));
    return true;
}

std::vector<clap_event_header> ClapOutputEvents::headers() const {
    std::vector<clap_event_header> result;
    for (const std::vector<uint64_t>& words : events_) {
        clap_event_header header;
        std::memcpy(&header, words.data(), sizeof header);
        result.push_back(header);
    }
    return result;
}

std::vector<clap_event_param_value> ClapOutputEvents::paramValues() const {
    std::vector<clap_event_param_value> result;
    for (const std::vector<uint64_t>& words : events_) {
        const auto* header = reinterpret_cast<const clap_event_header*>(words.data());
        // The space is checked along with the type, since type numbers have meaning only within
        // their space. The size check keeps the memcpy below inside the stored words.
        if (header->space_id != CLAP_CORE_EVENT_SPACE_ID || header->type != CLAP_EVENT_PARAM_VALUE ||
            header->size < sizeof(clap_event_param_value))
            continue;
        clap_event_param_value event;
        std::memcpy(&event, words.data(), sizeof event);
        result.push_back(event);
    }
    return result;
}

}  // namespace host
