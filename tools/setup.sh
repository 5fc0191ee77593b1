# Shared by ./run and ./test: install what is missing, configure and build.
# shellcheck shell=bash

sg_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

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

# sg_build DIR [cmake args...]
sg_build() {
  local dir="$1"; shift
  cmake -S "$sg_root" -B "$sg_root/$dir" "$@" >/dev/null
  cmake --build "$sg_root/$dir" -j "$(nproc)"
}
