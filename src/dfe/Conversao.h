#pragma once

#include <QString>
#include <span>

// Enumerations of the electronic fiscal documents and their layout codes.
//
// Every conversion is a pair: a routine ending in ToStr gives the code of a
// value (the empty text for a value without one) and a routine beginning with
// StrTo reads a code back, setting ok. Both run the generic lookups below over
// the conversion's two parallel lists (codes, values). Codes compare without
// regard to letter case and nothing is trimmed; a text in no row gives ok false
// and the value at the first position of the list. The declaration order of
// every enumeration is binding: ordinals decide the by-position event table.
//
// All routines keep no state and may be called from any thread.

// --- Generic lookups --------------------------------------------------------
// Codes are UTF-8 texts; values are enumeration ordinals.

// The value paired with the last code equal to Texto; ok false and the first
// value of the list when none is.
int StrToEnumerado(bool& ok, const QString& Texto, std::span<const char* const> Codigos,
                   std::span<const int> Valores);
// The code paired with the last occurrence of Valor; empty when Valor is in no row.
QString EnumeradoToStr(int Valor, std::span<const char* const> Codigos, std::span<const int> Valores);
// The ordinal of the first code equal to Texto; ok false and 0 when none is.
int StrToEnumeradoPorPosicao(bool& ok, const QString& Texto, std::span<const char* const> Codigos);
// The code at the position Valor (empty outside the list).
QString EnumeradoToStrPorPosicao(int Valor, std::span<const char* const> Codigos);

// One conversion's two lists, run by the lookups above. Built from two arrays
// of the same length (checked when compiled).
struct TTabelaConversao {
    std::span<const char* const> Codigos;
    std::span<const int> Valores;

    template <size_t N>
    consteval TTabelaConversao(const char* const (&c)[N], const int (&v)[N]) : Codigos(c), Valores(v)
    {
    }

    // EnumeradoToStr over the lists.
    QString Texto(int Valor) const { return EnumeradoToStr(Valor, Codigos, Valores); }
    // StrToEnumerado over the lists.
    int Valor(bool& ok, const QString& s) const { return StrToEnumerado(ok, s, Codigos, Valores); }
};

// --- Enumerations without a code conversion ---------------------------------

enum TDetFormato { tdetInteger, tdetMascara };

// Field kinds of the XML tag writer and reader.
enum TpcnTipoCampo {
    tcStr,
    tcInt,
    tcDat,
    tcDatHor,
    tcEsp,
    tcDe2,
    tcDe3,
    tcDe4,
    tcDe10,
    tcHor,
    tcDe6,
    tcDatCFe,
    tcHorCFe,
    tcDatVcto,
    tcDatHorCFe,
    tcBoolStr,
    tcStrOrig,
    tcNumStr
};

enum TpcnFormatoGravacao { fgXML, fgTXT };

enum TpcnTagAssinatura { taSempre, taNunca, taSomenteSeAssinada, taSomenteParaNaoAssinada };

enum TForcarGeracaoTag { fgtNunca, fgtSomenteProducao, fgtSomenteHomologacao, fgtSempre };

enum TpcnindISSRet { iirSim, iirNao };

// --- Document, issuer, recipient and event author --------------------------

// indPag: "0", "1", "2"; ipNenhum the empty code.
enum TpcnIndicadorPagamento { ipVista, ipPrazo, ipOutras, ipNenhum };
QString IndpagToStr(TpcnIndicadorPagamento t);
TpcnIndicadorPagamento StrToIndpag(bool& ok, const QString& s);

// tpImp: "0" to "5".
enum TpcnTipoImpressao { tiSemGeracao, tiRetrato, tiPaisagem, tiSimplificado, tiNFCe, tiMsgEletronica };
QString TpImpToStr(TpcnTipoImpressao t);
TpcnTipoImpressao StrToTpImp(bool& ok, const QString& s);

// tpEmis: "1" to "9".
enum TpcnTipoEmissao { teNormal, teContingencia, teSCAN, teDPEC, teFSDA, teSVCAN, teSVCRS, teSVCSP, teOffLine };
QString TpEmisToStr(TpcnTipoEmissao t);
TpcnTipoEmissao StrToTpEmis(bool& ok, const QString& s);

// tpAmb: "1", "2".
enum TpcnTipoAmbiente { taProducao, taHomologacao };
QString TpAmbToStr(TpcnTipoAmbiente t);
TpcnTipoAmbiente StrToTpAmb(bool& ok, const QString& s);

