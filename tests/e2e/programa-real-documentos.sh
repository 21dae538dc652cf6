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
# their coupons' CCF and COO, the refused DAV pending and free. Then a second till on the
# same back office sells a table and is killed between its coupon and the close of that
# table in the back office, while the first till's Redução Z issues the other open table
# and leaves that one to it.
# Played in two stages (PDV_ETAPA, programa-real-comum.sh): the first till's documents;
# the second till.
#   programa-real-documentos.sh <pdv executable> <pdv-db executable> [test_e2e executable]
set -euo pipefail
raiz="${PDV_FONTES:-$(cd "$(dirname "$0")/../.." && pwd)}"
# shellcheck source=programa-real-comum.sh
source "$raiz/tests/e2e/programa-real-comum.sh"
argumentos "$@"

# ---- The first stage: the first till's documents.
if etapa 1; then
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
  carrega_primeiro_dav
}
carrega_dav
impresso_vezes 2 "001 7890000000017"
paga_em_dinheiro "18,00"
impresso "Desconto"

# DAV 701 holds a product the till does not have: refused before its coupon opens.
impresso_antes=$(wc -c <"$bin/cupom.txt")
carrega_dav
responde "DAV 0000000701: o item 2 (código 7890000099999) não pode ser vendido: produto não cadastrado."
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
  "DAV 0000000701: o item 2"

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
fim_da_etapa 1
fi

# ---- The second stage: on the first till's folder, its movement open.
retoma_etapa 2 programa-real-documentos
balcao="$bin/dados/BALCAO.FDB"

# ---- A second till of the restaurant on the same back office, both at once, each on a
# display of its own. Tables 5 (two of 7890000000017) and 6 (one of 7890000000024) ordered
# at the waiters' terminal, table 5's bill made by the back office (pre-sale 800). Till 2
# loads table 5 with Ctrl+M and stops (killed) between its coupon and the back office's
# close of that table: the close waits on an order line the waiters' terminal holds (an
# open transaction of isql-fb). Till 1's Redução Z then issues table 6 and leaves table 5
# to till 2, which closes its pre-sale and lines together when it starts again: one coupon
# per table, on the till that sold it.
caixa2="$base/caixa2"
PDV_DRIVE_C="$base/C2" com_atalho bash "$raiz/scripts/primeira-execucao.sh" "$caixa2" "$pdvdb" --ramo 2 --caixa 2 \
  --balcao "$balcao" >/dev/null
{
  for pedido in "5 7890000000017 10 PRODUTO TESTE TRIBUTADO" "5 7890000000017 10 PRODUTO TESTE TRIBUTADO" \
    "6 7890000000024 5.5 PRODUTO TESTE SUBSTITUICAO"; do
    read -r m gtin valor nome <<<"$pedido"
    printf "insert into TBCOMANDA_DETALHE (MESA, DATA, HORA, ITEM, ID_COMANDA, ID_VENDEDOR, CODIGO_INTERNO, QTDE, VALOR,
  TOTAL, TIPO_COMANDA, UNIDADE, PRODUTO, GTIN, ECF_ICMS_ST, STATUS, SEL, CANCELADO) values (%s, current_date,
  '00:00:00', 0, 0, 1, '%s', 1, %s, %s, 'MESA', 'UN', '%s', '%s', 'FF', 'A', 'S', 'N');\n" \
      "$m" "$gtin" "$valor" "$valor" "$nome" "$gtin"
  done
  cat <<'FIM'
insert into PRE_VENDA_CABECALHO (ID, ID_PESSOA, ID_EMPRESA, DATA_PV, HORA_PV, SITUACAO, NOME_DESTINATARIO,
  CPF_CNPJ_DESTINATARIO, VALOR, SUBTOTAL, DESCONTO, ACRESCIMO, TAXA_DESCONTO, TAXA_ACRESCIMO, FPGTO, MESA)
  values (800, 1, 1, current_date, '23:59:59', 'P', 'CONSUMIDOR FINAL', '', 20, 20, 0, 0, 0, 0, 1, '5');
