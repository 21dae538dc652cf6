#!/usr/bin/python3
"""Reads a PAF-ECF registers file back into its fields, from the published layouts.

Usage: fatiador.py FILE
Prints one JSON list: for each line {"tipo", "tamanho", "campos": [[name, text], ...]}
with the fields in layout order. The file is read as Windows-1252 with CR LF line ends.
Exits with 1 when a line has the wrong length for its record or its type is unknown.
"""
import json
import sys

ECF = [("NUM_FAB", 20), ("MF_ADICIONAL", 1), ("TIPO_ECF", 7), ("MARCA_ECF", 20), ("MODELO_ECF", 20)]
CABECALHO = [("CNPJ", 14), ("IE", 14), ("IM", 14), ("RAZAOSOCIAL", 50)]
TOTAIS = [("CNPJ", 14), ("IE", 14), ("TOT_REG", 6)]
# Fields 2 to 4 of R02 to R07: the R01's printer.
R01_ECF = [("NUM_FAB", 20), ("MF_ADICIONAL", 1), ("MODELO_ECF", 20)]
ITEM_DAV = [("COD_ITEM", 14), ("DESC_ITEM", 100), ("QTDE_ITEM", 7), ("UNI_ITEM", 3), ("VL_UNIT", 8),
            ("VL_DESCTO", 8), ("VL_ACRES", 8), ("VL_TOTAL", 14), ("SIT_TRIB", 1), ("ALIQ", 4), ("IND_CANC", 1),
            ("DEC_QTDE_ITEM", 1), ("DEC_VL_UNIT", 1)]

# record type -> [(field, width), ...] after the type itself
LAYOUTS = {
    "U1": CABECALHO,
    "A2": [("DT", 8), ("MEIO_PGTO", 25), ("TIPO_DOC", 1), ("VL", 12)],
    "P2": [("CNPJ", 14), ("COD_MERC_SERV", 14), ("CEST", 7), ("NCM", 8), ("DESC_MERC_SERV", 50), ("UN_MED", 6),
           ("IAT", 1), ("IPPT", 1), ("ST", 1), ("ALIQ", 4), ("VL_UNIT", 12)],
    "E2": [("CNPJ", 14), ("COD_MERC", 14), ("CEST", 7), ("NCM", 8), ("DESC_MERC", 50), ("UN_MED", 6),
           ("SINAL", 1), ("QTDE_EST", 9)],
    "E3": ECF + [("DT_EST", 14)],
    "B1": CABECALHO, "C1": CABECALHO, "D1": CABECALHO,
    "B9": TOTAIS, "C9": TOTAIS,
    "D9": [("CNPJ", 14), ("IE", 14), ("TOT_REG_D2", 6), ("TOT_REG_D3", 6)],
    "H1": CABECALHO + ECF,
    "H9": [("CNPJ", 14), ("IE", 14), ("IM", 14), ("TOT_REG", 6)],
    "R01": ECF + [("VERSAO_SB", 10), ("DT_INST_SB", 8), ("HR_INST_SB", 6), ("NUM_SEQ_ECF", 3), ("CNPJ", 14),
                  ("IE", 14), ("CNPJ_SH", 14), ("IE_SH", 14), ("IM_SH", 14), ("NOME_SH", 40), ("NOME_PAF", 40),
                  ("VER_PAF", 10), ("COD_MD5", 32), ("DT_INI", 8), ("DT_FIN", 8), ("ER_PAF_ECF", 4)],
    "R02": R01_ECF + [("NUM_USU", 2), ("CRZ", 6), ("COO", 9), ("CRO", 6), ("DT_MOV", 8), ("DT_EMI", 8),
                      ("HR_EMI", 6), ("VL_VBD", 14), ("PAR_ECF", 1)],
    "R03": R01_ECF + [("NUM_USU", 2), ("CRZ", 6), ("TOT_PARCIAL", 7), ("VL_ACUM", 13)],
    "R04": R01_ECF + [("NUM_USU", 2), ("NUM_CONT", 9), ("COO", 9), ("DT_INI", 8), ("SUB_DOCTO", 14),
                      ("SUB_DESCTO", 13), ("TP_DESCTO", 1), ("SUB_ACRES", 13), ("TP_ACRES", 1), ("VL_TOT", 14),
                      ("CANC", 1), ("VL_CA", 13), ("ORDEM_DA", 1), ("NOME_CLI", 40), ("CNPJ_CPF", 14)],
    "R05": R01_ECF + [("NUM_USU", 2), ("COO", 9), ("NUM_CONT", 9), ("NUM_ITEM", 3), ("COD_ITEM", 14),
                      ("DESC_ITEM", 100), ("QTDE_ITEM", 7), ("UN_MED", 3), ("VL_UNIT", 8), ("DESCTO_ITEM", 8),
                      ("ACRES_ITEM", 8), ("VL_TOT_ITEM", 14), ("COD_TOT_PARC", 7), ("IND_CANC", 1),
                      ("QTDE_CANC", 7), ("VL_CANC", 13), ("VL_CANC_ACRES", 13), ("IAT", 1), ("IPPT", 1),
                      ("QTDE_DECIMAL", 1), ("VL_DECIMAL", 1)],
    "R06": R01_ECF + [("NUM_USU", 2), ("COO", 9), ("GNF", 6), ("GRG", 6), ("CDC", 4), ("DENOM", 2),
                      ("DT_FIN", 8), ("HR_FIN", 6)],
    "R07": R01_ECF + [("NUM_USU", 2), ("COO", 9), ("CCF", 9), ("GNF", 6), ("MP", 15), ("VL_PAGTO", 13),
                      ("IND_EST", 1), ("VL_EST", 13)],
    "D2": [("CNPJ", 14)] + ECF + [("COO", 9), ("NUM_DAV", 13), ("DT_DAV", 8), ("TIT_DAV", 30), ("VLT_DAV", 8),
                                  ("COO_DFV", 9), ("NUMERO_ECF", 3), ("NOME_CLIENTE", 40), ("CPF_CNPJ", 14)],
    "D3": [("NUM_DAV", 13), ("DT_INCLUSAO", 8), ("NUM_ITEM", 3)] + ITEM_DAV,
    "D4": [("NUM_DAV", 13), ("DT_ALT", 14)] + ITEM_DAV + [("TIP_ALT", 1)],
    "H2": [("CNPJ_CRED_CARTAO", 14)] + ECF + [("COO", 9), ("CCF", 9), ("VLR_TROCO", 13), ("DT_TROCO", 8),
                                              ("CPF", 14), ("Titulo", 7), ("CNPJ", 14)],
    "S2": [("CNPJ", 14), ("DT_ABER", 14), ("NUM_MESA", 13), ("VL_TOT", 13), ("COO_CM", 9), ("NUM_FAB_CM", 20)],
    "S3": [("CNPJ", 14), ("DT_ABER", 14), ("NUM_MESA", 13), ("COD_ITEM", 14), ("DESC_ITEM", 100),
           ("QTDE_ITEM", 7), ("UNI_ITEM", 3), ("VL_UNIT", 8), ("QTDE_DECIMAL", 1), ("VL_DECIMAL", 1)],
    "B2": [("CNPJ", 14), ("BOMBA", 3), ("BICO", 3), ("DATA", 8), ("HORA", 6), ("MOTIVO", 50),
           ("CNPJ_EMPRESA", 14), ("CPF_TECNICO", 11), ("NRO_LACRE_ANTES", 15), ("NRO_LACRE_APOS", 15),
           ("ENCERRANTE_ANTES", 15), ("ENCERRANTE_APOS", 15)],
    "C2": [("CNPJ", 14), ("ID_ABASTECIMENTO", 15), ("TANQUE", 3), ("BOMBA", 3), ("BICO", 3),
           ("COMBUSTIVEL", 20), ("DATA_ABASTECIMENTO", 8), ("HORA_ABASTECIMENTO", 6),
           ("ENCERRANTE_INICIAL", 15), ("ENCERRANTE_FINAL", 15), ("STATUS_ABASTECIMENTO", 10),
           ("NRO_SERIE_ECF", 20), ("DATA", 8), ("HORA", 6), ("COO", 9), ("NRO_NOTA_FISCAL", 6), ("VOLUME", 10)],
}

