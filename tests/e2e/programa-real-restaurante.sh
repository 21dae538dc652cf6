#!/usr/bin/env bash
# A restaurant's day through the real program, on a folder made by the first-run
# routine with the restaurant branch (--ramo 2): the back office's menu (TBPRODUTO with
# the till's codes) and parameters written into dados/BALCAO.FDB as a back office
# writes them; two tables opened on the table map (F11) with items added on the order
# screen, one closed with "Fechar Mesa" and its closing panel (F7) and paid on the
# sale screen, the other left open for the Redução Z, which issues it as a coupon and
# lists it among the open tables; a tab of the ordering program naming the shop's own
# product by its id sold through the tab check (F11, F2) and paid, closed with its coupon
# and never issued again by the Z. The first table's coupon is paid with change and the
# program killed after the printer closed it and before its sale was stored: the restart
# stores it paid from the printer and is killed again right after that store; the start
# after it tells the cashier, once, who sees no payment screen nor change again (the
# stops at those commits are the library tests/support/parada-commit, PDV_PARADA_COMMIT). Then a second till of the shop on the same back office
# (--caixa 2 --balcao), on a display of its own, with both programs running: till 2
# closes table 7 and waits on its payment screen while till 1's order screen of table 7,
# opened before, tries to delete one of its items (refused, naming till 2) and till 1's
# map refuses to open the table; till 2 charges both items. The back office writes a
# pre-sale of table 12 that takes its line; till 2 then moves a line of table 13 into
# table 12, and till 1 loads the table with Ctrl+M and charges only what the pre-sale
# took, the moved line left open for the Z. Till 1's Redução Z takes tables 2 and 12
# before it prints them: while it prints table 2, till 2's closing panel of that table
# (F7) and a note on its item are refused naming till 1. The coupons, both tills'
# databases and the back office agree line for line; each till's Z writes a registers
# file of its own printer's R01 and Z (arquivos-legais.py).
# Played in two stages (PDV_ETAPA, programa-real-comum.sh): the first till alone, ended
# once the tab is sold; then the first till started again on its open movement and the
# second till.
#   programa-real-restaurante.sh <pdv executable> <pdv-db executable> [test_e2e executable]
set -euo pipefail
raiz="${PDV_FONTES:-$(cd "$(dirname "$0")/../.." && pwd)}"
# shellcheck source=programa-real-comum.sh
source "$raiz/tests/e2e/programa-real-comum.sh"
argumentos "$@"
trap termina_dois_caixas EXIT

if etapa 1; then
  prepara_pasta programa-real-restaurante "$pdvdb" --ramo 2
fi
retoma_etapa 2 programa-real-restaurante
balcao="$bin/dados/BALCAO.FDB"
# The shop's second till on the same back office, made beside the first.
caixa2="$base/caixa2"
[ -n "${PDV_PARADA_COMMIT:-}" ] || falha "PDV_PARADA_COMMIT names no library (ctest sets it: tests/support/parada-commit)"

# ---- The first stage: the first till alone.
if etapa 1; then
{
  produtos_do_cardapio
  cat <<'FIM'
insert into TBPARAMETROS (ID, PERGDIVIDE, PERGDESCONTO, PERGTAXA, PERGCOUVER, BLOQMESA, COUVERART, CONSUMACAO, PERGPDV)
  values (1, 'NAO', 'NAO', 'NAO', 'NAO', 'NAO', 0, 0, 'NAO');
commit;
FIM
} | sql_em "$balcao"
PDV_DRIVE_C="$base/C2" com_atalho bash "$raiz/scripts/primeira-execucao.sh" "$caixa2" "$pdvdb" --ramo 2 --caixa 2 \
  --balcao "$balcao" >/dev/null
inicia_display
inicia_gerenciador
inicia_programa "$pdv" LD_PRELOAD="$PDV_PARADA_COMMIT" PDV_PARADA="$base/parada"
abre_o_dia
fi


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

if etapa 1; then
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
fi

