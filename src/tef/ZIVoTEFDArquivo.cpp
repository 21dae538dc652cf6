// The exchange-file format: the value views, the line and the sorted line list.
#include "ZIVoTEFDClass.h"

#include "Caminhos.h"
#include "CodePage.h"
#include "Decimal.h"
#include "Formatacao.h"
#include "Relogio.h"
#include "Textos.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <unistd.h>

namespace {

// The integer of a part of the digits; -1 when the part is missing.
int Parte(const QString& Digitos, int Inicio, int Tamanho)
{
    const QString p = Digitos.mid(Inicio, Tamanho);
    // A slice that runs past the end comes back shorter, so "0102" has no year part and yields -1
    // instead of a misread number.
    if (p.size() < Tamanho)
        return -1;
    return p.toInt();
}

// A time part that counts 0 when missing or out of range.
int ParteHora(const QString& Digitos, int Inicio, int Maximo)
{
    const int v = Parte(Digitos, Inicio, 2);
    // A minute of "75" or a missing one both count as 0, so a bad time never makes the whole date
    // and time invalid.
    return (v < 0 || v > Maximo) ? 0 : v;
}

QDateTime DataHora(int Ano, int Mes, int Dia, int Hora, int Minuto, int Segundo)
{
    const QDate d(Ano, Mes, Dia);
    // The year needs its own test: a missing one arrives as -1, and QDate accepts negative years
    // as valid.
    if (Ano < 1 || !d.isValid())
        return QDateTime();
    return QDateTime(d, QTime(Hora, Minuto, Segundo));
}

QString Texto(const QDateTime& Valor, const QString& Mascara)
{
    // A zero date becomes empty text, which GravaInformacao treats as "no line for this key".
    return EhDataHoraZero(Valor) ? QString() : FormatDateTime(Mascara, Valor);
}

}  // namespace

// ---- TZIVoInformacao

int TZIVoInformacao::AsInteger() const { return StrToIntDef(fInformacao.trimmed(), 0); }

// Zero is stored as empty text, so writing it removes the field; AsInteger reads empty back as 0,
// and the round trip holds.
void TZIVoInformacao::SetAsInteger(int Valor) { fInformacao = Valor == 0 ? QString() : QString::number(Valor); }

double TZIVoInformacao::AsFloat() const
{
    // Separators are dropped and the last two digits are taken as cents: "1.234,56" becomes 123456
    // and then 1234.56, while "5" is 0.05. Text with a single decimal is therefore read by digits:
    // "10,5" gives 1.05.
    QString t = fInformacao.trimmed();
    t.remove(u',');
    t.remove(u'.');
    return StrToFloatDef(t, 0) / 100.0;
}

void TZIVoInformacao::SetAsFloat(double Valor)
{
    if (Valor == 0) {
        fInformacao.clear();
        return;
    }
    // Rounded in decimal first, so the product by 100 is an integer but for the last bit.
    const double arredondado = ArredondaDecimais(Valor, FloatDecimalDigits(), raMeioAcima);
    // llround is needed because 0.29 * 100 gives 28.999..., which a plain cast would cut to 28.
    // The minimum of three digits writes 0.05 as "005".
    fInformacao = ZerosEsquerdaMinimo(std::llround(arredondado * 100.0), 3);
}

QDateTime TZIVoInformacao::AsDate() const
{
    const QString d = SoNumeros(fInformacao);
    // The text is ddmmyyyy: "25122024" gives the year from position 4, the month from 2 and the
    // day from 0. A shorter text gives a null date.
    return DataHora(Parte(d, 4, 4), Parte(d, 2, 2), Parte(d, 0, 2), 0, 0, 0);
}

void TZIVoInformacao::SetAsDate(const QDateTime& Valor) { fInformacao = Texto(Valor, QStringLiteral("ddmmyyyy")); }

QDateTime TZIVoInformacao::AsTime() const
{
    const QString d = SoNumeros(fInformacao);
    const int h = Parte(d, 0, 2), n = Parte(d, 2, 2), s = Parte(d, 4, 2);
    // A missing part is -1 and fails this test, so "1230" without seconds gives a null value. The
    // timestamp readers below are more lenient and count such a part as 0.
    if (!QTime::isValid(h, n, s))
        return QDateTime();
    return QDateTime(DataZero, QTime(h, n, s));
}

void TZIVoInformacao::SetAsTime(const QDateTime& Valor) { fInformacao = Texto(Valor, QStringLiteral("hhnnss")); }

QDateTime TZIVoInformacao::AsTimeStamp() const
{
    const QString d = SoNumeros(fInformacao);
    // The text is ddmmhhnnss and carries no year, so the current one is filled in. "2512143000" is
    // 25 December of this year at 14:30:00.
    return DataHora(Hoje().year(), Parte(d, 2, 2), Parte(d, 0, 2), ParteHora(d, 4, 23), ParteHora(d, 6, 59),
                    ParteHora(d, 8, 59));
}

void TZIVoInformacao::SetAsTimeStamp(const QDateTime& Valor) { fInformacao = Texto(Valor, QStringLiteral("ddmmhhnnss")); }

