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
registro("0200", "0001", sempre(_0200), (0, "20170101", campos(_0200 + " CEST")))  # CEST from 2017, whatever COD_VER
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

# Block B: service tax (ISS) of the Federal District.
registro("B020", "B001", sempre("IND_OPER IND_EMIT COD_PART COD_MOD COD_SIT SER NUM_DOC CHV_NFE DT_DOC COD_MUN_SERV "
                                "VL_CONT VL_MAT_TERC VL_SUB VL_ISNT_ISS VL_DED_BC VL_BC_ISS VL_BC_ISS_RT VL_ISS_RT "
                                "VL_ISS COD_INF_OBS"))
registro("B025", "B020", sempre("VL_CONT_P VL_BC_ISS_P ALIQ_ISS VL_ISS_P VL_ISNT_ISS_P COD_SERV"))
registro("B030", "B001", sempre("COD_MOD SER NUM_DOC_INI NUM_DOC_FIN DT_DOC QTD_CANC VL_CONT VL_ISNT_ISS VL_BC_ISS "
                                "VL_ISS COD_INF_OBS"))
registro("B035", "B030", sempre("VL_CONT_P VL_BC_ISS_P ALIQ_ISS VL_ISS_P VL_ISNT_ISS_P COD_SERV"))
registro("B350", "B001", sempre("COD_CTD CTA_ISS CTA_COSIF QTD_OCOR COD_SERV VL_CONT VL_BC_ISS ALIQ_ISS VL_ISS "
                                "COD_INF_OBS"))
registro("B420", "B001", sempre("VL_CONT VL_BC_ISS ALIQ_ISS VL_ISNT_ISS VL_ISS COD_SERV"))
registro("B440", "B001", sempre("IND_OPER COD_PART VL_CONT_RT VL_BC_ISS_RT VL_ISS_RT"))
registro("B460", "B001", sempre("IND_DED VL_DED NUM_PROC IND_PROC PROC COD_INF_OBS IND_OBR"))
registro("B470", "B001", sempre("VL_CONT VL_MAT_TERC VL_MAT_PROP VL_SUB VL_ISNT VL_DED_BC VL_BC_ISS VL_BC_ISS_RT "
                                "VL_ISS VL_ISS_RT VL_DED VL_ISS_REC VL_ISS_ST VL_ISS_REC_UNI"))
registro("B500", "B001", sempre("VL_REC QTD_PROF VL_OR"))
registro("B510", "B500", sempre("IND_PROF IND_ESC IND_SOC CPF NOME"))

# Block C: documents of goods.
registro("C100", "C001", sempre("IND_OPER IND_EMIT COD_PART COD_MOD COD_SIT SER NUM_DOC CHV_NFE DT_DOC DT_E_S "
                                "VL_DOC IND_PGTO VL_DESC VL_ABAT_NT VL_MERC IND_FRT VL_FRT VL_SEG VL_OUT_DA "
                                "VL_BC_ICMS VL_ICMS VL_BC_ICMS_ST VL_ICMS_ST VL_IPI VL_PIS VL_COFINS VL_PIS_ST "
                                "VL_COFINS_ST"))
registro("C101", "C100", sempre("VL_FCP_UF_DEST VL_ICMS_UF_DEST VL_ICMS_UF_REM"))
registro("C105", "C100", sempre("OPER UF"))
registro("C110", "C100", sempre("COD_INF TXT_COMPL"))
registro("C111", "C110", sempre("NUM_PROC IND_PROC"))
registro("C112", "C110", sempre("COD_DA UF NUM_DA COD_AUT VL_DA DT_VCTO DT_PGTO"))
_C113 = "IND_OPER IND_EMIT COD_PART COD_MOD SER SUB NUM_DOC DT_DOC"
registro("C113", "C110", sempre(_C113), (11, "00000000", campos(_C113 + " CHV_DOCe")))
registro("C114", "C110", sempre("COD_MOD ECF_FAB ECF_CX NUM_DOC DT_DOC"))
registro("C115", "C110", sempre("IND_CARGA CNPJ_COL IE_COL CPF_COL COD_MUN_COL CNPJ_ENTG IE_ENTG CPF_ENTG "
                                "COD_MUN_ENTG"))
registro("C116", "C110", sempre("COD_MOD NR_SAT CHV_CFE NUM_CFE DT_DOC"))
registro("C120", "C100", sempre("COD_DOC_IMP NUM_DOC__IMP PIS_IMP COFINS_IMP NUM_ACDRAW"))
registro("C130", "C100", sempre("VL_SERV_NT VL_BC_ISSQN VL_ISSQN VL_BC_IRRF VL_IRRF VL_BC_PREV VL_PREV"))
registro("C140", "C100", sempre("IND_EMIT IND_TIT DESC_TIT NUM_TIT QTD_PARC VL_TIT"))
registro("C141", "C140", sempre("NUM_PARC DT_VCTO VL_PARC"))
registro("C160", "C100", sempre("COD_PART VEIC_ID QTD_VOL PESO_BRT PESO_LIQ UF_ID"))
registro("C165", "C100", sempre("COD_PART VEIC_ID COD_AUT NR_PASSE HORA TEMPER QTD_VOL PESO_BRT PESO_LIQ NOM_MOT "
                                "CPF UF_ID"))
