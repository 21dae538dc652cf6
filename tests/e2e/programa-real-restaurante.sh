#!/usr/bin/env bash
# A restaurant's day through the real program, on a folder made by the first-run
# routine with the restaurant branch (--ramo 2): the back office's menu (TBPRODUTO with
# the till's codes) and parameters written into dados/BALCAO.FDB as a back office
# writes them; two tables opened on the table map (F11) with items added on the order
# screen, one closed with "Fechar Mesa" and its closing panel (F7) and paid on the
# sale screen, the other left open for the Redução Z, which issues it as a coupon and
# lists it among the open tables.
#   programa-real-restaurante.sh <pdv executable> <pdv-db executable> [test_e2e executable]
set -euo pipefail
raiz="${PDV_FONTES:-$(cd "$(dirname "$0")/../.." && pwd)}"
# shellcheck source=programa-real-comum.sh
source "$raiz/tests/e2e/programa-real-comum.sh"
argumentos "$@"

prepara_pasta programa-real-restaurante "$pdvdb" --ramo 2
balcao="$bin/dados/BALCAO.FDB"
{
  produtos_do_cardapio
  cat <<'FIM'
insert into TBPARAMETROS (ID, PERGDIVIDE, PERGDESCONTO, PERGTAXA, PERGCOUVER, BLOQMESA, COUVERART, CONSUMACAO, PERGPDV)
  values (1, 'NAO', 'NAO', 'NAO', 'NAO', 'NAO', 0, 0, 'NAO');
commit;
FIM
} | sql_em "$balcao"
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

# The table's coupon splits the bill as its panel did: its people (the 2 typed after the
# field's 1) and each one's share, the two odd cents said (10 x 1,29 + 2 x 1,30 = 15,50).
conta_dividida_no_cupom() {
  impresso "NUMERO DE PESSOAS: 12"
  impresso "TOTAL POR PESSOA: 1,29 (2 X 1,30)"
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
conta_dividida_no_cupom
some "Quellvar - Cotrole de Mesas.*"
janela "Cupom Fiscal"

# The Redução Z with table 2 open.
reducao_z "115,50"
encerra_programa

so_mensagens "Arquivo armazenado em:" "Este Emulador destina-se" "Movimento aberto com sucesso." \
  "Movimento encerrado com sucesso." "Tem Certeza Que Deseja Executar a Redução Z?" "Redução Z emitida:"
# Table 1 became pre-sale 1, sold and closed; table 2, open at the day end, was issued
# as a coupon of its item before the Z and its line closed in the back office.
confere "select MESA, SITUACAO, VALOR from PRE_VENDA_CABECALHO" "1 E 15.500000" "$balcao"
confere "select MESA, STATUS, count(*) from TBCOMANDA_DETALHE group by MESA, STATUS" "1 F 2 2 F 1" "$balcao"
confere "select STATUS_VENDA, VALOR_FINAL, coalesce(ID_ECF_PRE_VENDA_CABECALHO, 0) from ECF_VENDA_CABECALHO order by ID" \
  "F 15.5000 1 F 5.5000 0"
confere "select count(*), sum(VALOR) from ECF_TOTAL_TIPO_PGTO" "2 21.0000"
# On paper, in this order: the table's coupon, the open tables (table 2 with its
# opening and total), then the Z.
cupom_mesa=$(grep -n -F "001 7890000000024" "$bin/cupom.txt" | tail -n 1 | cut -d: -f1)
mesas=$(grep -n -F "MESAS ABERTAS" "$bin/cupom.txt" | tail -n 1 | cut -d: -f1)
z=$(grep -n -F "REDUCAO Z" "$bin/cupom.txt" | tail -n 1 | cut -d: -f1)
[ -n "$cupom_mesa" ] && [ -n "$mesas" ] && [ -n "$z" ] && [ "$cupom_mesa" -lt "$mesas" ] && [ "$mesas" -lt "$z" ] ||
  falha "the table's coupon, the open tables and the Z are not on paper in that order ($cupom_mesa, $mesas, $z)"
sed -n "$mesas,\$p" "$bin/cupom.txt" | grep -q -E "^ *2 - [0-9]{2}/[0-9]{2}/[0-9]{4} [0-9:]+ - 5,50" ||
  falha "the open tables do not list table 2: $(sed -n "$mesas,$((mesas + 6))p" "$bin/cupom.txt")"
echo "programa-real-restaurante: the restaurant's day ran through the program"
