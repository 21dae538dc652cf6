// The ESC/ECF driver's readers: clock, counters and totals from the printer's registers,
// the open document's values from the reply memory, and the state with the makers'
// corrections.

#include "ZIVoECFEscECF.h"

#include "Decimal.h"
#include "InformacoesECF.h"
#include "Textos.h"

namespace {
// Answers queries from two sources: registers requested from the printer by keys such as "1|3",
// and fields that earlier commands left in fpRespostasComando. A register's fields are taken from
// the last reply, so each must be read before another request replaces it. Values that were read
// once, such as the reentry count and the store number, stay in members and are reused. Estado()
// brings both kinds together: it starts from the printer's status, applies the payment flag set by
// the coupon methods and corrects the result by maker, keeping it in fpEstado.
int Inteiro(const QString& Texto, int Padrao)
{
    bool ok = false;
    const int n = Trim(Texto).toInt(&ok);
    return ok ? n : Padrao;
}
}  // namespace

// The request and the field reading belong together, since CampoResposta looks at the latest
// reply. Campo counts from zero.
QString TZIVoECFEscECF::CampoRegistrador(const QString& Registrador, int Campo)
{
    RetornaInfoECF(Registrador);
    return QString::fromLatin1(CampoResposta(Campo));
}

// Takes the second field as the amount; the counters below read their number from the same
// position.
double TZIVoECFEscECF::ValorRegistrador(const QString& Registrador)
{
    RetornaInfoECF(Registrador);
    return Valor(CampoResposta(1));
}

double TZIVoECFEscECF::SomaNaoTributados(const QString& Prefixo)
{
    // The totalizers must be loaded before the sum, which picks them by the prefix of their index.
    LerTotaisTotalizadoresNaoTributados();
    return SomaTotalizadorNaoTributadoIndice(Prefixo);
}

// ---- clock

QDateTime TZIVoECFEscECF::DataHora()
{
    const QString t = QString::fromLatin1(RetornaInfoECF(QStringLiteral("9")));
    // The reply is day, month, four-digit year, then hours, minutes and seconds without
    // separators: in "05032020143015" the day is 05, the month 03, the year 2020 and the time
    // 14:30:15.
    const QDate d(t.mid(4, 4).toInt(), t.mid(2, 2).toInt(), t.left(2).toInt());
    const QTime h(t.mid(8, 2).toInt(), t.mid(10, 2).toInt(), t.mid(12, 2).toInt());
    // Text that is not numeric converts to 0, which is no valid day or month, so a garbled date is
    // reported with the raw reply instead of being returned.
    if (!d.isValid() || !h.isValid())
        throw EZIVoECFErro(QStringLiteral("Data/Hora inválida: ") + t);
    return QDateTime(d, h);
}

bool TZIVoECFEscECF::HorarioVerao()
{
    const QByteArray t = RetornaInfoECF(QStringLiteral("9"));
    // The daylight-saving mark is a letter at the end of the clock reply, in either case; an empty
    // reply counts as no.
    return !t.isEmpty() && (t.back() == 'V' || t.back() == 'v');
}

QDateTime TZIVoECFEscECF::DataHoraSB()
{
    // Read once and kept. An invalid value means not read yet, so an unsuccessful reading is tried
    // again on the next call.
    if (!fsDataHoraSB.isValid())
        fsDataHoraSB = TZIVoECFClass::DataHoraSB();
    return fsDataHoraSB;
}

// ---- counters

QString TZIVoECFEscECF::NumCupom()
{
    // Tries up to five times for a reply whose first field repeats the counter asked for, so
    // another counter's number is not taken for the coupon's. If none fits, the result is empty,
    // which the cancellation code converts to 0.
    for (int i = 0; i < 5; ++i) {
        RetornaInfoECF(QStringLiteral("1|1"));
        const QList<QByteArray>& p = EscECFResposta().Params();
        if (p.size() >= 2 && p.at(0) == "1")
            return QString::fromLatin1(p.at(1));
    }
    return QString();
}

