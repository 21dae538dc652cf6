#!/usr/bin/env bash
# A fuel station's day through the real program, on a folder made by the first-run
# routine with the fuel-station branch (--ramo 3): the pump, tank and nozzle come from
# the back office as load records of carga.txt in the till's shared folder; a stand-in
# of the pump automation (isql-fb in a second process, through the engine settings the
# program keeps beside itself) writes a fueling into the till's database while the
# program runs, as the automation does; the fueling is picked on the fuelings screen
# (F11), sold on the coupon and paid in cash (F2) with the vehicle's plate; its coupon
# charges what the pump showed for a volume whose value rounds. The automation also
# writes fuelings the till cannot sell (0 and negative litres, an unknown nozzle): they
# open no coupon, are listed, and the day reaches its Redução Z with the pump meters
# printed. A second copy started in another session (its own XDG_RUNTIME_DIR) on the
# same program folder is refused. All under a window manager (openbox).
#   programa-real-posto.sh <pdv executable> <pdv-db executable> [test_e2e executable]
set -euo pipefail
raiz="${PDV_FONTES:-$(cd "$(dirname "$0")/../.." && pwd)}"
# shellcheck source=programa-real-comum.sh
source "$raiz/tests/e2e/programa-real-comum.sh"
argumentos "$@"

prepara_pasta programa-real-posto "$pdvdb" --ramo 3
# The back office's load file, claimed already (its semaphore beside it): the fuel,
# product 20 sold by the fraction (its GTIN is its id: the fuelings screen sells it by
# the id), pump 1, tank 01 of it, nozzle 1 on the automation's channel 01 at 5,89.
mkdir -p "$bin/retaguarda/Caixa1"
{
  printf 'PRODUTO|20|1|20|20|GASOLINA COMUM|GASOLINA COMUM|GASOLINA COMUM|5.89|0|5000|0|50000|A|T|27101259|00|'
  printf '2024-03-10|0|0|0|0|18|000|101|06T1800|18|0|T|TRIPA|5|\r\n'
  printf "BOMBA|1|1|\r\nTANQUE|1|'01'|20|\r\nBICO|1|1|1|1|NULL|NULL|'01'|5.89|\r\n"
} > "$bin/retaguarda/Caixa1/carga.txt"
: > "$bin/retaguarda/Caixa1/semaforo"

