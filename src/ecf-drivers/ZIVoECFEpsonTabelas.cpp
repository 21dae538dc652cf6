// The Epson driver's tables: tax rates, payment methods, non-fiscal receipt kinds and
// management reports, their totals and their programming.

#include "ZIVoECFEpson.h"

#include "Decimal.h"
#include "Textos.h"

namespace {
// Fills the driver's four lists from the printer and programs new entries into them. Each loader
// runs the base class loader first, sends four-digit commands through Envia, reads the answer from
// EpsonResposta and adds one entry per slot or group of fields. If anything fails on the way, the
// list is dropped and the error goes on, so that a half-filled list never passes for a loaded one.
// Programming a rate, receipt kind or report ends by reading its list again from the printer,
// while a new payment method is added to the loaded list locally.
QByteArray Slot(int Numero) { return QByteArray::number(Numero); }
}  // namespace

// Amounts arrive as whole hundredths: "1850" gives 18.50. An empty or non-numeric field gives 0.0,
// so the caller can't tell it from a real zero.
double TZIVoECFEpson::Valor(const QByteArray& Campo)
{
    bool ok = false;
    const qint64 n = Campo.trimmed().toLongLong(&ok);
    return ok ? ArredondaDecimais(double(n) / 100.0, 2, raMeioAcima) : 0.0;
}

// Padrao comes back for an empty field, for text that is no number and for a number too large for
// an int.
int TZIVoECFEpson::Inteiro(const QByteArray& Campo, int Padrao)
{
    bool ok = false;
    const int n = Campo.trimmed().toInt(&ok);
    return ok ? n : Padrao;
}

// The reverse of Valor, done on the formatted text: 18.5 becomes "18.50", then "1850". The last
// trip through a number drops leading zeros, so 0.07 goes from "007" to "7".
QByteArray TZIVoECFEpson::Centesimos(double Valor)
{
    QByteArray t = QByteArray::number(ArredondaDecimais(Valor, 2, raMeioAcima), 'f', 2);
    t.replace('.', "");
    return QByteArray::number(t.toLongLong());
}

// ---- tax rates

void TZIVoECFEpson::CarregaAliquotas()
{
    TZIVoECFClass::CarregaAliquotas();
    try {
        Envia(QStringLiteral("0542"));
        const QList<QByteArray> p = EpsonResposta().Params();
        // The answer is a flat run of triples: code, rate, total. The integer division ignores an
        // incomplete group at the end, so seven fields give two rates.
        for (int i = 0; i < p.size() / 3; ++i) {
            TZIVoECFAliquota* a = fpAliquotas->New();
            const QString codigo = QString::fromLatin1(p.at(3 * i));
            a->SetIndice(codigo);
            // The type is the first letter of the code; an empty code counts as T, since at(0)
            // needs at least one character.
            a->SetTipo(codigo.isEmpty() ? QChar(u'T') : codigo.at(0));
            a->SetAliquota(Valor(p.at(3 * i + 1)));
            a->SetTotal(Valor(p.at(3 * i + 2)));
        }
    } catch (...) {
        fpAliquotas.reset();
        throw;
    }
}

// The totals come in the same answer as the rates, so the whole list is read again.
void TZIVoECFEpson::LerTotaisAliquota() { CarregaAliquotas(); }

void TZIVoECFEpson::ProgramaAliquota(double Aliquota, QChar Tipo, const QString& Posicao)
{
    Q_UNUSED(Posicao);
    // S in either case selects extension 0001, any other type 0000. No position is sent, so the
    // reload below is what brings in the code the new rate got.
    Envia(QStringLiteral("0540"), Tipo.toUpper() == u'S' ? QStringLiteral("0001") : QStringLiteral("0000"),
          {Centesimos(Aliquota)});
    CarregaAliquotas();
    LimparCache(true);
}