QString TZIVoECFEscECF::NumCRO()
{
    // Cached, unlike the other counters here; an empty answer is not kept as final and is
    // requested again.
    if (fsNumCRO.isEmpty())
        fsNumCRO = CampoRegistrador(QStringLiteral("1|3"), 1);
    return fsNumCRO;
}

QString TZIVoECFEscECF::NumGNF() { return CampoRegistrador(QStringLiteral("1|2"), 1); }
QString TZIVoECFEscECF::NumCRZ() { return CampoRegistrador(QStringLiteral("1|4"), 1); }
QString TZIVoECFEscECF::NumCCF() { return CampoRegistrador(QStringLiteral("1|5"), 1); }
QString TZIVoECFEscECF::NumCFD() { return CampoRegistrador(QStringLiteral("1|7"), 1); }
QString TZIVoECFEscECF::NumCDC() { return CampoRegistrador(QStringLiteral("1|8"), 1); }
QString TZIVoECFEscECF::NumGRG() { return CampoRegistrador(QStringLiteral("1|9"), 1); }
QString TZIVoECFEscECF::NumGNFC() { return CampoRegistrador(QStringLiteral("1|10"), 1); }
QString TZIVoECFEscECF::NumCFC() { return CampoRegistrador(QStringLiteral("1|11"), 1); }
QString TZIVoECFEscECF::NumNCN() { return CampoRegistrador(QStringLiteral("1|14"), 1); }
QString TZIVoECFEscECF::NumReducoesZRestantes() { return CampoRegistrador(QStringLiteral("1|15"), 1); }
// Register 8 holds several things: field 0 is the movement date, field 1 the status used by
// Estado() and field 2 this number.
QString TZIVoECFEscECF::NumCOOInicial() { return CampoRegistrador(QStringLiteral("8"), 2); }

// ---- totals

double TZIVoECFEscECF::GrandeTotal() { return ValorRegistrador(QStringLiteral("4|1")); }
double TZIVoECFEscECF::VendaBruta() { return ValorRegistrador(QStringLiteral("4|2")); }
double TZIVoECFEscECF::TotalCancelamentos() { return ValorRegistrador(QStringLiteral("4|3")); }
double TZIVoECFEscECF::TotalDescontos() { return ValorRegistrador(QStringLiteral("4|4")); }
double TZIVoECFEscECF::TotalCancelamentosISSQN() { return ValorRegistrador(QStringLiteral("4|5")); }
double TZIVoECFEscECF::TotalDescontosISSQN() { return ValorRegistrador(QStringLiteral("4|6")); }
double TZIVoECFEscECF::TotalAcrescimos() { return ValorRegistrador(QStringLiteral("4|8")); }
double TZIVoECFEscECF::TotalAcrescimosISSQN() { return ValorRegistrador(QStringLiteral("4|9")); }
double TZIVoECFEscECF::TotalTroco() { return ValorRegistrador(QStringLiteral("7|21")); }
double TZIVoECFEscECF::TotalIsencao() { return SomaNaoTributados(QStringLiteral("I")); }
double TZIVoECFEscECF::TotalNaoTributado() { return SomaNaoTributados(QStringLiteral("N")); }
double TZIVoECFEscECF::TotalSubstituicaoTributaria() { return SomaNaoTributados(QStringLiteral("F")); }
double TZIVoECFEscECF::TotalIsencaoISSQN() { return SomaNaoTributados(QStringLiteral("IS")); }
double TZIVoECFEscECF::TotalNaoTributadoISSQN() { return SomaNaoTributados(QStringLiteral("NS")); }
double TZIVoECFEscECF::TotalSubstituicaoTributariaISSQN() { return SomaNaoTributados(QStringLiteral("FS")); }

// ---- identification

QDateTime TZIVoECFEscECF::DataMovimento()
{
    const QString t = CampoRegistrador(QStringLiteral("8"), 0);
    const QDate d(t.mid(4, 4).toInt(), t.mid(2, 2).toInt(), t.left(2).toInt());
    // An unreadable date gives an invalid QDateTime, not an exception as in DataHora(), so callers
    // must check it.
    return d.isValid() ? QDateTime(d, QTime(0, 0)) : QDateTime();
}

