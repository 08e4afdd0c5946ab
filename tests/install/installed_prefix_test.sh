#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks the installed program there, far from the
# build folder: the freedesktop files in their places, both programs finding their resources in
# PREFIX/share/v38-device, and the desktop entry and metainfo passing their validators.
# Usage: installed_prefix_test.sh BUILD_DIR run|desktop|metainfo
set -euo pipefail
build=$1
check=$2
app_id=org.v38device.V38Device

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
need_tool() {
    if ! command -v "$1" >/dev/null 2>&1; then
        echo "SKIP: $1 is not installed (scripts/setup installs the $2 package)"
        exit 77
    fi
}

case $check in
desktop) need_tool desktop-file-validate desktop-file-utils ;;
metainfo) need_tool appstreamcli appstream ;;
run) ;;
*) fail "unknown check: $check" ;;
esac

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || { cat "$work/install.log"; fail "cmake --install"; }
# The programs must not reach into the build or the source tree for anything.
unset V38_RESOURCE_DIR
export V38_DATA_HOME=$work/data HOME=$work/home XDG_CONFIG_HOME=$work/config
cd "$work"

case $check in
run)
    for file in bin/v38-device bin/v38ctl \
        share/v38-device/skin/XML_MAIN.ui share/v38-device/skin/lan_en.xml share/v38-device/DefaultData/Language.config \
        lib/udev/rules.d/60-v38-device.rules \
        share/applications/$app_id.desktop share/metainfo/$app_id.metainfo.xml \
        share/icons/hicolor/scalable/apps/$app_id.svg \
        share/man/man1/v38-device.1 share/man/man1/v38ctl.1; do
        [ -s "$prefix/$file" ] || fail "$file is not installed"
    done
    [ ! -e "$prefix/bin/skin" ] && [ ! -e "$prefix/bin/DefaultData" ] || fail "resources installed beside the programs"
    "$prefix/bin/v38ctl" udev-rules | cmp -s - "$prefix/lib/udev/rules.d/60-v38-device.rules" ||
        fail "the installed udev rule is not the one v38ctl generates"

    version=$("$prefix/bin/v38ctl" --version)
    [[ $version =~ ^v38ctl\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "v38ctl --version printed: $version"
    version=$("$prefix/bin/v38-device" --version)
    [[ $version =~ ^v38-device\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "v38-device --version printed: $version"

    "$prefix/bin/v38ctl" --simulate devices | grep -q '^keyboard ' || fail "v38ctl --simulate devices found no keyboard"
    "$prefix/bin/v38ctl" --simulate hid list | grep -q 'supported row=0 ' || fail "v38ctl --simulate hid list"
    # The factory recoil patterns come from PREFIX/share/v38-device/DefaultData; without them the
    # tool says a default cannot be read and shows empty patterns.
    "$prefix/bin/v38ctl" recoil show 1 >"$work/recoil" 2>"$work/recoil.err" || fail "v38ctl recoil show 1"
    [ ! -s "$work/recoil.err" ] || fail "v38ctl recoil show 1: $(cat "$work/recoil.err")"
    [ "$(head -n 1 "$work/recoil")" != "1 0 0 0" ] || fail "v38ctl recoil show 1 did not read the factory patterns"

    QT_QPA_PLATFORM=offscreen "$prefix/bin/v38-device" --simulate --screenshot "$work/shot.png" ||
        fail "the installed v38-device --simulate --screenshot failed"
    [ "$(head -c 8 "$work/shot.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "the screenshot is not a PNG"

    if command -v groff >/dev/null 2>&1; then
        for page in v38-device v38ctl; do
            warnings=$(groff -man -ww -z "$prefix/share/man/man1/$page.1" 2>&1)
            [ -z "$warnings" ] || fail "manual page $page.1: $warnings"
        done
    fi
    ;;
desktop)
    desktop-file-validate "$prefix/share/applications/$app_id.desktop" || fail "desktop-file-validate"
    grep -q "^Icon=$app_id$" "$prefix/share/applications/$app_id.desktop" || fail "the desktop entry names another icon"
    ;;
metainfo)
    appstreamcli validate --no-net "$prefix/share/metainfo/$app_id.metainfo.xml" || fail "appstreamcli validate"
    ;;
esac
echo "PASS: $check"
