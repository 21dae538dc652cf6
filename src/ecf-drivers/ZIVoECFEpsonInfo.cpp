// The Epson driver's readers: counters, totals and fiscal-day data from the cached
// replies, identification, serial numbers, clock, last document and the data of the
// last Z reduction.

#include "ZIVoECFEpson.h"

#include "Textos.h"

#include <memory>

// Turns printer replies into the counters, totals, dates and identification the driver hands out.
// The replies to 0907, 0906 and 080A are cached as raw bytes and parsed again through CampoCache,
// while 0507 and 0402 fill member fields that several getters share. Parsing happens in the single
// fsEpsonResposta, so calling another getter can overwrite the reply being read. Dates pass
// through DataHoraDe, which takes ddMMyyyy and HHmmss, reads a null hour as midnight and throws on
// an invalid part. DadosUltimaReducaoZ joins these readers with two 090D replies.
QDateTime TZIVoECFEpson::DataHoraDe(const QByteArray& Data, const QByteArray& Hora)
{
    const QDate d = QDate::fromString(QString::fromLatin1(Data), QStringLiteral("ddMMyyyy"));
    const QTime t = Hora.isNull() ? QTime(0, 0) : QTime::fromString(QString::fromLatin1(Hora), QStringLiteral("HHmmss"));
    if (!d.isValid() || !t.isValid())
        throw EZIVoECFErro(QStringLiteral("'%1 %2' não é uma data e hora válida")
                               .arg(QString::fromLatin1(Data), QString::fromLatin1(Hora)));
    return QDateTime(d, t);
}

// Gets the raw reply from Leitor, which asks the printer only when its cache is empty, and loads
// it into fsEpsonResposta before picking the field. That reply stays loaded afterwards, so a
// caller may read its other fields directly.
QByteArray TZIVoECFEpson::CampoCache(QByteArray (TZIVoECFEpson::*Leitor)(), int Indice)
{
    const QByteArray r = (this->*Leitor)();
    fsEpsonResposta->SetResposta(r);
    return fsEpsonResposta->Campo(Indice);
}

// Same path as CampoCache, with the field converted to a number by Valor.
double TZIVoECFEpson::ValorCache(QByteArray (TZIVoECFEpson::*Leitor)(), int Indice)
{
    return Valor(CampoCache(Leitor, Indice));
}

// ---- counters (0907)

namespace {
QString Texto(const QByteArray& B) { return QString::fromLatin1(B); }
}  // namespace

// The counters from here to NumNCN share one 0907 reply: after NumCupom has fetched it, NumCRZ
// costs no exchange until LimparCache. Index 10 is not read, so NumNCN takes 11.
QString TZIVoECFEpson::NumCupom() { return Texto(CampoCache(&TZIVoECFEpson::Retorno0907, 0)); }
QString TZIVoECFEpson::NumCRZ() { return Texto(CampoCache(&TZIVoECFEpson::Retorno0907, 1)); }
QString TZIVoECFEpson::NumCRO() { return Texto(CampoCache(&TZIVoECFEpson::Retorno0907, 2)); }
QString TZIVoECFEpson::NumGNF() { return Texto(CampoCache(&TZIVoECFEpson::Retorno0907, 3)); }
QString TZIVoECFEpson::NumCDC() { return Texto(CampoCache(&TZIVoECFEpson::Retorno0907, 4)); }
QString TZIVoECFEpson::NumGNFC() { return Texto(CampoCache(&TZIVoECFEpson::Retorno0907, 5)); }
QString TZIVoECFEpson::NumGRG() { return Texto(CampoCache(&TZIVoECFEpson::Retorno0907, 6)); }
QString TZIVoECFEpson::NumCCF() { return Texto(CampoCache(&TZIVoECFEpson::Retorno0907, 7)); }
QString TZIVoECFEpson::NumCFC() { return Texto(CampoCache(&TZIVoECFEpson::Retorno0907, 8)); }
QString TZIVoECFEpson::NumCFD() { return Texto(CampoCache(&TZIVoECFEpson::Retorno0907, 9)); }
QString TZIVoECFEpson::NumNCN() { return Texto(CampoCache(&TZIVoECFEpson::Retorno0907, 11)); }

// ---- totals (0906)

