#!/usr/bin/env bash
# Installs the udev rule that lets the logged-in user open the hidraw nodes of the supported mice (the rule
# file given, which the build lays beside the program) and has udev apply it to the mice plugged in already.
# Run as root it installs; otherwise it prints the one command that does, the same one the program shows.
# Where the system has no udev rules folder (a container) it says so. It never fails: the start goes on.
set -uo pipefail
rule="$1"
folder="${UDEV_RULES_DIR:-/lib/udev/rules.d}"
installed="$folder/$(basename "$rule")"

# A word the shell takes as it stands, whatever the path holds.
quote() {
    local text=${1//\'/\'\\\'\'}
    printf "'%s'" "$text"
}

cmp -s "$rule" "$installed" && exit 0
if [ ! -d "$folder" ]; then
    echo "This system has no udev rules folder ($folder): the rule that lets this user open a real mouse is not installed."
    exit 0
fi
if [ "$(id -u)" -ne 0 ]; then
    echo "To let this user open a real mouse, install its device rule once:"
    echo "  sudo install -m 644 $(quote "$rule") $(quote "$folder/") && sudo udevadm control --reload-rules" \
        "&& sudo udevadm trigger --subsystem-match=hidraw"
    exit 0
fi
if ! install -m 644 "$rule" "$folder/"; then
    echo "The device rule could not be installed into $folder."
    exit 0
fi
echo "Installed the device rule $installed."
if ! command -v udevadm >/dev/null || ! udevadm control --reload-rules || ! udevadm trigger --subsystem-match=hidraw; then
    echo "udev did not reload its rules: the rule applies once udev runs and the mouse is plugged in again."
fi
exit 0