QString TZIVoECFEscECF::NumSerie() { return QString::fromLatin1(RetornaInfoECF(QStringLiteral("15|4"))); }
QString TZIVoECFEscECF::CNPJ() { return QString::fromLatin1(RetornaInfoECF(QStringLiteral("15|8"))); }
QString TZIVoECFEscECF::IE() { return QString::fromLatin1(RetornaInfoECF(QStringLiteral("15|9"))); }
QString TZIVoECFEscECF::IM() { return QString::fromLatin1(RetornaInfoECF(QStringLiteral("15|10"))); }

QByteArray TZIVoECFEscECF::Cliche()
{
    // The three lines stay in their places even when one is empty, because the breaks between them
    // are added regardless.
    return RetornaInfoECF(QStringLiteral("15|15")) + "\r\n" + RetornaInfoECF(QStringLiteral("15|16")) + "\r\n" +
           RetornaInfoECF(QStringLiteral("15|17"));
}

bool TZIVoECFEscECF::GavetaAberta() { return RetornaInfoECF(QStringLiteral("16|1")) == "1"; }
// Compared as bytes: an empty reply and "0" both give false, while "1" gives true.
bool TZIVoECFEscECF::PoucoPapel() { return RetornaInfoECF(QStringLiteral("16|2")) > QByteArray("0"); }

QString TZIVoECFEscECF::NumLoja()
{
    // Each maker keeps the store number in a different register and field. For other makers
    // nothing is requested and the result stays empty.
    if (fsNumLoja.isEmpty()) {
        if (IsBematech())
            fsNumLoja = CampoRegistrador(QStringLiteral("99|5"), 1);
        else if (IsEpson())
            fsNumLoja = CampoRegistrador(QStringLiteral("99|15"), 9);
        else if (IsDaruma())
            fsNumLoja = QString::fromLatin1(RetornaInfoECF(QStringLiteral("200|129")));
    }
    return fsNumLoja;
}

// ---- the open document, from the reply memory

int TZIVoECFEscECF::NumUltItem()
{
    // Epson printers are asked directly; for the others the number is the one stored by the last
    // item sale, or 0 if the memory has none.
    if (IsEpson())
        return Inteiro(CampoRegistrador(QStringLiteral("99|03"), 0), 0);
    const TZIVoInformacoes info(fpRespostasComando);
    return info.FindFieldByName(QStringLiteral("NumUltItem")) < 0 ? 0 : info.AsInteger(QStringLiteral("NumUltItem"));
}

double TZIVoECFEscECF::Subtotal()
{
    const TZIVoInformacoes info(fpRespostasComando);
    // No request is sent: this is the subtotal as the last command that stored it left it.
    return info.FindFieldByName(QStringLiteral("SubTotal")) < 0 ? 0.0 : MemoriaValor(QStringLiteral("SubTotal"));
}

// Prefers the total accumulated by the payments; -1 marks it as absent. Then it is derived from
// what is still owed: a SubTotal of 50.00 with TotalAPagar of 15.00 gives 35.00. With nothing owed
// on record the answer is 0, not the full subtotal.
double TZIVoECFEscECF::TotalPago()
{
    const TZIVoInformacoes info(fpRespostasComando);
    double pago =
        info.FindFieldByName(QStringLiteral("TotalPago")) < 0 ? -1.0 : MemoriaValor(QStringLiteral("TotalPago"));
    if (pago < 0) {
        const double falta = info.FindFieldByName(QStringLiteral("TotalAPagar")) < 0
                                 ? 0.0
                                 : MemoriaValor(QStringLiteral("TotalAPagar"));
        pago = falta > 0 ? ArredondaDecimais(Subtotal() - falta, 2, raMeioAcima) : 0.0;
    }
    return pago;
}

// ---- last document and state

