// The ESC/ECF driver's tables: tax rates, non-taxed totalizers, payment methods,
// management reports and non-fiscal receipt kinds, each read from one register, their
// totals from another, and their programming.

#include "ZIVoECFEscECF.h"

#include "Textos.h"

namespace {
// Keeps the driver's in-memory tables in step with the printer. Every loader requests a register,
// then cuts the flat parameter list in EscECFResposta() into fixed-size groups, one per table
// entry. That reply object is shared, so a method that needs a table loads it before asking for
// its own register or building its command. The programming methods take a position from the
// loaded list, send the definition and reload the table, so the lists hold what the printer
// reports. Integer fields go through a parser that falls back to a default when the text is no
// number.
int Inteiro(const QByteArray& Campo, int Padrao = 0)
{
    bool ok = false;
    const int n = Campo.trimmed().toInt(&ok);
    return ok ? n : Padrao;
}

// Runs Carrega; when it fails the list goes (the next use loads it anew).
template <class TLista, class F>
void CarregaLista(std::unique_ptr<TLista>& Lista, F Carrega)
{
    try {
        Carrega();
    } catch (...) {
        // Without this a half-filled list would stay and pass for a complete table in the null
        // tests of the other methods.
        Lista.reset();
        throw;
    }
}
}  // namespace

// Gives the position to program. A numeric Posicao wins; otherwise it is the last entry's index
// plus one, so "05" gives 6. An index that is no number falls back to the entry count: rate
// indices start with the type letter, so three rates ending in "T03" give 4 by that way. A null or
// empty list gives 1.
template <class TLista>
int TZIVoECFEscECF::ProximaPosicao(TLista* Lista, const QString& Posicao)
{
    int pos = 1;
    if (Lista && Lista->Count() > 0)
        pos = Inteiro(Lista->Item(Lista->Count() - 1).Indice().toLatin1(), Lista->Count()) + 1;
    if (!Trim(Posicao).isEmpty())
        pos = Inteiro(Posicao.toLatin1(), pos);
    return pos;
}

// ---- tax rates

void TZIVoECFEscECF::CarregaAliquotas()
{
    try {
        // Asked before the base class call, so a failure that is rethrown leaves fpAliquotas
        // untouched here.
        RetornaInfoECF(QStringLiteral("5"));
    } catch (const EZIVoECFSemResposta&) {
        // An Epson printer without rates refuses the register with an invalid parameter.
        const TZIVoECFEscECFResposta& r = EscECFResposta();
        if (!(IsEpson() && r.CAT() == 2 && r.RET().ECF() == 1))
            throw;
        // Only the base class part runs, no entries are read, and the refusal is not passed on to
        // the caller.
        TZIVoECFClass::CarregaAliquotas();
        return;
    }
    TZIVoECFClass::CarregaAliquotas();
    CarregaLista(fpAliquotas, [&] {
        const QList<QByteArray> p = EscECFResposta().Params();
        // Four parameters make one rate: number, type, percentage digits and total. "01", "T" and
        // "1800" give index "T01" and 18.00 percent, as the digits count hundredths. The integer
        // division leaves out an incomplete last group.
        for (int i = 0; i < p.size() / 4; ++i) {
            const QString tipo = QString::fromLatin1(p.at(4 * i + 1));
            TZIVoECFAliquota* a = fpAliquotas->New();
            a->SetTipo(tipo.isEmpty() ? QChar(u' ') : tipo.at(0));
            a->SetIndice(tipo.left(1) + QString::fromLatin1(p.at(4 * i)));
            a->SetAliquota(double(SoNumeros(QString::fromLatin1(p.at(4 * i + 2))).toLongLong()) / 100.0);
            a->SetTotal(Valor(p.at(4 * i + 3)));
        }
    });
}

// Register 5 carries the totals beside the rates, so reading the totals means reloading the whole
// table.
void TZIVoECFEscECF::LerTotaisAliquota() { CarregaAliquotas(); }

TZIVoECFAliquota* TZIVoECFEscECF::AchaICMSAliquota(QString& AliquotaICMS)
{
    if (!AliquotaICMS.isEmpty()) {
        const QChar c = AliquotaICMS.at(0);
        // Rewrites the caller's string from one letter and a number to a doubled letter and two
        // digits: "T1" becomes "TT01", "S12" becomes "SS12". Texts starting with other letters
        // reach the base class unchanged.
        if (c.toUpper() == u'T' || c.toUpper() == u'S')
            AliquotaICMS = QString(c) + c + AliquotaICMS.mid(1, 2).rightJustified(2, u'0');
    }
    return TZIVoECFClass::AchaICMSAliquota(AliquotaICMS);
}

