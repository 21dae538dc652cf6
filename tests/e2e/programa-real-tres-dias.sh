#!/usr/bin/env bash
# Three days of a shop on the real program of a first-run folder, under a window manager
# (openbox), on the plain-printer emulator, the program's clock moved a day between days
# (libfaketime, preloaded into the program only: its clock starts at 08:00 of each day
# and runs). Each day: a sale over three tax rates with a surcharge on the subtotal and
# change, a sale cancelled as the last coupon, a sale with a discount on the subtotal, a
# withdrawal, then the closing and the Redução Z; the second and third days open with
# the X reading the printer asks for. After each Z the records are checked against the
# printer's file (cupom.txt) and its memory: R02 one row a day with CRZ 1, 2, 3; R03 per
# totaliser equal to the Z's printed totals and to the sold items of the database; the
# gross sale and the grand total; the day's registers file with its R02, R04 and A2, and
# no byte outside its layout. The database copied aside after the first day is put
# back after the third, the third day's registers file lost with it: the fourth day's
# start names the two Z's it lacks and rebuilds them from the printer's memory, keeps
# the second day's registers file (its coupons are not in the database any more) and is
# killed before it writes the third's; the start after it writes that file and says so,
# and the day sells and closes on. The second day's file is then byte for byte what it
# was; R02, the third day's file and the Sintegra file of the month (60M, 60A, and the
# rebuilt days' 60D from their Z's rate totals) agree with the printer's four Z's, no
# COO, CRZ or sale numbered twice; so do the month's SPED Fiscal file (each coupon's C460
# its value on paper, C490 and E110 the Z's rate totals) and every day's registers file.
# A fifth day sells the back office's exempt and non-taxed products with the substitution
# and taxed ones to a customer named by CPF, one of its coupons cancelled: the month's
# Sintegra and SPED files give each of the day's totals once, under its own situation.
# Played in four stages (PDV_ETAPA, programa-real-comum.sh): days 1 and 2; day 3 and the
# three days' registers files; day 4; day 5.
#   programa-real-tres-dias.sh <pdv executable> <pdv-db executable>
set -euo pipefail
raiz="${PDV_FONTES:-$(cd "$(dirname "$0")/../.." && pwd)}"
# shellcheck source=programa-real-comum.sh
source "$raiz/tests/e2e/programa-real-comum.sh"
argumentos "$@"

faketime_necessario

# item <code as typed> <the coupon's item line start>
item() {
  marca
  digita "$1"
  tecla Return
  novo "$2"
}
# valor_final <amount>: F10, the manager's login, the coupon's final value.
valor_final() {
  tecla F10
  entra_gerente
  espera "tela: TFDescontoAcrescimo"
  janela "Desconto ou Acréscimo"
  digita "$1"
  tecla F12
  some "Desconto ou Acréscimo"
}
# em_dinheiro <amount> <a text of the coupon's end>: paid in cash, the drawer banner closed.
em_dinheiro() {
  marca
  pagamento
  paga D "$1"
  espera "tela: TFFechaEfetuaPagamento"
  novo "$2"
  banner_da_gaveta
  tecla Return
  some "Efetua Pagamento para Encerrar Venda"
}
# F9: the coupon just closed cancelled, with the manager's login.
cancela_cupom_anterior() {
  marca
  tecla F9
  entra_gerente
  responde "Deseja cancelar o cupom anterior?"
  responde "Cupom cancelado com sucesso."
  novo "CUPOM CANCELADO"
}
# The day's sales, on quantities q1 (of 10,00 at 18 %), q2 (of 5,50, tax substitution)
# and kg (of 12,90 a kg at 7 %), their subtotal raised to final1; a coupon of 10,00
# cancelled as the last one; 2 x 5,50 + 10,00 lowered to 20,00; a withdrawal of 30,00.
dia_de_vendas() {
  local q1="$1" q2="$2" kg="$3" final1="$4" pago1="$5"
  item "$q1*7890000000017" "001 7890000000017"
  item "$q2*7890000000024" "002 7890000000024"
  item "$kg*7890000000031" "003 7890000000031"
  valor_final "$final1"
  em_dinheiro "$pago1" "TROCO"

  item 7890000000017 "001 7890000000017"
  em_dinheiro "10,00" "N A O   E   C U P O M"
  cancela_cupom_anterior

  item "2*7890000000024" "001 7890000000024"
  item 7890000000017 "002 7890000000017"
  valor_final "20,00"
  em_dinheiro "20,00" "N A O   E   C U P O M"

  marca
  menu_gerente 3
  espera "tela: TFValorReal"
  janela "Sangria"
  tecla ctrl+a
  digita "30,00"
  tecla Tab
  digita COFRE
  tecla F12
  some "Sangria"
  novo "COFRE"
  tecla Escape Escape
}

