#!/bin/sh
# SPDX-License-Identifier: Apache-2.0
# Runs a command in a network namespace of its own whose only interface is the loopback, so
# that camera discovery and streams never leave this machine. Where no namespace can be made
# (a chroot, a container without user namespaces), the command runs on the host's loopback with
# RK_GENICAM_ADDRESS set: the test then opens the camera by that address and sends no broadcast.
if [ "${RK_LOOPBACK_ONLY:-}" != 1 ]; then
    if why=$(unshare --net --map-root-user true 2>&1); then
        exec unshare --net --map-root-user env RK_LOOPBACK_ONLY=1 sh "$0" "$@"
    fi
    echo "loopback-only: no network namespace (${why:-unshare failed}); on the host's loopback, camera opened by address" >&2
    exec env RK_GENICAM_ADDRESS=127.0.0.1 "$@"
fi
ip link set lo up || exit 1
exec "$@"
