#!/usr/bin/env bash
# A fuel station's day through the real program, on a folder made by the first-run
# routine with the fuel-station branch (--ramo 3): the pump, tank and nozzle come from
# the back office as load records of carga.txt in the till's shared folder; a stand-in
# of the pump automation (isql-fb in a second process, through the engine settings the
# program keeps beside itself) writes a fueling into the till's database while the
# program runs, as the automation does; the fueling is picked on the fuelings screen
# (F11), sold on the coupon and paid in cash (F2) with the vehicle's plate; its coupon
# prints the pump's litres and charges what the pump showed at a three-decimal price. A
# fueling left pending is the Z's coupon, in litres with its ICMS; the meter report
# opens each nozzle at its real meter, and the back office's stock falls by the pump's
# litres (file integration on). The automation also
# writes fuelings the till cannot sell (0 and negative litres, an unknown nozzle): they
# open no coupon, are listed, and the day reaches its Redução Z with the pump meters
# printed. A second copy started in another session (its own XDG_RUNTIME_DIR) on the
# same program folder is refused. All under a window manager (openbox).
# The station's Z coupon is the till's own: the SPED Fiscal file made from the fiscal
# menu holds it in its C490 (their total the Z's gross sale) and the day's registers file
# names its operator and "not cancelled" in its R04.
# The station has a second and a third till (their own folders, first runs with --caixa 2
# and 3 on the first till's back office, all with [ECFS] QUANTIDADE=3), into whose
# databases the automation writes every fueling too; each closed a day of its own first.
# The next day (its clock moved with libfaketime) the second till's back office is out of
# reach: it cannot sell the fuelings, and its Redução Z tells no loss (the first till sold
# them) and says so; a withdrawal made then waits for the back office. The day after, the
# back office back, the three tills run at once, each on a display of its own: a new
# fueling, and the meter 2 l past it that no fueling holds; each till's Z checks the
# loss, and the station's loss is charged once: the first till (whose Z sells the new
# fueling) charges the 2 l, the second the litre the meter moved past the fuelings since
# the day it put off, the third nothing; the printers, the tills' databases, their tank
# books and the back office (which holds each stretch of meter charged, and each
# fueling, by the till that took it) agree. The withdrawal reaches the back office's cash
# book at the time it was made. The first till's fiscal menu then makes the station's
# C2 (fuelings and totalisers) and B2 (pump maintenance) files, signed. The first till's
# registers file, and the month's Sintegra and SPED Fiscal files the first and second
# tills make from the fiscal menu after their last Z, agree with their own printers:
# their R01, their Z's and rate totals, every coupon's C460 (arquivos-legais.py).
# The three tills' C2 files of that day, made from their fiscal menus, are the same: the
# fueling the first till sold with its coupon on each, the two tills' losses with their
# meters, no tamper mark. The third day the meter moves a litre with no fueling, and the
# second till records a pump intervention with its own form (the seals come with the
# load file): the first till's Z, before the recording till's, charges the litre and not
# the meter's jump, nor does the third's after it. On the fourth and fifth days the
# nozzle is idle: no till charges anything, and the tills' coupons, tank books and the back
# office's stock add up to the meter.
# Played in five stages (PDV_ETAPA, programa-real-comum.sh): the station's first day; the
# two days after it; the intervention's day; each idle day.
#   programa-real-posto.sh <pdv executable> <pdv-db executable> [test_e2e executable]
set -euo pipefail
raiz="${PDV_FONTES:-$(cd "$(dirname "$0")/../.." && pwd)}"
# shellcheck source=programa-real-comum.sh
source "$raiz/tests/e2e/programa-real-comum.sh"
argumentos "$@"

if etapa 1; then
  prepara_pasta programa-real-posto "$pdvdb" --ramo 3
fi
retoma_etapa 2 programa-real-posto
retoma_etapa 3 programa-real-posto
retoma_etapa 4 programa-real-posto
retoma_etapa 5 programa-real-posto
faketime=/usr/lib/x86_64-linux-gnu/faketime/libfaketimeMT.so.1
[ -f "$faketime" ] || falha "libfaketime is missing (scripts/setup.sh installs faketime)"
# The station's second and third tills: folders of their own (and their own drive roots)
# on the first till's back office.
bin1="$bin"
bin2="$base/bin2"
bin3="$base/bin3"
tills=("$bin1" "$bin2" "$bin3")
# em_cada_caixa <command> [argument ...]: the command run for each till's folder (its last
# argument), the tills' runs at once (each on files of its own), waited for.
em_cada_caixa() {
  local b p pids=() rc=0
  for b in "${tills[@]}"; do
    "$@" "$b" &
    pids+=($!)
  done
  for p in "${pids[@]}"; do wait "$p" || rc=$?; done
  [ "$rc" -eq 0 ] || falha "$1 failed on a till (above)"
}
if etapa 1; then
# The second and third tills' first runs, at once.
primeira_execucao() {
  local n="${1#"$base/bin"}"
  [ "$1" = "$bin1" ] && return 0
  PDV_DRIVE_C="$base/C$n" com_atalho bash "$raiz/scripts/primeira-execucao.sh" "$1" "$pdvdb" --ramo 3 \
    --caixa "$n" --balcao "$bin1/dados/BALCAO.FDB" >/dev/null
}
em_cada_caixa primeira_execucao
# Each till's load file from the back office, claimed already (its semaphore beside it):
# the fuel, product 20 sold by the litre (the first run's unit 8; its GTIN is its id: the
# fuelings screen sells it by the id), pump 1, tank 01 of it, nozzle 1 on the
# automation's channel 01 at 5,789; the shop's accountant (the SPED names him). File
# integration on (the Redução Z lowers the back office's stock); the station's three
# tills.
prepara_caixa() {
  local b="$1"
  mkdir -p "$b/retaguarda/Caixa1"
  {
    printf 'PRODUTO|20|8|20|20|GASOLINA COMUM|GASOLINA COMUM|GASOLINA COMUM|5.789|0|5000|0|50000|A|T|27101259|00|'
    printf '2024-03-10|0|0|0|0|18|000|101|06T1800|18|0|T|TRIPA|5|\r\n'
    printf "BOMBA|1|1|\r\nTANQUE|1|'01'|20|\r\nBICO|1|1|1|1|NULL|NULL|'01'|5.789|\r\n"
    printf "LACRE|1|'L0001'|\r\nLACRE|2|'L0002'|\r\nLACRE|3|'L0003'|\r\n"
    printf "CONTADOR|1|1|'12345678909'|NULL|'JOSE SILVA'|'GO-012345'|'6232221100'|NULL|'RUA 1'|10|NULL|'CENTRO'|"
    printf "'74000000'|5208707|'GO'|'contador@exemplo.com.br'|\r\n"
  } > "$b/retaguarda/Caixa1/carga.txt"
  : > "$b/retaguarda/Caixa1/semaforo"
  sql_em "$b/dados/PDV.FDB" <<'FIM'
update ECF_CONFIGURACAO set PARAMETROS_DIVERSOS = '0|1|8|0|0|1|0|0|0|COM1|9600||0|8|0|0|0|0|0|0|0|0|';
commit;
FIM
  sed -i 's/^\[ECFS\]\r$/[ECFS]\r\nQUANTIDADE=3\r/' "$b/Conexao.ini"
  grep -q "^QUANTIDADE=3" "$b/Conexao.ini" || falha "no [ECFS] section in $b/Conexao.ini"
  contador_da_carga "$b/dados/PDV.FDB"
}
em_cada_caixa prepara_caixa
# The back office's stock row of the fuel, as the README asks of it.
sql_em "$bin/dados/BALCAO.FDB" <<'FIM'
insert into PRODUTO (ID, QTD_ESTOQUE, DATA_ESTOQUE) values (20, 50000, current_date);
commit;
FIM
fi

