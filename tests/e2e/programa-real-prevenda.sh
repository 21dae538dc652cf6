#!/usr/bin/env bash
# A shop that sells what its back office prepared, through the real program on a
# folder made by the first-run routine: the back office's pre-sale and DAV rows are
# written into dados/BALCAO.FDB as a back office writes them; a pre-sale number that
# does not exist, then the pre-sale and the DAV loaded with F3 and paid in cash; after
# those loads (which close the back-office connection) a manager login and a cancelled
# coupon still work, F11 opens no table map in a shop, and the back office holds both as
# sold.
# Then a second till of the shop is made on the same back office (--caixa 2 --balcao)
# and its own number, serial and registration (R01) are checked, and both play at once,
# each on a display of its own: till 2 loads pre-sale 502 while till 1 has the merge
# screen open, till 1's merge of 502 and 503 is refused naming till 2 and nothing is
# merged, 503 and 504 are merged and sold on till 1, 502 on till 2; the printers'
# coupons, both tills' databases and the back office agree that each was sold once.
# Then DAVs the back office numbers its own way (a row's number is another row's ID) are
# sold on both tills by their rows and merged on till 1 while till 2 marks one of them on
# its own screen; a merge of pre-sales after the back office purged the sold ones takes a
# number never given before, and till 2, killed while its printer issues and cancels the
# merged ones, finishes that at its start. Last, till 1 made a compounding pharmacy sells
# the formula DAV the README describes.
#   programa-real-prevenda.sh <pdv executable> <pdv-db executable> [test_e2e executable]
set -euo pipefail
raiz="${PDV_FONTES:-$(cd "$(dirname "$0")/../.." && pwd)}"
# shellcheck source=programa-real-comum.sh
source "$raiz/tests/e2e/programa-real-comum.sh"
argumentos "$@"

# F3, its first row: a pre-sale number that does not exist, then 500.
carrega_prevenda() {
  tecla F3
  dorme 0.5
  tecla Return
  espera "tela: TFImportaNumero"
  janela "Carrega Pré-Venda"
  digita "$1"
  tecla F12
  some "Carrega Pré-Venda"
}

# "Mesclar DAVs" (F3, its fifth row) on a till, its list read.
mesclagem_dav() {
  tecla F3
  dorme 0.5
  tecla Down Down Down Down Return
  espera "tela: TFMesclaDAV"
  janela "Mesclagem de DAVs"
}

# ---- The first stage: till 1 alone, its pre-sale and DAV sold and two coupons cancelled.
if etapa 1; then
prepara_pasta programa-real-prevenda "$pdvdb"
# The back office's documents: pre-sale 500 (the starter products 7890000000017 once
# and 7890000000024 twice, 21,00) and DAV 600 (7890000000017 twice, 20,00).
sql_em "$bin/dados/BALCAO.FDB" <<'FIM'
insert into TBFORMAPGTO (ID, DESCRICAO) values (1, 'DINHEIRO');
insert into PRE_VENDA_CABECALHO (ID, ID_PESSOA, ID_EMPRESA, DATA_PV, HORA_PV, SITUACAO, NOME_DESTINATARIO,
  CPF_CNPJ_DESTINATARIO, VALOR, SUBTOTAL, DESCONTO, ACRESCIMO, TAXA_DESCONTO, TAXA_ACRESCIMO, FPGTO)
  values (500, 1, 1, current_date, '09:00:00', 'P', 'CONSUMIDOR FINAL', '', 21, 21, 0, 0, 0, 0, 1);
insert into PRE_VENDA_DETALHE (ID_PRE_VENDA_CABECALHO, ID_PRODUTO, ITEM, QUANTIDADE, VALOR_UNITARIO, VALOR_TOTAL,
  CANCELADO, GTIN_PRODUTO, NOME_PRODUTO, UNIDADE_PRODUTO, ECF_ICMS_ST)
  values (500, 9901, 1, 1, 10, 10, 'N', '7890000000017', 'PRODUTO TESTE TRIBUTADO', '2', '18');
insert into PRE_VENDA_DETALHE (ID_PRE_VENDA_CABECALHO, ID_PRODUTO, ITEM, QUANTIDADE, VALOR_UNITARIO, VALOR_TOTAL,
  CANCELADO, GTIN_PRODUTO, NOME_PRODUTO, UNIDADE_PRODUTO, ECF_ICMS_ST)
  values (500, 9902, 2, 2, 5.5, 11, 'N', '7890000000024', 'PRODUTO TESTE SUBSTITUICAO', '2', 'F');
insert into DAV_CABECALHO (ID, NUMERO_DAV, NOME_DESTINATARIO, CPF_CNPJ_DESTINATARIO, DATA_EMISSAO, HORA_EMISSAO,
  SITUACAO, VALOR) values (600, '0000000600', 'CLIENTE DO DAV', '12345678909', current_date, '09:30:00', 'P', 20);
insert into DAV_DETALHE (ID_DAV_CABECALHO, NUMERO_DAV, DATA_EMISSAO, ID_PRODUTO, ITEM, QUANTIDADE, VALOR_UNITARIO,
  VALOR_TOTAL, CANCELADO, GTIN_PRODUTO, NOME_PRODUTO, UNIDADE_PRODUTO)
  values (600, '0000000600', current_date, 9901, 1, 2, 10, 20, 'N', '7890000000017', 'PRODUTO TESTE TRIBUTADO', 'UN');
commit;
FIM
inicia_display
inicia_gerenciador
inicia_programa "$pdv"
abre_o_dia

carrega_prevenda 999
responde "Pré-Venda inexistente ou já efetivada/mesclada."
carrega_prevenda 500
impresso "002 7890000000024"
paga_em_dinheiro "21,00"
impresso "PV0000000500"

