#!/usr/bin/env bash
# An ordinary day rung as a shop rings it, on the real program of a first-run folder
# (xdotool key events from outside the process, on a 1920x1080 display): quantities typed
# with a keypad's point and with the comma, a sale paid card + cash, the next code typed
# right after the drawer banner, a sale paid cash + cheque (the customer chosen on the
# cheque screen), the fiscal menu closed once with Esc after the identification report,
# the screen laid out at 1366x768 and 1920x1080 from the settings screen, and a KG item
# weighed by a fake scale on a pseudo-terminal (chosen on the same screen), refused when
# the scale is empty or silent. Then the printer's file, its memory and the database are
# checked against each other, and the printer's memory, lost, is rebuilt at the next
# start from its detail memory. Last, the program killed while a coupon's close prints:
# the next start settles the coupon as closed and paid, says so once, and prints the
# rest of its footer, nothing twice.
#   programa-real-loja.sh <pdv executable> <pdv-db executable>
set -euo pipefail
pdv="$1"
pdvdb="$2"
raiz="${PDV_FONTES:-$(cd "$(dirname "$0")/../.." && pwd)}"
# shellcheck source=programa-real-comum.sh
source "$raiz/tests/e2e/programa-real-comum.sh"
balanca_pid=""
encerra_balanca() {
  local rc=$?
  mata "$balanca_pid"
  termina "$rc"
}
trap encerra_balanca EXIT

prepara_pasta programa-real-loja "$pdvdb"
inicia_display 1920x1080
inicia_gerenciador

# A customer the back office sent, for the cheque.
printf "insert into CLIENTE (ID, NOME, CPF_CNPJ) values (5, 'MARIA DA SILVA', '12345678909');\ncommit;\n" |
  isql_fb -q -bail -user SYSDBA "$bin/dados/PDV.FDB"

# The scale: a pseudo-terminal whose far end answers every ENQ as a Filizola does, with
# what the file "mostra" says: a weight in grams, "vazia" (nothing on it) or "muda" (no
# answer).
echo 01250 >"$base/mostra"
/usr/bin/python3 - "$base/balanca" "$base/mostra" <<'FIM' &
import os, sys, tty
mestre, escravo = os.openpty()
tty.setraw(mestre)
with open(sys.argv[1] + ".tmp", "w") as f:
    f.write(os.ttyname(escravo))
os.rename(sys.argv[1] + ".tmp", sys.argv[1])
while True:
    try:
        pedido = os.read(mestre, 64)
    except OSError:
        continue
    for _ in range(pedido.count(b"\x05")):
        mostra = open(sys.argv[2]).read().strip()
        if mostra == "muda":
            continue
        os.write(mestre, b"\x02" + (b"00000" if mostra == "vazia" else mostra.encode()) + b"\x03")
FIM
balanca_pid=$!
for ((i = 0; i < 100; i++)); do [ -s "$base/balanca" ] && break; dorme 0.1; done
[ -s "$base/balanca" ] || falha "the fake scale did not start"

inicia_programa "$pdv" PDV_PORTA_COM2="$(cat "$base/balanca")"
abre_movimento

# The window's size.
tamanho() {
  local w
  w=$(xdotool search --onlyvisible --name "^Cupom Fiscal\$" | tail -n 1)
  xdotool getwindowgeometry "$w" | sed -n 's/.*Geometry: //p'
}
[ "$(tamanho)" = "1024x768" ] || falha "the first run's layout is $(tamanho)"

# Sale 1: 1,5 kg typed with a keypad's point, then with the comma (12,90 a kg: 19,35
# each); paid 5,00 by card, then 40,00 in cash: SOMA 45,00, TROCO 6,30.
digita "1.5*7890000000031"; tecla Return
impresso "001 7890000000031"
digita "1,5*7890000000031"; tecla Return
impresso "002 7890000000031"
pagamento
paga CA "5,00"
dorme 0.5
paga D "40,00"
gaveta "TROCO"

