// The ESC/ECF driver's Z data (register 17, the Epson counters register, the Bematech
// fiscal-memory fallback), the fiscal memory readings, and the makers' library files run
// by a driver of the detected maker lent the component's device.

#include "ZIVoECFEscECF.h"

#include "Decimal.h"
#include "Formatacao.h"
#include "Textos.h"
#include "ZIVoDevice.h"
#include "ZIVoECFBematech.h"
#include "ZIVoECFDaruma.h"
#include "ZIVoECFEpson.h"

namespace {
// Blanks around the digits are ignored. Empty text, text with a separator or other sign, and a
// number too large for 64 bits all give Padrao, so " 0012 " gives 12 and "12,50" gives Padrao.
qint64 Numero(const QByteArray& Campo, qint64 Padrao)
{
    bool ok = false;
    const qint64 n = Campo.trimmed().toLongLong(&ok);
    return ok ? n : Padrao;
}

double Arred2(double Valor) { return ArredondaDecimais(Valor, 2, raMeioAcima); }

// A current total of 0 or less counts as 0 when something is added to it.
void Soma(double& Total, double Valor) { Total = Arred2((Total > 0 ? Total : 0) + Valor); }

// The non-taxed totals F1..F3, N1..N3, I1..I3 and their ISSQN twins by Acha (-1: absent):
// the first sets the total, the others add to it.
void AplicaNaoTributados(TZIVoECFDadosRZ& z, const std::function<double(const QString&)>& Acha)
{
    // Each prefix is tied to the field it feeds through a member pointer, so one loop serves the
    // six groups. The names asked for run from F1 to F3, then N1 to N3, and so on to IS3.
    const struct {
        const char* Prefixo;
        double TZIVoECFDadosRZ::*Campo;
    } naoTributados[] = {{"F", &TZIVoECFDadosRZ::SubstituicaoTributariaICMS},
                         {"N", &TZIVoECFDadosRZ::NaoTributadoICMS},
                         {"I", &TZIVoECFDadosRZ::IsentoICMS},
                         {"FS", &TZIVoECFDadosRZ::SubstituicaoTributariaISSQN},
                         {"NS", &TZIVoECFDadosRZ::NaoTributadoISSQN},
                         {"IS", &TZIVoECFDadosRZ::IsentoISSQN}};
    for (const auto& n : naoTributados)
        for (int k = 1; k <= 3; ++k) {
            const double v = Acha(QLatin1String(n.Prefixo) + QString::number(k));
            // An absent total is skipped rather than stored, so the field keeps what it held.
            if (v < 0)
                continue;
            // With F1 = 10.00 and F2 = 5.00 the field becomes 10.00, then 15.00. If F1 is absent,
            // F2 is added to the value already there.
            if (k == 1)
                z.*n.Campo = v;
            else
                Soma(z.*n.Campo, v);
        }
}
}  // namespace

// ---- fiscal memory

void TZIVoECFEscECF::MemoriaFiscal(bool Serial, bool Simplificada, int Faixa, const QByteArray& Inicio,
                                   const QByteArray& Fim, QStringList* Linhas)
{
    // Faixa tells the printer how to read the two limits: the callers pass 1 with dates and 2 with
    // reduction numbers. Serial asks for the reading to come back in the reply.
    Envia(22, {Serial ? "1" : "0", Simplificada ? "2" : "1", QByteArray::number(Faixa), Inicio, Fim});
    if (!Linhas)
        return;
    // The reply fields are joined with nothing between them before decoding and splitting, because
    // the line ends are looked for in the whole text and not at field borders.
    QByteArray t;
    for (const QByteArray& p : EscECFResposta().Params())
        t += p;
    *Linhas = SeparaLinhas(DecodificarPaginaDeCodigoECF(t));
}

namespace {
// The day comes first and there are no separators: 5 March 2024 gives 05032024.
QByteArray Data(const QDateTime& D) { return FormatDateTime(QStringLiteral("ddmmyyyy"), D).toLatin1(); }
}  // namespace

