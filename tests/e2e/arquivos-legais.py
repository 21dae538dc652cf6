#!/usr/bin/python3
# A till's legal files held against its printer (the plain-printer emulator): its fiscal
# memory (ZIVoECF001.INI: the serial, the rate table and each Z's totals) and its paper
# (cupom.txt: each coupon's total). Run by the real-program scripts:
#   arquivos-legais.py <program folder> [--sped FILE] [--sintegra FILE] [--todos-os-cupons]
#                      [--memoria FOLDER] [--outra-impressora SERIAL ...]
# - every registers file of a day of a Z (the program folder's "<code><serial><ddmmyyyy>.txt"):
#   an R01 of the till's own printer, every record under it, its R02 the Z's counters and
#   gross sale, its R03 the Z's totals under the printer's names of its totalisers
#   (FF, NN and II the printer's 01 to 03, a rate its index in the printer's table);
# - the SPED file: the printer's C400, a C405 per Z of the period with the Z's counters,
#   C420 as R03 above, C490 per situation the Z's total and per rate the rate on the
#   rate's total as ICMS, each C460 the value of its coupon on paper (with
#   --todos-os-cupons, every coupon sold on a day the database did not lose has one),
#   E110 the ICMS of every C490;
# - the Sintegra file: a 60M per Z of the period with its counters, 60A its totals of
#   each rate and situation, and the day's 60D per situation the Z's total, per rate
#   the rate on that total, and none under a situation the Z does not total.
# A till that has had several printers is checked once per printer: --memoria names the
# folder holding a printer's memory and paper (one the till had before, kept aside when
# it was replaced; by default the program folder's), and each --outra-impressora another
# printer of the till, whose records in the SPED and Sintegra files are left to its own
# check (any other printer's are a disagreement).
# Prints what disagrees and exits 1.
import configparser
import glob
import os
import re
import sys
from decimal import ROUND_HALF_EVEN, Decimal

# The shared module is read from the source tree, which a test leaves as it was.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from caixa_emulado import consulta, documentos, valor as dinheiro  # noqa: E402

args = sys.argv[1:]
pasta = args.pop(0)
sped = sintegra = None
todos_os_cupons = False
memoria = pasta
outras = set()
while args:
    a = args.pop(0)
    if a == "--sped":
        sped = args.pop(0)
    elif a == "--sintegra":
        sintegra = args.pop(0)
    elif a == "--todos-os-cupons":
        todos_os_cupons = True
    elif a == "--memoria":
        memoria = args.pop(0)
    elif a == "--outra-impressora":
        outras.add(args.pop(0))
erros = []
CENTAVO = Decimal("0.01")


def icms(valor, taxa):
    return (valor * taxa / 100).quantize(CENTAVO, rounding=ROUND_HALF_EVEN)


# ---- The printer: its serial, its rate table, its Z's.
ini = configparser.RawConfigParser(strict=False)
ini.optionxform = str
ini.read(glob.glob(memoria + "/[Zz][Ii][Vv][Oo][Ee][Cc][Ff]001.[Ii][Nn][Ii]")[0], encoding="cp1252")
serie = ini["Variaveis"]["NumSerie"].strip()
aliquotas = []  # (name, rate) per position of the printer's table
p = 0
while ini.has_section("Aliquota%02d" % p):
    s = ini["Aliquota%02d" % p]
    taxa = Decimal(s.get("Aliquota", "0").replace(",", "."))
    if p < 3:
        nome = {0: "F1", 1: "N1", 2: "I1"}[p]
    else:
        nome = "%02d%s%04d" % (p + 1, "S" if s.get("ISS", "0").strip() not in ("", "0") else "T", int(taxa * 100))
    aliquotas.append((nome, taxa))
    p += 1
