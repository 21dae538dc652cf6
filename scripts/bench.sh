#!/usr/bin/env bash
# Speed figures, each beside its reference, in one run (not part of the test command).
# The sale screen: the program's time per sold item (code typed to the item handed to
# the printer and its row committed) over 1,000 items on the virtual printer with
# 100,000 products, against the floor of a durable item (one bare one-row insert and
# commit on the same database, one timed after each item, goal: p99 1.5x or less) with the page writes (synced
# under forced writes) of each, and, for information, the serial time of the item's
# printer frame at 9,600 baud.
set -euo pipefail
cd "$(dirname "$0")/.."
[ -d build ] || cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build -j3 --target test_sale
QT_QPA_PLATFORM=offscreen build/bin/test_sale --gtest_also_run_disabled_tests \
  --gtest_filter='Firebird/CaixaBancada.DISABLED_TempoPorItem/*'
# The back-office load: 100,000 PRODUTO lines imported by the job form, against isql-fb
# run first as its own process, inserting the same rows into a freshly created database
# in one transaction, its script read from a file (goal: 1.0x or more).
cmake --build build -j3 --target test_backoffice
QT_QPA_PLATFORM=offscreen build/bin/test_backoffice --gtest_also_run_disabled_tests \
  --gtest_filter='Firebird/CargaPDV.DISABLED_TaxaDeImportacao/*'
# The SPED Fiscal file of a month of 100,000 coupon items, against selecting the coupon
# and item rows it is made of (goal: 2x or less); and the memory the file takes (peak
# while it is made over what the process held before) for that month and for a month of
# 3 days made first in the same run: the difference is the growth with the file (goal:
# none). PDV_BANCADA_DIAS=<n> gives the long month fewer days for a quicker look.
cmake --build build -j3 --target test_fiscal-menu
QT_QPA_PLATFORM=offscreen build/bin/test_fiscal-menu --gtest_also_run_disabled_tests \
  --gtest_filter='Firebird/ArquivoSped.DISABLED_MesDeCemMilItens/*'

# ---- Cold start to the movement screen on the trial printer.
# The real pdv on a program folder made by the first-run routine (the plain-printer
# emulator on FILE:cupom.txt, no payment manager), on an Xvfb display: the time from
# the process's start to its showing the movement screen ("Inicia Movimento"), less the
# time its two start-up messages wait for the key that answers them (the signed list of
# the program's files, the emulator's question) and less the splash screen's pauses:
# three of 500 ms (after its first message, after the local database opens, after the
# back office opens) and, on a start that upgrades the schema (the database has no
# version yet), 45 ms before each table of the reference database. Goal: 2 s or less. Three starts on one folder, the first being
# the first run; the times are the clock times of the program's own log lines.
cmake --build build -j3 --target pdv pdv-db
(
  raiz="$PWD"
  # shellcheck source=../tests/e2e/programa-real-comum.sh
  source tests/e2e/programa-real-comum.sh
  trap termina EXIT
  prepara_pasta arranque build/bin/pdv-db
  inicia_display
  # The rows a select gives on one database of the folder.
  conta() { printf 'set heading off;\n%s;\n' "$2" | isql-fb -q -user SYSDBA "$1" | tr -d ' \n'; }
  tabelas=$(conta "$base/C/QuellvarPDV/ATUALIZACAO/QUELLVARPDV.FDB" \
    "select count(*) from RDB\$RELATIONS where RDB\$VIEW_BLR is null and RDB\$SYSTEM_FLAG = 0")
  # The clock time of the log line just waited for, as seconds since the start.
  carimbo() {
    local quando
    quando=$(date -d "$(sed -n "${lidas}p" "$log" | cut -c1-23 | tr T ' ')" +%s.%N)
    awk -v a="$inicio" -v b="$quando" 'BEGIN {printf "%.3f", b - a}'
  }
  figuras=()
  for rodada in 1 2 3; do
    pausas=1.5
    [ "$(conta "$bin/dados/PDV.FDB" "select count(*) from VERSAO")" != 0 ] ||
      pausas=$(awk -v n="$tabelas" 'BEGIN {printf "%.3f", 1.5 + n * 0.045}')
    inicio=$EPOCHREALTIME
    inicia_programa build/bin/pdv QT_MESSAGE_PATTERN='%{time yyyy-MM-ddThh:mm:ss.zzz} %{if-category}%{category}: %{endif}%{message}'
    esperas=0
    for mensagem in "Arquivo armazenado em:" "Este Emulador destina-se"; do
      espera "mensagem: $mensagem"
      mostrada=$(carimbo)
      janela ".*"
      respondida=$(awk -v a="$inicio" -v b="$EPOCHREALTIME" 'BEGIN {printf "%.3f", b - a}')
      tecla Return
      esperas=$(awk -v s="$esperas" -v m="$mostrada" -v r="$respondida" 'BEGIN {printf "%.3f", s + r - m}')
    done
    espera "tela: TFIniciaMovimento"
    tela=$(carimbo)
    encerra_programa
    figura=$(awk -v t="$tela" -v e="$esperas" -v p="$pausas" 'BEGIN {printf "%.3f", t - e - p}')
    figuras+=("$figura")
    echo "cold start $rodada: movement screen at ${tela} s, message waits ${esperas} s, splash pauses ${pausas} s:" \
      "${figura} s (reference 2 s: $(awk -v f="$figura" 'BEGIN {printf "%.2fx", f / 2}'))"
  done
  mediana=$(printf '%s\n' "${figuras[@]}" | sort -n | sed -n 2p)
  echo "cold start, median of 3: ${mediana} s against the reference 2 s: $(awk -v f="$mediana" 'BEGIN {printf "%.2fx", f / 2}')"
)