// procEmi: "0" to "3".
enum TpcnProcessoEmissao {
    peAplicativoContribuinte,
    peAvulsaFisco,
    peAvulsaContribuinte,
    peContribuinteAplicativoFisco
};
QString procEmiToStr(TpcnProcessoEmissao t);
TpcnProcessoEmissao StrToprocEmi(bool& ok, const QString& s);

// idDest: "1" to "3".
enum TpcnDestinoOperacao { doInterna, doInterestadual, doExterior };
QString DestinoOperacaoToStr(TpcnDestinoOperacao t);
TpcnDestinoOperacao StrToDestinoOperacao(bool& ok, const QString& s);

// indFinal: "0", "1".
enum TpcnConsumidorFinal { cfNao, cfConsumidorFinal };
QString ConsumidorFinalToStr(TpcnConsumidorFinal t);
TpcnConsumidorFinal StrToConsumidorFinal(bool& ok, const QString& s);

// indPres: "0" to "5", "9".
enum TpcnPresencaComprador {
    pcNao,
    pcPresencial,
    pcInternet,
    pcTeleatendimento,
    pcEntregaDomicilio,
    pcPresencialForaEstabelecimento,
    pcOutros
};
QString PresencaCompradorToStr(TpcnPresencaComprador t);
TpcnPresencaComprador StrToPresencaComprador(bool& ok, const QString& s);

// tpNF: "0", "1".
enum TpcnTipoNFe { tnEntrada, tnSaida };
QString tpNFToStr(TpcnTipoNFe t);
TpcnTipoNFe StrTotpNF(bool& ok, const QString& s);

// indIEDest: "1", "2", "9".
enum TpcnindIEDest { inContribuinte, inIsento, inNaoContribuinte };
QString indIEDestToStr(TpcnindIEDest t);
TpcnindIEDest StrToindIEDest(bool& ok, const QString& s);

// tpAutor of an event: "1", "2", "3", "5", "6", "9".
enum TpcnTipoAutor { taEmpresaEmitente, taEmpresaDestinataria, taEmpresa, taFisco, taRFB, taOutros };
QString TipoAutorToStr(TpcnTipoAutor t);
TpcnTipoAutor StrToTipoAutor(bool& ok, const QString& s);

// CRT: written "1", "2", "3"; the empty text also reads as crtRegimeNormal, and
// so does an unlisted text (with ok false).
enum TpcnCRT { crtSimplesNacional, crtSimplesExcessoReceita, crtRegimeNormal };
QString CRTToStr(TpcnCRT t);
TpcnCRT StrToCRT(bool& ok, const QString& s);

// --- DF-e distribution answers (read only) ---------------------------------

enum TSituacaoDFe { snAutorizado, snDenegado, snCancelado, snEncerrado };
TSituacaoDFe StrToSituacaoDFe(bool& ok, const QString& s);

enum TpcteModal { mdRodoviario, mdAereo, mdAquaviario, mdFerroviario, mdDutoviario, mdMultimodal };
TpcteModal StrToTpModal(bool& ok, const QString& s);

enum TSchemaDFe {
    schresNFe,
    schresEvento,
    schprocNFe,
    schprocEventoNFe,
    schresCTe,
    schprocCTe,
    schprocCTeOS,
    schprocEventoCTe,
    schresMDFe,
    schprocMDFe,
    schprocEventoMDFe,
    schresBPe,
    schprocBPe,
    schprocEventoBPe
};
// The schema named by the text before its first "_" ("resNFe_v1.01" is
// schresNFe), "sch" put in front unless it starts so (case counts there), the
// name matched without regard to case. Raises Exception
// "\"<name>\" não é um valor TSchemaDFe válido." for any other name.
TSchemaDFe StrToSchemaDFe(const QString& s);

// --- State codes ------------------------------------------------------------

// The IBGE code of the abbreviation (exact, case counts), -1 when none.
int UFtoCUF(const QString& UF);
// The abbreviation of the IBGE code of one of the 27 states, else empty.
QString CUFtoUF(int CUF);

// --- Tax codes --------------------------------------------------------------

// orig: "0" to "8".
// A fixed underlying type: a value read from outside (a file, a setting) that names no
// enumerator stays a defined value, and the code that meets it takes its "unknown" branch.
enum TpcnOrigemMercadoria : int {
    oeNacional,
    oeEstrangeiraImportacaoDireta,
    oeEstrangeiraAdquiridaBrasil,
    oeNacionalConteudoImportacaoSuperior40,
    oeNacionalProcessosBasicos,
    oeNacionalConteudoImportacaoInferiorIgual40,
    oeEstrangeiraImportacaoDiretaSemSimilar,
    oeEstrangeiraAdquiridaBrasilSemSimilar,
    oeNacionalConteudoImportacaoSuperior70
};
QString OrigToStr(TpcnOrigemMercadoria t);
TpcnOrigemMercadoria StrToOrig(bool& ok, const QString& s);

