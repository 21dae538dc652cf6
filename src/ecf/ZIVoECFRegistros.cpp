// The rows of the fiscal printer's tables and their lists.

#include "ZIVoECFRegistros.h"

#include "Decimal.h"
#include "Formatacao.h"
#include "Textos.h"
#include "ZIVoECFTipos.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>

// ---------------------------------------------------------------------------
// Rows

namespace {
// Shared by the type setters of the rate rows and of the non-taxed totalizer rows.
const QString MsgTipoInvalido =
    QStringLiteral("Valores válidos para TZIVoECFAliquota.Tipo: \"T\" - ICMS ou \"S\" - ISS");

// The fields of a row's text form.
QStringList Campos(const QString& Texto) { return Texto.split(u'|'); }

// A total as the text form writes it: 2 decimals, half to even, shortest text.
QString TextoTotal(double Total) { return FloatToStr(ArredondaDecimais(Total, 2, raMeioPar)); }

// A type field of the text form: its first character; an empty field is a blank.
QChar PrimeiroCaractere(const QString& Campo) { return Campo.isEmpty() ? QChar(u' ') : Campo.at(0); }

// In this format "nn" stands for minutes, as "mm" is the month. Fractions of a second are not
// kept.
QString TextoData(const QDateTime& Data) { return FormatDateTime(QStringLiteral("dd/mm/yyyy hh:nn:ss"), Data); }
}  // namespace

void TZIVoECFAliquota::SetTipo(QChar Valor)
{
    // Lower case is accepted and a blank counts as T, so an empty type field in the text form
    // loads as T.
    QChar t = Valor.toUpper();
    if (t == u' ')
        t = u'T';
    // Checked before the assignment, so a refused value leaves the current type as it was.
    if (t != u'T' && t != u'S')
        throw EZIVoECFErro(MsgTipoInvalido);
    fpTipo = t;
}

// The closing separator gives one more, empty field when the text is split again: five values come
// back as six parts. SetAsString therefore asks for a minimum number of parts, not an exact one.
QString TZIVoECFAliquota::AsString() const
{
    return QString::number(fpSequencia) + u'|' + fpIndice + u'|' + FloatToStr(fpAliquota) + u'|' + fpTipo + u'|' +
           TextoTotal(fpTotal) + u'|';
}

void TZIVoECFAliquota::SetAsString(const QString& Valor)
{
    const QStringList c = Campos(Valor);
    // A text with too few fields is ignored without an error, and the row keeps all its values.
    if (c.size() < 5)
        return;
    fpSequencia = quint8(StrToInt(c[0]));
    fpIndice = c[1];
    fpAliquota = StrToFloat(c[2]);
    // Goes through the setter so that loaded text obeys the same rule as a direct assignment.
    SetTipo(PrimeiroCaractere(c[3]));
    fpTotal = StrToFloat(c[4]);
}

// The sequence number is copied too, so the row takes over the other row's number and not one from
// its own place in a list.
void TZIVoECFAliquota::Assign(const TZIVoECFAliquota& Outra)
{
    fpSequencia = Outra.fpSequencia;
    fpIndice = Outra.fpIndice;
    fpAliquota = Outra.fpAliquota;
    fpTipo = Outra.fpTipo;
    fpTotal = Outra.fpTotal;
}

void TZIVoECFTotalizadorNaoTributado::SetTipo(QChar Valor)
{
    // Stricter than the setter of the rate rows: neither lower case nor a blank is converted, so
    // "t" or an empty type field raises the error.
    if (Valor != u'T' && Valor != u'S')
        throw EZIVoECFErro(MsgTipoInvalido);
    fpTipo = Valor;
}

QString TZIVoECFTotalizadorNaoTributado::AsString() const
{
    return fpIndice + u'|' + fpTipo + u'|' + TextoTotal(fpTotal) + u'|';
}

void TZIVoECFTotalizadorNaoTributado::SetAsString(const QString& Valor)
{
    const QStringList c = Campos(Valor);
    if (c.size() < 3)
        return;
    fpIndice = c[0];
    SetTipo(PrimeiroCaractere(c[1]));
    fpTotal = StrToFloat(c[2]);
}

void TZIVoECFTotalizadorNaoTributado::Assign(const TZIVoECFTotalizadorNaoTributado& Outro)
{
    fpIndice = Outro.fpIndice;
    fpTipo = Outro.fpTipo;
    fpTotal = Outro.fpTotal;
}

// Fields are joined without escaping, so a '|' inside the description would shift the fields after
// it when the text is read back.
QString TZIVoECFFormaPagamento::AsString() const
{
    return fpIndice + u'|' + fpDescricao + u'|' + BoolToStr(fpPermiteVinculado) + u'|' + TextoTotal(fpTotal) + u'|' +
           TextoData(fpData) + u'|' + fpTipoDoc + u'|';
}