# Line lengths as the layouts state them.
TAMANHOS = {"U1": 94, "A2": 48, "P2": 120, "E2": 111, "E3": 84, "B1": 94, "C1": 94, "D1": 94, "B9": 36, "C9": 36, "D9": 42, "H1": 162, "H9": 50,
            "R01": 310, "R02": 104, "R03": 72, "R04": 197, "R05": 274, "R06": 87, "R07": 112,
            "D2": 218, "D3": 196, "D4": 200, "H2": 158, "S2": 85, "S3": 177, "B2": 171, "C2": 173}

TIPOS = sorted(LAYOUTS, key=len, reverse=True)


def fatia(linha):
    for tipo in TIPOS:
        if linha.startswith(tipo):
            if len(linha) != TAMANHOS[tipo]:
                raise ValueError("record %s: %d characters, expected %d: %r" % (tipo, len(linha), TAMANHOS[tipo], linha))
            campos, inicio = [], len(tipo)
            for nome, largura in LAYOUTS[tipo]:
                campos.append([nome, linha[inicio:inicio + largura]])
                inicio += largura
            if inicio != len(linha):
                raise ValueError("record %s: the layout covers %d of %d characters" % (tipo, inicio, len(linha)))
            return {"tipo": tipo, "tamanho": len(linha), "campos": campos}
    raise ValueError("unknown record: %r" % linha)


def main():
    with open(sys.argv[1], "rb") as f:
        dados = f.read()
    if not dados.endswith(b"\r\n"):
        print("the file does not end in CR LF", file=sys.stderr)
        return 1
    linhas = dados.decode("cp1252")[:-2].split("\r\n")
    try:
        registros = [fatia(l) for l in linhas]
    except ValueError as e:
        print(e, file=sys.stderr)
        return 1
    json.dump(registros, sys.stdout, ensure_ascii=False)
    return 0


if __name__ == "__main__":
    sys.exit(main())
