#!/usr/bin/env bash
# What a start acts on, through the real program on a folder made by the first-run
# routine (the plain-printer emulator, no certificate configured). A day's sale, then its
# Redução Z, the program killed once the movement is closed ("Movimento encerrado com
# sucesso." on the screen): the next start, the next morning (libfaketime, preloaded
# into the program only), finishes that day's Z as the printer asks (one Z, its R02 and
# registers file) without asking for a certificate or showing any error. A mark of a
# day-end left from another day (ZEmCurso.txt naming yesterday and a counter the printer
# is not at) is then dropped by the start, which asks for no Z. Last, a list of pending
# registers files damaged to ten thousand lines, ten of them days of the till's Z's: the
# start shows its progress and a shutdown signal stops it between two days (the program
# held at a commit of the second day by tests/support/parada-commit until the signal
# came), with status 0, each of the ten days either made or still on the list; the next
# start makes the others and says so once.
#   programa-real-partida.sh <pdv executable> <pdv-db executable> [test_e2e executable]
set -euo pipefail
raiz="${PDV_FONTES:-$(cd "$(dirname "$0")/../.." && pwd)}"
# shellcheck source=programa-real-comum.sh
source "$raiz/tests/e2e/programa-real-comum.sh"
argumentos "$@"

faketime_necessario
[ -n "${PDV_PARADA_COMMIT:-}" ] || falha "PDV_PARADA_COMMIT names no library (ctest sets it: tests/support/parada-commit)"

prepara_pasta programa-real-partida "$pdvdb"
inicia_display
inicia_gerenciador
inicia_programa "$pdv"
abre_o_dia
digita 7890000000017
tecla Return
impresso "001 7890000000017"
paga_em_dinheiro "10,00"
confere "select STATUS_VENDA, VALOR_FINAL from ECF_VENDA_CABECALHO" "F 10.0000"

# ---- The day's Z, killed with the movement closed and the printer's Z not made.
hoje=$(date +%d/%m/%Y)
amanha=$(date -d "+1 day" +%F)
pede_reducao_z
fecha_movimento "110,00"
espera "mensagem: Movimento encerrado com sucesso."
kill -KILL "$pdv_pid"
wait "$pdv_pid" 2>/dev/null || true
confere "select STATUS_MOVIMENTO from ECF_MOVIMENTO" "F"
confere "select count(*) from R02" "0"
[ -e "$bin/ZEmCurso.txt" ] || falha "the day-end left no mark"