insert into PRE_VENDA_DETALHE (ID_PRE_VENDA_CABECALHO, ID_PRODUTO, ITEM, QUANTIDADE, VALOR_UNITARIO, VALOR_TOTAL,
  CANCELADO, GTIN_PRODUTO, NOME_PRODUTO, UNIDADE_PRODUTO, ECF_ICMS_ST)
  values (800, 9901, 1, 1, 10, 10, 'N', '7890000000017', 'PRODUTO TESTE TRIBUTADO', 'UN', '18');
insert into PRE_VENDA_DETALHE (ID_PRE_VENDA_CABECALHO, ID_PRODUTO, ITEM, QUANTIDADE, VALOR_UNITARIO, VALOR_TOTAL,
  CANCELADO, GTIN_PRODUTO, NOME_PRODUTO, UNIDADE_PRODUTO, ECF_ICMS_ST)
  values (800, 9901, 2, 1, 10, 10, 'N', '7890000000017', 'PRODUTO TESTE TRIBUTADO', 'UN', '18');
update TBCOMANDA_DETALHE set ID_PRE_VENDA = 800 where MESA = 5 and STATUS = 'A';
commit;
FIM
} | sql_em "$balcao"
vendas1=$(consulta "select max(ID) from ECF_VENDA_CABECALHO")
impresso1=$(wc -c <"$bin/cupom.txt")
dois_caixas "$pdv" "$caixa2" "$base/C2"
tecla ctrl+m
espera "tela: TFImportaNumero"
janela "Carrega Comanda / Mesa"
digita 5
tecla F12
some "Carrega Comanda / Mesa"
impresso "002 7890000000017"
# The waiters' terminal holds table 5's first line in an open transaction.
linha=$(consulta "select min(ID) from TBCOMANDA_DETALHE where MESA = 5" "$balcao")
mkfifo "$base/trava"
(
  export FIREBIRD="$bin/firebird"
  [ -z "${PDV_ATALHO_ICU:-}" ] || export LD_PRELOAD="${LD_PRELOAD:+$LD_PRELOAD:}$PDV_ATALHO_ICU"
  exec isql-fb -q -user SYSDBA "$balcao"
) <"$base/trava" >"$base/trava.log" 2>&1 &
trava_pid=$!
outros_pids="$outros_pids $trava_pid"
exec {trava_fd}>"$base/trava"
# isql-fb ignores the signal that ends the script's processes: its input closed ends it.
trap 'rc=$?; exec {trava_fd}>&- 2>/dev/null; termina $rc' EXIT
printf 'update TBCOMANDA_DETALHE set STATUS = STATUS where ID = %s;\n' "$linha" >&"$trava_fd"
# (isql-fb ends with an error there; its output says why.)
travada() {
  local saida
  saida=$(printf 'set transaction no wait;\nupdate TBCOMANDA_DETALHE set STATUS = STATUS where ID = %s;\nrollback;\n' \
    "$linha" | isql_pasta "$balcao" 2>&1 || true)
  [[ "$saida" == *"update conflicts with concurrent update"* ]]
}
for ((i = 0; i < 100; i++)); do
  travada && break
  dorme 0.1
done
travada || falha "the waiters' terminal did not hold table 5's line"
# Paid in cash: the coupon closes, the sale is stored and its close in the back office
# waits on the line. Till 2 is killed there.
janela "Cupom Fiscal"
tecla F7
espera "tela: TFEfetuaPagamento"
janela "Efetua Pagamento para Encerrar Venda"
digita D
tecla Tab ctrl+a
digita "20,00"
tecla Return
dorme 0.5
tecla alt+s
espera_consulta "select count(*) from ECF_VENDA_CABECALHO where STATUS_VENDA = 'F'" "1"
dorme 1
kill -KILL "$pdv_pid"
wait "$pdv_pid" 2>/dev/null || true
pdv_pid=""
guarda_caixa 2
printf 'rollback;\n' >&"$trava_fd"
exec {trava_fd}>&-
trap termina EXIT
wait "$trava_pid" || true
coo2=$(consulta "select COO from ECF_VENDA_CABECALHO where STATUS_VENDA = 'F'" "$caixa2/dados/PDV.FDB")
# Nothing of it reached the back office: the pre-sale pending and held by till 2, its
# lines open (never emitted with its lines left open).
confere "select SITUACAO, TERMINAL_RESERVA from PRE_VENDA_CABECALHO where ID = 800" "P 2/ZIVO01NF000000000002" \
  "$balcao"
