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
# With cores to spare and no ctest arguments, the real-program days (the run's longest
# entries, mostly waiting on the screen) start as soon as the program and their helpers
# are built, in a ctest of their own (build/programa-real, its own log), while the test
# executables are compiled at a lower priority; the other entries follow the build.
jobs=$(( 3 * $(nproc) / 2 ))
[ "$jobs" -ge 2 ] || jobs=2
sobrepoe=0
[ $# -eq 0 ] && [ "$(nproc)" -ge 6 ] && sobrepoe=1
real_pid=
rm -rf build/programa-real
if [ "$sobrepoe" = 1 ]; then
  bash scripts/build.sh --target pdv pdv-db test_e2e pdv_atalho_icu pdv_parada_commit
  pasta="$PWD/build/test-tmp"
  cmake -DPASTA="$pasta" -DMODO=prepara -P cmake/PastaTemporaria.cmake
  mkdir -p build/programa-real
  printf 'subdirs("%s")\n' "$PWD/build/tests/e2e" > build/programa-real/CTestTestfile.cmake
  (cd build/programa-real && ctest --output-on-failure -j"$(nproc)" --timeout 600 \
     -R '^e2e_programa_real' -FA pdv_pasta_temporaria > ctest.out 2>&1) &
  real_pid=$!
  nice -n 10 bash scripts/build.sh
else
  bash scripts/build.sh
fi
wait "$mysql_pid"
wait "$oraculos_pid"
build_s=$(( $(date +%s) - start ))
echo "test.sh: build took $build_s s"
# The figures scripts/bench.sh prints beside the tests' times of the run.
printf 'build %s\n' "$build_s" > build/tempos-teste.txt

export PDV_TEST_MYSQL_SOCKET="$mysqldir/mysqld.sock"
export PDV_TEST_MYSQL_USER=root

# Half again as many test processes as cores: much of the suite waits on devices, the
# MariaDB server, child processes and real time-outs rather than on a core, but with
# twice as many the run took longer (on 8 cores the test phase took 283 s at 16, 263 s
# at 12 and 262 s at 10).
status=0
if [ "$sobrepoe" = 1 ]; then
  (cd build && ctest --output-on-failure -j"$jobs" --timeout 600 \
     -E '^(e2e_programa_real|pasta_temporaria_)' -FA pdv_pasta_temporaria) || status=$?
  real=0
  wait "$real_pid" || real=$?
  echo "test.sh: the real-program days (build/programa-real):"
  cat build/programa-real/ctest.out
  [ "$real" = 0 ] || status=$real
  cmake -DPASTA="$pasta" -DMODO=confere -P cmake/PastaTemporaria.cmake || status=1
else
  (cd build && ctest --output-on-failure -j"$jobs" --timeout 600 "$@") || status=$?
fi
total_s=$(( $(date +%s) - start ))
echo "test.sh: build and tests took $total_s s"
printf 'total %s\n' "$total_s" >> build/tempos-teste.txt
exit $status
