#!/usr/bin/python3
"""Reads a Sintegra file back into its fields, from the published position tables.

Usage: fatiador.py FILE
Prints one JSON list: for each line {"tipo", "tamanho", "campos": {name: text}}.
The file is read as Windows-1252 with CR LF line ends. Exits with 1 when a line
has the wrong length for its register or a register type is unknown.
"""
import json
import sys

# register type -> (line length, [(first position, last position, field name), ...])
LAYOUTS = {
    "10": (126, [(3, 16, "CNPJ"), (17, 30, "Inscricao"), (31, 65, "RazaoSocial"), (66, 95, "Cidade"),
                 (96, 97, "Estado"), (98, 107, "Telefone"), (108, 115, "DataInicial"), (116, 123, "DataFinal"),
                 (124, 124, "CodigoConvenio"), (125, 125, "NaturezaInformacoes"), (126, 126, "FinalidadeArquivo")]),
    "11": (126, [(3, 36, "Endereco"), (37, 41, "Numero"), (42, 63, "Complemento"), (64, 78, "Bairro"),
                 (79, 86, "Cep"), (87, 114, "Responsavel"), (115, 126, "Telefone")]),
    "50": (126, [(3, 16, "CPFCNPJ"), (17, 30, "Inscricao"), (31, 38, "DataDocumento"), (39, 40, "UF"),
                 (41, 42, "Modelo"), (43, 45, "Serie"), (46, 51, "Numero"), (52, 55, "Cfop"),
                 (56, 56, "EmissorDocumento"), (57, 69, "ValorContabil"), (70, 82, "BasedeCalculo"),
                 (83, 95, "Icms"), (96, 108, "Isentas"), (109, 121, "Outras"), (122, 125, "Aliquota"),
                 (126, 126, "Situacao")]),
    "51": (126, [(3, 16, "CPFCNPJ"), (17, 30, "Inscricao"), (31, 38, "DataDocumento"), (39, 40, "Estado"),
                 (41, 43, "Serie"), (44, 49, "Numero"), (50, 53, "CFOP"), (54, 66, "ValorContabil"),
                 (67, 79, "ValorIpi"), (80, 92, "ValorIsentas"), (93, 105, "ValorOutras"), (106, 125, "brancos"),
                 (126, 126, "Situacao")]),
    "53": (126, [(3, 16, "CPFCNPJ"), (17, 30, "Inscricao"), (31, 38, "DataDocumento"), (39, 40, "Estado"),
                 (41, 42, "Modelo"), (43, 45, "Serie"), (46, 51, "Numero"), (52, 55, "CFOP"), (56, 56, "Emitente"),
                 (57, 69, "BaseST"), (70, 82, "IcmsRetido"), (83, 95, "Despesas"), (96, 96, "Situacao"),
                 (97, 97, "CodigoAntecipacao"), (98, 126, "brancos")]),
    "54": (126, [(3, 16, "CPFCNPJ"), (17, 18, "Modelo"), (19, 21, "Serie"), (22, 27, "Numero"), (28, 31, "CFOP"),
                 (32, 34, "CST"), (35, 37, "NumeroItem"), (38, 51, "Codigo"), (52, 62, "Quantidade"),
                 (63, 74, "Valor"), (75, 86, "ValorDescontoDespesa"), (87, 98, "BasedeCalculo"),
                 (99, 110, "BaseST"), (111, 122, "ValorIpi"), (123, 126, "Aliquota")]),
    "55": (126, [(3, 16, "CNPJ"), (17, 30, "Inscricao"), (31, 38, "DataPagamento"), (39, 40, "UF"),
                 (41, 42, "UFFavorecida"), (43, 45, "Banco"), (46, 49, "Agencia"), (50, 69, "Numero"),
                 (70, 82, "Valor"), (83, 90, "Vencimento"), (91, 96, "MesAno"), (97, 126, "NumeroConvenio")]),
    "56": (126, [(3, 16, "Cnpj"), (17, 18, "Modelo"), (19, 21, "Serie"), (22, 27, "Numero"), (28, 31, "Cfop"),
                 (32, 34, "Cst"), (35, 37, "NumeroItem"), (38, 51, "Codigo"), (52, 52, "TipoOperacao"),
                 (53, 66, "CnpjConcessionaria"), (67, 70, "Ipi"), (71, 87, "Chassi"), (88, 126, "brancos")]),
    "60M": (126, [(4, 11, "Emissao"), (12, 31, "NumSerie"), (32, 34, "NumOrdem"), (35, 36, "ModeloDoc"),
                  (37, 42, "CooInicial"), (43, 48, "CooFinal"), (49, 54, "CRZ"), (55, 57, "CRO"),
                  (58, 73, "VendaBruta"), (74, 89, "ValorGT"), (90, 126, "brancos")]),
    "60A": (126, [(4, 11, "Emissao"), (12, 31, "NumSerie"), (32, 35, "StAliquota"), (36, 47, "Valor"),
                  (48, 126, "brancos")]),
    "60D": (126, [(4, 11, "Emissao"), (12, 31, "NumSerie"), (32, 45, "Codigo"), (46, 58, "Quantidade"),
                  (59, 74, "Valor"), (75, 90, "BaseDeCalculo"), (91, 94, "StAliquota"), (95, 107, "ValorIcms"),
                  (108, 126, "brancos")]),
    "60I": (126, [(4, 11, "Emissao"), (12, 31, "NumSerie"), (32, 33, "ModeloDoc"), (34, 39, "Cupom"),
                  (40, 42, "Item"), (43, 56, "Codigo"), (57, 69, "Quantidade"), (70, 82, "Valor"),
                  (83, 94, "BaseDeCalculo"), (95, 98, "StAliquota"), (99, 110, "ValorIcms"), (111, 126, "brancos")]),
    "60R": (126, [(4, 9, "MesAno"), (10, 23, "Codigo"), (24, 36, "Qtd"), (37, 52, "Valor"),
                  (53, 68, "BaseDeCalculo"), (69, 72, "Aliquota"), (73, 126, "brancos")]),
    "61": (126, [(3, 30, "brancos1"), (31, 38, "Emissao"), (39, 40, "Modelo"), (41, 43, "Serie"),
                 (44, 45, "SubSerie"), (46, 51, "NumOrdemInicial"), (52, 57, "NumOrdemFinal"), (58, 70, "Valor"),
                 (71, 83, "BaseDeCalculo"), (84, 95, "ValorIcms"), (96, 108, "Isentas"), (109, 121, "Outras"),
                 (122, 125, "Aliquota"), (126, 126, "brancos2")]),
    "61R": (126, [(4, 9, "MesAno"), (10, 23, "Codigo"), (24, 36, "Qtd"), (37, 52, "Valor"),
                  (53, 68, "BaseDeCalculo"), (69, 72, "Aliquota"), (73, 126, "brancos")]),
    "70": (126, [(3, 16, "CPFCNPJ"), (17, 30, "Inscricao"), (31, 38, "DataDocumento"), (39, 40, "UF"),
                 (41, 42, "Modelo"), (43, 43, "Serie"), (44, 45, "SubSerie"), (46, 51, "Numero"), (52, 55, "Cfop"),
                 (56, 68, "ValorContabil"), (69, 82, "BasedeCalculo"), (83, 96, "Icms"), (97, 110, "Isentas"),
                 (111, 124, "Outras"), (125, 125, "CifFobOutros"), (126, 126, "Situacao")]),
    "71": (126, [(3, 16, "CPFCNPJ"), (17, 30, "Inscricao"), (31, 38, "DataDocumento"), (39, 40, "UF"),
                 (41, 42, "Modelo"), (43, 43, "Serie"), (44, 45, "SubSerie"), (46, 51, "Numero"), (52, 53, "UFNF"),
                 (54, 67, "CPFCNPJNF"), (68, 81, "InscricaoNF"), (82, 89, "DataNF"), (90, 91, "ModeloNF"),
                 (92, 94, "SerieNF"), (95, 100, "NumeroNF"), (101, 114, "ValorNF"), (115, 126, "brancos")]),
    "74": (126, [(3, 10, "Data"), (11, 24, "Codigo"), (25, 37, "Quantidade"), (38, 50, "ValorProduto"),
                 (51, 51, "CodigoPosse"), (52, 65, "CNPJPossuidor"), (66, 79, "InscricaoPossuidor"),
                 (80, 81, "UFPossuidor"), (82, 126, "brancos")]),
    "75": (126, [(3, 10, "DataInicial"), (11, 18, "DataFinal"), (19, 32, "Codigo"), (33, 40, "NCM"),
                 (41, 93, "Descricao"), (94, 99, "Unidade"), (100, 104, "AliquotaIpi"), (105, 108, "AliquotaICMS"),
                 (109, 113, "Reducao"), (114, 126, "BaseST")]),
    "76": (126, [(3, 16, "CPFCNPJ"), (17, 30, "Inscricao"), (31, 32, "Modelo"), (33, 34, "Serie"),
                 (35, 36, "SubSerie"), (37, 46, "Numero"), (47, 50, "Cfop"), (51, 51, "TipoReceita"),
                 (52, 59, "DataDocumento"), (60, 61, "Uf"), (62, 74, "ValorTotal"), (75, 87, "BasedeCalculo"),
                 (88, 99, "Icms"), (100, 111, "Isentas"), (112, 123, "Outras"), (124, 125, "Aliquota"),
                 (126, 126, "Situacao")]),
    "77": (126, [(3, 16, "CPFCNPJ"), (17, 18, "Modelo"), (19, 20, "Serie"), (21, 22, "SubSerie"),
                 (23, 32, "Numero"), (33, 36, "Cfop"), (37, 37, "TipoReceita"), (38, 40, "NumeroItem"),
                 (41, 51, "Codigo"), (52, 64, "Quantidade"), (65, 76, "ValorServico"), (77, 88, "ValorDesconto"),
                 (89, 100, "BaseDeCalculo"), (101, 102, "Aliquota"), (103, 116, "CNPJMF"),
                 (117, 126, "NumeroTerminal")]),
    "85": (126, [(3, 13, "Declaracao"), (14, 21, "DataDeclaracao"), (22, 22, "NaturezaExportacao"),
                 (23, 34, "RegistroExportacao"), (35, 42, "DataRegistro"), (43, 58, "Conhecimento"),
                 (59, 66, "DataConhecimento"), (67, 68, "TipoConhecimento"), (69, 72, "Pais"), (73, 80, "zeros"),
                 (81, 88, "DataAverbacao"), (89, 94, "NumeroNotaFiscal"), (95, 102, "DataNotaFiscal"),
                 (103, 104, "Modelo"), (105, 107, "Serie"), (108, 126, "brancos")]),
    "86": (126, [(3, 14, "RegistroExportacao"), (15, 22, "DataRegistro"), (23, 36, "CPFCNPJ"),
                 (37, 50, "Inscricao"), (51, 52, "UF"), (53, 58, "NumeroNotaFiscal"), (59, 66, "DataDocumento"),
                 (67, 68, "Modelo"), (69, 71, "Serie"), (72, 85, "Codigo"), (86, 96, "Quantidade"),
                 (97, 108, "ValorUnitario"), (109, 120, "ValorTotalProduto"), (121, 121, "Relacionamento"),
                 (122, 126, "brancos")]),
    "88EAN": (126, [(6, 7, "VersaoEan"), (8, 21, "Codigo"), (22, 74, "Descricao"), (75, 80, "Unidade"),
                    (81, 94, "CodigoBarras"), (95, 126, "brancos")]),
    "88EC": (126, [(5, 43, "NomeContabilista"), (44, 54, "CPFContabilista"), (55, 64, "CRCContabilista"),
                   (65, 75, "TelefoneContabilista"), (76, 125, "EmailContabilista"),
                   (126, 126, "AlteraContabilista")]),
    "88SF": (126, [(5, 39, "NomeEmpresa"), (40, 53, "CNPJEmpresa"), (54, 64, "CPFTecnico"),
                   (65, 75, "TelefoneEmpresa"), (76, 125, "EmailEmpresa"), (126, 126, "AlteraEmpresa")]),
    "88SME": (126, [(6, 19, "CNPJ"), (20, 53, "Texto"), (54, 126, "brancos")]),
    "88SMS": (126, [(6, 19, "CNPJ"), (20, 53, "Texto"), (54, 126, "brancos")]),
    "88C": (126, [(4, 17, "CPFCNPJ"), (18, 19, "Modelo"), (20, 22, "Serie"), (23, 28, "Numero"), (29, 32, "CFOP"),
                  (33, 35, "NumeroItem"), (36, 49, "Codigo"), (50, 60, "Quantidade"), (61, 72, "BaseST"),
                  (73, 84, "ValorIcmsSTRepassar"), (85, 96, "ValorIcmsSTComplementar"),
                  (97, 108, "BasedeCalculoRetencao"), (109, 120, "ValorParcelaImpostoRetido"),
                  (121, 126, "brancos")]),
    "88D": (126, [(4, 17, "CPFCNPJ"), (18, 31, "Inscricao"), (32, 33, "UF"), (34, 35, "Modelo"), (36, 38, "Serie"),
                  (39, 44, "Numero"), (45, 45, "EmissorDocumento"), (46, 53, "DataDocumento"),
                  (54, 61, "DataSaidaEntrada"), (62, 75, "CNPJLocalSaida"), (76, 77, "UFLocalSaida"),
                  (78, 91, "IeLocalSaida"), (92, 105, "CNPJLocalEntrega"), (106, 107, "UFLocalEntrega"),
                  (108, 121, "IeLocalEntrega"), (122, 126, "brancos")]),
    "88E": (126, [(4, 17, "CPFCNPJ"), (18, 31, "Inscricao"), (32, 45, "CodigoInformate"), (46, 59, "CodigoSefaz"),
                  (60, 126, "brancos")]),
    "88T": (126, [(4, 17, "CPFCNPJ"), (18, 25, "DataDocumento"), (26, 27, "UF"), (28, 29, "Modelo"),
                  (30, 32, "Serie"), (33, 38, "Numero"), (39, 39, "EmissorDocumento"), (40, 40, "CifFob"),
                  (41, 54, "CPFCNPJFrete"), (55, 56, "UFFrete"), (57, 70, "IeFrete"), (71, 71, "Modal"),
                  (72, 78, "Placa1"), (79, 80, "UFPlaca1"), (81, 87, "Placa2"), (88, 89, "UFPlaca2"),
                  (90, 96, "Placa3"), (97, 98, "UFPlaca3"), (99, 126, "brancos")]),
    "88SP02": (157, [(7, 14, "DataEstoque"), (15, 28, "CodProduto"), (29, 81, "Descricao"),
                     (82, 87, "UnidadeMedida"), (88, 100, "Quantidade"), (101, 113, "ValorUnitario"),
                     (114, 126, "ValorTotal"), (127, 127, "CodigoPosse"), (128, 141, "Cnpj"), (142, 155, "Ie"),
                     (156, 157, "Uf")]),
    "88SP03": (144, [(7, 20, "Cnpj"), (21, 34, "Ie"), (35, 42, "DataRecebimento"), (43, 44, "Uf"),
                     (45, 46, "Modelo"), (47, 49, "Serie"), (50, 55, "Numero"), (56, 59, "Cfop"),
                     (60, 60, "Emitente"), (61, 73, "ValorTotal"), (74, 86, "BaseCalculo"), (87, 99, "ValorIcms"),
                     (100, 112, "Isentas"), (113, 125, "Outras"), (126, 129, "Aliquota"), (130, 130, "Situacao"),
                     (131, 131, "BeneficioFiscal"), (132, 135, "AliquotaInterna"), (136, 143, "DataEmissao"),
                     (144, 144, "MicroEmpresa")]),
    "88STES": (79, [(7, 20, "CNPJ"), (21, 28, "DataInventario"), (29, 42, "CodigoProduto"), (43, 55, "Quantidade"),
                    (56, 67, "VlrICMSST"), (68, 79, "VlrICMSOP")]),
    "88STITNF": (237, [(9, 22, "CNPJ"), (23, 24, "Modelo"), (25, 27, "Serie"), (28, 36, "Numero"),
                       (37, 40, "CFOP"), (41, 43, "CST"), (44, 46, "NumeroItem"), (47, 54, "DataEntrada"),
                       (55, 114, "CodigoProduto"), (115, 125, "Quantidade"), (126, 137, "VlrProduto"),
                       (138, 149, "ValorDesconto"), (150, 161, "BaseICMSOP"), (162, 173, "BaseICMSST"),
                       (174, 177, "AliquotaICMSOP"), (178, 181, "AliquotaICMSST"), (182, 193, "VlrIPI"),
                       (194, 237, "ChaveNFE")]),
    # Register 90: the pairs are read by the caller from "Pares".
    "90": (126, [(3, 16, "CNPJ"), (17, 30, "Inscricao"), (31, 125, "Pares"), (126, 126, "NumeroLinhas90")]),
}

# Longest types first, so that "88EAN" is not read as "88E" nor "61R" as "61".
TIPOS = sorted(LAYOUTS, key=len, reverse=True)


def fatia(linha):
    for tipo in TIPOS:
        if linha.startswith(tipo):
            tamanho, campos = LAYOUTS[tipo]
            if len(linha) != tamanho:
                raise ValueError("register %s: %d characters, expected %d: %r" % (tipo, len(linha), tamanho, linha))
            return {"tipo": tipo, "tamanho": len(linha),
                    "campos": {nome: linha[ini - 1:fim] for ini, fim, nome in campos}}
    raise ValueError("unknown register: %r" % linha)


def main():
    with open(sys.argv[1], "rb") as f:
        dados = f.read()
    if not dados.endswith(b"\r\n"):
        print("the file does not end in CR LF", file=sys.stderr)
        return 1
    texto = dados.decode("cp1252")
    linhas = texto[:-2].split("\r\n")
    try:
        registros = [fatia(l) for l in linhas]
    except ValueError as e:
        print(e, file=sys.stderr)
        return 1
    json.dump(registros, sys.stdout, ensure_ascii=False)
    return 0


if __name__ == "__main__":
    sys.exit(main())
