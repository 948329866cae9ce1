#!/usr/bin/env bash
# A full disk for the tests that need one: a 64 KB memory volume (tmpfs) mounted on a folder of the
# build and given a drive letter of the test Wine prefix, and taken away again after them.
#   bash full_volume.sh start <folder> <wine prefix> <letter>
#   bash full_volume.sh stop <folder> <wine prefix> <letter>
# Mounting needs root (or sudo without a password); where neither is there, start says so and the
# tests that need the volume skip themselves (they check the volume's size).
set -uo pipefail
action=$1 folder=$2 prefix=$3 letter=$4
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo -n"
link="$prefix/dosdevices/$letter"

unmount() {
    if mountpoint -q "$folder" 2>/dev/null; then
        $sudo umount "$folder" || $sudo umount -l "$folder"
    fi
}

case "$action" in
start)
    mkdir -p "$folder" "$prefix/dosdevices"
    unmount
    rm -f "$link"
    if $sudo mount -t tmpfs -o size=64k,mode=0777 dorvane-full-volume "$folder"; then
        ln -s "$folder" "$link"
    else
        echo "no memory volume could be mounted on $folder: the full-volume tests skip themselves"
    fi
    ;;
stop)
    rm -f "$link"
    unmount
    ;;
*)
    echo "usage: full_volume.sh start|stop <folder> <wine prefix> <letter>" >&2
    exit 2
    ;;
esac
exit 0