TZIVoECFTipoDocumento TZIVoECFEscECF::TipoUltimoDocumento()
{
    if (!IsEpson())
        return TZIVoECFClass::TipoUltimoDocumento();
    // An unreadable code becomes -1 and falls through to docNenhum, like the codes not listed.
    switch (Inteiro(CampoRegistrador(QStringLiteral("99|09"), 0), -1)) {
    case 1: return docCF;
    case 2: return docRZ;
    case 3: return docLX;
    case 5: return docLMF;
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

TZIVoECFEstado TZIVoECFEscECF::Estado()
{
    // Answered without contacting the printer.
    if (!Ativo())
        return fpEstado = estNaoInicializada;
    TZIVoECFEstado e = estDesconhecido;
    switch (Inteiro(QString::fromLatin1(RetornaInfoECF(QStringLiteral("16|5"))), -1)) {
    case 0: e = estLivre; break;
    case 10: e = estVenda; break;
    case 11: case 12: case 13: case 21: case 22: case 23: e = estPagamento; break;
    case 20: e = estNaoFiscal; break;
    case 30: case 31: case 32: e = estRelatorio; break;
    default: break;
    }
    if (IsDaruma() && e == estLivre) {
        // The maker's flags come from the same 16|5 reply, so they must be read before any further
        // request. Bit 0x10 is tested first and wins over 0x20, and both return at once, skipping
        // the checks below.
        const quint8 fab = EscECFResposta().RET().Fabricante();
        if (fab & 0x10)
            return fpEstado = estBloqueada;
        if (fab & 0x20)
            return fpEstado = estRequerZ;
    }
    // After a subtotal without adjustment the printer has received no command and can still report
    // a sale; the flag supplies the difference.
    if (e == estVenda && fsEmPagamento)
        e = estPagamento;
    // The extra register is requested only for a free or unknown state, so an open document costs
    // no second query. The blocked result is provisional, as the next step may undo it.
    if ((e == estDesconhecido || e == estLivre) &&
        Inteiro(QString::fromLatin1(RetornaInfoECF(QStringLiteral("16|4"))), 0) == 3)
        e = estBloqueada;
    if (e == estLivre || e == estBloqueada) {
        // The day's status decides between blocked, free and Z required. With 2, a Z reduction is
        // due, unless a Bematech has bit 0x08 set and is blocked. With 0 or 1, a provisional block
        // is lifted, except on an Epson with 0, which stays blocked unless its own register asks
        // for the Z. Other values leave the state as it was.
        const int c = Inteiro(CampoRegistrador(QStringLiteral("8"), 1), 0);
        if (c == 2) {
            e = estRequerZ;
            if (IsBematech() && (Inteiro(CampoRegistrador(QStringLiteral("99|10"), 0), 0) & 0x08))
                e = estBloqueada;
        } else if (e == estBloqueada && c == 0 && IsEpson()) {
            RetornaInfoECF(QStringLiteral("99|21"));
            const QList<QByteArray>& p = EscECFResposta().Params();
            // The size is checked first because the field read is the twelfth, and a short reply
            // must not be indexed.
            if (p.size() > 11 && p.at(11) == "S")
                e = estRequerZ;
        } else if (e == estBloqueada && (c == 0 || c == 1))
            e = estLivre;
    }
    return fpEstado = e;
}

double TZIVoECFEscECF::MemoriaValor(const QString& Nome) const
{
    // The cast is needed only because TZIVoInformacoes takes a modifiable list; this method just
    // reads from it.
    QString t = TZIVoInformacoes(const_cast<QStringList&>(fpRespostasComando)).AsString(Nome);
    // Removes the separators and takes the digits as cents, so "1475" gives 14.75 and "1.234,56"
    // gives 1234.56. Stored values must therefore carry exactly two decimals. Text that is not a
    // number gives 0.
    t.remove(u',').remove(u'.');
    bool ok = false;
    const qint64 n = Trim(t).toLongLong(&ok);
    return ok ? double(n) / 100.0 : 0.0;
}
