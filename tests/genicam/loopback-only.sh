#!/bin/sh
# SPDX-License-Identifier: Apache-2.0
# Runs a command in a network namespace of its own whose only interface is the loopback, so
# that camera discovery and streams never leave this machine.
if [ "${RK_LOOPBACK_ONLY:-}" != 1 ]; then
    exec unshare --net --map-root-user env RK_LOOPBACK_ONLY=1 sh "$0" "$@"
fi
ip link set lo up || exit 1
exec "$@"
