#!/usr/bin/env bash
# A cashier at a scanner's speed, under a window manager (openbox), on the real program
# of a first-run folder driven from outside (xdotool), never with the mouse: bursts of
# codes typed as a scanner sends them, each line ended by CR, LF or CR LF, every item on
# the coupon once and in the order sent; each burst typed right after the sale before
# (the export window closes by itself meanwhile). The keyboard stays with the program
# after Esc on "Inicia Movimento", after a back-office load and after a sale resumed at a
# restart (the next code typed sells). An error box opened by a code at a scanner's speed
# stays up until the cashier answers it. A new shop takes a cheque: the customer typed
# with F1, whom the till did not know, becomes the sale's and the cheque's. In a second
# stage (PDV_ETAPA=2, on the folder the first left) a load is dropped in the shared folder
# while codes are typed at 1 ms a key, and imported between two sales while the next
# customer's codes come: every code sold once, in order.
#   programa-real-leitor.sh <pdv executable> <pdv-db executable>
set -euo pipefail
raiz="${PDV_FONTES:-$(cd "$(dirname "$0")/../.." && pwd)}"
# shellcheck source=programa-real-comum.sh
source "$raiz/tests/e2e/programa-real-comum.sh"
argumentos "$@"

if etapa 1; then
prepara_pasta programa-real-leitor "$pdvdb"
inicia_display
inicia_gerenciador

# Esc on the opening screen: the terminal stays for queries only, and the sale screen
# holds the keyboard (a key typed reaches it).
inicia_programa "$pdv"
responde "Arquivo armazenado em:"
responde "Este Emulador destina-se"
espera "tela: TFIniciaMovimento"
janela "Inicia Movimento do Terminal de Caixa"
tecla Escape
janela "Cupom Fiscal"
digita 7
responde "Sistema somente consulta!"
janela "Cupom Fiscal"
encerra_programa

inicia_programa "$pdv"
abre_o_dia

# A quantity mistyped at a scanner's speed: "Quantidade inválida." opens at the "*" and
# stays up under the rest of the code and its Enter (keys without a pause are no
# answer); the cashier's own Enter closes it, and nothing was sold.
quantidade_invalida_no_leitor() {
  digita $'10000*7890000000017\r'
  espera "mensagem: Quantidade inválida."
  espera "tecla descartada: Return"
  xdotool search --onlyvisible --name '^Erro$' >/dev/null || falha "the error box did not stay up"
  janela "Erro"
  descansa_teclado
  tecla Return
  some "Erro"
  janela "Cupom Fiscal"
  confere "select count(*) from ECF_VENDA_CABECALHO" "0"
}
quantidade_invalida_no_leitor