reducoes = {}
if ini.has_section("Memoria_Fiscal"):
    for chave, linha in ini["Memoria_Fiscal"].items():
        c = linha.split("|")
        totais = [Decimal(v) for v in c[17].split(";")] if c[17] else []
        z = {"dia": c[0].replace("-", ""), "crz": int(c[2]), "cro": int(c[3]), "cooi": int(c[4]), "coo": int(c[5]),
             "gt": Decimal(c[11]), "vb": Decimal(c[12]), "can": Decimal(c[13]), "dt": Decimal(c[14]),
             "at": Decimal(c[15]), "totais": {}}
        for (nome, taxa), v in zip(aliquotas, totais):
            if v or nome in ("F1", "I1", "N1"):
                z["totais"][nome] = v
        reducoes[z["crz"]] = z


# Each Z's totals by situation: "T1800" a taxed rate, "F", "I", "N".
def situacoes(z):
    r = {}
    for nome, v in z["totais"].items():
        s = nome[0] if len(nome) == 2 else ("T" + nome[3:] if nome[2] == "T" else None)
        if s:
            r[s] = r.get(s, Decimal(0)) + v
    return r


# ---- The paper: each coupon's total by COO; the cancelled ones.
papel = documentos(memoria)
cancelados = {int(m.group(1)) for l in papel.values() for t in l
              for m in [re.match(r"COO do Cupom Cancelado: (\d+)", t)] if m}
cupons = {}
for c, linhas in papel.items():
    if any("COMPROVANTE * NAO FISCAL *" in t for t in linhas):
        totais = [dinheiro(t.split()[-1]) for t in linhas if re.match(r"TOTAL R\$ ", t)]
        if any("CUPOM CANCELADO" in t for t in linhas):
            cancelados.add(c)
        if totais:
            cupons[c] = totais[-1]

# ---- The registers files of the days of the Z's.
arquivos = [a for a in glob.glob(pasta + "/*.txt")
            if re.match(r"^\d+" + re.escape(serie[-14:]) + r"\d{8}\.txt$", os.path.basename(a))]
dias = {}
for a in arquivos:
    dias.setdefault(os.path.basename(a)[-12:-4], []).append(a)
for z in reducoes.values():
    ddmmaaaa = z["dia"][6:8] + z["dia"][4:6] + z["dia"][0:4]
    if ddmmaaaa not in dias:
        erros.append("no registers file of the day of Z %d (%s)" % (z["crz"], ddmmaaaa))
for a in arquivos:
    nome = os.path.basename(a)
    registros = [l for l in open(a, "rb").read().decode("cp1252").split("\r\n") if l and not l.startswith("EAD")]
    r01 = [l for l in registros if l.startswith("R01")]
    if [l[3:23].strip() for l in r01] != [serie]:
        erros.append("%s: R01 of %s, not of the till's printer %s" % (nome, [l[3:23] for l in r01], serie))
    for l in registros:
        if re.match(r"R0[2-7]", l) and l[3:23].strip() != serie:
            erros.append("%s: %s under the printer %s" % (nome, l[:3], l[3:23]))
    r02 = [l for l in registros if l.startswith("R02")]
    if not r02:
        erros.append("%s: no R02" % nome)
    for l in r02:
        crz = int(l[46:52])
        z = reducoes.get(crz)
        if not z:
            erros.append("%s: R02 of a Z %d the printer does not have" % (nome, crz))
            continue
        if (int(l[52:61]), l[67:75], Decimal(int(l[89:103])) / 100) != (z["coo"], z["dia"], z["vb"]):
            erros.append("%s: R02 %s, the printer's Z: COO %d, day %s, gross %s" % (nome, l, z["coo"], z["dia"], z["vb"]))
        r03 = {t[52:59].strip(): Decimal(int(t[59:72])) / 100 for t in registros
               if t.startswith("R03") and int(t[46:52]) == crz}
        esperado = dict(z["totais"], DT=z["dt"], AT=z["at"], **{"Can-T": z["can"]})
        for n, v in esperado.items():
            if r03.get(n) != v:
                erros.append("%s: R03 %s is %s, the printer's Z %d totals %s" % (nome, n, r03.get(n), crz, v))
        for n in r03:
            if re.match(r"\d\d[TS]\d{4}$", n) and n not in z["totais"]:
                erros.append("%s: R03 %s is no totaliser of the printer's Z %d %s" % (nome, n, crz, sorted(z["totais"])))

