#!/usr/bin/env bash
# A fuel station's day through the real program, on a folder made by the first-run
# routine with the fuel-station branch (--ramo 3): the pump, tank and nozzle come from
# the back office as load records of carga.txt in the till's shared folder; a stand-in
# of the pump automation (isql-fb in a second process, through the engine settings the
# program keeps beside itself) writes a fueling into the till's database while the
# program runs, as the automation does; the fueling is picked on the fuelings screen
# (F11), sold on the coupon and paid in cash with the vehicle's plate.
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
# pump's numbers, the last CRZ, no tamper mark; then the nozzle's totalisers).
automacao_abastece() {
  local volume="$1" final="$2" valor
  valor=$(awk -v v="$volume" 'BEGIN {printf "%.2f", v * 5.89}')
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

automacao_abastece 10 1010
# F11: the fuelings screen; F2 marks the fueling, F3 puts it on the coupon; then the
# table map, closed.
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
encerra_programa

so_mensagens "Arquivo armazenado em:" "Este Emulador destina-se" "Movimento aberto com sucesso." \
  "Confirma valores e encerra venda por fechamento rápido?"
# The fueling sold, with the coupon that sold it.
confere "select A.STATUS, A.SELECAO_ABASTECIMENTO, iif(A.COO = V.COO and A.ECF_SERIE = V.SERIE_ECF, 'ok', 'outro')
  from ABASTECIMENTO A, ECF_VENDA_CABECALHO V" "1 Cupom Emitido ok"
confere "select V.STATUS_VENDA, V.VALOR_FINAL, D.ID_ECF_PRODUTO, D.QUANTIDADE from ECF_VENDA_CABECALHO V
  join ECF_VENDA_DETALHE D on D.ID_ECF_VENDA_CABECALHO = V.ID" "F 58.9000 20 10.0000"
echo "programa-real-posto: the fuel station sold the automation's fueling through the program"