void TZIVoECFEscECF::ProgramaAliquota(double Aliquota, QChar Tipo, const QString& Posicao)
{
    if (!fpAliquotas)
        CarregaAliquotas();
    const int pos = ProximaPosicao(fpAliquotas.get(), Posicao);
    EscECFComando().SetCMD(81);
    EscECFComando().AddParamInteger(pos);
    EscECFComando().AddParamString(QString(Tipo).toLatin1());
    // A scratch command that is not sent: it only formats the percentage with two decimals, so
    // that the text can be left-padded with zeros to four characters before it joins the real
    // command.
    TZIVoECFEscECFComando valor;
    valor.AddParamDouble(Aliquota, 2);
    EscECFComando().AddParamString(valor.Params().first().rightJustified(4, '0'));
    EnviaEscECF();
    CarregaAliquotas();
}

// ---- non-taxed totalizers

void TZIVoECFEscECF::CarregaTotalizadoresNaoTributados()
{
    fpTotalizadoresNaoTributados = std::make_unique<TZIVoECFTotalizadoresNaoTributados>();
    // The request runs inside the guarded part, so a failed read also drops the list just created;
    // otherwise an empty table would look loaded.
    CarregaLista(fpTotalizadoresNaoTributados, [&] {
        RetornaInfoECF(QStringLiteral("6|0"));
        const QList<QByteArray> p = EscECFResposta().Params();
        for (int i = 0; i + 1 < p.size(); i += 2) {
            const QString indice = QString::fromLatin1(p.at(i));
            TZIVoECFTotalizadorNaoTributado* t = fpTotalizadoresNaoTributados->New();
            t->SetIndice(indice);
            // An S anywhere in the index decides the type: "FS1" gets S, "F1" gets T.
            t->SetTipo(indice.contains(u'S') ? QChar(u'S') : QChar(u'T'));
            t->SetTotal(Valor(p.at(i + 1)));
        }
    });
}

void TZIVoECFEscECF::LerTotaisTotalizadoresNaoTributados() { CarregaTotalizadoresNaoTributados(); }

// ---- payment methods

void TZIVoECFEscECF::CarregaFormasPagamento()
{
    RetornaInfoECF(QStringLiteral("14"));
    TZIVoECFClass::CarregaFormasPagamento();
    CarregaLista(fpFormasPagamento, [&] {
        const QList<QByteArray> p = EscECFResposta().Params();
        for (int i = 0; i < p.size() / 3; ++i) {
            TZIVoECFFormaPagamento* f = fpFormasPagamento->New();
            f->SetIndice(QString::fromLatin1(p.at(3 * i)));
            f->SetDescricao(DecodificarPaginaDeCodigoECF(p.at(3 * i + 1)));
            f->SetPermiteVinculado(p.at(3 * i + 2) == "1");
        }
    });
}

void TZIVoECFEscECF::LerTotaisFormaPagamento()
{
    if (!fpFormasPagamento)
        CarregaFormasPagamento();
    RetornaInfoECF(QStringLiteral("7"));
    const QList<QByteArray> p = EscECFResposta().Params();
    // The index passes through a number, so "01" is looked up as "1". Reply entries without a
    // match are skipped, and a method absent from the reply keeps its earlier total.
    for (int i = 0; i < p.size() / 2; ++i)
        if (TZIVoECFFormaPagamento* f = AchaFPGIndice(QString::number(Inteiro(p.at(2 * i)))))
            f->SetTotal(Valor(p.at(2 * i + 1)));
}

void TZIVoECFEscECF::ProgramaFormaPagamento(QByteArray& Descricao, bool PermiteVinculado, const QString& Posicao)
{
    if (!fpFormasPagamento)
        CarregaFormasPagamento();
    // Written back to the caller, who then holds the text as it was sent.
    Descricao = AjustarDescricao(Descricao);
    Envia(84, {QByteArray::number(ProximaPosicao(fpFormasPagamento.get(), Posicao)), Descricao,
               PermiteVinculado ? "1" : "0"});
    CarregaFormasPagamento();
}

TZIVoECFFormaPagamento* TZIVoECFEscECF::AchaFPGDescricao(const QString& Descricao, bool BuscaExata, bool IgnorarCase,
                                                         bool IgnorarAcentos)
{
    // The search text takes the same adjustment that ProgramaFormaPagamento applies before
    // sending. It works on code page bytes, hence the encoding and decoding around it. Without it,
    // a text that the adjustment changes would not match the programmed name.
    const QString d = DecodificarPaginaDeCodigoECF(AjustarDescricao(CodificarPaginaDeCodigoECF(Descricao)));
    return TZIVoECFClass::AchaFPGDescricao(d, BuscaExata, IgnorarCase, IgnorarAcentos);
}

// ---- management reports