QDateTime TZIVoInformacao::AsTimeStampSQL() const
{
    const QString d = SoNumeros(fInformacao);
    // The text is yyyymmddhhnnss; "20241225" alone is accepted and means midnight of that day.
    return DataHora(Parte(d, 0, 4), Parte(d, 4, 2), Parte(d, 6, 2), ParteHora(d, 8, 23), ParteHora(d, 10, 59),
                    ParteHora(d, 12, 59));
}

void TZIVoInformacao::SetAsTimeStampSQL(const QDateTime& Valor)
{
    fInformacao = Texto(Valor, QStringLiteral("yyyymmddhhnnss"));
}

// ---- TZIVoTEFDLinha

QString TZIVoTEFDLinha::MontaChave(int Identificacao, int Sequencia)
{
    // The sequence is cut to three characters but the identification is not: 1 and 0 give
    // "001-000", while 1234 and 1 give "1234-001". SetLinha allows for the longer form.
    return ZerosEsquerdaMinimo(Identificacao, 3) + u'-' + ZerosEsquerdaMinimo(Sequencia, 3).left(3);
}

QString TZIVoTEFDLinha::Linha() const
{
    // The raw line wins while there is one; only a line without raw text is built from the numbers
    // and the value.
    if (!fLinha.isEmpty())
        return fLinha;
    if (fIdentificacao != 0)
        return MontaChave(fIdentificacao, fSequencia) + QStringLiteral(" = ") + fInformacao.AsString();
    return QString();
}

void TZIVoTEFDLinha::SetLinha(const QString& Valor)
{
    if (Valor == fLinha)
        return;
    fLinha = Valor;
    // The added blank lets a line whose last space was trimmed, such as "001-000 =", still match
    // the separator. Its value is then empty, since mid past the end returns nothing.
    const qsizetype p = (Valor + u' ').indexOf(QLatin1String(" = "));
    if (p < 0) {
        fInformacao.SetAsString(QString());
        fIdentificacao = 0;
        fSequencia = 0;
        return;
    }
    const QString chave = Valor.left(p);
    fInformacao.SetAsString(Valor.mid(p + 3));
    // Read by position: the hyphen counts only from the fifth character on.
    qsizetype h = chave.indexOf(u'-') + 1;
    // For "899-100" h is 4, giving 899 and 100; for "1234-001" it is 5, giving 1234 and 1. A key
    // with no hyphen, or with an earlier one, is split as if the hyphen were the fourth character.
    if (h < 5)
        h = 4;
    fIdentificacao = StrToIntDef(chave.left(h - 1), 0);
    fSequencia = StrToIntDef(chave.mid(h, 3), 0);
}

QString TZIVoTEFDLinha::Chave() const
{
    if (!fLinha.isEmpty()) {
        // The key is returned as the line spells it, not rebuilt from the parsed numbers.
        const qsizetype p = fLinha.indexOf(QLatin1String(" = "));
        return p < 0 ? QString() : fLinha.left(p);
    }
    return fIdentificacao != 0 ? MontaChave(fIdentificacao, fSequencia) : QString();
}

// ---- TZIVoTEFDArquivo

QString ArquivoTEFLocal(const QString& NomeArquivo) { return CaminhoLocal(NomeArquivo.trimmed()); }

bool ArquivoTEFExiste(const QString& NomeArquivo)
{
    // A blank name is never a file, and a folder of that name does not count either.
    return !NomeArquivo.trimmed().isEmpty() && QFileInfo(ArquivoTEFLocal(NomeArquivo)).isFile();
}

void TZIVoTEFDArquivo::AdicionaLinha(const QString& Texto)
{
    // The binary search relies on the list being sorted without regard to case, an order that
    // SetConteudo sets up and this insertion keeps. A line equal but for case is already present,
    // and the older one stays.
    const auto pos = std::lower_bound(fConteudo.begin(), fConteudo.end(), Texto, [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    if (pos != fConteudo.end() && QString::compare(*pos, Texto, Qt::CaseInsensitive) == 0)
        return;
    fConteudo.insert(pos, Texto);
}

void TZIVoTEFDArquivo::SetConteudo(const QStringList& Linhas)
{
    // Sorted once (stable, so the first of lines equal but for case stays), then the
    // repeats dropped: n log n, where adding one by one would move the list each time.
    const auto menor = [](const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive) < 0; };
    const auto igual = [](const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive) == 0; };
    fConteudo = Linhas;
    std::stable_sort(fConteudo.begin(), fConteudo.end(), menor);
    // std::unique compares neighbours only, so it works because the sort has just brought equal
    // lines together; erase then cuts the leftover tail.
    fConteudo.erase(std::unique(fConteudo.begin(), fConteudo.end(), igual), fConteudo.end());
}

QString TZIVoTEFDArquivo::Texto() const
{
    QString t;
    for (const QString& l : fConteudo)
        t += l + QStringLiteral("\r\n");
    return t;
}

