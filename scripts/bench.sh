#!/usr/bin/env bash
# Speed figures, each beside its reference and its goal, in one run (not part of the
# test command); the run ends with the goals it missed.
#   scripts/bench.sh                 every section below, in its order
#   scripts/bench.sh <section> ...   only those: tempos item carga sped arranque leitor
# Each figure is a ratio to a reference measured beside it, in the same moment, so that
# a machine's speed and load weigh on both; where a figure is repeated, each repetition
# is printed and the figure is its median (or the best of each side, where said).
set -euo pipefail
cd "$(dirname "$0")/.."

secoes=("$@")
[ ${#secoes[@]} -gt 0 ] || secoes=(tempos item carga sped arranque leitor)
roda() {
  local s
  for s in "${secoes[@]}"; do [ "$s" = "$1" ] && return 0; done
  return 1
}

# ---- Goals: each figure printed beside its goal, and kept for the summary at the end
# (build/bench/metas.txt, the tests' outputs beside it, left for a look after the run).
mkdir -p build/bench
resumo="$PWD/build/bench/metas.txt"
saidas="$PWD/build/bench"
: >"$resumo"
# figura <name> <value> <'<=' or '>='> <goal> [unit]: a figure against its goal; a value
# that is not a number (the figure could not be measured) misses it.
figura() {
  local nome="$1" valor="$2" op="$3" meta="$4" unidade="${5:-}" estado
  estado=$(awk -v v="$valor" -v op="$op" -v m="$meta" 'BEGIN {
    if (v !~ /^-?[0-9]+(\.[0-9]+)?$/) { print "MISSED"; exit }
    ok = (op == "<=") ? (v + 0 <= m + 0) : (v + 0 >= m + 0)
    print ok ? "met" : "MISSED" }')
  printf 'GOAL %s: %s%s (goal: %s %s%s) %s\n' "$nome" "$valor" "$unidade" "$op" "$meta" "$unidade" "$estado" |
    tee -a "$resumo"
}
# The value a test printed on its line "FIGURA <key> <value>" (empty when it did not).
valor_de() { sed -n "s/^FIGURA $2 //p" "$1" 2>/dev/null | tail -n 1; }
# A Qt test's section: builds the executable, runs the disabled test and keeps its output.
teste() {
  local alvo="$1" filtro="$2" saida="$3"
  : >"$saida"
  cmake --build build -j3 --target "$alvo"
  QT_QPA_PLATFORM=offscreen "build/bin/$alvo" --gtest_also_run_disabled_tests --gtest_filter="$filtro" 2>&1 |
    tee "$saida" || true
}

# ---- The test command's time (scripts/test.sh; goal: 4 minutes or less on 8 cores, the
# build included, no entry longer than 90 s), from its last run in build/: the build's and
# the whole command's seconds, and per ctest label the entries, their summed time and the
# longest entry, which bounds the run however many run at once.
tempos_do_teste() {
  local log=build/Testing/Temporary/LastTest.log
  if [ ! -f "$log" ]; then
    echo "test command: no run in build/ yet (bash scripts/test.sh)"
    return 0
  fi
  [ ! -f build/tempos-teste.txt ] || sed 's/^/test command: /; s/$/ s/' build/tempos-teste.txt
  # Listing the entries' labels starts a new log: the run's is read first and put back.
  local tempos rotulos saida
  tempos=$(grep -E '^[0-9]+/[0-9]+ Test: |^Test time = ' "$log")
  cp "$log" "$log.guardado"
  rotulos=$(cd build && ctest --show-only=json-v1)
  mv "$log.guardado" "$log"
  saida=$(printf '%s\n' "$rotulos" | /usr/bin/python3 -c '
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
if tempos:
    print("FIGURA maior_entrada %.0f" % max(tempos.values()))
' "$tempos")
  printf '%s\n' "$saida" | grep -v '^FIGURA'
  [ ! -f build/tempos-teste.txt ] ||
    figura "test command, build and tests" "$(sed -n 's/^total //p' build/tempos-teste.txt)" "<=" 240 " s"
  figura "test command, its longest entry" "$(printf '%s\n' "$saida" | sed -n 's/^FIGURA maior_entrada //p')" "<=" 90 " s"
}
! roda tempos || tempos_do_teste

[ -f build/build.ninja ] || cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release

# ---- The sale screen: the program's time per sold item (code typed to the item handed
# to the printer and its row committed) over 1,000 items on the virtual printer with
# 100,000 products, against the floor of a durable item (one bare one-row insert and
# commit on the same database, one timed after each item) with the page writes (synced
# under forced writes) of each, and, for information, the serial time of the item's
# printer frame at 9,600 baud and the item's own statements alone (its product read,
# its row inserted and committed, with no program around them) against a floor of their
# own timed the same way. Goal: p99 1.5x the floor's or less.
if roda item; then
  teste test_sale 'Firebird/CaixaBancada.DISABLED_TempoPorItem/*' "$saidas/item"
  figura "per item p99 / floor p99" "$(valor_de "$saidas/item" item_p99)" "<=" 1.5 x
  echo "per item, its database statements alone p99 / floor p99: $(valor_de "$saidas/item" item_banco_p99)x" \
    "(information: the part of the figure that is the database's)"
fi

# ---- The back-office load: 100,000 PRODUTO lines imported by the job form, against
# isql-fb run first as its own process, inserting the same rows (a digest of both
# databases compared) in one transaction, its script read from a file; three rounds, each
# adding its own 100,000 rows on both sides, each side's processor time and page writes
# (synced under forced writes) shown. The figure: the median of the rounds' ratios
# (goal: 1.2x or more).
if roda carga; then
  teste test_backoffice 'Firebird/CargaPDV.DISABLED_TaxaDeImportacao/*' "$saidas/carga"
  figura "load import / isql-fb, median of 3 rounds" "$(valor_de "$saidas/carga" carga)" ">=" 1.2 x
fi

# ---- The SPED Fiscal file of a month of 100,000 coupon items, against selecting the
# coupon and item rows it is made of; the file made twice and the selection three times
# (before, between and after), the best of each side taken (goal: 1.8x or less); each
# with its processor time (what is not is waiting: syncs, the disk). And the memory the
# file takes (peak while it is made over what the process held before) for that month
# and for a month of 3 days made first in the same run: the difference is the growth with
# the file (goal: none, 5 MB or less for the heap's own noise). PDV_BANCADA_DIAS=<n>
# gives the long month fewer days for a quicker look.
if roda sped; then
  teste test_fiscal-menu 'Firebird/ArquivoSped.DISABLED_MesDeCemMilItens/*' "$saidas/sped"
  figura "SPED month / its row selection, best of each" "$(valor_de "$saidas/sped" sped)" "<=" 1.8 x
  figura "SPED file's memory growth from 3 days to the month" "$(valor_de "$saidas/sped" sped_memoria)" "<=" 5 " MB"
fi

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
if roda arranque || roda leitor; then
  cmake --build build -j3 --target pdv pdv-db
fi

# ---- Cold start to the movement screen on the trial printer.
# The real pdv on a program folder made by the first-run routine (the plain-printer
# emulator on FILE:cupom.txt, no payment manager), on an Xvfb display: the time from
# the process's start to its showing the movement screen ("Inicia Movimento"), less the
# time its two start-up messages wait for the key that answers them, until that key has
# been sent (the signed list of the program's files, the emulator's question) and less
# the splash screen's pauses:
# three of 500 ms (after its first message, after the local database opens, after the
# back office opens) and, on a start that upgrades the schema (the database has no
# version yet), 45 ms before each table of the reference database. Three starts on one
# folder, the first being the first run; the times are the clock times of the program's
# own log lines. Goal: the median of the three 0.25 s or less.
if roda arranque; then
  : >"$saidas/arranque"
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
        # The wait lasts until the key has been sent: xdotool's own start (5-7 ms a key)
        # is the harness's time, not the program's.
        tecla Return
        respondida=$(awk -v a="$inicio" -v b="$tecla_fim" 'BEGIN {printf "%.3f", b - a}')
        esperas=$(awk -v s="$esperas" -v m="$mostrada" -v r="$respondida" 'BEGIN {printf "%.3f", s + r - m}')
      done
      espera "tela: TFIniciaMovimento"
      tela=$(carimbo)
      encerra_programa
      proprio=$(awk -v t="$tela" -v e="$esperas" -v p="$pausas" 'BEGIN {printf "%.3f", t - e - p}')
      figuras+=("$proprio")
      echo "cold start $rodada: movement screen at ${tela} s, message waits ${esperas} s, splash pauses ${pausas} s:" \
        "${proprio} s"
    done
    mediana=$(printf '%s\n' "${figuras[@]}" | sort -n | sed -n 2p)
    echo "FIGURA arranque $mediana" >"$saidas/arranque"
  ) || true
  figura "cold start, median of 3" "$(valor_de "$saidas/arranque" arranque)" "<=" 0.25 " s"
fi

# ---- Codes at a scanner's speed on the real program.
# The real pdv on a program folder made by the first-run routine, under the window
# manager (openbox), on an Xvfb display: bursts of 40 codes typed from outside as a
# scanner sends them (xdotool, 13 digits and Enter a code), three bursts at 15 ms a key
# (a common scanner's pace), then three at 5 and three at 1 ms a key; each burst one
# sale, paid in cash before the next. A burst's figure: codes sold per second, from the
# first key sent to the last item printed (the printer file's last write), against the
# rate the codes were sent at; every code must be sold once and in order (a burst that
# loses, doubles or reorders a code says so and has no figure). Goal at each pace: every
# code sold, and the median of its three bursts at 0.99x or more of the rate sent (the
# till keeps up with the scanner, at 1 ms a key too).
if roda leitor; then
  : >"$saidas/leitor"
  (
    bancada_real leitor
    inicia_programa build/bin/pdv
    abre_o_dia
    codigos=(7890000000017 7890000000024 7890000000031)
    n=40
    vendidos=0
    venda=0
    for atraso in 15 5 1; do
      razoes=()
      for rajada in 1 2 3; do
        texto=""
        esperado=""
        for ((i = 0; i < n; i++)); do
          texto+="${codigos[$(((i * 7 / 3 + rajada) % 3))]}"$'\r'
          esperado+="${esperado:+ }${codigos[$(((i * 7 / 3 + rajada) % 3))]}"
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
          echo "scanner at $atraso ms a key, burst $rajada ($enviados codes/s sent): $(itens_impressos) items" \
            "printed in all, not $vendidos: codes lost, doubled or out of order"
          echo "FIGURA leitor_$atraso -" >>"$saidas/leitor"
          exit 1
        fi
        taxa=$(awk -v a="$inicio" -v b="$fim" -v n="$n" 'BEGIN {printf "%.2f", n / (b - a)}')
        razao=$(awk -v t="$taxa" -v e="$enviados" 'BEGIN {printf "%.3f", t / e}')
        razoes+=("$razao")
        echo "scanner at $atraso ms a key, burst $rajada: $n codes sent at $enviados codes/s, all sold once and in" \
          "order at $taxa codes/s: ${razao}x of the rate sent"
        pagamento
        paga D "1000,00"
        gaveta "TROCO"
      done
      echo "FIGURA leitor_$atraso $(printf '%s\n' "${razoes[@]}" | sort -n | sed -n 2p)" >>"$saidas/leitor"
    done
  ) || true
  for atraso in 15 5 1; do
    figura "scanner at $atraso ms a key / rate sent, median of 3 bursts, every code sold once and in order" \
      "$(valor_de "$saidas/leitor" "leitor_$atraso")" ">=" 0.99 x
  done
fi

# ---- Which goals this run missed.
echo
echo "Goals of this run:"
sed 's/^GOAL /  /' "$resumo"
faltas=$(grep -c 'MISSED$' "$resumo" || true)
if [ "$faltas" -eq 0 ]; then
  echo "Every goal met."
else
  echo "Goals missed: $faltas"
  grep 'MISSED$' "$resumo" | sed 's/^GOAL /  missed: /; s/ MISSED$//'
fi
