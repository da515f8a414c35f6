#!/usr/bin/env bash
# Windows never send a service request themselves: the core runs do, through
# the service::Fetch a window lends them (service::fetchThrough of its
# request object). Fails, listing the lines, when OpenURL appears in a ui
# folder: client/ui or client/<subsystem>/ui.
set -u
root=${1:?usage: no_service_requests.sh <source folder>}
shopt -s nullglob
folders=("$root"/client/ui "$root"/client/*/ui)
if [ ! -d "$root/client/ui" ] || [ "${#folders[@]}" -lt 2 ]; then
    echo "no ui folders under $root/client: nothing could be checked" >&2
    exit 2
fi
hits=$(grep -rn --include='*.cpp' --include='*.h' -e 'OpenURL' -- "${folders[@]}")
status=$?
case $status in
0)
    echo "Service requests are made by core runs through service::Fetch, not in ui folders:" >&2
    echo "$hits" >&2
    exit 1
    ;;
1)
    echo "checked ${#folders[@]} ui folders: no OpenURL"
    exit 0
    ;;
*)
    echo "the ui folders could not be searched (grep status $status)" >&2
    exit 2
    ;;
esac