# F3, its fourth row: the DAV list, the pending DAV 600 confirmed.
carrega_primeiro_dav
impresso_vezes 2 "001 7890000000017"
paga_em_dinheiro "20,00"

# A manager login (F2, "Gerente"), then out of the menus.
tecla F2
dorme 0.5
tecla Down Return
entra_gerente
tecla Escape Escape
dorme 0.5
# A coupon cancelled (F9, with the manager's login).
digita 7890000000024; tecla Return
impresso "001 7890000000024"
tecla F9
entra_gerente
responde "Deseja cancelar o cupom atual?"
impresso "CUPOM CANCELADO"
# F11 in a shop opens no table map: the next code typed is sold at once.
tecla F11
digita 7890000000024; tecla Return
impresso_vezes 2 "001 7890000000024"
grep -q -F "tela: TFrmMesas" "$log" && falha "F11 opened the table map outside a restaurant"
tecla F9
entra_gerente
responde "Deseja cancelar o cupom atual?"
impresso_vezes 2 "CUPOM CANCELADO"

encerra_programa
so_mensagens "Arquivo armazenado em:" "Este Emulador destina-se" "Movimento aberto com sucesso." \
  "Pré-Venda inexistente ou já efetivada/mesclada." "Deseja cancelar o cupom atual?"

# The sales: the pre-sale and the DAV finished, the third and fourth coupons cancelled.
confere "select STATUS_VENDA, VALOR_FINAL, coalesce(ID_ECF_PRE_VENDA_CABECALHO, 0), coalesce(ID_ECF_DAV, 0) from ECF_VENDA_CABECALHO order by ID" \
  "F 21.0000 500 0 F 20.0000 0 600 C 5.5000 0 0 C 5.5000 0 0"
# The pre-sale's number in the coupon's footer on a line of its own, within the printer's
# 48 columns (after the MD-5 line it would have been 49).
grep -a "^MD-5:" "$bin/cupom.txt" | grep -q "PV" && falha "the pre-sale's number passed the printer's columns"
# The back office holds both as sold.
confere "select SITUACAO from PRE_VENDA_CABECALHO where ID = 500" "E" "$bin/dados/BALCAO.FDB"
confere "select SITUACAO from DAV_CABECALHO where ID = 600" "E" "$bin/dados/BALCAO.FDB"
fim_da_etapa 1
fi

# ---- The second stage: on till 1's folder, a second till of the shop and both at once.
if etapa 2; then
retoma_etapa 2 programa-real-prevenda

# A second till of the shop on the same back office: its own name, printer number and
# serial, and its own number for the back office's integration.
caixa2="$base/caixa2"
PDV_DRIVE_C="$base/C2" com_atalho bash "$raiz/scripts/primeira-execucao.sh" "$caixa2" "$pdvdb" --caixa 2 \
  --balcao "$bin/dados/BALCAO.FDB" >/dev/null
[ ! -e "$caixa2/dados/BALCAO.FDB" ] || falha "the second till made a back office of its own"
grep -q "^Database=$bin/dados/BALCAO.FDB" "$caixa2/Firebird_Balcao_conn.txt" || falha "the second till's back office"
grep -q "^NumSerie=ZIVO01NF000000000002" "$caixa2/ZIVoECF001.INI" || falha "the second till's emulator serial"
grep -q "^NumECF=002" "$caixa2/ZIVoECF001.INI" || falha "the second till's printer number"
grep -q "^NUMEROECF=2" "$base/C2/QuellvarPDV/PARAM.ini" || falha "the second till's PARAM.ini"
confere "select C.NOME, I.SERIE from ECF_CAIXA C, ECF_IMPRESSORA I" "CAIXA 002 ZIVO01NF000000000002" \
  "$caixa2/dados/PDV.FDB"
# Its registration (R01, what every legal file prints of the till) names its own printer,
# whose row is the program's (no mark of a change made outside it).
confere "select R.SERIE_ECF, I.HASH_INCREMENTO from R01 R, ECF_IMPRESSORA I" "ZIVO01NF000000000002 0" \
  "$caixa2/dados/PDV.FDB"

# ---- Both tills at once, each on a display of its own: a merge on till 1 while till 2
# sells one of its parts. Pre-sales 502 (7890000000017, 10,00), 503 (7890000000024,
# 5,50) and 504 (7890000000017, 10,00).
balcao="$bin/dados/BALCAO.FDB"
# prevendas "<id> <product> <GTIN> <price> <name>" ...: pending pre-sales of one item each,
# as the back office writes them.
prevendas() {
  local pv id produto gtin valor nome
  for pv in "$@"; do
    read -r id produto gtin valor nome <<<"$pv"
    printf "insert into PRE_VENDA_CABECALHO (ID, ID_PESSOA, ID_EMPRESA, DATA_PV, HORA_PV, SITUACAO, NOME_DESTINATARIO,
  CPF_CNPJ_DESTINATARIO, VALOR, SUBTOTAL, DESCONTO, ACRESCIMO, TAXA_DESCONTO, TAXA_ACRESCIMO, FPGTO)
  values (%s, 1, 1, current_date, '10:00:00', 'P', 'CONSUMIDOR FINAL', '', %s, %s, 0, 0, 0, 0, 1);
insert into PRE_VENDA_DETALHE (ID_PRE_VENDA_CABECALHO, ID_PRODUTO, ITEM, QUANTIDADE, VALOR_UNITARIO, VALOR_TOTAL,
  CANCELADO, GTIN_PRODUTO, NOME_PRODUTO, UNIDADE_PRODUTO, ECF_ICMS_ST)
  values (%s, %s, 1, 1, %s, %s, 'N', '%s', '%s', '2', '18');