_C170 = ("NUM_ITEM COD_ITEM DESCR_COMPL QTD UNID VL_ITEM VL_DESC IND_MOV CST_ICMS CFOP COD_NAT VL_BC_ICMS "
         "ALIQ_ICMS VL_ICMS VL_BC_ICMS_ST ALIQ_ST VL_ICMS_ST IND_APUR CST_IPI COD_ENQ VL_BC_IPI ALIQ_IPI VL_IPI "
         "CST_PIS VL_BC_PIS ALIQ_PIS_PERC QUANT_BC_PIS ALIQ_PIS_R VL_PIS CST_COFINS VL_BC_COFINS ALIQ_COFINS_PERC "
         "QUANT_BC_COFINS ALIQ_COFINS_R VL_COFINS COD_CTA")
registro("C170", "C100", sempre(_C170), (13, "00000000", campos(_C170 + " VL_ABAT_NT")))
registro("C171", "C170", sempre("NUM_TANQUE QTDE"))
registro("C172", "C170", sempre("VL_BC_ISSQN ALIQ_ISSQN VL_ISSQN"))
registro("C173", "C170", sempre("LOTE_MED QTD_ITEM DT_FAB DT_VAL IND_MED TP_PROD VL_TAB_MAX"))
registro("C174", "C170", sempre("IND_ARM NUM_ARM DESCR_COMPL"))
registro("C175", "C170", sempre("IND_VEIC_OPER CNPJ UF CHASSI_VEIC"))
_C176 = ("COD_MOD_ULT_E NUM_DOC_ULT_E SER_ULT_E DT_ULT_E COD_PART_ULT_E QUANT_ULT_E VL_UNIT_ULT_E "
         "VL_UNIT_BC_ST")
_C176_2017 = (_C176 + " CHAVE_NFE_ULT_E NUM_ITEM_ULT_E VL_UNIT_BC_ICMS_ULT_E ALIQ_ICMS_ULT_E "
              "VL_UNIT_LIMITE_BC_ICMS_ULT_E VL_UNIT_ICMS_ULT_E ALIQ_ST_ULT_E VL_UNIT_RES COD_RESP_RET "
              "COD_MOT_RES CHAVE_NFE_RET COD_PART_NFE_RET SER_NFE_RET NUM_NFE_RET ITEM_NFE_RET COD_DA NUM_DA")
registro("C176", "C170", sempre(_C176), (0, "20170101", campos(_C176_2017)),
         (13, "20170101", campos(_C176_2017 + " VL_UNIT_RES_FCP_ST")))
registro("C177", "C170", sempre("COD_SELO_IPI QT_SELO_IPI"), (13, "00000000", campos("COD_INF_ITEM")))
registro("C178", "C170", sempre("CL_ENQ VL_UNID QUANT_PAD"))
registro("C179", "C170", sempre("BC_ST_ORIG_DEST ICMS_ST_REP ICMS_ST_COMPL BC_RET ICMS_RET"))
registro("C190", "C100", sempre("CST_ICMS CFOP ALIQ_ICMS VL_OPR VL_BC_ICMS VL_ICMS VL_BC_ICMS_ST VL_ICMS_ST "
                                "VL_RED_BC VL_IPI COD_OBS"))
registro("C191", "C190", (13, "00000000", campos("VL_FCP_OP VL_FCP_ST VL_FCP_RET")))
registro("C195", "C100", sempre("COD_OBS TXT_COMPL"))
registro("C197", "C195", sempre("COD_AJ DESCR_COMPL_AJ COD_ITEM VL_BC_ICMS ALIQ_ICMS VL_ICMS VL_OUTROS"))

# Block C: manual notes, fiscal printers, utility bills and electronic coupons.
registro("C300", "C001", sempre("COD_MOD SER SUB NUM_DOC_INI NUM_DOC_FIN DT_DOC VL_DOC VL_PIS VL_COFINS COD_CTA"))
registro("C310", "C300", sempre("NUM_DOC_CANC"))
registro("C320", "C300", sempre("CST_ICMS CFOP ALIQ_ICMS VL_OPR VL_BC_ICMS VL_ICMS VL_RED_BC COD_OBS"))
registro("C321", "C320", sempre("COD_ITEM QTD UNID VL_ITEM VL_DESC VL_BC_ICMS VL_ICMS VL_PIS VL_COFINS"))
registro("C350", "C001", sempre("SER SUB_SER NUM_DOC DT_DOC CNPJ_CPF VL_MERC VL_DOC VL_DESC VL_PIS VL_COFINS "
                                "COD_CTA"))