# The pump automation's stand-in: one fueling of Volume litres at 5,789 ending at
# totaliser Final on nozzle 1, valued Valor, on the day Dia (today by default), written
# as the README says into each till's database (the same fueling: its number, day and
# time; the nozzle's, tank's and pump's numbers, the till's last CRZ, no tamper mark;
# then the nozzle's meter).
# (Its numbers go on from those of the stage before.)
automacao_numero=${automacao_numero:-0}
automacao_abastece() {
  local hora
  hora=$(date +%T)
  automacao_numero=$((automacao_numero + 1))
  em_cada_caixa abastecimento_em "$1" "$2" "$3" "${4:-$(date +%F)}" "$hora"
}
# abastecimento_em <volume> <final> <value> <day> <time> <till's folder>: that fueling
# written into the till's database.
abastecimento_em() {
  local volume="$1" final="$2" valor="$3" dia="$4" hora="$5" b="$6"
  sql_em "$b/dados/PDV.FDB" <<FIM
insert into ABASTECIMENTO (ID_BICO, DATA_ABASTECIMENTO, HORA_ABASTATECIMENTO, VOLUME, VALOR_UNITARIO, VALOR_TOTAL,
  ENCERRANTE_INICIAL, ENCERRANTE_FINAL, ID_AUTOMACAO, ID_MOVIMENTO, STRING_ABASTECIMENTO, CRZ, HASH_INCREMENTO,
  N_BICO, N_TANQUE, N_BOMBA)
  select B.ID, '$dia', '$hora', $volume, 5.789, $valor, $final - $volume, $final, $automacao_numero,
    $automacao_numero, 'AUTOMACAO', (select max(CRZ) from R02), 0, B.NUMERO_BICO, T.NUMERO_TANQUE, M.NUMERO_BOMBA
  from BICO B join TANQUE T on T.ID = B.ID_TANQUE join BOMBA M on M.ID = B.ID_BOMBA where B.ID = 1;
update BICO set ENCERRANTE_FINAL = $final where NUMERO_BICO = 1;
commit;
FIM
}

# A fueling the automation wrote as it came, on nozzle id Bico (one the till may not
# know), Volume litres at 5,89 valued Valor, the totaliser at Final.
automacao_grava() {
  local bico="$1" volume="$2" valor="$3" final="$4"
  sql_em "$bin/dados/PDV.FDB" <<FIM
insert into ABASTECIMENTO (ID_BICO, DATA_ABASTECIMENTO, HORA_ABASTATECIMENTO, VOLUME, VALOR_UNITARIO, VALOR_TOTAL,
  ENCERRANTE_INICIAL, ENCERRANTE_FINAL, ID_AUTOMACAO, ID_MOVIMENTO, STRING_ABASTECIMENTO, CRZ, HASH_INCREMENTO)
  values ($bico, current_date, current_time, $volume, 5.89, $valor, $final - $volume, $final, 2, 2, 'AUTOMACAO',
    (select max(CRZ) from R02), 0);
commit;
FIM
}

# The till imports the load file at its poll and removes both files.
carga_importada() {
  local i
  for ((i = 0; i < 300; i++)); do
    [ -e "$bin/retaguarda/Caixa1/carga.txt" ] || break
    dorme 0.1
  done
  [ ! -e "$bin/retaguarda/Caixa1/carga.txt" ] || falha "the load file was not imported"
  confere "select B.NUMERO_LOGICO, T.NUMERO_TANQUE, M.NUMERO_BOMBA from BICO B, TANQUE T, BOMBA M" "01 01 1"
}
# caixa N: the helpers below play till N (its folder and its program's log).
caixa() {
  bin="${tills[$(($1 - 1))]}"
  log="$base/pdv$1.log"
  [ -z "$log_fd" ] || exec {log_fd}<&-
  log_fd=""
}
# Till N (2 or 3) on its own program folder, drive root and runtime folders, with the
# other variables given.
inicia_caixa_n() {
  local n="$1"
  shift
  caixa "$n"
  mkdir -p -m 700 "$base/tmp-caixa$n" "$base/run-caixa$n"
  inicia_programa "$pdv" TMPDIR="$base/tmp-caixa$n" XDG_RUNTIME_DIR="$base/run-caixa$n" PDV_APP_DIR="$bin" \
    PDV_DRIVE_C="$base/C$n" "$@"
}
inicia_caixa2() { inicia_caixa_n 2 "$@"; }
# The nozzle's meter at Final in every till's database (the automation's reading).
medidor() { em_cada_caixa medidor_em "$1"; }
medidor_em() {
  sql_em "$2/dados/PDV.FDB" <<FIM
update BICO set ENCERRANTE_FINAL = $1 where NUMERO_BICO = 1;
commit;
FIM
}