# The checks after the Z of day N (its date yyyy-mm-dd): the records against the
# printer's file and memory and the database.
confere_dia() {
  local n="$1" data="$2"
  # One R02 a day, numbered by the printer's Z counter.
  local r02 esperado="" i
  for ((i = 1; i <= n; i++)); do esperado="$esperado $i"; done
  r02=$(consulta "select CRZ from R02 order by ID")
  [ "$r02" = "${esperado# }" ] || falha "day $n: the R02 rows' CRZ are \"$r02\", expected \"${esperado# }\""
  confere "select count(*) from R02 where CRZ = $n and DATA_MOVIMENTO = '$data'" "1"
  /usr/bin/python3 - "$bin" "$n" "$data" "$raiz/tests/e2e" <<'FIM' || falha "day $n: the records disagree with the printer (above)"
import re, sys
from decimal import Decimal

bin_, n, data = sys.argv[1], int(sys.argv[2]), sys.argv[3]
sys.dont_write_bytecode = True
sys.path.insert(0, sys.argv[4])
import caixa_emulado
erros = []

def consulta(sql):
    return caixa_emulado.consulta(bin_, sql)

valor = caixa_emulado.valor
# The printer's paper: documents split at their header line "... COO:nnnnnn".
documentos = caixa_emulado.documentos(bin_)
# The day: the documents after the previous Z up to its own.
zs = [c for c, l in sorted(documentos.items()) if "REDUCAO Z" in l]
if len(zs) != n:
    erros.append("the paper has %d Z's, expected %d" % (len(zs), n))
inicio = zs[n - 2] if n > 1 else 0
z = zs[n - 1]
dia = {c: l for c, l in documentos.items() if inicio < c < z}
def linha_z(rotulo):
    for l in documentos[z]:
        if l.startswith(rotulo):
            return valor(l.split()[-1])
    erros.append("the Z lacks \"%s\"" % rotulo)
    return Decimal(0)

# The coupons of the day: each with its item lines and its TOTAL; the cancelled ones by
# the cancellation that names them.
cancelados = {int(m.group(1)) for l in dia.values() for t in l for m in [re.match(r"COO do Cupom Cancelado: (\d+)", t)] if m}
cupons = {c: l for c, l in dia.items() if "COMPROVANTE * NAO FISCAL *" in l}
total_vendido, bruto = Decimal(0), Decimal(0)
for c, linhas in cupons.items():
    totais = [valor(t.split()[-1]) for t in linhas if re.match(r"TOTAL R\$ ", t)]
    # An item's second line: quantity, unit x price, rate, total.
    itens = [valor(t.split()[-1]) for t in linhas if re.match(r"\S+ \S*x[\d.]*\d,\d+ \S+ [\d.]*\d,\d\d$", t)]
    bruto += sum(itens)
    if c not in cancelados:
        total_vendido += totais[-1]
if linha_z("T O T A L R$") != total_vendido:
    erros.append("the Z's total %s, the coupons sold %s" % (linha_z("T O T A L R$"), total_vendido))
if linha_z("Venda Bruta Diaria:") != bruto:
    erros.append("the Z's gross sale %s, the items registered %s" % (linha_z("Venda Bruta Diaria:"), bruto))
if linha_z("Reducoes Z:") != n:
    erros.append("the Z is numbered %s" % linha_z("Reducoes Z:"))

# R02 as the Z printed it; the grand total grew by the day's gross sale.
r02 = consulta("select VENDA_BRUTA, GRANDE_TOTAL from R02 where CRZ = %d" % n)[0]
if Decimal(r02[0]) != bruto or Decimal(r02[1]) != linha_z("Totalizador Geral:"):
    erros.append("R02 %s, the Z: gross sale %s, grand total %s" % (r02, bruto, linha_z("Totalizador Geral:")))
anterior = Decimal(consulta("select GRANDE_TOTAL from R02 where CRZ = %d" % (n - 1))[0][0]) if n > 1 else Decimal(0)
if Decimal(r02[1]) - anterior != bruto:
    erros.append("the grand total grew by %s for a gross sale of %s" % (Decimal(r02[1]) - anterior, bruto))

# R03 per rate: the Z's printed rate totals and the database's sold items (their share of
# the subtotal's discount or surcharge included) agree to the cent.
r03 = {t: Decimal(v) for t, v in consulta("select R03.TOTALIZADOR_PARCIAL, R03.VALOR_ACUMULADO from R03 join R02 "
                                          "on R02.ID = R03.ID_R02 where R02.CRZ = %d" % n)}
impresso = {}
for l in documentos[z]:
    m = re.match(r"(\d\d[TS]\d{4}) (\S+)$", l)
    if m:
        impresso[m.group(1)] = valor(m.group(2))
impresso["F1"] = linha_z("Substituicao Tributaria (F1)")
impresso["DT"] = linha_z("Total Descontos R$")
impresso["AT"] = linha_z("Total Acrescimos R$")
impresso["Can-T"] = linha_z("Total Cancelado R$")
for t, v in impresso.items():
    if r03.get(t, Decimal(0)) != v:
        erros.append("R03 %s is %s, the Z printed %s" % (t, r03.get(t), v))
itens = {t: Decimal(v) for t, v in consulta(
    "select D.TOTALIZADOR_PARCIAL, sum(D.VALOR_TOTAL - coalesce(D.DESCONTO_RATEIO, 0) + coalesce(D.ACRESCIMO_RATEIO, 0)) "
    "from ECF_VENDA_DETALHE D join ECF_VENDA_CABECALHO C on C.ID = D.ID_ECF_VENDA_CABECALHO where C.STATUS_VENDA = 'F' "
    "and D.CANCELADO = 'N' and C.DATA_VENDA = '%s' group by D.TOTALIZADOR_PARCIAL" % data)}
# By the rate itself ("T1800"): the items carry their product's totaliser code, whose
# index need not be the printer's.
def taxa(codigo):
    return "F1" if codigo.startswith("F") else codigo[2:] if re.match(r"\d\d[TS]\d{4}$", codigo) else codigo
r03_taxa = {}
for t, v in r03.items():
    r03_taxa[taxa(t)] = r03_taxa.get(taxa(t), Decimal(0)) + v
for t, v in itens.items():
    if r03_taxa.get(taxa(t), Decimal(0)) != v:
        erros.append("R03 %s is %s, the database's items %s %s" % (taxa(t), r03_taxa.get(taxa(t)), t, v))
vendido_banco = Decimal(consulta("select sum(VALOR_FINAL) from ECF_VENDA_CABECALHO where STATUS_VENDA = 'F' and "
                                 "DATA_VENDA = '%s'" % data)[0][0])
if vendido_banco != total_vendido:
    erros.append("the database sold %s, the coupons %s" % (vendido_banco, total_vendido))
for e in erros:
    print("day %d: %s" % (n, e), file=sys.stderr)
sys.exit(1 if erros else 0)
FIM
}

