#!/usr/bin/env bash
# End-to-end test through the Linux kernel's HID stack: v38-uhid presents the virtual devices to the
# kernel, v38ctl finds and drives them through the hidraw nodes the kernel makes (uhid_checks.sh).
# Where /dev/uhid is usable the checks run right here (--direct); otherwise Debian's kernel boots
# under qemu with the hid, uhid and hid-generic modules and a small initramfs that runs them.
#
# Usage: run-kernel-test.sh BUILD_DIR [--direct]
# The kernel package comes from the Debian archive (apt-get download) and is kept in
# $V38_KERNEL_CACHE (default ~/.cache/v38-kernel-test). V38_KERNEL_ACCEL=tcg forces software
# emulation even where KVM is usable. Exit 77 (skipped) only when the test cannot run here at all.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:?usage: run-kernel-test.sh BUILD_DIR [--direct]}" && pwd)
mode=${2:-qemu}
bin=$build/bin
skip() {
    echo "SKIPPED: $*"
    exit 77
}
die() {
    echo "kernel test: $*" >&2
    exit 1
}
for program in v38ctl v38-uhid; do
    [ -x "$bin/$program" ] || die "$bin/$program is missing (build it first)"
done

if [ "$mode" = --direct ]; then
    if [ ! -r /dev/uhid ] || [ ! -w /dev/uhid ]; then
        skip "no usable /dev/uhid here (the qemu test covers the kernel path)"
    fi
    exec sh "$here/uhid_checks.sh" "$bin"
fi

qemu=$(command -v qemu-system-x86_64 || true)
[ -n "$qemu" ] || skip "qemu-system-x86_64 is not installed (scripts/setup installs qemu-system-x86)"
"$qemu" -version >/dev/null 2>&1 || skip "qemu-system-x86_64 does not run here"
for tool in busybox cpio dpkg-deb modinfo apt-get; do
    command -v "$tool" >/dev/null || die "$tool is missing (run scripts/setup)"
done
busybox=$(command -v busybox)
if ldd "$busybox" >/dev/null 2>&1; then
    die "$busybox is not statically linked (install busybox-static; scripts/setup does)"
fi

# ---- Debian's kernel: vmlinuz and the modules, fetched once per kernel version ----
cache=${V38_KERNEL_CACHE:-${XDG_CACHE_HOME:-${HOME:-$build}/.cache}/v38-kernel-test}
mkdir -p "$cache"
package=$(apt-cache depends linux-image-amd64 2>/dev/null |
    sed -n 's/^ *Depends: \(linux-image-[0-9][^ ]*-amd64\).*/\1/p' | head -n 1 || true)
newest_cached() { find "$cache" -maxdepth 2 -name ready -printf '%h\n' 2>/dev/null | sort -V | tail -n 1; }

