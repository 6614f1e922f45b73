#pragma once
// The CLAP binary interface (version 1.2.10) as emberdrive and its host
// library use it: constants, identifiers, records and function tables in
// field order, written from the published ABI facts. It describes the
// interface only; what emberdrive answers is said at its own functions
// (clap/*.h).
//
// CLAP is plain C: every record is a struct of fixed-width integers, bytes,
// doubles and pointers, laid out with natural alignment and no packing. The
// layout is the same on every 64-bit target the project builds for (x86-64
// Linux and macOS, Windows x64, aarch64 Linux and macOS): the only type
// whose size differs between them, `long`, appears in no record. Checked at
// compile time below: the size, alignment and every field offset of every
// record. The platform's one 64-bit calling convention is CLAP's (its
// `__cdecl` only means something on 32-bit x86), so no convention is named.
//
// A table's functions take, first, the record they were reached through.
// Strings are NUL-terminated UTF-8 and belong to the side that supplied the
// record. Records the host hands to a call (process, events, streams, the
// info records to fill) are lent for that call only; the host record and
// host extension tables stay valid until the plug-in's destroy returns, and
// the plug-in's descriptor and extension tables until the library's deinit.
//
// Every slot's contract ends in a tag [thread, state]:
//   Threads
//     main thread      one OS thread for an instance's whole life (the GUI
//                      thread on macOS and Windows)
//     audio thread     a role: never two at once for an instance, so its
//                      audio-thread calls never overlap; real-time safe
//     any thread       any thread, also at the same time as another call
//   States of an instance
//     created          returned by create_plugin, init not yet called
//     inactive         initialized, not between activate and deactivate
//     active           between a successful activate and deactivate
//     processing       between a successful start_processing and stop_processing
//     being activated  inside the plug-in's activate only

#include <stddef.h>
#include <stdint.h>

#if !defined(__x86_64__) && !defined(_M_X64) && !defined(__aarch64__) && !defined(_M_ARM64)
#error "the CLAP interface here is the 64-bit one (x86-64 or aarch64)"
#endif
static_assert(sizeof(void*) == 8 && alignof(void*) == 8, "64-bit pointers");
static_assert(sizeof(void (*)()) == 8, "64-bit function pointers");
static_assert(sizeof(bool) == 1, "bool is one byte on every target");
static_assert(alignof(int16_t) == 2 && alignof(int32_t) == 4 && alignof(int64_t) == 8, "natural alignment");
static_assert(alignof(double) == 8 && alignof(uint64_t) == 8, "natural alignment");

