# Shared by scripts/test, scripts/play and scripts/bench: installs the Debian packages the build,
# the tests and the desktop need, and only those that are missing.
zarn_packages=(
  cmake ninja-build g++ pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev libpng-dev libsdl2-dev
  libboost-dev libboost-system-dev
  imagemagick sox xvfb xdotool x11-apps
  xfonts-terminus-dos pcf2bdf
  clang libclang-rt-14-dev
  python3
)

zarn_install_missing() {
  local missing=()
  local package
  for package in "${zarn_packages[@]}" "$@"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$package")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