registro("C370", "C350", sempre("NUM_ITEM COD_ITEM QTD UNID VL_ITEM VL_DESC"))
registro("C390", "C350", sempre("CST_ICMS CFOP ALIQ_ICMS VL_OPR VL_BC_ICMS VL_ICMS VL_RED_BC COD_OBS"))
registro("C400", "C001", sempre("COD_MOD ECF_MOD ECF_FAB ECF_CX"))
registro("C405", "C400", sempre("DT_DOC CRO CRZ NUM_COO_FIN GT_FIN VL_BRT"))
registro("C410", "C405", sempre("VL_PIS VL_COFINS"))
registro("C420", "C405", sempre("COD_TOT_PAR VLR_ACUM_TOT NR_TOT DESCR_NR_TOT"))
registro("C425", "C420", sempre("COD_ITEM QTD UNID VL_ITEM VL_PIS VL_COFINS"))
registro("C460", "C405", sempre("COD_MOD COD_SIT NUM_DOC DT_DOC VL_DOC VL_PIS VL_COFINS CPF_CNPJ NOM_ADQ"))
registro("C465", "C460", sempre("CHV_CFE NUM_CCF"))
registro("C470", "C460", sempre("COD_ITEM QTD QTD_CANC UNID VL_ITEM CST_ICMS CFOP ALIQ_ICMS VL_PIS VL_COFINS"))
registro("C490", "C405", sempre("CST_ICMS CFOP ALIQ_ICMS VL_OPR VL_BC_ICMS VL_ICMS COD_OBS"))
registro("C495", "C001", sempre("ALIQ_ICMS COD_ITEM QTD QTD_CANC UNID VL_ITEM VL_DESC VL_CANC VL_ACMO VL_BC_ICMS "
                                "VL_ICMS VL_ISEN VL_NT VL_ICMS_ST"))
registro("C500", "C001", sempre("IND_OPER IND_EMIT COD_PART COD_MOD COD_SIT SER SUB COD_CONS NUM_DOC DT_DOC DT_E_S "
                                "VL_DOC VL_DESC VL_FORN VL_SERV_NT VL_TERC VL_DA VL_BC_ICMS VL_ICMS VL_BC_ICMS_ST "
                                "VL_ICMS_ST COD_INF VL_PIS VL_COFINS TP_LIGACAO COD_GRUPO_TENSAO"))
registro("C510", "C500", sempre("NUM_ITEM COD_ITEM COD_CLASS QTD UNID VL_ITEM VL_DESC CST_ICMS CFOP VL_BC_ICMS "
                                "ALIQ_ICMS VL_ICMS VL_BC_ICMS_ST ALIQ_ST VL_ICMS_ST IND_REC COD_PART VL_PIS "
                                "VL_COFINS COD_CTA"))
registro("C590", "C500", sempre("CST_ICMS CFOP ALIQ_ICMS VL_OPR VL_BC_ICMS VL_ICMS VL_BC_ICMS_ST VL_ICMS_ST "
                                "VL_RED_BC COD_OBS"))
registro("C600", "C001", sempre("COD_MOD COD_MUN SER SUB COD_CONS QTD_CONS QTD_CANC DT_DOC VL_DOC VL_DESC CONS "
                                "VL_FORN VL_SERV_NT VL_TERC VL_DA VL_BC_ICMS VL_ICMS VL_BC_ICMS_ST VL_ICMS_ST "
                                "VL_PIS VL_COFINS"))
registro("C601", "C600", sempre("NUM_DOC_CANC"))
registro("C610", "C600", sempre("COD_CLASS COD_ITEM QTD UNID VL_ITEM VL_DESC CST_ICMS CFOP ALIQ_ICMS VL_BC_ICMS "
                                "VL_ICMS VL_BC_ICMS_ST VL_ICMS_ST VL_PIS VL_COFINS COD_CTA"))
registro("C690", "C600", sempre("CST_ICMS CFOP ALIQ_ICMS VL_OPR VL_BC_ICMS VL_ICMS VL_RED_BC VL_BC_ICMS_ST "
                                "VL_ICMS_ST COD_OBS"))
registro("C700", "C001", sempre("COD_MOD SER NRO_ORD_INI NRO_ORD_FIN DT_DOC_INI DT_DOC_FIN NOM_MEST CHV_COD_DIG"))
registro("C790", "C700", sempre("CST_ICMS CFOP ALIQ_ICMS VL_OPR VL_BC_ICMS VL_ICMS VL_BC_ICMS_ST VL_ICMS_ST "
                                "VL_RED_BC COD_OBS"))
registro("C791", "C790", sempre("UF VL_BC_ICMS_ST VL_ICMS_ST"))
registro("C800", "C001", sempre("COD_MOD COD_SIT NUM_CFE DT_DOC VL_CFE VL_PIS VL_COFINS CNPJ_CPF NR_SAT CHV_CFE "
                                "VL_DESC VL_MERC VL_OUT_DA VL_ICMS VL_PIS_ST VL_COFINS_ST"))
