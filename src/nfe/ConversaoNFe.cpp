/*
 * Translates between the NF-e enumerations and the texts or numbers that stand for them. Most
 * pairs share one scheme: an array of texts and an array of values, matched by position, are
 * joined in a table that serves both directions. Schema names are instead indexed directly by the
 * enumeration value, and layout-to-schema and version-to-number conversions use switches. A new
 * enumerator therefore has to be added to its arrays or switch as well as to the header.
 */
#include "ConversaoNFe.h"

namespace {
// Entry i here belongs to entry i of vServico, so the two must be changed together.
// "RecepcaoEvento" stands at positions 7, 8 and 9 for LayNFeCCe, LayNFeEvento and LayNFeEventoAN;
// since the last match wins, moving these entries would change which layout the text reads back
// as.
constexpr const char* cServico[] = {"NfeRecepcao",         "NfeRetRecepcao",     "NfeCancelamento",
                                    "NfeInutilizacao",     "NfeConsultaProtocolo", "NfeStatusServico",
                                    "NfeConsultaCadastro", "RecepcaoEvento",     "RecepcaoEvento",
                                    "RecepcaoEvento",      "NfeConsultaDest",    "NfeDownloadNF",
                                    "NfeAutorizacao",      "NfeRetAutorizacao",  "AdministrarCSCNFCe",
                                    "NFeDistribuicaoDFe",  "EventoEPEC"};
constexpr int vServico[] = {LayNfeRecepcao,       LayNfeRetRecepcao, LayNfeCancelamento,   LayNfeInutilizacao,
                            LayNfeConsulta,       LayNfeStatusServico, LayNfeCadastro,     LayNFeCCe,
                            LayNFeEvento,         LayNFeEventoAN,    LayNFeConsNFeDest,    LayNFeDownloadNFe,
                            LayNfeAutorizacao,    LayNfeRetAutorizacao, LayAdministrarCSCNFCe, LayDistDFeInt,
                            LayNFCeEPEC};
constexpr TTabelaConversao Servico{cServico, vServico};

// The value names of TSchemaNFe, in declaration order.
constexpr const char* nSchemaNFe[] = {
    "schErro",         "schNfe",         "schcancNFe",      "schInutNFe",    "schEnvCCe",
    "schEnvEventoCancNFe", "schEnvConfRecebto", "schEnvEPEC",  "schconsReciNFe", "schconsSitNFe",
    "schconsStatServ", "schconsCad",     "schenvEvento",    "schconsNFeDest", "schdownloadNFe",
    "schretEnviNFe",   "schadmCscNFCe",  "schdistDFeInt",   "scheventoEPEC"};
// The check relies on scheventoEPEC being the last enumerator: its value is 18, so 19 names are
// required. It catches a missing or extra name, but not two names in the wrong order.
static_assert(std::size(nSchemaNFe) == scheventoEPEC + 1);

constexpr const char* cModeloDF[] = {"55", "65"};
constexpr int vModeloDF[] = {moNFe, moNFCe};
constexpr TTabelaConversao ModeloDF{cModeloDF, vModeloDF};

constexpr const char* cVersaoDF[] = {"2.00", "3.00", "3.10", "4.00"};
constexpr int vVersaoDF[] = {ve200, ve300, ve310, ve400};
constexpr TTabelaConversao VersaoDF{cVersaoDF, vVersaoDF};

constexpr const char* cVersaoQrCode[] = {"0", "1", "2"};
constexpr int vVersaoQrCode[] = {veqr000, veqr100, veqr200};
constexpr TTabelaConversao VersaoQrCode{cVersaoQrCode, vVersaoQrCode};

constexpr const char* cFinNFe[] = {"1", "2", "3", "4"};
constexpr int vFinNFe[] = {fnNormal, fnComplementar, fnAjuste, fnDevolucao};
constexpr TTabelaConversao FinNFe{cFinNFe, vFinNFe};

// The code is not the enumerator's number: toVendaConcessionaria has value 0 but is written "1",
// while "0" belongs to toOutros, whose value is 3. A plain cast between the two would give the
// wrong operation.
constexpr const char* cTpOP[] = {"1", "2", "3", "0"};
constexpr int vTpOP[] = {toVendaConcessionaria, toFaturamentoDireto, toVendaDireta, toOutros};
constexpr TTabelaConversao TpOP{cTpOP, vTpOP};

constexpr const char* cCondVeic[] = {"1", "2", "3"};
constexpr int vCondVeic[] = {cvAcabado, cvInacabado, cvSemiAcabado};
constexpr TTabelaConversao CondVeic{cCondVeic, vCondVeic};

constexpr const char* cTpArma[] = {"0", "1"};
constexpr int vTpArma[] = {taUsoPermitido, taUsoRestrito};
constexpr TTabelaConversao TpArma{cTpArma, vTpArma};

// A text outside the table, such as "X", yields ieRelevante with ok false, so the value alone
// cannot be told from a real "S".
constexpr const char* cIndEscala[] = {"S", "N", ""};
constexpr int vIndEscala[] = {ieRelevante, ieNaoRelevante, ieNenhum};
constexpr TTabelaConversao IndEscala{cIndEscala, vIndEscala};

// The codes jump from "4" to "9", so mfSemFrete has value 5 but is written "9". The text "5" is
// not listed and reads as mfContaEmitente with ok false.
constexpr const char* cModFrete[] = {"0", "1", "2", "3", "4", "9"};
constexpr int vModFrete[] = {mfContaEmitente,    mfContaDestinatario,   mfContaTerceiros,
                             mfProprioRemetente, mfProprioDestinatario, mfSemFrete};
constexpr TTabelaConversao ModFrete{cModFrete, vModFrete};
}  // namespace

