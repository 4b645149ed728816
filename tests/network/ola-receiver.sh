#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# pelmar-send against a real receiver: OLA's olad, with its E1.31 and Art-Net
# plugins, inside a private network namespace made here (loopback and a veth
# pair with addresses from 192.0.2.0/24), so nothing leaves this machine.
# Sends a universe of each kind, reads all 512 levels back from olad's web
# server, changes the levels and reads them again, and finds olad's Art-Net
# node with --list-nodes. Exit 77: skipped (no olad, or no namespace can be
# made); with CI=true a skip is a failure.
# Usage: tests/network/ola-receiver.sh PELMAR_SEND
set -euo pipefail
send=$(realpath "${1:?usage: $0 PELMAR_SEND}")

skip() {
  if [ "${CI:-}" = true ]; then
    echo "FAILED (CI must run this test): $*" >&2
    exit 1
  fi
  echo "SKIPPED: $*"
  exit 77
}

if [ -z "${PELMAR_IN_PRIVATE_NETNS:-}" ]; then
  command -v olad >/dev/null || skip "olad is not installed (Debian package ola)"
  id olad >/dev/null 2>&1 || skip "there is no user olad to run olad as"
  unshare -n true 2>/dev/null || skip "no private network namespace can be made here (unshare -n needs root)"
  exec unshare -n env PELMAR_IN_PRIVATE_NETNS=1 "$0" "$send"
fi

# ---- inside the private namespace from here on ----
olad_ip=192.0.2.1
send_ip=192.0.2.2
http=9090
ip link set lo up
ip link add pelmar-ola type veth peer name pelmar-send
ip addr add $olad_ip/24 dev pelmar-ola
ip addr add $send_ip/24 dev pelmar-send
ip link set pelmar-ola up
ip link set pelmar-send up
# Multicast goes out on olad's side; packets from the namespace's own
# addresses are taken on either end of the pair.
ip route add 239.0.0.0/8 dev pelmar-ola
for c in all pelmar-ola pelmar-send; do
  sysctl -qw net.ipv4.conf.$c.accept_local=1 net.ipv4.conf.$c.rp_filter=0
done