extern "C" {

// --- Conventions ------------------------------------------------------------

typedef uint32_t clap_id;
inline constexpr clap_id CLAP_INVALID_ID = UINT32_MAX;
inline constexpr uint32_t CLAP_NAME_SIZE = 256;   // display names, NUL included
inline constexpr uint32_t CLAP_PATH_SIZE = 1024;  // module paths of parameters, NUL included

typedef int32_t clap_process_status;
typedef uint32_t clap_param_info_flags;
typedef uint32_t clap_param_rescan_flags;
typedef uint32_t clap_param_clear_flags;
typedef int32_t clap_log_severity;
typedef int64_t clap_beattime;  // beats times 2^31
typedef int64_t clap_sectime;   // seconds times 2^31

struct clap_version {
    uint32_t major;
    uint32_t minor;
    uint32_t revision;
};
inline constexpr clap_version CLAP_VERSION = {1, 2, 10};

// Every 1.x binary works with every 1.y one; 0.x were pre-releases.
constexpr bool clap_version_is_compatible(clap_version v) { return v.major >= 1; }

struct clap_host;
struct clap_plugin;
struct clap_process;

// --- Entry and factory ------------------------------------------------------

// The one symbol a CLAP library exports, `clap_entry`: a constant record,
// not a function.
struct clap_plugin_entry {
    struct clap_version clap_version;  // the version the library was built against
    // Readies the library, the first call into it; true also when already
    // initialised. After false the host calls nothing, not even deinit. May
    // come more than once; the library counts. `plugin_path` is the .clap
    // file (the bundle on macOS). Quick, without UI. [any thread, never
    // concurrent with another call into the library]
    bool (*init)(const char* plugin_path);
    // Undoes one init; the last one releases the library. Only init may
    // follow. [any thread, never concurrent with another call into the library]
    void (*deinit)(void);
    // The factory for `factory_id`, owned by the library, or null when it
    // has none by that id. [any thread, between init and deinit]
    const void* (*get_factory)(const char* factory_id);
};

inline constexpr char CLAP_PLUGIN_FACTORY_ID[] = "clap.plugin-factory";

struct clap_plugin_descriptor {
    struct clap_version clap_version;
    const char* id;           // mandatory, unique, reverse-DNS style
    const char* name;         // mandatory
    const char* vendor;       // optional, like every field below
    const char* url;
    const char* manual_url;
    const char* support_url;
    const char* version;      // MAJOR[.MINOR[.REVISION]]
    const char* description;
    const char* const* features;  // ended by a null pointer
};

struct clap_plugin_factory {
    // Number of plug-ins the library offers. [any thread, between init and deinit]
    uint32_t (*get_plugin_count)(const clap_plugin_factory* factory);
    // Descriptor of plug-in `index`, owned by the library until deinit, or
    // null for an index out of range. [any thread, between init and deinit]
    const clap_plugin_descriptor* (*get_plugin_descriptor)(const clap_plugin_factory* factory, uint32_t index);
    // A new instance of `plugin_id`, created and not initialised, or null.
    // `host` stays valid until after destroy; the plug-in may not call it
    // before its init. [any thread, between init and deinit]
    const clap_plugin* (*create_plugin)(const clap_plugin_factory* factory, const clap_host* host,
                                        const char* plugin_id);
};

// Standard feature strings, as a descriptor lists them.
inline constexpr char CLAP_PLUGIN_FEATURE_AUDIO_EFFECT[] = "audio-effect";
inline constexpr char CLAP_PLUGIN_FEATURE_DISTORTION[] = "distortion";
inline constexpr char CLAP_PLUGIN_FEATURE_MONO[] = "mono";
inline constexpr char CLAP_PLUGIN_FEATURE_STEREO[] = "stereo";

// --- Host and plug-in -------------------------------------------------------

struct clap_host {
    struct clap_version clap_version;
    void* host_data;      // the host's own
    const char* name;     // mandatory
    const char* vendor;   // optional
    const char* url;      // optional
    const char* version;  // mandatory
    // The host's table for extension `extension_id`, or null when it has
    // none; valid until after destroy. Not before the plug-in's init.
    // [any thread, initialized]
    const void* (*get_extension)(const clap_host* host, const char* extension_id);
    // Asks for deactivate and activate, now or later. [any thread, initialized]
    void (*request_restart)(const clap_host* host);
    // Asks for activation and processing, e.g. to wake from sleep. [any thread, initialized]
    void (*request_process)(const clap_host* host);
    // Asks for a later on_main_thread. [any thread, initialized]
    void (*request_callback)(const clap_host* host);
};

struct clap_plugin {
    const clap_plugin_descriptor* desc;
    void* plugin_data;  // the plug-in's own
    // Finishes creation; host calls and host extensions are allowed from
    // here on. False: the host destroys the instance. [main thread, created]
    bool (*init)(const clap_plugin* plugin);
    // Frees the instance. [main thread, created or inactive]
    void (*destroy)(const clap_plugin* plugin);
    // Fixes the sample rate and the bounds of every later frames_count
    // (1 <= min <= max <= INT32_MAX) until deactivate; may allocate. False
    // leaves the instance inactive. [main thread, inactive]
    bool (*activate)(const clap_plugin* plugin, double sample_rate, uint32_t min_frames_count,
                     uint32_t max_frames_count);
    // Ends the activation. [main thread, active]
    void (*deactivate)(const clap_plugin* plugin);
    // True when process may follow. [audio thread, active and not processing]
    bool (*start_processing)(const clap_plugin* plugin);
    // No process follows until the next start_processing. [audio thread, processing]
    void (*stop_processing)(const clap_plugin* plugin);
    // Clears the signal memory, keeping parameter values. [audio thread, active]
    void (*reset)(const clap_plugin* plugin);
    // Processes one block; everything the record reaches is lent for the
    // call. [audio thread, processing]
    clap_process_status (*process)(const clap_plugin* plugin, const clap_process* process);
    // The plug-in's table for extension `id`, valid until destroy, or null.
    // [any thread, from init on]
    const void* (*get_extension)(const clap_plugin* plugin, const char* id);
    // The answer to the host's request_callback. [main thread, initialized]
    void (*on_main_thread)(const clap_plugin* plugin);
};

// --- Events -----------------------------------------------------------------

inline constexpr uint16_t CLAP_CORE_EVENT_SPACE_ID = 0;

// Event flags
inline constexpr uint32_t CLAP_EVENT_IS_LIVE = 1;
inline constexpr uint32_t CLAP_EVENT_DONT_RECORD = 2;

// Event types of the core space
inline constexpr uint16_t CLAP_EVENT_NOTE_ON = 0;
inline constexpr uint16_t CLAP_EVENT_NOTE_OFF = 1;
inline constexpr uint16_t CLAP_EVENT_NOTE_CHOKE = 2;
inline constexpr uint16_t CLAP_EVENT_NOTE_END = 3;
inline constexpr uint16_t CLAP_EVENT_NOTE_EXPRESSION = 4;
inline constexpr uint16_t CLAP_EVENT_PARAM_VALUE = 5;
inline constexpr uint16_t CLAP_EVENT_PARAM_MOD = 6;
inline constexpr uint16_t CLAP_EVENT_PARAM_GESTURE_BEGIN = 7;
inline constexpr uint16_t CLAP_EVENT_PARAM_GESTURE_END = 8;
inline constexpr uint16_t CLAP_EVENT_TRANSPORT = 9;
inline constexpr uint16_t CLAP_EVENT_MIDI = 10;
inline constexpr uint16_t CLAP_EVENT_MIDI_SYSEX = 11;
inline constexpr uint16_t CLAP_EVENT_MIDI2 = 12;

// The start of every event. An event is flat memory of `size` bytes; its
// type means something only in the core space.
struct clap_event_header {
    uint32_t size;      // of the whole event, header included
    uint32_t time;      // frame offset inside the block
    uint16_t space_id;
    uint16_t type;
    uint32_t flags;
};

// A parameter's new plain value. -1 in note_id, port_index, channel or key
// matches every value; an ordinary change has all four at -1.
struct clap_event_param_value {
    clap_event_header header;
    clap_id param_id;
    void* cookie;  // the parameter's cookie, or null
    int32_t note_id;
    int16_t port_index;
    int16_t channel;
    int16_t key;
    double value;
};

// A modulation: the value heard is the value plus `amount`.
struct clap_event_param_mod {
    clap_event_header header;
    clap_id param_id;
    void* cookie;
    int32_t note_id;
    int16_t port_index;
    int16_t channel;
    int16_t key;
    double amount;
};

// Begins or ends a user's adjustment of a parameter.
struct clap_event_param_gesture {
    clap_event_header header;
    clap_id param_id;
};

// Transport flags
inline constexpr uint32_t CLAP_TRANSPORT_HAS_TEMPO = 1;
inline constexpr uint32_t CLAP_TRANSPORT_HAS_BEATS_TIMELINE = 2;
inline constexpr uint32_t CLAP_TRANSPORT_HAS_SECONDS_TIMELINE = 4;
inline constexpr uint32_t CLAP_TRANSPORT_HAS_TIME_SIGNATURE = 8;
inline constexpr uint32_t CLAP_TRANSPORT_IS_PLAYING = 16;
inline constexpr uint32_t CLAP_TRANSPORT_IS_RECORDING = 32;
inline constexpr uint32_t CLAP_TRANSPORT_IS_LOOP_ACTIVE = 64;
inline constexpr uint32_t CLAP_TRANSPORT_IS_WITHIN_PRE_ROLL = 128;

struct clap_event_transport {
    clap_event_header header;
    uint32_t flags;
    clap_beattime song_pos_beats;
    clap_sectime song_pos_seconds;
    double tempo;      // beats per minute
    double tempo_inc;  // tempo change per sample
    clap_beattime loop_start_beats;
    clap_beattime loop_end_beats;
    clap_sectime loop_start_seconds;
    clap_sectime loop_end_seconds;
    clap_beattime bar_start;
    int32_t bar_number;
    uint16_t tsig_num;
    uint16_t tsig_denom;
};

// The block's incoming events, sorted by time; implemented by the host.
struct clap_input_events {
    void* ctx;  // the host's own
    // Number of events. [audio thread, lent]
    uint32_t (*size)(const clap_input_events* list);
    // Event `index`, owned by the list, or null. [audio thread, lent]
    const clap_event_header* (*get)(const clap_input_events* list, uint32_t index);
};

// Where the plug-in sends events, in time order; implemented by the host.
struct clap_output_events {
    void* ctx;
    // Copies header->size bytes into the host's queue; false when it cannot
    // take the event. [audio thread, lent]
    bool (*try_push)(const clap_output_events* list, const clap_event_header* event);
};

// --- Processing -------------------------------------------------------------

inline constexpr clap_process_status CLAP_PROCESS_ERROR = 0;  // the host drops the output
inline constexpr clap_process_status CLAP_PROCESS_CONTINUE = 1;
inline constexpr clap_process_status CLAP_PROCESS_CONTINUE_IF_NOT_QUIET = 2;
inline constexpr clap_process_status CLAP_PROCESS_TAIL = 3;
inline constexpr clap_process_status CLAP_PROCESS_SLEEP = 4;

// One port's channels. Exactly one of data32 and data64 is set; bit i of
// constant_mask says every sample of channel i equals its first (a hint:
// writers still fill every sample).
struct clap_audio_buffer {
    float** data32;
    double** data64;
    uint32_t channel_count;
    uint32_t latency;
    uint64_t constant_mask;
};

struct clap_process {
    int64_t steady_time;  // sample counter, or -1 when unknown
    uint32_t frames_count;
    const clap_event_transport* transport;  // null for a free-running host
    const clap_audio_buffer* audio_inputs;  // indexed like the input ports; read-only
    clap_audio_buffer* audio_outputs;       // indexed like the output ports
    uint32_t audio_inputs_count;
    uint32_t audio_outputs_count;
    const clap_input_events* in_events;
    const clap_output_events* out_events;
};

// --- Streams (state) --------------------------------------------------------

// Implemented by the host; it may move fewer bytes than asked.
struct clap_istream {
    void* ctx;
    // Bytes read into `buffer`, 0 at the end, -1 on error. [main thread, lent]
    int64_t (*read)(const clap_istream* stream, void* buffer, uint64_t size);
};

struct clap_ostream {
    void* ctx;
    // Bytes taken from `buffer`, -1 on error. [main thread, lent]
    int64_t (*write)(const clap_ostream* stream, const void* buffer, uint64_t size);
};

// --- Extension clap.audio-ports ---------------------------------------------

inline constexpr char CLAP_EXT_AUDIO_PORTS[] = "clap.audio-ports";
inline constexpr char CLAP_PORT_MONO[] = "mono";
inline constexpr char CLAP_PORT_STEREO[] = "stereo";

// Port flags
inline constexpr uint32_t CLAP_AUDIO_PORT_IS_MAIN = 1;
inline constexpr uint32_t CLAP_AUDIO_PORT_SUPPORTS_64BITS = 2;
inline constexpr uint32_t CLAP_AUDIO_PORT_PREFERS_64BITS = 4;
inline constexpr uint32_t CLAP_AUDIO_PORT_REQUIRES_COMMON_SAMPLE_SIZE = 8;

// Rescan flags
inline constexpr uint32_t CLAP_AUDIO_PORTS_RESCAN_NAMES = 1;
inline constexpr uint32_t CLAP_AUDIO_PORTS_RESCAN_FLAGS = 2;
inline constexpr uint32_t CLAP_AUDIO_PORTS_RESCAN_CHANNEL_COUNT = 4;
inline constexpr uint32_t CLAP_AUDIO_PORTS_RESCAN_PORT_TYPE = 8;
inline constexpr uint32_t CLAP_AUDIO_PORTS_RESCAN_IN_PLACE_PAIR = 16;
inline constexpr uint32_t CLAP_AUDIO_PORTS_RESCAN_LIST = 32;

struct clap_audio_port_info {
    clap_id id;  // stable; input and output ids may overlap
    char name[CLAP_NAME_SIZE];
    uint32_t flags;
    uint32_t channel_count;
    const char* port_type;   // "mono", "stereo", or null/"" for unspecified
    clap_id in_place_pair;   // the opposite port that may share memory, or CLAP_INVALID_ID
};

struct clap_plugin_audio_ports {
    // Number of input (is_input) or output ports. [main thread, inactive]
    uint32_t (*count)(const clap_plugin* plugin, bool is_input);
    // Fills `info` for port `index`; false, with nothing written, for a
    // port that does not exist. [main thread, inactive]
    bool (*get)(const clap_plugin* plugin, uint32_t index, bool is_input, clap_audio_port_info* info);
};

struct clap_host_audio_ports {
    // Whether the host takes this rescan flag. [main thread, initialized]
    bool (*is_rescan_flag_supported)(const clap_host* host, uint32_t flag);
    // The ports changed as the flags say; all but NAMES need the plug-in
    // inactive. [main thread, initialized]
    void (*rescan)(const clap_host* host, uint32_t flags);
};

// --- Extension clap.params --------------------------------------------------

inline constexpr char CLAP_EXT_PARAMS[] = "clap.params";

// Parameter flags
inline constexpr clap_param_info_flags CLAP_PARAM_IS_STEPPED = 0x1;
inline constexpr clap_param_info_flags CLAP_PARAM_IS_PERIODIC = 0x2;
inline constexpr clap_param_info_flags CLAP_PARAM_IS_HIDDEN = 0x4;
inline constexpr clap_param_info_flags CLAP_PARAM_IS_READONLY = 0x8;
inline constexpr clap_param_info_flags CLAP_PARAM_IS_BYPASS = 0x10;
inline constexpr clap_param_info_flags CLAP_PARAM_IS_AUTOMATABLE = 0x20;
inline constexpr clap_param_info_flags CLAP_PARAM_IS_AUTOMATABLE_PER_NOTE_ID = 0x40;
inline constexpr clap_param_info_flags CLAP_PARAM_IS_AUTOMATABLE_PER_KEY = 0x80;
inline constexpr clap_param_info_flags CLAP_PARAM_IS_AUTOMATABLE_PER_CHANNEL = 0x100;
inline constexpr clap_param_info_flags CLAP_PARAM_IS_AUTOMATABLE_PER_PORT = 0x200;
inline constexpr clap_param_info_flags CLAP_PARAM_IS_MODULATABLE = 0x400;
inline constexpr clap_param_info_flags CLAP_PARAM_IS_MODULATABLE_PER_NOTE_ID = 0x800;
inline constexpr clap_param_info_flags CLAP_PARAM_IS_MODULATABLE_PER_KEY = 0x1000;
inline constexpr clap_param_info_flags CLAP_PARAM_IS_MODULATABLE_PER_CHANNEL = 0x2000;
inline constexpr clap_param_info_flags CLAP_PARAM_IS_MODULATABLE_PER_PORT = 0x4000;
inline constexpr clap_param_info_flags CLAP_PARAM_REQUIRES_PROCESS = 0x8000;
inline constexpr clap_param_info_flags CLAP_PARAM_IS_ENUM = 0x10000;

// Rescan and clear flags
inline constexpr clap_param_rescan_flags CLAP_PARAM_RESCAN_VALUES = 1;
inline constexpr clap_param_rescan_flags CLAP_PARAM_RESCAN_TEXT = 2;
inline constexpr clap_param_rescan_flags CLAP_PARAM_RESCAN_INFO = 4;
inline constexpr clap_param_rescan_flags CLAP_PARAM_RESCAN_ALL = 8;
inline constexpr clap_param_clear_flags CLAP_PARAM_CLEAR_ALL = 1;
inline constexpr clap_param_clear_flags CLAP_PARAM_CLEAR_AUTOMATIONS = 2;
inline constexpr clap_param_clear_flags CLAP_PARAM_CLEAR_MODULATIONS = 4;

// Values here and in events are plain, on the min_value..max_value scale.
struct clap_param_info {
    clap_id id;  // stable for ever
    clap_param_info_flags flags;
    void* cookie;  // echoed back in events, or null
    char name[CLAP_NAME_SIZE];
    char module[CLAP_PATH_SIZE];  // group path, '/' separated
    double min_value;
    double max_value;
    double default_value;
};

struct clap_plugin_params {
    // Number of parameters. [main thread, initialized]
    uint32_t (*count)(const clap_plugin* plugin);
    // Fills `info` for parameter `param_index`; false for an index out of
    // range. [main thread, initialized]
    bool (*get_info)(const clap_plugin* plugin, uint32_t param_index, clap_param_info* info);
    // The current plain value, every delivered event included; false for an
    // unknown id. [main thread, initialized]
    bool (*get_value)(const clap_plugin* plugin, clap_id param_id, double* out_value);
    // The value's display text into `out_buffer`, at most `capacity` bytes
    // with the NUL. [main thread, initialized]
    bool (*value_to_text)(const clap_plugin* plugin, clap_id param_id, double value, char* out_buffer,
                          uint32_t out_buffer_capacity);
    // The plain value a display text names. [main thread, initialized]
    bool (*text_to_value)(const clap_plugin* plugin, clap_id param_id, const char* param_value_text,
                          double* out_value);
    // Applies the events' parameter values (their times mean nothing here)
    // and sends the plug-in's own changes, when process is not running.
    // [audio thread when active, main thread when inactive; never during process]
    void (*flush)(const clap_plugin* plugin, const clap_input_events* in, const clap_output_events* out);
};

struct clap_host_params {
    // The parameters changed as the flags say; ALL only while inactive. [main thread, initialized]
    void (*rescan)(const clap_host* host, clap_param_rescan_flags flags);
    // Forgets what the host holds for a parameter (automation, modulation). [main thread, initialized]
    void (*clear)(const clap_host* host, clap_id param_id, clap_param_clear_flags flags);
    // Asks for a flush, or a process when processing. [any thread but the audio thread, initialized]
    void (*request_flush)(const clap_host* host);
};

// --- Extension clap.state ---------------------------------------------------

inline constexpr char CLAP_EXT_STATE[] = "clap.state";

struct clap_plugin_state {
    // Writes the whole state, every parameter value included. [main thread, initialized]
    bool (*save)(const clap_plugin* plugin, const clap_ostream* stream);
    // Takes a state `save` wrote. [main thread, initialized]
    bool (*load)(const clap_plugin* plugin, const clap_istream* stream);
};

struct clap_host_state {
    // The state changed other than by a parameter change. [main thread, initialized]
    void (*mark_dirty)(const clap_host* host);
};

// --- Extensions clap.latency and clap.tail ----------------------------------

inline constexpr char CLAP_EXT_LATENCY[] = "clap.latency";
inline constexpr char CLAP_EXT_TAIL[] = "clap.tail";

struct clap_plugin_latency {
    // Latency in samples. [main thread, being activated or active]
    uint32_t (*get)(const clap_plugin* plugin);
};

struct clap_host_latency {
    // The latency changed. [main thread, being activated]
    void (*changed)(const clap_host* host);
};

struct clap_plugin_tail {
    // Tail in samples; INT32_MAX or more is endless. [main or audio thread, active]
    uint32_t (*get)(const clap_plugin* plugin);
};

struct clap_host_tail {
    // The tail changed. [audio thread, active]
    void (*changed)(const clap_host* host);
};

// --- Host utilities clap.log and clap.thread-check ---------------------------

inline constexpr char CLAP_EXT_LOG[] = "clap.log";
inline constexpr char CLAP_EXT_THREAD_CHECK[] = "clap.thread-check";

inline constexpr clap_log_severity CLAP_LOG_DEBUG = 0;
inline constexpr clap_log_severity CLAP_LOG_INFO = 1;
inline constexpr clap_log_severity CLAP_LOG_WARNING = 2;
inline constexpr clap_log_severity CLAP_LOG_ERROR = 3;
inline constexpr clap_log_severity CLAP_LOG_FATAL = 4;
inline constexpr clap_log_severity CLAP_LOG_HOST_MISBEHAVING = 5;
inline constexpr clap_log_severity CLAP_LOG_PLUGIN_MISBEHAVING = 6;

struct clap_host_log {
    // Logs one message. [any thread, initialized]
    void (*log)(const clap_host* host, clap_log_severity severity, const char* message);
};

struct clap_host_thread_check {
    // Whether the caller is on the main thread. [any thread, initialized]
    bool (*is_main_thread)(const clap_host* host);
    // Whether the caller is the audio thread. [any thread, initialized]
    bool (*is_audio_thread)(const clap_host* host);
};

}  // extern "C"