commit;
" "$id" "$valor" "$valor" "$id" "$produto" "$valor" "$valor" "$gtin" "$nome" | sql_em "$balcao"
  done
}
prevendas "502 9901 7890000000017 10 PRODUTO TESTE TRIBUTADO" "503 9902 7890000000024 5.5 PRODUTO TESTE SUBSTITUICAO" \
  "504 9901 7890000000017 10 PRODUTO TESTE TRIBUTADO"
vendas1=$(consulta "select max(ID) from ECF_VENDA_CABECALHO")
impresso1=$(wc -c <"$bin/cupom.txt")
dois_caixas "$pdv" "$caixa2" "$base/C2"

# Till 1 opens F3 "Mesclar Pré-Vendas": the three are pending and free.
usa_caixa 1
mesclagem() {
  tecla F3
  dorme 0.5
  tecla Down Return
  espera "tela: TFMesclaPreVenda"
  janela "Mesclagem de Pre-Vendas"
}
mesclagem
# Till 2 loads 502 meanwhile: its coupon is open, the pre-sale held by till 2.
usa_caixa 2
carrega_prevenda 502
impresso "001 7890000000017"
confere "select TERMINAL_RESERVA from PRE_VENDA_CABECALHO where ID = 502" "2/ZIVO01NF000000000002" "$balcao"
# Till 1 marks 502 and 503 and confirms: refused, naming till 2, nothing merged; the list
# read again holds 503 and 504, which are merged into 505 and sold.
usa_caixa 1
tecla space Down space F12
responde "Tem certeza que deseja mesclar as Pré-Vendas selecionadas?"
responde "A Pré-Venda 502 está em venda no caixa 2 (ECF ZIVO01NF000000000002): aguarde que aquele caixa encerre ou cancele a venda."
confere "select ID, SITUACAO from PRE_VENDA_CABECALHO where ID between 502 and 599 order by ID" "502 P 503 P 504 P" "$balcao"
janela "Mesclagem de Pre-Vendas"
segundos=$(grep -a -c -F "002 7890000000017" "$bin/cupom.txt" || true)
tecla space Down space F12
responde "Tem certeza que deseja mesclar as Pré-Vendas selecionadas?"
some "Mesclagem de Pre-Vendas"
impresso_vezes $((segundos + 1)) "002 7890000000017"
paga_em_dinheiro "15,50"
impresso "PV0000000505"
# Till 2 pays 502.
usa_caixa 2
paga_em_dinheiro "10,00"
impresso "PV0000000502"
encerra_programa
so_mensagens "Arquivo armazenado em:" "Este Emulador destina-se" "Movimento aberto com sucesso."
guarda_caixa 2
usa_caixa 1
encerra_programa
so_mensagens "Arquivo armazenado em:" "Este Emulador destina-se" "Movimento aberto com sucesso." \
  "Pré-Venda inexistente ou já efetivada/mesclada." "Deseja cancelar o cupom atual?" \
  "Tem certeza que deseja mesclar as Pré-Vendas selecionadas?" "A Pré-Venda 502 está em venda no caixa 2"

# The back office: 502 sold once, by till 2's coupon; 503 and 504 merged into 505, sold
# by till 1's.
coo2=$(consulta "select COO from ECF_VENDA_CABECALHO where STATUS_VENDA = 'F'" "$caixa2/dados/PDV.FDB")
coo1=$(consulta "select COO from ECF_VENDA_CABECALHO where ID > $vendas1 and STATUS_VENDA = 'F'" "$base/bin/dados/PDV.FDB")
confere "select ID, SITUACAO, coalesce(COO, 0) from PRE_VENDA_CABECALHO where ID between 502 and 599 order by ID" \
  "502 E $coo2 503 M 0 504 M 0 505 E $coo1" "$balcao"
# Till 2's database: one sale, of 502, its item; till 1's: 503 and 504 issued and
# cancelled, 505 sold with both their items.
confere "select V.STATUS_VENDA, V.VALOR_FINAL, V.ID_ECF_PRE_VENDA_CABECALHO, D.GTIN from ECF_VENDA_CABECALHO V
  join ECF_VENDA_DETALHE D on D.ID_ECF_VENDA_CABECALHO = V.ID order by V.ID, D.ID" \
  "F 10.0000 502 7890000000017" "$caixa2/dados/PDV.FDB"
confere "select V.STATUS_VENDA, V.VALOR_FINAL, V.ID_ECF_PRE_VENDA_CABECALHO, D.GTIN from ECF_VENDA_CABECALHO V
  join ECF_VENDA_DETALHE D on D.ID_ECF_VENDA_CABECALHO = V.ID where V.ID > $vendas1 order by V.ID, D.ID" \
  "C 5.5000 503 7890000000024 C 10.0000 504 7890000000017 F 15.5000 505 7890000000024 F 15.5000 505 7890000000017"
# The printers: 502 on till 2's paper only; 503 and 504 cancelled and 505 sold on till 1's.
tail -c +"$((impresso1 + 1))" "$bin/cupom.txt" >"$base/cupom1.txt"
grep -a -q "PV0000000502" "$base/cupom1.txt" && falha "till 1 printed pre-sale 502"
for pv in 503 504 505; do
  grep -a -q "PV0000000$pv" "$base/cupom1.txt" || falha "till 1 did not print pre-sale $pv"
