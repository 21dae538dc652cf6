#!/usr/bin/env bash
# A shop that sells what its back office prepared, through the real program on a
# folder made by the first-run routine: the back office's pre-sale and DAV rows are
# written into dados/BALCAO.FDB as a back office writes them; a pre-sale number that
# does not exist, then the pre-sale and the DAV loaded with F3 and paid in cash; after
# those loads (which close the back-office connection) a manager login, a cancelled
# coupon and the table map (F11) still work, and the back office holds both as sold.
# Then a second till of the shop is made on the same back office (--caixa 2 --balcao)
# and its own number and serial are checked.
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
# The table map (F11) shows and closes.
tecla F11
espera "tela: TFrmMesas"
janela "Quellvar - Cotrole de Mesas.*"
tecla Escape
some "Quellvar - Cotrole de Mesas.*"

encerra_programa
so_mensagens "Arquivo armazenado em:" "Este Emulador destina-se" "Movimento aberto com sucesso." \
  "Pré-Venda inexistente ou já efetivada/mesclada." "Deseja cancelar o cupom atual?"

# The sales: the pre-sale and the DAV finished, the third coupon cancelled.
confere "select STATUS_VENDA, VALOR_FINAL, coalesce(ID_ECF_PRE_VENDA_CABECALHO, 0), coalesce(ID_ECF_DAV, 0) from ECF_VENDA_CABECALHO order by ID" \
  "F 21.0000 500 0 F 20.0000 0 600 C 5.5000 0 0"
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
echo "programa-real-prevenda: the pre-sale and the DAV were sold through the program"