fetch_kernel() { # package folder
    local package=$1 folder=$2 tmp deb
    tmp=$(mktemp -d "$cache/fetch.XXXXXX")
    echo "kernel test: fetching $package from the Debian archive"
    if ! (cd "$tmp" && apt-get download -q "$package" >"$tmp/apt.log" 2>&1); then
        grep -v '^W: Download is performed unsandboxed' "$tmp/apt.log" >&2 || true
        rm -rf "$tmp"
        return 1
    fi
    deb=$(find "$tmp" -maxdepth 1 -name '*.deb' | head -n 1)
    [ -n "$deb" ] || { rm -rf "$tmp"; return 1; }
    dpkg-deb --fsys-tarfile "$deb" | tar -t >"$tmp/files"
    local vmlinuz
    vmlinuz=$(grep -m1 '^\./boot/vmlinuz-' "$tmp/files") || { rm -rf "$tmp"; return 1; }
    mkdir -p "$tmp/x"
    dpkg-deb --fsys-tarfile "$deb" | tar -x -C "$tmp/x" "$vmlinuz"
    # The modules and, round by round, what they depend on (modinfo -F depends).
    local wanted="hid uhid hid-generic" have="" name path
    for _ in 1 2 3 4 5 6; do
        local paths=()
        for name in $wanted; do
            case " $have " in *" $name "*) continue ;; esac
            path=$(grep -m1 -E "/$(printf '%s' "$name" | sed 's/[-_]/[-_]/g')\.ko(\.xz|\.zst)?$" "$tmp/files") ||
                { echo "kernel test: module $name is not in $package" >&2; rm -rf "$tmp"; return 1; }
            paths+=("$path")
            have="$have $name"
        done
        [ ${#paths[@]} -gt 0 ] || break
        dpkg-deb --fsys-tarfile "$deb" | tar -x -C "$tmp/x" "${paths[@]}"
        wanted=""
        for path in "${paths[@]}"; do
            case $path in
            *.xz) xz -d "$tmp/x/$path" ;;
            *.zst) zstd -q -d --rm "$tmp/x/$path" ;;
            esac
            wanted="$wanted $(modinfo -F depends "$tmp/x/${path%.*}.ko" 2>/dev/null | tr ',' ' ' ||
                modinfo -F depends "$tmp/x/$path" | tr ',' ' ')"
        done
    done
    mkdir -p "$folder.new/modules"
    cp "$tmp/x/$vmlinuz" "$folder.new/vmlinuz"
    find "$tmp/x" -name '*.ko' -exec cp {} "$folder.new/modules/" \;
    # Load order: each module after the ones it depends on.
    local order=() placed=" "
    place() {
        local module=$1 dep
        case "$placed" in *" $module "*) return ;; esac
        for dep in $(modinfo -F depends "$folder.new/modules/$module.ko" | tr ',' ' '); do
            # Module names treat - and _ alike.
            place "$(basename "$(find "$folder.new/modules" -name "$(printf '%s' "$dep" | sed 's/[-_]/[-_]/g').ko" |
                head -n 1)" .ko)"
        done
        order+=("$module.ko")
        placed="$placed$module "
    }
    for name in hid uhid hid-generic; do place "$name"; done
    printf '%s\n' "${order[@]}" >"$folder.new/modules.order"
    rm -rf "$tmp" "$folder"
    mv "$folder.new" "$folder"
    touch "$folder/ready"
}

kernel=""
if [ -n "$package" ]; then
    kernel=$cache/$package
    if [ ! -f "$kernel/ready" ] && ! fetch_kernel "$package" "$kernel"; then
        echo "kernel test: could not fetch $package"
        kernel=""
    fi
fi
if [ -z "$kernel" ]; then
    kernel=$(newest_cached)
    [ -n "$kernel" ] || die "no Debian kernel package could be found or fetched (apt-get update may help)"
    echo "kernel test: using the cached $(basename "$kernel")"
fi

# The kernel unpacked (vmlinux, an ELF image qemu starts at its PVH entry): software emulation
# would otherwise spend a good part of the boot decompressing vmlinuz. vmlinuz when that fails.
image=$kernel/vmlinuz
if [ ! -s "$kernel/vmlinux" ]; then
    offset=$(LC_ALL=C grep -abo $'\xfd7zXZ\x00' "$kernel/vmlinuz" | head -n 1 | cut -d: -f1 || true)
    # xz stops after its stream, so tail may end on a broken pipe: judged by the result alone.
    [ -n "$offset" ] && { tail -c +$((offset + 1)) "$kernel/vmlinuz" |
        xz -dc --single-stream >"$kernel/vmlinux.$$" 2>/dev/null || true; }
    if [ -s "$kernel/vmlinux.$$" ] && [ "$(head -c 4 "$kernel/vmlinux.$$" | od -An -c | tr -d ' ')" = '177ELF' ]; then
        mv "$kernel/vmlinux.$$" "$kernel/vmlinux"
    else
        rm -f "$kernel/vmlinux.$$"
    fi
fi
[ -s "$kernel/vmlinux" ] && image=$kernel/vmlinux