# The day's registers file (written after the Z): its R02 of the day, its coupons (R04),
# A2 of cash the day's sales net of change, and only bytes its fixed-width layout allows:
# printable ASCII, no "?" of a failed transliteration, each kind of record one width.
confere_registros() {
  local n="$1" data="$2" arquivo dinheiro
  arquivo=$(ls "$bin"/0NF*"$(date -d "$data" +%d%m%Y)".txt 2>/dev/null | head -n 1)
  [ -n "$arquivo" ] || falha "day $n: no registers file"
  # Every sale of the day is paid in cash.
  dinheiro=$(consulta "select sum(VALOR_FINAL) from ECF_VENDA_CABECALHO where STATUS_VENDA = 'F' and DATA_VENDA = '$data'")
  /usr/bin/python3 - "$arquivo" "$n" "$(date -d "$data" +%Y%m%d)" "$dinheiro" <<'FIM' || falha "day $n: the registers file (above)"
import re, sys
from decimal import Decimal
arquivo, n, dia, dinheiro = sys.argv[1], int(sys.argv[2]), sys.argv[3], Decimal(sys.argv[4])
linhas = open(arquivo, "rb").read().split(b"\r\n")
erros = []
if linhas[-1] == b"":
    linhas.pop()
registros = [l for l in linhas if not l.startswith(b"EAD")]
r02 = [l for l in registros if l.startswith(b"R02")]
if len(r02) != 1:
    erros.append("%d R02 records" % len(r02))
larguras = {}
for i, l in enumerate(registros, 1):
    larguras.setdefault(l[:3], set()).add(len(l))
    fora = [b for b in l if b < 0x20 or b > 0x7e or b == ord("?")]
    if fora:
        erros.append("line %d (%s) holds bytes outside the layout: %r" % (i, l[:3].decode(), bytes(fora)))
for tipo, ls in larguras.items():
    if len(ls) != 1:
        erros.append("records %s of widths %s" % (tipo.decode(), sorted(ls)))
if not any(l.startswith(b"R04") for l in registros):
    erros.append("no R04")
# A2: "A2", the day, the means (25), the kind of document (1), the amount in cents (12).
a2 = sum(Decimal(int(l[36:48])) / 100 for l in registros
         if l.startswith(b"A2" + dia.encode()) and l[10:35].strip() == b"DINHEIRO")
if a2 != dinheiro:
    erros.append("A2 of DINHEIRO %s, the day's cash sales net of change %s" % (a2, dinheiro))
for e in erros[:20]:
    print("%s: %s" % (arquivo, e), file=sys.stderr)
sys.exit(1 if erros else 0)
FIM
}