# arma_parada <text>: the program started with the stop library stops at its first commit
# after the printer's file holds <text> once more than now (tests/support/parada-commit).
arma_parada() {
  printf '%s\n%s\n%s\n' "$bin/cupom.txt" "$1" "$(($(grep -a -c -F "$1" "$bin/cupom.txt") + 1))" >"$base/parada"
}
# The payment screen paid in cash with $1 (Alt+S), the program stopped at its first
# commit after the printer printed the coupon to its end (the store of the sale), and
# killed there.
recebe_e_para() {
  linha_em_dinheiro "$1"
  arma_parada "N A O   E   C U P O M   F I S C A L"
  tecla alt+s
  espera_parada "the sale's store"
  kill -KILL "$pdv_pid"
  wait "$pdv_pid" 2>/dev/null || true
  rm -f "$base/parada" "$base/parada.parado"
}

# Table 1: "Fechar Mesa" (Shift+Tab from the code goes back to it), its panel filled
# from the keyboard, F7: the pre-sale goes to the sale screen, which asks for payment.
# Paid with 20,00 (4,50 of change); stopped dead before the sale is stored.
if etapa 1; then
abre_mesa 1
tecla shift+Tab space
dorme 0.5
digita 2
tecla Return
tecla F7
some "Adiciona Item"
impresso "002 7890000000024"
recebe_e_para "20,00"
conta_dividida_no_cupom
confere "select STATUS_VENDA from ECF_VENDA_CABECALHO" "A"
# The restart: the coupon closed and paid on the printer is stored paid from it, its
# pre-sale closed, and the program killed again right after that store (the commit after
# the cashier's notice was noted), before the notice is shown.
printf '%s\n%s\n%s\n%s\n' "$bin/AvisosAoCaixa.ini" "VENDA" 1 depois >"$base/parada"
reinicia_confirmando "$pdv" LD_PRELOAD="$PDV_PARADA_COMMIT" PDV_PARADA="$base/parada"
espera_parada "the restart's store"
kill -KILL "$pdv_pid"
wait "$pdv_pid" 2>/dev/null || true
rm -f "$base/parada" "$base/parada.parado"
confere "select STATUS_VENDA from ECF_VENDA_CABECALHO" "F"
! grep -q -F "Venda recuperada" "$log" || falha "the notice was shown before the stop"
# The next start tells the cashier, once, with the payment and change; no payment
# screen, no drawer banner, nothing printed again.
reinicia_confirmando "$pdv"
espera "mensagem: Venda recuperada: o cupom nº"
grep -q -F "foi fechado e pago na impressora antes de a venda ser gravada (DINHEIRO R\$ 20,00; troco R\$ 4,50)" "$log" ||
  falha "the cashier was not told of the paid coupon: $(grep -F 'Venda recuperada' "$log")"
janela ".*"
descansa_teclado
tecla Return
janela "Cupom Fiscal"
confere "select STATUS_VENDA, VALOR_RECEBIDO, TROCO, ID_ECF_PRE_VENDA_CABECALHO from ECF_VENDA_CABECALHO" \
  "F 20.0000 4.5000 1"
confere "select VALOR, ESTORNO from ECF_TOTAL_TIPO_PGTO" "20.0000 N"
espera_consulta "select MESA, SITUACAO from PRE_VENDA_CABECALHO" "1 E" "$balcao"
! grep -q -E "tela: TF(Efetua|FechaEfetua)Pagamento" "$log" || falha "the restart showed the payment or its change"
[ "$(grep -c -F "TOTAL POR PESSOA" "$bin/cupom.txt")" -eq 1 ] || falha "the table's coupon was printed again"
[ "$(grep -c -F "mensagem: Venda recuperada" "$log")" -eq 1 ] || falha "the cashier was told $(grep -c -F "mensagem: Venda recuperada" "$log") times"
[ ! -e "$bin/AvisosAoCaixa.ini" ] || falha "the notice stayed after it was shown"
fi