// Rewrites the requested rate into the form of the printer's codes before the base class search,
// and hands the rewritten code back through AliquotaICMS, whether or not a rate was found.
TZIVoECFAliquota* TZIVoECFEpson::AchaICMSAliquota(QString& AliquotaICMS)
{
    QString t = AliquotaICMS;
    const QString dois = t.left(2).toUpper();
    // The three S pairs must be tested before the general S or T case: "SF" has to become "FS",
    // not "TSF". In the general case "T18" becomes "TT18" and "S05" becomes "TS05".
    if (dois == QLatin1String("SF"))
        t = QStringLiteral("FS");
    else if (dois == QLatin1String("SN"))
        t = QStringLiteral("NS");
    else if (dois == QLatin1String("SI"))
        t = QStringLiteral("IS");
    else if (!t.isEmpty() && (t.at(0).toUpper() == u'S' || t.at(0).toUpper() == u'T'))
        t = QStringLiteral("T") + t.left(3);

    TZIVoECFAliquota* r = TZIVoECFClass::AchaICMSAliquota(t);
    if (!t.isEmpty() && (t.at(0) == u'F' || t.at(0) == u'I' || t.at(0) == u'N'))
        t = t.size() > 1 && t.at(1) == u'S' ? t.left(2) : t.left(1);
    AliquotaICMS = t;
    return r;
}

// ---- payment methods

void TZIVoECFEpson::CarregaFormasPagamento()
{
    TZIVoECFClass::CarregaFormasPagamento();
    int esperadas = 20;
    try {
        Envia(QStringLiteral("0901"));
        esperadas = Inteiro(EpsonResposta().Params().value(0), 20);
    } catch (const Exception&) {
        // Without a count from the printer all 20 slots are asked for.
        esperadas = 20;
    }
    try {
        // Never beyond the printer's 20 slots, whatever count it gave.
        int achadas = 0;
        // Used slots may have gaps, so the loop counts the entries found, not the slots tried:
        // with a count of 3 and slots 1, 2 and 5 in use it stops after slot 5.
        for (int slot = 1; slot <= 20 && achadas < esperadas; ++slot) {
            try {
                Envia(QStringLiteral("050D"), QStringLiteral("0000"), {Slot(slot)});
            } catch (const Exception& E) {
                // This code is taken as an unused slot, which is skipped without being counted;
                // any other error ends the load.
                if (E.Message().contains(QLatin1String("090C")))
                    continue;
                throw;
            }
            const QList<QByteArray>& p = EpsonResposta().Params();
            TZIVoECFFormaPagamento* f = fpFormasPagamento->New();
            f->SetIndice(QString::number(slot));
            f->SetDescricao(DecodificarPaginaDeCodigoECF(p.value(0)));
            f->SetPermiteVinculado(p.value(1) == "S");
            ++achadas;
        }
    } catch (...) {
        fpFormasPagamento.reset();
        throw;
    }
}

void TZIVoECFEpson::LerTotaisFormaPagamento()
{
    TZIVoECFFormasPagamento* lista = FormasPagamento();
    if (!lista)
        return;
    for (TZIVoECFFormaPagamento* f : *lista) {
        // The index of an entry is its slot number, so it can go back to the printer as the
        // parameter. If a request fails, the entries before it keep their new totals.
        Envia(QStringLiteral("0902"), QStringLiteral("0000"), {f->Indice().toLatin1()});
        f->SetTotal(Valor(EpsonResposta().Params().value(1)));
    }
}

void TZIVoECFEpson::ProgramaFormaPagamento(QByteArray& Descricao, bool PermiteVinculado, const QString& Posicao)
{
    bool ok = false;
    int slot = Trim(Posicao).toInt(&ok);
    if (!ok || slot < 1 || slot > 20) {
        slot = 0;
        // Without a valid position from 1 to 20 the first free slot is taken, starting at 2: with
        // 2 and 3 in use it is 4. Slot 1 is used only when the caller asks for it.
        for (int s = 2; s <= 20 && slot == 0; ++s)
            if (!AchaFPGIndice(QString::number(s)))
                slot = s;
        if (slot == 0)
            throw EZIVoECFErro(QStringLiteral("Não há espaço para programar novas Formas de Pagamento"));
    }
    // Cut to 15 bytes in a copy; the caller's text stays as it was, unlike in
    // ProgramaRelatorioGerencial.
    const QByteArray descricao = Descricao.left(15);
    Envia(QStringLiteral("050C"), PermiteVinculado ? QStringLiteral("0001") : QStringLiteral("0000"),
          {Slot(slot), descricao});
    if (fpFormasPagamento) {
        TZIVoECFFormaPagamento* f = fpFormasPagamento->New();
        f->SetIndice(QString::number(slot));
        f->SetDescricao(DecodificarPaginaDeCodigoECF(descricao));
        f->SetPermiteVinculado(PermiteVinculado);
    }
    LimparCache(true);
}

// ---- non-fiscal receipt kinds

