#!/usr/bin/python3
"""Reads PAF-ECF lines back into their fields, from the published layouts.

Usage: fatiador_documentos.py FILE
Covers the program-file list (N), the V, W and Z files, the invoices instead of
coupons (J) and the passenger-transport records (F, G, L, M, T).
Prints one JSON list: for each line {"tipo", "tamanho", "campos": [[name, text], ...]}.
The file is read as Windows-1252 with CR LF line ends; an EAD line at the end is
skipped. Exits with 1 when a line has the wrong length for its record or a record
type is unknown.
"""
import json
import sys

# Each layout is a list of (field name, width), after the two characters of the type.
EMPRESA = [("CNPJ", 14), ("IE", 14), ("IM", 14), ("RAZAOSOCIAL", 50)]
PROGRAMA = [("LAUDO", 10), ("NOME", 50), ("VERSAO", 10)]
TOTAIS = [("CNPJ", 14), ("IE", 14), ("TOT_REG", 6)]

BILHETE_INICIO = [("CNPJ", 14), ("IE", 14), ("IM", 14), ("NUM_FAB", 20), ("MF_ADICIONAL", 1), ("TIPO_ECF", 7),
                  ("MARCA_ECF", 20), ("MODELO_ECF", 20), ("NUM_USU", 2)]
BILHETE_MEIO = [("DT_EMI", 14), ("COD_MOD", 2), ("COD_CAT", 2), ("ID_LINHA", 8), ("COD_ORIG", 20), ("COD_DEST", 20),
                ("COD_TSER", 2), ("DT_VIA", 14), ("TIP_VIA", 2), ("POLTRONA", 7), ("PLATAFORMA", 15), ("COD_DESC", 2),
                ("VL_TARIFA", 8)]
BILHETE_FIM = [("VL_PEDAGIO", 8), ("VL_TAXA", 8), ("VL_TOTAL", 8), ("FORM_PAG", 2), ("VL_PAGO", 8), ("NOME_PAS", 50),
               ("NDOC_PAS", 20), ("SAC", 10), ("AGENCIA", 30)]