void TZIVoTEFDArquivo::GravarArquivo(const QString& NomeArquivo, bool DoFlushToDisk, bool Privado) const
{
    const QString local = ArquivoTEFLocal(NomeArquivo);
    // An empty list leaves an existing file untouched rather than truncating it; if there is no
    // file, an empty one is created.
    if (fConteudo.isEmpty() && QFileInfo::exists(local))
        return;
    QFile f(local);
    const QByteArray bytes = CodificaPagina(Texto(), cpSistema);
    const auto dono = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    // The permissions given to open apply only when the file is created, so setPermissions follows
    // to narrow a file that was already there.
    const bool aberto = Privado ? f.open(QIODevice::WriteOnly | QIODevice::Truncate, dono) && f.setPermissions(dono)
                                : f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    // write may only fill Qt's buffer, so a full disk can show up first in flush. The flush must
    // also come before fsync, which sees only what has reached the system.
    if (!aberto || f.write(bytes) != bytes.size() || !f.flush())
        throw EZIVoTEFDArquivo(QStringLiteral("Erro ao gravar o arquivo:\r\n") + NomeArquivo);
    if (DoFlushToDisk && ::fsync(f.handle()) != 0)
        throw EZIVoTEFDArquivo(QStringLiteral("Erro ao gravar o arquivo:\r\n") + NomeArquivo);
}

void TZIVoTEFDArquivo::LeArquivo(const QString& NomeArquivo)
{
    // Cleared before anything can fail, so after an exception the list is empty and does not hold
    // the previous file's lines.
    Clear();
    QFile f(ArquivoTEFLocal(NomeArquivo));
    if (!QFileInfo(f).isFile() || !f.open(QIODevice::ReadOnly))
        throw EZIVoTEFDArquivo(QStringLiteral("Arquivo: \r\n") + NomeArquivo + QStringLiteral("\r\nnão encontrado"));
    // One byte past the cap tells a file that is too large, also one still growing.
    const QByteArray bytes = f.read(TamanhoMaximo + 1);
    if (bytes.size() > TamanhoMaximo)
        throw EZIVoTEFDArquivo(QStringLiteral("Arquivo: \r\n") + NomeArquivo + QStringLiteral("\r\nmaior que ") +
                               QString::number(TamanhoMaximo) + QStringLiteral(" bytes"));
    QStringList linhas;
    // Splitting at LF and then dropping one CR accepts both kinds of line end. Empty lines are
    // skipped.
    for (QString l : DecodificaPagina(bytes, cpSistema).split(u'\n')) {
        if (l.endsWith(u'\r'))
            l.chop(1);
        if (!l.isEmpty())
            linhas << l;
    }
    // The lines end up sorted and without repeats, so their order in the file is not kept.
    SetConteudo(linhas);
}

int TZIVoTEFDArquivo::IndiceChave(const QString& Chave) const
{
    // The separator is part of the prefix, so the key "001-00" does not match a line of "001-000".
    // The comparison is case-sensitive, unlike the sorting.
    const QString prefixo = Chave + QStringLiteral(" = ");
    for (int i = 0; i < Count(); ++i)
        if (fConteudo[i].startsWith(prefixo))
            return i;
    return -1;
}

void TZIVoTEFDArquivo::GravaInformacao(const QString& Chave, const QString& Informacao)
{
    // The old line is removed and the new one inserted at its sorted place, because the value
    // takes part in the order. Empty information therefore only deletes.
    const int i = IndiceChave(Chave);
    if (i >= 0)
        fConteudo.removeAt(i);
    if (!Informacao.isEmpty())
        AdicionaLinha(Chave + QStringLiteral(" = ") + Informacao);
}

void TZIVoTEFDArquivo::GravaInformacao(const QString& Chave, const TZIVoInformacao& Informacao)
{
    GravaInformacao(Chave, Informacao.AsString());
}

void TZIVoTEFDArquivo::GravaInformacao(int Identificacao, int Sequencia, const QString& Informacao)
{
    GravaInformacao(TZIVoTEFDLinha::MontaChave(Identificacao, Sequencia), Informacao);
}

void TZIVoTEFDArquivo::GravaInformacao(int Identificacao, int Sequencia, const TZIVoInformacao& Informacao)
{
    GravaInformacao(TZIVoTEFDLinha::MontaChave(Identificacao, Sequencia), Informacao.AsString());
}

TZIVoTEFDLinha& TZIVoTEFDArquivo::GetLinha(int Index)
{
    // Index must lie between 0 and Count() - 1. The reference is to the single fLinha member, so
    // the next call of GetLinha or LeLinha overwrites what an earlier caller still holds.
    fLinha.SetLinha(fConteudo.at(Index));
    return fLinha;
}

TZIVoTEFDLinha& TZIVoTEFDArquivo::LeLinha(int Identificacao, int Sequencia)
{
    const QString chave = TZIVoTEFDLinha::MontaChave(Identificacao, Sequencia);
    const int i = IndiceChave(chave);
    // A missing key still gives a line with the right numbers and a value of one blank, which
    // reads as 0 or as a null date, so callers need no separate test.
    fLinha.SetLinha(i >= 0 ? fConteudo[i] : chave + QStringLiteral(" =  "));
    return fLinha;
}
