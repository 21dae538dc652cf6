#!/usr/bin/env bash
# A document is charged only by the till that holds it, through the real program: two
# tills of a restaurant (--ramo 2) on one back office, each on a display of its own. Till
# 2 loads DAV 710 and is killed with its coupon open; a manager at till 1 frees it (F2,
# Gerente, "Libera Documento de Outro Caixa") and till 1 sells it; till 2's restart
# cancels its coupon and tells the cashier which DAV, which till and coupon sold it and
# for how much, and charges nothing. Till 2 loads DAV 711 and runs on; till 1 frees and
# sells it; till 2's F7 cancels its sale the same way. Till 2 loads table 9's bill (the
# back office's pre-sale 900) with Ctrl+M and is killed on its payment screen; till 1
# frees the table, loads it and sells it; till 2's restart cancels it. Each till's Redução
# Z writes its registers file; both printers, both databases and the back office agree to
# the cent: every document sold once, by till 1.
# Played in four stages (PDV_ETAPA, programa-real-comum.sh): both tills' first day and DAV
# 710 left on till 2, killed; DAV 710 sold on till 1 and till 2 restarted, and DAV 711;
# table 9; both tills' Z.
#   programa-real-documento-liberado.sh <pdv executable> <pdv-db executable>
set -euo pipefail
raiz="${PDV_FONTES:-$(cd "$(dirname "$0")/../.." && pwd)}"
# shellcheck source=programa-real-comum.sh
source "$raiz/tests/e2e/programa-real-comum.sh"
argumentos "$@"
trap termina_dois_caixas EXIT

nome=programa-real-documento-liberado
if etapa 1; then
  prepara_pasta "$nome" "$pdvdb" --ramo 2
fi
for n in 2 3 4; do retoma_etapa "$n" "$nome"; done
balcao="$bin/dados/BALCAO.FDB"
caixa2="$base/caixa2"
caixa1_ecf="caixa 1 (ECF ZIVO01NF000000000001)"
caixa2_ecf="caixa 2 (ECF ZIVO01NF000000000002)"
pdv1="$bin/dados/PDV.FDB"
pdv2="$caixa2/dados/PDV.FDB"

# mata_caixa: the current till killed (a power cut), its display left.
mata_caixa() {
  kill -KILL "$pdv_pid"
  wait "$pdv_pid" 2>/dev/null || true
  pdv_pid=""
}
# religa_caixa2 [message]: till 2 started again on its open movement (a display of its own),
# the message its start shows after the movement's confirmation answered.
religa_caixa2() {
  if [ "$caixa_atual" = 1 ]; then guarda_caixa 1; fi
  inicia_caixa 2 "$caixa2" "$base/C2" "$pdv"
  caixa_atual=2
  responde "Arquivo armazenado em:"
  responde "Este Emulador destina-se"
  senha_do_movimento
  [ -z "${1:-}" ] || responde "$1"
  janela "Cupom Fiscal"
}
# libera <kind 1..3> <number> <holder's message> <freed message>: the manager's "Libera
# Documento de Outro Caixa" (the manager menu's fourteenth row), the holder named and the
# freeing confirmed, the manager's login.
libera() {
  menu_gerente 13
  espera "entrada: Libera Documento de Outro Caixa"
  janela "Libera Documento de Outro Caixa"
  digita "$1"
  tecla Return
  espera "entrada: Libera Documento de Outro Caixa"
  janela "Libera Documento de Outro Caixa"
  digita "$2"
  tecla Return
  responde "$3"
  entra_gerente
  responde "$4"
  tecla Escape Escape
  janela "Cupom Fiscal"
}
# Ctrl+M, table 9: its bill loaded into a sale, its item printed (each till's third).
carrega_mesa_9() {
  tecla ctrl+m
  espera "tela: TFImportaNumero"
  janela "Carrega Comanda / Mesa"
  digita 9
  tecla F12
  some "Carrega Comanda / Mesa"
  impresso_vezes 3 "001 7890000000017"
}
# The COO of till 1's finished sale of the document Coluna names (ID_ECF_DAV 710 ...).
cupom1() { consulta "select COO from ECF_VENDA_CABECALHO where STATUS_VENDA = 'F' and $1" "$pdv1"; }

