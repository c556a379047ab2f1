# Sourced by test.sh, run.sh and tools/webdisplay.sh. qv_install_missing installs the Debian
# packages the build needs, and any named, when one is missing; apt-get runs only when
# something is absent. qv_random_password makes the passwords that run.sh prints.
qv_packages=(g++ cmake ninja-build pkg-config qt6-base-dev libsqlite3-dev libzip-dev
             libgtest-dev libgmock-dev libbenchmark-dev libsodium-dev poppler-utils)

qv_install_missing() {
  local missing=() p
  for p in "${qv_packages[@]}" "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo=sudo
  $sudo apt-get update -qq
  # A new machine's automatic updates may hold the package lock for a while: wait for it.
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends \
    -o DPkg::Lock::Timeout=600 "${missing[@]}"
}

# A password of $1 capital letters and digits from the kernel's random source.
qv_random_password() {
  local password=""
  while [ ${#password} -lt "$1" ]; do
    password+=$(head -c 256 /dev/urandom | LC_ALL=C tr -dc 'A-Z0-9')
  done
  printf '%s\n' "${password:0:$1}"
}
