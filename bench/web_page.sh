#!/usr/bin/env bash
# The browser page's figures (bench/web_page.mjs): the site gzipped, page load to the first
# picture, the tab's CPU on the title, the sound's latency; then the title against a blank tab
# over all of the browser's processes (bench/web_idle.mjs). Builds the site first.
#   bench/web_page.sh BUILD_FOLDER    (the folder is not used: the site has its own build)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
source scripts/lib/install.sh
source scripts/lib/web_build.sh
zarn_web_build "${ZARN_JOBS:-$(nproc)}" >/dev/null
zarn_web_test_env >/dev/null
NODE_PATH="$root/tests/web/node_modules" node bench/web_page.mjs
NODE_PATH="$root/tests/web/node_modules" node bench/web_idle.mjs
