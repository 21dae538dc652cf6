#!/usr/bin/env bash
# Documents loaded into the sale charged what they say, through the real program under a
# window manager, on a restaurant's folder made by the first-run routine (--ramo 2): the
# back office's parameters (a cover charge of 5,00 a person and a 10 % service rate), menu
# and DAVs written into dados/BALCAO.FDB as a back office writes them. A table of 42,00
# with two cover charges is closed on its panel and paid at the panel's total (56,20); a
# DAV of 20,00 with a discount of 2,00 is paid at 18,00; a DAV with a product the till
# does not have is refused with its reason, nothing printed, and the till sells the next
# customer; a pre-sale whose item costs less than quantity x price (its own discount),
# with a surcharge, is printed and paid at its total (20,35). The back office holds the table's pre-sale and the first DAV closed with
# their coupons' CCF and COO, the refused DAV pending and free.
#   programa-real-documentos.sh <pdv executable> <pdv-db executable> [test_e2e executable]
set -euo pipefail
raiz="${PDV_FONTES:-$(cd "$(dirname "$0")/../.." && pwd)}"
# shellcheck source=programa-real-comum.sh
source "$raiz/tests/e2e/programa-real-comum.sh"
argumentos "$@"

prepara_pasta programa-real-documentos "$pdvdb" --ramo 2
balcao="$bin/dados/BALCAO.FDB"
{
  produtos_do_cardapio
  cat <<'FIM'
insert into TBPARAMETROS (ID, PERGDIVIDE, PERGDESCONTO, PERGTAXA, PERGCOUVER, BLOQMESA, COUVERART, CONSUMACAO, PERGPDV)
  values (1, 'NAO', 'NAO', 'NAO', 'NAO', 'NAO', 5, 10, 'NAO');
insert into DAV_CABECALHO (ID, NUMERO_DAV, NOME_DESTINATARIO, CPF_CNPJ_DESTINATARIO, DATA_EMISSAO, HORA_EMISSAO,
  SITUACAO, SUBTOTAL, DESCONTO, ACRESCIMO, VALOR)
  values (700, '0000000700', 'CLIENTE DO DAV', '', current_date, '09:30:00', 'P', 20, 2, 0, 18);
insert into DAV_DETALHE (ID_DAV_CABECALHO, NUMERO_DAV, DATA_EMISSAO, ID_PRODUTO, ITEM, QUANTIDADE, VALOR_UNITARIO,
  VALOR_TOTAL, CANCELADO, GTIN_PRODUTO, NOME_PRODUTO, UNIDADE_PRODUTO)
  values (700, '0000000700', current_date, 9901, 1, 2, 10, 20, 'N', '7890000000017', 'PRODUTO TESTE TRIBUTADO', 'UN');
insert into DAV_CABECALHO (ID, NUMERO_DAV, NOME_DESTINATARIO, CPF_CNPJ_DESTINATARIO, DATA_EMISSAO, HORA_EMISSAO,
  SITUACAO, SUBTOTAL, DESCONTO, ACRESCIMO, VALOR)
  values (701, '0000000701', 'OUTRO CLIENTE', '', current_date, '09:40:00', 'P', 17, 0, 0, 17);
insert into DAV_DETALHE (ID_DAV_CABECALHO, NUMERO_DAV, DATA_EMISSAO, ID_PRODUTO, ITEM, QUANTIDADE, VALOR_UNITARIO,
  VALOR_TOTAL, CANCELADO, GTIN_PRODUTO, NOME_PRODUTO, UNIDADE_PRODUTO)
  values (701, '0000000701', current_date, 9901, 1, 1, 10, 10, 'N', '7890000000017', 'PRODUTO TESTE TRIBUTADO', 'UN');
insert into DAV_DETALHE (ID_DAV_CABECALHO, NUMERO_DAV, DATA_EMISSAO, ID_PRODUTO, ITEM, QUANTIDADE, VALOR_UNITARIO,
  VALOR_TOTAL, CANCELADO, GTIN_PRODUTO, NOME_PRODUTO, UNIDADE_PRODUTO)
  values (701, '0000000701', current_date, 9999, 2, 1, 7, 7, 'N', '7890000099999', 'PRODUTO QUE O CAIXA NAO TEM', 'UN');
commit;
FIM
} | sql_em "$balcao"
inicia_display
inicia_gerenciador
inicia_programa "$pdv"
abre_o_dia