# The pump automation's stand-in: one fueling of Volume litres ending at totaliser
# Final on nozzle 1, written as the automation writes it (the nozzle's, tank's and
# pump's numbers, the last CRZ, no tamper mark; then the nozzle's totalisers), valued
# Valor (by default the litres at 5,89).
automacao_abastece() {
  local volume="$1" final="$2" valor="${3:-}"
  [ -n "$valor" ] || valor=$(awk -v v="$volume" 'BEGIN {printf "%.2f", v * 5.89}')
  sql_em "$bin/dados/PDV.FDB" <<FIM
insert into ABASTECIMENTO (ID_BICO, DATA_ABASTECIMENTO, HORA_ABASTATECIMENTO, VOLUME, VALOR_UNITARIO, VALOR_TOTAL,
  ENCERRANTE_INICIAL, ENCERRANTE_FINAL, ID_AUTOMACAO, ID_MOVIMENTO, STRING_ABASTECIMENTO, CRZ, HASH_INCREMENTO,
  N_BICO, N_TANQUE, N_BOMBA)
  select B.ID, current_date, current_time, $volume, 5.89, $valor, $final - $volume, $final, 1, 1, 'AUTOMACAO',
    (select max(CRZ) from R02), 0, B.NUMERO_BICO, T.NUMERO_TANQUE, M.NUMERO_BOMBA
  from BICO B join TANQUE T on T.ID = B.ID_TANQUE join BOMBA M on M.ID = B.ID_BOMBA where B.ID = 1;
update BICO set ENCERRANTE_FINAL = $final,
  ENCERRANTE_INICIAL = coalesce((select first 1 ENCERRANTE_INICIAL from MOVIMENTO_BICO
    where ID_BICO = 1 and DATA_MOVIMENTO = current_date order by ID), $final - $volume)
  where NUMERO_BICO = 1;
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

inicia_display
inicia_gerenciador
inicia_programa "$pdv"
abre_o_dia
# The till imports the load file at its poll and removes both files.
for ((i = 0; i < 300; i++)); do
  [ -e "$bin/retaguarda/Caixa1/carga.txt" ] || break
  sleep 0.1
done
[ ! -e "$bin/retaguarda/Caixa1/carga.txt" ] || falha "the load file was not imported"
confere "select B.NUMERO_LOGICO, T.NUMERO_TANQUE, M.NUMERO_BOMBA from BICO B, TANQUE T, BOMBA M" "01 01 1"

# 5,5 l at 5,89 is 32,395: the pump shows 32,40. Then what the till cannot sell.
automacao_abastece 5.5 1005.5 32.40
automacao_grava 1 0 0 1005.5
automacao_grava 1 -2 -11.78 1005.5
automacao_grava 9 10 58.90 510
# F11: the fuelings screen (the four listed, the first one current); F2 marks the
# fueling, F3 puts it on the coupon; then the table map, closed.
tecla F11
espera "tela: TAbastecimentos"
janela "Abastecimetos"
tecla F2
sleep 0.5
tecla F3
some "Abastecimetos"
espera "tela: TFrmMesas"
janela "Quellvar - Cotrole de Mesas.*"
tecla Escape
some "Quellvar - Cotrole de Mesas.*"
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
sleep 0.5
tecla Return
some "Efetua Pagamento para Encerrar Venda"
impresso "PLACA: ABC1D23"

# The fueling sold, with the coupon that sold it, for what the pump showed, in cash.
confere "select A.STATUS, A.SELECAO_ABASTECIMENTO, iif(A.COO = V.COO and A.ECF_SERIE = V.SERIE_ECF, 'ok', 'outro')
  from ABASTECIMENTO A, ECF_VENDA_CABECALHO V where A.VOLUME = 5.5" "1 Cupom Emitido ok"
confere "select V.STATUS_VENDA, V.VALOR_FINAL, D.ID_ECF_PRODUTO, D.VALOR_TOTAL from ECF_VENDA_CABECALHO V
  join ECF_VENDA_DETALHE D on D.ID_ECF_VENDA_CABECALHO = V.ID" "F 32.4000 20 32.4000"
confere "select T.DESCRICAO, P.VALOR from ECF_TOTAL_TIPO_PGTO P join ECF_TIPO_PAGAMENTO T
  on T.ID = P.ID_ECF_TIPO_PAGAMENTO" "DINHEIRO 32.4000"
grep -a -q "32,40" "$bin/cupom.txt" || falha "the coupon does not charge 32,40"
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
  sleep 0.1
done
grep -q -F "mensagem: Você não pode executar outra cópia do aplicativo." "$base/pdv2.log" ||
  falha "the second copy was not refused: $(tail -n 20 "$base/pdv2.log")"
# Its message box is the second copy's own window.
principal=$pdv_pid
pdv_pid=$segunda
janela "Informação do Sistema"
tecla Return
pdv_pid=$principal
for ((i = 0; i < 100; i++)); do
  kill -0 "$segunda" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$segunda" 2>/dev/null && falha "the second copy did not end"
wait "$segunda" || falha "the second copy ended with an error"

# The day end: the movement closed with 132,40 counted, the fuelings the till cannot
# sell listed (no coupon for them), the pump meters printed, then the Z.
janela "Cupom Fiscal"
reducao_z "132,40"
grep -a -q "ABASTECIMENTOS RECUSADOS" "$bin/cupom.txt" || falha "the set-aside fuelings were not listed"
grep -a -q "Bico 9 n" "$bin/cupom.txt" || falha "the unknown nozzle's fueling was not listed"
grep -a -q "Tanque:01 Bomba:1 Bico:1 EI:" "$bin/cupom.txt" || falha "the pump meters were not printed"
encerra_programa

so_mensagens "Arquivo armazenado em:" "Este Emulador destina-se" "Movimento aberto com sucesso." \
  "Confirma valores e encerra venda por fechamento rápido?" "Tem Certeza Que Deseja Executar a Redução Z?" \
  "Movimento encerrado com sucesso." "Redução Z emitida:"
confere "select count(*) from R02" "1"
confere "select STATUS, SELECAO_ABASTECIMENTO from ABASTECIMENTO order by ID" \
  "1 Cupom Emitido 0 Recusado 0 Recusado 0 Recusado"
confere "select count(*) from ECF_VENDA_CABECALHO" "1"
echo "programa-real-posto: the fuel station sold the automation's fueling for what the pump showed, set aside" \
  "the fuelings it cannot sell and closed its day"
