#!/usr/bin/env bash
# A till whose back office is unreachable when it starts (its back-office database is
# not where the connection file says), through the real program on a folder made by
# the first-run routine: the movement is opened and confirmed with the operator's
# password, and a sale is made and paid; the back office's absence is said as such,
# never as a refused login.
#   programa-real-sem-balcao.sh <pdv executable> <pdv-db executable> [test_e2e executable]
set -euo pipefail
raiz="${PDV_FONTES:-$(cd "$(dirname "$0")/../.." && pwd)}"
# shellcheck source=programa-real-comum.sh
source "$raiz/tests/e2e/programa-real-comum.sh"
argumentos "$@"

prepara_pasta programa-real-sem-balcao "$pdvdb"
mv "$bin/dados/BALCAO.FDB" "$base/BALCAO-fora.FDB"
inicia_display
inicia_gerenciador
inicia_programa "$pdv"
abre_o_dia

digita 7890000000017; tecla Return
impresso "001 7890000000017"
paga_em_dinheiro "10,00"
encerra_programa

grep -q -F "Não foi possível conectar ao Balcão" "$log" || falha "the back office's absence was not said"
grep -F "pdv.dialogos: mensagem:" "$log" | grep -q -F "dados incorretos" && falha "a login was refused"
confere "select STATUS_MOVIMENTO from ECF_MOVIMENTO" "A"
confere "select STATUS_VENDA, VALOR_FINAL from ECF_VENDA_CABECALHO" "F 10.0000"
echo "programa-real-sem-balcao: the till opened, confirmed its movement and sold without its back office"
