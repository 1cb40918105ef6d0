#!/usr/bin/env bash
# Installs what is missing, builds a release tree and starts the program; with no supported mouse
# connected it starts against the simulated mouse.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build/release"

"$root/scripts/install-deps.sh"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVEXTOR_TESTS=OFF
cmake --build "$build" --target vextor-mouse -j "$(nproc)"

# A real mouse is opened by the logged-in user through the device rule, which the build laid beside the program.
"$root/scripts/install-device-rule.sh" "$build/bin/70-vextor-mouse.rules"

# The models' USB ids as the configuration file lists them, as "vvvv:pppp" in lower case.
supported_ids() {
    grep -o 'vid="[^"]*" pid="[^"]*"' "$root/app/res/config.xml" |
        sed -E 's/vid="(0[xX])?([0-9A-Fa-f]+)" pid="(0[xX])?([0-9A-Fa-f]+)"/\2 \4/' |
        while read -r vid pid; do printf '%04x:%04x\n' "0x$vid" "0x$pid"; done | sort -u
}

# The HID devices the program's enumeration sees: every hidraw node with its bus:vendor:product.
connected_ids() {
    for uevent in /sys/class/hidraw/hidraw*/device/uevent; do
        [ -r "$uevent" ] || continue
        sed -n 's/^HID_ID=[0-9A-Fa-f]*:0*\([0-9A-Fa-f]\{1,4\}\):0*\([0-9A-Fa-f]\{1,4\}\)$/\1 \2/p' "$uevent" |
            while read -r vid pid; do printf '%04x:%04x\n' "0x$vid" "0x$pid"; done
    done | sort -u
}

arguments=("$@")
if [ -z "$(comm -12 <(supported_ids) <(connected_ids))" ]; then
    echo "No supported mouse is connected: starting with the simulated mouse (--simulated-mouse)."
    arguments=(--simulated-mouse "${arguments[@]}")
fi
exec "$build/bin/vextor-mouse" "${arguments[@]}"
