# Shared by the scripts in this folder: package installation and the build.
# shellcheck shell=bash

repo_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# Clones in different folders share the compiler cache.
export CCACHE_BASEDIR="$repo_root"

# The files of the working tree that match the given git pathspecs: tracked ones and new ones
# not yet added, but neither ignored nor deleted ones.
source_files() {
    git -C "$repo_root" ls-files --cached --others --exclude-standard -- "$@" | while read -r file; do
        if [[ -f "$repo_root/$file" ]]; then echo "$file"; fi
    done
}

# Installs the Debian packages listed in deps-debian.txt (or the list named as $1) that are not
# installed yet.
install_deps() {
    local list="${1:-$repo_root/scripts/deps-debian.txt}"
    local missing=()
    local package
    while read -r package; do
        [[ -z "$package" || "$package" == \#* ]] && continue
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
    done < "$list"
    ((${#missing[@]} == 0)) && return 0

    echo "Устанавливаю пакеты: ${missing[*]}"
    local sudo=()
    if ((EUID != 0)); then
        command -v sudo >/dev/null || { echo "Нужны права root или sudo для установки пакетов." >&2; exit 1; }
        sudo=(sudo)
    fi
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# Configures (once) and builds with the given CMake preset; further arguments name the
# targets to build (everything when none are given).
build() {
    local preset="$1"
    shift
    local targets=()
    (($#)) && targets=(--target "$@")
    local build_dir="$repo_root/build"
    [[ "$preset" == "ci" ]] && build_dir="$repo_root/build-ci"
    if [[ ! -f "$build_dir/build.ninja" ]]; then
        cmake --preset "$preset" -S "$repo_root" >/dev/null
    fi
    cmake --build --preset "$preset" -j "$(nproc)" "${targets[@]}"
}

# Starts tivola-server with the demo data in $1 and waits for its port; sets server_pid and
# server_port. The server's output goes to $1/server.log.
start_local_server() {
    local data_dir="$1"
    local server="$2"
    local log="$data_dir/server.log"
    mkdir -p "$data_dir"
    : >"$log"
    "$server" --db "$data_dir/tivola.sqlite" --listen 127.0.0.1 --port 0 \
        --media "$data_dir/media" --seed "$repo_root/server/seed" >>"$log" 2>&1 &
    server_pid=$!
    server_port=""
    local attempt
    for attempt in $(seq 300); do
        server_port="$(sed -n 's#^Listening on http://[^:]*:\([0-9]*\).*#\1#p' "$log" | head -n1)"
        [[ -n "$server_port" ]] && return 0
        kill -0 "$server_pid" 2>/dev/null || break
        sleep 0.1
    done
    echo "Сервер не запустился; подробности в $log" >&2
    kill "$server_pid" 2>/dev/null || true
    exit 1
}