// --- Layout checks ----------------------------------------------------------

#define CLAP_CHECK(Record, field, offset) \
    static_assert(offsetof(Record, field) == (offset), #Record "." #field " offset")
#define CLAP_RECORD(Record, size, align) \
    static_assert(sizeof(Record) == (size) && alignof(Record) == (align), #Record " size and alignment")

CLAP_RECORD(clap_version, 12, 4);
CLAP_CHECK(clap_version, major, 0);
CLAP_CHECK(clap_version, minor, 4);
CLAP_CHECK(clap_version, revision, 8);

CLAP_RECORD(clap_plugin_entry, 40, 8);
CLAP_CHECK(clap_plugin_entry, clap_version, 0);
CLAP_CHECK(clap_plugin_entry, init, 16);
CLAP_CHECK(clap_plugin_entry, deinit, 24);
CLAP_CHECK(clap_plugin_entry, get_factory, 32);

CLAP_RECORD(clap_plugin_factory, 24, 8);
CLAP_CHECK(clap_plugin_factory, get_plugin_count, 0);
CLAP_CHECK(clap_plugin_factory, get_plugin_descriptor, 8);
CLAP_CHECK(clap_plugin_factory, create_plugin, 16);

CLAP_RECORD(clap_plugin_descriptor, 88, 8);
CLAP_CHECK(clap_plugin_descriptor, clap_version, 0);
CLAP_CHECK(clap_plugin_descriptor, id, 16);
CLAP_CHECK(clap_plugin_descriptor, name, 24);
CLAP_CHECK(clap_plugin_descriptor, vendor, 32);
CLAP_CHECK(clap_plugin_descriptor, url, 40);
CLAP_CHECK(clap_plugin_descriptor, manual_url, 48);
CLAP_CHECK(clap_plugin_descriptor, support_url, 56);
CLAP_CHECK(clap_plugin_descriptor, version, 64);
CLAP_CHECK(clap_plugin_descriptor, description, 72);
CLAP_CHECK(clap_plugin_descriptor, features, 80);

CLAP_RECORD(clap_host, 88, 8);
CLAP_CHECK(clap_host, clap_version, 0);
CLAP_CHECK(clap_host, host_data, 16);
CLAP_CHECK(clap_host, name, 24);
CLAP_CHECK(clap_host, vendor, 32);
CLAP_CHECK(clap_host, url, 40);
CLAP_CHECK(clap_host, version, 48);
CLAP_CHECK(clap_host, get_extension, 56);
CLAP_CHECK(clap_host, request_restart, 64);
CLAP_CHECK(clap_host, request_process, 72);
CLAP_CHECK(clap_host, request_callback, 80);

CLAP_RECORD(clap_plugin, 96, 8);
CLAP_CHECK(clap_plugin, desc, 0);
CLAP_CHECK(clap_plugin, plugin_data, 8);
CLAP_CHECK(clap_plugin, init, 16);
CLAP_CHECK(clap_plugin, destroy, 24);
CLAP_CHECK(clap_plugin, activate, 32);
CLAP_CHECK(clap_plugin, deactivate, 40);
CLAP_CHECK(clap_plugin, start_processing, 48);
CLAP_CHECK(clap_plugin, stop_processing, 56);
CLAP_CHECK(clap_plugin, reset, 64);
CLAP_CHECK(clap_plugin, process, 72);
CLAP_CHECK(clap_plugin, get_extension, 80);
CLAP_CHECK(clap_plugin, on_main_thread, 88);

CLAP_RECORD(clap_event_header, 16, 4);
CLAP_CHECK(clap_event_header, size, 0);
CLAP_CHECK(clap_event_header, time, 4);
CLAP_CHECK(clap_event_header, space_id, 8);
CLAP_CHECK(clap_event_header, type, 10);
CLAP_CHECK(clap_event_header, flags, 12);

CLAP_RECORD(clap_event_param_value, 56, 8);
CLAP_CHECK(clap_event_param_value, header, 0);
CLAP_CHECK(clap_event_param_value, param_id, 16);
CLAP_CHECK(clap_event_param_value, cookie, 24);
CLAP_CHECK(clap_event_param_value, note_id, 32);
CLAP_CHECK(clap_event_param_value, port_index, 36);
CLAP_CHECK(clap_event_param_value, channel, 38);
CLAP_CHECK(clap_event_param_value, key, 40);
CLAP_CHECK(clap_event_param_value, value, 48);

CLAP_RECORD(clap_event_param_mod, 56, 8);
CLAP_CHECK(clap_event_param_mod, param_id, 16);
CLAP_CHECK(clap_event_param_mod, cookie, 24);
CLAP_CHECK(clap_event_param_mod, note_id, 32);
CLAP_CHECK(clap_event_param_mod, port_index, 36);
CLAP_CHECK(clap_event_param_mod, channel, 38);
CLAP_CHECK(clap_event_param_mod, key, 40);
CLAP_CHECK(clap_event_param_mod, amount, 48);

CLAP_RECORD(clap_event_param_gesture, 20, 4);
CLAP_CHECK(clap_event_param_gesture, param_id, 16);

CLAP_RECORD(clap_event_transport, 104, 8);
CLAP_CHECK(clap_event_transport, flags, 16);
CLAP_CHECK(clap_event_transport, song_pos_beats, 24);
CLAP_CHECK(clap_event_transport, song_pos_seconds, 32);
CLAP_CHECK(clap_event_transport, tempo, 40);
CLAP_CHECK(clap_event_transport, tempo_inc, 48);
CLAP_CHECK(clap_event_transport, loop_start_beats, 56);
CLAP_CHECK(clap_event_transport, loop_end_beats, 64);
CLAP_CHECK(clap_event_transport, loop_start_seconds, 72);
CLAP_CHECK(clap_event_transport, loop_end_seconds, 80);
CLAP_CHECK(clap_event_transport, bar_start, 88);
CLAP_CHECK(clap_event_transport, bar_number, 96);
CLAP_CHECK(clap_event_transport, tsig_num, 100);
CLAP_CHECK(clap_event_transport, tsig_denom, 102);

CLAP_RECORD(clap_input_events, 24, 8);
CLAP_CHECK(clap_input_events, ctx, 0);
CLAP_CHECK(clap_input_events, size, 8);
CLAP_CHECK(clap_input_events, get, 16);

CLAP_RECORD(clap_output_events, 16, 8);
CLAP_CHECK(clap_output_events, ctx, 0);
CLAP_CHECK(clap_output_events, try_push, 8);

CLAP_RECORD(clap_audio_buffer, 32, 8);
CLAP_CHECK(clap_audio_buffer, data32, 0);
CLAP_CHECK(clap_audio_buffer, data64, 8);
CLAP_CHECK(clap_audio_buffer, channel_count, 16);
CLAP_CHECK(clap_audio_buffer, latency, 20);
CLAP_CHECK(clap_audio_buffer, constant_mask, 24);

CLAP_RECORD(clap_process, 64, 8);
CLAP_CHECK(clap_process, steady_time, 0);
CLAP_CHECK(clap_process, frames_count, 8);
CLAP_CHECK(clap_process, transport, 16);
CLAP_CHECK(clap_process, audio_inputs, 24);
CLAP_CHECK(clap_process, audio_outputs, 32);
CLAP_CHECK(clap_process, audio_inputs_count, 40);
CLAP_CHECK(clap_process, audio_outputs_count, 44);
CLAP_CHECK(clap_process, in_events, 48);
CLAP_CHECK(clap_process, out_events, 56);

CLAP_RECORD(clap_istream, 16, 8);
CLAP_CHECK(clap_istream, ctx, 0);
CLAP_CHECK(clap_istream, read, 8);
CLAP_RECORD(clap_ostream, 16, 8);
CLAP_CHECK(clap_ostream, ctx, 0);
CLAP_CHECK(clap_ostream, write, 8);

CLAP_RECORD(clap_audio_port_info, 288, 8);
CLAP_CHECK(clap_audio_port_info, id, 0);
CLAP_CHECK(clap_audio_port_info, name, 4);
CLAP_CHECK(clap_audio_port_info, flags, 260);
CLAP_CHECK(clap_audio_port_info, channel_count, 264);
CLAP_CHECK(clap_audio_port_info, port_type, 272);
CLAP_CHECK(clap_audio_port_info, in_place_pair, 280);

CLAP_RECORD(clap_plugin_audio_ports, 16, 8);
CLAP_CHECK(clap_plugin_audio_ports, count, 0);
CLAP_CHECK(clap_plugin_audio_ports, get, 8);
CLAP_RECORD(clap_host_audio_ports, 16, 8);
CLAP_CHECK(clap_host_audio_ports, is_rescan_flag_supported, 0);
CLAP_CHECK(clap_host_audio_ports, rescan, 8);

CLAP_RECORD(clap_param_info, 1320, 8);
CLAP_CHECK(clap_param_info, id, 0);
CLAP_CHECK(clap_param_info, flags, 4);
CLAP_CHECK(clap_param_info, cookie, 8);
CLAP_CHECK(clap_param_info, name, 16);
CLAP_CHECK(clap_param_info, module, 272);
CLAP_CHECK(clap_param_info, min_value, 1296);
CLAP_CHECK(clap_param_info, max_value, 1304);
CLAP_CHECK(clap_param_info, default_value, 1312);

CLAP_RECORD(clap_plugin_params, 48, 8);
CLAP_CHECK(clap_plugin_params, count, 0);
CLAP_CHECK(clap_plugin_params, get_info, 8);
CLAP_CHECK(clap_plugin_params, get_value, 16);
CLAP_CHECK(clap_plugin_params, value_to_text, 24);
CLAP_CHECK(clap_plugin_params, text_to_value, 32);
CLAP_CHECK(clap_plugin_params, flush, 40);
CLAP_RECORD(clap_host_params, 24, 8);
CLAP_CHECK(clap_host_params, rescan, 0);
CLAP_CHECK(clap_host_params, clear, 8);
CLAP_CHECK(clap_host_params, request_flush, 16);

CLAP_RECORD(clap_plugin_state, 16, 8);
CLAP_CHECK(clap_plugin_state, save, 0);
CLAP_CHECK(clap_plugin_state, load, 8);
CLAP_RECORD(clap_host_state, 8, 8);
CLAP_CHECK(clap_host_state, mark_dirty, 0);

CLAP_RECORD(clap_plugin_latency, 8, 8);
CLAP_RECORD(clap_host_latency, 8, 8);
CLAP_RECORD(clap_plugin_tail, 8, 8);
CLAP_RECORD(clap_host_tail, 8, 8);
CLAP_RECORD(clap_host_log, 8, 8);
CLAP_RECORD(clap_host_thread_check, 16, 8);
CLAP_CHECK(clap_host_thread_check, is_main_thread, 0);
CLAP_CHECK(clap_host_thread_check, is_audio_thread, 8);

#undef CLAP_RECORD
#undef CLAP_CHECK