done
[ "$(grep -a -c "PV0000000502" "$caixa2/cupom.txt")" = 1 ] || falha "till 2 did not print pre-sale 502 once"
grep -a -q -E "PV0000000(503|504|505)" "$caixa2/cupom.txt" && falha "till 2 printed another till's pre-sale"
[ "$(grep -a -c "CUPOM CANCELADO" "$base/cupom1.txt")" = 2 ] || falha "till 1 did not cancel the two merged pre-sales"

# ---- DAVs the back office numbers its own way (a row's ID is not its number), on both
# tills at once: row 620 is CLIENTE A's DAV 621 (10,00), row 621 CLIENTE B's DAV 620 (2 x
# 5,50), rows 640 and 650 DAVs 650 (5,50) and 660 (10,00). Till 2 sells the first of the
# list (CLIENTE A's, by its row); till 1 marks 650 and 660 for a merge while till 2 marks
# and unmarks 650 on its own screen, then merges and sells them: the marks were each
# till's own, and the merged DAV takes a number no DAV has.
for dav in "620 0000000621 A 9901 1 10 7890000000017 PRODUTO TESTE TRIBUTADO" \
  "621 0000000620 B 9902 2 5.5 7890000000024 PRODUTO TESTE SUBSTITUICAO" \
  "640 0000000650 C 9902 1 5.5 7890000000024 PRODUTO TESTE SUBSTITUICAO" \
  "650 0000000660 C 9901 1 10 7890000000017 PRODUTO TESTE TRIBUTADO"; do
  read -r id numero cliente produto qtde valor gtin nome <<<"$dav"
  printf "insert into DAV_CABECALHO (ID, NUMERO_DAV, NOME_DESTINATARIO, CPF_CNPJ_DESTINATARIO, DATA_EMISSAO,
  HORA_EMISSAO, SITUACAO, VALOR) values (%s, '%s', 'CLIENTE %s', '12345678909', current_date, '11:00:00', 'P', %s * %s);
insert into DAV_DETALHE (ID_DAV_CABECALHO, NUMERO_DAV, DATA_EMISSAO, ID_PRODUTO, ITEM, QUANTIDADE, VALOR_UNITARIO,
  VALOR_TOTAL, CANCELADO, MESCLA_PRODUTO, GTIN_PRODUTO, NOME_PRODUTO, UNIDADE_PRODUTO)
  values (%s, '%s', current_date, %s, 1, %s, %s, %s * %s, 'N', 'N', '%s', '%s', 'UN');
commit;
" "$id" "$numero" "$cliente" "$qtde" "$valor" "$id" "$numero" "$produto" "$qtde" "$valor" "$qtde" "$valor" "$gtin" \
    "$nome" | sql_em "$balcao"
done
vendas1=$(consulta "select max(ID) from ECF_VENDA_CABECALHO" "$bin/dados/PDV.FDB")
impresso1=$(wc -c <"$bin/cupom.txt")
vendas2=$(consulta "select max(ID) from ECF_VENDA_CABECALHO" "$caixa2/dados/PDV.FDB")
impresso2=$(wc -c <"$caixa2/cupom.txt")
reinicia_caixa "$pdv"
guarda_caixa 1
usa_caixa 2
reinicia_caixa "$pdv"
carrega_primeiro_dav
impresso "001 7890000000017"
paga_em_dinheiro "10,00"
impresso "DAV0000000621"
guarda_caixa 2
usa_caixa 1
mesclagem_dav
tecla Down space Down space
usa_caixa 2
mesclagem_dav
tecla Down space
dorme 0.3
tecla space Escape
some "Mesclagem de DAVs"
tecla Escape
guarda_caixa 2
confere "select MESCLA_PRODUTO from DAV_DETALHE where ID_DAV_CABECALHO in (620, 621, 640, 650) order by ID" \
  "N N N N" "$balcao"
usa_caixa 1
segundos=$(grep -a -c -F "002 7890000000017" "$bin/cupom.txt" || true)
tecla F12
responde "Tem certeza que deseja mesclar os DAV selecionados?"
some "Mesclagem de DAVs"
impresso_vezes $((segundos + 1)) "002 7890000000017"
paga_em_dinheiro "15,50"
impresso "DAV0000000661"
encerra_programa
so_mensagens "Arquivo armazenado em:" "Este Emulador destina-se" "Tem certeza que deseja mesclar os DAV selecionados?"
guarda_caixa 1

# ---- A merge of pre-sales after the back office purged its sold ones (505, the number
# till 1's merge gave, is in no row any more) and numbered its next ones 503 and 504
# again: till 2 merges them into 506, never 505 again, and is killed while its printer
# issues and cancels them; its start finishes that trace, each once.
sql_em "$balcao" <<'FIM'
delete from PRE_VENDA_DETALHE where ID_PRE_VENDA_CABECALHO in (select ID from PRE_VENDA_CABECALHO where SITUACAO in ('E', 'M'));
delete from PRE_VENDA_CABECALHO where SITUACAO in ('E', 'M');
commit;
FIM
prevendas "503 9902 7890000000024 5.5 PRODUTO TESTE SUBSTITUICAO" "504 9901 7890000000017 10 PRODUTO TESTE TRIBUTADO"
usa_caixa 2
mesclagem
tecla space Down space F12
responde "Tem certeza que deseja mesclar as Pré-Vendas selecionadas?"
# Killed once the printer closed the first one's coupon (its number in the footer).
for ((i = 0; i < 3000; i++)); do
  grep -q -F "PV0000000503" "$bin/cupom.txt" 2>/dev/null && break
  dorme 0.01
done
kill -KILL "$pdv_pid"
wait "$pdv_pid" 2>/dev/null || true
grep -q -F "PV0000000503" "$bin/cupom.txt" || falha "till 2 never closed the first merged pre-sale's coupon"
[ -e "$bin/MesclaEmCurso.ini" ] || [ "$(grep -a -c -F "PV0000000504" "$bin/cupom.txt")" = 1 ] ||
  falha "till 2 was killed with its merge's trace unnoted"