# ---- The SPED file.
if sped:
    linhas = [l.split("|")[1:-1] for l in open(sped, "rb").read().decode("cp1252").split("\r\n") if l.startswith("|")]
    inicio, fim = [l for l in linhas if l[0] == "0000"][0][3:5]
    inicio, fim = inicio[4:] + inicio[2:4] + inicio[:2], fim[4:] + fim[2:4] + fim[:2]
    impressora, z, vistos, debitos = None, None, set(), Decimal(0)
    c490 = {}
    perdidos = {int(c) for c, in consulta(pasta, "select CRZ from R02 where RECONSTRUIDA = 'S' and SERIE_ECF = '%s'"
                                          % serie)}
    outra = False  # in the C400 of another printer of the till

    def fecha_c405():
        if not z:
            return
        obtido = {}
        for cst, cfop, aliq, opr, bc, vicms in c490.get(z["crz"], []):
            s = {"060": "F", "040": "I", "041": "N"}.get(cst, "T%04d" % int(dinheiro(aliq) * 100))
            v = obtido.setdefault(s, [Decimal(0), Decimal(0)])
            v[0] += dinheiro(opr)
            v[1] += dinheiro(vicms)
        for s, total in situacoes(z).items():
            if total == 0 and s not in obtido:
                continue
            taxa = Decimal(int(s[1:])) / 100 if s.startswith("T") else Decimal(0)
            if obtido.get(s) != [total, icms(total, taxa)]:
                erros.append("SPED: C490 of Z %d, %s: value and ICMS %s, the Z's total %s (ICMS %s)"
                             % (z["crz"], s, obtido.get(s), total, icms(total, taxa)))
        for s in obtido:
            if s not in situacoes(z):
                erros.append("SPED: C490 of Z %d under %s, which the Z does not total" % (z["crz"], s))

    for l in linhas:
        if l[0] == "C400":
            fecha_c405()
            z = None
            impressora = l[3]
            outra = impressora in outras
            if impressora != serie and not outra:
                erros.append("SPED: C400 of the printer %s, not the till's %s" % (impressora, serie))
        elif outra and l[0] in ("C405", "C410", "C420", "C425", "C460", "C470", "C490"):
            if l[0] == "C490":
                debitos += dinheiro(l[6])
        elif l[0] == "C405":
            fecha_c405()
            z = reducoes.get(int(l[3]))
            if not z:
                erros.append("SPED: C405 of a Z %s the printer does not have" % l[3])
                continue
            vistos.add(z["crz"])
            if (l[1][4:] + l[1][2:4] + l[1][:2], int(l[4]), dinheiro(l[5]), dinheiro(l[6])) != (z["dia"], z["coo"], z["gt"], z["vb"]):
                erros.append("SPED: C405 %s, the printer's Z %s" % (l, {k: z[k] for k in ("dia", "coo", "gt", "vb")}))
        elif l[0] == "C420" and z:
            if re.match(r"\d\d[TS]\d{4}$", l[1]) or l[1] in ("F1", "I1", "N1"):
                if z["totais"].get(l[1]) != dinheiro(l[2]):
                    erros.append("SPED: C420 %s of Z %d, the printer totals %s" % (l, z["crz"], z["totais"].get(l[1])))
        elif l[0] == "C460" and z:
            numero = int(l[3])
            if l[2] == "02":
                if numero not in cancelados:
                    erros.append("SPED: C460 %d cancelled, not on paper" % numero)
            else:
                if cupons.get(numero) != dinheiro(l[5]) or numero in cancelados:
                    erros.append("SPED: C460 %d of %s, the coupon on paper %s" % (numero, l[5], cupons.get(numero)))
                z.setdefault("c460", set()).add(numero)
        elif l[0] == "C490" and z:
            c490.setdefault(z["crz"], []).append(l[1:7])
            debitos += dinheiro(l[6])
        elif l[0] == "E110":
            if dinheiro(l[1]) != debitos:
                erros.append("SPED: E110 debits %s, its C490 %s" % (l[1], debitos))
    fecha_c405()
    for crz, zz in reducoes.items():
        if inicio <= zz["dia"] <= fim and crz not in vistos:
            erros.append("SPED: no C405 of the printer's Z %d (%s)" % (crz, zz["dia"]))
        if todos_os_cupons and crz in vistos and crz not in perdidos:
            papel_dia = {c for c in cupons if zz["cooi"] <= c <= zz["coo"] and c not in cancelados}
            if papel_dia != zz.get("c460", set()):
                erros.append("SPED: the C460 of Z %d are %s, its coupons on paper %s"
                             % (crz, sorted(zz.get("c460", set())), sorted(papel_dia)))