void TZIVoECFEpson::CarregaComprovantesNaoFiscais()
{
    TZIVoECFClass::CarregaComprovantesNaoFiscais();
    try {
        for (int slot = 1; slot <= 20; ++slot) {
            try {
                Envia(QStringLiteral("0902"), QStringLiteral("0001"), {Slot(slot)});
            } catch (const Exception& E) {
                // This code is taken as an unused slot. There is no count to stop at here, so all
                // 20 slots are tried.
                if (E.Message().contains(QLatin1String("0701")))
                    continue;
                throw;
            }
            const QList<QByteArray>& p = EpsonResposta().Params();
            // Also makes sure that fields 0 to 2 exist for the at() calls below.
            if (p.size() <= 2)
                continue;
            auto* c = new TZIVoECFComprovanteNaoFiscal;
            c->SetIndice(QString::number(slot));
            c->SetDescricao(DecodificarPaginaDeCodigoECF(p.at(0)));
            c->SetTotal(Valor(p.at(1)));
            c->SetContador(Inteiro(p.at(2)));
            fpComprovantesNaoFiscais->Add(c);
        }
    } catch (...) {
        fpComprovantesNaoFiscais.reset();
        throw;
    }
}

void TZIVoECFEpson::LerTotaisComprovanteNaoFiscal() { CarregaComprovantesNaoFiscais(); }

void TZIVoECFEpson::ProgramaComprovanteNaoFiscal(QByteArray& Descricao, const QString& Tipo, const QString& Posicao)
{
    Q_UNUSED(Tipo);
    Q_UNUSED(Posicao);
    // Neither kind nor position is sent; the reload shows which slot the printer used.
    Envia(QStringLiteral("0572"), QStringLiteral("0000"), {Descricao});
    CarregaComprovantesNaoFiscais();
    LimparCache(true);
}

TZIVoECFComprovanteNaoFiscal* TZIVoECFEpson::AchaCNFDescricao(const QString& Descricao, bool BuscaExata,
                                                             bool IgnorarCase)
{
    // The printer calls the cash top-up kind "FUNDO DE TROCO".
    const QString d = Trim(Descricao).toUpper() == QLatin1String("SUPRIMENTO") ? QStringLiteral("FUNDO DE TROCO")
                                                                               : Descricao;
    // Only the whole word is swapped, in any case and with blanks around it; other descriptions go
    // on untrimmed.
    return TZIVoECFClass::AchaCNFDescricao(d, BuscaExata, IgnorarCase);
}

// ---- management reports

void TZIVoECFEpson::CarregaRelatoriosGerenciais()
{
    TZIVoECFClass::CarregaRelatoriosGerenciais();
    try {
        Envia(QStringLiteral("0901"), QStringLiteral("0002"));
        const int n = Inteiro(EpsonResposta().Params().value(0));
        // Slots are taken to be filled without gaps from 1 to n, so an error on any of them ends
        // the load.
        for (int slot = 1; slot <= n; ++slot) {
            Envia(QStringLiteral("0902"), QStringLiteral("0002"), {Slot(slot)});
            const QList<QByteArray>& p = EpsonResposta().Params();
            auto* r = new TZIVoECFRelatorioGerencial;
            r->SetIndice(QString::number(slot));
            r->SetDescricao(DecodificarPaginaDeCodigoECF(p.value(0)));
            r->SetContador(Inteiro(p.value(1)));
            fpRelatoriosGerenciais->Add(r);
        }
    } catch (...) {
        fpRelatoriosGerenciais.reset();
        throw;
    }
}

void TZIVoECFEpson::LerTotaisRelatoriosGerenciais() { CarregaRelatoriosGerenciais(); }

void TZIVoECFEpson::ProgramaRelatorioGerencial(QByteArray& Descricao, const QString& Posicao)
{
    Q_UNUSED(Posicao);
    // Read again first, so that the duplicate test runs against what the printer holds now.
    CarregaRelatoriosGerenciais();
    // This changes the caller's text too: trimmed, then cut to 15 bytes, the same form the
    // duplicate test uses.
    Descricao = Descricao.trimmed().left(15);
    if (AchaRGDescricao(DecodificarPaginaDeCodigoECF(Descricao), true, true))
        throw EZIVoECFErro(
            QStringLiteral("Relatório Gerencial (%1) já existe.").arg(DecodificarPaginaDeCodigoECF(Descricao)));
    // The name goes out padded to exactly 15 bytes: "VENDAS" is followed by nine blanks.
    Envia(QStringLiteral("0570"), QStringLiteral("0000"), {Descricao.leftJustified(15, ' ', true)});
    CarregaRelatoriosGerenciais();
}