reinicia_caixa "$pdv"
impresso "PV0000000504"
[ ! -e "$bin/MesclaEmCurso.ini" ] || falha "the start left the merge's trace: $(cat "$bin/MesclaEmCurso.ini")"
# The merged pre-sale, unless the stop came after its load (the sale resumed), then paid.
if [ "$(consulta "select count(*) from ECF_VENDA_CABECALHO where STATUS_VENDA = 'A'")" = 0 ]; then
  carrega_prevenda 506
fi
impresso "002 7890000000017"
paga_em_dinheiro "15,50"
impresso "PV0000000506"
encerra_programa
so_mensagens "Arquivo armazenado em:" "Este Emulador destina-se" "Tem certeza que deseja mesclar as Pré-Vendas selecionadas?"

# Line for line. The back office: CLIENTE A's DAV (row 620) sold by till 2's coupon,
# CLIENTE B's (row 621) pending and free; 650 and 660 merged into a DAV numbered 661 (its
# row whatever the database gave it) sold by till 1's coupon; 503 and 504 merged into 506,
# sold by till 2's.
coo2=$(consulta "select COO from ECF_VENDA_CABECALHO where ID > $vendas2 and STATUS_VENDA = 'F' and ID_ECF_DAV = 620" \
  "$caixa2/dados/PDV.FDB")
coo1=$(consulta "select COO from ECF_VENDA_CABECALHO where ID > $vendas1 and STATUS_VENDA = 'F'" "$base/bin/dados/PDV.FDB")
nova=$(consulta "select ID from DAV_CABECALHO where NUMERO_DAV = '0000000661'" "$balcao")
[ -n "$nova" ] || falha "no merged DAV numbered 0000000661"
confere "select ID, SITUACAO, coalesce(COO, 0), coalesce(TERMINAL_RESERVA, '-') from DAV_CABECALHO where ID in (620, 621, 640, 650, $nova) order by NUMERO_DAV" \
  "621 P 0 - 620 E $coo2 2/ZIVO01NF000000000002 640 M 0 1/ZIVO01NF000000000001 650 M 0 1/ZIVO01NF000000000001 $nova E $coo1 1/ZIVO01NF000000000001" \
  "$balcao"
confere "select D.ID_DAV_CABECALHO, D.MESCLA_PRODUTO from DAV_DETALHE D where D.ID_DAV_CABECALHO in (620, 621, 640, 650) order by D.ID" \
  "620 N 621 N 640 S 650 S" "$balcao"
coo2pv=$(consulta "select COO from ECF_VENDA_CABECALHO where ID > $vendas2 and STATUS_VENDA = 'F' and ID_ECF_PRE_VENDA_CABECALHO = 506" \
  "$caixa2/dados/PDV.FDB")
confere "select ID, SITUACAO, coalesce(COO, 0) from PRE_VENDA_CABECALHO order by ID" "503 M 0 504 M 0 506 E $coo2pv" "$balcao"
confere "select ULTIMO from NUMERACAO_DOCUMENTO order by TIPO" "661 506" "$balcao"
# The tills: till 1 sold the merged DAV's two items; till 2 CLIENTE A's DAV, 503 and 504
# each issued and cancelled once (paid and reversed), and 506 with both their items.
confere "select V.STATUS_VENDA, V.VALOR_FINAL, V.ID_ECF_DAV, D.GTIN from ECF_VENDA_CABECALHO V join ECF_VENDA_DETALHE D
  on D.ID_ECF_VENDA_CABECALHO = V.ID where V.ID > $vendas1 order by V.ID, D.ID" \
  "F 15.5000 $nova 7890000000024 F 15.5000 $nova 7890000000017" "$base/bin/dados/PDV.FDB"
confere "select V.STATUS_VENDA, V.VALOR_FINAL, coalesce(V.ID_ECF_DAV, 0), coalesce(V.ID_ECF_PRE_VENDA_CABECALHO, 0), D.GTIN
  from ECF_VENDA_CABECALHO V join ECF_VENDA_DETALHE D on D.ID_ECF_VENDA_CABECALHO = V.ID where V.ID > $vendas2 and
  (V.STATUS_VENDA = 'F' or exists (select 1 from ECF_TOTAL_TIPO_PGTO P where P.ID_ECF_VENDA_CABECALHO = V.ID)) order by V.ID, D.ID" \
  "F 10.0000 620 0 7890000000017 C 5.5000 0 503 7890000000024 C 10.0000 0 504 7890000000017 F 15.5000 0 506 7890000000024 F 15.5000 0 506 7890000000017" \
  "$caixa2/dados/PDV.FDB"
# The printers: each document on the paper of the till that sold it, once; CLIENTE B's DAV
# on none; the pre-sale number 505 only on till 1's paper, 506 only on till 2's. (A merged
# pre-sale's coupon the stop cut short before the printer took it closed is cancelled at
# the start, unpaid, and issued again: its number may show twice on till 2's paper, the
# database holding its one paid coupon, as above.)
tail -c +"$((impresso1 + 1))" "$base/bin/cupom.txt" >"$base/cupom1b.txt"
tail -c +"$((impresso2 + 1))" "$caixa2/cupom.txt" >"$base/cupom2b.txt"
for n in "DAV0000000661 1 0" "DAV0000000621 0 1" "DAV0000000620 0 0" "PV0000000503 0 +" "PV0000000504 0 +" \
  "PV0000000506 0 1"; do
  read -r texto um dois <<<"$n"
  [ "$(grep -a -c -F "$texto" "$base/cupom1b.txt")" = "$um" ] || falha "till 1 did not print $texto $um time(s)"
  vezes=$(grep -a -c -F "$texto" "$base/cupom2b.txt" || true)
  { [ "$dois" = + ] && [ "$vezes" -ge 1 ]; } || [ "$vezes" = "$dois" ] || falha "till 2 printed $texto $vezes time(s)"
