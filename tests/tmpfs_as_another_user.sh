#!/bin/sh
# Runs a test binary (its command line given) as a user who is not root, so that its tmpfs
# disks are mounted in a user and mount namespace of its own rather than directly: as root, as
# "nobody" (setpriv, without supplementary groups); as any other user, as that user. Every disk
# must mount (CI=true for the run turns a skip into a failure). Where the kernel allows no such
# namespace, or nobody cannot read the build, the test skips (status 77), and under CI=true
# fails.
skip() {
    echo "$1"
    [ "${CI:-}" = true ] && exit 1
    exit 77
}
if [ "$(id -u)" = 0 ]; then
    for f in "$@"; do
        case "$f" in
        /*) [ -e "$f" ] || continue ;;
        *) continue ;;
        esac
        setpriv --reuid=nobody --regid=nogroup --clear-groups test -r "$f" ||
            skip "nobody cannot read $f: build where other users may read"
    done
    set -- setpriv --reuid=nobody --regid=nogroup --clear-groups "$@"
fi
out=$(cd /tmp && CI=true "$@" 2>&1)
status=$?
printf '%s\n' "$out"
if [ "$status" != 0 ] && printf '%s\n' "$out" | grep -q "cannot make a user and mount namespace"; then
    skip "no user namespace for a tmpfs here"
fi
exit "$status"