# ---- The Sintegra file.
if sintegra:
    linhas = open(sintegra, "rb").read().decode("cp1252").split("\r\n")
    r10 = [l for l in linhas if l.startswith("10")][0]
    inicio, fim = r10[107:115], r10[115:123]
    m60 = {}
    for l in linhas:
        if l.startswith("60M"):
            if l[11:31].strip() in outras:
                continue
            if l[11:31].strip() != serie:
                erros.append("Sintegra: 60M of the printer %s" % l[11:31])
            crz = int(l[48:54])
            m60[crz] = l
            z = reducoes.get(crz)
            obtido = (l[3:11], int(l[36:42]), int(l[42:48]), Decimal(int(l[57:73])) / 100, Decimal(int(l[73:89])) / 100)
            if not z or obtido != (z["dia"], z["cooi"], z["coo"], z["vb"], z["gt"]):
                erros.append("Sintegra: 60M %s, the printer's Z %s" % (obtido, z and (z["dia"], z["cooi"], z["coo"], z["vb"], z["gt"])))
    for crz, z in reducoes.items():
        if inicio <= z["dia"] <= fim and crz not in m60:
            erros.append("Sintegra: no 60M of the printer's Z %d (%s)" % (crz, z["dia"]))
        if crz not in m60:
            continue
        a60 = {l[31:35].strip(): Decimal(int(l[35:47])) / 100 for l in linhas
               if l.startswith("60A" + z["dia"]) and l[11:31].strip() == serie}
        for s, total in situacoes(z).items():
            codigo = s if len(s) == 1 else s[1:]
            if total and a60.get(codigo) != total:
                erros.append("Sintegra: 60A %s of Z %d is %s, the Z's total %s" % (codigo, crz, a60.get(codigo), total))
        d60 = {}
        for l in linhas:
            if l.startswith("60D" + z["dia"]) and l[11:31].strip() == serie:
                s = l[90:94].strip()
                s = s if s in ("F", "I", "N") else "T" + s
                v = d60.setdefault(s, [Decimal(0), Decimal(0)])
                v[0] += Decimal(int(l[58:74])) / 100
                v[1] += Decimal(int(l[94:107])) / 100
        for s, total in situacoes(z).items():
            if total == 0 and s not in d60:
                continue
            taxa = Decimal(int(s[1:])) / 100 if s.startswith("T") else Decimal(0)
            if d60.get(s) != [total, icms(total, taxa)]:
                erros.append("Sintegra: 60D of Z %d, %s: value and ICMS %s, the Z's total %s (ICMS %s)"
                             % (crz, s, d60.get(s), total, icms(total, taxa)))
        # Nothing twice: no 60D under a situation the Z does not total.
        for s, v in d60.items():
            if s not in situacoes(z):
                erros.append("Sintegra: 60D of Z %d under %s (%s), which the Z does not total" % (crz, s, v[0]))

for e in erros[:40]:
    print("%s: %s" % (pasta, e), file=sys.stderr)
print("arquivos-legais: %s (printer %s): %d Z's, %d registers files%s%s%s" % (
    os.path.basename(pasta), serie, len(reducoes), len(arquivos), ", SPED" if sped else "", ", Sintegra" if sintegra else "",
    ": %d disagreements" % len(erros) if erros else " agree"))
sys.exit(1 if erros else 0)
