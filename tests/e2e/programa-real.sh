#!/usr/bin/env bash
# The program as a shop gets it: a program folder made by the first-run routine of
# scripts/run.sh (no configuration by the test), the real executable on a virtual X
# display, and the day played with key events from outside the process (xdotool):
# login and movement with 100,00, three starter products (by GTIN, with "2*", found
# with F6), an item cancelled, a discount, cash with change, a withdrawal, the closing
# with counted amounts, the Redução Z, a legal file from the fiscal menu, the shutdown.
# Then the database and the printer's file are checked.
#   programa-real.sh <pdv executable> <pdv-db executable>
# The program logs every message and screen it shows (category pdv.dialogos); the
# test waits for those lines before it answers them.
set -euo pipefail
pdv="$1"
pdvdb="$2"
raiz="${PDV_FONTES:-$(cd "$(dirname "$0")/../.." && pwd)}"
# shellcheck source=../support/apaga.sh
source "$raiz/tests/support/apaga.sh"
base="$(mktemp -d "${TMPDIR:-/tmp}/programa-real.XXXXXX")"
bin="$base/bin"
log="$base/pdv.log"
xvfb_pid=""
pdv_pid=""

termina() {
  local rc=$?
  [ -n "$pdv_pid" ] && kill "$pdv_pid" 2>/dev/null && wait "$pdv_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  if [ $rc -ne 0 ] && [ -f "$log" ]; then
    echo "--- the program's log:"
    tail -n 60 "$log"
  fi
  apaga "$base" || rc=1
  exit $rc
}
trap termina EXIT

falha() {
  echo "FALHA: $*" >&2
  exit 1
}

for p in Xvfb xdotool isql-fb; do
  command -v "$p" >/dev/null || falha "$p is missing (scripts/setup.sh installs it)"
done

# The program folder exactly as run.sh's first run makes it.
PDV_DRIVE_C="$base/C" bash "$raiz/scripts/primeira-execucao.sh" "$bin" "$pdvdb" >/dev/null

# A display of its own: Xvfb picks a free number and writes it to the descriptor.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$base/display" >/dev/null 2>&1 &
xvfb_pid=$!
for ((i = 0; i < 200; i++)); do
  [ -s "$base/display" ] && break
  sleep 0.1
done
[ -s "$base/display" ] || falha "Xvfb did not start"
export DISPLAY=":$(head -n 1 "$base/display")"

# The program's own temporary and runtime folders stay inside the test's folder.
mkdir -p -m 700 "$base/tmp" "$base/run"
env -u QT_QPA_PLATFORM -u FIREBIRD TMPDIR="$base/tmp" XDG_RUNTIME_DIR="$base/run" PDV_APP_DIR="$bin" \
  PDV_DRIVE_C="$base/C" "$pdv" >"$log" 2>&1 &
pdv_pid=$!

lidas=0
# Waits for the next log line of the program that holds Texto (fixed text) and
# consumes the log up to it.
espera() {
  local texto="$1" limite=$((${2:-60} * 10)) i n
  for ((i = 0; i < limite; i++)); do
    n=$(tail -n +"$((lidas + 1))" "$log" | grep -n -F -m1 -- "$texto" | cut -d: -f1 || true)
    if [ -n "$n" ]; then
      lidas=$((lidas + n))
      return 0
    fi
    kill -0 "$pdv_pid" 2>/dev/null || falha "the program ended while waiting for: $texto"
    sleep 0.1
  done
  falha "waited in vain for: $texto"
}
# Waits until a visible window has exactly that title, and gives it the keyboard.
janela() {
  local i w
  for ((i = 0; i < 300; i++)); do
    w=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | tail -n 1 || true)
    if [ -n "$w" ]; then
      xdotool windowfocus --sync "$w" 2>/dev/null || true
      sleep 0.2
      return 0
    fi
    sleep 0.1
  done
  falha "no window \"$1\""
}
# Waits until no visible window has that title.
some() {
  local i
  for ((i = 0; i < 300; i++)); do
    xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || { sleep 0.2; return 0; }
    sleep 0.1
  done
  falha "the window \"$1\" stayed"
}
# Waits until the printer's file (the emulator's port) holds Texto (fixed text): the
# program is done with the operation that prints it and takes keys again.
impresso() {
  local i
  for ((i = 0; i < 300; i++)); do
    grep -q -F -- "$1" "$bin/cupom.txt" 2>/dev/null && return 0
    sleep 0.1
  done
  falha "the printer never printed: $1"
}
tecla() { xdotool key --delay 80 "$@"; }
digita() { xdotool type --delay 60 "$1"; }
# A message box of the program answered with Enter (its default button).
responde() {
  espera "mensagem: $1"
  janela "${2:-.*}"
  tecla Return
}
# The manager's login dialog: GERENTE, password 1234.
login() {
  espera "tela: TFLoginGerenteSupervisor"
  janela "Login Gerente/Supervisor"
  digita G
  tecla Return
  digita 1234
  tecla F12
  some "Login Gerente/Supervisor"
}
# The menu of the manager (F2, second row), its row N (0 the first) chosen.
menu_gerente() {
  tecla F2
  sleep 0.5
  tecla Down Return
  login
  local i
  for ((i = 0; i < $1; i++)); do tecla Down; done
  tecla Return
}

