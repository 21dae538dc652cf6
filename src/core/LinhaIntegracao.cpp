/*
 * Builds the pieces of the back office's line file: numbers, keys, dates and the appended line
 * itself. Acrescenta takes the fields as finished text, so callers format them first with the
 * other functions.
 */
#include "LinhaIntegracao.h"

#include "ArquivoSeguro.h"
#include "Biblioteca.h"
#include "Caminhos.h"
#include "CodePage.h"
#include "ConfiguracaoVO.h"
#include "Exception.h"
#include "Formatacao.h"
#include "Globais.h"
#include "Relogio.h"

#include <QDir>
#include <QRegularExpression>

namespace LinhaIntegracao {

void Acrescenta(const QString& Arquivo, const QStringList& Campos)
{
    const QString pasta = CaminhoLocal(QStringLiteral("Script\\"));
    if (!QDir().mkpath(pasta))
        throw Exception(QStringLiteral("Não foi possível criar a pasta %1").arg(pasta));
    QString linha;
    // The last field gets its "|" too: "A" and "B" give "A|B|".
    for (const QString& campo : Campos)
        linha += campo + u'|';
    AcrescentaArquivo(CaminhoLocal(QStringLiteral("Script\\") + Arquivo), CodificaPagina(linha, cpSistema) + "\r\n");
}

QString Numero(Currency Valor) { return CurrToStr(Valor); }

QString Chave(int Id)
{
    // Company 1, desk "CAIXA 02" and Id 15 give "E1X02S15".
    return QStringLiteral("E%1X%2S%3")
        .arg(QString::number(gConfiguracao.IdEmpresa), Biblioteca::ApenasDigitos(gConfiguracao.NomeCaixa), QString::number(Id));
}

QString DigitosAgora() { return Agora().toString(QStringLiteral("ddMMyyyyhhmmss")); }

QDate Data(const QString& Texto)
{
    static const QRegularExpression iso(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    const QString t = Texto.trimmed();
    // The pattern only settles the form: "2024-02-30" matches it, is no real date and raises here
    // instead of falling through to StrToDate.
    if (iso.match(t).hasMatch()) {
        const QDate d = QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
        if (d.isValid())
            return d;
        throw EConvertError(QStringLiteral("'%1' não é uma data válida").arg(Texto));
    }
    return StrToDate(t);
}

QString TextoData(const QDate& Data) { return Data.isValid() ? Data.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }

}  // namespace LinhaIntegracao