void TZIVoECFEscECF::LeituraMemoriaFiscal(const QDateTime& DataInicial, const QDateTime& DataFinal, bool Simplificada)
{
    MemoriaFiscal(false, Simplificada, 1, Data(DataInicial), Data(DataFinal), nullptr);
}

void TZIVoECFEscECF::LeituraMemoriaFiscal(int ReducaoInicial, int ReducaoFinal, bool Simplificada)
{
    MemoriaFiscal(false, Simplificada, 2, QByteArray::number(ReducaoInicial), QByteArray::number(ReducaoFinal),
                  nullptr);
}

void TZIVoECFEscECF::LeituraMemoriaFiscalSerial(const QDateTime& DataInicial, const QDateTime& DataFinal,
                                                QStringList& Linhas, bool Simplificada)
{
    MemoriaFiscal(true, Simplificada, 1, Data(DataInicial), Data(DataFinal), &Linhas);
}

void TZIVoECFEscECF::LeituraMemoriaFiscalSerial(int ReducaoInicial, int ReducaoFinal, QStringList& Linhas,
                                                bool Simplificada)
{
    MemoriaFiscal(true, Simplificada, 2, QByteArray::number(ReducaoInicial), QByteArray::number(ReducaoFinal),
                  &Linhas);
}

// ---- Z data

double TZIVoECFEscECF::AchaTotalizadorRZ(const QString& Nome, double Aliquota) const
{
    // Searches the fields kept in fsRZ, where a name is followed by its rate and its total. The
    // result is the total in currency units, or -1 when no entry matches or its total is negative
    // or unreadable.
    const QByteArray nome = Nome.toLatin1();
    for (qsizetype i = 0; i + 1 < fsRZ.size(); ++i) {
        if (fsRZ.at(i) != nome)
            continue;
        qsizetype total = i + 1;
        // On a Daruma an entry looked up with rate 0 has no rate field, so the total comes right
        // after the name.
        if (!(IsDaruma() && Aliquota == 0)) {
            if (i + 2 >= fsRZ.size())
                continue;
            const QByteArray campo = fsRZ.at(i + 1);
            double taxa = 0;
            // A rate with a separator is taken as it stands, and one made of digits only is in
            // hundredths: "18.00" and "1800" both give 18. The same name with another rate is
            // passed over and the search goes on.
            if (campo.contains('.') || campo.contains(','))
                taxa = QString::fromLatin1(campo).replace(u',', u'.').toDouble();
            else
                taxa = double(Numero(campo, 0)) / 100.0;
            if (Arred2(taxa) != Arred2(Aliquota))
                continue;
            total = i + 2;
        }
        // Totals are in hundredths: for T, 1800, 12345 a search for T at 18 gives 123.45.
        const qint64 v = Numero(fsRZ.at(total), -1);
        return v < 0 ? -1 : Arred2(double(v) / 100.0);
    }
    return -1;
}