done
[ "$(cat "$base/bin/cupom.txt" "$caixa2/cupom.txt" | grep -a -c -F "PV0000000505")" = 1 ] || falha "pre-sale 505 printed twice"
[ ! -e "$base/bin/DocumentosVendidos.ini" ] && [ ! -e "$caixa2/DocumentosVendidos.ini" ] || falha "a close was left pending"

# ---- Till 1 as a compounding pharmacy: the formula DAV 700 of the README, sold as the
# till's product 9901, at the header's value.
usa_caixa 1
PDV_DRIVE_C="$base/C" com_atalho bash "$raiz/scripts/primeira-execucao.sh" "$bin" "$pdvdb" --ramo 4 >/dev/null
sql_em "$balcao" <<'FIM'
insert into DAV_CABECALHO (ID, NUMERO_DAV, NOME_DESTINATARIO, CPF_CNPJ_DESTINATARIO,
  DATA_EMISSAO, HORA_EMISSAO, SITUACAO, VALOR, CODIGO_MANIPULADO)
  values (700, '0000000700', 'CLIENTE DA FORMULA', '12345678909', current_date,
  '10:00:00', 'P', 37.5, '9901');
insert into DAV_DETALHE (ID_DAV_CABECALHO, NUMERO_DAV, DATA_EMISSAO, ID_PRODUTO, ITEM,
  QUANTIDADE, VALOR_UNITARIO, VALOR_TOTAL, CANCELADO, GTIN_PRODUTO, NOME_PRODUTO,
  UNIDADE_PRODUTO) values (700, '0000000700', current_date, 9901, 1, 1, 37.5, 37.5, 'N',
  '7890000000017', 'FORMULA', 'UN');
commit;
FIM
reinicia_caixa "$pdv"
tecla F11
espera "tela: TF_DavMani"
janela "..:: Formulas Manipuladas ::.."
digita 700
tecla F12
some "..:: Formulas Manipuladas ::.."
impresso "0000000700"
paga_em_dinheiro "37,50"
encerra_programa
so_mensagens "Arquivo armazenado em:" "Este Emulador destina-se" "Movimento aberto com sucesso." \
  "Pré-Venda inexistente ou já efetivada/mesclada." "Deseja cancelar o cupom atual?" \
  "Tem certeza que deseja mesclar as Pré-Vendas selecionadas?" "A Pré-Venda 502 está em venda no caixa 2" \
  "Tem certeza que deseja mesclar os DAV selecionados?"
grep -q -F "tela: TFrmMesas" "$log" && falha "F11 opened the table map in a pharmacy"
# The formula's item with the DAV's whole number, the sale finished with the DAV, the back
# office's DAV sold.
tr -d '\r\n' <"$bin/cupom.txt" | LC_ALL=C grep -a -q -E "DAV n.{1,2} 0000000700" || falha "the coupon lost the DAV's number"
confere "select STATUS_VENDA, VALOR_FINAL, ID_ECF_DAV from ECF_VENDA_CABECALHO where ID = (select max(ID) from ECF_VENDA_CABECALHO)" \
  "F 37.5000 700"
confere "select SITUACAO from DAV_CABECALHO where ID = 700" "E" "$balcao"
fim_da_etapa 2
fi

# ---- The third stage: what the tills charge for merged DAVs, the numbers they give
# whatever the back office's, and a merge note that is not theirs.
retoma_etapa 3 programa-real-prevenda
caixa2="$base/caixa2"
balcao="$base/bin/dados/BALCAO.FDB"
# The back office: DAV 670 (two of 7890000000017 at 10,00, the second with an empty cancel
# flag, less 2,00: 18,00), a DAV it numbered 9999999999 (7890000000024, 5,50) and DAV 42
# (7890000000024, 5,50); pre-sale 600 pending, and 601 merged by till 2 (its trace till
# 2's).
sql_em "$balcao" <<'FIM'
insert into DAV_CABECALHO (ID, NUMERO_DAV, NOME_DESTINATARIO, CPF_CNPJ_DESTINATARIO, DATA_EMISSAO, HORA_EMISSAO,
  SITUACAO, SUBTOTAL, DESCONTO, ACRESCIMO, VALOR) values (670, '0000000670', 'CLIENTE E', '12345678909', current_date,
  '12:00:00', 'P', 20, 2, 0, 18);
insert into DAV_DETALHE (ID_DAV_CABECALHO, NUMERO_DAV, DATA_EMISSAO, ID_PRODUTO, ITEM, QUANTIDADE, VALOR_UNITARIO,
  VALOR_TOTAL, CANCELADO, MESCLA_PRODUTO, GTIN_PRODUTO, NOME_PRODUTO, UNIDADE_PRODUTO)
  values (670, '0000000670', current_date, 9901, 1, 1, 10, 10, 'N', 'N', '7890000000017', 'PRODUTO TESTE TRIBUTADO', 'UN');
insert into DAV_DETALHE (ID_DAV_CABECALHO, NUMERO_DAV, DATA_EMISSAO, ID_PRODUTO, ITEM, QUANTIDADE, VALOR_UNITARIO,
  VALOR_TOTAL, CANCELADO, MESCLA_PRODUTO, GTIN_PRODUTO, NOME_PRODUTO, UNIDADE_PRODUTO)
  values (670, '0000000670', current_date, 9901, 2, 1, 10, 10, '', 'N', '7890000000017', 'PRODUTO TESTE TRIBUTADO', 'UN');