void TZIVoECFFormaPagamento::SetAsString(const QString& Valor)
{
    const QStringList c = Campos(Valor);
    if (c.size() < 6)
        return;
    fpIndice = c[0];
    fpDescricao = c[1];
    // The order of the fields must match AsString: index, description, linked flag, total, date,
    // document type.
    fpPermiteVinculado = StrToBool(c[2]);
    fpTotal = StrToFloat(c[3]);
    fpData = StrToDateTime(c[4]);
    fpTipoDoc = c[5];
}

void TZIVoECFFormaPagamento::Assign(const TZIVoECFFormaPagamento& Outra)
{
    fpIndice = Outra.fpIndice;
    fpDescricao = Outra.fpDescricao;
    fpPermiteVinculado = Outra.fpPermiteVinculado;
    fpTotal = Outra.fpTotal;
    fpData = Outra.fpData;
    fpTipoDoc = Outra.fpTipoDoc;
}

// Written without a closing separator, unlike the other rows; SetAsString splits it into exactly
// the three parts it needs.
QString TZIVoECFRelatorioGerencial::AsString() const
{
    return fpIndice + u'|' + fpDescricao + u'|' + QString::number(fpContador);
}

void TZIVoECFRelatorioGerencial::SetAsString(const QString& Valor)
{
    const QStringList c = Campos(Valor);
    if (c.size() < 3)
        return;
    fpIndice = c[0];
    fpDescricao = c[1];
    fpContador = StrToInt(c[2]);
}

void TZIVoECFRelatorioGerencial::Assign(const TZIVoECFRelatorioGerencial& Outro)
{
    fpIndice = Outro.fpIndice;
    fpDescricao = Outro.fpDescricao;
    fpContador = Outro.fpContador;
}

QString TZIVoECFComprovanteNaoFiscal::AsString() const
{
    // The payment form sits between the linked flag and the total, so the total is field 4 here
    // and field 3 in TZIVoECFFormaPagamento.
    return fpIndice + u'|' + fpDescricao + u'|' + BoolToStr(fpPermiteVinculado) + u'|' + fpFormaPagamento + u'|' +
           TextoTotal(fpTotal) + u'|' + QString::number(fpContador) + u'|';
}

void TZIVoECFComprovanteNaoFiscal::SetAsString(const QString& Valor)
{
    const QStringList c = Campos(Valor);
    if (c.size() < 6)
        return;
    fpIndice = c[0];
    fpDescricao = c[1];
    fpPermiteVinculado = StrToBool(c[2]);
    fpFormaPagamento = c[3];
    fpTotal = StrToFloat(c[4]);
    fpContador = StrToInt(c[5]);
}

void TZIVoECFComprovanteNaoFiscal::Assign(const TZIVoECFComprovanteNaoFiscal& Outro)
{
    fpIndice = Outro.fpIndice;
    fpDescricao = Outro.fpDescricao;
    fpPermiteVinculado = Outro.fpPermiteVinculado;
    fpFormaPagamento = Outro.fpFormaPagamento;
    fpTotal = Outro.fpTotal;
    fpContador = Outro.fpContador;
}

// ---------------------------------------------------------------------------
// Lists

TZIVoECFAliquota* TZIVoECFAliquotas::New()
{
    // The row is handed to the list before it is returned, so the caller fills in a row that is
    // already in the list and must not delete it.
    auto* a = new TZIVoECFAliquota;
    Add(a);
    return a;
}

// The number comes from the list's count at this moment and replaces whatever sequence the row
// carried before.
void TZIVoECFAliquotas::Adicionado(TZIVoECFAliquota* Item) { Item->SetSequencia(quint8(Count())); }

TZIVoECFTotalizadorNaoTributado* TZIVoECFTotalizadoresNaoTributados::New()
{
    auto* t = new TZIVoECFTotalizadorNaoTributado;
    Add(t);
    return t;
}

TZIVoECFFormaPagamento* TZIVoECFFormasPagamento::New()
{
    auto* f = new TZIVoECFFormaPagamento;
    Add(f);
    return f;
}

// Sorts by date and then by description. The list holds smart pointers, so only these are moved
// and pointers to the rows stay valid, while positions in the list change.
void TZIVoECFFormasPagamento::Ordenar()
{
    // Brazilian collation places accented letters where a reader expects them, where a plain
    // comparison of character codes would put them after z.
    QCollator colacao{QLocale(QLocale::Portuguese, QLocale::Brazil)};
    colacao.setCaseSensitivity(Qt::CaseInsensitive);
    auto chave = [](const TZIVoECFFormaPagamento* f) {
        // The date has a fixed width of eight digits with the year first, so comparing text also
        // compares dates: "20240105Pix" comes before "20240110Cheque". The time of day is left
        // out, so rows of one day are ordered by description.
        return FormatDateTime(QStringLiteral("yyyymmdd"), f->Data()) + Trim(f->Descricao());
    };
    // The stable sort keeps rows with equal keys, such as "Pix" and "PIX" on the same day, in
    // their earlier order.
    std::stable_sort(FItens.begin(), FItens.end(), [&](const auto& a, const auto& b) {
        return colacao.compare(chave(a.get()), chave(b.get())) < 0;
    });
}

