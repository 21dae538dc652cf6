#!/usr/bin/env bash
# Starts a private MariaDB server for the tests: reachable only through a UNIX
# socket under the given folder, its data folder linked there as "data". The data
# is thrown away at every start, so it lives in memory (/dev/shm) when it can: the
# tests create two schemas per case, and the table files' syncs to disk would cost
# most of their time. For the same reason the tables share one tablespace (no file
# made and removed per table) and their statistics stay in memory (no write to the
# statistics tables per CREATE and ALTER: with them the MySQL cases queued on the
# server's DDL and took near twice as long). Its temporary files go to a folder of its
# own ("tmp" beside "data", in memory too): a MariaDB server that starts removes every
# "#sql..." file of its temporary folder as left by an earlier run of its own, so servers
# of other test runs on the machine sharing /tmp removed each other's temporary tables
# (an install failed on "Can't find file: '/tmp/#sql-temptable-...'"). Prints nothing on
# success.
#   scripts/mysql-server.sh start <folder>   |   scripts/mysql-server.sh stop <folder>
set -euo pipefail
cmd=$1
dir=$(mkdir -p "$2" && cd "$2" && pwd)
sock="$dir/mysqld.sock"
pidf="$dir/mysqld.pid"
user=$(id -un)

# The data and temporary folders, and the folders in memory they link to.
apaga_dados() {
  local pasta
  for pasta in "$dir/data" "$dir/tmp"; do
    if [ -L "$pasta" ]; then
      rm -rf "$(readlink "$pasta")"
    fi
    rm -rf "$pasta"
  done
}

case "$cmd" in
start)
  if [ -S "$sock" ] && [ -f "$pidf" ] && kill -0 "$(cat "$pidf")" 2>/dev/null; then
    exit 0
  fi
  apaga_dados
  rm -f "$sock" "$pidf"
  if [ -d /dev/shm ] && [ -w /dev/shm ]; then
    ln -s "$(mktemp -d /dev/shm/pdv-mysql-XXXXXX)" "$dir/data"
    ln -s "$(mktemp -d /dev/shm/pdv-mysql-tmp-XXXXXX)" "$dir/tmp"
  else
    mkdir -p "$dir/tmp"
  fi
  # (The install's bootstrap server takes its temporary folder from TMPDIR.)
  TMPDIR="$dir/tmp" mariadb-install-db --no-defaults --datadir="$dir/data" --user="$user" \
    --auth-root-authentication-method=normal --skip-test-db >"$dir/install.log" 2>&1 \
    || { cat "$dir/install.log"; exit 1; }
  mariadbd --no-defaults --datadir="$dir/data" --tmpdir="$dir/tmp" --socket="$sock" --pid-file="$pidf" \
    --skip-networking --user="$user" --innodb-buffer-pool-size=64M \
    --innodb-flush-log-at-trx-commit=0 --innodb-doublewrite=0 --skip-log-bin \
    --innodb-log-file-size=16M --innodb-file-per-table=0 --innodb-stats-persistent=0 \
    --character-set-server=utf8mb4 --collation-server=utf8mb4_general_ci \
    >"$dir/server.log" 2>&1 &
  # A loaded machine starts it slowly: up to 120 s of the clock.
  fim=$((SECONDS + 120))
  while [ "$SECONDS" -lt "$fim" ]; do
    if mariadb --no-defaults --socket="$sock" -uroot -e 'SELECT 1' >/dev/null 2>&1; then
      exit 0
    fi
    sleep 0.1
  done
  echo "MariaDB did not start within 120 s:" >&2
  cat "$dir/server.log" >&2
  exit 1
  ;;
stop)
  if [ -f "$pidf" ]; then
    pid=$(cat "$pidf")
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  fi
  apaga_dados
  ;;
esac
