#!/usr/bin/env bash
# The program as a shop gets it: a program folder made by the first-run routine of
# scripts/run.sh (no configuration by the test), the real executable on a virtual X
# display, and the day played with key events from outside the process (xdotool):
# login and movement with 100,00, three starter products (by GTIN, with "2*", found
# with F6), an item cancelled, a discount, cash with change, a withdrawal, the closing
# with counted amounts, the Redução Z, a legal file from the fiscal menu, the opening
# fund and the withdrawal in the back office's cash book, the shutdown. Then the
# database and the printer's file are checked.
#   programa-real.sh <pdv executable> <pdv-db executable>
# The program logs every message and screen it shows (category pdv.dialogos); the
# test waits for those lines before it answers them.
set -euo pipefail
pdv="$1"
pdvdb="$2"
raiz="${PDV_FONTES:-$(cd "$(dirname "$0")/../.." && pwd)}"
# shellcheck source=programa-real-comum.sh
source "$raiz/tests/e2e/programa-real-comum.sh"
trap termina EXIT

prepara_pasta programa-real "$pdvdb"
inicia_display
inicia_gerenciador
inicia_programa "$pdv"

abre_movimento

# The sale: 10,00 by GTIN, 2 x 5,50 with "2*", 12,90 found with F6, the last one
# cancelled, a final value of 20,00, 50,00 in cash.
digita 7890000000017; tecla Return
impresso "001 7890000000017"
digita "2*7890000000024"; tecla Return
impresso "002 7890000000024"
tecla F6
espera "tela: TFImportaProduto"
janela "Localiza Produto"
tecla F2
dorme 0.5
tecla F12
some "Localiza Produto"
impresso "003 7890000000031"
tecla F8
login
espera "tela: TFExcluiProdutoVenda"
janela "Localiza Produto da Venda para Exclusão"
digita 3; tecla Return
dorme 0.5
tecla F12
some "Localiza Produto da Venda para Exclusão"
impresso "CANCELADO ITEM: 003"
tecla F10
login
espera "tela: TFDescontoAcrescimo"
janela "Desconto ou Acréscimo"
digita "20,00"
tecla F12
some "Desconto ou Acréscimo"
pagamento
paga D "50,00"
gaveta "TROCO"

# A withdrawal of 30,00 (manager menu, "Sangria").
sangria "30,00" RETIRADA

# The Redução Z (manager menu): it closes the movement first on the closing screen,
# with the counted cash (100,00 + 20,00 - 30,00) typed in, then the emulator is
# activated again and the registers file of the day is written.
reducao_z "90,00"

# A legal file from the fiscal menu: the products table.
tecla F4
espera "tela: QDialog"
janela "Menu Fiscal"
tecla alt+p
responde "Deseja gerar o arquivo da Tabela de Produtos?"
responde "Arquivo armazenado em: $bin/PAF_P.txt"

# The back office's cash book: the first run switched LANCACAIXA on (PARAM.ini), so the
# integration thread copies the opening fund (a top-up) and the withdrawal into TBCAIXA.
espera_consulta "select TIPO, DESCRICAO, VALOR from TBCAIXA where TIPO in ('A', 'R') order by TIPO" \
  "A SUPRIMENTO 100.0000 R SANGRIA 30.0000" "$bin/dados/BALCAO.FDB"

# The end of the day.
encerra_programa

# No message but the program's own questions and notices of the day.
so_mensagens "Arquivo armazenado em:" "Este Emulador destina-se" "Movimento aberto com sucesso." \
  "Movimento encerrado com sucesso." "Tem Certeza Que Deseja Executar a Redução Z?" "Redução Z emitida:" \
  "Deseja gerar o arquivo da Tabela de Produtos?"

# The database: one finished sale of 20,00 with its third item cancelled, the
# withdrawal, the counted cash, the closed movement and the Redução Z's R02.
confere "select STATUS_VENDA, VALOR_FINAL from ECF_VENDA_CABECALHO" "F 20.0000"
confere "select ITEM, CANCELADO from ECF_VENDA_DETALHE order by ITEM" "1 N 2 N 3 S"
confere "select VALOR, DESCRICAO from ECF_SANGRIA" "30.0000 RETIRADA"
confere "select TIPO_PAGAMENTO, VALOR from ECF_FECHAMENTO" "DINHEIRO 90.0000"
confere "select STATUS_MOVIMENTO from ECF_MOVIMENTO" "F"
confere "select count(*) from R02" "1"
r03=$(consulta "select count(*) from R03")
[ "${r03:-0}" -gt 0 ] || falha "the Redução Z left no R03 rows"
# The Z took the sold items out of the back office's stock (one of the first product,
# two of the second; the cancelled third item not) and marked them transferred.
confere "select ID, QTD_ESTOQUE from PRODUTO order by ID" "9901 99.0000 9902 98.0000 9903 50.0000" \
  "$bin/dados/BALCAO.FDB"
confere "select ITEM, TRANSFERIDO from ECF_VENDA_DETALHE order by ITEM" "1 S 2 S 3 <null>"

# The printer's file: the opening report, the sale with its change, the withdrawal,
# the closing report and the Redução Z; the legal file signed.
for texto in "ABERTURA DE CAIXA" "CANCELADO ITEM: 003" "TROCO" "SANGRIA" "FECHAMENTO DE CAIXA" "REDUCAO Z"; do
  grep -q -F -- "$texto" "$bin/cupom.txt" || falha "the printer's file lacks \"$texto\""
done
tail -n 1 "$bin/PAF_P.txt" | grep -q "^EAD[0-9A-F]\{256\}" || falha "PAF_P.txt is not signed"
# The day's registers file written after the Z holds its R records.
registros=$(ls "$bin"/0NF*.txt 2>/dev/null | head -n 1)
[ -n "$registros" ] || falha "no registers file after the Z"
for r in R01 R02 R03 R04 R05 R07; do
  grep -q "^$r" "$registros" || falha "the registers file lacks $r"
done
echo "programa-real: the day ran through the program"
