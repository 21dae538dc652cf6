#!/usr/bin/env bash
# A till whose back office is unreachable when it starts (its back-office database is
# not where the connection file says), through the real program on a folder made by
# the first-run routine: the movement is opened and confirmed with the operator's
# password, and a sale is made and paid; the back office's absence is said as such,
# never as a refused login. The shop is a restaurant: F11 (the tab check, then the table
# map, which reads the back office) says the back office cannot be reached, and says it again at a second
# F11: the map that failed to open is not left behind. The day's Redução Z is made all the same, and its
# registers file, which lists the back office's DAVs, is said not to be made; the next
# start, with the back office back, makes it and says so.
#   programa-real-sem-balcao.sh <pdv executable> <pdv-db executable> [test_e2e executable]
set -euo pipefail
raiz="${PDV_FONTES:-$(cd "$(dirname "$0")/../.." && pwd)}"
# shellcheck source=programa-real-comum.sh
source "$raiz/tests/e2e/programa-real-comum.sh"
argumentos "$@"

prepara_pasta programa-real-sem-balcao "$pdvdb" --ramo 2
mv "$bin/dados/BALCAO.FDB" "$base/BALCAO-fora.FDB"
inicia_display
inicia_gerenciador
inicia_programa "$pdv"
abre_o_dia

for vez in 1 2; do
  tecla F11
  espera "tela: TFConfMesa"
  janela "Confência"
  tecla Escape
  responde "Não foi possível conectar ao Balcão, tente mais tarde!"
  janela "Cupom Fiscal"
done

digita 7890000000017; tecla Return
impresso "001 7890000000017"
paga_em_dinheiro "10,00"
confere "select STATUS_MOVIMENTO from ECF_MOVIMENTO" "A"
confere "select STATUS_VENDA, VALOR_FINAL from ECF_VENDA_CABECALHO" "F 10.0000"

hoje=$(date +%d/%m/%Y)
pede_reducao_z
responde "O estoque destas vendas não foi baixado na retaguarda"
encerra_e_reduz "110,00" "O arquivo de registros PAF-ECF deste dia não foi gerado:"
grep -F "mensagem: O arquivo de registros PAF-ECF deste dia não foi gerado:" "$log" | tail -n 1 |
  grep -q -F "$hoje: " || falha "the day's registers file's failure does not name the day"
encerra_programa
grep -q -F "Não foi possível conectar ao Balcão" "$log" || falha "the back office's absence was not said"
grep -F "pdv.dialogos: mensagem:" "$log" | grep -q -F "dados incorretos" && falha "a login was refused"
confere "select STATUS_MOVIMENTO from ECF_MOVIMENTO" "F"
confere "select count(*) from R02" "1"
arquivo_do_dia() { ls "$bin"/0NF*"$(date +%d%m%Y)".txt 2>/dev/null | head -n 1; }
[ -z "$(arquivo_do_dia)" ] || falha "a registers file without the back office's records"
[ "$(tr -d '\r' <"$bin/ArquivosZPendentes.txt")" = "$hoje" ] || falha "the day is not left to be made"

# The back office back: the start makes the day's file and says so.
mv "$base/BALCAO-fora.FDB" "$bin/dados/BALCAO.FDB"
inicia_programa "$pdv"
responde "Arquivo armazenado em:"
responde "Este Emulador destina-se"
responde "Arquivos de registros PAF-ECF de Reduções Z que ficaram por gerar, gerados agora: $hoje."
responde "Redução Z emitida:"
janela "Cupom Fiscal"
encerra_programa
[ -n "$(arquivo_do_dia)" ] || falha "no registers file of the day"
grep -q -a "^R04" "$(arquivo_do_dia)" || falha "the day's registers file has no coupon"
cmp -s "$(arquivo_do_dia)" "$bin/REDUCAOZ/$(basename "$(arquivo_do_dia)")" || falha "the REDUCAOZ copy differs"
[ ! -e "$bin/ArquivosZPendentes.txt" ] || falha "files still left to be made"
echo "programa-real-sem-balcao: the till opened, confirmed its movement, sold and closed its day without its back office; the day's registers file made at the next start"