# ---- The database put back from a copy (a restored backup two days behind the printer).
guarda_banco() { cp "$bin/dados/PDV.FDB" "$base/PDV-primeiro-dia.FDB"; }
# The cash of days 2 and 3 (their sales, net of change) as the database held them
# before the copy came back: the rebuilt A2 must give it again.
dinheiro_antes=()
restaura_banco() {
  local n
  for n in 2 3; do
    dinheiro_antes[n]=$(consulta "select sum(VALOR_FINAL) from ECF_VENDA_CABECALHO where STATUS_VENDA = 'F' and DATA_VENDA = '${dias[$((n - 1))]}'")
  done
  cp "$base/PDV-primeiro-dia.FDB" "$bin/dados/PDV.FDB"
}
# The registers files of days 2 and 3 (program folder and its REDUCAOZ copy): the second
# kept aside to be compared, the third lost with the database.
arquivo_do_dia() { ls "$bin"/0NF*"$(date -d "${dias[$(($1 - 1))]}" +%d%m%Y)".txt 2>/dev/null | head -n 1; }
guarda_arquivos() {
  local segundo terceiro
  segundo=$(arquivo_do_dia 2)
  terceiro=$(arquivo_do_dia 3)
  [ -n "$segundo" ] && [ -n "$terceiro" ] || falha "no registers file of day 2 or 3"
  cp "$segundo" "$base/segundo-dia.txt"
  cmp -s "$segundo" "$bin/REDUCAOZ/$(basename "$segundo")" || falha "the REDUCAOZ copy of day 2 differs"
  rm -f "$terceiro" "$bin/REDUCAOZ/$(basename "$terceiro")"
}
# The start after the copy came back: the Z's it lacks named and rebuilt; the second
# day's registers file, which holds that day's coupons, kept; the program killed at that
# message, before the third day's file is written.
dia_restaurado_morto() {
  inicia_no_dia "$1"
  responde "Arquivo armazenado em:"
  responde "Este Emulador destina-se"
  responde "Redução Z 2 de $(date -d "${dias[1]}" +%d/%m/%Y) não está no banco."
  # The same message names Z 3 (the registers files it writes next may already be logged).
  grep -F "mensagem: Redução Z 2 de" "$log" | tail -n 1 | grep -q -F "Redução Z 3 de $(date -d "${dias[2]}" +%d/%m/%Y) não está no banco." ||
    falha "the start did not name Z 3: $(grep -F "mensagem: Redução Z 2 de" "$log" | tail -n 1)"
  espera "mensagem: Arquivo mantido em: $(arquivo_do_dia 2)"
  kill -KILL "$pdv_pid"
  wait "$pdv_pid" 2>/dev/null || true
  pdv_pid=""
  [ -z "$(arquivo_do_dia 3)" ] || falha "the third day's file was written before the kill"
  confere "select CRZ || ':' || coalesce(RECONSTRUIDA, 'N') from R02 order by CRZ" "1:N 2:S 3:S"
}
# The start after the kill: the X reading, then the registers files the rebuild left to
# be made: the second day's, which holds its file, left as it is (not made again), the
# third's written, and said once; then the day sells a coupon and closes with Z 4.
dia_restaurado() {
  local data="$1"
  inicia_no_dia "$data"
  responde "Arquivo armazenado em:"
  responde "Este Emulador destina-se"
  marca
  responde "É necessário emitir uma Leitura X. Deseja fazer isso agora?"
  novo "LEITURA X"
  espera "Gerando arquivos de registros PAF-ECF pendentes: $(date -d "${dias[2]}" +%d/%m/%Y) (1 de 1)"
  responde "Arquivos de registros PAF-ECF de Reduções Z que ficaram por gerar, gerados agora: $(date -d "${dias[2]}" +%d/%m/%Y)."
  [ -n "$(arquivo_do_dia 3)" ] || falha "the third day's file was not written at the start"
  inicia_movimento
  item 7890000000017 "001 7890000000017"
  em_dinheiro "10,00" "N A O   E   C U P O M"
  reducao_z "10,00"
  # The Sintegra and SPED files of the month from the fiscal menu (its period by default).
  arquivos_do_mes
  encerra_programa
}
# R02 one row per CRZ, no gap, the rebuilt ones marked; each COO, CRZ and sale once; the
# second day's registers file as it was, the third's with its Z's R02 (the operator of
# the till's movement) and the cash A2 of the lost sales; no file left to be made; the
# Sintegra file's 60M and 60A as the printer's fiscal memory keeps each Z, and the
# rebuilt days' 60D the rate totals of their 60A.
confere_restauracao() {
  confere "select CRZ || ':' || coalesce(RECONSTRUIDA, 'N') from R02 order by CRZ" "1:N 2:S 3:S 4:N"
  local segundo
  segundo=$(arquivo_do_dia 2)
  cmp -s "$segundo" "$base/segundo-dia.txt" || falha "the second day's registers file changed"
  cmp -s "$segundo" "$bin/REDUCAOZ/$(basename "$segundo")" || falha "the REDUCAOZ copy of day 2 changed"
  [ ! -e "$bin/ArquivosZPendentes.txt" ] || falha "registers files left to be made: $(cat "$bin/ArquivosZPendentes.txt")"
  confere "select count(*) - count(distinct COO) from ECF_VENDA_CABECALHO" "0"
  confere "select count(*) from (select COO from R02 union all select COO from ECF_VENDA_CABECALHO union all select COO from R06) x" \
    "$(consulta "select count(distinct COO) from (select COO from R02 union all select COO from ECF_VENDA_CABECALHO union all select COO from R06) x")"
  confere "select count(*) - count(distinct CRZ) from SINTEGRA_60M" "0"
  local sintegra="$arquivo_sintegra"
  [ -s "$sintegra" ] || falha "no Sintegra file"
  /usr/bin/python3 - "$bin" "$sintegra" "${dias[1]}" "${dias[2]}" "${dinheiro_antes[3]}" <<'FIM' || falha "the restored database disagrees with the printer (above)"
import configparser, glob, sys
from decimal import Decimal
bin_, sintegra, dia2, dia3, din3 = sys.argv[1:6]
erros = []
# The printer's fiscal memory: RZnnnn = day|emission|CRZ|CRO|COO first|COO|...|GT|gross|...
ini = configparser.RawConfigParser(strict=False)
ini.optionxform = str
ini.read(glob.glob(bin_ + "/[Zz][Ii][Vv][Oo][Ee][Cc][Ff]001.[Ii][Nn][Ii]")[0], encoding="cp1252")
memoria = {}
for chave, linha in ini["Memoria_Fiscal"].items():
    c = linha.split("|")
    memoria[int(c[2])] = {"dia": c[0].replace("-", ""), "cooi": int(c[4]), "coo": int(c[5]), "gt": Decimal(c[11]),
                          "vb": Decimal(c[12])}
if sorted(memoria) != [1, 2, 3, 4]:
    erros.append("the printer keeps the Z's %s" % sorted(memoria))
# The Sintegra file: one 60M per Z with its day, COO range, CRZ, gross sale and grand total.
linhas = open(sintegra, "rb").read().decode("cp1252").split("\r\n")
m60 = {}
for l in linhas:
    if l.startswith("60M"):
        crz = int(l[48:54])
        if crz in m60:
            erros.append("60M of CRZ %d twice" % crz)
        m60[crz] = {"dia": l[3:11], "cooi": int(l[36:42]), "coo": int(l[42:48]), "vb": Decimal(l[57:73]) / 100,
                    "gt": Decimal(l[73:89]) / 100}
for crz, z in memoria.items():
    if m60.get(crz) != z:
        erros.append("60M of CRZ %d is %s, the printer's Z %s" % (crz, m60.get(crz), z))
# The rebuilt days' 60D: one per rate or situation of the day's 60A with a total (not the
# cancellations or discounts), under the code "RZ" and its situation, of that total; a
# 75 names each code.
codigos75 = {l[18:32].strip() for l in linhas if l.startswith("75")}
for dia in (dia2, dia3):
    data = dia.replace("-", "")
    a60 = {l[31:35].strip(): Decimal(l[35:47]) / 100 for l in linhas if l.startswith("60A" + data)}
    esperado = {s: v for s, v in a60.items() if v and s not in ("CANC", "DESC")}
    d60 = {}
    for l in linhas:
        if l.startswith("60D" + data):
            d60[l[90:94].strip()] = (l[31:45].strip(), Decimal(l[58:74]) / 100)
    if {s: v for s, (c, v) in d60.items()} != esperado:
        erros.append("60D of %s %s, its 60A %s" % (dia, d60, esperado))
    for s, (c, v) in d60.items():
        if c != "RZ" + s or c not in codigos75:
            erros.append("60D of %s under the code %s (75: %s)" % (dia, c, c in codigos75))
# The third day's registers file, written at the start after the kill: its R02 the
# printer's Z with the till's operator, its cash A2 the sales the database lost.
for n, dia, dinheiro in ((3, dia3, din3),):
    ddmm = dia[8:10] + dia[5:7] + dia[0:4]
    arquivos = glob.glob(bin_ + "/0NF*" + ddmm + ".txt")
    if len(arquivos) != 1:
        erros.append("day %d: registers files %s" % (n, arquivos))
        continue
    registros = open(arquivos[0], "rb").read().decode("cp1252").split("\r\n")
    r02 = [l for l in registros if l.startswith("R02")]
    if len(r02) != 1 or int(r02[0][46:52]) != n or r02[0][44:46] != "01" or int(r02[0][52:61]) != memoria[n]["coo"]:
        erros.append("day %d: R02 records %s" % (n, r02))
    a2 = sum(Decimal(int(l[36:48])) / 100 for l in registros
             if l.startswith("A2" + dia.replace("-", "")) and l[10:35].strip() == "DINHEIRO")
    if a2 != Decimal(dinheiro):
        erros.append("day %d: A2 of DINHEIRO %s, the day's cash %s" % (n, a2, dinheiro))
for e in erros:
    print("restored database: %s" % e, file=sys.stderr)
sys.exit(1 if erros else 0)
FIM
}

