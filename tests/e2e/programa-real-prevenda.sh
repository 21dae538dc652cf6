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
#   programa-real-prevenda.sh <pdv executable> <pdv-db executable> [test_e2e executable]
set -euo pipefail
raiz="${PDV_FONTES:-$(cd "$(dirname "$0")/../.." && pwd)}"
# shellcheck source=programa-real-comum.sh
source "$raiz/tests/e2e/programa-real-comum.sh"
argumentos "$@"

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
carrega_prevenda 999
responde "Pré-Venda inexistente ou já efetivada/mesclada."
carrega_prevenda 500
impresso "002 7890000000024"
paga_em_dinheiro "21,00"
impresso "PV0000000500"

# F3, its fourth row: the DAV list, the pending DAV 600 confirmed.
tecla F3
dorme 0.5
tecla Down Down Down Return
espera "tela: TFCarregaDAV"
janela "Carregagem de DAVs"
tecla F12
some "Carregagem de DAVs"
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
for pv in "502 9901 7890000000017 10 PRODUTO TESTE TRIBUTADO" "503 9902 7890000000024 5.5 PRODUTO TESTE SUBSTITUICAO" \
  "504 9901 7890000000017 10 PRODUTO TESTE TRIBUTADO"; do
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
coo1=$(consulta "select COO from ECF_VENDA_CABECALHO where ID > $vendas1 and STATUS_VENDA = 'F'")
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

# ---- Till 1 as a compounding pharmacy: the formula DAV 700 of the README, sold as the
# till's product 9901, at the header's value.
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
  "Tem certeza que deseja mesclar as Pré-Vendas selecionadas?" "A Pré-Venda 502 está em venda no caixa 2"
grep -q -F "tela: TFrmMesas" "$log" && falha "F11 opened the table map in a pharmacy"
# The formula's item with the DAV's whole number, the sale finished with the DAV, the back
# office's DAV sold.
tr -d '\r\n' <"$bin/cupom.txt" | LC_ALL=C grep -a -q -E "DAV n.{1,2} 0000000700" || falha "the coupon lost the DAV's number"
confere "select STATUS_VENDA, VALOR_FINAL, ID_ECF_DAV from ECF_VENDA_CABECALHO where ID = (select max(ID) from ECF_VENDA_CABECALHO)" \
  "F 37.5000 700"
confere "select SITUACAO from DAV_CABECALHO where ID = 700" "E" "$balcao"
echo "programa-real-prevenda: the pre-sale and the DAV were sold through the program, two tills merged and sold"\
  "pre-sales on one back office, each once, and a pharmacy sold a formula's DAV"
