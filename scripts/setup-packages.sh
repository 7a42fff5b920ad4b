# Sourced by the scripts: installs the Debian packages the build needs, and the shared helpers.
# As root the missing ones are installed with apt-get; otherwise the command to run is printed.

ROADBRAWL_PACKAGES=(
  cmake g++ make ninja-build pkg-config
  libsqlite3-dev libbullet-dev nlohmann-json3-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libopengl-dev libgl1-mesa-dri libegl-mesa0 libopenal-dev libstb-dev libimgui-dev
  fonts-dejavu-core
  clang-14 libclang-rt-14-dev llvm-14 clang-format-14
)

roadbrawl_missing_packages() {
  local missing=() pkg
  for pkg in "${ROADBRAWL_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$pkg")
    fi
  done
  echo "${missing[@]}"
}

roadbrawl_install_packages() {
  local missing
  missing=$(roadbrawl_missing_packages)
  [ -z "$missing" ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "Road Brawl needs these Debian packages: $missing" >&2
    echo "Install them with:" >&2
    echo "  sudo apt-get install -y $missing" >&2
    exit 1
  fi
  echo "Installing: $missing"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  # shellcheck disable=SC2086
  apt-get install -y -qq $missing
}

roadbrawl_configure_and_build() {
  local build_dir=$1
  shift
  local generator=()
  command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
  if [ ! -f "$build_dir/CMakeCache.txt" ]; then
    cmake -S "$ROADBRAWL_ROOT" -B "$build_dir" "${generator[@]}" "$@"
  else
    cmake -S "$ROADBRAWL_ROOT" -B "$build_dir" "$@" >/dev/null
  fi
  cmake --build "$build_dir" --parallel "$(nproc)"
}

# Exports the sanitizers' options of tests/sanitizers/options.env; one already set in the
# environment is kept, for a run with options of its own.
roadbrawl_export_sanitizer_options() {
  local dir="$ROADBRAWL_ROOT/tests/sanitizers" name value
  while IFS='=' read -r name value; do
    [[ $name =~ ^[A-Z]+_OPTIONS$ ]] || continue
    [ -n "${!name:-}" ] && continue
    export "$name=${value//@SUPPRESSIONS@/$dir}"
  done <"$dir/options.env"
}
