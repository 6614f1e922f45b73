#!/usr/bin/env bash
# The plug-in in Ardour 7, headless:
# 1. Ardour's VST3 scanner reads each bundle, the mono and the stereo one,
#    and caches its processor class with its channels;
# 2. Ardour's Lua session tool puts the mono plug-in on a mono track, finds
#    Gain and Bias with their ranges and defaults, and sets them;
# 3. a region of a test signal (sweep, silence, noise) is exported through the
#    master bus as float WAV and compared sample for sample with emberhost's
#    render of the same signal and values, and with the digest of the
#    expected output;
# 4. given an LV2 bundle, each session is made and exported once more with
#    the LV2 plug-in (found on LV2_PATH) in the VST3's place, and the export
#    must equal the VST3's;
# 5. each stereo plug-in of the table below goes on a stereo track, into a
#    stereo master, with the signal on the left and the signal backwards on
#    the right: each channel of the export must equal emberhost's render of
#    that channel through the mono plug-in, and the export emberhost's render
#    of both channels through the same stereo plug-in.
# Ardour hands the values over as one change point at offset 0 of its first
# block, after the defaults were settled at activation, and runs silence
# before the range; emberhost gets the same: a second of silence, the values
# as automation at sample 0, and its lead-in is cut off before comparing.
#
# Usage: scan_and_render.sh BUNDLE STEREO_BUNDLE EMBERHOST HELPER WORK_FOLDER
#                           [LV2_BUNDLE LV2_URI LV2_STEREO_URI]
# Exits 77 (skipped) when Ardour is not installed. Written against Ardour 7.3
# (Debian 12); the tools of a later major version are used the same way.
set -euo pipefail
bundle=$1 stereo_bundle=$2 emberhost=$3 helper=$4 work=$5 lv2_bundle=${6:-} lv2_uri=${7:-} lv2_stereo_uri=${8:-}

