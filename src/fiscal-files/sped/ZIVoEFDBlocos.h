#pragma once

#include <QString>
#include <initializer_list>

// Enumerations shared by the blocks of the SPED Fiscal file, and their field texts.
// Every conversion answers "" for a value outside its table.

// Layout version of the file (0000 COD_VER): "001" to "013" by position.
enum TZIVoCodVer : int {
    vlVersao100, vlVersao101, vlVersao102, vlVersao103, vlVersao104, vlVersao105, vlVersao106,
    vlVersao107, vlVersao108, vlVersao109, vlVersao110, vlVersao111, vlVersao112
};
// Purpose of the file (0000 COD_FIN).
enum TZIVoCodFin { raOriginal, raSubstituto };
// Profile of the declarant (0000 IND_PERFIL): "A", "B", "C", pfNenhum empty.
enum TZIVoIndPerfil { pfPerfilA, pfPerfilB, pfPerfilC, pfNenhum };
// Activity of the declarant (0000 IND_ATIV).
enum TZIVoIndAtiv { atIndustrial, atOutros };
// Whether a block has records below its opening record: "0" with data, "1" without.
enum TZIVoIndMov { imComDados, imSemDados };
// Kind of an item (0200 TIPO_ITEM).
enum TZIVoTipoItem {
    tiMercadoriaRevenda, tiMateriaPrima, tiEmbalagem, tiProdutoProcesso, tiProdutoAcabado, tiSubproduto,
    tiProdutoIntermediario, tiMaterialConsumo, tiAtivoImobilizado, tiServicos, tiOutrosInsumos, tiOutras
};
enum TZIVoIndOper { tpEntradaAquisicao, tpSaidaPrestacao };
enum TZIVoIndEmit { edEmissaoPropria, edTerceiros };
// Situation of a document: "00" to "08"; "02" to "05" are void documents.
enum TZIVoCodSit {
    sdRegular, sdExtempRegular, sdCancelado, sdCanceladoExtemp, sdDoctoDenegado, sdDoctoNumInutilizada,
    sdFiscalCompl, sdExtempCompl, sdRegimeEspecNEsp
};
enum TZIVoMovimentoBens { mbcSI, mbcIM, mbcIA, mbcCI, mbcMC, mbcBA, mbcAT, mbcPE, mbcOT };
enum TZIVoMotivoRessarcimento {
    tmrVendaOutraUF, tmrSaidaInsetaNaoIncidencia, tmrPerdaDeterioracao, tmrFurtoRoubo, tmrExportacao,
    tmrVendaSimpleNacional, tmrOutros
};
enum TZIVoIndicadorDeducao { tidCompensacaoISS, tidBeneficioFiscal, tidDecisaoAdministrativa, tidOutros };
enum TZIVoIndicadorProcesso { tipSefin, tipJusticaFederal, tipJusticaEstadual, tipOutros };
enum TZIVoIndicadorObrigacao { tioISSProprio, tioISSSubstituto, tioISSUniprofissionais };

// Block C.
enum TZIVoIndPgto { tpVista, tpPrazo, tpOutros, tpSemPagamento, tpNenhum };
enum TZIVoIndFrt {
    tfPorContaEmitente, tfPorContaDestinatario, tfPorContaTerceiros, tfProprioPorContaRemetente,
    tfProprioPorContaDestinatario, tfSemCobrancaFrete, tfNenhum
};
enum TZIVoIndOperST { toCombustiveisLubrificantes, toLeasingVeiculos };
enum TZIVoOrigemProcesso { opSefaz, opJusticaFederal, opJusticaEstadual, opSecexRFB, opOutros, opNenhum };
enum TZIVoDoctoArrecada { daEstadualArrecadacao, daGNRE };
enum TZIVoTipoTransporte {
    ttRodoviario, ttFerroviario, ttRodoFerroviario, ttAquaviario, ttDutoviario, ttAereo, ttOutros
};
enum TZIVoDoctoImporta { diImportacao, diSimplificadaImport };
enum TZIVoTipoTitulo { tcDuplicata, tcCheque, tcPromissoria, tcRecibo, tcOutros };
enum TZIVoIndMovFisica { mfSim, mfNao };
enum TZIVoApuracaoIPI { iaMensal, iaDecendial, iaNenhum };
enum TZIVoTipoBaseMedicamento {
    bmCalcTabeladoSugerido, bmCalMargemAgregado, bmCalListNegativa, bmCalListaPositiva, bmCalListNeutra
};
enum TZIVoTipoProduto { tpSimilar, tpGenerico, tpMarca };
enum TZIVoTipoArmaFogo { tafPermitido, tafRestrito };
enum TZIVoIndVeicOper { tovVendaPConcess, tovFaturaDireta, tovVendaDireta, tovVendaDConcess, tovVendaOutros };
enum TZIVoTpLigacao { tlNenhum, tlMonofasico, tlBifasico, tlTrifasico };
enum TZIVoGrupoTensao {
    gtNenhum, gtA1, gtA2, gtA3, gtA3a, gtA4, gtAS, gtB107, gtB108, gtB209, gtB2Rural, gtB2Irrigacao, gtB3, gtB4a,
    gtB4b
};
enum TZIVoIndRec { trPropria, trTerceiro };