# ---- Days 2 and 3: the printer closed the day before; the start asks for the X reading
# that opens the new day, then the movement (abre_dia_apos_reducao <yyyy-mm-dd>).
abre_dia_apos_reducao() {
  inicia_no_dia "$1"
  responde "Arquivo armazenado em:"
  responde "Este Emulador destina-se"
  marca
  responde "É necessário emitir uma Leitura X. Deseja fazer isso agora?"
  novo "LEITURA X"
  inicia_movimento
}
dia_seguinte() {
  local n="$1"
  abre_dia_apos_reducao "${dias[$((n - 1))]}"
  if [ "$n" = 2 ]; then
    dia_de_vendas 1 3 "0,5" "34,00" "50,00"
  else
    dia_de_vendas 3 1 2 "60,00" "70,00"
  fi
  reducao_z "$([ "$n" = 2 ] && echo "124,00" || echo "150,00")"
  encerra_programa
  confere_dia "$n" "${dias[$((n - 1))]}"
}

dias=(2025-03-10 2025-03-11 2025-03-12)
if etapa 1; then
  prepara_pasta programa-real-tres-dias "$pdvdb"
  # The accountant the SPED file names, as the back office loads it.
  contador_da_carga "$bin/dados/PDV.FDB"
  inicia_display
  inicia_gerenciador

  # ---- Day 1: the first run's start, the movement, the sales, the Z.
  inicia_no_dia "${dias[0]}"
  abre_o_dia
  dia_de_vendas 2 2 "1,5" "51,85" "60,00"
  reducao_z "141,85"
  encerra_programa
  confere_dia 1 "${dias[0]}"
  guarda_banco
  dia_seguinte 2
  fim_da_etapa 1