registro("C850", "C800", sempre("CST_ICMS CFOP ALIQ_ICMS VL_OPR VL_BC_ICMS VL_ICMS COD_OBS"))
registro("C860", "C001", sempre("COD_MOD NR_SAT DT_DOC DOC_INI DOC_FIN"))
registro("C890", "C860", sempre("CST_ICMS CFOP ALIQ_ICMS VL_OPR VL_BC_ICMS VL_ICMS COD_OBS"))

# Block D: transport and communication services.
_D100 = ("IND_OPER IND_EMIT COD_PART COD_MOD COD_SIT SER SUB NUM_DOC CHV_CTE DT_DOC DT_A_P TP_CT_e CHV_CTE_REF "
         "VL_DOC VL_DESC IND_FRT VL_SERV VL_BC_ICMS VL_ICMS VL_NT COD_INF COD_CTA")
registro("D100", "D001", sempre(_D100), (0, "20180101", campos(_D100 + " COD_MUN_ORIG COD_MUN_DEST")))
registro("D101", "D100", sempre("VL_FCP_UF_DEST VL_ICMS_UF_DEST VL_ICMS_UF_REM"))
registro("D110", "D100", sempre("NUM_ITEM COD_ITEM VL_SERV VL_OUT"))
registro("D120", "D110", sempre("COD_MUN_ORIG COD_MUN_DEST VEIC_ID UF_ID"))
registro("D130", "D100", sempre("COD_PART_CONSG COD_PART_RED IND_FRT_RED COD_MUN_ORIG COD_MUN_DEST VEIC_ID "
                                "VL_LIQ_FRT VL_SEC_CAT VL_DESP VL_PEDG VL_OUT VL_FRT UF_ID"))
registro("D140", "D100", sempre("COD_PART_CONSG COD_MUN_ORIG COD_MUN_DEST IND_VEIC VEIC_ID IND_NAV VIAGEM "
                                "VL_FRT_LIQ VL_DESP_PORT VL_DESP_CAR_DESC VL_OUT VL_FRT_BRT VL_FRT_MM"))
registro("D150", "D100", sempre("COD_MUN_ORIG COD_MUN_DEST VEIC_ID VIAGEM IND_TFA VL_PESO_TX VL_TX_TERR VL_TX_RED "
                                "VL_OUT VL_TX_ADV"))
registro("D160", "D100", sempre("DESPACHO CNPJ_CPF_REM IE_REM COD_MUN_ORI CNPJ_CPF_DEST IE_DEST COD_MUN_DEST"))
registro("D161", "D160", sempre("IND_CARGA CNPJ_COL IE_COL COD_MUN_COL CNPJ_ENTG IE_ENTG COD_MUN_ENTG"))
registro("D162", "D160", sempre("COD_MOD SER NUM_DOC DT_DOC VL_DOC VL_MERC QTD_VOL PESO_BRT PESO_LIQ"))
registro("D170", "D100", sempre("COD_PART_CONSG COD_PART_RED COD_MUN_ORIG COD_MUN_DEST OTM IND_NAT_FRT VL_LIQ_FRT "
                                "VL_GRIS VL_PDG VL_OUT VL_FRT VEIC_ID UF_ID"))
registro("D180", "D100", sempre("NUM_SEQ IND_EMIT CNPJ_EMIT UF_EMIT IE_EMIT COD_MUN_ORIG CNPJ_CPF_TOM UF_TOM IE_TOM "
                                "COD_MUN_DEST COD_MOD SER SUB NUM_DOC DT_DOC VL_DOC"))
registro("D190", "D100", sempre("CST_ICMS CFOP ALIQ_ICMS VL_OPR VL_BC_ICMS VL_ICMS VL_RED_BC COD_OBS"))
registro("D195", "D100", sempre("COD_OBS TXT_COMPL"))
registro("D197", "D195", sempre("COD_AJ DESCR_COMPL_AJ COD_ITEM VL_BC_ICMS ALIQ_ICMS VL_ICMS VL_OUTROS"))
registro("D300", "D001", sempre("COD_MOD SER SUB NUM_DOC_INI NUM_DOC_FIN CST_ICMS CFOP ALIQ_ICMS DT_DOC VL_OPR "
                                "VL_DESC VL_SERV VL_SEG VL_OUT_DESP VL_BC_ICMS VL_ICMS VL_RED_BC COD_OBS COD_CTA"))
registro("D301", "D300", sempre("NUM_DOC_CANC"))
registro("D310", "D300", sempre("COD_MUN_ORIG VL_SERV VL_BC_ICMS VL_ICMS"))
registro("D350", "D001", sempre("COD_MOD ECF_MOD ECF_FAB ECF_CX"))
registro("D355", "D350", sempre("DT_DOC CRO CRZ NUM_COO_FIN GT_FIN VL_BRT"))
registro("D360", "D355", sempre("VL_PIS VL_COFINS"))
registro("D365", "D355", sempre("COD_TOT_PAR VLR_ACUM_TOT NR_TOT DESCR_NR_TOT"))
registro("D370", "D365", sempre("COD_MUN_ORIG VL_SERV QTD_BILH VL_BC_ICMS VL_ICMS"))
registro("D390", "D355", sempre("CST_ICMS CFOP ALIQ_ICMS VL_OPR VL_BC_ISSQN ALIQ_ISSQN VL_ISSQN VL_BC_ICMS VL_ICMS "
                                "COD_OBS"))
