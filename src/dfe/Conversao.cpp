/*
 * Converts the enumerated values of the fiscal documents to the codes of their XML and back,
 * mostly through paired constant tables. StrToEnumerado and EnumeradoToStr walk a code list and a
 * value list in step, while the PorPosicao pair takes the index itself as the value. The public
 * functions are thin wrappers that choose a table and cast between int and their enum. Most
 * readers report an unlisted text through ok and still return a default, so callers must test ok;
 * StrToSchemaDFe throws instead, and the state lookups answer with -1 or an empty text.
 */
#include "Conversao.h"

#include "Exception.h"

#include <QAnyStringView>
#include <algorithm>

// --- Generic lookups --------------------------------------------------------

namespace {
// Compares as text, ignoring letter case: "2b" equals "2B", but "1" does not equal "01". A null or
// empty Texto equals the code "", which is how some tables give a meaning to an absent field.
bool CodigoIgual(const QString& Texto, const char* Codigo)
{
    return QAnyStringView::compare(Texto, QUtf8StringView(Codigo), Qt::CaseInsensitive) == 0;
}
}  // namespace

// Goes through the whole list without stopping, so the last match wins if a code is repeated. An
// unlisted text sets ok to false and returns the first value, which makes the first position of a
// table its default. With Indpag, "2" gives ipOutras and ok true, while "7" gives ipVista and ok
// false.
int StrToEnumerado(bool& ok, const QString& Texto, std::span<const char* const> Codigos,
                   std::span<const int> Valores)
{
    // The shorter list sets the limit: surplus entries of the longer one are ignored instead of
    // being paired with memory outside the array.
    const size_t n = std::min(Codigos.size(), Valores.size());
    // -1 marks "not found", so a table must not use it as a value: a match on it would be reported
    // as unlisted.
    int Result = -1;
    for (size_t i = 0; i < n; ++i)
        if (CodigoIgual(Texto, Codigos[i]))
            Result = Valores[i];
    ok = Result != -1;
    // An empty value list has no first entry to fall back on, hence the 0.
    if (!ok)
        Result = Valores.empty() ? 0 : Valores[0];
    return Result;
}

// Here too the last match wins, which decides the code of a value listed twice. In the CRT lists
// crtRegimeNormal stands at positions 0 and 3, so it is written "3" and not "". A value outside
// the list gives an empty text.
QString EnumeradoToStr(int Valor, std::span<const char* const> Codigos, std::span<const int> Valores)
{
    const size_t n = std::min(Codigos.size(), Valores.size());
    const char* Result = "";
    for (size_t i = 0; i < n; ++i)
        if (Valores[i] == Valor)
            Result = Codigos[i];
    return QString::fromUtf8(Result);
}

// Unlike StrToEnumerado this stops at the first match, so of two equal codes the lower position is
// returned. The index is the value, so the list must follow the declaration order of the enum
// without gaps.
int StrToEnumeradoPorPosicao(bool& ok, const QString& Texto, std::span<const char* const> Codigos)
{
    for (size_t i = 0; i < Codigos.size(); ++i)
        if (CodigoIgual(Texto, Codigos[i])) {
            ok = true;
            return int(i);
        }
    // An unlisted text returns position 0, the same number as a match on the first entry; only ok
    // tells the two apart.
    ok = false;
    return 0;
}

QString EnumeradoToStrPorPosicao(int Valor, std::span<const char* const> Codigos)
{
    // The sign is tested before the cast, since a negative number turned into size_t would become
    // a huge index. Values outside the list give a null text.
    if (Valor < 0 || size_t(Valor) >= Codigos.size())
        return QString();
    return QString::fromUtf8(Codigos[size_t(Valor)]);
}

// --- Tables -----------------------------------------------------------------
// Each conversion: its codes list (c...) and values list (v...), position by
// position; the order settles ties and the value of an unlisted text.