QString LayOutToServico(TLayOut t) { return Servico.Texto(t); }
// The lookup works on int values, hence the cast back to the enumeration; the other text readers
// below follow the same pattern.
TLayOut ServicoToLayOut(bool& ok, const QString& s) { return TLayOut(Servico.Valor(ok, s)); }

// Several layouts may share a schema, so the mapping cannot be reversed. The switch names all the
// enumerators and has no default, which lets a compiler warn when a new one is left out; schErro
// is reached only by a value outside the enumeration.
TSchemaNFe LayOutToSchema(TLayOut t)
{
    switch (t) {
    case LayNfeRecepcao:
    case LayNfeAutorizacao:
        return schNfe;
    case LayNfeRetRecepcao:
        return schconsReciNFe;
    case LayNfeCancelamento:
        return schcancNFe;
    case LayNfeInutilizacao:
        return schInutNFe;
    case LayNfeConsulta:
        return schconsSitNFe;
    case LayNfeStatusServico:
        return schconsStatServ;
    case LayNfeCadastro:
        return schconsCad;
    // The three event layouts share the general envelope schema; the specific ones, such as
    // schEnvCCe and schEnvEPEC, are never returned here.
    case LayNFeCCe:
    case LayNFeEvento:
    case LayNFeEventoAN:
        return schenvEvento;
    case LayNFeConsNFeDest:
        return schconsNFeDest;
    case LayNFeDownloadNFe:
        return schdownloadNFe;
    case LayNfeRetAutorizacao:
        return schretEnviNFe;
    case LayAdministrarCSCNFCe:
        return schadmCscNFCe;
    case LayDistDFeInt:
        return schdistDFeInt;
    case LayNFCeEPEC:
        return scheventoEPEC;
    }
    return schErro;
}

// The enumeration value is the index: schconsCad is 11 and picks the twelfth name, from which
// mid(3) leaves "consCad". Each name must therefore keep its three-letter prefix. schErro gives
// "Erro", not an empty text.
QString SchemaNFeToStr(TSchemaNFe t) { return EnumeradoToStrPorPosicao(t, nSchemaNFe).mid(3); }

QString ModeloDFToStr(TpcnModeloDF t) { return ModeloDF.Texto(t); }
// An unknown model such as "99" returns moNFe, the same value as "55"; only ok tells them apart.
TpcnModeloDF StrToModeloDF(bool& ok, const QString& s) { return TpcnModeloDF(ModeloDF.Valor(ok, s)); }
QString ModeloDFToPrefixo(TpcnModeloDF t) { return t == moNFCe ? QStringLiteral("NFCe") : QStringLiteral("NFe"); }

QString VersaoDFToStr(TpcnVersaoDF t) { return VersaoDF.Texto(t); }

double VersaoDFToDbl(TpcnVersaoDF t)
{
    switch (t) {
    case ve200:
        return 2;
    case ve300:
        return 3;
    case ve310:
        return 3.1;
    case ve400:
        return 4;
    }
    return 0;
}

// The limits are tested in rising order, and each range includes its lower end: 3.05 gives ve300,
// 3.1 gives ve310 and 5 gives ve400. The literal 3.1 is the same double that VersaoDFToDbl
// returns, so that version survives the round trip, but a computed value just below it falls to
// ve300. A NaN fails every comparison and ends as ve400.
TpcnVersaoDF DblToVersaoDF(bool& ok, double d)
{
    ok = true;
    if (d < 3)
        return ve200;
    if (d < 3.1)
        return ve300;
    if (d < 4)
        return ve310;
    return ve400;
}

QString VersaoQrCodeToStr(TpcnVersaoQrCode t) { return VersaoQrCode.Texto(t); }

double VersaoQrCodeToDbl(TpcnVersaoQrCode t)
{
    switch (t) {
    case veqr100:
        return 1;
    case veqr200:
        return 2;
    // veqr000 leaves the switch and shares the final 0 with values outside the enumeration.
    case veqr000:
        break;
    }
    return 0;
}

QString FinNFeToStr(TpcnFinalidadeNFe t) { return FinNFe.Texto(t); }
TpcnFinalidadeNFe StrToFinNFe(bool& ok, const QString& s) { return TpcnFinalidadeNFe(FinNFe.Valor(ok, s)); }

QString tpOPToStr(TpcnTipoOperacao t) { return TpOP.Texto(t); }
TpcnTipoOperacao StrTotpOP(bool& ok, const QString& s) { return TpcnTipoOperacao(TpOP.Valor(ok, s)); }

QString condVeicToStr(TpcnCondicaoVeiculo t) { return CondVeic.Texto(t); }
TpcnCondicaoVeiculo StrTocondVeic(bool& ok, const QString& s) { return TpcnCondicaoVeiculo(CondVeic.Valor(ok, s)); }

QString tpArmaToStr(TpcnTipoArma t) { return TpArma.Texto(t); }
TpcnTipoArma StrTotpArma(bool& ok, const QString& s) { return TpcnTipoArma(TpArma.Valor(ok, s)); }

QString IndEscalaToStr(TpcnIndEscala t) { return IndEscala.Texto(t); }
TpcnIndEscala StrToIndEscala(bool& ok, const QString& s) { return TpcnIndEscala(IndEscala.Valor(ok, s)); }

QString modFreteToStr(TpcnModalidadeFrete t) { return ModFrete.Texto(t); }
TpcnModalidadeFrete StrTomodFrete(bool& ok, const QString& s) { return TpcnModalidadeFrete(ModFrete.Valor(ok, s)); }