lua_tool=$(compgen -c | grep -E '^ardour[0-9]+-lua$' | sort -V | tail -n 1 || true)
major=${lua_tool//[!0-9]/}
ardour_lib=/usr/lib/ardour$major
for tool in ardour$major-new_session ardour$major-lua ardour$major-export $ardour_lib/ardour-vst3-scanner; do
  if [[ -z $major ]] || ! command -v "$tool" >/dev/null; then
    echo "skipped: Ardour is not installed (no ardourN-lua, or $tool missing; Debian package ardour," \
         "installed by scripts/deps.sh test)"
    exit 77
  fi
done
echo "== Ardour $major"

readonly class_name="Vexley saturation example" stereo_class_name="Vexley saturation example Stereo"
# The VST3 bundles the scanner reads: folder|class ID|class name|channels.
readonly vst3_bundles=("emberdrive.vst3|6A3E1D529C4B4F07B1E2A8D35F70C916|$class_name|1"
                       "emberdrive-stereo.vst3|6EEFA0D24A6B4C37938BF5B8061D91F6|$stereo_class_name|2")
# The stereo plug-ins that go on a stereo track: format|name (an LV2's
# URI)|the bundle emberhost renders|emberhost's --plugin for it, if any.
stereo_plugins=("VST3|$stereo_class_name|$stereo_bundle|")
if [[ -n $lv2_bundle ]]; then
  stereo_plugins+=("LV2|$lv2_stereo_uri|$lv2_bundle|$lv2_stereo_uri")
fi
readonly rate=48000 lead_in=48000
# Gain, Bias and the digest of the export: a moderate drive with a small
# offset, and a hard one with a large negative offset. Both hosts load the
# same module, so the digest is what notices a change of the plug-in's output
# itself; the engine's golden vectors say whether such a change is right.
readonly settings=("4 0.3 de110c8ab6d4292a" "10 -1.2 c758161f028a7c39")

fail() { echo "FAIL: $*" >&2; exit 1; }

# No user configuration or cache leaks in, none leaks out.
rm -rf "$work"
mkdir -p "$work/home" "$work/vst3"
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_CACHE_HOME=$work/home/.cache \
       XDG_DATA_HOME=$work/home/.local/share VST3_PATH=$work/vst3
cp -r "$bundle" "$work/vst3/emberdrive.vst3"
cp -r "$stereo_bundle" "$work/vst3/emberdrive-stereo.vst3"
if [[ -n $lv2_bundle ]]; then
  mkdir -p "$work/lv2"
  cp -r "$lv2_bundle" "$work/lv2/emberdrive.lv2"
  export LV2_PATH=$work/lv2
fi
for entry in "${vst3_bundles[@]}"; do
  IFS='|' read -r folder class_uid name channels <<<"$entry"
  module=$work/vst3/$folder/Contents/x86_64-linux/${folder%.vst3}.so
  # The cache entry counts only for a module older than it, to the second.
  touch -d "@$(( $(date +%s) - 10 ))" "$module"

  echo "== Ardour's scanner on $folder"
  LD_LIBRARY_PATH=$ardour_lib "$ardour_lib/ardour-vst3-scanner" -f -v "$work/vst3/$folder" \
    >"$work/scan-$folder.log" 2>&1 || true  # it answers 0 even for a module it cannot load
  cache=$(grep -lF "module=\"$module\"" "$XDG_CACHE_HOME"/ardour$major/vst/*.v3i 2>/dev/null || true)
  [[ -n $cache ]] || { cat "$work/scan-$folder.log"; fail "the scanner wrote no cache entry for $folder"; }
  cat "$cache"
  for field in "uid=\"$class_uid\"" "name=\"$name\"" 'vendor="Tennor"' 'category="Fx|Distortion"' \
               "n_inputs=\"$channels\"" "n_outputs=\"$channels\"" 'n_aux_inputs="0"' 'n_aux_outputs="0"'; do
    grep -qF "$field" "$cache" || fail "the scanner's cache entry for $folder lacks $field"
  done
  [[ $(grep -c '<VST3Info ' "$cache") -eq 1 ]] || fail "the scanner should cache exactly one class of $folder (the processor)"
done

"$helper" signal "$work/signal.wav"
"$helper" reverse "$work/signal.wav" "$work/signal-right.wav"
frames=$("$helper" frames "$work/signal.wav")

# ardour_export FORMAT PLUGIN NAME GAIN BIAS FILE...: a new session NAME
# with the plug-in PLUGIN (its name, an LV2's URI) in FORMAT (VST3 or LV2)
# at the values on a track of one channel per FILE, into a master bus of as
# many, the files as one region, exported to $work/NAME-ardour.wav. Panners
# are bypassed, so that each channel goes straight through.
ardour_export() {
  local format=$1 plugin_name=$2 name=$3 gain=$4 bias=$5
  shift 5
  local files=("$@") channels=$#
  local session=$work/$name
  # Its own retries: the callers retry a whole export with a variable of the
  # same name.
  local attempt
  # The name Ardour shows: an LV2's is the VST3 class name of its channels.
  local plugin_name_shown=$plugin_name
  if [[ $format == LV2 ]]; then
    plugin_name_shown=$class_name
    [[ $channels -eq 2 ]] && plugin_name_shown=$stereo_class_name
  fi
  # One session per interpreter, references dropped before closing, the
  # output connected by hand (auto-connect may come too late for the save),
  # and time for the values to reach the processor before its state is saved.
  # An LV2 plug-in's audio ports are parameters to Ardour too: only the
  # controls are listed.
  cat >"$work/$name.lua" <<LUA
local s = load_session("$session", "$name")
if not s then print("no session") os.exit(1) end
local tracks = s:new_audio_track($channels, $channels, nil, 1, "emberdrive", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true)
local track = tracks:front()
local p = ARDOUR.LuaAPI.new_plugin(s, "$plugin_name", ARDOUR.PluginType.$format, "")
if p:isnil() then print("plugin not found") else
  track:add_processor_by_index(p, 0, nil, true)
  local plugin = p:to_insert():plugin(0)
  local controls = 0
  for j = 0, plugin:parameter_count() - 1 do
    if plugin:parameter_is_control(j) then controls = controls + 1 end
  end
  print(string.format("plugin %s parameters %d", plugin:name(), controls))
  local n = 0
  for j = 0, plugin:parameter_count() - 1 do
    if plugin:parameter_is_control(j) then
      local _, t = plugin:get_parameter_descriptor(j, ARDOUR.ParameterDescriptor())
      local d = t[2]
      print(string.format("parameter %d %s lower %g upper %g default %g automatable %s", n, plugin:parameter_label(j),
            d.lower, d.upper, d.normal, tostring(plugin:parameter_is_control(j) and plugin:parameter_is_input(j))))
      n = n + 1
    end
  end
  ARDOUR.LuaAPI.set_processor_param(p, 0, $gain)
  ARDOUR.LuaAPI.set_processor_param(p, 1, $bias)
  plugin = nil
end
track:output():disconnect_all(nil)
for c = 0, $channels - 1 do
  track:output():audio(c):connect(s:master_out():input():audio(c):name())
end
track:panner_shell():set_bypassed(true)
s:master_out():panner_shell():set_bypassed(true)
ARDOUR.LuaAPI.usleep(500000)
s:save_state("", false, false, false, false, false)
p = nil track = nil tracks = nil
close_session()
LUA
  # 7.3's interpreter now and then crashes while it sets up a session: retry
  # from a fresh one.
  for attempt in 1 2 3; do
    rm -rf "$session"
    ardour$major-new_session -m $channels -s $rate "$session" $name >"$work/$name-new.log" 2>&1 ||
      { cat "$work/$name-new.log"; fail "ardour$major-new_session failed"; }
    timeout --kill-after=10 300 ardour$major-lua "$work/$name.lua" >"$work/$name-lua.log" 2>&1 && break
    echo "ardour$major-lua attempt $attempt failed (exit status $?)"
    [[ $attempt -lt 3 ]] || { cat "$work/$name-lua.log"; fail "ardour$major-lua failed three times"; }
  done
  grep -E '^(plugin|parameter) ' "$work/$name-lua.log" >"$work/$name-parameters.txt" || true
  cat "$work/$name-parameters.txt"
  diff -u - "$work/$name-parameters.txt" <<EXPECTED || fail "Ardour sees other parameters through the $format"
plugin $plugin_name_shown parameters 2
parameter 0 Gain lower 0.1 upper 10 default 1 automatable true
parameter 1 Bias lower -2.5 upper 2.5 default 0 automatable true
EXPECTED

  # Ardour 7.3's Lua cannot import audio headless: the file goes into the
  # session's audio folder and the region into the session file.
  local names=()
  for file in "${files[@]}"; do
    cp "$file" "$session/interchange/$name/audiofiles/"
    names+=("$(basename "$file")")
  done
  "$helper" add-region "$session/$name.ardour" "$frames" "${names[@]}"

  # The exporter sometimes aborts in its graph and still answers 0, and now
  # and then, on a loaded machine, its process threads wait for each other
  # for ever: give it a time limit and retry. On a starved machine it has
  # also once started its range 16 samples early, every sample otherwise
  # the plug-in's: the callers export a session that differs once more, and
  # fail only when the second export differs too.
  local exported=$work/$name-ardour.wav
  for attempt in 1 2 3; do
    rm -f "$exported"
    timeout --kill-after=10 300 ardour$major-export -b float -s $rate -o "$exported" "$session" $name \
      >"$work/$name-export.log" 2>&1 || true
    [[ -f $exported && $("$helper" frames "$exported" 2>/dev/null) == "$frames" ]] && break
    echo "export attempt $attempt gave no complete file"
    [[ $attempt -lt 3 ]] || { cat "$work/$name-export.log"; fail "ardour$major-export failed three times"; }
  done
}

case_number=0
for setting in "${settings[@]}"; do
  read -r gain bias digest <<<"$setting"
  case_number=$((case_number + 1))
  name=case$case_number
  echo "== Gain $gain, Bias $bias"
  "$helper" lead-in "$work/signal.wav" "$work/$name-lead-in.wav" $lead_in
  "$helper" automation "$bundle" "$gain" "$bias" "$work/$name-automation.txt"
  "$emberhost" render "$bundle" "$work/$name-lead-in.wav" "$work/$name-emberhost.wav" --block 1024 \
    --automation "$work/$name-automation.txt" >/dev/null
  exported=$work/$name-ardour.wav
  for attempt in 1 2; do
    ardour_export VST3 "$class_name" $name "$gain" "$bias" "$work/signal.wav"
    "$helper" compare "$exported" "$work/$name-emberhost.wav" $lead_in && break
    [[ $attempt -lt 2 ]] || fail "Ardour's export differs from emberhost's render at Gain $gain, Bias $bias"
    echo "the export differs: exporting the session once more"
  done
  exported_digest=$("$helper" digest "$exported")
  [[ $exported_digest == "$digest" ]] ||
    fail "the export at Gain $gain, Bias $bias has digest $exported_digest, not $digest: the plug-in's output changed"

  # The same session through the LV2 plug-in gives the same export.
  if [[ -n $lv2_bundle ]]; then
    echo "== Gain $gain, Bias $bias through the LV2"
    for attempt in 1 2; do
      ardour_export LV2 "$lv2_uri" ${name}lv2 "$gain" "$bias" "$work/signal.wav"
      "$helper" compare "$work/${name}lv2-ardour.wav" "$exported" 0 && break
      [[ $attempt -lt 2 ]] ||
        fail "Ardour's export through the LV2 differs from the one through the VST3 at Gain $gain, Bias $bias"
      echo "the export differs: exporting the session once more"
    done
  fi
done
# The stereo plug-ins: each channel of a stereo track is the mono plug-in on
# that channel, as emberhost renders it, and the track is the stereo plug-in
# as emberhost renders it.
"$helper" lead-in "$work/signal.wav" "$work/left-lead-in.wav" $lead_in
"$helper" lead-in "$work/signal-right.wav" "$work/right-lead-in.wav" $lead_in
"$helper" join "$work/left-lead-in.wav" "$work/right-lead-in.wav" "$work/stereo-lead-in.wav"
for plugin in "${stereo_plugins[@]}"; do
  IFS='|' read -r format plugin_name stereo_render_bundle stereo_render_plugin <<<"$plugin"
  case_number=0
  for setting in "${settings[@]}"; do
    read -r gain bias digest <<<"$setting"
    case_number=$((case_number + 1))
    name=stereo${format,,}$case_number
    echo "== Gain $gain, Bias $bias through $plugin_name on a stereo track"
    "$emberhost" render "$bundle" "$work/right-lead-in.wav" "$work/$name-right-emberhost.wav" --block 1024 \
      --automation "$work/case$case_number-automation.txt" >/dev/null
    "$emberhost" render "$stereo_render_bundle" "$work/stereo-lead-in.wav" "$work/$name-emberhost.wav" --block 1024 \
      --automation "$work/case$case_number-automation.txt" ${stereo_render_plugin:+--plugin "$stereo_render_plugin"} \
      >/dev/null
    "$helper" split "$work/$name-emberhost.wav" "$work/$name-emberhost-left.wav" "$work/$name-emberhost-right.wav"
    for attempt in 1 2; do
      ardour_export "$format" "$plugin_name" $name "$gain" "$bias" "$work/signal.wav" "$work/signal-right.wav"
      "$helper" split "$work/$name-ardour.wav" "$work/$name-left.wav" "$work/$name-right.wav"
      "$helper" compare "$work/$name-left.wav" "$work/case$case_number-emberhost.wav" $lead_in &&
        "$helper" compare "$work/$name-right.wav" "$work/$name-right-emberhost.wav" $lead_in &&
        "$helper" compare "$work/$name-left.wav" "$work/$name-emberhost-left.wav" $lead_in &&
        "$helper" compare "$work/$name-right.wav" "$work/$name-emberhost-right.wav" $lead_in && break
      [[ $attempt -lt 2 ]] ||
        fail "a channel of Ardour's stereo export through $plugin_name differs from the mono plug-in or from" \
             "emberhost's render of $plugin_name at Gain $gain, Bias $bias"
      echo "the export differs: exporting the session once more"
    done
    # The left channel carries the mono case's signal: its digest is the mono export's.
    [[ $("$helper" digest "$work/$name-left.wav") == "$digest" ]] ||
      fail "the left channel through $plugin_name at Gain $gain, Bias $bias is not the mono export"
  done
done
echo "Ardour and emberhost agree${lv2_bundle:+, through the VST3 and the LV2}, on mono and stereo tracks"