confere "select STATUS from TBCOMANDA_DETALHE where MESA = 5" "A A" "$balcao"
[ -e "$caixa2/DocumentosVendidos.ini" ] || falha "till 2 did not note its table's close"

# Till 1's Redução Z: table 6 issued, table 5 left to till 2 and said so.
usa_caixa 1
reducao_z "200,05"
encerra_programa
so_mensagens "Arquivo armazenado em:" "Este Emulador destina-se" "Movimento encerrado com sucesso." \
  "Tem Certeza Que Deseja Executar a Redução Z?" "Redução Z emitida:"
guarda_caixa 1
tail -c +"$((impresso1 + 1))" "$bin/cupom.txt" >"$base/cupom1.txt"
grep -a -q -F "001 7890000000024" "$base/cupom1.txt" || falha "till 1's Z did not issue table 6"
grep -a -q -E "[0-9]{3} 7890000000017" "$base/cupom1.txt" && falha "till 1 issued table 5 again"
grep -a -q "EM ATENDIMENTO NO CAIXA 2/ZIVO01NF" "$base/cupom1.txt" ||
  falha "the open tables do not leave table 5 to till 2: $(grep -a -A8 "MESAS ABERTAS" "$base/cupom1.txt")"

# Till 2 starts again and closes table 5's pre-sale and lines with its coupon.
usa_caixa 2
reinicia_caixa "$pdv"
espera_consulta "select SITUACAO, COO from PRE_VENDA_CABECALHO where ID = 800" "E $coo2" "$balcao"
encerra_programa
so_mensagens "Arquivo armazenado em:" "Este Emulador destina-se" "Movimento aberto com sucesso."
[ ! -e "$caixa2/DocumentosVendidos.ini" ] || falha "till 2's close was left pending: $(cat "$caixa2/DocumentosVendidos.ini")"

# Line for line: table 5 on till 2's coupon and database, its two lines closed; table 6
# on till 1's; no table on both.
confere "select MESA, STATUS from TBCOMANDA_DETALHE where MESA in (5, 6) order by ID" "5 F 5 F 6 F" "$balcao"
confere "select V.ID_ECF_PRE_VENDA_CABECALHO, D.GTIN from ECF_VENDA_CABECALHO V join ECF_VENDA_DETALHE D
  on D.ID_ECF_VENDA_CABECALHO = V.ID where V.STATUS_VENDA = 'F' order by D.ID" \
  "800 7890000000017 800 7890000000017" "$caixa2/dados/PDV.FDB"
[ "$(grep -a -c -F "002 7890000000017" "$caixa2/cupom.txt")" = 1 ] || falha "till 2 did not print table 5 once"
confere "select V.STATUS_VENDA, V.VALOR_FINAL, D.GTIN from ECF_VENDA_CABECALHO V join ECF_VENDA_DETALHE D
  on D.ID_ECF_VENDA_CABECALHO = V.ID where V.ID > $vendas1 order by D.ID" "F 5.5000 7890000000024" \
  "$base/bin/dados/PDV.FDB"
# Till 1's registers file of the day: its own printer's R01 and Z (till 2 made no Z).
confere_arquivos_legais "$base/bin"
confere_arquivos_legais "$caixa2"
echo "programa-real-documentos: the table and the DAVs were charged what they say; two tills sold each table once"