registro("D400", "D001", sempre("COD_PART COD_MOD COD_SIT SER SUB NUM_DOC DT_DOC VL_DOC VL_DESC VL_SERV VL_BC_ICMS "
                                "VL_ICMS VL_PIS VL_COFINS COD_CTA"))
registro("D410", "D400", sempre("COD_MOD SER SUB NUM_DOC_INI NUM_DOC_FIN DT_DOC CST_ICMS CFOP ALIQ_ICMS VL_OPR "
                                "VL_DESC VL_SERV VL_BC_ICMS VL_ICMS"))
registro("D411", "D410", sempre("NUM_DOC_CANC"))
registro("D420", "D400", sempre("COD_MUN_ORIG VL_SERV VL_BC_ICMS VL_ICMS"))
registro("D500", "D001", sempre("IND_OPER IND_EMIT COD_PART COD_MOD COD_SIT SER SUB NUM_DOC DT_DOC DT_A_P VL_DOC "
                                "VL_DESC VL_SERV VL_SERV_NT VL_TERC VL_DA VL_BC_ICMS VL_ICMS COD_INF VL_PIS "
                                "VL_COFINS COD_CTA TP_ASSINANTE"))
registro("D510", "D500", sempre("NUM_ITEM COD_ITEM COD_CLASS QTD UNID VL_ITEM VL_DESC CST_ICMS CFOP VL_BC_ICMS "
                                "ALIQ_ICMS VL_ICMS VL_BC_ICMS_UF VL_ICMS_UF IND_REC COD_PART VL_PIS VL_COFINS "
                                "COD_CTA"))
registro("D530", "D500", sempre("IND_SERV DT_INI_SERV DT_FIN_SERV PER_FISCAL COD_AREA TERMINAL"))
registro("D590", "D500", sempre("CST_ICMS CFOP ALIQ_ICMS VL_OPR VL_BC_ICMS VL_ICMS VL_BC_ICMS_UF VL_ICMS_UF "
                                "VL_RED_BC COD_OBS"))
registro("D600", "D001", sempre(""))
registro("D610", "D600", sempre(""))
registro("D690", "D600", sempre(""))
registro("D695", "D001", sempre("COD_MOD SER NRO_ORD_INI NRO_ORD_FIN DT_DOC_INI DT_DOC_FIN NOM_MEST CHV_COD_DIG"))
registro("D696", "D695", sempre("CST_ICMS CFOP ALIQ_ICMS VL_OPR VL_BC_ICMS VL_ICMS VL_BC_ICMS_UF VL_ICMS_UF "
                                "VL_RED_BC COD_OBS"))
registro("D697", "D696", sempre("UF VL_BC_ICMS VL_ICMS"))

# Block E: tax assessments. COD_VER numbers: 3 is "003" (the third layout) and so on.
registro("E100", "E001", sempre("DT_INI DT_FIN"))
registro("E110", "E100", sempre("VL_TOT_DEBITOS VL_AJ_DEBITOS VL_TOT_AJ_DEBITOS VL_ESTORNOS_CRED VL_TOT_CREDITOS "
                                "VL_AJ_CREDITOS VL_TOT_AJ_CREDITOS VL_ESTORNOS_DEB VL_SLD_CREDOR_ANT VL_SLD_APURADO "
                                "VL_TOT_DED VL_ICMS_RECOLHER VL_SLD_CREDOR_TRANSPORTAR DEB_ESP"))
registro("E111", "E110", sempre("COD_AJ_APUR DESCR_COMPL_AJ VL_AJ_APUR"))
registro("E112", "E111", sempre("NUM_DA NUM_PROC IND_PROC PROC TXT_COMPL"))
_E113 = "COD_PART COD_MOD SER SUB NUM_DOC DT_DOC COD_ITEM VL_AJ_ITEM"
registro("E113", "E111", sempre(_E113), (0, "20170101", campos(_E113 + " CHV_NFE")),
         (3, "00000000", campos("COD_PART COD_MOD SER SUB NUM_DOC DT_DOC CHV_NFE COD_ITEM VL_AJ_ITEM")),
         (4, "00000000", campos(_E113)), (4, "20170101", campos(_E113 + " CHV_NFE")))
