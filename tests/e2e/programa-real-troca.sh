#!/usr/bin/env bash
# A till's fiscal printer replaced mid-month on the real program of a first-run folder,
# under a window manager, on the plain-printer emulator, its clock moved a day at a time
# (libfaketime), then a backup of its database from before the swap put back:
# - the first printer (ZIVO01NF000000000001) sells and closes two days (Z 1 and 2); the
#   database is copied aside after the first; the technician's new printer memory
#   (scripts/primeira-execucao.sh --nova-impressora 2) takes its place, the old
#   printer's memory and paper kept aside;
# - the start refuses the new printer (ZIVO01NF000000000002) until a manager registers
#   it: its row numbered 002 as it reports itself, its own registration (R01); it sells
#   and closes the month's last day and the next month's first (its Z 1 and 2);
# - the copy of the first day put back: the start registers the printer again, names the
#   three Z's the copy lacks (the old printer's Z 2, rebuilt from its day's registers
#   file; the new printer's Z 1 and 2, from its memory) with the sales it lacks, and is
#   killed at that message; the start after it rebuilds them, keeps the new printer's
#   registers files, and the day sells and closes with Z 3.
# Then R02 holds every Z of both printers under its own serial, and the Sintegra and SPED
# Fiscal files of March and April agree with each printer's memory
# (tests/e2e/arquivos-legais.py, once per printer). Played in three stages (PDV_ETAPA,
# programa-real-comum.sh): the first printer's days; the new printer's days; the copy
# put back.
#   programa-real-troca.sh <pdv executable> <pdv-db executable>
set -euo pipefail
raiz="${PDV_FONTES:-$(cd "$(dirname "$0")/../.." && pwd)}"
# shellcheck source=programa-real-comum.sh
source "$raiz/tests/e2e/programa-real-comum.sh"
argumentos "$@"
faketime_necessario

antiga=ZIVO01NF000000000001
nova=ZIVO01NF000000000002
# One coupon of 10,00 at 18 % and 2 x 5,50 under substitution, paid with 30,00.
venda() {
  marca
  digita 7890000000017
  tecla Return
  novo "001 7890000000017"
  marca
  digita "2*7890000000024"
  tecla Return
  novo "002 7890000000024"
  paga_em_dinheiro "30,00"
}
# The X reading the printer asks for on a new day.
leitura_x() {
  marca
  responde "É necessário emitir uma Leitura X. Deseja fazer isso agora?"
  novo "LEITURA X"
}
# The printer a manager registers at the start: its refusal, the question, the login.
registra_nova() {
  responde "A impressora fiscal conectada (série $nova) não é a impressora deste caixa (série $antiga)."
  responde "Registrar a impressora fiscal de série $nova como a nova impressora deste caixa?"
  entra_gerente
  responde "Impressora fiscal de série $nova registrada como a impressora deste caixa."
}
# A day after the printer's last Z: the start, the X reading that opens the day, the
# movement, a coupon, the Z.
dia_seguinte() {
  inicia_no_dia "$1"
  responde "Arquivo armazenado em:"
  responde "Este Emulador destina-se"
  leitura_x
  inicia_movimento
  venda
  reducao_z "130,00"
  encerra_programa
}

dias=(2025-03-27 2025-03-28 2025-03-31 2025-04-01 2025-04-02)
if etapa 1; then
  prepara_pasta programa-real-troca "$pdvdb"
  # The accountant the SPED file names, as the back office loads it.
  contador_da_carga "$bin/dados/PDV.FDB"
  inicia_display
  inicia_gerenciador

  # ---- The first printer's two days; the database copied aside after the first.
  inicia_no_dia "${dias[0]}"
  abre_o_dia
  venda
  reducao_z "130,00"
  encerra_programa
  cp "$bin/dados/PDV.FDB" "$base/PDV-primeiro-dia.FDB"
  dia_seguinte "${dias[1]}"
  confere "select SERIE_ECF || ':' || CRZ from R02 order by ID" "$antiga:1 $antiga:2"

  # ---- The technician's new printer: the old one's memory and paper kept aside.
  PDV_DRIVE_C="$base/C" com_atalho bash "$raiz/scripts/primeira-execucao.sh" "$bin" "$pdvdb" --nova-impressora 2 \
    >/dev/null
  [ -f "$bin/impressoras-retiradas/$antiga/ZIVoECF001.INI" ] || falha "the old printer's memory was not kept"
  grep -q "^NumSerie=$nova" "$bin/ZIVoECF001.INI" || falha "the new printer's memory"
  mv "$bin/cupom.txt" "$bin/impressoras-retiradas/$antiga/cupom.txt"
  fim_da_etapa 1
fi

