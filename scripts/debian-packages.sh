# SPDX-License-Identifier: Apache-2.0
# Sourced by the scripts beside it: the Debian packages that building Pelmar
# needs, and the one step that installs what is missing. Only that step runs
# as root: through sudo when the script itself does not.

# What building the program and pelmar-send needs. Qt's translation tools
# (qt6-l10n-tools; their CMake files come with qt6-tools-dev) compile the
# window's translations.
PELMAR_BUILD_PACKAGES=(cmake ninja-build g++ pkg-config qt6-base-dev libgl-dev libftdi1-dev
                       libpugixml-dev libasio-dev qt6-l10n-tools qt6-tools-dev)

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

# What the real-receiver test of the network kinds needs: OLA's olad, and the
# tools that make its private network namespace.
PELMAR_NETWORK_TEST_PACKAGES=(ola iproute2 util-linux procps)

# Installs OLA for the tests only: its system service must never start (it
# would speak Art-Net on the machine's real interfaces), so the install runs
# with services held back and the service is switched off for later boots.
need_ola_for_tests() {
  dpkg-query -W -f='${Status}' ola 2>/dev/null | grep -q "install ok installed" && {
    need_debian_packages "${PELMAR_NETWORK_TEST_PACKAGES[@]}"
    return 0
  }
  local root=()
  [ "$(id -u)" = 0 ] || root=(sudo)
  local policy=/usr/sbin/policy-rc.d made_policy=0
  if [ ! -e "$policy" ]; then
    printf '#!/bin/sh\nexit 101\n' | "${root[@]}" tee "$policy" >/dev/null
    "${root[@]}" chmod 755 "$policy"
    made_policy=1
  fi
  need_debian_packages "${PELMAR_NETWORK_TEST_PACKAGES[@]}"
  [ $made_policy = 1 ] && "${root[@]}" rm -f "$policy"
  if command -v update-rc.d >/dev/null; then
    "${root[@]}" update-rc.d olad disable >/dev/null 2>&1 || true
  fi
  if command -v systemctl >/dev/null && [ -d /run/systemd/system ]; then
    "${root[@]}" systemctl disable --now olad >/dev/null 2>&1 || true
  fi
}
