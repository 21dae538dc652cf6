#!/usr/bin/env bash
# Installs what is missing, builds, starts a private MariaDB server and runs every
# test (the MySQL ones included). Exits with ctest's status.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
start=$(date +%s)
bash scripts/build.sh
# Pinned npm packages that the validator tests use as oracles.
bash tests/validators/oracles/instalar.sh "$PWD/build/oracles/validators"
echo "test.sh: build took $(( $(date +%s) - start )) s"

mysqldir="$PWD/build/mysql-test"
trap 'bash scripts/mysql-server.sh stop "$mysqldir"' EXIT
bash scripts/mysql-server.sh start "$mysqldir"
export PDV_TEST_MYSQL_SOCKET="$mysqldir/mysqld.sock"
export PDV_TEST_MYSQL_USER=root

# Twice as many test processes as cores: much of the suite waits on devices, the
# MariaDB server, child processes and real time-outs rather than on a core.
status=0
(cd build && ctest --output-on-failure -j"$(( 2 * $(nproc) ))" --timeout 600 "$@") || status=$?
echo "test.sh: build and tests took $(( $(date +%s) - start )) s"
exit $status