# ---- A tab of the ordering program (the till's local accounts) sold through the tab
# check: F11, kind 1 (MESA) and its number, F2 hands it to the sale screen (then the map,
# closed), paid in cash. The account ends with the coupon: "FECHADA" with its COO, its S2
# row, its items gone; the tab check no longer finds it, and the Z issues no coupon for it.
# The ordering program names the shop's own product by its id (9901, whose GTIN is
# 7890000000017), which the sale sells and whose stock the Z lowers in the back office.
conta_da_conferencia() {
  sql_em "$bin/dados/PDV.FDB" <<'FIM'
insert into COMANDA_CABECALHO (ID, TIPO_COMANDA, ID_EMPRESA, STATUS, DATA_ABERT, ABERTURA, VALOR, TOTAL, CONFERIDO, COO,
  CUPOM, HASH_INCREMENTO) values (5, 'MESA', 1, 'ABERTA', current_date, current_timestamp, 20, 20, 'N', 0, 'N', -1);
insert into COMANDA_DETALHE (ID, ID_COMANDA, TIPO_COMANDA, ID_EMPRESA, REG, ITEM, ID_PRODUTO, GTIN, PRODUTO, QTDE, VALOR,
  TOTAL, UNIDADE, ECF_ICMS_ST, CANCELADO, HASH_INCREMENTO) values (1, 5, 'MESA', 1, 1, 1, 9901, '7890000000017',
  'PRODUTO TESTE TRIBUTADO', 2, 10, 20, 'UN', '18', 'N', -1);
commit;
FIM
  local pdv_db="$bin/dados/PDV.FDB" coo
  conferencia 5
  tecla F2
  fecha_o_mapa
  paga_em_dinheiro "20,00"
  coo=$(consulta "select COO from ECF_VENDA_CABECALHO where STATUS_VENDA = 'F' and VALOR_FINAL = 20")
  [ -n "$coo" ] || falha "the tab's sale was not stored finished"
  confere "select D.ID_ECF_PRODUTO, D.GTIN, D.QUANTIDADE from ECF_VENDA_DETALHE D join ECF_VENDA_CABECALHO C on
    C.ID = D.ID_ECF_VENDA_CABECALHO where C.COO = $coo" "9901 7890000000017 2.0000" "$pdv_db"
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
if etapa 1; then
  conta_da_conferencia
  encerra_programa
  fim_da_etapa 1
fi

# ---- The second stage: till 1 started again on its open movement; till 2, on a display
# of its own, with till 1 running.
reinicia_caixa "$pdv"
guarda_caixa 1
inicia_caixa 2 "$caixa2" "$base/C2" "$pdv"
caixa_atual=2
abre_o_dia
caixa2_ecf="caixa 2 (ECF ZIVO01NF000000000002)"
linha_nova() { consulta "select max(ID) from TBCOMANDA_DETALHE" "$balcao"; }

# Table 7: till 1 takes its order and leaves the screen open.
caixa 1
mapa
abre_mesa 7
adiciona 7 7890000000017
adiciona 7 7890000000024
# Till 2 closes it on its panel (F7): the pre-sale goes to its sale screen, held by till 2,
# whose payment screen waits.
caixa 2
mapa
abre_mesa 7
tecla shift+Tab space
dorme 0.5
tecla F7
some "Adiciona Item"
espera_consulta "select count(*) from PRE_VENDA_CABECALHO where MESA = '7' and TERMINAL_RESERVA = '2/ZIVO01NF000000000002'" \
  "1" "$balcao"
# Till 1's screen, read before the close, still lists both items: Delete on the first
# (the list is six fields after the code) is refused, naming till 2, and nothing changes;
# the screen then shows the table as it is now (nothing open). The map does not open the
# table while till 2 charges it.
caixa 1
tecla Tab Tab Tab Tab Tab Tab Delete
responde "Confirma cancelamento do Item selecionado ?"
responde "A mesa 7 está sendo cobrada no $caixa2_ecf: nada foi alterado."
confere "select STATUS, count(*) from TBCOMANDA_DETALHE where MESA = 7 group by STATUS" "F 2" "$balcao"
tecla Escape
some "Adiciona Item"
tecla F11
espera "entrada: Constrole de Mesas"
dorme 0.5
tecla ctrl+a
digita 7
tecla Return
responde "A mesa 7 está sendo cobrada no $caixa2_ecf."
tecla Escape
some "Quellvar - Cotrole de Mesas.*"
# Till 2 charges the whole table.
caixa 2
recebe_em_dinheiro "15,50"
some "Quellvar - Cotrole de Mesas.*"
janela "Cupom Fiscal"
impresso "PV0000000002"
confere "select STATUS_VENDA, VALOR_FINAL, ID_ECF_PRE_VENDA_CABECALHO from ECF_VENDA_CABECALHO" "F 15.5000 2"
confere "select GTIN, VALOR_TOTAL from ECF_VENDA_DETALHE order by ITEM" "7890000000017 10.0000 7890000000024 5.5000"
coo7=$(consulta "select COO from ECF_VENDA_CABECALHO")
confere "select SITUACAO, COO, VALOR from PRE_VENDA_CABECALHO where ID = 2" "E $coo7 15.500000" "$balcao"
confere "select GTIN_PRODUTO, VALOR_TOTAL from PRE_VENDA_DETALHE where ID_PRE_VENDA_CABECALHO = 2 order by ITEM" \
  "7890000000017 10.000000 7890000000024 5.500000" "$balcao"
confere "select GTIN, TOTAL, STATUS, ID_PRE_VENDA from TBCOMANDA_DETALHE where MESA = 7 order by ID" \
  "7890000000017 10.0000 F 2 7890000000024 5.5000 F 2" "$balcao"

# Table 12 ordered at till 2, table 13 too; the back office writes table 12's pre-sale
# 900, which takes its line (left open, as a back office leaves it).
mapa
abre_mesa 12
adiciona 12 7890000000017
tecla Escape
some "Adiciona Item"
abre_mesa 13
adiciona 13 7890000000024
movida=$(linha_nova)
tecla Escape
some "Adiciona Item"
sql_em "$balcao" <<'FIM'
insert into PRE_VENDA_CABECALHO (ID, ID_PESSOA, ID_EMPRESA, DATA_PV, HORA_PV, SITUACAO, NOME_DESTINATARIO,
  CPF_CNPJ_DESTINATARIO, VALOR, SUBTOTAL, DESCONTO, ACRESCIMO, TAXA_DESCONTO, TAXA_ACRESCIMO, FPGTO, MESA)
  values (900, 1, 1, current_date, '23:59:59', 'P', 'CONSUMIDOR FINAL', '', 10, 10, 0, 0, 0, 0, 1, '12');
insert into PRE_VENDA_DETALHE (ID_PRE_VENDA_CABECALHO, ID_PRODUTO, ITEM, QUANTIDADE, VALOR_UNITARIO, VALOR_TOTAL,
  CANCELADO, GTIN_PRODUTO, NOME_PRODUTO, UNIDADE_PRODUTO, ECF_ICMS_ST)
  values (900, 9901, 1, 1, 10, 10, 'N', '7890000000017', 'PRODUTO TESTE TRIBUTADO', '2', '18');
update TBCOMANDA_DETALHE set ID_PRE_VENDA = 900 where MESA = 12 and STATUS = 'A';
commit;
FIM
# Then till 2 moves table 13's line into table 12 ("Transferir Mesa", five fields before
# the code): ordered before the pre-sale was written, taken by none.
abre_mesa 13
tecla shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab space
espera "tela: TFrmTransfere"
janela "Transfere Mesa"
tecla Tab ctrl+a
digita 12
tecla Tab space
# The transfer closes the order screen and the map; the sale screen has no sale to close and
# says nothing.
some "Transfere Mesa"
some "Adiciona Item"
confere "select MESA, COMANDA_ANTERIOR, STATUS, coalesce(ID_PRE_VENDA, 0) from TBCOMANDA_DETALHE where ID = $movida" \
  "12 13 A 0" "$balcao"
# Till 1 loads table 12 with Ctrl+M and charges what its pre-sale took, no more; the moved
# line stays open on the table.
caixa 1
vendidos=$(grep -c -F "001 7890000000017" "$bin/cupom.txt")
tecla ctrl+m
espera "tela: TFImportaNumero"
janela "Carrega Comanda / Mesa"
digita 12
tecla Return F12
some "Carrega Comanda / Mesa"
impresso_vezes $((vendidos + 1)) "001 7890000000017"
paga_em_dinheiro "10,00"
impresso "PV0000000900"
coo12=$(consulta "select COO from ECF_VENDA_CABECALHO where ID_ECF_PRE_VENDA_CABECALHO = 900")
confere "select GTIN, VALOR_TOTAL from ECF_VENDA_DETALHE D join ECF_VENDA_CABECALHO C on C.ID = D.ID_ECF_VENDA_CABECALHO
  where C.COO = $coo12" "7890000000017 10.0000"
confere "select SITUACAO, COO from PRE_VENDA_CABECALHO where ID = 900" "E $coo12" "$balcao"
confere "select GTIN, STATUS, coalesce(ID_PRE_VENDA, 0) from TBCOMANDA_DETALHE where MESA = 12 order by ID" \
  "7890000000017 F 900 7890000000024 A 0" "$balcao"

# The Redução Z of till 1 with tables 2 and 12 (its moved line) open, while till 2 closes
# table 2: till 2 opens the table's order screen and its closing panel first; till 1,
# started again to stop at the commit that follows its Z's coupon of table 2 (the
# library tests/support/parada-commit), took the table before it printed it. While till 1
# waits there, till 2's note on the table's item (F5) and its F7 are refused naming till 1,
# nothing written; released, till 1's Z ends.
caixa 2
mapa
abre_mesa 2
tecla shift+Tab space
dorme 0.5
caixa 1
encerra_programa
inicia_programa "$pdv" LD_PRELOAD="$PDV_PARADA_COMMIT" PDV_PARADA="$base/parada"
responde "Arquivo armazenado em:"
responde "Este Emulador destina-se"
confirma_movimento
arma_parada "Mesa 2 "
pede_reducao_z
encerra_movimento_da_z "145,50"
espera_parada "its Z's coupon of table 2"
caixa1_ecf="caixa 1 (ECF ZIVO01NF000000000001)"
confere "select P.SITUACAO, P.TERMINAL_RESERVA, L.STATUS from TBCOMANDA_DETALHE L join PRE_VENDA_CABECALHO P on P.ID =
  L.ID_PRE_VENDA where L.MESA = 2" "P 1/ZIVO01NF000000000001 F" "$balcao"
caixa 2
tecla F5
dorme 0.5
digita "SEM GELO"
tecla Tab space
responde "A mesa 2 está sendo cobrada no $caixa1_ecf: nada foi alterado."
tecla F7
responde "A mesa 2 está sendo cobrada no $caixa1_ecf: nada foi alterado."
tecla Escape
some "Adiciona Item"
tecla Escape
some "Quellvar - Cotrole de Mesas.*"
confere "select count(*) from PRE_VENDA_CABECALHO where MESA = '2'" "1" "$balcao"
confere "select coalesce(DETALHEITEM, '-') from TBCOMANDA_DETALHE where MESA = 2" "-" "$balcao"
caixa 1
rm -f "$base/parada" "$base/parada.parado"
conclui_reducao_z
encerra_programa

so_mensagens "Arquivo armazenado em:" "Este Emulador destina-se" "Movimento aberto com sucesso." \
  "Movimento encerrado com sucesso." "Tem Certeza Que Deseja Executar a Redução Z?" "Redução Z emitida:" \
  "Itens Não Encontrado." "Confirma cancelamento do Item selecionado ?" "A mesa 7 está sendo cobrada no $caixa2_ecf" \
  "Venda recuperada: o cupom nº"
# Table 1 became pre-sale 1, sold and closed by till 1 (paid 20,00, stored from the
# printer at the restart), table 7 pre-sale 2, by till 2; the back office's pre-sale 900
# of table 12 sold by till 1. Tables 2 and 12 (the line moved in), open at till 1's day
# end, were taken by its pre-sales 3 and 4 and issued as coupons of their items before
# the Z, each pre-sale closed with its coupon.
confere "select MESA, SITUACAO, VALOR from PRE_VENDA_CABECALHO order by ID" \
  "1 E 15.500000 7 E 15.500000 2 E 5.500000 12 E 5.500000 12 E 10.000000" "$balcao"
for m in 2 12; do
  reserva=$(consulta "select ID from PRE_VENDA_CABECALHO where MESA = '$m' and ID between 3 and 4" "$balcao")
  coo=$(consulta "select COO from PRE_VENDA_CABECALHO where ID = $reserva" "$balcao")
  confere "select VALOR_FINAL from ECF_VENDA_CABECALHO where COO = $coo and STATUS_VENDA = 'F'" "5.5000"
  confere "select MESA, STATUS from TBCOMANDA_DETALHE where ID_PRE_VENDA = $reserva" "$m F" "$balcao"
done
confere "select MESA, STATUS, count(*) from TBCOMANDA_DETALHE group by MESA, STATUS" "1 F 2 2 F 1 7 F 2 12 F 2" "$balcao"
# The tab sold through the tab check once: no coupon of the Z for it.
confere "select STATUS_VENDA, VALOR_FINAL, coalesce(ID_ECF_PRE_VENDA_CABECALHO, 0) from ECF_VENDA_CABECALHO order by ID" \
  "F 15.5000 1 F 20.0000 0 F 10.0000 900 F 5.5000 0 F 5.5000 0"
confere "select count(*), sum(VALOR) from ECF_TOTAL_TIPO_PGTO" "5 61.0000"
confere "select GTIN from ECF_VENDA_DETALHE D join ECF_VENDA_CABECALHO C on C.ID = D.ID_ECF_VENDA_CABECALHO where
  C.ID > 3 order by C.ID, D.ITEM" "7890000000024 7890000000024"
# On paper, in this order: the table's coupon, the open tables (table 2 with its
# opening and total), then the Z.
cupom_mesa=$(grep -n -F "001 7890000000024" "$bin/cupom.txt" | tail -n 1 | cut -d: -f1)
mesas=$(grep -n -F "MESAS ABERTAS" "$bin/cupom.txt" | tail -n 1 | cut -d: -f1)
z=$(grep -n -F "REDUCAO Z" "$bin/cupom.txt" | tail -n 1 | cut -d: -f1)
[ -n "$cupom_mesa" ] && [ -n "$mesas" ] && [ -n "$z" ] && [ "$cupom_mesa" -lt "$mesas" ] && [ "$mesas" -lt "$z" ] ||
  falha "the table's coupon, the open tables and the Z are not on paper in that order ($cupom_mesa, $mesas, $z)"
for m in 2 12; do
  sed -n "$mesas,\$p" "$bin/cupom.txt" | grep -q -E "^ *$m - [0-9]{2}/[0-9]{2}/[0-9]{4} [0-9:]+ - 5,50" ||
    falha "the open tables do not list table $m: $(sed -n "$mesas,$((mesas + 8))p" "$bin/cupom.txt")"
done

# The day's registers file: every item's totaliser (R05) is one of its Z's (R03), the
# printer's own (the starter product 9901's 18 % is the emulator's 06T1800).
registros=$(ls "$bin"/0NF*.txt 2>/dev/null | head -n 1)
[ -n "$registros" ] || falha "no registers file"
totalizadores=$(awk '/^R03/ {z[substr($0, 53, 7)] = 1} /^R05/ {i[substr($0, 230, 7)] = 1}
  END {for (t in i) printf "%s%s\n", (t in z) ? "" : "fora do Z: ", t}' "$registros" | sort | tr '\n' '|')
[ "$totalizadores" = "06T1800|F1     |" ] ||
  falha "the items' totalisers are not the Z's: $totalizadores ($(grep -a '^R03' "$registros" | cut -c53-59 | tr '\n' ' '))"

# Till 2 sold table 7 once and nothing else, and closes its day too (its cash: the
# opening 100,00 and the table's 15,50).
caixa 2
reducao_z "115,50"
encerra_programa
so_mensagens "Arquivo armazenado em:" "Este Emulador destina-se" "Movimento aberto com sucesso." \
  "A mesa 2 está sendo cobrada no $caixa1_ecf: nada foi alterado." \
  "Movimento encerrado com sucesso." "Tem Certeza Que Deseja Executar a Redução Z?" "Redução Z emitida:"
# Each till's registers file of the day: its own printer's R01 and its Z.
confere_arquivos_legais "$base/bin"
confere_arquivos_legais "$caixa2"
confere "select STATUS_VENDA, VALOR_FINAL, ID_ECF_PRE_VENDA_CABECALHO from ECF_VENDA_CABECALHO" "F 15.5000 2"
[ "$(grep -c -F "PV0000000002" "$bin/cupom.txt")" = 1 ] || falha "till 2 did not print table 7's coupon once"
echo "programa-real-restaurante: the restaurant's day ran through the program"
