# Shared by scripts/web, scripts/test and scripts/bench: the browser build. The pictures and
# sounds come from the native build's generator; the program, the PC and the web host are built
# with emscripten (Debian's, which works offline with Debian's node modules on NODE_PATH).
# node-terser shrinks the site's scripts.
zarn_web_packages=(emscripten nodejs node-terser)

zarn_web_env() {
  zarn_install_missing "${zarn_web_packages[@]}"
  export NODE_PATH=/usr/share/nodejs
}

# The emscripten build folders. build-web/wasm: the program, the PC, the host pieces and the
# page's host (zarn.js, zarn.wasm), built for size (-Oz, link-time optimisation) but for the
# code the game's start and play run hot (src/host/web/CMakeLists.txt): every kilobyte is a
# newcomer's wait, and so is the start. build-web/sim: zarn-sim for node, built for speed
# (Release, link-time optimisation, and WebAssembly's bulk memory instructions, so that a large
# memcpy is one instruction, not a call out to JavaScript), only when asked for.
zarn_emscripten_folder() {
  local folder=$1 type=$2 flags=$3
  if [ ! -f "$folder/build.ninja" ] ||
    ! grep -qx "CMAKE_CXX_FLAGS:STRING=$flags" "$folder/CMakeCache.txt" ||
    ! grep -qx "CMAKE_BUILD_TYPE:STRING=$type" "$folder/CMakeCache.txt"; then
    emcmake cmake -S . -B "$folder" -G Ninja -DCMAKE_BUILD_TYPE="$type" -DZARN_WERROR=ON \
      -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS=-flto \
      -DZARN_DESKTOP=OFF -DZARN_TESTS=OFF -DZARN_BENCH=OFF >/dev/null
  fi
}
zarn_web_configure() {
  zarn_emscripten_folder build-web/wasm MinSizeRel "-flto -Oz"
}
zarn_web_sim_configure() {
  zarn_emscripten_folder build-web/sim Release "-flto -mbulk-memory"
}

# zarn_web_build JOBS: build-web/site/ with the page, zarn.js, zarn.wasm and data/.
zarn_web_build() {
  local jobs=$1
  zarn_web_env
  cmake --preset default >/dev/null
  cmake --build --preset default -j "$jobs" --target zarn_data zarn_icons
  zarn_web_configure
  cmake --build build-web/wasm -j "$jobs" --target zarn-web
  local site=build-web/site
  rm -rf "$site"
  mkdir -p "$site/data"
  cp src/host/web/page/index.html src/host/web/page/page.css src/host/web/page/page.js \
    src/host/web/page/focus.js src/host/web/page/net.js \
    src/host/web/page/sw.js src/host/web/page/zarn.webmanifest "$site/"
  # The favicon and the installed app's icon: the window's icon as drawn by the native build,
  # as SVG only (browsers install an app from it at any size; a PNG would be a tenth of the
  # site).
  mkdir -p "$site/icons"
  cp build/icons/hicolor/scalable/apps/zarn.svg "$site/icons/zarn.svg"
  cp build-web/wasm/src/host/web/zarn.js build-web/wasm/src/host/web/zarn.wasm "$site/"
  node scripts/lib/minify_js.cjs "$site"/*.js
  local file names=()
  for file in build/data/zarn.pc? build/data/zarn.vo?; do
    cp "$file" "$site/data/"
    names+=("$(basename "$file")")
  done
  printf '%s\n' "${names[@]}" > "$site/data/files.txt"
  # The page has the browser fetch the data files and their list from its first lines, beside
  # the program's code, rather than once its scripts run. The links come before the scripts:
  # a script's fetch finds a preload only once the page's parser has met its link.
  local preloads='<link rel="preload" href="data/files.txt" as="fetch" crossorigin>'
  for file in "${names[@]}"; do
    preloads+="\n<link rel=\"preload\" href=\"data/$file\" as=\"fetch\" crossorigin>"
  done
  sed -i "/<link rel=\"preload\" href=\"zarn.wasm\"/a $preloads" "$site/index.html"
}

# What the page's test needs beside the site: Debian's chromium and the node packages of
# tests/web, as its lock file has them.
zarn_web_test_env() {
  zarn_install_missing chromium
  if ! command -v npm >/dev/null; then zarn_install_missing npm; fi
  if [ ! -d tests/web/node_modules/playwright-core ] ||
    [ tests/web/package-lock.json -nt tests/web/node_modules/.package-lock.json ]; then
    (cd tests/web && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund)
  fi
}