registro("E115", "E110", sempre("COD_INF_ADIC VL_INF_ADIC DESCR_COMPL_AJ"))
_OBRIGACAO = "COD_OR VL_OR DT_VCTO COD_REC NUM_PROC IND_PROC PROC TXT_COMPL"
registro("E116", "E110", (3, "00000000", campos(_OBRIGACAO)), (4, "00000000", campos(_OBRIGACAO + " MES_REF")))
registro("E200", "E001", sempre("UF DT_INI DT_FIN"))
registro("E210", "E200", sempre("IND_MOV_ST VL_SLD_CRED_ANT_ST VL_DEVOL_ST VL_RESSARC_ST VL_OUT_CRED_ST "
                                "VL_AJ_CREDITOS_ST VL_RETENCAO_ST VL_OUT_DEB_ST VL_AJ_DEBITOS_ST VL_SLD_DEV_ANT_ST "
                                "VL_DEDUCOES_ST VL_ICMS_RECOL_ST VL_SLD_CRED_ST_TRANSPORTAR DEB_ESP_ST"))
registro("E220", "E210", sempre("COD_AJ_APUR DESCR_COMPL_AJ VL_AJ_APUR"))
registro("E230", "E220", sempre("NUM_DA NUM_PROC IND_PROC PROC TXT_COMPL"))
registro("E240", "E220", sempre(_E113), (5, "00000000", campos(_E113 + " CHV_NFE")))
registro("E250", "E210", (3, "00000000", campos(_OBRIGACAO)), (4, "00000000", campos(_OBRIGACAO + " MES_REF")))
registro("E300", "E001", (10, "00000000", campos("UF DT_INI DT_FIN")))
registro("E310", "E300",
         (10, "00000000", campos("IND_MOV_DIFAL VL_SLD_CRED_ANT_DIF VL_TOT_DEBITOS_DIFAL VL_OUT_DEB_DIFAL "
                                 "VL_TOT_DEB_FCP VL_TOT_CREDITOS_DIFAL VL_TOT_CRED_FCP VL_OUT_CRED_DIFAL "
                                 "VL_SLD_DEV_ANT_DIFAL VL_DEDUCOES_DIFAL VL_RECOL VL_SLD_CRED_TRANSPORTAR "
                                 "DEB_ESP_DIFAL")),
         (10, "20170101", campos("IND_MOV_DIFAL VL_SLD_CRED_ANT_DIF VL_TOT_DEBITOS_DIFAL VL_OUT_DEB_DIFAL "
                                 "VL_TOT_CREDITOS_DIFAL VL_OUT_CRED_DIFAL VL_SLD_DEV_ANT_DIFAL VL_DEDUCOES_DIFAL "
                                 "VL_RECOL_DIFAL VL_SLD_CRED_TRANSPORTAR_DIFAL DEB_ESP_DIFAL VL_SLD_CRED_ANT_FCP "
                                 "VL_TOT_DEB_FCP VL_OUT_DEB_FCP VL_TOT_CRED_FCP VL_OUT_CRED_FCP VL_SLD_DEV_ANT_FCP "
                                 "VL_DEDUCOES_FCP VL_RECOL_FCP VL_SLD_CRED_TRANSPORTAR_FCP DEB_ESP_FCP")))
registro("E311", "E310", (10, "00000000", campos("COD_AJ_APUR DESCR_COMPL_AJ VL_AJ_APUR")))
registro("E312", "E311", (10, "00000000", campos("NUM_DA NUM_PROC IND_PROC PROC TXT_COMPL")))
registro("E313", "E311", (10, "00000000", campos("COD_PART COD_MOD SER SUB NUM_DOC CHV_DOCe DT_DOC COD_ITEM "
                                                 "VL_AJ_ITEM")))
registro("E316", "E310", (10, "00000000", campos(_OBRIGACAO + " MES_REF")))
registro("E500", "E001", sempre("IND_APUR DT_INI DT_FIN"))
registro("E510", "E500", sempre("CFOP CST_IPI VL_CONT_IPI VL_BC_IPI VL_IPI"))
registro("E520", "E500", sempre("VL_SD_ANT_IPI VL_DEB_IPI VL_CRED_IPI VL_OD_IPI VL_OC_IPI VL_SC_IPI VL_SD_IPI"))
registro("E530", "E520", sempre("IND_AJ VL_AJ COD_AJ IND_DOC NUM_DOC DESCR_AJ"))
registro("E531", "E530", sempre(_E113 + " CHV_NFE"))

# Block G: ICMS credit of fixed assets (CIAP); nothing of it under the first two layouts.
registro("G110", "G001", (3, "00000000", campos("DT_INI DT_FIN MODO_CIAP SALDO_IN_ICMS SALDO_FN_ICMS SOM_PARC "
                                                "VL_TRIB_EXP VL_TOTAL IND_PER_SAI ICMS_APROP SOM_ICMS_OC")),
         (4, "00000000", campos("DT_INI DT_FIN SALDO_IN_ICMS SOM_PARC VL_TRIB_EXP VL_TOTAL IND_PER_SAI ICMS_APROP "
                                "SOM_ICMS_OC")))
