#!/usr/bin/python3
"""Reads a SPED Fiscal (EFD ICMS/IPI) file back into its fields, from the layout tables.

Usage: fatiador.py FILE
Prints one JSON list: for each line {"REG": code, field name: text, ...}.
The file is read as Windows-1252 with CR LF line ends. Exits with 1 (and the fault on
standard error) when a line does not begin and end with "|", a record is unknown or has
the wrong number of fields for the file's layout version (0000 COD_VER), 0000 is not
first or 9999 not last, the blocks are out of order (0, B, C, D, E, G, H, K, 1, 9), a
record is not under its parent, a block's x990 or 9990/9999 differs from the lines
counted, or the 9900 entries do not match the records present one to one.
"""
import json
import sys

# Record code -> (parent code, [(first COD_VER, first DT_INI "yyyymmdd", field names)]).
# The last variant whose version and date the file reaches applies. Field names follow REG.
ROOT = ""
REGISTROS = {}


def registro(reg, pai, *variantes):
    REGISTROS[reg] = (pai, list(variantes))


def campos(texto):
    return texto.split()


def sempre(texto):
    return (0, "00000000", campos(texto))


# Block 0.
registro("0000", ROOT, sempre("COD_VER COD_FIN DT_INI DT_FIN NOME CNPJ CPF UF IE COD_MUN IM SUFRAMA "
                              "IND_PERFIL IND_ATIV"))
registro("0001", "0000", sempre("IND_MOV"))
registro("0005", "0001", sempre("FANTASIA CEP END NUM COMPL BAIRRO FONE FAX EMAIL"))
registro("0015", "0001", sempre("UF_ST IE_ST"))
registro("0100", "0001", sempre("NOME CPF CRC CNPJ CEP END NUM COMPL BAIRRO FONE FAX EMAIL COD_MUN"))
registro("0150", "0001", sempre("COD_PART NOME COD_PAIS CNPJ CPF IE COD_MUN SUFRAMA END NUM COMPL BAIRRO"))
registro("0175", "0150", sempre("DT_ALT NR_CAMPO CONT_ANT"))
registro("0190", "0001", sempre("UNID DESCR"))
_0200 = "COD_ITEM DESCR_ITEM COD_BARRA COD_ANT_ITEM UNID_INV TIPO_ITEM COD_NCM EX_IPI COD_GEN COD_LST ALIQ_ICMS"
registro("0200", "0001", sempre(_0200), (11, "00000000", campos(_0200 + " CEST")))
registro("0205", "0200", sempre("DESCR_ANT_ITEM DT_INI DT_FIM COD_ANT_ITEM"))
registro("0206", "0200", sempre("COD_COMB"))
registro("0210", "0200", sempre("COD_ITEM_COMP QTD_COMP PERDA"))
registro("0220", "0200", sempre("UNID_CONV FAT_CONV"))
registro("0300", "0001", sempre("COD_IND_BEM IDENT_MERC DESCR_ITEM COD_PRNC COD_CTA NR_PARC"))
registro("0305", "0300", sempre("COD_CCUS FUNC VIDA_UTIL"))
registro("0400", "0001", sempre("COD_NAT DESCR_NAT"))
registro("0450", "0001", sempre("COD_INF TXT"))
registro("0460", "0001", sempre("COD_OBS TXT"))
registro("0500", "0001", sempre("DT_ALT COD_NAT_CC IND_CTA NIVEL COD_CTA NOME_CTA"))
registro("0600", "0001", sempre("DT_ALT COD_CCUS CCUS"))
registro("0990", "0001", sempre("QTD_LIN_0"))

# Opening and closing records of the other blocks.
for _bloco in "BCDEGHK1":
    registro(_bloco + "001", "0000", sempre("IND_MOV"))
    registro(_bloco + "990", _bloco + "001", sempre("QTD_LIN_" + _bloco))

# Block 9.
registro("9001", "0000", sempre("IND_MOV"))
registro("9900", "9001", sempre("REG_BLC QTD_REG_BLC"))
registro("9990", "9001", sempre("QTD_LIN_9"))
registro("9999", "0000", sempre("QTD_LIN"))

ORDEM_BLOCOS = "0BCDEGHK19"


class Falha(Exception):
    pass


