#pragma once

#include "Conversao.h"

// NF-e services, schemas, models, layout and QR-code versions, and the codes
// of finNFe, tpOp, condVeic, tpArma, indEscala and modFrete. The pairs run the
// generic lookups of Conversao.h: case is ignored, the last matching entry
// wins, an unlisted text gives ok false and the enumeration's first value.

enum TLayOut {
    LayNfeRecepcao,
    LayNfeRetRecepcao,
    LayNfeCancelamento,
    LayNfeInutilizacao,
    LayNfeConsulta,
    LayNfeStatusServico,
    LayNfeCadastro,
    LayNFeCCe,
    LayNFeEvento,
    LayNFeEventoAN,
    LayNFeConsNFeDest,
    LayNFeDownloadNFe,
    LayNfeAutorizacao,
    LayNfeRetAutorizacao,
    LayAdministrarCSCNFCe,
    LayDistDFeInt,
    LayNFCeEPEC
};

enum TSchemaNFe {
    schErro,
    schNfe,
    schcancNFe,
    schInutNFe,
    schEnvCCe,
    schEnvEventoCancNFe,
    schEnvConfRecebto,
    schEnvEPEC,
    schconsReciNFe,
    schconsSitNFe,
    schconsStatServ,
    schconsCad,
    schenvEvento,
    schconsNFeDest,
    schdownloadNFe,
    schretEnviNFe,
    schadmCscNFCe,
    schdistDFeInt,
    scheventoEPEC
};

// The state the NF-e component reports while it works.
enum TStatusZIVoNFe {
    stIdle,
    stNFeStatusServico,
    stNFeRecepcao,
    stNFeRetRecepcao,
    stNFeConsulta,
    stNFeCancelamento,
    stNFeInutilizacao,
    stNFeRecibo,
    stNFeCadastro,
    stNFeEmail,
    stNFeCCe,
    stNFeEvento,
    stConsNFeDest,
    stDownloadNFe,
    stAdmCSCNFCe,
    stDistDFeInt,
    stEnvioWebService
};

enum TpcnModeloDF { moNFe, moNFCe };
enum TpcnVersaoDF { ve200, ve300, ve310, ve400 };
enum TpcnVersaoQrCode { veqr000, veqr100, veqr200 };
enum TpcnFinalidadeNFe { fnNormal, fnComplementar, fnAjuste, fnDevolucao };
enum TpcnTipoOperacao { toVendaConcessionaria, toFaturamentoDireto, toVendaDireta, toOutros };
enum TpcnCondicaoVeiculo { cvAcabado, cvInacabado, cvSemiAcabado };
enum TpcnTipoArma { taUsoPermitido, taUsoRestrito };
enum TpcnIndEscala { ieRelevante, ieNaoRelevante, ieNenhum };
enum TpcnModalidadeFrete {
    mfContaEmitente,
    mfContaDestinatario,
    mfContaTerceiros,
    mfProprioRemetente,
    mfProprioDestinatario,
    mfSemFrete
};

// The service key of the URL table ("NfeStatusServico"; "RecepcaoEvento" for
// the three event lay-outs, which read back as LayNFeEventoAN).
QString LayOutToServico(TLayOut t);
TLayOut ServicoToLayOut(bool& ok, const QString& s);
// The schema that validates the service's message.
TSchemaNFe LayOutToSchema(TLayOut t);
// The schema's name without "sch" ("consStatServ").
QString SchemaNFeToStr(TSchemaNFe t);

// "55", "65".
QString ModeloDFToStr(TpcnModeloDF t);
TpcnModeloDF StrToModeloDF(bool& ok, const QString& s);
// "NFCe" for moNFCe, "NFe" otherwise: the model word of section and file names.
QString ModeloDFToPrefixo(TpcnModeloDF t);

// "2.00", "3.00", "3.10", "4.00".
QString VersaoDFToStr(TpcnVersaoDF t);
// 2, 3, 3.1, 4.
double VersaoDFToDbl(TpcnVersaoDF t);
// Below 3 ve200, below 3.1 ve300, below 4 ve310, else ve400; ok is always true.
TpcnVersaoDF DblToVersaoDF(bool& ok, double d);

// "0", "1", "2".
QString VersaoQrCodeToStr(TpcnVersaoQrCode t);
// 0, 1, 2.
double VersaoQrCodeToDbl(TpcnVersaoQrCode t);

// finNFe: "1" to "4".
QString FinNFeToStr(TpcnFinalidadeNFe t);
TpcnFinalidadeNFe StrToFinNFe(bool& ok, const QString& s);

// tpOp of vehicles: "1", "2", "3", and "0" for toOutros.
QString tpOPToStr(TpcnTipoOperacao t);
TpcnTipoOperacao StrTotpOP(bool& ok, const QString& s);

// condVeic: "1" to "3".
QString condVeicToStr(TpcnCondicaoVeiculo t);
TpcnCondicaoVeiculo StrTocondVeic(bool& ok, const QString& s);

// tpArma: "0", "1".
QString tpArmaToStr(TpcnTipoArma t);
TpcnTipoArma StrTotpArma(bool& ok, const QString& s);

// indEscala: "S", "N", and the empty code for ieNenhum.
QString IndEscalaToStr(TpcnIndEscala t);
TpcnIndEscala StrToIndEscala(bool& ok, const QString& s);

// modFrete: "0" to "4", "9".
QString modFreteToStr(TpcnModalidadeFrete t);
TpcnModalidadeFrete StrTomodFrete(bool& ok, const QString& s);