double TZIVoECFEpson::GrandeTotal() { return ValorCache(&TZIVoECFEpson::Retorno0906, 0); }
// The totals work in the same way on the 0906 reply. The indexes have gaps at 4, 7 and 10, so a
// position can't be worked out by counting methods.
double TZIVoECFEpson::VendaBruta() { return ValorCache(&TZIVoECFEpson::Retorno0906, 1); }
double TZIVoECFEpson::TotalCancelamentos() { return ValorCache(&TZIVoECFEpson::Retorno0906, 2); }
double TZIVoECFEpson::TotalDescontos() { return ValorCache(&TZIVoECFEpson::Retorno0906, 3); }
double TZIVoECFEpson::TotalCancelamentosISSQN() { return ValorCache(&TZIVoECFEpson::Retorno0906, 5); }
double TZIVoECFEpson::TotalDescontosISSQN() { return ValorCache(&TZIVoECFEpson::Retorno0906, 6); }
double TZIVoECFEpson::TotalAcrescimos() { return ValorCache(&TZIVoECFEpson::Retorno0906, 8); }
double TZIVoECFEpson::TotalAcrescimosISSQN() { return ValorCache(&TZIVoECFEpson::Retorno0906, 9); }
double TZIVoECFEpson::TotalCancelamentosOPNF() { return ValorCache(&TZIVoECFEpson::Retorno0906, 11); }
double TZIVoECFEpson::TotalDescontosOPNF() { return ValorCache(&TZIVoECFEpson::Retorno0906, 12); }
double TZIVoECFEpson::TotalAcrescimosOPNF() { return ValorCache(&TZIVoECFEpson::Retorno0906, 13); }
double TZIVoECFEpson::TotalTroco() { return ValorCache(&TZIVoECFEpson::Retorno0906, 14); }
double TZIVoECFEpson::TotalSubstituicaoTributaria() { return ValorCache(&TZIVoECFEpson::Retorno0906, 15); }
double TZIVoECFEpson::TotalIsencao() { return ValorCache(&TZIVoECFEpson::Retorno0906, 16); }
double TZIVoECFEpson::TotalNaoTributado() { return ValorCache(&TZIVoECFEpson::Retorno0906, 17); }
double TZIVoECFEpson::TotalSubstituicaoTributariaISSQN() { return ValorCache(&TZIVoECFEpson::Retorno0906, 18); }
double TZIVoECFEpson::TotalIsencaoISSQN() { return ValorCache(&TZIVoECFEpson::Retorno0906, 19); }
double TZIVoECFEpson::TotalNaoTributadoISSQN() { return ValorCache(&TZIVoECFEpson::Retorno0906, 20); }

// ---- fiscal day (080A)

QDateTime TZIVoECFEpson::DataMovimento()
{
    // The date is fetched in a statement of its own because this call loads the 080A reply that
    // the next line reads the time from. As two arguments of one call, their order would not be
    // guaranteed.
    const QByteArray d = CampoCache(&TZIVoECFEpson::Retorno080A, 0);
    return DataHoraDe(d, fsEpsonResposta->Campo(1));
}

QDateTime TZIVoECFEpson::DataHoraUltimaReducaoZ()
{
    // Fields 2 and 3 depend on the same loading order as in DataMovimento.
    const QByteArray d = CampoCache(&TZIVoECFEpson::Retorno080A, 2);
    return DataHoraDe(d, fsEpsonResposta->Campo(3));
}

QString TZIVoECFEpson::NumCOOInicial() { return Texto(CampoCache(&TZIVoECFEpson::Retorno080A, 4)); }
QString TZIVoECFEpson::NumReducoesZRestantes() { return Texto(CampoCache(&TZIVoECFEpson::Retorno080A, 7)); }

// ---- clock and identification

QDateTime TZIVoECFEpson::DataHora()
{
    // The clock is asked for on each call and not cached; ReducaoZ needs the present time for its
    // limits.
    Envia(QStringLiteral("0502"));
    return DataHoraDe(fsEpsonResposta->Campo(0), fsEpsonResposta->Campo(1));
}