# ---- The first stage: both tills' day opened; DAV 710 loaded on till 2, which is killed.
if etapa 1; then
{
  produtos_do_cardapio
  cat <<'FIM'
insert into TBPARAMETROS (ID, PERGDIVIDE, PERGDESCONTO, PERGTAXA, PERGCOUVER, BLOQMESA, COUVERART, CONSUMACAO, PERGPDV)
  values (1, 'NAO', 'NAO', 'NAO', 'NAO', 'NAO', 0, 0, 'NAO');
insert into DAV_CABECALHO (ID, NUMERO_DAV, NOME_DESTINATARIO, CPF_CNPJ_DESTINATARIO, DATA_EMISSAO, HORA_EMISSAO,
  SITUACAO, SUBTOTAL, DESCONTO, ACRESCIMO, VALOR)
  values (710, '710', 'CLIENTE DO DAV', '', current_date, '09:30:00', 'P', 20, 0, 0, 20);
insert into DAV_DETALHE (ID_DAV_CABECALHO, NUMERO_DAV, DATA_EMISSAO, ID_PRODUTO, ITEM, QUANTIDADE, VALOR_UNITARIO,
  VALOR_TOTAL, CANCELADO, GTIN_PRODUTO, NOME_PRODUTO, UNIDADE_PRODUTO)
  values (710, '710', current_date, 9901, 1, 2, 10, 20, 'N', '7890000000017', 'PRODUTO TESTE TRIBUTADO', 'UN');
insert into DAV_CABECALHO (ID, NUMERO_DAV, NOME_DESTINATARIO, CPF_CNPJ_DESTINATARIO, DATA_EMISSAO, HORA_EMISSAO,
  SITUACAO, SUBTOTAL, DESCONTO, ACRESCIMO, VALOR)
  values (711, '711', 'OUTRO CLIENTE', '', current_date, '09:40:00', 'P', 30, 0, 0, 30);
insert into DAV_DETALHE (ID_DAV_CABECALHO, NUMERO_DAV, DATA_EMISSAO, ID_PRODUTO, ITEM, QUANTIDADE, VALOR_UNITARIO,
  VALOR_TOTAL, CANCELADO, GTIN_PRODUTO, NOME_PRODUTO, UNIDADE_PRODUTO)
  values (711, '711', current_date, 9901, 1, 3, 10, 30, 'N', '7890000000017', 'PRODUTO TESTE TRIBUTADO', 'UN');
commit;
FIM
} | sql_em "$balcao"
PDV_DRIVE_C="$base/C2" com_atalho bash "$raiz/scripts/primeira-execucao.sh" "$caixa2" "$pdvdb" --ramo 2 --caixa 2 \
  --balcao "$balcao" >/dev/null
inicia_display
inicia_gerenciador
inicia_programa "$pdv"
abre_o_dia
guarda_caixa 1
inicia_caixa 2 "$caixa2" "$base/C2" "$pdv"
caixa_atual=2
abre_o_dia
carrega_primeiro_dav
impresso "001 7890000000017"
espera_consulta "select count(*) from ECF_VENDA_DETALHE" "1" "$pdv2"
mata_caixa
confere "select SITUACAO, TERMINAL_RESERVA from DAV_CABECALHO where ID = 710" "P 2/ZIVO01NF000000000002" "$balcao"
caixa 1
encerra_programa
fim_da_etapa 1
fi

# ---- The second stage: DAV 710 freed and sold on till 1, till 2 restarted; DAV 711.
if etapa 2; then
reinicia_caixa "$pdv"
caixa_atual=1
libera 2 710 "O DAV 710 está preso pelo $caixa2_ecf." "O DAV 710 foi liberado do $caixa2_ecf: qualquer caixa pode vendê-lo agora."
carrega_primeiro_dav
impresso "001 7890000000017"
paga_em_dinheiro "20,00"
coo710=$(cupom1 "ID_ECF_DAV = 710")
confere "select SITUACAO, COO, TERMINAL_RESERVA from DAV_CABECALHO where ID = 710" \
  "E $coo710 1/ZIVO01NF000000000001" "$balcao"
