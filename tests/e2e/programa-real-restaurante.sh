#!/usr/bin/env bash
# A restaurant's day through the real program, on a folder made by the first-run
# routine with the restaurant branch (--ramo 2): the back office's menu (TBPRODUTO with
# the till's codes) and parameters written into dados/BALCAO.FDB as a back office
# writes them; two tables opened on the table map (F11) with items added on the order
# screen, one closed with "Fechar Mesa" and its closing panel (F7) and paid on the
# sale screen, the other left open for the Redução Z, which prints the open tables.
#   programa-real-restaurante.sh <pdv executable> <pdv-db executable> [test_e2e executable]
set -euo pipefail
raiz="${PDV_FONTES:-$(cd "$(dirname "$0")/../.." && pwd)}"
# shellcheck source=programa-real-comum.sh
source "$raiz/tests/e2e/programa-real-comum.sh"
argumentos "$@"

prepara_pasta programa-real-restaurante "$pdvdb" --ramo 2
balcao="$bin/dados/BALCAO.FDB"
sql_em "$balcao" <<'FIM'
insert into TBPARAMETROS (ID, PERGDIVIDE, PERGDESCONTO, PERGTAXA, PERGCOUVER, BLOQMESA, COUVERART, CONSUMACAO, PERGPDV)
  values (1, 'NAO', 'NAO', 'NAO', 'NAO', 'NAO', 0, 0, 'NAO');
insert into TBPRODUTO (ID, GRUPO, CODIGO, DESCRICAO, UNIDADE, VENDA, TECF)
  values (9901, '1', '7890000000017', 'PRODUTO TESTE TRIBUTADO', 'UN', 10, '03');
insert into TBPRODUTO (ID, GRUPO, CODIGO, DESCRICAO, UNIDADE, VENDA, TECF)
  values (9902, '1', '7890000000024', 'PRODUTO TESTE SUBSTITUICAO', 'UN', 5.5, 'FF');
commit;
FIM
inicia_display
inicia_gerenciador
inicia_programa "$pdv"
abre_o_dia

# F11: the branch's tab check (closed), then the table map.
mapa() {
  tecla F11
  espera "tela: TFConfMesa"
  janela "Confência"
  tecla Escape
  espera "tela: TFrmMesas"
  janela "Quellvar - Cotrole de Mesas.*"
}
# In the map, F11 and the table's number: its order screen.
abre_mesa() {
  tecla F11
  espera "entrada: Constrole de Mesas"
  sleep 0.5
  tecla ctrl+a
  digita "$1"
  tecla Return
  espera "tela: TFrmAdicionaItem"
  janela "Adiciona Item"
}
linhas_da_mesa() { consulta "select count(*) from TBCOMANDA_DETALHE where MESA = $1 and STATUS = 'A'" "$balcao"; }
# An item by its code: Enter finds it, Enter goes through quantity, price, total and
# waiter to "Adicionar Item", whose Enter adds it.
adiciona() {
  local antes i
  antes=$(linhas_da_mesa "$1")
  digita "$2"
  tecla Return Return Return Return Return Return
  for ((i = 0; i < 100; i++)); do
    [ "$(linhas_da_mesa "$1")" -gt "$antes" ] && return 0
    sleep 0.1
  done
  falha "table $1 did not get $2"
}

mapa
abre_mesa 1
adiciona 1 7890000000017
adiciona 1 7890000000024
tecla Escape
some "Adiciona Item"
abre_mesa 2
adiciona 2 7890000000024
tecla Escape
some "Adiciona Item"

# Table 1: "Fechar Mesa" (Shift+Tab from the code goes back to it), its panel filled
# from the keyboard, F7: the pre-sale goes to the sale screen, which asks for payment.
abre_mesa 1
tecla shift+Tab space
sleep 0.5
digita 2
tecla Return
tecla F7
some "Adiciona Item"
impresso "002 7890000000024"
recebe_em_dinheiro "15,50"
some "Quellvar - Cotrole de Mesas.*"
janela "Cupom Fiscal"

# The Redução Z with table 2 open.
reducao_z "115,50"
encerra_programa

so_mensagens "Arquivo armazenado em:" "Este Emulador destina-se" "Movimento aberto com sucesso." \
  "Movimento encerrado com sucesso." "Tem Certeza Que Deseja Executar a Redução Z?"
# Table 1 became pre-sale 1, sold and closed; table 2 is still open in the back office.
confere "select MESA, SITUACAO, VALOR from PRE_VENDA_CABECALHO" "1 E 15.500000" "$balcao"
confere "select MESA, count(*) from TBCOMANDA_DETALHE where STATUS = 'A' group by MESA" "2 1" "$balcao"
confere "select STATUS_VENDA, VALOR_FINAL, ID_ECF_PRE_VENDA_CABECALHO from ECF_VENDA_CABECALHO" "F 15.5000 1"
grep -q -F "MESAS ABERTAS" "$bin/cupom.txt" || falha "the Redução Z printed no open tables"
echo "programa-real-restaurante: the restaurant's day ran through the program"
