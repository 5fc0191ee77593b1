# Shared by ./run and ./test: install what is missing, configure and build.
# shellcheck shell=bash

sg_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# One set of flags per build folder: ./run and ./test share build/release
# without either recompiling what the other built.
# shellcheck disable=SC2034  # used by ./run and ./test
sg_release_flags=(-DCMAKE_BUILD_TYPE=Release -DSG_WERROR=ON)
# shellcheck disable=SC2034
sg_asan_flags=(-DCMAKE_BUILD_TYPE=Debug -DSG_SANITIZE=ON -DSG_WERROR=ON)

sg_missing_packages() {
  local pkg missing=()
  while read -r pkg; do
    pkg="${pkg%%#*}"; pkg="${pkg// /}"
    [ -n "$pkg" ] || continue
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$pkg")
    fi
  done < "$sg_root/tools/debian-packages.txt"
  echo "${missing[@]}"
}

sg_ensure_packages() {
  local missing
  missing="$(sg_missing_packages)"
  [ -n "$missing" ] || return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing Debian packages. Install them with:" >&2
    echo "  sudo apt-get install -y $missing" >&2
    exit 1
  fi
  echo "Installing: $missing"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  # shellcheck disable=SC2086
  apt-get install -y -qq --no-install-recommends $missing
}

# sg_build DIR [cmake args...]: configures and builds everything, output shown.
sg_build() {
  local dir="$1"; shift
  cmake -S "$sg_root" -B "$sg_root/$dir" "$@" >/dev/null
  cmake --build "$sg_root/$dir" -j "$(nproc)"
}

# sg_build_quietly DIR TARGET [cmake args...]: builds one target; its output
# goes to DIR/build.log and is shown only when the build fails.
sg_build_quietly() {
  local dir="$1" target="$2"; shift 2
  local log="$sg_root/$dir/build.log"
  mkdir -p "$sg_root/$dir"
  if ! { cmake -S "$sg_root" -B "$sg_root/$dir" "$@" && cmake --build "$sg_root/$dir" -j "$(nproc)" --target "$target"; } >"$log" 2>&1; then
    tail -n 40 "$log" >&2
    echo "The build failed; the whole output is in $log" >&2
    return 1
  fi
}