# F11: the branch's tab check (closed), then the table map; F11 there and the table's
# number: its order screen.
tecla F11
espera "tela: TFConfMesa"
janela "Confência"
tecla Escape
espera "tela: TFrmMesas"
janela "Quellvar - Cotrole de Mesas.*"
tecla F11
espera "entrada: Constrole de Mesas"
dorme 0.5
tecla ctrl+a
digita 1
tecla Return
espera "tela: TFrmAdicionaItem"
janela "Adiciona Item"
# An item by its code: Enter finds it, Enter goes through quantity, price, total and
# waiter to "Adicionar Item", whose Enter adds it.
linhas_da_mesa() { consulta "select count(*) from TBCOMANDA_DETALHE where MESA = 1 and STATUS = 'A'" "$balcao"; }
adiciona() {
  local antes i
  antes=$(linhas_da_mesa)
  digita "$1"
  tecla Return Return Return Return Return Return
  for ((i = 0; i < 100; i++)); do
    [ "$(linhas_da_mesa)" -gt "$antes" ] && return 0
    dorme 0.1
  done
  falha "the table did not get $1"
}
# 2 x 10,00 + 4 x 5,50 = 42,00.
for codigo in 7890000000017 7890000000017 7890000000024 7890000000024 7890000000024 7890000000024; do
  adiciona "$codigo"
done

# "Fechar Mesa" (Shift+Tab from the code goes back to it): the panel, its keyboard on
# "Pessoas Dividir"; six fields back is "Nº Pessoas", the people charged the cover
# charge: 2. Enter totals the panel; F7 closes the table into its pre-sale, which the
# sale screen loads and hands to payment at the panel's total.
tecla shift+Tab space
dorme 0.5
tecla shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab
tecla ctrl+a
digita 2
tecla Return
dorme 0.5
tecla F7
some "Adiciona Item"
impresso "006 7890000000024"
recebe_em_dinheiro "56,20"
some "Quellvar - Cotrole de Mesas.*"
janela "Cupom Fiscal"
impresso "Acrescimo"

# F3, its fourth row: the DAV list; the first pending one (700) confirmed.
carrega_dav() {
  janela "Cupom Fiscal"
  tecla F3
  dorme 0.5
  tecla Down Down Down Return
  espera "tela: TFCarregaDAV"
  janela "Carregagem de DAVs"
  tecla F12
  some "Carregagem de DAVs"
}
carrega_dav
impresso_vezes 2 "001 7890000000017"
paga_em_dinheiro "18,00"
impresso "Desconto"

# DAV 701 holds a product the till does not have: refused before its coupon opens.
impresso_antes=$(wc -c <"$bin/cupom.txt")
carrega_dav
responde "DAV 701: o item 2 (código 7890000099999) não pode ser vendido: produto não cadastrado."
dorme 0.5
[ "$(wc -c <"$bin/cupom.txt")" = "$impresso_antes" ] || falha "the refused DAV printed"
# The next customer.
janela "Cupom Fiscal"
digita 7890000000024
tecla Return
impresso "001 7890000000024"
janela "Cupom Fiscal"
paga_em_dinheiro "5,50"

# ---- A pre-sale whose item's total is below quantity x price (2 x 10,00 for 18,00: the
# item's own discount), with a surcharge of 2,35: F3, its first row, the number. The
# printer prints the item's discount and charges 20,35.
sql_em "$balcao" <<'FIM'
insert into PRE_VENDA_CABECALHO (ID, ID_PESSOA, ID_EMPRESA, DATA_PV, HORA_PV, SITUACAO, NOME_DESTINATARIO,
  CPF_CNPJ_DESTINATARIO, VALOR, SUBTOTAL, DESCONTO, ACRESCIMO, TAXA_DESCONTO, TAXA_ACRESCIMO)
  values (702, 1, 1, current_date, '11:00:00', 'P', 'CONSUMIDOR FINAL', '', 20.35, 18, 0, 2.35, 0, 0);
