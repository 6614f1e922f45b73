#!/usr/bin/env bash
# Builds the engine with every compiler and optimisation level given, each
# time with the project's own floating-point flags, and checks that every
# build reproduces the golden vectors to the bit. Also checks those flags
# keep products and sums apart even where FMA instructions are allowed.
#
#   determinism.sh ROOT GOLDEN_DIR "MODULE_FLAGS" "BUILD_FLAGS" COMPILER...
#
# A COMPILER may carry its own flags ("clang++ --target=aarch64-linux-gnu").
# For another processor, the environment names how to run its programs
# (EMULATOR, e.g. "qemu-aarch64 -L /usr/aarch64-linux-gnu"), its optimisation
# levels (LEVELS, separated by commas), its objdump (OBJDUMP) and the
# instructions the engine's objects must not hold (FORBIDDEN, an extended
# regular expression over objdump's mnemonics).
set -u

root=$1 golden=$2 module_flags=$3 build_flags=$4
shift 4
compilers=("$@")
levels=("-O0" "-O2" "-O3 -march=native")
if [[ -n ${LEVELS:-} ]]; then
    IFS=, read -r -a levels <<<"$LEVELS"
fi
emulator=${EMULATOR:-}
objdump=${OBJDUMP:-objdump}
forbidden_instructions=${FORBIDDEN:-}
fma_flag=-mfma
[[ -z $emulator ]] || fma_flag=""  # every aarch64 processor has fused multiply-adds

fail() { echo "FAIL: $*"; exit 1; }

# The flags every build of the engine gets must forbid contraction and every
# fast-math relaxation; anything else makes bit-exactness luck.
[[ " $build_flags " == *" -ffp-contract=off "* ]] || fail "build flags lack -ffp-contract=off: $build_flags"
for forbidden in -ffast-math -Ofast -funsafe-math-optimizations -ffinite-math-only \
                 -fassociative-math -freciprocal-math -fno-signed-zeros -ffp-contract=fast \
                 -ffp-contract=on; do
    [[ " $build_flags $module_flags " != *" $forbidden "* ]] || fail "build flags contain $forbidden"
done
# x86-64 arithmetic is SSE (FLT_EVAL_METHOD 0): excess precision does not
# arise, and g++ before 13 refuses the flag for C++.
build_flags=$(sed -E 's/(^| )-fexcess-precision=[a-z]+//g' <<<"$build_flags")
# Debug information only costs time here.
build_flags=$(sed -E 's/(^| )-g[0-9]*( |$)/ /g' <<<"$build_flags")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
has_fma=0
grep -qw fma /proc/cpuinfo 2>/dev/null && has_fma=1
[[ -z $emulator ]] || has_fma=1

# One build: objects of dsp/ with the module flags, nothing undefined outside
# them, the golden checker linked against them, and the contraction probe.
build_and_check() {
    local cxx=$1 level=$2 dir=$3
    mkdir -p "$dir"
    local objects=()
    for source in "$root"/dsp/*.cpp; do
        local object="$dir/$(basename "$source" .cpp).o"
        $cxx -std=c++20 $build_flags $module_flags $level -I"$root" -c "$source" -o "$object" \
            || { echo "compile of $source failed"; return 1; }
        objects+=("$object")
    done
    local external
    external=$(comm -23 <(nm --undefined-only --format=just-symbols "${objects[@]}" | sort -u) \
                        <(nm --defined-only --format=just-symbols "${objects[@]}" | sort -u))
    [[ -z $external ]] || { echo "dsp needs library symbols: $external"; return 1; }
    if [[ -n $forbidden_instructions ]]; then
        local found
        found=$("$objdump" -d "${objects[@]}" | grep -E "^ *[0-9a-f]+:.*[[:space:]]($forbidden_instructions)[[:space:]]" | head -3)
        [[ -z $found ]] || { echo "the engine holds instructions it must not: $found"; return 1; }
    fi

    $cxx -std=c++20 $build_flags $level -I"$root" -I"$root/tests/golden" \
        "$root/tests/golden/golden.cpp" "$root/tests/golden/engine_replay.cpp" \
        "$root/tests/dsp/determinism_check.cpp" "${objects[@]}" -o "$dir/check" \
        || { echo "checker build failed"; return 1; }
    $emulator "$dir/check" "$golden" || return 1

    $cxx -std=c++20 $build_flags $level $fma_flag "$root/tests/dsp/contraction_probe.cpp" \
        -o "$dir/probe" || return 1
    local probe
    probe=$($emulator "$dir/probe")
    [[ $probe == separate ]] || { echo "the build's flags let $cxx $level fuse a*b+c"; return 1; }
    if ((has_fma)) && [[ $level != -O0 ]]; then
        # The probe can tell: with contraction allowed the optimiser fuses.
        $cxx -std=c++20 $build_flags $level $fma_flag -ffp-contract=fast \
            "$root/tests/dsp/contraction_probe.cpp" -o "$dir/probe-fused" || return 1
        [[ $($emulator "$dir/probe-fused") == fused ]] || { echo "probe cannot see fusion"; return 1; }
    fi
}

names=() pids=()
for cxx in "${compilers[@]}"; do
    if ! command -v "${cxx%% *}" >/dev/null; then
        echo "SKIP: $cxx not found; its builds are not checked"
        continue
    fi
    for level in "${levels[@]}"; do
        name="$cxx $level"
        dir="$work/${#names[@]}"
        build_and_check "$cxx" "$level" "$dir" >"$dir.log" 2>&1 &
        names+=("$name") pids+=($!)
    done
done
((${#names[@]} > 0)) || fail "no compiler found"

failed=0 digests=()
for i in "${!names[@]}"; do
    if wait "${pids[$i]}"; then status=ok; else status=FAILED; failed=1; fi
    echo "== ${names[$i]}: $status"
    sed 's/^/   /' "$work/$i.log"
    digests+=("$(grep -o 'digest [0-9a-f]*' "$work/$i.log")")
done
((failed == 0)) || fail "a build does not reproduce the golden vectors, lets a product fuse or holds a forbidden instruction"
[[ $(printf '%s\n' "${digests[@]}" | sort -u | wc -l) -eq 1 ]] || fail "builds disagree"
echo "all ${#names[@]} builds give identical bits"