# The program started the next morning; Env: further variables.
inicia_amanha() {
  local pre="$faketime"
  [ $# -eq 0 ] || pre="$faketime:$1"
  inicia_programa "$pdv" LD_PRELOAD="$pre" FAKETIME="@$amanha 08:00:00" FAKETIME_DONT_FAKE_MONOTONIC=1 "${@:2}"
}
inicia_amanha
responde "Arquivo armazenado em:"
responde "Este Emulador destina-se"
responde "É necessário emitir uma Redução Z. Deseja fazer isso agora?"
responde "Este Emulador destina-se"
responde "Arquivo armazenado em: $bin/0NF"
impresso "REDUCAO Z"
inicia_movimento
so_mensagens "Arquivo armazenado em:" "Este Emulador destina-se" "É necessário emitir uma Redução Z." \
  "Movimento aberto com sucesso."
! grep -q -F -e "Ocorreu o seguinte erro" -e "DadosPFX" "$log" || falha "the Z showed an error: $(grep -F -e "erro" "$log")"
confere "select CRZ, DATA_MOVIMENTO from R02" "1 $(date +%F)"
[ "$(grep -a -c "REDUCAO Z" "$bin/cupom.txt")" = 1 ] || falha "the printer printed $(grep -a -c "REDUCAO Z" "$bin/cupom.txt") Z's"
dia_do_arquivo() { ls "$bin"/0NF*"$1".txt 2>/dev/null | head -n 1; }
arquivo=$(dia_do_arquivo "$(date +%d%m%Y)")
[ -n "$arquivo" ] || falha "no registers file of the day of the Z"
[ ! -e "$bin/ZEmCurso.txt" ] || falha "the day-end's mark stayed"
encerra_programa

# ---- A mark of another day's day-end, at a counter the printer is not at: dropped.
printf '9;%s\r\n' "$hoje" >"$bin/ZEmCurso.txt"
inicia_amanha
responde "Arquivo armazenado em:"
responde "Este Emulador destina-se"
confirma_movimento
encerra_programa
so_mensagens "Arquivo armazenado em:" "Este Emulador destina-se"
grep -q -F "ZEmCurso.txt 9;$hoje descartado" "$log" || falha "the stale mark was not dropped: $(grep -F ZEmCurso "$log")"
[ ! -e "$bin/ZEmCurso.txt" ] || falha "the stale mark stayed"
confere "select count(*) from R02" "1"

# ---- Ten Z days of the till in a damaged list of ten thousand lines, stopped by a
# shutdown signal while it works them.
{
  for i in $(seq 0 9); do
    printf "insert into R02 (ID, SERIE_ECF, CRZ, COO, CRO, DATA_MOVIMENTO, VENDA_BRUTA, GRANDE_TOTAL, HASH_INCREMENTO)
      values (%d, 'OUTRA', %d, %d, 1, '%s', 0, 0, -1);\n" $((900 + i)) $((i + 1)) $((10 * i)) "$(date -d "2020-01-01 +$i day" +%F)"
  done
  echo "commit;"
} | sql_em "$bin/dados/PDV.FDB"
prefixo=$(basename "$arquivo" | sed 's/[0-9]\{8\}\.txt$//')
dias=()
for i in $(seq 0 9); do dias+=("$(date -d "2020-01-01 +$i day" +%d/%m/%Y)"); done
/usr/bin/python3 - "$bin/ArquivosZPendentes.txt" "${dias[@]}" <<'FIM'
import datetime, sys
linhas = sys.argv[2:]
dia = datetime.date(1990, 1, 1)
while len(linhas) < 10000:
    linhas.append(dia.strftime("%d/%m/%Y"))
    dia += datetime.timedelta(days=1)
open(sys.argv[1], "w", newline="").write("".join(l + "\r\n" for l in linhas))
FIM
primeiro="$bin/${prefixo}01012020.txt"
printf '%s\nEAD\n1\nsegue\n' "$primeiro" >"$base/parada"
inicia_amanha "$PDV_PARADA_COMMIT" PDV_PARADA="$base/parada"
responde "Arquivo armazenado em:"
responde "Este Emulador destina-se"
espera "Gerando arquivos de registros PAF-ECF pendentes: 01/01/2020 (1 de 10)"
espera_parada "the second day"
kill -TERM "$pdv_pid"
rc=0
wait "$pdv_pid" || rc=$?
pdv_pid=""
[ "$rc" = 0 ] || falha "the program ended with status $rc on the signal"
grep -q -F "interrompidos pelo encerramento" "$log" || falha "the stop was not said: $(tail -n 5 "$log")"
feitos=0
for i in $(seq 0 9); do
  d=$(date -d "2020-01-01 +$i day" +%d%m%Y)
  na_lista=$(grep -c -F "${dias[$i]}" "$bin/ArquivosZPendentes.txt" || true)
  if [ -e "$bin/$prefixo$d.txt" ]; then
    feitos=$((feitos + 1))
    [ "$na_lista" = 0 ] || falha "${dias[$i]} made and still on the list"
    grep -q -a "^EAD" "$bin/$prefixo$d.txt" || falha "${dias[$i]}'s file is not signed"
  else
    [ "$na_lista" = 1 ] || falha "${dias[$i]} neither made nor left on the list"
  fi
done
[ "$feitos" -ge 1 ] && [ "$feitos" -lt 10 ] || falha "$feitos days made before the signal"
[ "$(wc -l <"$bin/ArquivosZPendentes.txt")" = $((10 - feitos)) ] || falha "the list holds other lines"

# The next start makes the days left and says so once.
rm -f "$base/parada" "$base/parada.parado"
inicia_amanha
responde "Arquivo armazenado em:"
responde "Este Emulador destina-se"
responde "Arquivos de registros PAF-ECF de Reduções Z que ficaram por gerar, gerados agora: "
confirma_movimento
encerra_programa
[ ! -e "$bin/ArquivosZPendentes.txt" ] || falha "days still left: $(cat "$bin/ArquivosZPendentes.txt")"
for i in $(seq 0 9); do
  [ -e "$bin/$prefixo$(date -d "2020-01-01 +$i day" +%d%m%Y).txt" ] || falha "no file of ${dias[$i]}"
done
echo "programa-real-partida: the Z killed after the movement's close finished at the next start without a" \
  "certificate, a stale mark dropped, a long pending list stopped cleanly by a signal and finished"