QString TZIVoECFEscECF::DadosUltimaReducaoZ()
{
    PrepararDadosReducaoZ();
    TZIVoECFDadosRZ& z = *DadosReducaoZClass();
    // The rates are needed below to name the taxed totals, so they are loaded if no earlier call
    // did so.
    if (!fpAliquotas)
        CarregaAliquotas();

    bool ok = false;
    const int crz = Trim(NumCRZ()).toInt(&ok);
    // Register 17 is asked for by reduction number, so without a numeric counter there is nothing
    // to request.
    if (!ok)
        throw EZIVoECFErro(QStringLiteral("Erro ao obter CRZ atual"));
    const QString textoCRZ = QString::number(crz);

    fsRZ.clear();
    // An empty reply is asked for again, up to three attempts in all. The fields are copied to
    // fsRZ because later register reads replace the shared reply while AchaTotalizadorRZ still
    // searches these.
    for (int i = 0; i < 3 && fsRZ.isEmpty(); ++i) {
        RetornaInfoECF(QStringLiteral("17|") + textoCRZ);
        fsRZ = EscECFResposta().Params();
        QStringList linhas;
        for (const QByteArray& p : fsRZ)
            linhas.append(QString::fromLatin1(p));
        const QString juntas = linhas.join(QStringLiteral("\r\n"));
        // The printer can answer with an error text in place of data, which may be spread over
        // several fields. They are joined so that the whole text goes into the exception, and this
        // case is not retried.
        if (juntas.toUpper().startsWith(QLatin1String("ERRO:")))
            throw EZIVoECFErro(juntas);
        if (EscECFResposta().BRS().isEmpty())
            fsRZ.clear();
    }
    if (fsRZ.isEmpty())
        throw EZIVoECFErro(QStringLiteral("Erro ao obter Dados da Redução Z: ") + textoCRZ);

    auto valor = [&](int i) { return Arred2(double(Numero(fsRZ.value(i), 0)) / 100.0); };
    // A Bematech reply whose first field is not the requested number does not describe this
    // reduction, so the fiscal memory reading is used. Register 8 then supplies the grand total,
    // which that reading does not set.
    if (IsBematech() && Numero(fsRZ.at(0), -1) != crz) {
        LerDadosRZMemoriaFiscal(crz);
        RetornaInfoECF(QStringLiteral("8"));
        z.ValorGrandeTotal = Arred2(Valor(CampoResposta(3)));
    } else {
        z.CRZ = int(Numero(fsRZ.value(0), 0));
        const QByteArray d = fsRZ.value(1);
        // The date is ddmmyyyy, so 05032024 is cut into year 2024, month 03 and day 05.
        z.SetDataDoMovimento(QDate(d.mid(4, 4).toInt(), d.mid(2, 2).toInt(), d.left(2).toInt()));
        // The issue moment holds fourteen digits, the date as above and then hhmmss. If it does
        // not form a valid moment the field is left null.
        const QByteArray e = fsRZ.value(2);
        const QDateTime emissao(QDate(e.mid(4, 4).toInt(), e.mid(2, 2).toInt(), e.left(2).toInt()),
                                QTime(e.mid(8, 2).toInt(), e.mid(10, 2).toInt(), e.mid(12, 2).toInt()));
        z.DataHoraEmissao = emissao.isValid() ? emissao : QDateTime();
        z.CRO = int(Numero(fsRZ.value(3), 0));
        z.NumeroCOOInicial = QString::fromLatin1(fsRZ.value(4));
        z.COO = int(Numero(fsRZ.value(5), 0));
        z.ValorVendaBruta = valor(7);
        z.DescontoICMS = valor(8);
        z.AcrescimoICMS = valor(9);
        z.CancelamentoICMS = valor(10);
        z.DescontoISSQN = valor(11);
        z.AcrescimoISSQN = valor(12);
        z.CancelamentoISSQN = valor(13);

        if (fpAliquotas)
            for (const TZIVoECFAliquota* a : *fpAliquotas) {
                // The rate is copied so that the reduction's total is set on the copy and the
                // shared fpAliquotas entry stays as it was.
                auto* copia = new TZIVoECFAliquota;
                copia->Assign(*a);
                // A rate the reduction does not list had no sales in it.
                const double t = AchaTotalizadorRZ(QString(a->Tipo()), a->Aliquota());
                copia->SetTotal(t < 0 ? 0 : t);
                z.AdicionaAliquota(copia);
            }
        AplicaNaoTributados(z, [this](const QString& Nome) { return AchaTotalizadorRZ(Nome, 0); });

        // The Epson counters register also carries the grand total; the other makers need a
        // separate read of register 8 for it.
        if (IsEpson())
            DadosRZEpson(textoCRZ);
        else {
            RetornaInfoECF(QStringLiteral("8"));
            z.ValorGrandeTotal = Arred2(Valor(CampoResposta(3)));
        }
    }
    // The computed values come after both branches, once the fields they may draw on are filled.
    z.CalculaValoresVirtuais();
    return z.MontaDadosReducaoZ();
}

