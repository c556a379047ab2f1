# Sourced by test.sh and run.sh: installs the Debian packages the build needs
# when any is missing. apt-get runs only when something is absent.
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
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
