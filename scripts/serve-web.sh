#!/usr/bin/env bash
# Serves the web build on this machine for a player: http://127.0.0.1:PORT/keltrona.html.
# Builds it first when it is not there yet.
# usage: scripts/serve-web.sh [PORT]   (default 8080)
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/packages.sh
port="${1:-8080}"
[[ "$port" =~ ^[0-9]+$ ]] || { echo "usage: scripts/serve-web.sh [PORT]" >&2; exit 2; }
[ -f build/web/app/keltrona.html ] || bash scripts/build-web.sh
command -v node >/dev/null || ensure_packages serve-web nodejs
exec node scripts/web-server.mjs build/web/app "$port"
