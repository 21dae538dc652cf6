#!/usr/bin/python3
"""Reads an Ato COTEPE/ICMS 35/05 file (Nota Legal, Federal District) back into its fields.

Usage: fatiador.py FILE
Prints one JSON list: for each line {"REG": code, field name: text, ...}.
The file is read as Windows-1252 with CR LF line ends. Exits with 1 (and the fault on
standard error) when a line does not begin and end with "|", a record is unknown or has
the wrong number of fields, a field does not have its form (int, date, number, code),
A001 is not first or 9999 not last, the blocks are out of order (A, C, 9), a record is
not under its parent, A990, C990, 9990 or 9999 differs from the lines counted, or the
9900 entries do not match the records present one to one.
"""
import importlib.util
import json
import os
import re
import sys

# The line framing (Windows-1252, CR LF) and the counts (x990, 9990 and 9999 against the
# lines, 9900 one to one against the records) are those of the SPED Fiscal file: its
# slicer's routines serve here.
_spec = importlib.util.spec_from_file_location(
    "fatiador_sped", os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "sped", "fatiador.py"))
sped = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(sped)
Falha = sped.Falha
ler_linhas = sped.ler_linhas
conferir_contagens = sped.conferir_contagens

ORDEM_BLOCOS = "AC9"
ROOT = ""
REGISTROS = {}

SITUACOES = {"00", "01", "02", "03", "04", "05", "06", "07", "08",
             "50", "51", "52", "53", "54", "55", "56", "58", "59"}
CFPS = {"%d%02d" % (c, n) for c in (80, 90, 91) for n in range(1, 8)} | {"92%02d" % n for n in range(1, 5)}
FORMAS = {
    "t": lambda v: True,
    "i": lambda v: re.fullmatch(r"-?\d+", v),
    "o": lambda v: re.fullmatch(r"\d", v),
    "d": lambda v: v == "" or re.fullmatch(r"\d{8}", v),
    "n": lambda v: v == "" or re.fullmatch(r"-?\d+(,\d+)?", v),
    "s": lambda v: v in SITUACOES,
    "f": lambda v: v in CFPS,
    "T": lambda v: v in {"00", "01", "02", "03", "99"},
    "C": lambda v: v in {"0", "1", "2", "3", "4", "5", "9"},
}


def registro(reg, pai, texto):
    """Fields as "NAME:form"; a name without a form is text. Forms: i int, o ord,
    d date, n number, s situation code, f service code, T title code, C cargo code."""
    campos = []
    for campo in texto.split():
        nome, _, forma = campo.partition(":")
        campos.append((nome, forma or "t"))
    REGISTROS[reg] = (pai, campos)


def valores(nomes):
    return " ".join(n + ":n" for n in nomes.split())


# Block A: documents of services.
registro("A001", ROOT, "IND_MOV:o COD_MUN")
registro("A020", "A001", "IND_OPER:o IND_EMIT:o COD_PART COD_MOD COD_SIT:s SER SUB NUM_DOC DT_DOC:d CFPS:f "
         "COD_MUN_SERV COD_NAT VL_DOC:n IND_PGTO:o "
         + valores("VL_SUB_TOT VL_DESC VL_SERV VL_MAT_PROP VL_MAT_TERC VL_DA VL_BC_ISS VL_ISS VL_BC_ISS_RT "
                   "VL_ISS_RT") + " COD_INF_OBS")
registro("A025", "A020", valores("VL_BC_IRRF ALIQ_IRRF VL_IRRF ALIQ_PIS VL_PIS ALIQ_COFINS VL_COFINS VL_BC_PREV "
                                 "VL_PREV"))
registro("A030", "A020", "CNPJ CPF COD_MUN IM " + valores("VL_SUB VL_BC_ISS_SUB VL_ISS_SUB"))
registro("A035", "A020", valores("VL_MERC VL_FRT VL_SEG VL_OUT_DA VL_BC_ICMS VL_ICMS VL_BC_ST VL_ST VL_IPI"))
registro("A040", "A035", "COD_PART VEIC_ID UF_VEIC QTD_VOL:i ESPECIE MARCA NUM:i PESO_BRT:n PESO_LIQ:n")
registro("A045", "A040", "IND_CARG:C CNPJ_COL UF_COL IE_COL COD_MUN_COL IM_COL CNPJ_ENTG UF_ENTG IE_ENTG "
         "COD_MUN_ENTG IM_ENTG")