void TZIVoECFEscECF::CarregaRelatoriosGerenciais()
{
    RetornaInfoECF(QStringLiteral("13"));
    TZIVoECFClass::CarregaRelatoriosGerenciais();
    CarregaLista(fpRelatoriosGerenciais, [&] {
        const QList<QByteArray> p = EscECFResposta().Params();
        for (int i = 0; i < p.size() / 2; ++i) {
            auto* r = new TZIVoECFRelatorioGerencial;
            // Added before it is filled, so a failure while decoding leaves it in the list that
            // CarregaLista drops.
            fpRelatoriosGerenciais->Add(r);
            r->SetIndice(QString::fromLatin1(p.at(2 * i)));
            r->SetDescricao(DecodificarPaginaDeCodigoECF(p.at(2 * i + 1)));
        }
    });
}

void TZIVoECFEscECF::LerTotaisRelatoriosGerenciais()
{
    if (!fpRelatoriosGerenciais)
        CarregaRelatoriosGerenciais();
    RetornaInfoECF(QStringLiteral("2"));
    const QList<QByteArray> p = EscECFResposta().Params();
    // The index is looked up as received, without the number conversion used for payment methods.
    for (int i = 0; i < p.size() / 2; ++i)
        if (TZIVoECFRelatorioGerencial* r = AchaRGIndice(QString::fromLatin1(p.at(2 * i))))
            r->SetContador(Inteiro(p.at(2 * i + 1)));
}

void TZIVoECFEscECF::ProgramaRelatorioGerencial(QByteArray& Descricao, const QString& Posicao)
{
    if (!fpRelatoriosGerenciais)
        CarregaRelatoriosGerenciais();
    Descricao = AjustarDescricao(Descricao);
    Envia(86, {QByteArray::number(ProximaPosicao(fpRelatoriosGerenciais.get(), Posicao)), Descricao});
    CarregaRelatoriosGerenciais();
}

TZIVoECFRelatorioGerencial* TZIVoECFEscECF::AchaRGDescricao(const QString& Descricao, bool BuscaExata,
                                                            bool IgnorarCase)
{
    const QString d = DecodificarPaginaDeCodigoECF(AjustarDescricao(CodificarPaginaDeCodigoECF(Descricao)));
    return TZIVoECFClass::AchaRGDescricao(d, BuscaExata, IgnorarCase);
}

// ---- non-fiscal receipt kinds

void TZIVoECFEscECF::CarregaComprovantesNaoFiscais()
{
    RetornaInfoECF(QStringLiteral("12"));
    TZIVoECFClass::CarregaComprovantesNaoFiscais();
    CarregaLista(fpComprovantesNaoFiscais, [&] {
        const QList<QByteArray> p = EscECFResposta().Params();
        for (int i = 0; i < p.size() / 2; ++i) {
            auto* c = new TZIVoECFComprovanteNaoFiscal;
            fpComprovantesNaoFiscais->Add(c);
            c->SetIndice(QString::fromLatin1(p.at(2 * i)));
            c->SetDescricao(DecodificarPaginaDeCodigoECF(p.at(2 * i + 1)));
        }
    });
}

void TZIVoECFEscECF::LerTotaisComprovanteNaoFiscal()
{
    if (!fpComprovantesNaoFiscais)
        CarregaComprovantesNaoFiscais();
    RetornaInfoECF(QStringLiteral("3"));
    const QList<QByteArray> p = EscECFResposta().Params();
    // Groups of three here: index, counter and total.
    for (int i = 0; i < p.size() / 3; ++i)
        if (TZIVoECFComprovanteNaoFiscal* c = AchaCNFIndice(QString::fromLatin1(p.at(3 * i)))) {
            c->SetContador(Inteiro(p.at(3 * i + 1)));
            c->SetTotal(Valor(p.at(3 * i + 2)));
        }
}

void TZIVoECFEscECF::ProgramaComprovanteNaoFiscal(QByteArray& Descricao, const QString& Tipo, const QString& Posicao)
{
    if (!fpComprovantesNaoFiscais)
        CarregaComprovantesNaoFiscais();
    Descricao = AjustarDescricao(Descricao);
    // Only the exact text "-" is sent as "S"; everything else, an empty Tipo included, goes as
    // "E".
    Envia(85, {QByteArray::number(ProximaPosicao(fpComprovantesNaoFiscais.get(), Posicao)), Descricao,
               Tipo == QLatin1String("-") ? "S" : "E"});
    CarregaComprovantesNaoFiscais();
}

TZIVoECFComprovanteNaoFiscal* TZIVoECFEscECF::AchaCNFDescricao(const QString& Descricao, bool BuscaExata,
                                                               bool IgnorarCase)
{
    const QString d = DecodificarPaginaDeCodigoECF(AjustarDescricao(CodificarPaginaDeCodigoECF(Descricao)));
    return TZIVoECFClass::AchaCNFDescricao(d, BuscaExata, IgnorarCase);
}