// One 0507 reply fills seven fields at once, and the getters below call this method just for that
// effect. The test looks at fsNumLoja alone: once it is set, a getter whose own field came back
// empty returns it empty without a new exchange. Ativar clears the fields, so a new activation
// reads them again.
QString TZIVoECFEpson::NumLoja()
{
    if (fsNumLoja.isEmpty()) {
        Envia(QStringLiteral("0507"));
        const TZIVoECFEpsonResposta& r = *fsEpsonResposta;
        fsCNPJ = Trim(DecodificarPaginaDeCodigoECF(r.Campo(5)));
        fsIE = Trim(DecodificarPaginaDeCodigoECF(r.Campo(6)));
        // Kept as the printer's raw bytes, trimmed but not decoded, unlike the text fields around
        // it.
        fsCliche = r.Campo(0).trimmed();
        fsIM = Trim(DecodificarPaginaDeCodigoECF(r.Campo(7)));
        fsUsuarioAtual = Trim(DecodificarPaginaDeCodigoECF(r.Campo(11)));
        fsNumECF = Texto(r.Campo(8));
        fsNumLoja = SoNumeros(Texto(r.Campo(9)));
    }
    return fsNumLoja;
}

QString TZIVoECFEpson::NumECF()
{
    if (fsNumECF.isEmpty())
        NumLoja();
    return fsNumECF;
}

QString TZIVoECFEpson::CNPJ()
{
    if (fsCNPJ.isEmpty())
        NumLoja();
    return fsCNPJ;
}

QString TZIVoECFEpson::IE()
{
    if (fsIE.isEmpty())
        NumLoja();
    return fsIE;
}

QString TZIVoECFEpson::IM()
{
    if (fsIM.isEmpty())
        NumLoja();
    return fsIM;
}

QByteArray TZIVoECFEpson::Cliche()
{
    if (fsCliche.isEmpty())
        NumLoja();
    return fsCliche;
}

QString TZIVoECFEpson::UsuarioAtual()
{
    if (fsUsuarioAtual.isEmpty())
        NumLoja();
    return fsUsuarioAtual;
}

// Sends 0402 on each call and, besides returning the requested field, refreshes the submodel and
// the version that SubModeloECF and NumVersao keep.
QString TZIVoECFEpson::CampoSerie(int Indice)
{
    Envia(QStringLiteral("0402"));
    const TZIVoECFEpsonResposta& r = *fsEpsonResposta;
    fsSubModeloECF = Texto(r.Campo(3));
    fsNumVersao = Texto(r.Campo(5));
    const int n = int(r.Params().size());
    // The index is limited to the fields received: in a reply with a single field, NumSerieMFD
    // asks for index 1 and gets field 0.
    return Texto(r.Campo(std::min(std::max(Indice, 0), n - 1)));
}

QString TZIVoECFEpson::NumSerie() { return CampoSerie(0); }
QString TZIVoECFEpson::NumSerieMFD() { return CampoSerie(1); }

QString TZIVoECFEpson::SubModeloECF()
{
    // Called for its side effect of filling fsSubModeloECF; the returned serial number is dropped.
    if (fsSubModeloECF.isEmpty())
        CampoSerie(0);
    return fsSubModeloECF;
}

QString TZIVoECFEpson::NumVersao()
{
    // NumSerie goes through CampoSerie, which sets fsNumVersao on the way.
    if (fsNumVersao.isEmpty())
        NumSerie();
    return fsNumVersao;
}

// The base class answers first, and the printer is asked only when that throws.
QDateTime TZIVoECFEpson::DataHoraSB()
{
    try {
        return TZIVoECFClass::DataHoraSB();
    } catch (const Exception&) {
    }
    Envia(QStringLiteral("0402"));
    // The default QByteArray is null, which DataHoraDe reads as midnight. An empty but non-null
    // value would be parsed as a time and rejected.
    return DataHoraDe(fsEpsonResposta->Campo(8), QByteArray());
}

// Maps the first field of the 0908 reply to a document type. Codes 14 and 29 both give docRG, and
// a code not listed gives docNenhum. EstornaCCD relies on 27 to decide whether there is something
// to reverse.
TZIVoECFTipoDocumento TZIVoECFEpson::TipoUltimoDocumento()
{
    Envia(QStringLiteral("0908"));
    switch (Inteiro(fsEpsonResposta->Params().value(0))) {
    case 1: return docCF;
    case 2: return docRZ;
    case 3: return docLX;
    case 5: return docLMF;
    case 14: return docRG;
    case 22: return docCupomAdicional;
    case 23: return docCFCancelamento;
    case 24: return docCNF;
    case 25: return docCNFCancelamento;
    case 26: return docEstornoPagto;
    case 27: return docCCD;
    case 28: return docEstornoCCD;
    case 29: return docRG;
    default: return docNenhum;
    }
}

// ---- the last Z reduction