namespace {
// The empty code belongs to ipNenhum, so an absent field reads as a listed value with ok true. It
// stands last to leave ipVista as the default of an unlisted text.
constexpr const char* cIndpag[] = {"0", "1", "2", ""};
constexpr int vIndpag[] = {ipVista, ipPrazo, ipOutras, ipNenhum};
constexpr TTabelaConversao Indpag{cIndpag, vIndpag};

constexpr const char* cTpImp[] = {"0", "1", "2", "3", "4", "5"};
constexpr int vTpImp[] = {tiSemGeracao, tiRetrato, tiPaisagem, tiSimplificado, tiNFCe, tiMsgEletronica};
constexpr TTabelaConversao TpImp{cTpImp, vTpImp};

// The codes start at 1 and so run one ahead of the positions: "5" is teFSDA, at index 4.
constexpr const char* cTpEmis[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9"};
constexpr int vTpEmis[] = {teNormal, teContingencia, teSCAN, teDPEC, teFSDA, teSVCAN, teSVCRS, teSVCSP, teOffLine};
constexpr TTabelaConversao TpEmis{cTpEmis, vTpEmis};

// taProducao comes first, so an unlisted text such as "3" returns production with ok false. A
// caller that skips ok would take it for the production environment.
constexpr const char* cTpAmb[] = {"1", "2"};
constexpr int vTpAmb[] = {taProducao, taHomologacao};
constexpr TTabelaConversao TpAmb{cTpAmb, vTpAmb};

constexpr const char* cProcEmi[] = {"0", "1", "2", "3"};
constexpr int vProcEmi[] = {peAplicativoContribuinte, peAvulsaFisco, peAvulsaContribuinte,
                            peContribuinteAplicativoFisco};
constexpr TTabelaConversao ProcEmi{cProcEmi, vProcEmi};

constexpr const char* cDestinoOperacao[] = {"1", "2", "3"};
constexpr int vDestinoOperacao[] = {doInterna, doInterestadual, doExterior};
constexpr TTabelaConversao DestinoOperacao{cDestinoOperacao, vDestinoOperacao};

constexpr const char* cConsumidorFinal[] = {"0", "1"};
constexpr int vConsumidorFinal[] = {cfNao, cfConsumidorFinal};
constexpr TTabelaConversao ConsumidorFinal{cConsumidorFinal, vConsumidorFinal};

// The codes jump from 5 to 9: pcOutros is at index 6 but is written "9", so the position cannot
// stand in for the code here.
constexpr const char* cPresencaComprador[] = {"0", "1", "2", "3", "4", "5", "9"};
constexpr int vPresencaComprador[] = {pcNao,          pcPresencial,       pcInternet, pcTeleatendimento,
                                      pcEntregaDomicilio, pcPresencialForaEstabelecimento, pcOutros};
constexpr TTabelaConversao PresencaComprador{cPresencaComprador, vPresencaComprador};

constexpr const char* cTpNF[] = {"0", "1"};
constexpr int vTpNF[] = {tnEntrada, tnSaida};
constexpr TTabelaConversao TpNF{cTpNF, vTpNF};

// inNaoContribuinte has the code "9" although it is the third entry; "3" is unlisted and reads as
// inContribuinte with ok false.
constexpr const char* cIndIEDest[] = {"1", "2", "9"};
constexpr int vIndIEDest[] = {inContribuinte, inIsento, inNaoContribuinte};
constexpr TTabelaConversao IndIEDest{cIndIEDest, vIndIEDest};

// There is no code "4": reading it gives taEmpresaEmitente with ok false.
constexpr const char* cTipoAutor[] = {"1", "2", "3", "5", "6", "9"};
constexpr int vTipoAutor[] = {taEmpresaEmitente, taEmpresaDestinataria, taEmpresa, taFisco, taRFB, taOutros};
constexpr TTabelaConversao TipoAutor{cTipoAutor, vTipoAutor};

// crtRegimeNormal is listed twice so that an absent field and "3" both read as it with ok true.
// Keep the "" entry before the "3" one: the later entry is the one used for writing.
constexpr const char* cCRT[] = {"", "1", "2", "3"};
constexpr int vCRT[] = {crtRegimeNormal, crtSimplesNacional, crtSimplesExcessoReceita, crtRegimeNormal};
constexpr TTabelaConversao CRT{cCRT, vCRT};

constexpr const char* cSituacaoDFe[] = {"1", "2", "3", "4"};
constexpr int vSituacaoDFe[] = {snAutorizado, snDenegado, snCancelado, snEncerrado};
constexpr TTabelaConversao SituacaoDFe{cSituacaoDFe, vSituacaoDFe};

// The leading zero is part of the code: "01" is mdRodoviario, while "1" is unlisted.
constexpr const char* cTpModal[] = {"01", "02", "03", "04", "05", "06"};
constexpr int vTpModal[] = {mdRodoviario, mdAereo, mdAquaviario, mdFerroviario, mdDutoviario, mdMultimodal};
constexpr TTabelaConversao TpModal{cTpModal, vTpModal};

// The value names of TSchemaDFe, in declaration order.
constexpr const char* nSchemaDFe[] = {
    "schresNFe",  "schresEvento",    "schprocNFe",  "schprocEventoNFe",  "schresCTe",
    "schprocCTe", "schprocCTeOS",    "schprocEventoCTe", "schresMDFe",  "schprocMDFe",
    "schprocEventoMDFe", "schresBPe", "schprocBPe",  "schprocEventoBPe"};

// The 27 states: abbreviation and IBGE code.
constexpr const char* cUF[] = {"AC", "AL", "AP", "AM", "BA", "CE", "DF", "ES", "GO", "MA", "MT", "MS", "MG", "PA",
                               "PB", "PR", "PE", "PI", "RJ", "RN", "RS", "RO", "RR", "SC", "SP", "SE", "TO"};
// Must keep the order of cUF, as the two are paired by index: "SP" and 35 both stand at index 24.
constexpr int vCUF[] = {12, 27, 16, 13, 29, 23, 53, 32, 52, 21, 51, 50, 31, 15,
                        25, 41, 26, 22, 33, 24, 43, 11, 14, 42, 35, 28, 17};
// Catches a state added to only one list at compile time; a swapped order would still pass.
static_assert(std::size(cUF) == std::size(vCUF));

// Tax codes.

constexpr const char* cOrig[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8"};
constexpr int vOrig[] = {oeNacional,
                         oeEstrangeiraImportacaoDireta,
                         oeEstrangeiraAdquiridaBrasil,
                         oeNacionalConteudoImportacaoSuperior40,
                         oeNacionalProcessosBasicos,
                         oeNacionalConteudoImportacaoInferiorIgual40,
                         oeEstrangeiraImportacaoDiretaSemSimilar,
                         oeEstrangeiraAdquiridaBrasilSemSimilar,
                         oeNacionalConteudoImportacaoSuperior70};
constexpr TTabelaConversao Orig{cOrig, vOrig};

// The numbering differs from that of ModBC: "0" is dbisPrecoTabelado here but
// dbiMargemValorAgregado there, and the added-value margin has the code "4" here. Codes must not
// be carried from one table to the other.
constexpr const char* cModBCST[] = {"0", "1", "2", "3", "4", "5"};
constexpr int vModBCST[] = {dbisPrecoTabelado, dbisListaNegativa,       dbisListaPositiva,
                            dbisListaNeutra,   dbisMargemValorAgregado, dbisPauta};
constexpr TTabelaConversao ModBCST{cModBCST, vModBCST};

// The codes run from 1 to 12 without padding and then jump to 16 and 90, so a new entry needs its
// code and its value at the same position in both lists.
constexpr const char* cMotDesICMS[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "16", "90"};
constexpr int vMotDesICMS[] = {mdiTaxi,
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
                               mdiSolicitadoFisco};
constexpr TTabelaConversao MotDesICMS{cMotDesICMS, vMotDesICMS};

// The order is not numeric, which the lookup does not need; what matters is that ipi00 stays first
// as the default and that both lists keep the same order.
constexpr const char* cCSTIPI[] = {"00", "49", "50", "99", "01", "02", "03",
                                   "04", "05", "51", "52", "53", "54", "55"};
constexpr int vCSTIPI[] = {ipi00, ipi49, ipi50, ipi99, ipi01, ipi02, ipi03,
                           ipi04, ipi05, ipi51, ipi52, ipi53, ipi54, ipi55};
constexpr TTabelaConversao CSTIPI{cCSTIPI, vCSTIPI};

// PIS and COFINS share their 33 codes.
constexpr const char* cCSTPISCOFINS[] = {"01", "02", "03", "04", "05", "06", "07", "08", "09", "49", "50",
                                         "51", "52", "53", "54", "55", "56", "60", "61", "62", "63", "64",
                                         "65", "66", "67", "70", "71", "72", "73", "74", "75", "98", "99"};
// Paired by index with the shared codes, which have gaps: after 09 comes 49, after 56 comes 60,
// after 67 comes 70 and after 75 comes 98. A code added to the shared list needs an entry both
// here and in vCSTCOFINS.
constexpr int vCSTPIS[] = {pis01, pis02, pis03, pis04, pis05, pis06, pis07, pis08, pis09, pis49, pis50,
                           pis51, pis52, pis53, pis54, pis55, pis56, pis60, pis61, pis62, pis63, pis64,
                           pis65, pis66, pis67, pis70, pis71, pis72, pis73, pis74, pis75, pis98, pis99};
constexpr TTabelaConversao CSTPIS{cCSTPISCOFINS, vCSTPIS};
constexpr int vCSTCOFINS[] = {cof01, cof02, cof03, cof04, cof05, cof06, cof07, cof08, cof09, cof49, cof50,
                              cof51, cof52, cof53, cof54, cof55, cof56, cof60, cof61, cof62, cof63, cof64,
                              cof65, cof66, cof67, cof70, cof71, cof72, cof73, cof74, cof75, cof98, cof99};
constexpr TTabelaConversao CSTCOFINS{cCSTPISCOFINS, vCSTCOFINS};
// A length mismatch would otherwise go unnoticed, because the lookups stop at the shorter list and
// the last codes would simply read as unlisted.
static_assert(std::size(cCSTPISCOFINS) == std::size(vCSTPIS) && std::size(vCSTPIS) == std::size(vCSTCOFINS));

constexpr const char* cIndISS[] = {"1", "2", "3", "4", "5", "6", "7"};
constexpr int vIndISS[] = {iiExigivel,  iiNaoIncidencia,           iiIsencao,           iiExportacao,
                           iiImunidade, iiExigSuspDecisaoJudicial, iiExigSuspProcessoAdm};
constexpr TTabelaConversao IndISS{cIndISS, vIndISS};

// "No" is "2" here, not "0" as in ConsumidorFinal. A "0" is unlisted and returns iiSim with ok
// false, so testing ok matters for this one.
constexpr const char* cIndIncentivo[] = {"1", "2"};
constexpr int vIndIncentivo[] = {iiSim, iiNao};
constexpr TTabelaConversao IndIncentivo{cIndIncentivo, vIndIncentivo};

// The empty code stands last, so an absent field is dbiNenhum with ok true, whereas an unlisted
// one is dbiMargemValorAgregado with ok false.
constexpr const char* cModBC[] = {"0", "1", "2", "3", ""};
constexpr int vModBC[] = {dbiMargemValorAgregado, dbiPauta, dbiPrecoTabelado, dbiValorOperacao, dbiNenhum};
constexpr TTabelaConversao ModBC{cModBC, vModBC};

// With the empty code first, both an absent and an unlisted text return ISSQNcSitTribVazio; ok is
// true for the first and false for the second. The letters are accepted in either case when
// reading.
constexpr const char* cISSQNcSitTrib[] = {"", "N", "R", "S", "I"};
constexpr int vISSQNcSitTrib[] = {ISSQNcSitTribVazio, ISSQNcSitTribNORMAL, ISSQNcSitTribRETIDA,
                                  ISSQNcSitTribSUBSTITUTA, ISSQNcSitTribISENTA};
constexpr TTabelaConversao ISSQNcSitTrib{cISSQNcSitTrib, vISSQNcSitTrib};

// RTISSNenhum has the written code "0". An empty text is not listed: it returns the same value,
// but with ok false.
constexpr const char* cRegTribISSQN[] = {"0", "1", "2", "3", "4", "5", "6"};
constexpr int vRegTribISSQN[] = {RTISSNenhum,      RTISSMicroempresaMunicipal, RTISSEstimativa, RTISSSociedadeProfissionais,
                                 RTISSCooperativa, RTISSMEI,                   RTISSMEEPP};
constexpr TTabelaConversao RegTribISSQN{cRegTribISSQN, vRegTribISSQN};

constexpr const char* cIndTot[] = {"0", "1"};
constexpr int vIndTot[] = {itNaoSomaTotalNFe, itSomaTotalNFe};
constexpr TTabelaConversao IndTot{cIndTot, vIndTot};

// CSOSN: one list to write, another to read (csosnVazio is "0" one way, empty the other).
constexpr int vCSOSN[] = {csosnVazio, csosn101, csosn102, csosn103, csosn201, csosn202,
                          csosn203,   csosn300, csosn400, csosn500, csosn900};
// This list and the three after it share vCSOSN by index, so a new value needs an entry in all
// four at the same position.
constexpr const char* cCSOSNEscrita[] = {"0", "101", "102", "103", "201", "202", "203", "300", "400", "500", "900"};
constexpr TTabelaConversao CSOSNEscrita{cCSOSNEscrita, vCSOSN};
// Reading back the "0" written for csosnVazio finds no entry here: the value returned is still
// csosnVazio, as the default, but ok is false.
constexpr const char* cCSOSNLeitura[] = {"", "101", "102", "103", "201", "202", "203", "300", "400", "500", "900"};
constexpr TTabelaConversao CSOSNLeitura{cCSOSNLeitura, vCSOSN};
// Several values share one group: 102, 103, 300 and 400 all give "102", and 202 and 203 give
// "202". The table therefore serves only for writing, since a group does not tell which value it
// came from.
constexpr const char* cCSOSNTagPos[] = {"", "101", "102", "102", "201", "202", "202", "102", "102", "500", "900"};
constexpr TTabelaConversao CSOSNTagPos{cCSOSNTagPos, vCSOSN};
// Follows the same grouping as cCSOSNTagPos: 102, 103, 300 and 400 give "10d", and 202 and 203
// give "10f". A value moved to another group must change in both lists.
constexpr const char* cCSOSNID[] = {"", "10c", "10d", "10d", "10e", "10f", "10f", "10d", "10d", "10g", "10h"};
constexpr TTabelaConversao CSOSNID{cCSOSNID, vCSOSN};

// CST of ICMS: the writing list, the reading list and the group id suffixes.
constexpr const char* cCSTEscrita[] = {"",   "00", "10", "20", "30", "40", "41", "50", "51", "60", "70",
                                       "80", "81", "90", "90", "SN", "10", "90", "41", "60"};
// The special values are written with plain codes: cstPart10 as "10", cstPart90 and cstICMSOutraUF
// as "90", cstRep41 as "41" and cstRep60 as "60". The written code alone therefore does not give
// them back.
constexpr int vCSTEscrita[] = {cstVazio, cst00,          cst10,     cst20,     cst30,     cst40,    cst41,
                               cst50,    cst51,          cst60,     cst70,     cst80,     cst81,    cst90,
                               cstICMSOutraUF, cstICMSSN, cstPart10, cstPart90, cstRep41, cstRep60};
constexpr TTabelaConversao CSTEscrita{cCSTEscrita, vCSTEscrita};
// The suffixed texts let a reader that knows the group ask for a special value: "10part" gives
// cstPart10, where a bare "10" gives cst10. In the same way "91" gives cstICMSOutraUF, although
// that value is written "90".
constexpr const char* cCSTLeitura[] = {"00", "10", "20", "30", "40", "41", "50", "51", "60", "70",
                                       "80", "81", "90", "91", "SN", "10part", "90part", "41rep", "60rep"};
// cstVazio has no entry here, so an empty text returns cst00 with ok false; only ok separates an
// absent code from a real "00".
constexpr int vCSTLeitura[] = {cst00,     cst10,     cst20,    cst30,   cst40,          cst41,    cst50,
                               cst51,     cst60,     cst70,    cst80,   cst81,          cst90,    cstICMSOutraUF,
                               cstICMSSN, cstPart10, cstPart90, cstRep41, cstRep60};
constexpr TTabelaConversao CSTLeitura{cCSTLeitura, vCSTLeitura};
constexpr const char* cCSTTagPos[] = {"02", "03", "04", "05", "06", "06", "06", "07", "08",
                                      "09", "10", "11", "12", "10a", "10a", "10b", "10b"};
// cstVazio, cstICMSOutraUF and cstICMSSN are not listed and so get an empty suffix. The values 40,
// 41 and 50 share "06", the two Part values "10a" and the two Rep values "10b".
constexpr int vCSTTagPos[] = {cst00, cst10, cst20, cst30,     cst40,     cst41,    cst50,    cst51,   cst60,
                              cst70, cst80, cst81, cst90, cstPart10, cstPart90, cstRep41, cstRep60};
constexpr TTabelaConversao CSTTagPos{cCSTTagPos, vCSTTagPos};

// Payment, transport, reference, process, CSC and events.

constexpr const char* cFormaPagamento[] = {"01", "02", "03", "04", "05", "10", "11",
                                           "12", "13", "14", "15", "90", "99"};
// The codes jump from 05 to 10 and from 15 to 90, so the index says nothing about the code. The
// first entry makes fpDinheiro the result for an unlisted text, with ok false.
constexpr int vFormaPagamento[] = {fpDinheiro,        fpCheque,           fpCartaoCredito,  fpCartaoDebito,
                                   fpCreditoLoja,     fpValeAlimentacao,  fpValeRefeicao,   fpValePresente,
                                   fpValeCombustivel, fpDuplicataMercantil, fpBoletoBancario, fpSemPagamento,
                                   fpOutro};
constexpr TTabelaConversao FormaPagamento{cFormaPagamento, vFormaPagamento};
// Pairs with vFormaPagamento, so the names must follow its order and not their own. The accented
// letters rely on EnumeradoToStr decoding the text as UTF-8.
constexpr const char* dFormaPagamento[] = {
    "Dinheiro",         "Cheque",         "Cartão de Crédito",   "Cartão de Débito", "Crédito Loja",
    "Vale Alimentação", "Vale Refeição",  "Vale Presente",       "Vale Combustível", "Duplicata Mercantil",
    "Boleto Bancário",  "Sem Pagamento",  "Outro"};
constexpr TTabelaConversao FormaPagamentoDescricao{dFormaPagamento, vFormaPagamento};

// "99" comes straight after "09", so bcOutros is at index 9. A new brand needs its entry at the
// same position in the codes, the values and the names.
constexpr const char* cBandeiraCartao[] = {"01", "02", "03", "04", "05", "06", "07", "08", "09", "99"};
constexpr int vBandeiraCartao[] = {bcVisa, bcMasterCard, bcAmericanExpress, bcSorocred, bcDinersClub,
                                   bcElo,  bcHipercard,  bcAura,            bcCabal,    bcOutros};
constexpr TTabelaConversao BandeiraCartao{cBandeiraCartao, vBandeiraCartao};
constexpr const char* dBandeiraCartao[] = {"Visa", "MasterCard", "AmericanExpress", "Sorocred", "Diners Club",
                                           "Elo",  "Hipercard",  "Aura",            "Cabal",    "Outros"};
constexpr TTabelaConversao BandeiraCartaoDescricao{dBandeiraCartao, vBandeiraCartao};

// An absent field is a listed value here, tiNaoInformado with ok true, and this is also written
// back as an empty text.
constexpr const char* cTpIntegra[] = {"", "1", "2"};
constexpr int vTpIntegra[] = {tiNaoInformado, tiPagIntegrado, tiPagNaoIntegrado};
constexpr TTabelaConversao TpIntegra{cTpIntegra, vTpIntegra};

// The codes from 1 to 9 have no leading zero, unlike those of the payment forms: "4" is tvAerea,
// while "04" is unlisted and returns tvMaritima with ok false.
constexpr const char* cTipoViaTransp[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"};
constexpr int vTipoViaTransp[] = {tvMaritima,    tvFluvial,   tvLacustre,  tvAerea,
                                  tvPostal,      tvFerroviaria, tvRodoviaria, tvConduto,
                                  tvMeiosProprios, tvEntradaSaidaFicta, tvCourier, tvHandcarry};
constexpr TTabelaConversao TipoViaTransp{cTipoViaTransp, vTipoViaTransp};

constexpr const char* cTipoIntermedio[] = {"1", "2", "3"};
constexpr int vTipoIntermedio[] = {tiContaPropria, tiContaOrdem, tiEncomenda};
constexpr TTabelaConversao TipoIntermedio{cTipoIntermedio, vTipoIntermedio};

// The empty code comes first, so an unknown model also returns ECFModRefVazio; ok tells it from a
// field that was really empty.
constexpr const char* cECFModRef[] = {"", "2B", "2C", "2D"};
constexpr int vECFModRef[] = {ECFModRefVazio, ECFModRef2B, ECFModRef2C, ECFModRef2D};
constexpr TTabelaConversao ECFModRef{cECFModRef, vECFModRef};

// The last code is "9" and not "4", so ipOutros is found through the value list rather than by its
// index.
constexpr const char* cIndProc[] = {"0", "1", "2", "3", "9"};
constexpr int vIndProc[] = {ipSEFAZ, ipJusticaFederal, ipJusticaEstadual, ipSecexRFB, ipOutros};
constexpr TTabelaConversao IndProc{cIndProc, vIndProc};
// Shares vIndProc with the codes: both lists must grow together, or a new value would have a code
// but no description.
constexpr const char* dIndProc[] = {"SEFAZ", "JUSTIÇA FEDERAL", "JUSTIÇA ESTADUAL", "SECEX / RFB", "OUTROS"};
constexpr TTabelaConversao IndProcDescricao{dIndProc, vIndProc};

constexpr const char* cIndOperacao[] = {"1", "2", "3"};
constexpr int vIndOperacao[] = {ioConsultaCSC, ioNovoCSC, ioRevogaCSC};
constexpr TTabelaConversao IndOperacao{cIndOperacao, vIndOperacao};

// Event codes and short names, by ordinal.
constexpr const char* cTpEvento[] = {
    "-99999", "110110", "110111", "210200", "210210", "210220", "210240", "110112", "110113", "110114", "110160",
    "310620", "510620", "110140", "610600", "610501", "610550", "610601", "610611", "990900", "111500", "111501",
    "111502", "111503", "411500", "411501", "411502", "411503", "610500", "990910", "000000", "610610", "610110",
    "110170", "310610", "110115", "310611", "610614", "610510", "610514", "610554", "610615", "790700", "240130",
    "240131", "240140", "240150", "240160", "240170", "440130", "440140", "440150", "440160", "110112", "110116"};
// The index is the enum value here, so the list must reach exactly to teAlteracaoPoltrona. The
// check catches a missing or extra code, not two that changed places.
static_assert(std::size(cTpEvento) == teAlteracaoPoltrona + 1);
constexpr const char* dTpEvento[] = {"NaoMapeado",
                                     "CCe",
                                     "Cancelamento",
                                     "ManifDestConfirmacao",
                                     "ManifDestCiencia",
                                     "ManifDestDesconhecimento",
                                     "ManifDestOperNaoRealizada",
                                     "Encerramento",
                                     "EPEC",
                                     "InclusaoCondutor",
                                     "MultiModal",
                                     "RegistroPassagem",
                                     "RegistroPassagemBRId",
                                     "EPECNFe",
                                     "RegistroCTe",
                                     "RegistroPassagemNFeCancelado",
                                     "RegistroPassagemNFeRFID",
                                     "CTeCancelado",
                                     "MDFeCancelado",
                                     "VistoriaSuframa",
                                     "PedProrrog1",
                                     "PedProrrog2",
                                     "CanPedProrrog1",
                                     "CanPedProrrog2",
                                     "EventoFiscoPP1",
                                     "EventoFiscoPP2",
                                     "EventoFiscoCPP1",
                                     "EventoFiscoCPP2",
                                     "RegistroPassagemNFe",
                                     "ConfInternalizacao",
                                     "CTeAutorizado",
                                     "MDFeAutorizado",
                                     "PrestDesacordo",
                                     "GTV",
                                     "MDFeAutorizado2",
                                     "NaoEmbarque",
                                     "MDFeCancelado2",
                                     "MDFeAutorizadoComCTe",
                                     "RegPasNfeProMDFe",
                                     "RegPasNfeProMDFeCte",
                                     "RegPasAutMDFeComCte",
                                     "CancelamentoMDFeAutComCTe",
                                     "AverbacaoExportacao",
                                     "AutCteComplementar",
                                     "CancCteComplementar",
                                     "CTeSubstituicao",
                                     "CTeAnulacao",
                                     "LiberacaoEPEC",
                                     "LiberacaoPrazoCanc",
                                     "AutorizadoRedespacho",
                                     "AutorizadoRedespIntermed",
                                     "AutorizadoSubcontratacao",
                                     "AutorizadoServMultimodal",
                                     "CancelamentoPorSubstituicao",
                                     "AlteracaoPoltrona"};
// Keeps the names as long as the codes. Both are read by the same ordinal, so an event inserted in
// the enum needs an entry in each at its own position.
static_assert(std::size(dTpEvento) == std::size(cTpEvento));
// The short names pair with the values in declaration order: 0, 1, 2 ...
struct TOrdinais {
    // Sized from the names, so the ordinals grow with that list and need no upkeep by hand.
    int V[std::size(dTpEvento)];
    constexpr TOrdinais() : V()
    {
        for (int i = 0; i < int(std::size(V)); ++i)
            V[i] = i;
    }
};
constexpr TOrdinais vTpEvento;
// Lets the names use the same value-based table as the other descriptions: TpEventoToDescStr finds
// ordinal 1 at index 1 and gives "CCe".
constexpr TTabelaConversao TpEventoDescricao{dTpEvento, vTpEvento.V};
}  // namespace

// --- Document, issuer, recipient and event author --------------------------

QString IndpagToStr(TpcnIndicadorPagamento t) { return Indpag.Texto(t); }
// The cast holds because the values in the table come from this same enum, including the default
// returned for an unlisted text. The other readers built on a table depend on the same rule, so
// each must name the table of its own enum.
TpcnIndicadorPagamento StrToIndpag(bool& ok, const QString& s) { return TpcnIndicadorPagamento(Indpag.Valor(ok, s)); }

QString TpImpToStr(TpcnTipoImpressao t) { return TpImp.Texto(t); }
TpcnTipoImpressao StrToTpImp(bool& ok, const QString& s) { return TpcnTipoImpressao(TpImp.Valor(ok, s)); }

QString TpEmisToStr(TpcnTipoEmissao t) { return TpEmis.Texto(t); }
TpcnTipoEmissao StrToTpEmis(bool& ok, const QString& s) { return TpcnTipoEmissao(TpEmis.Valor(ok, s)); }

QString TpAmbToStr(TpcnTipoAmbiente t) { return TpAmb.Texto(t); }
TpcnTipoAmbiente StrToTpAmb(bool& ok, const QString& s) { return TpcnTipoAmbiente(TpAmb.Valor(ok, s)); }

QString procEmiToStr(TpcnProcessoEmissao t) { return ProcEmi.Texto(t); }
TpcnProcessoEmissao StrToprocEmi(bool& ok, const QString& s) { return TpcnProcessoEmissao(ProcEmi.Valor(ok, s)); }

QString DestinoOperacaoToStr(TpcnDestinoOperacao t) { return DestinoOperacao.Texto(t); }
TpcnDestinoOperacao StrToDestinoOperacao(bool& ok, const QString& s)
{
    return TpcnDestinoOperacao(DestinoOperacao.Valor(ok, s));
}

QString ConsumidorFinalToStr(TpcnConsumidorFinal t) { return ConsumidorFinal.Texto(t); }
TpcnConsumidorFinal StrToConsumidorFinal(bool& ok, const QString& s)
{
    return TpcnConsumidorFinal(ConsumidorFinal.Valor(ok, s));
}

QString PresencaCompradorToStr(TpcnPresencaComprador t) { return PresencaComprador.Texto(t); }
TpcnPresencaComprador StrToPresencaComprador(bool& ok, const QString& s)
{
    return TpcnPresencaComprador(PresencaComprador.Valor(ok, s));
}

QString tpNFToStr(TpcnTipoNFe t) { return TpNF.Texto(t); }
TpcnTipoNFe StrTotpNF(bool& ok, const QString& s) { return TpcnTipoNFe(TpNF.Valor(ok, s)); }

QString indIEDestToStr(TpcnindIEDest t) { return IndIEDest.Texto(t); }
TpcnindIEDest StrToindIEDest(bool& ok, const QString& s) { return TpcnindIEDest(IndIEDest.Valor(ok, s)); }

QString TipoAutorToStr(TpcnTipoAutor t) { return TipoAutor.Texto(t); }
TpcnTipoAutor StrToTipoAutor(bool& ok, const QString& s) { return TpcnTipoAutor(TipoAutor.Valor(ok, s)); }

QString CRTToStr(TpcnCRT t) { return CRT.Texto(t); }
// An empty text is accepted as crtRegimeNormal, so ok alone does not prove that the field was
// filled in.
TpcnCRT StrToCRT(bool& ok, const QString& s) { return TpcnCRT(CRT.Valor(ok, s)); }

// --- DF-e distribution answers ----------------------------------------------

TSituacaoDFe StrToSituacaoDFe(bool& ok, const QString& s) { return TSituacaoDFe(SituacaoDFe.Valor(ok, s)); }

TpcteModal StrToTpModal(bool& ok, const QString& s) { return TpcteModal(TpModal.Valor(ok, s)); }

// Takes the schema name as it comes, with or without the "sch" prefix and with an optional tail
// after "_". For "procNFe_v1" the cut leaves "procNFe", the prefix makes it "schprocNFe", and that
// is index 2 of nSchemaDFe. There is no ok here: an unknown name throws.
TSchemaDFe StrToSchemaDFe(const QString& s)
{
    // Only the first underscore counts; everything from it on is dropped, whatever it holds.
    const qsizetype p = s.indexOf(u'_');
    QString Nome = p < 0 ? s : s.left(p);
    // The prefix test is case-sensitive while the lookup below is not: "schRESNFE" is found, but
    // "SCHresNFe" becomes "schSCHresNFe" and ends in the exception.
    if (!Nome.startsWith(QStringLiteral("sch"), Qt::CaseSensitive))
        Nome.prepend(QStringLiteral("sch"));
    bool ok = false;
    const int i = StrToEnumeradoPorPosicao(ok, Nome, nSchemaDFe);
    // An empty text also ends here, as the bare "sch" matches no name. The message shows the name
    // after the cut and the prefix, not the text received.
    if (!ok)
        throw Exception(QStringLiteral("\"%1\" não é um valor TSchemaDFe válido.").arg(Nome));
    return TSchemaDFe(i);
}

// --- State codes ------------------------------------------------------------

int UFtoCUF(const QString& UF)
{
    // The comparison is exact, unlike that of the code tables: "SP" gives 35, but "sp" gives -1,
    // so the caller must pass capitals without surrounding blanks.
    for (size_t i = 0; i < std::size(cUF); ++i)
        if (UF == QLatin1StringView(cUF[i]))
            return vCUF[i];
    // No state has the code -1, so callers can test for it; it must not reach a document as if it
    // were a code.
    return -1;
}

QString CUFtoUF(int CUF)
{
    // Reads the same two lists the other way round: 35 stands at index 24 and gives "SP". Each
    // code occurs once, so the first match is the only one.
    for (size_t i = 0; i < std::size(vCUF); ++i)
        if (vCUF[i] == CUF)
            return QString::fromLatin1(cUF[i]);
    return QString();
}

// --- Tax codes --------------------------------------------------------------

QString OrigToStr(TpcnOrigemMercadoria t) { return Orig.Texto(t); }
TpcnOrigemMercadoria StrToOrig(bool& ok, const QString& s) { return TpcnOrigemMercadoria(Orig.Valor(ok, s)); }

QString modBCSTToStr(TpcnDeterminacaoBaseIcmsST t) { return ModBCST.Texto(t); }
// Its default for an unlisted text is dbisPrecoTabelado, which is also what "0" means, so the
// result alone does not show that the reading failed.
TpcnDeterminacaoBaseIcmsST StrTomodBCST(bool& ok, const QString& s)
{
    return TpcnDeterminacaoBaseIcmsST(ModBCST.Valor(ok, s));
}

QString motDesICMSToStr(TpcnMotivoDesoneracaoICMS t) { return MotDesICMS.Texto(t); }
TpcnMotivoDesoneracaoICMS StrTomotDesICMS(bool& ok, const QString& s)
{
    return TpcnMotivoDesoneracaoICMS(MotDesICMS.Valor(ok, s));
}

QString CSTIPIToStr(TpcnCstIpi t) { return CSTIPI.Texto(t); }
TpcnCstIpi StrToCSTIPI(bool& ok, const QString& s) { return TpcnCstIpi(CSTIPI.Valor(ok, s)); }

QString CSTPISToStr(TpcnCstPis t) { return CSTPIS.Texto(t); }
TpcnCstPis StrToCSTPIS(bool& ok, const QString& s) { return TpcnCstPis(CSTPIS.Valor(ok, s)); }

QString CSTCOFINSToStr(TpcnCstCofins t) { return CSTCOFINS.Texto(t); }
TpcnCstCofins StrToCSTCOFINS(bool& ok, const QString& s) { return TpcnCstCofins(CSTCOFINS.Valor(ok, s)); }

QString indISSToStr(TpcnindISS t) { return IndISS.Texto(t); }
TpcnindISS StrToindISS(bool& ok, const QString& s) { return TpcnindISS(IndISS.Valor(ok, s)); }

QString indIncentivoToStr(TpcnindIncentivo t) { return IndIncentivo.Texto(t); }
// Only "1" and "2" are read. A text such as "true" gives iiSim with ok false, so ok must be tested
// before the value is used.
TpcnindIncentivo StrToindIncentivo(bool& ok, const QString& s) { return TpcnindIncentivo(IndIncentivo.Valor(ok, s)); }

QString modBCToStr(TpcnDeterminacaoBaseIcms t) { return ModBC.Texto(t); }
TpcnDeterminacaoBaseIcms StrTomodBC(bool& ok, const QString& s) { return TpcnDeterminacaoBaseIcms(ModBC.Valor(ok, s)); }

QString ISSQNcSitTribToStr(TpcnISSQNcSitTrib t) { return ISSQNcSitTrib.Texto(t); }
TpcnISSQNcSitTrib StrToISSQNcSitTrib(bool& ok, const QString& s)
{
    return TpcnISSQNcSitTrib(ISSQNcSitTrib.Valor(ok, s));
}

QString RegTribISSQNToStr(TpcnRegTribISSQN t) { return RegTribISSQN.Texto(t); }
TpcnRegTribISSQN StrToRegTribISSQN(bool& ok, const QString& s) { return TpcnRegTribISSQN(RegTribISSQN.Valor(ok, s)); }

QString indTotToStr(TpcnIndicadorTotal t) { return IndTot.Texto(t); }
TpcnIndicadorTotal StrToindTot(bool& ok, const QString& s) { return TpcnIndicadorTotal(IndTot.Valor(ok, s)); }

QString CSOSNIcmsToStr(TpcnCSOSNIcms t) { return CSOSNEscrita.Texto(t); }
// Reads through a different list from the one CSOSNIcmsToStr writes with. The codes from 101 to
// 900 go both ways unchanged; only the entry of csosnVazio differs.
TpcnCSOSNIcms StrToCSOSNIcms(bool& ok, const QString& s) { return TpcnCSOSNIcms(CSOSNLeitura.Valor(ok, s)); }
QString CSOSNToStrTagPos(TpcnCSOSNIcms t) { return CSOSNTagPos.Texto(t); }
QString CSOSNToStrID(TpcnCSOSNIcms t) { return CSOSNID.Texto(t); }

QString CSTICMSToStr(TpcnCSTIcms t) { return CSTEscrita.Texto(t); }
// Not the exact inverse of CSTICMSToStr: cstRep60 is written "60", and reading "60" gives cst60.
// To get the special value back, the caller must add the suffix and pass "60rep".
TpcnCSTIcms StrToCSTICMS(bool& ok, const QString& s) { return TpcnCSTIcms(CSTLeitura.Valor(ok, s)); }
// An empty result means that the value has no suffix in the table, so a caller that builds a group
// id from it should expect that case.
QString CSTICMSToStrTagPos(TpcnCSTIcms t) { return CSTTagPos.Texto(t); }

// --- Payment, transport, reference, process, CSC and events ----------------

QString FormaPagamentoToStr(TpcnFormaPagamento t) { return FormaPagamento.Texto(t); }
TpcnFormaPagamento StrToFormaPagamento(bool& ok, const QString& s)
{
    return TpcnFormaPagamento(FormaPagamento.Valor(ok, s));
}
QString FormaPagamentoToDescricao(TpcnFormaPagamento t) { return FormaPagamentoDescricao.Texto(t); }

QString BandeiraCartaoToStr(TpcnBandeiraCartao t) { return BandeiraCartao.Texto(t); }
TpcnBandeiraCartao StrToBandeiraCartao(bool& ok, const QString& s)
{
    return TpcnBandeiraCartao(BandeiraCartao.Valor(ok, s));
}
QString BandeiraCartaoToDescStr(TpcnBandeiraCartao t) { return BandeiraCartaoDescricao.Texto(t); }

QString tpIntegraToStr(TtpIntegra t) { return TpIntegra.Texto(t); }
TtpIntegra StrTotpIntegra(bool& ok, const QString& s) { return TtpIntegra(TpIntegra.Valor(ok, s)); }

QString TipoViaTranspToStr(TpcnTipoViaTransp t) { return TipoViaTransp.Texto(t); }
TpcnTipoViaTransp StrToTipoViaTransp(bool& ok, const QString& s)
{
    return TpcnTipoViaTransp(TipoViaTransp.Valor(ok, s));
}

QString TipoIntermedioToStr(TpcnTipoIntermedio t) { return TipoIntermedio.Texto(t); }
TpcnTipoIntermedio StrToTipoIntermedio(bool& ok, const QString& s)
{
    return TpcnTipoIntermedio(TipoIntermedio.Valor(ok, s));
}

QString ECFModRefToStr(TpcnECFModRef t) { return ECFModRef.Texto(t); }
TpcnECFModRef StrToECFModRef(bool& ok, const QString& s) { return TpcnECFModRef(ECFModRef.Valor(ok, s)); }

QString indProcToStr(TpcnIndicadorProcesso t) { return IndProc.Texto(t); }
TpcnIndicadorProcesso StrToindProc(bool& ok, const QString& s) { return TpcnIndicadorProcesso(IndProc.Valor(ok, s)); }
QString indProcToDescrStr(TpcnIndicadorProcesso t) { return IndProcDescricao.Texto(t); }

QString IndOperacaoToStr(TpcnIndOperacao t) { return IndOperacao.Texto(t); }
TpcnIndOperacao StrToIndOperacao(bool& ok, const QString& s) { return TpcnIndOperacao(IndOperacao.Valor(ok, s)); }

// Uses the enum value directly as the index, so a value cast from a number outside the list gives
// an empty text.
QString TpEventoToStr(TpcnTpEvento t) { return EnumeradoToStrPorPosicao(t, cTpEvento); }
TpcnTpEvento StrToTpEvento(bool& ok, const QString& s)
{
    // "110112" is listed at positions 7 and 53, and the first match wins, so it reads as the event
    // named "Encerramento". The event named "CancelamentoPorSubstituicao" is written with the same
    // code, and a caller that needs it must tell the two apart by other means. An unlisted code
    // returns position 0, "NaoMapeado", with ok false.
    return TpcnTpEvento(StrToEnumeradoPorPosicao(ok, s, cTpEvento));
}
// Gives the short name and not the code, so its result cannot be passed to StrToTpEvento, which
// looks only among the codes.
QString TpEventoToDescStr(TpcnTpEvento t) { return TpEventoDescricao.Texto(t); }