registro("A050", "A020", "IND_EMIT:o IND_TIT:T TIT NUM_TIT QTD_PARC:i VL_TIT:n")
registro("A055", "A050", "NUM_PARC:i DT_VCTO:d VL_PARC:n")
_ITEM_A = "NUM_ITEM COD_ITEM VL_UNIT:n QTD:n UNID VL_ITEM:n VL_DESC_I:n CTISS VL_BC_ISS_I:n ALIQ_ISS:n VL_ISS_I:n"
registro("A200", "A020", _ITEM_A)
registro("A300", "A001", "CPF CNPJ COD_MOD COD_SIT:s SER SUB NUM_DOC DT_DOC:d CFPS:f "
         + valores("VL_DOC VL_DESC VL_SERV VL_MAT_PROP VL_DA VL_BC_ISS VL_ISS") + " COD_INF_OBS")
registro("A310", "A300", _ITEM_A)
registro("A320", "A001", "COD_MOD SER SUB NUM_DOC_INI NUM_DOC_FIN DT_DOC:d CFPS:f QTD_CANC:i "
         + valores("VL_DOC VL_DESC VL_SERV VL_MAT_PROP VL_DA VL_BC_ISS VL_ISS"))
registro("A330", "A320", "COD_ITEM QTD:n UNID " + valores("VL_ITEM VL_BC_ISS_I ALIQ_ISS VL_ISS_I"))
registro("A350", "A001", "CPF CNPJ COD_MOD COD_SIT:s ECF_CX ECF_FAB CRO CRZ NUM_DOC DT_DOC:d CFPS:f "
         + valores("VL_DOC VL_CANC_ISS VL_CANC_ICMS VL_CANC VL_DESC_ISS VL_DESC_ICMS VL_DESC VL_ACMO_ISS "
                   "VL_ACMO_ICMS VL_ACMO VL_BC_ISS VL_ISS VL_ISEN_ISS VL_NT_ISS VL_RT_ISS"))
registro("A360", "A350", "NUM_ITEM COD_ITEM VL_UNIT:n QTD:n QTD_CANC:n UNID "
         + valores("VL_ITEM VL_DESC_I VL_CANC_I VL_ACMO_I") + " CTISS "
         + valores("VL_BC_ISS_I ALIQ_ISS VL_ISS_I VL_ISEN_ISS_I VL_NT_ISS_I VL_RT_ISS_I"))
registro("A370", "A001", "COD_MOD ECF_CX ECF_FAB CRO CRZ NUM_DOC_INI NUM_DOC_FIN DT_DOC:d QTD_CANC:i "
         + valores("VL_DOC VL_CANC_ISS VL_CANC VL_DESC_ISS VL_DESC VL_ACMO_ISS VL_ACMO VL_BC_ISS VL_ISS "
                   "VL_ISEN_ISS VL_NT_ISS VL_RT_ISS"))
registro("A380", "A370", "COD_ITEM QTD:n QTD_CANC_IT:n UNID "
         + valores("VL_ITEM VL_DESC_I VL_CANC_I VL_ACMO_I VL_BC_ISS_I ALIQ_ISS VL_ISS_I VL_ISEN_ISS_I "
                   "VL_NT_ISS_I VL_RT_ISS_I"))
registro("A990", "A001", "QTD_LIN_A:i")

# Block C: documents of goods.
registro("C001", "A001", "IND_MOV:o")
registro("C005", "C001", "UF REG_NOM CAMPO_INI:i QTD_CAMPO:i")
registro("C020", "C001", "IND_OPER:o IND_EMIT:o COD_PART COD_MOD COD_SIT:s SER NUM_DOC DT_DOC:d DT_E_S:d COD_NAT "
         "VL_DOC:n IND_PGTO:o " + valores("VL_FRT VL_SEG VL_OUT_DA VL_BC_ICMS VL_ICMS VL_BC_ST VL_ST VL_IPI")
         + " COD_INF_OBS")