_G125 = ("COD_IND_BEM DT_MOV TIPO_MOV VL_IMOB_ICMS_OP VL_IMOB_ICMS_ST VL_IMOB_ICMS_FRT VL_IMOB_ICMS_DIF NUM_PARC "
         "VL_PARC_PASS")
registro("G125", "G110", (3, "00000000", campos(_G125 + " VL_PARC_APROP")), (4, "00000000", campos(_G125)))
registro("G126", "G125", (4, "00000000", campos("DT_INI DT_FIN NUM_PARC VL_PARC_PASS VL_TRIB_OC VL_TOTAL "
                                                "IND_PER_SAI VL_PARC_APROP")))
registro("G130", "G125", (3, "00000000", campos("IND_EMIT COD_PART COD_MOD SERIE NUM_DOC CHV_NFE_CTE DT_DOC")))
registro("G140", "G130", (3, "00000000", campos("NUM_ITEM COD_ITEM")))

# Block H: inventory.
registro("H005", "H001", sempre("DT_INV VL_INV"), (5, "20120701", campos("DT_INV VL_INV MOT_INV")))
_H010 = "COD_ITEM UNID QTD VL_UNIT VL_ITEM IND_PROP COD_PART TXT_COMPL COD_CTA"
registro("H010", "H005", sempre(_H010), (0, "20150101", campos(_H010 + " VL_ITEM_IR")))
registro("H020", "H010", (5, "20120701", campos("CST_ICMS BC_ICMS VL_ICMS")))

# Block K: production and stock control.
registro("K100", "K001", sempre("DT_INI DT_FIN"))
registro("K200", "K100", sempre("DT_EST COD_ITEM QTD IND_EST COD_PART"))
registro("K210", "K100", sempre("DT_INI_OS DT_FIN_OS COD_DOC_OS COD_ITEM_ORI QTD_ORI"))
registro("K215", "K210", sempre("COD_ITEM_DES QTD_DES"))
registro("K220", "K100", sempre("DT_MOV COD_ITEM_ORI COD_ITEM_DEST QTD"),
         (0, "20180101", campos("DT_MOV COD_ITEM_ORI COD_ITEM_DEST QTD QTD_DEST")))
registro("K230", "K100", sempre("DT_INI_OP DT_FIN_OP COD_DOC_OP COD_ITEM QTD_ENC"))
registro("K235", "K230", sempre("DT_SAIDA COD_ITEM QTD COD_INS_SUBST"))
registro("K250", "K100", sempre("DT_PROD COD_ITEM QTD"))
registro("K255", "K250", sempre("DT_CONS COD_ITEM QTD COD_INS_SUBST"))
registro("K260", "K100", sempre("COD_OP_OS COD_ITEM DT_SAIDA QTD_SAIDA DT_RET QTD_RET"))
registro("K265", "K260", sempre("COD_ITEM QTD_CONS QTD_RET"))
registro("K270", "K100", sempre("DT_INI_AP DT_FIN_AP COD_OP_OS COD_ITEM QTD_COR_POS QTD_COR_NEG ORIGEM"))
registro("K275", "K270", sempre("COD_ITEM QTD_COR_POS QTD_COR_NEG COD_INS_SUBST"))
registro("K280", "K100", sempre("DT_EST COD_ITEM QTD_COR_POS QTD_COR_NEG IND_EST COD_PART"))
registro("K290", "K100", sempre("DT_INI_OP DT_FIN_OP COD_DOC_OP"))
registro("K291", "K290", sempre("COD_ITEM QTD"))
registro("K292", "K290", sempre("COD_ITEM QTD"))
registro("K300", "K100", sempre("DT_PROD"))
registro("K301", "K300", sempre("COD_ITEM QTD"))
registro("K302", "K300", sempre("COD_ITEM QTD"))

# Block 1: other information.
_1010 = "IND_EXP IND_CCRF IND_COMB IND_USINA IND_VA IND_EE IND_CART IND_FORM IND_AER"
registro("1010", "1001", sempre(_1010), (13, "00000000", campos(_1010 + " IND_GIAF1 IND_GIAF3 IND_GIAF4")))
registro("1100", "1001", sempre("IND_DOC NRO_DE DT_DE NAT_EXP NRO_RE DT_RE CHC_EMB DT_CHC DT_AVB TP_CHC PAIS"))
registro("1105", "1100", sempre("COD_MOD SERIE NUM_DOC CHV_NFE DT_DOC COD_ITEM"))
registro("1110", "1105", sempre("COD_PART COD_MOD SER NUM_DOC DT_DOC CHV_NFE NR_MEMO QTD UNID"))
registro("1200", "1001", sempre("COD_AJ_APUR SLD_CRED CRED_APR CRED_RECEB CRED_UTIL SLD_CRED_FIM"))
registro("1210", "1200", sempre("TIPO_UTIL NR_DOC VL_CRED_UTIL CHV_DOCe"))
_VOLUMES = "ESTQ_ABERT VOL_ENTR VOL_DISP VOL_SAIDAS ESTQ_ESCR VAL_AJ_PERDA VAL_AJ_GANHO FECH_FISICO"
registro("1300", "1001", sempre("COD_ITEM DT_FECH " + _VOLUMES))
registro("1310", "1300", sempre("NUM_TANQUE " + _VOLUMES))
registro("1320", "1310", sempre("NUM_BICO NR_INTERV MOT_INTERV NOM_INTERV CNPJ_INTERV CPF_INTERV VAL_FECHA "
                                "VAL_ABERT VOL_AFERI VOL_VENDAS"))