# ---- The first stage: the station's first day.
if etapa 1; then
inicia_display
inicia_gerenciador
# The second and third tills' first days, opened and closed before the day's fuelings
# (their CRZ 1 numbers the fuelings written after it): both at once, while the first
# till starts, each played by a process of this script on a display of its own (three
# computers), which ends what it started.
primeiro_dia() {
  local n="$1"
  trap 'rc=$?; for p in $pdv_pid $outros_pids $xvfb_pid; do mata "$p"; done
    exit $rc' EXIT
  trap 'exit 143' TERM
  pdv_pid=""
  outros_pids=""
  inicia_display
  inicia_gerenciador
  inicia_caixa_n "$n"
  abre_o_dia
  carga_importada
  reducao_z "100,00"
  encerra_programa
  so_mensagens "Arquivo armazenado em:" "Este Emulador destina-se" "Movimento aberto com sucesso." \
    "Tem Certeza Que Deseja Executar a Redução Z?" "Movimento encerrado com sucesso." "Redução Z emitida:"
}
primeiros=()
for n in 2 3; do
  primeiro_dia $n >"$base/primeiro-dia$n.txt" 2>&1 &
  primeiros[n]=$!
done
outros_pids="$outros_pids ${primeiros[*]}"

caixa 1
inicia_programa "$pdv"
abre_o_dia
carga_importada
for n in 2 3; do
  wait "${primeiros[n]}" || {
    cat "$base/primeiro-dia$n.txt"
    echo "--- till $n's log:"
    tail -n 60 "$base/pdv$n.log"
    falha "till $n's first day (above)"
  }
done

# 23,456 l at 5,789 is 135,786784: the pump shows 135,79. Then what the till cannot sell.
automacao_abastece 23.456 1023.456 135.79
automacao_grava 1 0 0 1005.5
automacao_grava 1 -2 -11.78 1005.5
automacao_grava 9 10 58.90 510
# F11: the fuelings screen (the four listed, the first one current); F2 marks the
# fueling, F3 puts it on the coupon, and the sale screen comes back (a station has no
# table map).
tecla F11
espera "tela: TAbastecimentos"
janela "Abastecimetos"
tecla F2
dorme 0.5
tecla F3
some "Abastecimetos"
janela "Cupom Fiscal"
impresso "001 20 "
# The payment screen of a fuel station starts at the vehicle's plate; F2 closes the
# sale in cash for its total.
tecla F7
espera "tela: TFEfetuaPagamento"
janela "Efetua Pagamento para Encerrar Venda"
digita ABC1D23
tecla F2
responde "Confirma valores e encerra venda por fechamento rápido?"
espera "tela: TFFechaEfetuaPagamento"
banner_da_gaveta
tecla Return
some "Efetua Pagamento para Encerrar Venda"
impresso "PLACA: ABC1D23"

# The fueling sold, with the coupon that sold it, for the pump's litres and value, in cash.
confere "select A.STATUS, A.SELECAO_ABASTECIMENTO, iif(A.COO = V.COO and A.ECF_SERIE = V.SERIE_ECF, 'ok', 'outro')
  from ABASTECIMENTO A, ECF_VENDA_CABECALHO V where A.VOLUME = 23.456" "1 Cupom Emitido ok"
confere "select V.STATUS_VENDA, V.VALOR_FINAL, D.ID_ECF_PRODUTO, D.QUANTIDADE, D.VALOR_TOTAL from ECF_VENDA_CABECALHO V
  join ECF_VENDA_DETALHE D on D.ID_ECF_VENDA_CABECALHO = V.ID" "F 135.7900 20 23.4560 135.7900"
confere "select T.DESCRICAO, P.VALOR from ECF_TOTAL_TIPO_PGTO P join ECF_TIPO_PAGAMENTO T
  on T.ID = P.ID_ECF_TIPO_PAGAMENTO" "DINHEIRO 135.7900"
grep -a -q "23,456 *LTx5,789 .* 135,79" "$bin/cupom.txt" || falha "the coupon does not print 23,456 l at 5,789 for 135,79"
# The others set aside, with their reasons; no coupon opened for them.
confere "select count(*) from ABASTECIMENTO where STATUS = 0 and SELECAO_ABASTECIMENTO = 'Recusado'
  and MOTIVO_RECUSA is not null" "3"
confere "select count(*) from ECF_VENDA_CABECALHO" "1"

# A second copy in another session (runtime and temporary folders of its own) on the
# same program folder: told so, and it ends.
mkdir -p -m 700 "$base/run2" "$base/tmp2"
env -u QT_QPA_PLATFORM -u FIREBIRD TMPDIR="$base/tmp2" XDG_RUNTIME_DIR="$base/run2" PDV_APP_DIR="$bin" \
  PDV_DRIVE_C="$base/C" "$pdv" >"$base/pdv2.log" 2>&1 &
segunda=$!
outros_pids="$outros_pids $segunda"
for ((i = 0; i < 300; i++)); do
  grep -q -F "mensagem: Você não pode executar outra cópia do aplicativo." "$base/pdv2.log" && break
  kill -0 "$segunda" 2>/dev/null || falha "the second copy ended without its message: $(cat "$base/pdv2.log")"
  dorme 0.1
done
grep -q -F "mensagem: Você não pode executar outra cópia do aplicativo." "$base/pdv2.log" ||
  falha "the second copy was not refused: $(tail -n 20 "$base/pdv2.log")"