// Block D.
enum TZIVoTipoFreteRedespacho { frSemRedespacho, frPorContaEmitente, frPorContaDestinatario, frOutros, frNenhum };
enum TZIVoTipoVeiculo { tvEmbarcacao, tvEmpuradorRebocador };
enum TZIVoTipoNavegacao { tnInterior, tnCabotagem };
enum TZIVoTipoTarifa { tipExp, tipEnc, tipCI, tipOutra };
enum TZIVoNaturezaFrete { nfNegociavel, nfNaoNegociavel };
enum TZIVoTpAssinante {
    assNenhum, assComercialIndustrial, assPodrPublico, assResidencial, assPublico, assSemiPublico, assOutros
};
enum TZIVoIndReceita {
    recServicoPrestado, recCobrancaDebitos, recVendaMerc, recServicoPrePago, recOutrasProprias,
    recTerceiroCoFaturamento, recTerceiroOutras
};
enum TZIVoServicoPrestado {
    spTelefonia, spComunicacaoDados, spTVAssinatura, spAcessoInternet, spMultimidia, spOutros
};

// Block E.
enum TZIVoMovimentoST { mstSemOperacaoST, mstComOperacaoST };
enum TZIVoMovimentoDIFAL { mDifalSemOperacaoICMS, mDifalComOperacaoICMS };
enum TZIVoTipoAjuste { ajDebito, ajCredito };
// Origin of an IPI adjustment: "0" to "3", odOutros "9".
enum TZIVoOrigemDocto { odPorcessoJudicial, odProcessoAdminist, odPerDcomp, odDocumentoFiscal, odOutros };

// Block K.
enum TZIVoIndEstoque { estPropInformantePoder, estPropInformanteTerceiros, estPropTerceirosInformante };

// Block H.
// Reason of an inventory: "01" to "05"; any other value "01".
// A fixed underlying type: a value read from outside (a file, a setting) that names no
// enumerator stays a defined value, and the code that meets it takes its "unknown" branch.
enum TZIVoMotInv : int { miFinalPeriodo, miMudancaTributacao, miBaixaCadastral, miRegimePagamento, miDeterminacaoFiscos };
enum TZIVoIndProp { piInformante, piInformanteNoTerceiro, piTerceiroNoInformante };

// Block 1.
enum TZIVoTipoDocto { docDeclaracaoExportacao, docDeclaracaoSimplesExportacao, docDeclaracaoUnicaExportacao };
enum TZIVoExportacao { exDireta, exIndireta };
// Kind of a bill of lading: "01" to "99" (no "05" and no "15").
enum TZIVoConhecEmbarque {
    ceAWB, ceMAWB, ceHAWB, ceCOMAT, ceRExpressas, ceEtiqREspressas, ceHrExpressas, ceAV7, ceBL, ceMBL, ceHBL, ceCTR,
    ceDSIC, ceComatBL, ceRWB, ceHRWB, ceTifDta, ceCP2, ceNaoIATA, ceMNaoIATA, ceHNaoIATA, ceCOutros
};
enum TZIVoMedicao { medAnalogico, medDigital };
// Class of consumption of an electricity bill: "01" to "08".
enum TZIVoClasseConsumo {
    ccComercial, ccConsumoProprio, ccIluminacaoPublica, ccIndustrial, ccPoderPublico, ccResidencial, ccRural,
    ccServicoPublico
};
// Authorised device of printed documents: "00" to "05".
enum TZIVoDispositivo { cdaFormSeguranca, cdaFSDA, cdaNFe, cdaFormContinuo, cdaBlocos, cdaJogosSoltos };

// The text at a code's position in a table; "" outside it.
QString TextoDaTabela(int Posicao, std::initializer_list<const char*> Textos);

// A cancelled, late-cancelled, denied or voided-number document ("02" to "05"): one
// without values.
bool DocumentoSemValor(TZIVoCodSit Valor);

QString CodVerToStr(TZIVoCodVer Valor);
// Voltage group of an electricity bill: gtNenhum empty, then "01" to "14".
QString GrupoTensaoToStr(TZIVoGrupoTensao Valor);
QString IndPerfilToStr(TZIVoIndPerfil Valor);
QString TipoItemToStr(TZIVoTipoItem Valor);
QString IndOperToStr(TZIVoIndOper Valor);
QString CodSitToStr(TZIVoCodSit Valor);
QString MovimentoBensToStr(TZIVoMovimentoBens Valor);
QString MotivoRessarcimentoToStr(TZIVoMotivoRessarcimento Valor);
QString IndicadorDeducaoToStr(TZIVoIndicadorDeducao Valor);
QString IndicadorProcessoToStr(TZIVoIndicadorProcesso Valor);
QString IndicadorObrigacaoToStr(TZIVoIndicadorObrigacao Valor);

// Base of the opening record x001 of every block.
class TOpenBlocos {
public:
    explicit TOpenBlocos(TZIVoIndMov Inicial = imSemDados) : IND_MOV(Inicial) {}
    virtual ~TOpenBlocos() = default;
    TZIVoIndMov IND_MOV;
};
