#!/usr/bin/env bash
# The crash harness at length, outside the test command: the e2e test executable
# kills a re-run of the sale day at 1,000 points (100 in each of its ten cases, the
# cases run side by side) drawn from a seed, and checks each resumed day.
#   scripts/crash.sh [seed] [points per case]
# A failure prints the seed and the point; PDV_QUEDA_SEMENTE=s PDV_QUEDA_PONTO=p
# build/bin/test_e2e --gtest_filter='Firebird/Queda.*/0' replays
# that one point.
set -euo pipefail
cd "$(dirname "$0")/.."
semente="${1:-$(date +%s)}"
pontos="${2:-100}"
bash scripts/build.sh >/dev/null
exe="$(find build -name test_e2e -type f -perm -u+x | head -1)"
tmp="$PWD/build/test-tmp/crash"
mkdir -p "$tmp"
trap 'rm -rf "$tmp"' EXIT
echo "crash.sh: semente $semente, $pontos pontos em cada um de 10 casos"
jobs=$(( $(nproc) > 10 ? 10 : $(nproc) ))
status=0
seq 0 9 | xargs -P "$jobs" -I{} env TMPDIR="$tmp" PDV_QUEDA_SEMENTE="$semente" PDV_QUEDA_PONTOS="$pontos" \
  "$exe" --gtest_filter='Firebird/Queda.MortoERetomado/{}' --gtest_brief=1 || status=$?
seq 0 2 | xargs -P 3 -I{} env TMPDIR="$tmp" PDV_QUEDA_SEMENTE="$semente" PDV_QUEDA_PONTOS="$pontos" "$exe" --gtest_filter="Firebird/QuedaContas.*/{}" --gtest_brief=1 || status=$?
echo "crash.sh: $(( pontos * 10 )) pontos, semente $semente: $([ $status -eq 0 ] && echo consistentes || echo FALHAS)"
exit $status
