#!/usr/bin/env bash
# A restaurant's day through the real program, on a folder made by the first-run
# routine with the restaurant branch (--ramo 2): the back office's menu (TBPRODUTO with
# the till's codes) and parameters written into dados/BALCAO.FDB as a back office
# writes them; two tables opened on the table map (F11) with items added on the order
# screen, one closed with "Fechar Mesa" and its closing panel (F7) and paid on the
# sale screen, the other left open for the Redução Z, which issues it as a coupon and
# lists it among the open tables; a tab of the ordering program sold through the tab
# check (F11, F2) and paid, closed with its coupon and never issued again by the Z.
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
  dorme 0.5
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
    dorme 0.1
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
dorme 0.5
digita 2
tecla Return
tecla F7
some "Adiciona Item"
impresso "002 7890000000024"
recebe_em_dinheiro "15,50"
conta_dividida_no_cupom
some "Quellvar - Cotrole de Mesas.*"
janela "Cupom Fiscal"

# ---- A tab of the ordering program (the till's local accounts) sold through the tab
# check: F11, kind 1 (MESA) and its number, F2 hands it to the sale screen (then the map,
# closed), paid in cash. The account ends with the coupon: "FECHADA" with its COO, its S2
# row, its items gone; the tab check no longer finds it, and the Z issues no coupon for it.
# The ordering program's menu item 9904 (its code is its id, as the tab check hands items
# over), the till's product 9902 under another id and price.
conta_da_conferencia() {
  sql_em "$bin/dados/PDV.FDB" <<'FIM'
insert into PRODUTO (ID, ID_UNIDADE_PRODUTO, GTIN, CODIGO_INTERNO, NOME, DESCRICAO, DESCRICAO_PDV, VALOR_VENDA,
  QTD_ESTOQUE, IAT, IPPT, NCM, TOTALIZADOR_PARCIAL, ECF_ICMS_ST, CST, CFOPV, CSOSN, TAXA_ICMS, PAF_P_ST, HASH_INCREMENTO)
  select 9904, ID_UNIDADE_PRODUTO, '9904', '9904', 'PRATO DO DIA', 'PRATO DO DIA', 'PRATO DO DIA', 20, QTD_ESTOQUE, IAT,
  IPPT, NCM, TOTALIZADOR_PARCIAL, ECF_ICMS_ST, CST, CFOPV, CSOSN, TAXA_ICMS, PAF_P_ST, -1 from PRODUTO where ID = 9902;
insert into COMANDA_CABECALHO (ID, TIPO_COMANDA, ID_EMPRESA, STATUS, DATA_ABERT, ABERTURA, VALOR, TOTAL, CONFERIDO, COO,
  CUPOM, HASH_INCREMENTO) values (5, 'MESA', 1, 'ABERTA', current_date, current_timestamp, 20, 20, 'N', 0, 'N', -1);
insert into COMANDA_DETALHE (ID, ID_COMANDA, TIPO_COMANDA, ID_EMPRESA, REG, ITEM, ID_PRODUTO, GTIN, PRODUTO, QTDE, VALOR,
  TOTAL, UNIDADE, ECF_ICMS_ST, CANCELADO, HASH_INCREMENTO) values (1, 5, 'MESA', 1, 1, 1, 9904, '9904', 'PRATO DO DIA',
  1, 20, 20, 'UN', 'FF', 'N', -1);
commit;
FIM
  # Its stock row in the back office, as a menu item of the shop has.
  sql_em "$balcao" <<'FIM'
insert into PRODUTO (ID, QTD_ESTOQUE, DATA_ESTOQUE) values (9904, 0, current_date);
commit;
FIM
  local pdv_db="$bin/dados/PDV.FDB" coo
  conferencia 5
  tecla F2
  fecha_o_mapa
  paga_em_dinheiro "20,00"
  coo=$(consulta "select COO from ECF_VENDA_CABECALHO where STATUS_VENDA = 'F' and VALOR_FINAL = 20")
  [ -n "$coo" ] || falha "the tab's sale was not stored finished"
  confere "select STATUS, CUPOM, COO_CUPOM from COMANDA_CABECALHO where ID = 5" "FECHADA N $coo" "$pdv_db"
  confere "select count(*) from COMANDA_DETALHE where ID_COMANDA = 5" "0" "$pdv_db"
  confere "select MESA, COO from S2" "5 $(printf '%06d' "$coo")" "$pdv_db"
  # The tab check no longer offers it.
  conferencia 5
  responde "Itens Não Encontrado."
  tecla Escape
  fecha_o_mapa
}
# F11: the tab check, its kind 1 and the number typed and searched (Enter leaves the field).
conferencia() {
  tecla F11
  espera "tela: TFConfMesa"
  janela "Confência"
  tecla Tab
  digita "$1"
  tecla Return
}
# The table map F11 opens after the tab check, closed.
fecha_o_mapa() {
  espera "tela: TFrmMesas"
  janela "Quellvar - Cotrole de Mesas.*"
  tecla Escape
  some "Quellvar - Cotrole de Mesas.*"
}
conta_da_conferencia