LAYOUTS = {
    "N1": EMPRESA, "N2": PROGRAMA, "N3": [("NOME_ARQUIVO", 50), ("MD5", 32)], "N9": TOTAIS,
    "Z1": EMPRESA, "Z2": EMPRESA, "Z3": PROGRAMA,
    "Z4": [("CPF_CNPJ", 14), ("VL_TOTAL", 14), ("DATA_INI", 8), ("DATA_FIM", 8), ("DATA", 8), ("HORA", 6)],
    "Z9": TOTAIS,
    "V1": EMPRESA, "V2": EMPRESA, "V3": PROGRAMA,
    "V4": [("NUMUMEROFABRICACAO", 20), ("MFADICIONAL", 1), ("MARCAECF", 20), ("MODELOECF", 20)],
    "V9": TOTAIS,
    "W1": EMPRESA, "W2": EMPRESA, "W3": PROGRAMA,
    "W4": [("ORIGEMDARE", 20), ("STATUSDARE", 1), ("CRE", 9), ("DAV", 13), ("PREVENDA", 10), ("CCF", 9),
           ("VALORTOTALDARE", 14), ("NUMEROFABRICACAO", 20)],
    "W9": TOTAIS,
    "J1": [("CNPJ", 14), ("DATA_EMISSAO", 8), ("SUBTOTAL", 14), ("DESC_SUBTOTAL", 13), ("INDICADOR_DESC", 1),
           ("ACRES_SUBTOTAL", 13), ("INDICADOR_ACRES", 1), ("VALOR_LIQUIDO", 14), ("INDICADOR_CANC", 1),
           ("VAL_CANC_ACRES", 13), ("ORDEM_APLIC_DES_ACRES", 1), ("NOME_CLIENTE", 40), ("CPFCNPJ_CLIENTE", 14),
           ("NUMERO_NOTA", 10), ("SERIE_NOTA", 3), ("CHAVE_NF", 44), ("TIPO_DOC", 2)],
    "J2": [("CNPJ", 14), ("DATA_EMISSAO", 8), ("NUMERO_ITEM", 3), ("CODIGO_PRODUTO", 14), ("DESCRICAO", 100),
           ("QUANTIDADE", 7), ("UNIDADE", 3), ("VALOR_UNITARIO", 8), ("DESCONTO_ITEM", 8), ("ACRESCIMO_ITEM", 8),
           ("VALOR_LIQUIDO", 14), ("TOTALIZADOR_PARCIAL", 7), ("CASAS_DECIMAIS_QTDE", 1),
           ("CASAS_DECIMAIS_VAL_UNIT", 1), ("NUMERO_NOTA", 10), ("SERIE_NOTA", 3), ("CHAVE_NF", 44), ("TIPO_DOC", 2)],
    "F2": [("CNPJ_ORG", 14), ("CNPJ_EMP", 14), ("COD_LOCAL", 20), ("ID_LINHA", 8), ("DESC_LINHA", 80),
           ("DT_PART", 14), ("COD_VIAGEM", 2)],
    "F3": [("NUM_FAB", 20), ("MF_ADICIONAL", 1), ("MODELO_ECF", 20), ("NUM_USU", 2), ("CCF", 6), ("COO", 6),
           ("COD_ORIG", 20), ("COD_DEST", 20), ("VL_DOC", 14), ("ST", 1), ("COD_TSER", 2), ("POLTRONA", 2)],
    "F4": [("COD_TSER", 2), ("QTDE_TOTAL", 4)],
    "G2": [("CNPJ", 14), ("NUM_FAB", 20), ("MF_ADICIONAL", 1), ("TIPO_ECF", 7), ("MARCA_ECF", 20), ("MODELO_ECF", 20),
           ("NUM_CAB", 2), ("DT", 8), ("COO_INI", 6), ("COO_FIN", 6), ("CCF_INI", 6), ("CCF_FIN", 6),
           ("VL_2EIX_SIMPLES", 9), ("VL_2EIX_SIMPLES_MOTO", 9), ("VL_2EIX_DUPLA", 9), ("VL_3EIX_SIMPLES", 9),
           ("VL_3EIX_DUPLA", 9), ("VL_4EIX_SIMPLES", 9), ("VL_4EIX_DUPLA", 9), ("VL_5EIX_DUPLA", 9),
           ("VL_6EIX_DUPLA", 9), ("VL_OUTROS", 9), ("VL_TOTAL_DIA", 10), ("QTDE_VEIC_ISENTO", 6),
           ("LOCALIZACAO", 250)],
    "L2": BILHETE_INICIO + [("COO", 6), ("GNF", 6), ("GRG", 6)] + BILHETE_MEIO + BILHETE_FIM,
    "M2": BILHETE_INICIO + [("CCF", 6), ("COO", 6)] + BILHETE_MEIO + [("ALIQ", 4)] + BILHETE_FIM,
    "T1": EMPRESA,
    "T2": [("CNPJ", 14), ("DT_MOV", 8), ("TP_DOCTO", 10), ("SERIE", 2), ("NUM_BILH_I", 6), ("NUM_BILH_F", 6),
           ("NUM_ECF", 20), ("CRZ", 6), ("CFOP", 4), ("VL_CONT", 13), ("VL_BASECALC", 13), ("ALIQ", 4),
           ("VL_IMPOSTO", 13), ("VL_ISENTAS", 13), ("VL_OUTRAS", 13)],
    "T9": TOTAIS,
}


def fatia(linha):
    tipo = linha[:2]
    if tipo not in LAYOUTS:
        raise ValueError("tipo desconhecido: %r" % linha)
    layout = LAYOUTS[tipo]
    tamanho = 2 + sum(largura for _, largura in layout)
    if len(linha) != tamanho:
        raise ValueError("%s com %d caracteres em vez de %d" % (tipo, len(linha), tamanho))
    campos, inicio = [], 2
    for nome, largura in layout:
        campos.append([nome, linha[inicio:inicio + largura]])
        inicio += largura
    return {"tipo": tipo, "tamanho": tamanho, "campos": campos}


def main():
    with open(sys.argv[1], "rb") as f:
        texto = f.read().decode("cp1252")
    linhas = texto.split("\r\n")
    if linhas and linhas[-1] == "":
        linhas.pop()
    if linhas and linhas[-1].startswith("EAD"):
        linhas.pop()
    try:
        json.dump([fatia(l) for l in linhas], sys.stdout, ensure_ascii=False)
    except ValueError as erro:
        print(erro, file=sys.stderr)
        sys.exit(1)


main()