void TZIVoECFEscECF::DadosRZEpson(const QString& CRZ)
{
    TZIVoECFDadosRZ& z = *DadosReducaoZClass();
    RetornaInfoECF(QStringLiteral("99|30&") + CRZ);
    const QList<QByteArray> p = EscECFResposta().Params();
    // Every index is checked: a reply too short for its own counts is refused cleanly.
    auto campo = [&](qint64 i) -> QByteArray {
        if (i < 0 || i >= p.size())
            throw EZIVoECFErro(QStringLiteral("Erro ao obter Dados da Redução Z: ") + CRZ);
        return p.at(i);
    };
    auto n = [&](qint64 i) { return Numero(campo(i), 0); };
    // The reply is a chain of counted blocks, so each position depends on the counts before it.
    // With 2 at index 4, r0 is 3 * 2 + 5 = 11; with 1 at index 11, r1 is 3 * 1 + 11 + 2 = 16. An
    // unreadable count is taken as 0.
    const qint64 r0 = 3 * n(4) + 5;
    const qint64 r1 = 3 * n(r0) + r0 + 2;
    const qint64 r2 = 3 * n(r1) + r1 + 2;
    const qint64 r3 = 2 * n(r2) + r2 + 2;
    z.GNF = int(n(r3));
    z.CCF = int(n(r3 + 3));
    z.CFD = int(n(r3 + 4));
    z.CCDC = int(n(r3 + 5));
    z.GRG = int(n(r3 + 6));
    z.CFC = int(n(r3 + 8));
    z.ValorGrandeTotal = Arred2(double(n(r3 + 11)) / 100.0);
    const qint64 r4 = r3 + 25;
    const qint64 r5 = 3 * n(r4) + r4 + 2;
    const qint64 r6 = 3 * n(r5) + r5 + 3;
    // The names come first and their values after them in the same order. With r6 = 100 and q = 3
    // the names are at 101 to 103 and the values at 104 to 106.
    const qint64 q = n(r6);
    for (qint64 j = 1; j <= q; ++j) {
        const QByteArray nome = campo(r6 + j);
        const double v = Arred2(double(n(r6 + j + q)) / 100.0);
        if (nome.startsWith('F'))
            Soma(z.SubstituicaoTributariaICMS, v);
        else if (nome.startsWith('N'))
            Soma(z.NaoTributadoICMS, v);
        else if (nome.startsWith('I'))
            Soma(z.IsentoICMS, v);
    }
    // Steps over the names and values just read: with r6 = 100 and a count of 3, r7 is 107, where
    // the ISSQN count stands with the same layout after it.
    const qint64 r7 = 2 * n(r6) + r6 + 1;
    const qint64 m = n(r7);
    for (qint64 j = 1; j <= m; ++j) {
        const QByteArray nome = campo(r7 + j);
        const double v = Arred2(double(n(r7 + j + m)) / 100.0);
        if (nome.startsWith("FS"))
            Soma(z.SubstituicaoTributariaISSQN, v);
        else if (nome.startsWith("NS"))
            Soma(z.NaoTributadoISSQN, v);
        else if (nome.startsWith("IS"))
            Soma(z.IsentoISSQN, v);
    }
}