insert into DAV_CABECALHO (ID, NUMERO_DAV, NOME_DESTINATARIO, CPF_CNPJ_DESTINATARIO, DATA_EMISSAO, HORA_EMISSAO,
  SITUACAO, SUBTOTAL, VALOR) values (999, '9999999999', 'CLIENTE E', '12345678909', current_date, '12:00:00', 'P', 5.5,
  5.5);
insert into DAV_DETALHE (ID_DAV_CABECALHO, NUMERO_DAV, DATA_EMISSAO, ID_PRODUTO, ITEM, QUANTIDADE, VALOR_UNITARIO,
  VALOR_TOTAL, CANCELADO, MESCLA_PRODUTO, GTIN_PRODUTO, NOME_PRODUTO, UNIDADE_PRODUTO)
  values (999, '9999999999', current_date, 9902, 1, 1, 5.5, 5.5, 'N', 'N', '7890000000024', 'PRODUTO TESTE SUBSTITUICAO',
  'UN');
insert into DAV_CABECALHO (ID, NUMERO_DAV, NOME_DESTINATARIO, CPF_CNPJ_DESTINATARIO, DATA_EMISSAO, HORA_EMISSAO,
  SITUACAO, SUBTOTAL, VALOR) values (42, '0000000042', 'CLIENTE F', '12345678909', current_date, '12:00:00', 'P', 5.5, 5.5);
insert into DAV_DETALHE (ID_DAV_CABECALHO, NUMERO_DAV, DATA_EMISSAO, ID_PRODUTO, ITEM, QUANTIDADE, VALOR_UNITARIO,
  VALOR_TOTAL, CANCELADO, MESCLA_PRODUTO, GTIN_PRODUTO, NOME_PRODUTO, UNIDADE_PRODUTO)
  values (42, '0000000042', current_date, 9902, 1, 1, 5.5, 5.5, 'N', 'N', '7890000000024', 'PRODUTO TESTE SUBSTITUICAO',
  'UN');
insert into PRE_VENDA_CABECALHO (ID, ID_PESSOA, ID_EMPRESA, DATA_PV, HORA_PV, SITUACAO, NOME_DESTINATARIO,
  CPF_CNPJ_DESTINATARIO, VALOR, SUBTOTAL, DESCONTO, ACRESCIMO, TAXA_DESCONTO, TAXA_ACRESCIMO, FPGTO, TERMINAL_RESERVA)
  values (600, 1, 1, current_date, '12:00:00', 'P', 'CONSUMIDOR FINAL', '', 10, 10, 0, 0, 0, 0, 1, null);
insert into PRE_VENDA_CABECALHO (ID, ID_PESSOA, ID_EMPRESA, DATA_PV, HORA_PV, SITUACAO, NOME_DESTINATARIO,
  CPF_CNPJ_DESTINATARIO, VALOR, SUBTOTAL, DESCONTO, ACRESCIMO, TAXA_DESCONTO, TAXA_ACRESCIMO, FPGTO, TERMINAL_RESERVA)
  values (601, 1, 1, current_date, '12:00:00', 'M', 'CONSUMIDOR FINAL', '', 10, 10, 0, 0, 0, 0, 1,
  '2/ZIVO01NF000000000002');
commit;
FIM
for pv in 600 601; do
  printf "insert into PRE_VENDA_DETALHE (ID_PRE_VENDA_CABECALHO, ID_PRODUTO, ITEM, QUANTIDADE, VALOR_UNITARIO,
  VALOR_TOTAL, CANCELADO, GTIN_PRODUTO, NOME_PRODUTO, UNIDADE_PRODUTO, ECF_ICMS_ST)
  values (%s, 9901, 1, 1, 10, 10, 'N', '7890000000017', 'PRODUTO TESTE TRIBUTADO', '2', '18');
commit;
" "$pv" | sql_em "$balcao"
done

# Till 1 (the pharmacy of the stage before) finds a merge note it did not write, each
# section "confirmed" by hand: the customer's pending pre-sale 600 and till 2's merged 601.
# Its start asks the back office and issues nothing of it.
bin="$base/bin"
log="$base/pdv.log"
caixa_drive=""
vendas1=$(consulta "select max(ID) from ECF_VENDA_CABECALHO" "$bin/dados/PDV.FDB")
impresso1=$(wc -c <"$bin/cupom.txt")
for pv in 600 601; do
  printf '[PREVENDA%s]\r\nCONFIRMADA=1\r\nVALOR=10.000000\r\nID_PESSOA=1\r\nNOME_DESTINATARIO=CONSUMIDOR FINAL\r\n' "$pv"
  printf 'CPF_CNPJ_DESTINATARIO=\r\nITEM1_ID_PRODUTO=9901\r\nITEM1_ITEM=1\r\nITEM1_QUANTIDADE=1.000000\r\n'
  printf 'ITEM1_VALOR_UNITARIO=10.000000\r\nITEM1_VALOR_TOTAL=10.000000\r\nITEM1_CANCELADO=N\r\n'
  printf 'ITEM1_GTIN_PRODUTO=7890000000017\r\nITEM1_NOME_PRODUTO=PRODUTO TESTE TRIBUTADO\r\n'
  printf 'ITEM1_UNIDADE_PRODUTO=2\r\nITEM1_ECF_ICMS_ST=18\r\nITENS=1\r\n'