registro("C550", "C001", "CPF CNPJ COD_MOD COD_SIT:s SER SUB NUM_DOC DT_DOC:d "
         + valores("VL_DOC VL_DESC VL_MERC VL_BC_ICMS VL_ICMS") + " COD_INF_OBS")
registro("C555", "C550", "NUM_ITEM:i COD_ITEM VL_UNIT:n QTD:n UNID VL_ITEM:n VL_DESC_I:n CST CFOP "
         + valores("VL_BC_ICMS_I ALIQ_ICMS VL_ICMS_I"))
registro("C600", "C001", "CPF CNPJ COD_MOD COD_SIT:s ECF_CX ECF_FAB CRO CRZ NUM_DOC DT_DOC:d "
         + valores("VL_DOC VL_CANC_ISS VL_CANC_ICMS VL_CANC VL_DESC_ISS VL_DESC_ICMS VL_DESC VL_ACMO_ISS "
                   "VL_ACMO_ICMS VL_ACMO VL_ISS VL_BC_ICMS VL_ICMS VL_ISEN VL_NT VL_ST"))
registro("C605", "C600", "NUM_ITEM:i COD_ITEM VL_UNIT:n QTD:n QTD_CANC_I:n UNID "
         + valores("VL_ITEM VL_DESC_I VL_CANC_I VL_ACMO_I VL_ISS_I") + " CST CFOP "
         + valores("VL_BC_ICMS_I ALIQ_ICMS VL_ICMS_I VL_ISEN_I VL_NT_I VL_ST_I"))
registro("C990", "C001", "QTD_LIN_C:i")

# Block 9: counts.
registro("9001", "A001", "IND_MOV:o")
registro("9900", "9001", "REG_BLC QTD_REG_BLC:i")
registro("9990", "9001", "QTD_LIN_9:i")
registro("9999", "A001", "QTD_LIN:i")


def fatia(dados):
    registros = []
    for n, linha in enumerate(ler_linhas(dados), 1):
        if len(linha) < 2 or not linha.startswith("|") or not linha.endswith("|"):
            raise Falha("linha %d sem \"|\" nas duas pontas: %r" % (n, linha))
        partes = linha[1:-1].split("|")
        if partes[0] not in REGISTROS:
            raise Falha("linha %d: registro desconhecido %r" % (n, partes[0]))
        registros.append(partes)
    if registros[0][0] != "A001":
        raise Falha("a primeira linha não é A001")
    if registros[-1][0] != "9999":
        raise Falha("a última linha não é 9999")

    saida = []
    pilha = []
    bloco_atual = 0
    for n, partes in enumerate(registros, 1):
        reg = partes[0]
        pai, campos = REGISTROS[reg]
        if len(partes) - 1 != len(campos):
            raise Falha("linha %d: %s com %d campos, o leiaute tem %d" % (n, reg, len(partes) - 1, len(campos)))
        posicao = ORDEM_BLOCOS.index(reg[0])
        if posicao < bloco_atual:
            raise Falha("linha %d: bloco %s depois do bloco %s" % (n, reg[0], ORDEM_BLOCOS[bloco_atual]))
        bloco_atual = posicao
        if pai == ROOT:
            if n != 1:
                raise Falha("linha %d: %s fora do início" % (n, reg))
        else:
            while pilha and pilha[-1] != pai:
                pilha.pop()
            if not pilha:
                raise Falha("linha %d: %s sem o registro pai %s" % (n, reg, pai))
        pilha.append(reg)
        item = {"REG": reg}
        for (nome, forma), valor in zip(campos, partes[1:]):
            if not FORMAS[forma](valor):
                raise Falha("linha %d: %s %s=%r não tem a forma %s" % (n, reg, nome, valor, forma))
            item[nome] = valor
        saida.append(item)

    conferir_contagens(registros)
    return saida


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    with open(sys.argv[1], "rb") as arquivo:
        dados = arquivo.read()
    try:
        saida = fatia(dados)
    except (Falha, ValueError, IndexError, UnicodeDecodeError) as erro:
        print("fatiador: %s" % erro, file=sys.stderr)
        return 1
    json.dump(saida, sys.stdout, ensure_ascii=False)
    return 0


if __name__ == "__main__":
    sys.exit(main())