fi

retoma_etapa 2 programa-real-tres-dias
if etapa 2; then
  dia_seguinte 3
  so_mensagens "Arquivo armazenado em:" "Este Emulador destina-se" "Movimento aberto com sucesso." \
    "Movimento encerrado com sucesso." "Tem Certeza Que Deseja Executar a Redução Z?" "Redução Z emitida:" \
    "Deseja cancelar o cupom anterior?" "Cupom cancelado com sucesso." "É necessário emitir uma Leitura X."

  # The registers file of each day: the records of its own Z and the layout's bytes.
  for n in 1 2 3; do
    confere_registros "$n" "${dias[$((n - 1))]}"
  done
  fim_da_etapa 2
fi

retoma_etapa 3 programa-real-tres-dias
if etapa 3; then
  # ---- Day 4 on the copy of the first day's database, the third day's file lost with it;
  # the start killed in the rebuild's files, then started again.
  guarda_arquivos
  restaura_banco
  dia_restaurado_morto 2025-03-13
  dia_restaurado 2025-03-13
  confere_restauracao
  # The month's files and every day's registers file against the printer's four Z's: the
  # SPED's C460 each the value of its coupon (the first day's surcharged and discounted
  # subtotals among them), every coupon of the days the database kept with one, its C490
  # and E110 (and the Sintegra's 60D) the Z's rate totals, the rebuilt days' as the others.
  confere_arquivos_legais "$bin" --sped "$arquivo_sped" --sintegra "$arquivo_sintegra" --todos-os-cupons
  so_mensagens "Arquivo armazenado em:" "Este Emulador destina-se" "Movimento aberto com sucesso." \
    "Movimento encerrado com sucesso." "Tem Certeza Que Deseja Executar a Redução Z?" "Redução Z emitida:" \
    "É necessário emitir uma Leitura X." "não está no banco." "Deseja gerar o arquivo do SINTEGRA" \
    "Arquivo mantido em:" "que ficaram por gerar, gerados agora:" "Deseja gerar o arquivo do SPED FISCAL"
  fim_da_etapa 3