# Till 2's restart: its coupon of DAV 710 cancelled, nothing charged.
religa_caixa2 "O DAV 710 (R\$ 20,00) foi vendido no $caixa1_ecf, cupom nº $coo710."
confere "select STATUS_VENDA, CUPOM_CANCELADO, ID_ECF_DAV from ECF_VENDA_CABECALHO" "C S 710" "$pdv2"
# DAV 711 loaded on till 2, which runs on while till 1 frees and sells it.
carrega_primeiro_dav
impresso_vezes 2 "001 7890000000017"
espera_consulta "select count(*) from ECF_VENDA_CABECALHO where STATUS_VENDA = 'A'" "1" "$pdv2"
caixa 1
libera 2 711 "O DAV 711 está preso pelo $caixa2_ecf." "O DAV 711 foi liberado do $caixa2_ecf: qualquer caixa pode vendê-lo agora."
carrega_primeiro_dav
impresso_vezes 2 "001 7890000000017"
paga_em_dinheiro "30,00"
coo711=$(cupom1 "ID_ECF_DAV = 711")
# Till 2's F7: no payment screen; the sale cancelled, the cashier told.
caixa 2
janela "Cupom Fiscal"
tecla F7
responde "O DAV 711 (R\$ 30,00) foi vendido no $caixa1_ecf, cupom nº $coo711."
janela "Cupom Fiscal"
confere "select STATUS_VENDA, CUPOM_CANCELADO, ID_ECF_DAV from ECF_VENDA_CABECALHO order by ID" "C S 710 C S 711" "$pdv2"
confere "select SITUACAO, COO, TERMINAL_RESERVA from DAV_CABECALHO where ID = 711" \
  "E $coo711 1/ZIVO01NF000000000001" "$balcao"
encerra_programa
so_mensagens "Arquivo armazenado em:" "Este Emulador destina-se" "Movimento aberto com sucesso." "O DAV 710 (R" \
  "O DAV 711 (R"
caixa 1
encerra_programa
so_mensagens "Arquivo armazenado em:" "Este Emulador destina-se" "Movimento aberto com sucesso." "O DAV 71"
fim_da_etapa 2
fi

# ---- The third stage: table 9's bill loaded on till 2, killed on its payment screen;
# freed and sold on till 1; till 2 restarted.
if etapa 3; then
{
  for i in 1 2; do
    printf "insert into TBCOMANDA_DETALHE (MESA, DATA, HORA, ITEM, ID_COMANDA, ID_VENDEDOR, CODIGO_INTERNO, QTDE, VALOR,
  TOTAL, TIPO_COMANDA, UNIDADE, PRODUTO, GTIN, ECF_ICMS_ST, STATUS, SEL, CANCELADO) values (9, current_date,
  '00:00:00', 0, 0, 1, '7890000000017', 1, 10, 10, 'MESA', 'UN', 'PRODUTO TESTE TRIBUTADO', '7890000000017', 'FF', 'A',
  'S', 'N');\n"
  done
  cat <<'FIM'
insert into PRE_VENDA_CABECALHO (ID, ID_PESSOA, ID_EMPRESA, DATA_PV, HORA_PV, SITUACAO, NOME_DESTINATARIO,
  CPF_CNPJ_DESTINATARIO, VALOR, SUBTOTAL, DESCONTO, ACRESCIMO, TAXA_DESCONTO, TAXA_ACRESCIMO, FPGTO, MESA)
  values (900, 1, 1, current_date, '23:59:59', 'P', 'CONSUMIDOR FINAL', '', 20, 20, 0, 0, 0, 0, 1, '9');
insert into PRE_VENDA_DETALHE (ID_PRE_VENDA_CABECALHO, ID_PRODUTO, ITEM, QUANTIDADE, VALOR_UNITARIO, VALOR_TOTAL,
  CANCELADO, GTIN_PRODUTO, NOME_PRODUTO, UNIDADE_PRODUTO, ECF_ICMS_ST)
  values (900, 9901, 1, 2, 10, 20, 'N', '7890000000017', 'PRODUTO TESTE TRIBUTADO', 'UN', '18');