void TZIVoECFEscECF::LerDadosRZMemoriaFiscal(int CRZ)
{
    TZIVoECFDadosRZ& z = *DadosReducaoZClass();
    QStringList linhas;
    LeituraMemoriaFiscalSerial(CRZ, CRZ, linhas, false);
    qsizetype i = 0;
    // The table heading is found first, so that an earlier line starting with the same four digits
    // is not taken for the reduction.
    while (i < linhas.size() && !linhas.at(i).startsWith(QLatin1String("CRZ")))
        ++i;
    // The table prints the number with at least four digits: reduction 37 is looked for as 0037.
    const QString chave = QString::number(CRZ).rightJustified(4, u'0');
    while (i < linhas.size() && !linhas.at(i).startsWith(chave))
        ++i;
    // When the reading does not list the reduction, the Z data is left as it was.
    if (i >= linhas.size())
        return;
    auto inteiro = [](const QString& T) {
        bool ok = false;
        const int n = Trim(T).toInt(&ok);
        return ok ? n : -1;
    };
    auto valor = [](const QString& T) {
        // Dots are thousands separators here and are removed before the conversion. Text that is
        // still not a number gives -1, which callers testing for 0 or more treat as absent.
        QString t = Trim(T);
        t.remove(u'.');
        double v = 0;
        return TryStrToFloat(t, v) ? v : -1.0;
    };
    const QString l = linhas.at(i);
    // The line has fixed columns: the reduction number at 0, the restart counter at 11, the
    // document counter at 16 and a date at 27 with separators between day, month and year.
    z.CRZ = inteiro(l.mid(0, 4));
    z.CRO = inteiro(l.mid(11, 3));
    z.COO = inteiro(l.mid(16, 9));
    const QString d = l.mid(27, 19);
    z.SetDataDoMovimento(QDate(d.mid(6, 4).toInt(), d.mid(3, 2).toInt(), d.left(2).toInt()));
    if (i + 2 < linhas.size()) {
        const QString l2 = linhas.at(i + 2);
        z.CFC = inteiro(l2.left(6));
        z.ValorVendaBruta = valor(l2.mid(7));
    }
    QList<QPair<QString, double>> totais;
    // The totals are printed in two columns of 24 characters, each a name, an equals sign and a
    // value. A rule of at least 40 dashes ends the block, and halves without an equals sign are
    // ignored.
    for (qsizetype k = i + 3; k < linhas.size() && !linhas.at(k).contains(QString(40, u'-')); ++k)
        for (const QString& metade : {linhas.at(k).left(24), linhas.at(k).mid(24, 24)}) {
            const qsizetype igual = metade.indexOf(u'=');
            if (igual >= 0)
                totais.append({Trim(metade.left(igual)), valor(metade.mid(igual + 1))});
        }
    // A name is consumed by its first lookup.
    auto acha = [&](const QString& Nome) {
        for (qsizetype k = 0; k < totais.size(); ++k)
            if (totais.at(k).first == Nome)
                return totais.takeAt(k).second;
        return -1.0;
    };
    const struct {
        const char* Nome;
        double TZIVoECFDadosRZ::*Campo;
    } simples[] = {{"DT", &TZIVoECFDadosRZ::DescontoICMS},      {"DS", &TZIVoECFDadosRZ::DescontoISSQN},
                   {"AT", &TZIVoECFDadosRZ::AcrescimoICMS},     {"AS", &TZIVoECFDadosRZ::AcrescimoISSQN},
                   {"CT", &TZIVoECFDadosRZ::CancelamentoICMS},  {"CS", &TZIVoECFDadosRZ::CancelamentoISSQN}};
    // Only totals that were printed replace a field, so a name not found does not write -1 into
    // the data.
    for (const auto& s : simples) {
        const double v = acha(QLatin1String(s.Nome));
        if (v >= 0)
            z.*s.Campo = v;
    }
    if (fpAliquotas)
        for (const TZIVoECFAliquota* a : *fpAliquotas) {
            auto* copia = new TZIVoECFAliquota;
            copia->Assign(*a);
            // The name is rebuilt the way the reading prints it, with two digits before the
            // separator: rate 7 of type T starts with T07 and ends with a percent sign.
            const QString nome = QString(a->Tipo()) +
                                 FormatFloat(QStringLiteral("00.00"), a->Aliquota()) + u'%';
            const double v = acha(nome);
            if (v >= 0)
                copia->SetTotal(v);
            z.AdicionaAliquota(copia);
        }
    // Runs last over the names still in the list, with the same lookup, which gives -1 for an
    // absent one as AplicaNaoTributados expects.
    AplicaNaoTributados(z, acha);
}
