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
    [[ "$preset" != "default" ]] && build_dir="$repo_root/build-$preset"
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

# Starts a throw-away PostgreSQL cluster for the server's test suites: initdb into a temporary
# folder, listening on a free loopback port only, its one role guarded by a random password.
# Exports TIVOLA_TEST_POSTGRES (the address through which the suites create a database for each
# test) and PGPASSWORD (where libpq, and so tivola-server, finds the password). initdb refuses
# to run as root: as root, the cluster runs as the unprivileged user nobody.
# stop_test_postgres stops it and removes the folder; call it from an EXIT trap.
start_test_postgres() {
    local bindir
    bindir="$(find /usr/lib/postgresql -mindepth 2 -maxdepth 2 -name bin -type d | sort -V | tail -n1)"
    [[ -n "$bindir" ]] || { echo "PostgreSQL не установлен (пакет postgresql)." >&2; return 1; }
    test_pg_dir="$(mktemp -d /tmp/tivola-pg.XXXXXX)"
    test_pg_as=()
    if ((EUID == 0)); then
        chown nobody:nogroup "$test_pg_dir"
        test_pg_as=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
    fi
    test_pg_ctl="$bindir/pg_ctl"
    local password port
    password="$(head -c 24 /dev/urandom | base64 | tr -d '+/=')"
    port="$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
    (
        cd "$test_pg_dir"
        printf '%s\n' "$password" | "${test_pg_as[@]}" tee pwfile >/dev/null
        "${test_pg_as[@]}" "$bindir/initdb" -D data -U tivola_test --pwfile=pwfile -E UTF8 \
            --locale=C.UTF-8 --auth-host=scram-sha-256 --auth-local=scram-sha-256 >initdb.log
        rm -f pwfile
        # Durability is of no use to a cluster thrown away afterwards; speed is.
        "${test_pg_as[@]}" "$test_pg_ctl" -D data -l server.log -w -s start -o \
            "-c listen_addresses=127.0.0.1 -c port=$port -c unix_socket_directories=$test_pg_dir -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=200"
    ) || { echo "Тестовый сервер PostgreSQL не запустился; подробности в $test_pg_dir" >&2; return 1; }
    export TIVOLA_TEST_POSTGRES="postgresql://tivola_test@127.0.0.1:$port/postgres"
    export PGPASSWORD="$password"
}

stop_test_postgres() {
    [[ -n "${test_pg_dir:-}" && -d "$test_pg_dir" ]] || return 0
    if [[ -f "$test_pg_dir/data/postmaster.pid" ]]; then
        (cd "$test_pg_dir" && "${test_pg_as[@]}" "$test_pg_ctl" -D data -m immediate -w -s stop) || true
    fi
    rm -rf "$test_pg_dir"
}