# ---- The initramfs: busybox, the two programs with their libraries, the checks ----
work=$build/kernel-test
root=$work/root
rm -rf "$root"
mkdir -p "$root"/{bin,dev,proc,sys,tmp,lib/modules}
cp "$busybox" "$root/bin/busybox"
copy_with_libraries() {
    local program=$1 lib
    # Without symbols: a smaller initramfs loads faster into the machine.
    strip --strip-unneeded -o "$root/bin/$(basename "$program")" "$program" 2>/dev/null ||
        cp "$program" "$root/bin/"
    for lib in $(ldd "$program" | grep -o '/[^ ]*'); do
        [ -e "$root$lib" ] || cp -L --parents "$lib" "$root"
    done
}
copy_with_libraries "$bin/v38ctl"
copy_with_libraries "$bin/v38-uhid"
cp -r "$here/../../DefaultData" "$root/bin/"
cp "$kernel"/modules/*.ko "$kernel/modules.order" "$root/lib/modules/"
cp "$here/uhid_checks.sh" "$root/uhid_checks.sh"
cat >"$root/init" <<'INIT'
#!/bin/busybox sh
/bin/busybox --install -s /bin
mount -t proc proc /proc
mount -t sysfs sysfs /sys
mount -t devtmpfs devtmpfs /dev
mount -t tmpfs tmpfs /tmp
for module in $(cat /lib/modules/modules.order); do
    insmod "/lib/modules/$module" || echo "kernel test: insmod $module failed"
done
echo "kernel test: $(uname -r), modules loaded at $(cut -d' ' -f1 /proc/uptime) s"
sh /uhid_checks.sh /bin
echo "kernel test: checks exit $? at $(cut -d' ' -f1 /proc/uptime) s"
poweroff -f
INIT
chmod +x "$root/init"
(cd "$root" && find . | cpio -o -H newc --quiet) >"$work/initramfs.cpio"

# ---- Boot ----
log=$work/console.log
# Boots the machine with the given kernel messages and accelerator options, the console to stdout
# and $log. Returns qemu's status, 124 after the time limit, or 125 when the console stayed empty for
# first_sign seconds (a KVM that does not run guests, as nested or sandboxed ones may).
boot() { # first_sign limit messages qemu-options...
    local first_sign=$1 limit=$2 messages=$3 pid waited=0 status
    shift 3
    : >"$log"
    "$qemu" "$@" -m 512 -smp 1 -nodefaults -no-user-config -display none -no-reboot \
        -serial "file:$log" -kernel "$image" -initrd "$work/initramfs.cpio" \
        -append "console=ttyS0 $messages panic=-1 rdinit=/init" </dev/null >"$work/qemu.err" 2>&1 &
    pid=$!
    tail -n +1 -f "$log" --pid="$pid" &
    local tailer=$!
    while kill -0 "$pid" 2>/dev/null; do
        if [ "$waited" -ge $((limit * 10)) ] ||
            { [ "$waited" -ge $((first_sign * 10)) ] && [ ! -s "$log" ]; }; then
            kill "$pid" 2>/dev/null
            wait "$pid" 2>/dev/null
            wait "$tailer" 2>/dev/null
            [ "$waited" -ge $((limit * 10)) ] && return 124
            return 125
        fi
        sleep 0.1
        waited=$((waited + 1))
    done
    set +e
    wait "$pid"
    status=$?
    set -e
    wait "$tailer" 2>/dev/null
    cat "$work/qemu.err"
    return "$status"
}

elapsed() { awk -v start="$1" -v end="$(date +%s.%N)" 'BEGIN { printf "%.1f", end - start }'; }
status=0
accel_name=""
if [ "${V38_KERNEL_ACCEL:-}" != tcg ] && [ -r /dev/kvm ] && [ -w /dev/kvm ]; then
    accel_name=kvm
    echo "kernel test: booting $(basename "$kernel") ($(basename "$image")) under qemu (kvm)"
    start=$(date +%s.%N)
    # The kernel's own messages show at once that KVM runs the machine; they cost little there.
    boot 5 300 "earlyprintk=ttyS0 loglevel=5" -accel kvm || status=$?
    if [ "$status" -eq 125 ] || { [ "$status" -ne 0 ] && ! grep -q '^kernel test: ' "$log"; }; then
        echo "kernel test: KVM did not run the machine (status $status$(grep -m1 -i error "$work/qemu.err" |
            sed 's/^/: /')); software emulation instead"
        accel_name=""
        status=0
    fi
fi
if [ -z "$accel_name" ]; then
    accel_name=tcg
    echo "kernel test: booting $(basename "$kernel") ($(basename "$image")) under qemu (tcg)"
    start=$(date +%s.%N)
    # Quiet: each console line costs time under emulation.
    boot 120 600 "quiet loglevel=3" -accel tcg || status=$?
fi
echo "kernel test: the machine ran $(elapsed "$start") s ($accel_name, qemu status $status)"
if grep -q '^uhid checks passed' "$log"; then
    exit 0
fi
[ "$status" -eq 124 ] && die "the test machine did not power off in time"
[ "$status" -eq 125 ] && die "the test machine showed no sign of its init"
die "the checks did not pass inside the test machine (console: $log)"