work=$(mktemp -d)
olad_pid=
cleanup() {
  [ -n "$olad_pid" ] && kill "$olad_pid" 2>/dev/null && wait "$olad_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

config=$work/ola
mkdir -p "$config"
for plugin in dummy espnet ftdidmx gpio karate kinet milinst opendmx openpixelcontrol osc \
  pathport renard sandnet shownet spi stageprofi uartdmx usbdmx usbserial dmx4linux nanoleaf; do
  echo "enabled = false" >"$config/ola-$plugin.conf"
done
cat >"$config/ola-artnet.conf" <<CONF
enabled = true
ip = $olad_ip
net = 0
subnet = 0
short_name = Pelmar test node
long_name = OLA receiving from Pelmar
output_ports = 4
use_loopback = false
CONF
cat >"$config/ola-e131.conf" <<CONF
enabled = true
ip = $olad_ip
input_ports = 4
output_ports = 0
revision = 0.46
ignore_preview = true
CONF
chown -R olad "$work"
chmod 755 "$work"

setpriv --reuid=olad --regid="$(id -g olad)" --clear-groups \
  olad -c "$config" -p $http -i $olad_ip --no-register-with-dns-sd -l 3 >"$work/olad.log" 2>&1 &
olad_pid=$!

fail() {
  echo "FAILED: $*" >&2
  echo "--- olad's log:" >&2
  tail -n 40 "$work/olad.log" >&2
  exit 1
}

# An HTTP GET on olad's web server without any client program.
get() {
  local reply
  exec 3<>"/dev/tcp/$olad_ip/$http" || return 1
  printf 'GET %s HTTP/1.0\r\nHost: %s\r\n\r\n' "$1" "$olad_ip" >&3
  reply=$(cat <&3)
  exec 3<&-
  printf '%s' "${reply#*$'\r\n\r\n'}"
}

for _ in $(seq 100); do
  get /json/server_stats >/dev/null 2>&1 && break
  kill -0 "$olad_pid" 2>/dev/null || fail "olad ended at start-up"
  sleep 0.1
done
get /json/server_stats >/dev/null 2>&1 || fail "olad's web server does not answer"

# Device numbers by plugin, then one input port of each patched.
device_of() { ola_dev_info 2>/dev/null | sed -n "s/^Device \([0-9]*\): $1.*/\1/p" | head -1; }
for _ in $(seq 50); do
  artnet_dev=$(device_of 'ArtNet')
  e131_dev=$(device_of 'E1.31')
  [ -n "$artnet_dev" ] && [ -n "$e131_dev" ] && break
  sleep 0.1
done
[ -n "${artnet_dev:-}" ] && [ -n "${e131_dev:-}" ] || fail "olad shows no Art-Net or E1.31 device: $(ola_dev_info 2>&1)"

sacn_universe=7
artnet_port=1 # port address 0:0:1
ola_patch -d "$e131_dev" -p 0 -i -u $sacn_universe >/dev/null || fail "cannot patch the E1.31 input"
ola_patch -d "$artnet_dev" -p 1 -i -u 1 >/dev/null || fail "cannot patch the Art-Net input"
ola_dev_info

# All 512 levels of one OLA universe, space-separated.
levels_of() {
  get "/get_dmx?u=$1" | tr -d ' \r\n' | sed -n 's/.*"dmx":\[\([0-9,]*\)\].*/\1/p' | tr ',' ' '
}

# The levels pelmar-send is given, and what olad must show for them.
pattern() { # $1: a seed; every channel gets its own level
  local c out=()
  for c in $(seq 512); do out+=("$c=$(((c * $1 + 3) % 256))"); done
  echo "${out[*]}"
}
expected() {
  local c out=()
  for c in $(seq 512); do out+=("$(((c * $1 + 3) % 256))"); done
  echo "${out[*]}"
}

# Sends with levels from standard input and checks olad's universe after
# each line.
check_kind() { # $1 kind, $2 OLA universe, rest: pelmar-send options
  local kind=$1 universe=$2
  shift 2
  local fifo=$work/levels-$kind
  mkfifo "$fifo"
  "$send" --kind "$kind" --interface $send_ip "$@" --stdin <"$fifo" >"$work/send-$kind.out" 2>&1 &
  local pid=$!
  exec 4>"$fifo"
  for seed in 7 131; do
    echo "$(pattern $seed)" >&4
    local want got=
    want=$(expected $seed)
    for _ in $(seq 100); do
      got=$(levels_of "$universe")
      [ "$got" = "$want" ] && break
      kill -0 "$olad_pid" 2>/dev/null || fail "olad died while receiving $kind (suspect the packet)"
      sleep 0.1
    done
    [ "$got" = "$want" ] || fail "$kind, seed $seed: olad's universe $universe holds
$got
instead of
$want"
    echo "$kind: all 512 levels arrived (pattern $seed)"
  done
  exec 4>&-
  kill -INT $pid
  wait $pid || fail "pelmar-send --kind $kind ended with status $?: $(cat "$work/send-$kind.out")"
  cat "$work/send-$kind.out"
}

check_kind sacn $sacn_universe --universe $sacn_universe
check_kind artnet 1 --universe $artnet_port

nodes=$("$send" --list-nodes --interface $send_ip) || fail "--list-nodes failed: $nodes"
echo "$nodes"
grep -E "^$olad_ip +Pelmar test node +([0-9:]+ )*0:0:1 ([0-9:]+ )*OLA receiving from Pelmar$" <<<"$nodes" >/dev/null ||
  fail "--list-nodes did not show olad's node"
kill -0 "$olad_pid" || fail "olad is gone"
echo "olad received both kinds and answered the poll"