update TBCOMANDA_DETALHE set ID_PRE_VENDA = 900 where MESA = 9 and STATUS = 'A';
commit;
FIM
} | sql_em "$balcao"
reinicia_caixa "$pdv"
caixa_atual=1
religa_caixa2
carrega_mesa_9
tecla F7
espera "tela: TFEfetuaPagamento"
janela "Efetua Pagamento para Encerrar Venda"
mata_caixa
confere "select SITUACAO, TERMINAL_RESERVA from PRE_VENDA_CABECALHO where ID = 900" "P 2/ZIVO01NF000000000002" "$balcao"
caixa 1
libera 3 9 "A mesa 9 está presa pelo $caixa2_ecf." "A mesa 9 foi liberada do $caixa2_ecf: qualquer caixa pode vendê-la agora."
carrega_mesa_9
paga_em_dinheiro "20,00"
coo900=$(cupom1 "ID_ECF_PRE_VENDA_CABECALHO = 900")
confere "select SITUACAO, COO, TERMINAL_RESERVA from PRE_VENDA_CABECALHO where ID = 900" \
  "E $coo900 1/ZIVO01NF000000000001" "$balcao"
confere "select STATUS from TBCOMANDA_DETALHE where MESA = 9" "F F" "$balcao"
religa_caixa2 "A Pré-Venda 900 da mesa 9 (R\$ 20,00) foi vendida no $caixa1_ecf, cupom nº $coo900."
confere "select STATUS_VENDA, CUPOM_CANCELADO, ID_ECF_PRE_VENDA_CABECALHO from ECF_VENDA_CABECALHO where ID_ECF_PRE_VENDA_CABECALHO is not null" \
  "C S 900" "$pdv2"
encerra_programa
caixa 1
encerra_programa
fim_da_etapa 3
fi

# ---- The fourth stage: both tills' Z; the printers, the databases and the back office.
reinicia_caixa "$pdv"
caixa_atual=1
# Till 1: the opening 100,00 and the three documents, 20,00 + 30,00 + 20,00.
reducao_z "170,00"
encerra_programa
religa_caixa2
# Till 2: its opening only; its three coupons cancelled.
reducao_z "100,00"
encerra_programa
confere_arquivos_legais "$base/bin"
confere_arquivos_legais "$caixa2"
confere "select STATUS_VENDA, VALOR_FINAL from ECF_VENDA_CABECALHO order by ID" \
  "F 20.0000 F 30.0000 F 20.0000" "$pdv1"
confere "select count(*) from ECF_VENDA_CABECALHO where STATUS_VENDA <> 'C' or CUPOM_CANCELADO <> 'S'" "0" "$pdv2"
confere "select count(*) from ECF_TOTAL_TIPO_PGTO where ESTORNO = 'N'" "0" "$pdv2"
confere "select sum(VALOR) from ECF_TOTAL_TIPO_PGTO where ESTORNO = 'N'" "70.0000" "$pdv1"
for total in 20,00 30,00 20,00; do
  grep -a "TOTAL" "$bin/cupom.txt" | grep -q -F "$total" || falha "till 1 printed no coupon of $total"
done
# The back office: each document closed once, with till 1's coupon.
for doc in "DAV_CABECALHO 710 ID_ECF_DAV = 710" "DAV_CABECALHO 711 ID_ECF_DAV = 711" \
  "PRE_VENDA_CABECALHO 900 ID_ECF_PRE_VENDA_CABECALHO = 900"; do
  read -r tabela id condicao <<<"$doc"
  confere "select SITUACAO, COO from $tabela where ID = $id" "E $(cupom1 "$condicao")" "$balcao"
done
for pasta in "$bin" "$caixa2"; do
  [ ! -e "$pasta/DocumentosVendidos.ini" ] || falha "a close was left pending in $pasta: $(cat "$pasta/DocumentosVendidos.ini")"
done
echo "programa-real-documento-liberado: each document was charged once, by the till that held it"
