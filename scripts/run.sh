#!/usr/bin/env bash
# Installs what is missing, builds, prepares the program folder build/bin on its first
# run (scripts/primeira-execucao.sh: databases with starter data, configuration files,
# the fiscal printer emulator, a trial signing key), then starts the program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh

bin="$PWD/build/bin"
dados="$bin/dados"
# The databases, the configuration, the fiscal printer emulator's memory and a trial
# signing key, each made only when missing.
bash scripts/primeira-execucao.sh "$bin" "$bin/pdv-db"

echo "run.sh: program folder $bin, databases in $dados"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run.sh: no display; running the program under xvfb-run"
  exec xvfb-run -a "$bin/pdv" "$@"
fi
exec "$bin/pdv" "$@"
