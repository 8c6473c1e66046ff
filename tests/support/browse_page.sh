#!/usr/bin/env bash
# Opens a page in headless Chromium with the network cut and writes its DOM
# as it stands after its scripts ran; optionally a screenshot too.
#
# usage: tests/support/browse_page.sh PAGE DOM_FILE [SCREENSHOT.png [WIDTH,HEIGHT]]
#
# The browser runs in a network namespace of its own where one can be made
# (unshare -rn: no interface but a dead loopback), and in any case resolves
# every host name to nothing and sends every request to a dead proxy. Every
# request the page makes for something not in the file itself (http, https,
# ws, ftp...) is found in the browser's network log: the script then names
# them and ends with status 3, so a page that would fetch anything fails
# even though nothing could arrive. The browser's own background requests
# (update checks, which the flags below mostly turn off) are not the page's
# and are told apart by their origin.
#
# Status: 0 the DOM was written; 3 the page asked for something from the
# network; 1 the browser failed; 2 usage.
set -uo pipefail

if [ $# -lt 2 ] || [ $# -gt 4 ]; then
  echo "usage: $0 PAGE DOM_FILE [SCREENSHOT.png [WIDTH,HEIGHT]]" >&2
  exit 2
fi
page=$(realpath "$1") || exit 2
dom_file=$2
screenshot=${3:-}
window=${4:-1400,1800}
browser=$(command -v chromium || command -v chromium-browser) || {
  echo "$0: chromium is not installed (tools/install_deps.sh test)" >&2
  exit 1
}

work=$(mktemp -d) || exit 1
trap '[ -n "${KEEP_WORK:-}" ] || rm -rf "$work"' EXIT

cut=()
if unshare -rn true 2>/dev/null; then cut=(unshare -rn); fi

run_browser() {
  # A fresh profile per run: nothing carried over from another page.
  local profile=$work/profile-$1
  shift
  # A busy machine (a parallel build) slows the browser down many times.
  timeout 300 "${cut[@]}" "$browser" --headless --no-sandbox --disable-gpu --disable-quic \
    --no-first-run --disable-background-networking --disable-component-update --disable-sync \
    --disable-default-apps --disable-extensions --no-default-browser-check \
    --host-resolver-rules='MAP * ~NOTFOUND' --proxy-server='http://127.0.0.1:9' \
    --user-data-dir="$profile" --log-net-log="$work/net-$(basename "$profile").json" \
    "$@" "file://$page"
}

if ! run_browser dom --dump-dom >"$dom_file" 2>"$work/browser.log"; then
  echo "$0: chromium failed on $page:" >&2
  grep -v -e dbus -e 'Fontconfig' "$work/browser.log" | tail -20 >&2
  exit 1
fi
if [ -n "$screenshot" ]; then
  if ! run_browser shot --hide-scrollbars --window-size="$window" \
      --screenshot="$(realpath -m "$screenshot")" >/dev/null 2>"$work/shot.log"; then
    echo "$0: chromium failed to take the screenshot of $page:" >&2
    tail -20 "$work/shot.log" >&2
    exit 1
  fi
fi

# A request of the page carries the page's origin (file://) in its network
# isolation key; the browser's own carry none.
fetched=$(cat "$work"/net-*.json 2>/dev/null |
  grep -oE '"network_isolation_key":"file://[^"]*"(,"[a-z_]+":("[^"]*"|[^,"{}]*))*,"url":"[^"]*"' |
  grep -oE '"url":"[^"]*"' | sed -e 's/^"url":"//' -e 's/"$//' |
  grep -vE '^(file|data|blob|about):' | sort -u)
if [ -n "$fetched" ]; then
  echo "$0: $page asks for something from the network:" >&2
  echo "$fetched" >&2
  exit 3
fi
exit 0