# Sale 2: the next customer's code typed at once, as a scanner sends it; paid 5,00 in
# cash and the rest by cheque (bank 001), the customer found by CPF on the cheque screen.
digita 7890000000017; tecla Return
impresso "001 7890000000017"
pagamento
paga D "5,00"
dorme 0.5
digita CH
tecla Tab
espera "tela: TFCheques"
janela "Cadastro de Cheques"
# From the bank code back to the customer search.
tecla shift+Tab space
identifica_cliente 12345678909
janela "Cadastro de Cheques"
tecla Tab Tab
digita 1234; tecla Tab
digita 55555-6; tecla Tab
digita 100200; tecla Tab
tecla F12
gaveta "SOMA"

# The fiscal menu: the identification report and the stock file (PAF_E.txt), then one
# Esc closes it for good.
tecla F4
espera "tela: QDialog"
janela "Menu Fiscal"
tecla alt+f
responde "Deseja imprimir o relatório IDENTIFICAÇÃO DO PAF-ECF?"
impresso "SEM LAUDO (TESTE)"
janela "Menu Fiscal"
tecla alt+e
espera "tela: QDialog"
janela "Estoque - Geração de Arquivo Eletrônico de Estoque"
tecla F12
responde "Deseja gerar o arquivo do Estoque?"
responde "Arquivo armazenado em:"
janela "Estoque - Geração de Arquivo Eletrônico de Estoque"
tecla Escape
some "Estoque - Geração de Arquivo Eletrônico de Estoque"
janela "Menu Fiscal"
tecla Escape
some "Menu Fiscal"
dorme 1
xdotool search --onlyvisible --name "^Menu Fiscal\$" >/dev/null 2>&1 && falha "the fiscal menu opened again"

# The settings screen ("Configurações Caixa", the manager menu's row 6): the resolution
# 1366x768, and the scale Filizola on COM2 with a time-out of 500 ms. Confirmed, both act
# at once.
# configuracoes <the first digits of a resolution>: the tab "Posição/Componentes" and its
# "Resolução:" chosen by typing, the focus left on the tab bar.
configuracoes() {
  menu_gerente 6
  espera "tela: TFConfiguracao"
  janela "Configurações do Caixa"
  tecla ctrl+Tab
  dorme 0.3
  tecla Tab
  digita "$1"
  dorme 0.3
  tecla shift+Tab
}
configuracoes 136
# The tab "Balança": "Balanca", "Porta Serial" and, six fields on, "TimeOut".
tecla Right Right
dorme 0.3
tecla Tab Tab
digita F
tecla Tab ctrl+a
digita COM2
for ((i = 0; i < 6; i++)); do tecla Tab; done
tecla ctrl+a
digita 500
tecla F12
some "Configurações do Caixa"
tecla Escape Escape
dorme 0.5
[ "$(tamanho)" = "1366x768" ] || falha "the layout at 1366x768 is $(tamanho)"

# Sale 3, weighed: 1,250 kg read from the scale; the empty scale and the silent one refuse
# the item with their messages.
janela "Cupom Fiscal"
digita 7890000000031; tecla Return
impresso "1,250"
echo vazia >"$base/mostra"
digita 7890000000031; tecla Return
responde "Coloque o produto sobre a Balança!"
echo muda >"$base/mostra"
digita 7890000000031; tecla Return
responde "Balança não conectada ou desligada!"
# Paid at once in cash (F2), though the first type listed is CARTAO.
pagamento
tecla F2
responde "Confirma valores e encerra venda por fechamento rápido?"
gaveta "16,12"

# 1920x1080: the whole monitor.
configuracoes 19
tecla F12
some "Configurações do Caixa"
tecla Escape Escape
dorme 0.5
[ "$(tamanho)" = "1920x1080" ] || falha "the layout at 1920x1080 is $(tamanho)"

encerra_programa

# Only the messages the day asked for.
inesperadas=$(grep -F "pdv.dialogos: mensagem:" "$log" | grep -v -F -e "Arquivo armazenado em:" \
  -e "Este Emulador destina-se" -e "Movimento aberto com sucesso." -e "IDENTIFICAÇÃO DO PAF-ECF" \
  -e "Coloque o produto sobre a Balança!" -e "Balança não conectada ou desligada!" \
  -e "fechamento rápido" -e "Deseja gerar o arquivo do Estoque?" || true)
