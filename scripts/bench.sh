#!/usr/bin/env bash
# Speed figures, each beside its reference, in one run (not part of the test command).
# The sale screen: the program's time per sold item (code typed to the item handed to
# the printer and its row committed) over 1,000 items on the virtual printer with
# 100,000 products, against the floor of a durable item (one bare one-row insert and
# commit on the same database, one timed after each item, goal: p99 1.5x or less) with the page writes (synced
# under forced writes) of each, and, for information, the serial time of the item's
# printer frame at 9,600 baud.
#   scripts/bench.sh tempos   only the first section below, the test command's times.
set -euo pipefail
cd "$(dirname "$0")/.."

# ---- The test command's time (scripts/test.sh; goal: 10 minutes or less on 8 cores, the
# build included), from its last run in build/: the build's and the whole command's
# seconds, and per ctest label the entries, their summed time and the longest entry,
# which bounds the run however many run at once.
tempos_do_teste() {
  local log=build/Testing/Temporary/LastTest.log
  if [ ! -f "$log" ]; then
    echo "test command: no run in build/ yet (bash scripts/test.sh)"
    return 0
  fi
  [ ! -f build/tempos-teste.txt ] || sed 's/^/test command: /; s/$/ s/' build/tempos-teste.txt
  # Listing the entries' labels starts a new log: the run's is read first and put back.
  local tempos rotulos
  tempos=$(grep -E '^[0-9]+/[0-9]+ Test: |^Test time = ' "$log")
  cp "$log" "$log.guardado"
  rotulos=$(cd build && ctest --show-only=json-v1)
  mv "$log.guardado" "$log"
  printf '%s\n' "$rotulos" | /usr/bin/python3 -c '
import collections, json, re, sys
rotulos = {t["name"]: [v for p in t.get("properties", []) if p["name"] == "LABELS" for v in p["value"]]
           for t in json.load(sys.stdin)["tests"]}
tempos, nome = {}, None
for linha in sys.argv[1].splitlines():
    m = re.match(r"\d+/\d+ Test: (\S+)$", linha.strip())
    if m:
        nome = m.group(1)
    m = re.match(r"Test time = +([\d.]+) sec", linha)
    if m and nome:
        tempos[nome], nome = float(m.group(1)), None
por = collections.defaultdict(list)
for t, s in tempos.items():
    for r in rotulos.get(t) or ["(none)"]:
        por[r].append((s, t))
print("test command: %d entries, %.0f s summed; by label (an entry may carry two):" % (len(tempos), sum(tempos.values())))
for r, l in sorted(por.items(), key=lambda x: -max(x[1])[0]):
    s, t = max(l)
    print("  %-14s %3d entries %7.0f s summed, longest %6.0f s %s" % (r, len(l), sum(x[0] for x in l), s, t))
' "$tempos"
}
tempos_do_teste
[ "${1:-}" != tempos ] || exit 0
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
# In a subshell: the real program's helpers, a program folder Nome of the first-run
# routine and a display of its own under the window manager, all ended with the subshell.
bancada_real() {
  raiz="$PWD"
  # shellcheck source=../tests/e2e/programa-real-comum.sh
  source tests/e2e/programa-real-comum.sh
  trap termina EXIT
  prepara_pasta "$1" build/bin/pdv-db
  inicia_display
  inicia_gerenciador
}
(
  bancada_real arranque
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
      # The box drops a key that comes before the keyboard rested (the rest counts as
      # the message's wait, not as start-up time).
      descansa_teclado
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

# ---- Codes at a scanner's speed on the real program.
# The real pdv on a program folder made by the first-run routine, under the window
# manager (openbox), on an Xvfb display: bursts of 40 codes typed from outside as a
# scanner sends them (xdotool, 13 digits and Enter a code), 15 ms a key (a common
# scanner's pace: the reference), then 5 and 1 ms a key; each burst one sale, paid in
# cash before the next. The figure: codes sold per second, from the first key sent to
# the last item printed (the printer file's last write), every code sold once and in
# order (a burst that loses, doubles or reorders a code says so and has no figure),
# against the rate the codes were sent at and against the reference's. Goal: every code
# sold at each pace, at 0.99x or more of the rate sent (the till keeps up with the
# scanner, at 1 ms a key too).
(
  bancada_real leitor
  inicia_programa build/bin/pdv
  abre_o_dia
  codigos=(7890000000017 7890000000024 7890000000031)
  n=40
  vendidos=0
  venda=0
  referencia=""
  for atraso in 15 5 1; do
    texto=""
    esperado=""
    for ((i = 0; i < n; i++)); do
      texto+="${codigos[$(((i * 7 / 3) % 3))]}"$'\r'
      esperado+="${esperado:+ }${codigos[$(((i * 7 / 3) % 3))]}"
    done
    venda=$((venda + 1))
    inicio=$EPOCHREALTIME
    xdotool type --delay "$atraso" "$texto"
    enviado=$EPOCHREALTIME
    espera_itens $((vendidos + n))
    # The end is the printer file's last write (the last item printed), not when the
    # wait saw it: the wait looks every 50 ms, 7 % of a burst at 1 ms a key.
    fim=$(stat -c %.6Y "$bin/cupom.txt")
    sleep 0.5
    vendidos=$((vendidos + n))
    enviados=$(awk -v a="$inicio" -v b="$enviado" -v n="$n" 'BEGIN {printf "%.2f", n / (b - a)}')
    if [ "$(itens_impressos)" -ne "$vendidos" ] || [ "$(itens_da_venda "$venda")" != "$esperado" ]; then
      echo "scanner at $atraso ms a key ($enviados codes/s sent): $(itens_impressos) items printed in all," \
        "not $vendidos: codes lost, doubled or out of order"
      exit 1
    fi
    taxa=$(awk -v a="$inicio" -v b="$fim" -v n="$n" 'BEGIN {printf "%.2f", n / (b - a)}')
    [ -n "$referencia" ] || referencia=$enviados
    echo "scanner at $atraso ms a key: $n codes sent at $enviados codes/s, all sold once and in order at" \
      "$taxa codes/s: $(awk -v t="$taxa" -v e="$enviados" 'BEGIN {printf "%.2fx", t / e}') of the rate sent," \
      "$(awk -v t="$taxa" -v r="$referencia" 'BEGIN {printf "%.2fx", t / r}') of the scanner at 15 ms a key" \
      "($referencia codes/s)"
    pagamento
    paga D "1000,00"
    gaveta "TROCO"
  done
)
