/*
 * Reads and edits a list of "name=value" lines that belongs to the caller: the object holds only a
 * reference, so the list must outlive it and every change shows there at once. The typed readers
 * go through AsString, which finds the line with FindFieldByName, so they raise the same error for
 * a missing name.
 */
#include "InformacoesECF.h"

#include "Caminhos.h"
#include "CodePage.h"
#include "ZIVoECFTipos.h"

#include <QFile>

namespace {
QString NomeDe(const QString& Linha) { return Linha.section(u'=', 0, 0); }
}  // namespace

int TZIVoInformacoes::FindFieldByName(const QString& Nome) const
{
    for (int i = 0; i < fsLinhas.size(); ++i)
        if (NomeDe(fsLinhas.at(i)).compare(Nome, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void TZIVoInformacoes::AddField(const QString& Nome, const QString& Valor)
{
    const int i = FindFieldByName(Nome);
    const QString linha = Nome + u'=' + Valor;
    if (i < 0)
        fsLinhas.append(linha);
    else
        fsLinhas[i] = linha;
}

QString TZIVoInformacoes::AsString(const QString& Nome) const
{
    const int i = FindFieldByName(Nome);
    if (i < 0)
        throw EZIVoECFErro(QStringLiteral("Campo não encontrado: %1").arg(Nome));
    const QString& l = fsLinhas.at(i);
    // Cuts at the first "=", so "A=b=c" gives "b=c".
    return l.mid(l.indexOf(u'=') + 1);
}

int TZIVoInformacoes::AsInteger(const QString& Nome) const
{
    bool ok = false;
    const int n = AsString(Nome).trimmed().toInt(&ok);
    return ok ? n : 0;
}

double TZIVoInformacoes::AsFloat(const QString& Nome) const
{
    QString t = AsString(Nome).trimmed();
    // With a comma present the dots are thousands separators: "1.234,56" becomes "1234.56".
    // Without one, a dot stays the decimal separator.
    if (t.contains(u','))
        t = t.remove(u'.').replace(u',', u'.');
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok ? v : 0.0;
}

void TZIVoInformacoes::SaveToFile(const QString& Arquivo) const
{
    QFile f(CaminhoLocal(Arquivo));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EZIVoECFErro(QStringLiteral("Não foi possível gravar o arquivo: %1").arg(Arquivo));
    for (const QString& l : fsLinhas)
        f.write(CodificaPagina(l, cpSistema) + "\r\n");
}

void TZIVoInformacoes::LoadFromFile(const QString& Arquivo)
{
    QFile f(CaminhoLocal(Arquivo));
    if (!f.open(QIODevice::ReadOnly))
        throw EZIVoECFErro(QStringLiteral("Não foi possível ler o arquivo: %1").arg(Arquivo));
    // Cleared only after the file has opened, so a failed open leaves the caller's lines
    // untouched.
    fsLinhas.clear();
    for (QByteArray l : f.readAll().split('\n')) {
        if (l.endsWith('\r'))
            l.chop(1);
        if (!l.isEmpty())
            fsLinhas.append(DecodificaPagina(l, cpSistema));
    }
}