[ -z "$inesperadas" ] || falha "unexpected messages: $inesperadas"

# The database: the quantities as typed and weighed, each sale's payments in the order
# typed with its change, the cheque with its customer and bank.
confere "select ID_ECF_VENDA_CABECALHO, QUANTIDADE from ECF_VENDA_DETALHE order by ID" \
  "1 1.5000 1 1.5000 2 1.0000 3 1.2500"
confere "select STATUS_VENDA, VALOR_FINAL, VALOR_RECEBIDO, TROCO, ID_CLIENTE from ECF_VENDA_CABECALHO order by ID" \
  "F 38.7000 45.0000 6.3000 <null> F 10.0000 10.0000 0.0000 5 F 16.1200 16.1200 0.0000 <null>"
confere "select P.ID_ECF_VENDA_CABECALHO, T.DESCRICAO, P.VALOR from ECF_TOTAL_TIPO_PGTO P
  join ECF_TIPO_PAGAMENTO T on T.ID = P.ID_ECF_TIPO_PAGAMENTO order by P.ID" \
  "1 CARTAO 5.0000 1 DINHEIRO 40.0000 2 DINHEIRO 5.0000 2 CHEQUE 5.0000 3 DINHEIRO 16.1200"
confere "select C.ID_CLIENTE, B.CODIGO, C.NUMERO_CHEQUE, C.VALOR_CHEQUE from ECF_CHEQUE_CLIENTE C
  join BANCO B on B.ID = C.ID_BANCO" "5 001 100200 5.0000"

# The printer's file: the company's header, the quantities, the payments in the order
# typed with SOMA and TROCO, the identification of the program; and its day totals per
# method agree with the database (the change comes out of DINHEIRO).
linhas=$(tr -d '\r\016\017\024' <"$bin/cupom.txt" | tr -s ' ')
for texto in "EMPRESA DEMONSTRACAO LTDA" "CNPJ: 11.222.333/0001-81 IE: ISENTO" "1,500 KGx12,90 T7,00% 19,35" \
  "CARTAO 5,00" "DINHEIRO 40,00" "SOMA R\$ 45,00" "TROCO R\$ 6,30" "CHEQUE 5,00" "SOMA R\$ 10,00" \
  "QUELLVARPDV" "1,250 KGx12,90 T7,00% 16,12"; do
  grep -q -F -- "$texto" <<<"$linhas" || falha "the printer's file lacks \"$texto\""
done
grep -q -F "Nome da Empresa" "$bin/cupom.txt" && falha "the printer's file has the emulator's own header"
# The stock file names the shop (E1 from the registration row), signed.
grep -q "^E111222333000181" "$bin/PAF_E.txt" || falha "PAF_E.txt: $(head -n 1 "$bin/PAF_E.txt")"
tail -n 1 "$bin/PAF_E.txt" | grep -q "^EAD[0-9A-F]\{256\}" || falha "PAF_E.txt is not signed"
[ "$(grep -n -F -e "CARTAO 5,00" -e "DINHEIRO 40,00" <<<"$linhas" | cut -d: -f2 | tr '\n' '|')" = \
  "CARTAO 5,00|DINHEIRO 40,00|" ] || falha "the card and the cash were not printed in the order typed"
totais=$(tr -d '\r' <"$bin/ZIVoECF001.INI" | awk -F= '/^\[Forma_Pagamento/ {s = $0} /^TotalDia=/ && s {
  gsub(",", ".", $2); printf "%s %.2f|", substr(s, 17, 2), $2; s = ""}')
[ "$totais" = "00 54.82|01 5.00|02 5.00|" ] || falha "the printer's totals per method: $totais"
# The printer's memory: its state file and detail memory its owner's alone, the day's
# three coupons in the detail memory, and the printer's reset (ESC "@") never in the
# printed text.
for f in ZIVoECF001.INI ZIVoECF001.MFD; do
  [ "$(stat -c %a "$bin/$f")" = 600 ] || falha "$f is not its owner's alone: $(stat -c %a "$bin/$f")"