# Its message box is the second copy's own window.
principal=$pdv_pid
pdv_pid=$segunda
janela "Informação do Sistema"
descansa_teclado
tecla Return
pdv_pid=$principal
for ((i = 0; i < 100; i++)); do
  kill -0 "$segunda" 2>/dev/null || break
  dorme 0.1
done
kill -0 "$segunda" 2>/dev/null && falha "the second copy did not end"
wait "$segunda" || falha "the second copy ended with an error"

# The day end: a fueling left pending (15 l at 5,789, 86,835: the pump shows 86,84), the
# movement closed with 235,79 counted, the pending fueling on a coupon of its own in
# litres with its ICMS (18 % of 86,84), the fuelings the till cannot sell listed (no
# coupon for them), the pump meters printed from the nozzle's real opening, then the Z.
automacao_abastece 15 1038.456 86.84
janela "Cupom Fiscal"
reducao_z "235,79"
grep -a -q "15 *LTx5,789 .* 86,84" "$bin/cupom.txt" || falha "the Z's fuel coupon does not print 15 l at 5,789 for 86,84"
grep -a -q "ICMS = 15,63" "$bin/cupom.txt" || falha "the Z's fuel coupon does not carry its ICMS"
grep -a -q "ABASTECIMENTOS RECUSADOS" "$bin/cupom.txt" || falha "the set-aside fuelings were not listed"
grep -a -q "Bico 9 n" "$bin/cupom.txt" || falha "the unknown nozzle's fueling was not listed"
grep -a -q "Tanque:01 Bomba:1 Bico:1 EI:1000 EF:1038,456" "$bin/cupom.txt" ||
  falha "the pump meters were not printed from the nozzle's opening: $(grep -a "Tanque:" "$bin/cupom.txt")"
# The month's Sintegra and SPED files: they and the day's registers file as the printer's Z.
arquivos_do_mes
sped="$arquivo_sped"
encerra_programa
confere_arquivos_legais "$bin1" --sped "$arquivo_sped" --sintegra "$arquivo_sintegra" --todos-os-cupons

so_mensagens "Arquivo armazenado em:" "Este Emulador destina-se" "Movimento aberto com sucesso." \
  "Confirma valores e encerra venda por fechamento rápido?" "Tem Certeza Que Deseja Executar a Redução Z?" \
  "Movimento encerrado com sucesso." "Redução Z emitida:" "Deseja gerar o arquivo do SINTEGRA" \
  "Deseja gerar o arquivo do SPED FISCAL"