// modBCST: "0" to "5".
enum TpcnDeterminacaoBaseIcmsST {
    dbisPrecoTabelado,
    dbisListaNegativa,
    dbisListaPositiva,
    dbisListaNeutra,
    dbisMargemValorAgregado,
    dbisPauta
};
QString modBCSTToStr(TpcnDeterminacaoBaseIcmsST t);
TpcnDeterminacaoBaseIcmsST StrTomodBCST(bool& ok, const QString& s);

// motDesICMS: "1" to "12", "16", "90". Fixed underlying type, as TpcnOrigemMercadoria.
enum TpcnMotivoDesoneracaoICMS : int {
    mdiTaxi,
    mdiDeficienteFisico,
    mdiProdutorAgropecuario,
    mdiFrotistaLocadora,
    mdiDiplomaticoConsular,
    mdiAmazoniaLivreComercio,
    mdiSuframa,
    mdiVendaOrgaosPublicos,
    mdiOutros,
    mdiDeficienteCondutor,
    mdiDeficienteNaoCondutor,
    mdiOrgaoFomento,
    mdiOlimpiadaRio2016,
    mdiSolicitadoFisco
};
QString motDesICMSToStr(TpcnMotivoDesoneracaoICMS t);
TpcnMotivoDesoneracaoICMS StrTomotDesICMS(bool& ok, const QString& s);

// CST of IPI: the two digits of the name.
enum TpcnCstIpi { ipi00, ipi49, ipi50, ipi99, ipi01, ipi02, ipi03, ipi04, ipi05, ipi51, ipi52, ipi53, ipi54, ipi55 };
QString CSTIPIToStr(TpcnCstIpi t);
TpcnCstIpi StrToCSTIPI(bool& ok, const QString& s);

// CST of PIS: the two digits of the name.
enum TpcnCstPis {
    pis01, pis02, pis03, pis04, pis05, pis06, pis07, pis08, pis09,
    pis49, pis50, pis51, pis52, pis53, pis54, pis55, pis56,
    pis60, pis61, pis62, pis63, pis64, pis65, pis66, pis67,
    pis70, pis71, pis72, pis73, pis74, pis75, pis98, pis99
};
QString CSTPISToStr(TpcnCstPis t);
TpcnCstPis StrToCSTPIS(bool& ok, const QString& s);

// CST of COFINS: the two digits of the name.
enum TpcnCstCofins {
    cof01, cof02, cof03, cof04, cof05, cof06, cof07, cof08, cof09,
    cof49, cof50, cof51, cof52, cof53, cof54, cof55, cof56,
    cof60, cof61, cof62, cof63, cof64, cof65, cof66, cof67,
    cof70, cof71, cof72, cof73, cof74, cof75, cof98, cof99
};
QString CSTCOFINSToStr(TpcnCstCofins t);
TpcnCstCofins StrToCSTCOFINS(bool& ok, const QString& s);

// indISS: "1" to "7".
enum TpcnindISS {
    iiExigivel,
    iiNaoIncidencia,
    iiIsencao,
    iiExportacao,
    iiImunidade,
    iiExigSuspDecisaoJudicial,
    iiExigSuspProcessoAdm
};
QString indISSToStr(TpcnindISS t);
TpcnindISS StrToindISS(bool& ok, const QString& s);

// indIncentivo: "1", "2".
enum TpcnindIncentivo { iiSim, iiNao };
QString indIncentivoToStr(TpcnindIncentivo t);
TpcnindIncentivo StrToindIncentivo(bool& ok, const QString& s);

// modBC: "0" to "3"; dbiNenhum the empty code.
enum TpcnDeterminacaoBaseIcms { dbiMargemValorAgregado, dbiPauta, dbiPrecoTabelado, dbiValorOperacao, dbiNenhum };
QString modBCToStr(TpcnDeterminacaoBaseIcms t);
TpcnDeterminacaoBaseIcms StrTomodBC(bool& ok, const QString& s);

// cSitTrib of ISSQN: the empty code, "N", "R", "S", "I".
enum TpcnISSQNcSitTrib {
    ISSQNcSitTribVazio,
    ISSQNcSitTribNORMAL,
    ISSQNcSitTribRETIDA,
    ISSQNcSitTribSUBSTITUTA,
    ISSQNcSitTribISENTA
};
QString ISSQNcSitTribToStr(TpcnISSQNcSitTrib t);
TpcnISSQNcSitTrib StrToISSQNcSitTrib(bool& ok, const QString& s);

