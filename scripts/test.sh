#!/usr/bin/env bash
# Installs what is missing, builds, starts a private MariaDB server and runs every
# test (the MySQL ones included). Exits with ctest's status.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
start=$(date +%s)
# The private MariaDB server and the pinned npm packages that the validator tests use
# as oracles are made ready while the build runs.
mysqldir="$PWD/build/mysql-test"
# A failed build still stops the server, once its start is over.
trap 'wait; bash scripts/mysql-server.sh stop "$mysqldir"' EXIT
bash scripts/mysql-server.sh start "$mysqldir" &
mysql_pid=$!
bash tests/validators/oracles/instalar.sh "$PWD/build/oracles/validators" &
oraculos_pid=$!
bash scripts/build.sh
wait "$mysql_pid"
wait "$oraculos_pid"
build_s=$(( $(date +%s) - start ))
echo "test.sh: build took $build_s s"
# The figures scripts/bench.sh prints beside the tests' times of the run.
printf 'build %s\n' "$build_s" > build/tempos-teste.txt

export PDV_TEST_MYSQL_SOCKET="$mysqldir/mysqld.sock"
export PDV_TEST_MYSQL_USER=root

# Two and a half times as many test processes as cores: much of the suite waits on
# devices, the MariaDB server, child processes, real time-outs and the real program's
# screens rather than on a core. On 8 cores the test phase of a fresh build folder took
# 131 s at 12, 120 s at 16, 105 s at 20 and 113 s at 24; its longest chain of stages
# (the fuel station's day) takes 95-105 s. A machine of fewer cores keeps half again
# as many as its cores: there the real-program days' screens would starve each other.
status=0
if [ "$(nproc)" -ge 8 ]; then
  jobs=$(( 5 * $(nproc) / 2 ))
else
  jobs=$(( 3 * $(nproc) / 2 ))
fi
[ "$jobs" -ge 2 ] || jobs=2
(cd build && ctest --output-on-failure -j"$jobs" --timeout 600 "$@") || status=$?
total_s=$(( $(date +%s) - start ))
echo "test.sh: build and tests took $total_s s"
printf 'total %s\n' "$total_s" >> build/tempos-teste.txt
exit $status