# The SPED's day holds both coupons, the Z's fuel coupon too: its C490 lines (the coupons'
# items by tax situation) add up to the Z's gross sale in its C405, 135,79 + 86,84.
[ -f "$sped" ] || falha "no SPED file at \"$sped\""
read -r bruta c490 < <(tr -d '\r' <"$sped" | tr , . | awk -F'|' '$2 == "C405" { b = $8 } $2 == "C490" { s += $6 }
  END { printf "%s %.2f\n", b, s }')
[ "$bruta" = "222.63" ] && [ "$c490" = "222.63" ] ||
  falha "the SPED's C490 ($c490) does not hold the Z's gross sale ($bruta): $(grep -a -E '^\|C4(05|90)\|' "$sped")"
# The Z's coupon in the day's registers file: its R04 (value 86,84) names the movement's
# operator (01) and "not cancelled".
registros=$(ls "$bin"/*NF*"$(date +%d%m%Y)".txt 2>/dev/null | head -n 1)
[ -n "$registros" ] || falha "no registers file of the day"
r04=$(tr -d '\r' <"$registros" | grep -a "^R04" | awk '{ if (substr($0, 115, 14) == "00000000008684") print }')
[ -n "$r04" ] || falha "no R04 of the Z's coupon: $(grep -a "^R04" "$registros")"
[ "${r04:44:2}" = "01" ] && [ "${r04:128:1}" = "N" ] ||
  falha "the Z's coupon's R04 names operator \"${r04:44:2}\" and cancel flag \"${r04:128:1}\": $r04"
confere "select count(*) from R02" "1"
confere "select STATUS, SELECAO_ABASTECIMENTO from ABASTECIMENTO order by ID" \
  "1 Cupom Emitido 0 Recusado 0 Recusado 0 Recusado 1 Cupom Emitido"
confere "select count(*) from ECF_VENDA_CABECALHO" "2"
# The Z's coupon as the till's: the fuel's litres, value and ICMS; the day's coupons add up
# to the nozzle's meters (1038,456 - 1000); the back office's stock down by the litres of
# the sale the Z lowered (its own coupon is lowered at the next one).
confere "select D.QUANTIDADE, D.VALOR_TOTAL, D.ICMS, V.ICMS,
  (select sum(QUANTIDADE) from ECF_VENDA_DETALHE where ID_ECF_PRODUTO = 20) from ECF_VENDA_DETALHE D
  join ECF_VENDA_CABECALHO V on V.ID = D.ID_ECF_VENDA_CABECALHO where V.ID = (select max(ID) from ECF_VENDA_CABECALHO)" \
  "15.0000 86.8400 15.6300 15.6300 38.4560"
confere "select QTD_ESTOQUE from PRODUTO where ID = 20" "49976.5440" "$bin/dados/BALCAO.FDB"
echo "programa-real-posto: the fuel station sold the automation's fuelings for the pump's litres and values," \
  "set aside the fuelings it cannot sell and closed its day"
fim_da_etapa 1 automacao_numero
fi

# ---- What the days after the first share.
mensagens_do_caixa2() {
  so_mensagens "Arquivo armazenado em:" "Este Emulador destina-se" "Movimento aberto com sucesso." \
    "É necessário emitir uma Leitura X." "Tem Certeza Que Deseja Executar a Redução Z?" \
    "Movimento encerrado com sucesso." "Redução Z emitida:" "$@"
}
# What the printer of till N printed from a mark on: desde <mark> [N] (the second by default).
desde() { tail -c +"$(($1 + 1))" "${tills[$((${2:-2} - 1))]}/cupom.txt"; }
# The start of a till whose printer closed an earlier day: the X reading, then the movement.
abre_dia_com_leitura_x() {
  local m
  responde "Arquivo armazenado em:"
  responde "Este Emulador destina-se"
  responde "É necessário emitir uma Leitura X. Deseja fazer isso agora?"
  for m in "$@"; do responde "$m"; done
  inicia_movimento
}
# para_caixa N: the keys, waits and queries that follow play till N, the others running.
para_caixa() {
  guarda_caixa "$caixa_atual"
  usa_caixa "$1"
  caixa_atual=$1
}
# The fuel coupons till N's Z printed (kept by the day's loop in $base/z<N>.txt).
lt() { grep -a "LTx" "$base/z$1.txt" || true; }
# The station's three tills started at once on day Dia (yyyy-mm-dd) by their clocks (the
# shop opening), each then played up to its sale screen in turn, its printer closed the
# day before (the X reading); till 3 current.
abre_o_posto() {
  local n
  relogio=(LD_PRELOAD="$faketime" FAKETIME="@$1 08:00:00" FAKETIME_DONT_FAKE_MONOTONIC=1)
  caixa 1
  inicia_programa "$pdv" "${relogio[@]}"
  guarda_caixa 1
  inicia_caixa 2 "$bin2" "$base/C2" "$pdv" "${relogio[@]}"
  inicia_caixa 3 "$bin3" "$base/C3" "$pdv" "${relogio[@]}"
  for n in 1 2 3; do
    usa_caixa $n
    abre_dia_com_leitura_x
    guarda_caixa $n
  done
  caixa_atual=3
}
# Each till's Z in the order given, the others running; what each printer printed kept
# in $base/z<N>.txt.
reducoes_z() {
  local n marca
  for n in "$@"; do
    para_caixa "$n"
    marca=$(stat -c %s "$bin/cupom.txt")
    reducao_z "100,00"
    desde "$marca" "$n" >"$base/z$n.txt"
  done
}
# The current till's fuelings' control file (C2) of today, made from its fiscal menu and
# kept, its line ends removed, in $base/paf_c<N>.txt.
controle_de_encerrantes() {
  tecla F4
  espera "tela: QDialog"
  janela "Menu Fiscal"
  tecla alt+t
  janela "Controle de Encerrantes"
  tecla Return
  responde "Arquivo armazenado em: $bin/PAF_C.txt"
  janela "Controle de Encerrantes"
  tecla Escape
  some "Controle de Encerrantes"
  janela "Menu Fiscal"
  tecla Escape
  some "Menu Fiscal"
  tr -d '\r' <"$bin/PAF_C.txt" >"$base/paf_c$caixa_atual.txt"
}
# The three tills' C2 files of today: the same lines on each (up to the signature), the
# header without the tamper mark (the company's name padded with '?'), every fueling sold
# with its coupon's serial, date, time and COO, every line with its tank, pump and
# nozzle; Linhas C2 lines.
controles_iguais() {
  local n linhas="$1"
  for n in 1 2 3; do
    para_caixa $n
    controle_de_encerrantes
    grep -v "^EAD" "$base/paf_c$n.txt" >"$base/paf_c$n.corpo"
  done
  cmp -s "$base/paf_c1.corpo" "$base/paf_c2.corpo" && cmp -s "$base/paf_c1.corpo" "$base/paf_c3.corpo" ||
    falha "the tills' C2 files differ: $(diff "$base/paf_c1.corpo" "$base/paf_c2.corpo"; diff "$base/paf_c1.corpo" "$base/paf_c3.corpo")"
  [ "$(grep -c "^C2" "$base/paf_c1.corpo")" = "$linhas" ] || falha "the C2 file: $(cat "$base/paf_c1.corpo")"
  ! grep "^C1" "$base/paf_c1.corpo" | grep -q '?' || falha "the C2 file carries the tamper mark: $(grep "^C1" "$base/paf_c1.corpo")"
  awk '/^C2/ { if (substr($0, 32, 9) !~ /^[0-9]+ +[0-9]+ +[0-9]+ *$/ || substr($0, 105, 10) == "EMITIDOCFN" &&
    (substr($0, 115, 20) ~ /^ *$/ || substr($0, 135, 8) == "00000000" || substr($0, 143, 6) == "000000" ||
     substr($0, 149, 9) == "000000000")) { print; bad = 1 } } END { exit bad }' "$base/paf_c1.corpo" ||
    falha "a C2 line without its nozzle or coupon (above): $(cat "$base/paf_c1.corpo")"
}

# ---- The days after the first.
if etapa 2; then

# ---- The station's next day on the second till, its back office out of reach (the
# connection file names a file that is not there). The meter moved a litre past the
# fuelings after the first till's Z: fuel no till sold.
medidor 1039.456
dia1=$(date -d "+1 day" +%F)
dia2=$(date -d "+2 day" +%F)
cp "$bin2/Firebird_Balcao_conn.txt" "$base/balcao_conn.txt"
sed -i "s|^Database=.*\r\$|Database=$base/fora/BALCAO.FDB\r|" "$bin2/Firebird_Balcao_conn.txt"
# The second till on the morning of Dia (yyyy-mm-dd) by its clock, its printer closed the
# day before: the X reading that opens the day, then the movement.
# Further arguments: the messages the start shows after the X reading, in their order.
abre_dia_caixa2() {
  local m
  inicia_caixa2 LD_PRELOAD="$faketime" FAKETIME="@$1 08:00:00" FAKETIME_DONT_FAKE_MONOTONIC=1
  responde "Arquivo armazenado em:"
  responde "Este Emulador destina-se"
  responde "É necessário emitir uma Leitura X. Deseja fazer isso agora?"
  for m in "${@:2}"; do responde "$m"; done
  inicia_movimento
}
abre_dia_caixa2 "$dia1"
# A withdrawal of 30,00, printed while the back office is out of reach.
sangria "30,00" COFRE
# The Z: the fuelings the first till sold are pending here, and it cannot tell them
# from fuel lost: no loss coupon, said so; the day's registers file, which lists the
# back office's DAVs, is not written without it, said so too, and made at the next start.
marca=$(stat -c %s "$bin2/cupom.txt")
reducao_z "70,00" "A perda dos bicos não foi apurada: sem conexão com a retaguarda" \
  "O arquivo de registros PAF-ECF deste dia não foi gerado:"
encerra_programa
mensagens_do_caixa2 "A perda dos bicos não foi apurada: sem conexão com a retaguarda, este caixa não sabe quais" \
  "O arquivo de registros PAF-ECF deste dia não foi gerado:"
! desde "$marca" | grep -a -q "LTx" || falha "the second till printed a fuel coupon without its back office: $(desde "$marca" | grep -a "LTx")"
confere "select count(*) from ECF_VENDA_CABECALHO" "0" "$bin2/dados/PDV.FDB"
confere "select STATUS, SELECAO_ABASTECIMENTO from ABASTECIMENTO order by ID" "0 Aguardando 0 Aguardando" \
  "$bin2/dados/PDV.FDB"
confere "select count(*) from TBCAIXA where TIPO = 'R'" "0" "$bin1/dados/BALCAO.FDB"

# ---- The day after, the back office back, the station's three tills at once, each on a
# display of its own (three computers), their clocks on that day: a new fueling of 4 l (4
# x 5,789 = 23,156: the pump shows 23,16), then the meter 2 l past it that no fueling
# holds. The withdrawal reaches the back office's cash book at the time of its receipt,
# the day's opening fund at the time the day's movement opened.
cp "$base/balcao_conn.txt" "$bin2/Firebird_Balcao_conn.txt"
automacao_abastece 4 1043.456 23.16 "$dia2"
medidor 1045.456
relogio=(LD_PRELOAD="$faketime" FAKETIME="@$dia2 08:00:00" FAKETIME_DONT_FAKE_MONOTONIC=1)
# The three started at once (the shop opening), each then played up to its sale screen in
# turn.
caixa 1
inicia_programa "$pdv" "${relogio[@]}"
guarda_caixa 1
inicia_caixa 2 "$bin2" "$base/C2" "$pdv" "${relogio[@]}"
inicia_caixa 3 "$bin3" "$base/C3" "$pdv" "${relogio[@]}"
usa_caixa 1
abre_dia_com_leitura_x
guarda_caixa 1
usa_caixa 2
abre_dia_com_leitura_x "Arquivos de registros PAF-ECF de Reduções Z que ficaram por gerar, gerados agora: "
espera_consulta "select DATA, HORA from TBCAIXA where TIPO = 'R'" "$dia1 $(consulta "select R.HORA_EMISSAO from R06 R
  join ECF_SANGRIA S on S.COO = R.COO and S.DATA_SANGRIA = R.DATA_EMISSAO where R.DENOMINACAO = 'CN'")" \
  "$bin1/dados/BALCAO.FDB"
espera_consulta "select HORA from TBCAIXA where TIPO = 'A' and TERMINAL = '2' and DATA = '$dia1'" \
  "$(consulta "select HORA_ABERTURA from ECF_MOVIMENTO where DATA_ABERTURA = '$dia1'")" "$bin1/dados/BALCAO.FDB"
guarda_caixa 2
usa_caixa 3
abre_dia_com_leitura_x
guarda_caixa 3
caixa_atual=3
# Each till's Z, in turn, the other two running; what each printer printed then kept.
for n in 1 2 3; do
  para_caixa $n
  marca=$(stat -c %s "$bin/cupom.txt")
  reducao_z "100,00"
  desde "$marca" $n >"$base/z$n.txt"
  # The second till's month: its Sintegra and SPED files, held against its printer below.
  if [ $n = 2 ]; then
    arquivos_do_mes
    sintegra2="$arquivo_sintegra"
    sped2="$arquivo_sped"
  fi
done
# The first till's Z sells the new fueling and charges the 2 l past it (2 x 5,789 =
# 11,578); the second's the litre no fueling holds since the day it put off (1039,456 -
# 1038,456), at 5,79; the third's nothing: the station's 3 l (1045,456 - 1000 - 23,456 -
# 15 - 4), once.
[ "$(lt 1 | wc -l)" = 2 ] && lt 1 | grep -q -E "(^|[^0-9,])4 *LTx5,789 .* 23,16" &&
  lt 1 | grep -q -E "(^|[^0-9,])2 *LTx5,789 .* 11,5[78]" || falha "the first till's Z printed: $(lt 1)"
[ "$(lt 2 | wc -l)" = 1 ] && lt 2 | grep -q -E "(^|[^0-9,])1 *LTx5,789 .* 5,79" ||
  falha "the second till's Z printed: $(lt 2)"
[ -z "$(lt 3)" ] || falha "the third till's Z printed a fuel coupon: $(lt 3)"
# Each till's database as its printer: its coupons, its fuelings and the loss it charged.
vendas="select V.STATUS_VENDA, D.QUANTIDADE from ECF_VENDA_CABECALHO V join ECF_VENDA_DETALHE D
  on D.ID_ECF_VENDA_CABECALHO = V.ID where V.DATA_VENDA = '$dia2' order by D.ID"
confere "$vendas" "F 4.0000 F 2.0000" "$bin1/dados/PDV.FDB"
confere "$vendas" "F 1.0000" "$bin2/dados/PDV.FDB"
confere "$vendas" "" "$bin3/dados/PDV.FDB"
abastecimentos="select VOLUME, STATUS, SELECAO_ABASTECIMENTO, ECF_SERIE from ABASTECIMENTO where ID_BICO = 1 and
  (VOLUME > 0 or STRING_ABASTECIMENTO = 'Perda') order by ID"
confere "$abastecimentos" "23.456 1 Cupom Emitido ZIVO01NF000000000001 15.000 1 Cupom Emitido ZIVO01NF000000000001 4.000 1 Cupom Emitido ZIVO01NF000000000001 2.000 1 Cupom Emitido ZIVO01NF000000000001" \
  "$bin1/dados/PDV.FDB"
for n in 2 3; do
  outros="23.456 1 Em Outro Caixa ZIVO01NF000000000001 15.000 1 Em Outro Caixa ZIVO01NF000000000001 4.000 1 Em Outro Caixa ZIVO01NF000000000001"
  [ $n = 2 ] && outros="$outros 1.000 1 Cupom Emitido ZIVO01NF000000000002"
  confere "$abastecimentos" "$outros" "${tills[$((n - 1))]}/dados/PDV.FDB"
done
# The tank books moved once: the litres out of each till's tank add up to the meter's
# 45,456 l (23,456 + 15 + 4 + 2 on the first till, 1 on the second).
saidas=$(for b in "${tills[@]}"; do
  echo "$(consulta "select coalesce(sum(VOLUME_SAIDA), 0) from MOVIMENTO_TANQUE" "$b/dados/PDV.FDB")"
done | awk '{ printf "%s%.3f", (NR > 1 ? " " : ""), $1 }')
[ "$saidas" = "44.456 1.000 0.000" ] || falha "the tanks' books moved by: $saidas"
# The back office: each fueling held by the till that sold it, each stretch of meter by
# the till that charged it; its stock down once by each coupon the Zs lowered (the first
# till's three, the others' at their next Z).
confere "select TERMINAL, count(*) from RESERVA_ABASTECIMENTO group by TERMINAL order by TERMINAL" \
  "1/ZIVO01NF000000000001 3" "$bin1/dados/BALCAO.FDB"
confere "select ENCERRANTE_INICIAL, ENCERRANTE_FINAL, TERMINAL from RESERVA_PERDA where ID_BICO = 1
  order by ENCERRANTE_INICIAL" \
  "1038.456 1039.456 2/ZIVO01NF000000000002 1043.456 1045.456 1/ZIVO01NF000000000001" "$bin1/dados/BALCAO.FDB"
confere "select QTD_ESTOQUE from PRODUTO where ID = 20" "49961.5440" "$bin1/dados/BALCAO.FDB"

# The first till's fiscal menu: the day's C2 file (its fuelings with their totalisers and
# coupons) and B2 file (a pump intervention registered that day: the seal of nozzle 1
# changed, its meter unchanged), each signed.
sql_em "$bin1/dados/PDV.FDB" <<FIM
insert into INTERVENCAO (ID, DATA_INTERVENCAO, NUMERO_INTERVENCAO, MOTIVO_INTERVENCAO, NOME_INTERVENTOR, CNPJ_EMPRESA,
  CPF_INTERVENTOR) values (1, '$dia2', '1', 'TROCA DE LACRE', 'TECNICO', '11222333000181', '12345678909');
insert into MOVIMENTO_INTERVENCAO (ID_INTERVENCAO, ID_BOMBA, ID_BICO, LACRE_REMOVIDO, LACRE_APLICADO,
  DATA_SUBSTITUICAO, HORA_SUBSTITUICAO, ENCERRANTE_ANTERIOR, ENCERRANTE_POSTERIOR, MOVIMENTO)
  values (1, 1, 1, 1, 2, '$dia2', '10:30:00', 1045.456, 1045.456, 'S');
commit;
FIM
# The three tills' C2 files of the day: the 4 l fueling the first till sold (with its
# coupon on each till) and the two stretches of meter the first and second tills charged.
controles_iguais 3
grep "^C2" "$base/paf_c1.corpo" | grep "EMITIDOCFN" | grep "ZIVO01NF000000000001" | grep -q "0000004000$" ||
  falha "the C2 file has no line of the 4 l sold: $(cat "$base/paf_c1.corpo")"
# The losses: numbered 0, with their coupon (checked above), 1 l and 2 l.
[ "$(awk '/^C2/ && substr($0, 17, 15) == "000000000000000" { print substr($0, 164, 10) }' "$base/paf_c1.corpo" |
  sort | tr '\n' ' ')" = "0000001000 0000002000 " ] || falha "the C2 file's losses: $(cat "$base/paf_c1.corpo")"
grep -q "^EAD" "$base/paf_c1.txt" || falha "the C2 file is not signed"
para_caixa 1
tecla F4
espera "tela: QDialog"
janela "Menu Fiscal"
tecla alt+b
janela "Manutenção de Bombas"
tecla Return
responde "Arquivo gerado na pasta"
janela "Manutenção de Bombas"
tecla Escape
some "Manutenção de Bombas"
janela "Menu Fiscal"
tecla Escape
some "Menu Fiscal"
paf_b=$(find "$base/C" -iname PAF_B.txt | head -n 1)
[ -n "$paf_b" ] || falha "no B2 file below $base/C"
tr -d '\r' <"$paf_b" >"$base/paf_b.txt"
[ "$(grep -c "^B2" "$base/paf_b.txt")" = 1 ] && grep "^B2" "$base/paf_b.txt" | grep -q "TROCA DE LACRE" &&
  grep -q "^EAD" "$base/paf_b.txt" || falha "the B2 file: $(cat "$base/paf_b.txt")"

for n in 1 2 3; do
  para_caixa $n
  encerra_programa
done
usa_caixa 1
so_mensagens "Arquivo armazenado em:" "Este Emulador destina-se" "Movimento aberto com sucesso." \
  "É necessário emitir uma Leitura X." "Tem Certeza Que Deseja Executar a Redução Z?" \
  "Movimento encerrado com sucesso." "Redução Z emitida:" "Arquivo gerado na pasta"
usa_caixa 2
mensagens_do_caixa2 "Arquivos de registros PAF-ECF de Reduções Z que ficaram por gerar, gerados agora: " \
  "Deseja gerar o arquivo do SINTEGRA" "Deseja gerar o arquivo do SPED FISCAL"
# Its three days' registers files, the month's Sintegra and SPED as its printer's Z's.
confere_arquivos_legais "$bin2" --sped "$sped2" --sintegra "$sintegra2" --todos-os-cupons
usa_caixa 3
mensagens_do_caixa2
echo "programa-real-posto: the station's three tills charged its meter loss once, the second till the litre it" \
  "put off without its back office; the fiscal menus made the station's C2 file, the same on each, and its B2 file"
fim_da_etapa 2 automacao_numero
fi


# ---- The third day: the meter 1 l past the last fueling, and no fueling (fuel lost on
# an idle nozzle); then a pump intervention recorded on the second till with its own form
# (fuelings screen, Alt+T): nozzle 1's meter from 1046,456 to 1050,456, seal L0001 off,
# L0003 on. The first till's Z (before the recording till's) charges the litre; the
# second's and the third's (after it) nothing; no till charges the meter's jump.
if etapa 3; then
dia3=$(date -d "+3 day" +%F)
medidor 1046.456
abre_o_posto "$dia3"
para_caixa 2
tecla F11
espera "tela: TAbastecimentos"
janela "Abastecimetos"
tecla alt+t
espera "tela: TFIntervecao"
janela "Cadastro de Intervenção"
# The fields in their Tab order (the dates and the pump's number, which the nozzle's
# gives, passed over).
digita 11222333000181
tecla_e_digita Tab 12345678909
tecla_e_digita Tab "JOSE TECNICO"
tecla_e_digita Tab Tab 77
tecla_e_digita Tab "TROCA DE PLACA"
tecla_e_digita Tab "SEM OBSERVACAO"
tecla_e_digita Tab Tab 1
tecla_e_digita Tab L0001
tecla_e_digita Tab L0003
tecla_e_digita Tab "PLACA SUBSTITUIDA"
tecla_e_digita Tab Tab Tab "1050,456"
tecla Tab Tab Return
responde "Registro incluido com sucesso"
some "Cadastro de Intervenção"
janela "Abastecimetos"
tecla F7
some "Abastecimetos"
confere "select I.NUMERO_INTERVENCAO, I.MOTIVO_INTERVENCAO, M.ID_BICO, M.LACRE_REMOVIDO, M.LACRE_APLICADO,
  M.ENCERRANTE_ANTERIOR, M.ENCERRANTE_POSTERIOR from INTERVENCAO I join MOVIMENTO_INTERVENCAO M
  on M.ID_INTERVENCAO = I.ID" "77 TROCA DE PLACA 1 1 3 1046.456 1050.456" "$bin2/dados/PDV.FDB"
confere "select ID_BICO, ENCERRANTE_ANTERIOR, ENCERRANTE_POSTERIOR, TERMINAL from INTERVENCAO_POSTO" \
  "1 1046.456 1050.456 2/ZIVO01NF000000000002" "$bin1/dados/BALCAO.FDB"
medidor 1050.456
reducoes_z 1 2 3
[ "$(lt 1 | wc -l)" = 1 ] && lt 1 | grep -q -E "(^|[^0-9,])1 *LTx5,789 .* 5,79" ||
  falha "the first till's Z printed: $(lt 1)"
[ -z "$(lt 2)$(lt 3)" ] || falha "the second or third till's Z printed a fuel coupon: $(lt 2) $(lt 3)"
confere "select ENCERRANTE_INICIAL, ENCERRANTE_FINAL, TERMINAL from RESERVA_PERDA where ENCERRANTE_INICIAL > 1045" \
  "1045.456 1046.456 1/ZIVO01NF000000000001" "$bin1/dados/BALCAO.FDB"
for n in 1 2 3; do
  para_caixa $n
  encerra_programa
done
usa_caixa 1
mensagens_do_caixa2
usa_caixa 2
mensagens_do_caixa2 "Registro incluido com sucesso"
usa_caixa 3
mensagens_do_caixa2
echo "programa-real-posto: the third day's litre lost on an idle nozzle charged once; the intervention recorded on" \
  "the second till charged by none"
fim_da_etapa 3 automacao_numero
fi

# ---- The fourth and fifth days (one stage each): the nozzle idle (its last period holds only the first
# till's loss), each till's Z in turn: nothing charged. The station's loss was charged
# once, litre by litre: the tills' coupons, their tank books and the back office's stock
# (each Z lowers it by the coupons before it) agree with the meter's 46,456 l of fuel
# sold or lost.
# dia_parado N: day N after the first, the nozzle idle: the three tills' Z's (the last
# to charge a loss last) charge nothing.
dia_parado() {
  local n
  abre_o_posto "$(date -d "+$1 day" +%F)"
  reducoes_z 3 2 1
  [ -z "$(lt 1)$(lt 2)$(lt 3)" ] || falha "day $1: a Z printed a fuel coupon: $(lt 1) $(lt 2) $(lt 3)"
  for n in 1 2 3; do
    para_caixa $n
    encerra_programa
  done
  for n in 1 2 3; do
    usa_caixa $n
    mensagens_do_caixa2
  done
}
if etapa 4; then
dia_parado 4
echo "programa-real-posto: the first idle day after the loss, nothing charged on any till"
fim_da_etapa 4 automacao_numero
fi
if etapa 5; then
dia_parado 5
perdas="select VOLUME from ABASTECIMENTO where STRING_ABASTECIMENTO = 'Perda' order by ID"
confere "$perdas" "2.000 1.000" "$bin1/dados/PDV.FDB"
confere "$perdas" "1.000" "$bin2/dados/PDV.FDB"
confere "$perdas" "" "$bin3/dados/PDV.FDB"
saidas=$(for b in "${tills[@]}"; do
  echo "$(consulta "select coalesce(sum(VOLUME_SAIDA), 0) from MOVIMENTO_TANQUE" "$b/dados/PDV.FDB")"
done | awk '{ printf "%s%.3f", (NR > 1 ? " " : ""), $1 }')
[ "$saidas" = "45.456 1.000 0.000" ] || falha "the tanks' books moved by: $saidas"
confere "select count(*) from RESERVA_PERDA" "3" "$bin1/dados/BALCAO.FDB"
confere "select QTD_ESTOQUE from PRODUTO where ID = 20" "49953.5440" "$bin1/dados/BALCAO.FDB"
echo "programa-real-posto: two idle days after the loss, nothing charged on any till"
fi