retoma_etapa 2 programa-real-troca
if etapa 2; then
  # ---- The new printer registered by a manager; its two days across the month's end.
  inicia_no_dia "${dias[2]}"
  responde "Arquivo armazenado em:"
  responde "Este Emulador destina-se"
  registra_nova
  inicia_movimento
  venda
  reducao_z "130,00"
  encerra_programa
  confere "select ID || ':' || NUMERO || ':' || ECF_IMPRESSORA from ECF_IMPRESSORA where SERIE = '$nova'" "2:2:002"
  confere "select count(*) from R01 where SERIE_ECF = '$nova'" "1"
  dia_seguinte "${dias[3]}"
  confere "select SERIE_ECF || ':' || CRZ from R02 order by ID" "$antiga:1 $antiga:2 $nova:1 $nova:2"
  so_mensagens "Arquivo armazenado em:" "Este Emulador destina-se" "Movimento aberto com sucesso." \
    "Movimento encerrado com sucesso." "Tem Certeza Que Deseja Executar a Redução Z?" "Redução Z emitida:" \
    "É necessário emitir uma Leitura X." "não é a impressora deste caixa" "Registrar a impressora fiscal de série" \
    "registrada como a impressora deste caixa."
  fim_da_etapa 2
fi

retoma_etapa 3 programa-real-troca

# ---- The copy of the first day put back (the registers files on disk stay): the start
# registers the printer again and names what the copy lacks; killed at that message.
cp "$base/PDV-primeiro-dia.FDB" "$bin/dados/PDV.FDB"
inicia_no_dia "${dias[4]}"
responde "Arquivo armazenado em:"
responde "Este Emulador destina-se"
registra_nova
espera "mensagem: Redução Z 1 de 31/03/2025 não está no banco."
linha=$(sed -n "${lidas}p" "$log")
for trecho in "Redução Z 2 de 01/04/2025 não está no banco." \
  "Redução Z 2 de 28/03/2025 da impressora de série $antiga não está no banco." \
  "28/03/2025, impressora de série $antiga (COO" "venda bruta de R\$ 21,00 na impressora; 0 cupom(ns)"; do
  [[ "$linha" == *"$trecho"* ]] || falha "the start's message lacks \"$trecho\": $linha"
done
kill -KILL "$pdv_pid"
wait "$pdv_pid" 2>/dev/null || true
pdv_pid=""
confere "select count(*) from R02" "1"

# ---- Started again (the printer registered before the kill): the same Z's named and
# rebuilt; the new printer's registers files kept; a day.
inicia_no_dia "${dias[4]}"
responde "Arquivo armazenado em:"
responde "Este Emulador destina-se"
responde "Redução Z 1 de 31/03/2025 não está no banco."
responde "Arquivo mantido em:"
responde "Arquivo mantido em:"
leitura_x
inicia_movimento
venda
reducao_z "130,00"
confere "select SERIE_ECF || ':' || CRZ || ':' || coalesce(RECONSTRUIDA, 'N') from R02 order by SERIE_ECF, CRZ" \
  "$antiga:1:N $antiga:2:S $nova:1:S $nova:2:S $nova:3:N"
confere "select NUMERO_SERIE_ECF || ':' || CRZ from SINTEGRA_60M order by NUMERO_SERIE_ECF, CRZ" \
  "$antiga:1 $antiga:2 $nova:1 $nova:2 $nova:3"
arquivos_do_mes 01032025 01042025
sintegra_marco="${arquivos_sintegra[0]}"
sped_marco="${arquivos_sped[0]}"
sintegra_abril="${arquivos_sintegra[1]}"
sped_abril="${arquivos_sped[1]}"
encerra_programa
so_mensagens "Arquivo armazenado em:" "Este Emulador destina-se" "Movimento aberto com sucesso." \
  "Movimento encerrado com sucesso." "Tem Certeza Que Deseja Executar a Redução Z?" "Redução Z emitida:" \
  "É necessário emitir uma Leitura X." "não é a impressora deste caixa" "Registrar a impressora fiscal de série" \
  "registrada como a impressora deste caixa." "não está no banco." "Arquivo mantido em:" \
  "Deseja gerar o arquivo do SINTEGRA" "Deseja gerar o arquivo do SPED FISCAL"

# Each printer's Z's in the month's files under its own serial, as its memory keeps them:
# the old printer's in March, the new printer's in March and April.
confere_arquivos_legais "$bin" --memoria "$bin/impressoras-retiradas/$antiga" --outra-impressora "$nova" \
  --sped "$sped_marco" --sintegra "$sintegra_marco"
confere_arquivos_legais "$bin" --outra-impressora "$antiga" --sped "$sped_marco" --sintegra "$sintegra_marco"
confere_arquivos_legais "$bin" --outra-impressora "$antiga" --sped "$sped_abril" --sintegra "$sintegra_abril"
grep -q "|C400|2D|.*|$antiga|" "$sped_marco" && grep -q "|C400|2D|.*|$nova|2|" "$sped_marco" ||
  falha "the March SPED lacks a printer's C400: $(grep '|C400|' "$sped_marco")"
! grep -q "|C400|.*|$antiga|" "$sped_abril" || falha "the April SPED names the old printer"
echo "programa-real-troca: a printer replaced mid-month and a copy of before the swap put back: every Z of both printers rebuilt, each under its own serial in R02, Sintegra and the SPED of both months"