// cRegTrib of the ISSQN totals: "0" RTISSNenhum first, then "1" to "6".
enum TpcnRegTribISSQN {
    RTISSMicroempresaMunicipal,
    RTISSEstimativa,
    RTISSSociedadeProfissionais,
    RTISSCooperativa,
    RTISSMEI,
    RTISSMEEPP,
    RTISSNenhum
};
QString RegTribISSQNToStr(TpcnRegTribISSQN t);
TpcnRegTribISSQN StrToRegTribISSQN(bool& ok, const QString& s);

// indTot: "0" itNaoSomaTotalNFe first, "1" itSomaTotalNFe.
enum TpcnIndicadorTotal { itSomaTotalNFe, itNaoSomaTotalNFe };
QString indTotToStr(TpcnIndicadorTotal t);
TpcnIndicadorTotal StrToindTot(bool& ok, const QString& s);

// CSOSN: written as the three digits, csosnVazio as "0"; read back from the
// three digits, csosnVazio from the empty text.
enum TpcnCSOSNIcms {
    csosnVazio,
    csosn101,
    csosn102,
    csosn103,
    csosn201,
    csosn202,
    csosn203,
    csosn300,
    csosn400,
    csosn500,
    csosn900
};
QString CSOSNIcmsToStr(TpcnCSOSNIcms t);
TpcnCSOSNIcms StrToCSOSNIcms(bool& ok, const QString& s);
// The suffix after ICMSSN of the item's Simples Nacional group ("102" for 103, 300, 400).
QString CSOSNToStrTagPos(TpcnCSOSNIcms t);
// The suffix of that group's layout id ("10c" to "10h").
QString CSOSNToStrID(TpcnCSOSNIcms t);

// CST of ICMS. The special values are written as their plain CST ("10", "90",
// "41", "60") and read back only from "10part", "90part", "41rep", "60rep";
// cstICMSOutraUF is written "90" and read from "91"; cst45 and cstVazio have
// no code, and an unlisted text (the empty one too) reads as cst00.
enum TpcnCSTIcms {
    cst00,
    cst10,
    cst20,
    cst30,
    cst40,
    cst41,
    cst45,
    cst50,
    cst51,
    cst60,
    cst70,
    cst80,
    cst81,
    cst90,
    cstPart10,
    cstPart90,
    cstRep41,
    cstVazio,
    cstICMSOutraUF,
    cstICMSSN,
    cstRep60
};
QString CSTICMSToStr(TpcnCSTIcms t);
TpcnCSTIcms StrToCSTICMS(bool& ok, const QString& s);
// The suffix of the layout id of the item's ICMS group ("02" for CST 00 ...
// "12" for CST 90, "10a" for the sharing groups, "10b" for the repasse groups).
QString CSTICMSToStrTagPos(TpcnCSTIcms t);

// --- Payment, transport, reference, process, CSC and events ----------------

// tPag: "01" to "05", "10" to "15", "90", "99".
enum TpcnFormaPagamento {
    fpDinheiro,
    fpCheque,
    fpCartaoCredito,
    fpCartaoDebito,
    fpCreditoLoja,
    fpValeAlimentacao,
    fpValeRefeicao,
    fpValePresente,
    fpValeCombustivel,
    fpDuplicataMercantil,
    fpBoletoBancario,
    fpSemPagamento,
    fpOutro
};
QString FormaPagamentoToStr(TpcnFormaPagamento t);
TpcnFormaPagamento StrToFormaPagamento(bool& ok, const QString& s);
// The printed name ("Cartão de Crédito").
QString FormaPagamentoToDescricao(TpcnFormaPagamento t);

// tBand: "01" to "09", "99".
enum TpcnBandeiraCartao {
    bcVisa,
    bcMasterCard,
    bcAmericanExpress,
    bcSorocred,
    bcDinersClub,
    bcElo,
    bcHipercard,
    bcAura,
    bcCabal,
    bcOutros
};
QString BandeiraCartaoToStr(TpcnBandeiraCartao t);
TpcnBandeiraCartao StrToBandeiraCartao(bool& ok, const QString& s);
// The printed name ("Diners Club").
QString BandeiraCartaoToDescStr(TpcnBandeiraCartao t);

// tpIntegra: the empty code, "1", "2".
enum TtpIntegra { tiNaoInformado, tiPagIntegrado, tiPagNaoIntegrado };
QString tpIntegraToStr(TtpIntegra t);
TtpIntegra StrTotpIntegra(bool& ok, const QString& s);