# Three sales of 15 codes each, sent as a scanner sends them (15 ms a key), one line
# ending a sale, each burst typed right after the drawer banner of the sale before.
codigos=(7890000000017 7890000000024 7890000000031)
ordem=(0 1 2 2 0 1 1 2 0 0 0 2 1 2 1)
fins=($'\r' $'\n' $'\r\n')
vendidos=0
for venda in 1 2 3; do
  texto=""
  esperado=""
  for ((i = 0; i < ${#ordem[@]}; i++)); do
    c=${codigos[$(((ordem[i] + venda) % 3))]}
    texto+="$c${fins[$((venda - 1))]}"
    esperado+="${esperado:+ }$c"
  done
  pausa_entre_teclas
  xdotool type --delay 15 "$texto"
  vendidos=$((vendidos + ${#ordem[@]}))
  espera_itens "$vendidos"
  dorme 0.5
  [ "$(itens_impressos)" -eq "$vendidos" ] || falha "sale $venda: $(itens_impressos) items printed, not $vendidos"
  [ "$(itens_da_venda "$venda")" = "$esperado" ] || falha "sale $venda sold \"$(itens_da_venda "$venda")\""
  pagamento
  paga D "1000,00"
  gaveta "TROCO"
done

# A new shop's cheque: the customer typed with F1 (a CPF the till does not know) opens
# the sale and is the cheque's customer.
tecla F1
espera "tela: TFIdentificaCliente"
janela "Identificação do Cliente"
digita 52998224725
tecla Return
digita "JOSE DA SILVA"
tecla F12
some "Identificação do Cliente"
janela "Cupom Fiscal"
digita 7890000000017; tecla Return
espera_itens $((vendidos + 1))
vendidos=$((vendidos + 1))
pagamento
digita CH
tecla Tab
espera "tela: TFCheques"
janela "Cadastro de Cheques"
tecla Tab
digita 1234; tecla Tab
digita 55555-6; tecla Tab
digita 100200; tecla Tab
tecla F12
gaveta "CHEQUE"

# A load from the back office, claimed already: a product of its own, imported at the
# till's poll; its code typed once the load is in sells at once.
{
  printf 'PRODUTO|9904|2|7890000000048|9904|PRODUTO DA CARGA|PRODUTO DA CARGA|PRODUTO DA CARGA|3.25|0|5000|0|'
  printf '50000|A|T|21069090|00|2024-03-10|0|0|0|0|18|000|5102|03T1800|18|0|T|TRIPA|5|\r\n'
} | importa_carga
digita 7890000000048; tecla Return
espera_itens $((vendidos + 1))
vendidos=$((vendidos + 1))
digita 7890000000024; tecla Return
espera_itens $((vendidos + 1))
vendidos=$((vendidos + 1))

# The till stops with that sale open (its items stored); at the restart the sale is
# resumed, and the next code typed goes on it.
confere "select count(*) from ECF_VENDA_DETALHE where ID_ECF_VENDA_CABECALHO = 5" "2"
kill -KILL "$pdv_pid"
wait "$pdv_pid" 2>/dev/null || true
inicia_programa "$pdv"
responde "Arquivo armazenado em:"
responde "Este Emulador destina-se"
confirma_movimento
digita 7890000000031; tecla Return
espera_itens $((vendidos + 1))
pagamento
paga D "100,00"
gaveta "TROCO"
janela "Cupom Fiscal"
encerra_programa

so_mensagens "Arquivo armazenado em:" "Este Emulador destina-se" "Movimento aberto com sucesso." \
  "Sistema somente consulta!" "Quantidade inválida."

confere "select ID, STATUS_VENDA from ECF_VENDA_CABECALHO order by ID" "1 F 2 F 3 F 4 F 5 F"
# The cheque's customer, registered once by the till with an id of its own range.
confere "select ID, CPF_CNPJ, NOME, TIPO_PESSOA from CLIENTE" "2000000000 52998224725 JOSE DA SILVA F"
confere "select ID_CLIENTE, CPF_CNPJ_CLIENTE from ECF_VENDA_CABECALHO where ID = 4" "2000000000 52998224725"
confere "select C.ID_CLIENTE, B.CODIGO, C.NUMERO_CHEQUE, C.VALOR_CHEQUE from ECF_CHEQUE_CLIENTE C
  join BANCO B on B.ID = C.ID_BANCO" "2000000000 001 100200 10.0000"
# The loaded product and the resumed sale's items, in order.
[ "$(itens_da_venda 5)" = "7890000000048 7890000000024 7890000000031" ] ||
  falha "the resumed sale holds \"$(itens_da_venda 5)\""
fim_da_etapa 1
fi

# ---- A load imported while a scanner sends codes at 1 ms a key.
retoma_etapa 2 programa-real-leitor
inicia_programa "$pdv"
responde "Arquivo armazenado em:"
responde "Este Emulador destina-se"
confirma_movimento
codigos=(7890000000017 7890000000024 7890000000031)
vendidos=$(itens_impressos)
# A load of a few thousand products (its import takes a while), its semaphore dropped
# while the first customer's codes are typed: the sale holds the poll, which runs as soon
# as the sale ends, and the next customer's codes come while the load's strip shows.
mkdir -p "$bin/retaguarda/Caixa1"
/usr/bin/python3 - "$bin/retaguarda/Caixa1/carga.txt" <<'FIM'
import sys
with open(sys.argv[1], "w", newline="") as f:
    for i in range(3000):
        f.write("PRODUTO|%d|2|789%010d|%d|PRODUTO DA CARGA %d|PRODUTO DA CARGA|PRODUTO DA CARGA|3.25|0|5000|0|50000|"
                "A|T|21069090|00|2024-03-10|0|0|0|0|18|000|5102|03T1800|18|0|T|TRIPA|5|\r\n"
                % (30000 + i, 7000000 + i, 30000 + i, i))
FIM
# rajada <sale> <number of codes>: the codes of a sale (in esperado) typed at 1 ms a key,
# each line ended by CR, in the background (rajada_pid).
rajada() {
  local texto="" i c
  esperado=""
  for ((i = 0; i < $2; i++)); do
    c=${codigos[$(((i * 7 + $1) % 3))]}
    texto+="$c"$'\r'
    esperado+="${esperado:+ }$c"
  done
  xdotool type --delay 1 "$texto" &
  rajada_pid=$!
  vendidos=$((vendidos + $2))
}
rajada 6 40
espera_itens $((vendidos - 39))
: >"$bin/retaguarda/Caixa1/semaforo"
wait "$rajada_pid"
espera_itens "$vendidos"
[ "$(itens_da_venda 6)" = "$esperado" ] || falha "sale 6 sold \"$(itens_da_venda 6)\""
pagamento
paga D "1000,00"
gaveta "TROCO"
espera "tela: TFCargaPDV"
rajada 7 40
wait "$rajada_pid"
espera_itens "$vendidos"
dorme 0.5
[ "$(itens_impressos)" -eq "$vendidos" ] || falha "$(itens_impressos) items printed, not $vendidos"
[ "$(itens_da_venda 7)" = "$esperado" ] || falha "sale 7 sold \"$(itens_da_venda 7)\""
[ ! -e "$bin/retaguarda/Caixa1/carga.txt" ] || falha "the load file was not imported"
confere "select count(*) from PRODUTO where ID >= 30000" "3000"
pagamento
paga D "1000,00"
gaveta "TROCO"
janela "Cupom Fiscal"
encerra_programa
so_mensagens "Arquivo armazenado em:" "Este Emulador destina-se"
confere "select ID, STATUS_VENDA from ECF_VENDA_CABECALHO where ID > 5 order by ID" "6 F 7 F"
echo "programa-real-leitor: codes at a scanner's speed, the keyboard, a new shop's cheque and codes typed while a load is imported"