registro("1350", "1001", sempre("SERIE FABRICANTE MODELO TIPO_MEDICAO"))
registro("1360", "1350", sempre("NUM_LACRE DT_APLICACAO"))
registro("1370", "1350", sempre("NUM_BICO COD_ITEM NUM_TANQUE"))
registro("1390", "1001", sempre("COD_PROD"))
registro("1391", "1390", sempre("DT_REGISTRO QTD_MOID ESTQ_INI QTD_PRODUZ ENT_ANID_HID OUTR_ENTR PERDA CONS "
                                "SAI_ANI_HID SAIDAS ESTQ_FIN ESTQ_INI_MEL PROD_DIA_MEL UTIL_MEL PROD_ALC_MEL OBS"))
registro("1400", "1001", sempre("COD_ITEM MUN VALOR"))
registro("1500", "1001", sempre("IND_OPER IND_EMIT COD_PART COD_MOD COD_SIT SER SUB COD_CONS NUM_DOC DT_DOC DT_E_S "
                                "VL_DOC VL_DESC VL_FORN VL_SERV_NT VL_TERC VL_DA VL_BC_ICMS VL_ICMS VL_BC_ICMS_ST "
                                "VL_ICMS_ST COD_INF VL_PIS VL_COFINS TP_LIGACAO COD_GRUPO_TENSAO"))
registro("1510", "1500", sempre("NUM_ITEM COD_ITEM COD_CLASS QTD UNID VL_ITEM VL_DESC CST_ICMS CFOP VL_BC_ICMS "
                                "ALIQ_ICMS VL_ICMS VL_BC_ICMS_ST ALIQ_ST VL_ICMS_ST IND_REC COD_PART VL_PIS "
                                "VL_COFINS COD_CTA"))
registro("1600", "1001", sempre("COD_PART TOT_CREDITO TOT_DEBITO"))
registro("1700", "1001", sempre("COD_DISP COD_MOD SER SUB NUM_DOC_INI NUM_DOC_FIN NUM_AUT"))
registro("1710", "1700", sempre("NUM_DOC_INI NUM_DOC_FIN"))
registro("1800", "1001", sempre("VL_CARGA VL_PASS VL_FAT IND_RAT VL_ICMS_ANT VL_BC_ICMS VL_ICMS_APUR "
                                "VL_BC_ICMS_APUR VL_DIF"))
registro("1900", "1001", sempre("IND_APUR_ICMS DESCR_COMPL_OUT_APUR"))
registro("1910", "1900", sempre("DT_INI DT_FIN"))
registro("1920", "1910", sempre("VL_TOT_TRANSF_DEBITOS_OA VL_TOT_AJ_DEBITOS_OA VL_ESTORNOS_CRED_OA "
                                "VL_TOT_TRANSF_CREDITOS_OA VL_TOT_AJ_CREDITOS_OA VL_ESTORNOS_DEB_OA "
                                "VL_SLD_CREDOR_ANT_OA VL_SLD_APURADO_OA VL_TOT_DED VL_ICMS_RECOLHER_OA "
                                "VL_SLD_CREDOR_TRANSP_OA DEB_ESP_OA"))
registro("1921", "1920", sempre("COD_AJ_APUR DESCR_COMPL_AJ VL_AJ_APUR"))
registro("1922", "1921", sempre("NUM_DA NUM_PROC IND_PROC PROC TXT_COMPL"))
registro("1923", "1921", sempre("COD_PART COD_MOD SER SUB NUM_DOC DT_DOC COD_ITEM VL_AJ_ITEM CHV_DOCe"))
registro("1925", "1920", sempre("COD_INF_ADIC VL_INF_ADIC DESCR_COMPL_AJ"))
registro("1926", "1920", sempre("COD_OR VL_OR DT_VCTO COD_REC NUM_PROC IND_PROC PROC TXT_COMPL MES_REF"))
registro("1960", "1001", (13, "00000000", campos("IND_AP " + " ".join("G1_%02d" % i for i in range(1, 12)))))
registro("1970", "1001", (13, "00000000", campos("IND_AP G3_01 G3_02 G3_03 G3_04 G3_05 G3_06 G3_07 G3_T G3_08 "
                                                 "G3_09")))
registro("1975", "1970", (13, "00000000", campos("ALIQ_IMP_BASE G3_10 G3_11 G3_12")))
registro("1980", "1001", (13, "00000000", campos("IND_AP " + " ".join("G4_%02d" % i for i in range(1, 13)))))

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