done >"$bin/MesclaEmCurso.ini"
reinicia_caixa "$pdv"
encerra_programa
[ ! -e "$bin/MesclaEmCurso.ini" ] || falha "till 1 kept a merge note that is not its own: $(cat "$bin/MesclaEmCurso.ini")"
tail -c +"$((impresso1 + 1))" "$bin/cupom.txt" | grep -a -q -E "PV0000000(600|601)|CUPOM CANCELADO" &&
  falha "till 1 issued a pre-sale of a note that is not its own"
confere "select count(*) from ECF_VENDA_CABECALHO where ID > $vendas1" "0" "$bin/dados/PDV.FDB"
confere "select ID, SITUACAO, coalesce(TERMINAL_RESERVA, '-') from PRE_VENDA_CABECALHO where ID in (600, 601) order by ID" \
  "600 P - 601 M 2/ZIVO01NF000000000002" "$balcao"

# Till 2 merges DAV 670 with the one numbered 9999999999 and sells it: 25,50 of items less
# 2,00; the new DAV takes 701 (above every number given in the back office's range, and
# the tills' 661), not 1. Then it merges DAV 42 alone: 702, the numbers go on.
bin="$caixa2"
log="$caixa2.log"
vendas2=$(consulta "select max(ID) from ECF_VENDA_CABECALHO" "$bin/dados/PDV.FDB")
impresso2=$(wc -c <"$bin/cupom.txt")
inicia_caixa 2 "$caixa2" "$base/C2" "$pdv"
responde "Arquivo armazenado em:"
responde "Este Emulador destina-se"
confirma_movimento
# The list by row: 42, 621 (CLIENTE B's, left from the stage before), 670, 999.
mesclagem_dav
tecla Down Down space Down space F12
responde "Tem certeza que deseja mesclar os DAV selecionados?"
some "Mesclagem de DAVs"
impresso "003 7890000000024"
paga_em_dinheiro "23,50"
impresso "DAV0000000701"
mesclagem_dav
tecla space F12
responde "Tem certeza que deseja mesclar os DAV selecionados?"
some "Mesclagem de DAVs"
paga_em_dinheiro "5,50"
impresso "DAV0000000702"
encerra_programa
so_mensagens "Arquivo armazenado em:" "Este Emulador destina-se" "Movimento aberto com sucesso." \
  "Tem certeza que deseja mesclar os DAV selecionados?"

# To the cent: the back office's merged DAVs, till 2's sales and its printer's coupons.
nova1=$(consulta "select ID from DAV_CABECALHO where NUMERO_DAV = '0000000701'" "$balcao")
nova2=$(consulta "select ID from DAV_CABECALHO where NUMERO_DAV = '0000000702'" "$balcao")
[ -n "$nova1" ] && [ -n "$nova2" ] || falha "the merged DAVs are not numbered 701 and 702"
coo701=$(consulta "select COO from ECF_VENDA_CABECALHO where ID > $vendas2 and ID_ECF_DAV = $nova1" "$caixa2/dados/PDV.FDB")
coo702=$(consulta "select COO from ECF_VENDA_CABECALHO where ID > $vendas2 and ID_ECF_DAV = $nova2" "$caixa2/dados/PDV.FDB")
confere "select ID, SITUACAO, SUBTOTAL, coalesce(cast(DESCONTO as varchar(20)), '-'), coalesce(cast(ACRESCIMO as varchar(20)), '-'), VALOR, coalesce(COO, 0) from DAV_CABECALHO
  where ID in (42, 670, 999, $nova1, $nova2) order by NUMERO_DAV" \
  "42 M 5.500000 - - 5.500000 0 670 M 20.000000 2.000000 0.000000 18.000000 0 $nova1 E 25.500000 2.000000 0.000000 23.500000 $coo701 $nova2 E 5.500000 0.000000 0.000000 5.500000 $coo702 999 M 5.500000 - - 5.500000 0" \
  "$balcao"
confere "select ULTIMO from NUMERACAO_DOCUMENTO where TIPO = 'DAV'" "702" "$balcao"
confere "select STATUS_VENDA, VALOR_VENDA, DESCONTO, VALOR_FINAL, ID_ECF_DAV from ECF_VENDA_CABECALHO where ID > $vendas2
  order by ID" "F 25.5000 2.0000 23.5000 $nova1 F 5.5000 0.0000 5.5000 $nova2" "$caixa2/dados/PDV.FDB"
confere "select sum(P.VALOR) from ECF_TOTAL_TIPO_PGTO P join ECF_VENDA_CABECALHO V on V.ID = P.ID_ECF_VENDA_CABECALHO
  where V.ID > $vendas2 and P.ESTORNO = 'N'" "29.0000" "$caixa2/dados/PDV.FDB"
tail -c +"$((impresso2 + 1))" "$caixa2/cupom.txt" >"$base/cupom2c.txt"
for n in DAV0000000701 DAV0000000702; do
  [ "$(grep -a -c -F "$n" "$base/cupom2c.txt")" = 1 ] || falha "till 2 did not print $n once"
done
grep -a -q -F "23,50" "$base/cupom2c.txt" || falha "till 2's coupon does not charge 23,50"
grep -a -q -F "DAV0000000001" "$caixa2/cupom.txt" "$base/bin/cupom.txt" && falha "a merged DAV's number wrapped to 1"
echo "programa-real-prevenda: the pre-sale and the DAV were sold through the program, two tills merged and sold"\
  "pre-sales and DAVs numbered by the back office its own way on one back office, each once, a merge's trace"\
  "finished after a kill, a pharmacy sold a formula's DAV, a merged DAV charged its DAVs' discount, numbers"\
  "kept within the field beside a DAV numbered 9999999999, and a merge note that was not the till's left alone"