// tpViaTransp: "1" to "12", no leading zeros.
enum TpcnTipoViaTransp {
    tvMaritima,
    tvFluvial,
    tvLacustre,
    tvAerea,
    tvPostal,
    tvFerroviaria,
    tvRodoviaria,
    tvConduto,
    tvMeiosProprios,
    tvEntradaSaidaFicta,
    tvCourier,
    tvHandcarry
};
QString TipoViaTranspToStr(TpcnTipoViaTransp t);
TpcnTipoViaTransp StrToTipoViaTransp(bool& ok, const QString& s);

// tpIntermedio: "1" to "3".
enum TpcnTipoIntermedio { tiContaPropria, tiContaOrdem, tiEncomenda };
QString TipoIntermedioToStr(TpcnTipoIntermedio t);
TpcnTipoIntermedio StrToTipoIntermedio(bool& ok, const QString& s);

// mod of a referenced fiscal-printer coupon: the empty code, "2B", "2C", "2D".
enum TpcnECFModRef { ECFModRefVazio, ECFModRef2B, ECFModRef2C, ECFModRef2D };
QString ECFModRefToStr(TpcnECFModRef t);
TpcnECFModRef StrToECFModRef(bool& ok, const QString& s);

// indProc: "0" to "3", "9".
enum TpcnIndicadorProcesso { ipSEFAZ, ipJusticaFederal, ipJusticaEstadual, ipSecexRFB, ipOutros };
QString indProcToStr(TpcnIndicadorProcesso t);
TpcnIndicadorProcesso StrToindProc(bool& ok, const QString& s);
// The printed description ("SECEX / RFB").
QString indProcToDescrStr(TpcnIndicadorProcesso t);

// indOp of the NFC-e CSC administration: "1" to "3".
enum TpcnIndOperacao { ioConsultaCSC, ioNovoCSC, ioRevogaCSC };
QString IndOperacaoToStr(TpcnIndOperacao t);
TpcnIndOperacao StrToIndOperacao(bool& ok, const QString& s);

// tpEvento: one six-character code per value, at the value's ordinal.
enum TpcnTpEvento {
    teNaoMapeado,
    teCCe,
    teCancelamento,
    teManifDestConfirmacao,
    teManifDestCiencia,
    teManifDestDesconhecimento,
    teManifDestOperNaoRealizada,
    teEncerramento,
    teEPEC,
    teInclusaoCondutor,
    teMultiModal,
    teRegistroPassagem,
    teRegistroPassagemBRId,
    teEPECNFe,
    teRegistroCTe,
    teRegistroPassagemNFeCancelado,
    teRegistroPassagemNFeRFID,
    teCTeCancelado,
    teMDFeCancelado,
    teVistoriaSuframa,
    tePedProrrog1,
    tePedProrrog2,
    teCanPedProrrog1,
    teCanPedProrrog2,
    teEventoFiscoPP1,
    teEventoFiscoPP2,
    teEventoFiscoCPP1,
    teEventoFiscoCPP2,
    teRegistroPassagemNFe,
    teConfInternalizacao,
    teCTeAutorizado,
    teMDFeAutorizado,
    tePrestDesacordo,
    teGTV,
    teMDFeAutorizado2,
    teNaoEmbarque,
    teMDFeCancelado2,
    teMDFeAutorizadoComCTe,
    teRegPasNfeProMDFe,
    teRegPasNfeProMDFeCte,
    teRegPasAutMDFeComCte,
    teCancelamentoMDFeAutComCTe,
    teAverbacaoExportacao,
    teAutCteComplementar,
    teCancCteComplementar,
    teCTeSubstituicao,
    teCTeAnulacao,
    teLiberacaoEPEC,
    teLiberacaoPrazoCanc,
    teAutorizadoRedespacho,
    teautorizadoRedespIntermed,
    teAutorizadoSubcontratacao,
    teautorizadoServMultimodal,
    teCancSubst,
    teAlteracaoPoltrona
};
// The code at the value's ordinal (teCancSubst is "110112", as teEncerramento).
QString TpEventoToStr(TpcnTpEvento t);
// The first value whose code equals the text ("110112" is teEncerramento);
// teNaoMapeado with ok false when none does.
TpcnTpEvento StrToTpEvento(bool& ok, const QString& s);
// The short name: the value's name without "te" ("AutorizadoRedespIntermed",
// "CancelamentoPorSubstituicao" for teCancSubst).
QString TpEventoToDescStr(TpcnTpEvento t);
