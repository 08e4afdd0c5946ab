#!/bin/sh
# Presents the virtual devices to the kernel with v38-uhid and runs v38ctl against the hidraw nodes
# the kernel made for them. Needs read and write access to /dev/uhid (root). POSIX sh: it also runs
# as the init script's child inside the test machine, under busybox.
# Usage: uhid_checks.sh BIN_DIR    (BIN_DIR holds v38-uhid and v38ctl)
# Prints "uhid checks passed" and exits 0 when all holds, otherwise says what failed and exits 1.
bin=${1:?usage: uhid_checks.sh BIN_DIR}
work=$(mktemp -d "${TMPDIR:-/tmp}/v38-uhid-checks.XXXXXX") || exit 1
export V38_DATA_HOME="$work/data"
failed=0
fail() {
    echo "FAILED: $*"
    failed=1
}

# The hid devices v38-uhid made: their HID_PHYS starts with v38-uhid/.
count_nodes() {
    n=0
    for uevent in /sys/bus/hid/devices/*/uevent; do
        [ -e "$uevent" ] || continue
        grep -q '^HID_PHYS=v38-uhid/' "$uevent" || continue
        for node in "${uevent%/uevent}"/hidraw/hidraw*; do
            [ -e "$node" ] && n=$((n + 1))
        done
    done
    echo "$n"
}

"$bin/v38-uhid" keyboard,mouse-receiver,mousepad,headset 2>"$work/uhid.log" &
server=$!
expected=""
tries=0
while [ $tries -lt 200 ]; do
    expected=$(sed -n 's/^v38-uhid: ready, \([0-9]*\) uhid devices$/\1/p' "$work/uhid.log")
    if [ -n "$expected" ] && [ "$(count_nodes)" -ge "$expected" ]; then
        break
    fi
    kill -0 "$server" 2>/dev/null || break
    sleep 0.1
    tries=$((tries + 1))
done
cat "$work/uhid.log"
if [ -z "$expected" ] || [ "$(count_nodes)" -lt "$expected" ]; then
    fail "v38-uhid made no hidraw node for each of its devices (nodes: $(count_nodes), devices: ${expected:-none})"
    kill "$server" 2>/dev/null
    wait "$server" 2>/dev/null
    rm -rf "$work"
    exit 1
fi
echo "hidraw nodes of v38-uhid: $expected"

run() {
    echo "== v38ctl $*"
    "$bin/v38ctl" "$@" >"$work/out" 2>&1
    status=$?
    cat "$work/out"
    echo "== exit $status"
    return $status
}

# The shipped udev rule matches nodes without a USB parent by the HID device's name.
set -- /sys/bus/hid/devices/0003:320F:5055.*
[ -e "$1" ] ||
    fail "no HID device named 0003:320F:5055.N (what the udev rule's KERNELS match expects)"

run hid list || fail "v38ctl hid list"
# The command interface (col04 of interface 1, the headset's only collection on interface 3) of
# every product, recognised from the kernel's own sysfs entries.
for want in "pid=5055 if=1 col=4" "pid=2000 if=1 col=4" "pid=1004 if=1 col=4" "pid=1630 if=3 col=0"; do
    grep "$want" "$work/out" | grep -q " supported " || fail "hid list shows no supported interface $want"
done
grep -q 'mi_00' "$work/out" || fail "hid list shows no interface 0 (boot keyboard, mouse)"

run show keyboard || fail "v38ctl show keyboard"
[ -s "$work/out" ] || fail "show keyboard printed nothing"

run apply mouse --verify || fail "v38ctl apply mouse --verify"
grep -q '^verify ' "$work/out" || fail "apply mouse --verify read nothing back"
if grep -q '^verify .* differs' "$work/out"; then
    fail "apply mouse --verify found differences"
fi

kill -TERM "$server"
wait "$server"
status=$?
tail -n 1 "$work/uhid.log"
[ $status -eq 0 ] || fail "v38-uhid ended with status $status after SIGTERM"
tries=0
while [ "$(count_nodes)" -gt 0 ] && [ $tries -lt 50 ]; do
    sleep 0.1
    tries=$((tries + 1))
done
[ "$(count_nodes)" -eq 0 ] || fail "hidraw nodes of v38-uhid remain after it stopped"

rm -rf "$work"
if [ $failed -ne 0 ]; then
    echo "uhid checks failed"
    exit 1
fi
echo "uhid checks passed"