fi

retoma_etapa 4 programa-real-tres-dias

# ---- Day 5: the back office's exempt and non-taxed products loaded at the till; a
# coupon of the substitution, exempt, non-taxed and taxed products to a customer named by
# CPF (2 x 5,50 + 4,00 + 2,50 + 10,00), and a coupon of the same customer cancelled; the
# Z; then the month's files against the printer's five Z's: each situation's total of
# the day (substitution, exempt, non-taxed, 18 %) once in the Sintegra's 60D and in the
# SPED's C490, under the products' own lines.
# The back office's stock rows of the two products, as the README asks of it.
sql_em "$bin/dados/BALCAO.FDB" <<'FIM'
insert into PRODUTO (ID, QTD_ESTOQUE, DATA_ESTOQUE) values (9905, 5000, current_date);
insert into PRODUTO (ID, QTD_ESTOQUE, DATA_ESTOQUE) values (9906, 5000, current_date);
commit;
FIM
abre_dia_apos_reducao 2025-03-14
{
  printf 'PRODUTO|9905|2|7890000000055|9905|PRODUTO ISENTO|PRODUTO ISENTO|PRODUTO TESTE ISENTO|4|0|5000|0|'
  printf '50000|A|T|21069090|00|2025-03-14|0|0|0|0|0|040|5102|II|II|0|I|TRIPA|5|\r\n'
  printf 'PRODUTO|9906|2|7890000000062|9906|PRODUTO NAO TRIBUTADO|PRODUTO NAO TRIBUTADO|PRODUTO TESTE NAO TRIB|'
  printf '2.5|0|5000|0|50000|A|T|21069090|00|2025-03-14|0|0|0|0|0|041|5102|NN|NN|0|N|TRIPA|5|\r\n'
} | importa_carga
# F1: the customer's CPF, then the coupon opened for it.
tecla F1
identifica_cliente 12345678909
item "2*7890000000024" "001 7890000000024"
item 7890000000055 "002 7890000000055"
item 7890000000062 "003 7890000000062"
item 7890000000017 "004 7890000000017"
em_dinheiro "30,00" "TROCO"
tecla F1
identifica_cliente 12345678909
item 7890000000017 "001 7890000000017"
em_dinheiro "10,00" "N A O   E   C U P O M"
cancela_cupom_anterior
reducao_z "27,50"
arquivos_do_mes
encerra_programa
confere_arquivos_legais "$bin" --sped "$arquivo_sped" --sintegra "$arquivo_sintegra" --todos-os-cupons
# The day's 60D: each product under its own situation, none under another.
/usr/bin/python3 - "$arquivo_sintegra" <<'FIM' || falha "the Sintegra file's 60D of the 14th (above)"
import sys
linhas = open(sys.argv[1], "rb").read().decode("cp1252").split("\r\n")
d60 = sorted((l[31:45].strip(), l[90:94].strip(), int(l[58:74])) for l in linhas if l.startswith("60D20250314"))
esperado = [("7890000000017", "1800", 1000), ("7890000000024", "F", 1100), ("7890000000055", "I", 400),
            ("7890000000062", "N", 250)]
if d60 != esperado:
    print("60D of the 14th: %s, expected %s" % (d60, esperado), file=sys.stderr)
    sys.exit(1)
FIM
so_mensagens "Arquivo armazenado em:" "Este Emulador destina-se" "Movimento aberto com sucesso." \
  "Movimento encerrado com sucesso." "Tem Certeza Que Deseja Executar a Redução Z?" "Redução Z emitida:" \
  "É necessário emitir uma Leitura X." "Deseja gerar o arquivo do SINTEGRA" "Deseja gerar o arquivo do SPED FISCAL" \
  "Deseja cancelar o cupom anterior?" "Cupom cancelado com sucesso."
echo "programa-real-tres-dias: three days closed by three Z's, their records as the printer printed them; a copy two days behind rebuilt from the printer's memory, the registers file it could not make whole kept, the one a kill left unwritten made at the next start; a day of substitution, exempt and non-taxed products with each total once in the month's files"