def nomes_dos_campos(reg, versao, dt_ini):
    pai, variantes = REGISTROS[reg]
    escolhida = None
    for ver, data, nomes in variantes:
        if versao >= ver and dt_ini >= data:
            escolhida = nomes
    if escolhida is None:
        raise Falha("registro %s sem leiaute para a versão %03d" % (reg, versao))
    return escolhida


def ler_linhas(dados):
    if not dados.endswith(b"\r\n"):
        raise Falha("o arquivo não termina em CR LF")
    linhas = dados[:-2].split(b"\r\n")
    for n, linha in enumerate(linhas, 1):
        if b"\r" in linha or b"\n" in linha:
            raise Falha("linha %d: quebra de linha que não é CR LF" % n)
    return [linha.decode("cp1252") for linha in linhas]


def fatia(dados):
    linhas = ler_linhas(dados)
    registros = []
    for n, linha in enumerate(linhas, 1):
        if len(linha) < 2 or not linha.startswith("|") or not linha.endswith("|"):
            raise Falha("linha %d sem \"|\" nas duas pontas: %r" % (n, linha))
        partes = linha[1:-1].split("|")
        if partes[0] not in REGISTROS:
            raise Falha("linha %d: registro desconhecido %r" % (n, partes[0]))
        registros.append(partes)

    if registros[0][0] != "0000":
        raise Falha("a primeira linha não é 0000")
    if registros[-1][0] != "9999":
        raise Falha("a última linha não é 9999")
    versao = int(registros[0][1]) if registros[0][1].isdigit() else 0
    dt = registros[0][3]
    dt_ini = dt[4:8] + dt[2:4] + dt[0:2] if len(dt) == 8 else "00000000"

    saida = []
    pilha = []
    bloco_atual = 0
    for n, partes in enumerate(registros, 1):
        reg = partes[0]
        nomes = nomes_dos_campos(reg, versao, dt_ini)
        if len(partes) - 1 != len(nomes):
            raise Falha("linha %d: %s com %d campos, o leiaute da versão %03d tem %d"
                        % (n, reg, len(partes) - 1, versao, len(nomes)))
        posicao = ORDEM_BLOCOS.index(reg[0])
        if posicao < bloco_atual:
            raise Falha("linha %d: bloco %s depois do bloco %s" % (n, reg[0], ORDEM_BLOCOS[bloco_atual]))
        bloco_atual = posicao
        pai = REGISTROS[reg][0]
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
        item.update(zip(nomes, partes[1:]))
        saida.append(item)

    conferir_contagens(registros)
    return saida


def conferir_contagens(registros):
    por_codigo = {}
    por_bloco = {}
    for partes in registros:
        por_codigo[partes[0]] = por_codigo.get(partes[0], 0) + 1
        por_bloco[partes[0][0]] = por_bloco.get(partes[0][0], 0) + 1

    for partes in registros:
        reg = partes[0]
        if reg.endswith("990"):
            if int(partes[1]) != por_bloco[reg[0]]:
                raise Falha("%s diz %s linhas, o bloco tem %d" % (reg, partes[1], por_bloco[reg[0]]))
    if int(registros[-1][1]) != len(registros):
        raise Falha("9999 diz %s linhas, o arquivo tem %d" % (registros[-1][1], len(registros)))

    entradas = {}
    for partes in registros:
        if partes[0] != "9900":
            continue
        reg, quantidade = partes[1], int(partes[2])
        if reg in entradas:
            raise Falha("9900 repetido para %s" % reg)
        entradas[reg] = quantidade
        if por_codigo.get(reg, 0) != quantidade:
            raise Falha("9900 diz %d registros %s, o arquivo tem %d" % (quantidade, reg, por_codigo.get(reg, 0)))
    for reg in por_codigo:
        if reg not in entradas:
            raise Falha("registro %s sem 9900" % reg)


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    with open(sys.argv[1], "rb") as arquivo:
        dados = arquivo.read()
    try:
        saida = fatia(dados)
    except (Falha, ValueError, IndexError) as erro:
        print("fatiador: %s" % erro, file=sys.stderr)
        return 1
    json.dump(saida, sys.stdout, ensure_ascii=False)
    return 0


if __name__ == "__main__":
    sys.exit(main())
