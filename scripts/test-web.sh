#!/usr/bin/env bash
# The browser test: builds the web build (scripts/build-web.sh) and the native one, then plays the
# web build in headless Chromium from a local server (tests/web/browser_test.mjs). Installs Chromium, Node and the test's pinned
# npm packages when missing. Fails when Chromium cannot start; screenshots and figures go to
# build/web-test.
# usage: scripts/test-web.sh [browser_test.mjs options]
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/packages.sh
# Node and npm count as there when their commands are (a Node from elsewhere brings its own npm).
node_packages=()
command -v node >/dev/null || node_packages+=(nodejs)
command -v npm >/dev/null || node_packages+=(npm)
ensure_packages test-web chromium fonts-dejavu-core "${node_packages[@]}"
bash scripts/build-web.sh
# The native build plays the same levels for the test to compare with.
bash scripts/setup.sh release
if [ ! -d tests/web/node_modules/playwright-core ] || [ tests/web/package-lock.json -nt tests/web/node_modules/.package-lock.json ]; then
  (cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
fi
node tests/web/browser_test.mjs "$@"