# Start: the list of the program's files, the emulator's question, the movement.
responde "Arquivo armazenado em:"
responde "Este Emulador destina-se"
espera "tela: TFIniciaMovimento"
janela "Inicia Movimento do Terminal de Caixa"
tecla Return
digita "100,00"
tecla Return
digita GERENTE; tecla Return; digita 1234; tecla Return
digita GERENTE; tecla Return; digita 1234
tecla F12
responde "Movimento aberto com sucesso."
espera "tela: TFMovimentoAberto"
janela "Movimento Aberto - Confirme Dados"
digita 1234
tecla F12
some "Movimento Aberto - Confirme Dados"
janela "Cupom Fiscal"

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
sleep 0.5
tecla F12
some "Localiza Produto"
impresso "003 7890000000031"
tecla F8
login
espera "tela: TFExcluiProdutoVenda"
janela "Localiza Produto da Venda para Exclusão"
digita 3; tecla Return
sleep 0.5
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
tecla F7
espera "tela: TFEfetuaPagamento"
janela "Efetua Pagamento para Encerrar Venda"
digita D
tecla Tab ctrl+a
digita "50,00"
tecla Return
sleep 0.5
tecla alt+s
espera "tela: TFFechaEfetuaPagamento"
impresso "TROCO"
sleep 0.5
tecla Return
some "Efetua Pagamento para Encerrar Venda"

# A withdrawal of 30,00 (manager menu, "Sangria").
menu_gerente 3
espera "tela: TFValorReal"
janela "Sangria"
tecla ctrl+a
digita "30,00"
tecla Tab
digita RETIRADA
tecla F12
some "Sangria"
impresso "RETIRADA"
tecla Escape Escape
sleep 0.5

# The Redução Z (manager menu): it closes the movement first on the closing screen,
# with the counted cash (100,00 + 20,00 - 30,00) typed in, then the emulator is
# activated again and the registers file of the day is written.
menu_gerente 4
responde "Tem Certeza Que Deseja Executar a Redução Z?"
espera "tela: TFEncerraMovimento"
janela "Encerra Movimento de Caixa"
tecla alt+t
digita D
tecla Tab
digita "90,00"
tecla Return
sleep 0.5
# From the payment type back to the operator's password.
tecla shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab
digita 1234; tecla Return
digita GERENTE; tecla Return
digita 1234
tecla F12
responde "Movimento encerrado com sucesso."
responde "Este Emulador destina-se"
responde "Arquivo armazenado em:"
impresso "REDUCAO Z"

# A legal file from the fiscal menu: the products table.
tecla F4
espera "tela: QDialog"
janela "Menu Fiscal"
tecla alt+p
responde "Deseja gerar o arquivo da Tabela de Produtos?"
responde "Arquivo armazenado em: $bin/PAF_P.txt"

# The end of the day: the shutdown signal ends the program as closing its screen does.
kill -TERM "$pdv_pid"
for ((i = 0; i < 300; i++)); do
  kill -0 "$pdv_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$pdv_pid" 2>/dev/null && falha "the program did not end"
wait "$pdv_pid" || true
pdv_pid=""

# No message but the program's own questions and notices of the day.
inesperadas=$(grep -F "pdv.dialogos: mensagem:" "$log" | grep -v -F -e "Arquivo armazenado em:" \
  -e "Este Emulador destina-se" -e "Movimento aberto com sucesso." -e "Movimento encerrado com sucesso." \
  -e "Tem Certeza Que Deseja Executar a Redução Z?" -e "Deseja gerar o arquivo da Tabela de Produtos?" || true)
[ -z "$inesperadas" ] || falha "unexpected messages: $inesperadas"

# The database: one finished sale of 20,00 with its third item cancelled, the
# withdrawal, the counted cash, the closed movement and the Redução Z's R02.
# consulta <select> [database]: the rows on one line (the till's database by default).
consulta() {
  printf 'set heading off;\n%s;\n' "$1" | isql-fb -q -user SYSDBA "${2:-$bin/dados/PDV.FDB}" | tr -s ' \n' ' ' |
    sed 's/^ //; s/ $//'
}
confere() {
  local obtido
  obtido=$(consulta "$1" "${3:-}")
  [ "$obtido" = "$2" ] || falha "$1: got \"$obtido\", expected \"$2\""
}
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
