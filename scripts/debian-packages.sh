# Sourced by the scripts beside it: the Debian packages that building Pelmar
# needs, and the one step that installs what is missing. Only that step runs
# as root: through sudo when the script itself does not.

# What building the program and pelmar-send needs.
PELMAR_BUILD_PACKAGES=(cmake ninja-build g++ pkg-config qt6-base-dev libgl-dev libftdi1-dev
                       libpugixml-dev libasio-dev)

# Installs those of the given packages that are missing.
need_debian_packages() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local root=()
  if [ "$(id -u)" != 0 ]; then
    if ! command -v sudo >/dev/null; then
      echo "Missing Debian packages: ${missing[*]}" >&2
      echo "Install them as root: apt-get install ${missing[*]}" >&2
      exit 1
    fi
    root=(sudo)
    echo "Installing with sudo: ${missing[*]}" >&2
  else
    echo "Installing: ${missing[*]}" >&2
  fi
  "${root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  "${root[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}