done
[ "$(grep -c '^D|[0-9]*|CF|' "$bin/ZIVoECF001.MFD")" = 3 ] || falha "the detail memory lacks the day's coupons"
grep -q -a $'\x1b@' "$bin/cupom.txt" && falha "the printer's reset reached the printed text"
# A lost memory is not made again over a till that has sold: the first run, run again
# on the folder, says so and writes none.
mv "$bin/ZIVoECF001.INI" "$base/ZIVoECF001.INI.guardado"
aviso=$(PDV_DRIVE_C="$base/C" com_atalho bash "$raiz/scripts/primeira-execucao.sh" "$bin" "$pdvdb" 2>&1 >/dev/null)
[ ! -e "$bin/ZIVoECF001.INI" ] || falha "the first run wrote a new memory over a till that has sold"
grep -q -F "ZIVoECF001.INI is missing" <<<"$aviso" || falha "the first run did not say the memory is missing: $aviso"

# The lost memory at the next start: the printer refused in one message, which offers a
# manager the rebuild from the detail memory. Declined, nothing else is shown or printed
# (the till opens for queries only).
impressos=$(wc -c <"$bin/cupom.txt")
inicia_programa "$pdv" PDV_PORTA_COM2="$(cat "$base/balanca")"
responde "Arquivo armazenado em:"
espera "mensagem: Memória do emulador não encontrada"
janela ".*"
descansa_teclado
tecla Escape
dorme 3
encerra_programa
# The sale screen itself is the only screen shown.
[ "$(grep -F -e "pdv.dialogos: mensagem:" -e "tela: " "$log" | grep -c -v -F "tela: TFCaixa")" = 2 ] ||
  falha "more than the refusal at the start: $(grep -F -e "pdv.dialogos: mensagem:" -e "tela: " "$log")"
grep -q -F "Reconstruir a memória agora?" "$log" || falha "the refusal did not offer the rebuild"
[ "$(wc -c <"$bin/cupom.txt")" = "$impressos" ] || falha "the refused printer printed"
# Accepted, with the manager's login: the memory the printer kept, made again from its
# detail memory, and the start goes on with the open movement.
inicia_programa "$pdv" PDV_PORTA_COM2="$(cat "$base/balanca")"
responde "Arquivo armazenado em:"
responde "Memória do emulador não encontrada"
entra_gerente
responde "Memória do emulador reconstruída da memória de fita detalhe: COO"
responde "Este Emulador destina-se"
confirma_movimento
encerra_programa
/usr/bin/python3 - "$base/ZIVoECF001.INI.guardado" "$bin/ZIVoECF001.INI" <<'FIM' || falha "the rebuilt memory is not the printer's"
import sys
def le(nome):
    secoes, secao = {}, None
    for linha in open(nome, encoding="cp1252").read().splitlines():
        if linha.startswith("["):
            secao = secoes.setdefault(linha.strip("[]").lower(), {})
        elif "=" in linha and secao is not None:
            chave, valor = linha.split("=", 1)
            secao.setdefault(chave.strip().lower(), valor.strip())
    return secoes
guardado, feito = le(sys.argv[1]), le(sys.argv[2])
# (Its place in the detail memory moves with the state the start keeps there.)
diferentes = [f"[{s}] {c}: {v!r} / {feito.get(s, {}).get(c)!r}"
              for s in guardado for c, v in guardado[s].items()
              if feito.get(s, {}).get(c) != v and c not in ("fimmfd", "resumomfd")]
print("\n".join(diferentes))
sys.exit(1 if diferentes else 0)
FIM