# The Redução Z with table 2 open.
reducao_z "135,50"
encerra_programa

so_mensagens "Arquivo armazenado em:" "Este Emulador destina-se" "Movimento aberto com sucesso." \
  "Movimento encerrado com sucesso." "Tem Certeza Que Deseja Executar a Redução Z?" "Redução Z emitida:" \
  "Itens Não Encontrado."
# Table 1 became pre-sale 1, sold and closed; table 2, open at the day end, was issued
# as a coupon of its item before the Z and its line closed in the back office.
confere "select MESA, SITUACAO, VALOR from PRE_VENDA_CABECALHO" "1 E 15.500000" "$balcao"
confere "select MESA, STATUS, count(*) from TBCOMANDA_DETALHE group by MESA, STATUS" "1 F 2 2 F 1" "$balcao"
# The tab sold through the tab check once: no coupon of the Z for it.
confere "select STATUS_VENDA, VALOR_FINAL, coalesce(ID_ECF_PRE_VENDA_CABECALHO, 0) from ECF_VENDA_CABECALHO order by ID" \
  "F 15.5000 1 F 20.0000 0 F 5.5000 0"
confere "select count(*), sum(VALOR) from ECF_TOTAL_TIPO_PGTO" "3 41.0000"
# On paper, in this order: the table's coupon, the open tables (table 2 with its
# opening and total), then the Z.
cupom_mesa=$(grep -n -F "001 7890000000024" "$bin/cupom.txt" | tail -n 1 | cut -d: -f1)
mesas=$(grep -n -F "MESAS ABERTAS" "$bin/cupom.txt" | tail -n 1 | cut -d: -f1)
z=$(grep -n -F "REDUCAO Z" "$bin/cupom.txt" | tail -n 1 | cut -d: -f1)
[ -n "$cupom_mesa" ] && [ -n "$mesas" ] && [ -n "$z" ] && [ "$cupom_mesa" -lt "$mesas" ] && [ "$mesas" -lt "$z" ] ||
  falha "the table's coupon, the open tables and the Z are not on paper in that order ($cupom_mesa, $mesas, $z)"
sed -n "$mesas,\$p" "$bin/cupom.txt" | grep -q -E "^ *2 - [0-9]{2}/[0-9]{2}/[0-9]{4} [0-9:]+ - 5,50" ||
  falha "the open tables do not list table 2: $(sed -n "$mesas,$((mesas + 6))p" "$bin/cupom.txt")"
# The day's registers file: every item's totaliser (R05) is one of its Z's (R03), the
# printer's own (the starter product 9901's 18 % is the emulator's 06T1800).
registros=$(ls "$bin"/0NF*.txt 2>/dev/null | head -n 1)
[ -n "$registros" ] || falha "no registers file"
totalizadores=$(awk '/^R03/ {z[substr($0, 53, 7)] = 1} /^R05/ {i[substr($0, 230, 7)] = 1}
  END {for (t in i) printf "%s%s\n", (t in z) ? "" : "fora do Z: ", t}' "$registros" | sort | tr '\n' '|')
[ "$totalizadores" = "06T1800|F1     |" ] ||
  falha "the items' totalisers are not the Z's: $totalizadores ($(grep -a '^R03' "$registros" | cut -c53-59 | tr '\n' ' '))"
echo "programa-real-restaurante: the restaurant's day ran through the program"