insert into PRE_VENDA_DETALHE (ID_PRE_VENDA_CABECALHO, ID_PRODUTO, ITEM, QUANTIDADE, VALOR_UNITARIO, VALOR_TOTAL,
  CANCELADO, GTIN_PRODUTO, NOME_PRODUTO, UNIDADE_PRODUTO, ECF_ICMS_ST)
  values (702, 9901, 1, 2, 10, 18, 'N', '7890000000017', 'PRODUTO TESTE TRIBUTADO', 'UN', '18');
commit;
FIM
janela "Cupom Fiscal"
tecla F3
dorme 0.5
tecla Return
espera "tela: TFImportaNumero"
janela "Carrega Pré-Venda"
digita 702
tecla F12
some "Carrega Pré-Venda"
impresso 'R$ -2,00'
paga_em_dinheiro "20,35"

encerra_programa
so_mensagens "Arquivo armazenado em:" "Este Emulador destina-se" "Movimento aberto com sucesso." \
  "DAV 701: o item 2"

# The sales charged what the documents say; the printer's coupons add up to the same.
confere "select VALOR_VENDA, DESCONTO, ACRESCIMO, VALOR_FINAL from ECF_VENDA_CABECALHO where STATUS_VENDA = 'F' order by ID" \
  "42.0000 0.0000 14.2000 56.2000 20.0000 2.0000 0.0000 18.0000 5.5000 0.0000 0.0000 5.5000 18.0000 0.0000 2.3500 20.3500"
confere "select count(*) from ECF_VENDA_CABECALHO where STATUS_VENDA <> 'F'" "0"
for total in 56,20 18,00 5,50 20,35; do
  grep -a "TOTAL" "$bin/cupom.txt" | grep -q -F "$total" || falha "no coupon of $total"
done
# The back office: the table's pre-sale and DAV 700 closed with their coupons' CCF and
# COO; DAV 701 pending and held by no till.
mesa=$(consulta "select CCF || ' ' || COO from ECF_VENDA_CABECALHO where ID_ECF_PRE_VENDA_CABECALHO <> 702")
confere "select SITUACAO, CCF, COO from PRE_VENDA_CABECALHO where MESA = '1'" "E $mesa" "$balcao"
dav=$(consulta "select CCF || ' ' || COO from ECF_VENDA_CABECALHO where ID_ECF_DAV = 700")
confere "select SITUACAO, CCF, COO from DAV_CABECALHO where ID = 700" "E $dav" "$balcao"
confere "select SITUACAO, coalesce(TERMINAL_RESERVA, '-') from DAV_CABECALHO where ID = 701" "P -" "$balcao"
[ ! -e "$bin/DocumentosVendidos.ini" ] || falha "a close was left pending: $(cat "$bin/DocumentosVendidos.ini")"
# The pre-sale with the item's discount: the printed item (2 x 10,00, its discount, 18,00),
# the stored item and sale, and the back office's pre-sale closed with the coupon.
grep -a -F 'R$ -2,00' "$bin/cupom.txt" | grep -q -F "18,00" || falha "the item's discount line"
confere "select D.DESCONTO, D.VALOR_TOTAL, C.ACRESCIMO, C.VALOR_FINAL from ECF_VENDA_DETALHE D join ECF_VENDA_CABECALHO C on C.ID = D.ID_ECF_VENDA_CABECALHO where C.ID_ECF_PRE_VENDA_CABECALHO = 702" \
  "2.0000 18.0000 2.3500 20.3500"
prevenda=$(consulta "select CCF || ' ' || COO from ECF_VENDA_CABECALHO where ID_ECF_PRE_VENDA_CABECALHO = 702")
confere "select SITUACAO, CCF, COO from PRE_VENDA_CABECALHO where ID = 702" "E $prevenda" "$balcao"
echo "programa-real-documentos: the table and the DAVs were charged what they say"