# A stop inside the emulator's close of a coupon: the program killed while the coupon's
# footer prints (0,2 s a line: INTERVALO_ECF). The emulator records the close before
# its paper, so the next start finds the coupon closed: the sale stored paid and said
# once, the footer's rest printed, nothing of the coupon printed twice.
printf "update ECF_CONFIGURACAO set INTERVALO_ECF = 200;\ncommit;\n" | isql_fb -q -bail -user SYSDBA "$bin/dados/PDV.FDB"
conta() { grep -c -a -F -- "$1" "$bin/cupom.txt" || true; }
# espera_contagem <text> <count>: the printer's file holds the text that many times.
espera_contagem() {
  local i
  for ((i = 0; i < 600; i++)); do
    [ "$(conta "$1")" -ge "$2" ] && return 0
    dorme 0.05
  done
  falha "the printer never printed \"$1\" $2 times"
}
inicia_programa "$pdv" PDV_PORTA_COM2="$(cat "$base/balanca")"
responde "Arquivo armazenado em:"
responde "Este Emulador destina-se"
confirma_movimento
itens=$(conta "001 7890000000017")
rodapes=$(conta "N.Serie")
digita 7890000000017; tecla Return
espera_contagem "001 7890000000017" $((itens + 1))
pagamento
tecla F2
responde "Confirma valores e encerra venda por fechamento rápido?"
espera_contagem "N.Serie" $((rodapes + 1))
kill -KILL "$pdv_pid"
wait "$pdv_pid" 2>/dev/null || true
pdv_pid=""
coo=$(tr -d '\r' <"$bin/ZIVoECF001.INI" | sed -n 's/^NumCupom=//p')
confere "select STATUS_VENDA from ECF_VENDA_CABECALHO where COO = $coo" "A"
reinicia_confirmando "$pdv" PDV_PORTA_COM2="$(cat "$base/balanca")"
some "Movimento Aberto - Confirme Dados"
responde "Venda recuperada: o cupom nº $coo foi fechado e pago na impressora antes de a venda ser gravada"
janela "Cupom Fiscal"
encerra_programa
[ "$(grep -c -F "Venda recuperada" "$log")" = 1 ] || falha "the settled coupon was told more than once"
# (The coupon's sale stored paid, the next start has nothing to settle or tell.)
confere "select STATUS_VENDA, VALOR_FINAL, VALOR_RECEBIDO, TROCO from ECF_VENDA_CABECALHO where COO = $coo" \
  "F 10.0000 10.0000 0.0000"
confere "select count(*) from ECF_TOTAL_TIPO_PGTO P join ECF_VENDA_CABECALHO C on C.ID = P.ID_ECF_VENDA_CABECALHO
  where C.COO = $coo" "1"
# The coupon on paper, from its header to the next document's: its footer once, whole.
cupom=$(tr -d '\r' <"$bin/cupom.txt" | awk -v coo="COO:$(printf %06d "$coo")" 'index($0, "COO:") { dentro = index($0, coo) > 0 } dentro')
[ "$(grep -c -F "N.Serie" <<<"$cupom")" = 1 ] && [ "$(grep -c -F "N A O   E   C U P O M" <<<"$cupom")" = 1 ] ||
  falha "the coupon's footer was not printed once: $cupom"
# The paper is the emulator's detail memory: each line it recorded printed once, in order.
/usr/bin/python3 - "$bin/cupom.txt" "$bin/ZIVoECF001.MFD" <<'FIM' || falha "the paper is not the detail memory"
import re, sys, urllib.parse
def linhas(b):
    b = b.replace(b"\x1bv\x96", b"")
    b = re.sub(rb"\x1b.", b"", b, flags=re.S)
    return re.sub(rb"[\x00-\x09\x0b-\x1f]", b"", b).split(b"\n")
papel = linhas(open(sys.argv[1], "rb").read())
memoria = b"".join(urllib.parse.unquote_to_bytes(l.split(b"|")[2]) + b"\n"
                   for l in open(sys.argv[2], "rb").read().split(b"\n") if l.startswith(b"T|"))
memoria = linhas(memoria)
if papel != memoria:
    i = next(i for i in range(min(len(papel), len(memoria)) + 1) if i >= min(len(papel), len(memoria)) or papel[i] != memoria[i])
    print(f"line {i + 1}:\n{papel[max(0, i - 3):i + 4]}\n{memoria[max(0, i - 3):i + 4]}")
    sys.exit(1)
FIM
echo "programa-real-loja: the shop's day ran through the program"