QString TZIVoECFEpson::DadosUltimaReducaoZ()
{
    PrepararDadosReducaoZ();
    TZIVoECFDadosRZ& z = *DadosReducaoZClass();
    // The rate table has to be loaded before the lookups in the lambda below.
    if (!fpAliquotas)
        CarregaAliquotas();
    // The day, the state and the CRZ are read before 090D is sent, since these calls overwrite
    // fsEpsonResposta and would destroy the reduction data.
    const QDateTime movimento = DataMovimento();
    const TZIVoECFEstado estado = Estado();
    const QByteArray crz = NumCRZ().toLatin1();

    // The rate pairs from field 25 on, those the printer's table knows.
    auto aliquotas = [&](QChar Tipo) {
        // Reads whichever reply is loaded at the moment of the call, which lets the same lambda
        // serve both 090D replies. Field 25 is a rate and 26 its total, 27 the next rate and 28
        // its total; value() gives an empty total when the last pair is cut short.
        const QList<QByteArray> p = fsEpsonResposta->Params();
        for (int i = 25; i < p.size(); i += 2) {
            TZIVoECFAliquota* achada = AchaICMSAliquota(Valor(p.at(i)), Tipo);
            if (!achada)
                continue;
            // A copy is made so that the reduction's total does not overwrite the one in the
            // printer's table. release() then gives the copy up to the reduction data.
            auto copia = std::make_unique<TZIVoECFAliquota>();
            copia->Assign(*achada);
            copia->SetTotal(Valor(p.value(i + 1)));
            z.AdicionaAliquota(copia.release());
        }
    };

    Envia(QStringLiteral("090D"), QStringLiteral("0000"), {crz});
    // A reference to the shared reply, not a copy: its fields belong to the first 090D only until
    // the second one is sent.
    const TZIVoECFEpsonResposta& r = *fsEpsonResposta;
    z.CRZ = Inteiro(r.Campo(0));
    z.COO = Inteiro(r.Campo(1));
    z.CRO = Inteiro(r.Campo(2));
    z.ValorVendaBruta = Valor(r.Campo(3));
    z.SubstituicaoTributariaICMS = Valor(r.Campo(4));
    z.IsentoICMS = Valor(r.Campo(5));
    z.NaoTributadoICMS = Valor(r.Campo(6));
    z.SubstituicaoTributariaISSQN = Valor(r.Campo(7));
    z.IsentoISSQN = Valor(r.Campo(8));
    z.NaoTributadoISSQN = Valor(r.Campo(9));
    z.CancelamentoICMS = Valor(r.Campo(10));
    z.CancelamentoISSQN = Valor(r.Campo(11));
    z.CancelamentoOPNF = Valor(r.Campo(12));
    z.DescontoICMS = Valor(r.Campo(13));
    z.DescontoISSQN = Valor(r.Campo(14));
    z.DescontoOPNF = Valor(r.Campo(15));
    z.AcrescimoICMS = Valor(r.Campo(16));
    z.AcrescimoISSQN = Valor(r.Campo(17));
    z.AcrescimoOPNF = Valor(r.Campo(18));
    z.TotalOperacaoNaoFiscal = Valor(r.Campo(21));
    z.DataHoraEmissao = DataHoraDe(r.Campo(22), r.Campo(23));
    z.ValorGrandeTotal = Valor(r.Campo(24));

    // A reduction emitted before the fiscal day it closes ended: the day is that of the
    // emission, or the day before it when both fall on the same date.
    QDate dia = movimento.date();
    const QDateTime emissao = z.DataHoraEmissao;
    // With the fiscal day at 10/05 08:00, an emission at 09/05 23:50 gives 09/05, and one at 10/05
    // 00:30 also gives 09/05. In the states estBloqueada and estRequerX, or with an emission at or
    // after movimento, the day stays that of movimento.
    if (estado != estBloqueada && estado != estRequerX && emissao < movimento)
        dia = emissao.date() != movimento.date() ? emissao.date() : emissao.date().addDays(-1);
    z.SetDataDoMovimento(dia);
    // Has to run before the next Envia, while the pairs for type T are still loaded.
    aliquotas(u'T');

    Envia(QStringLiteral("090D"), QStringLiteral("0001"), {crz});
    aliquotas(u'S');

    // Computed last, once the fields and both groups of rates are in place.
    z.CalculaValoresVirtuais();
    return z.MontaDadosReducaoZ();
}
