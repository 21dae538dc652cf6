#pragma once

// What the source files of the component's document operations (fiscal coupon, footer,
// non-fiscal receipts, receipt mirror) share and nobody else needs.

#include "CodePage.h"
#include "Decimal.h"
#include "Formatacao.h"
#include "Textos.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class TZIVoECF;

namespace ZIVoECFDocumento {

// A text in the system code page (labels, observations) and back.
inline QByteArray TextoSistema(const QString& Valor) { return CodificaPagina(Valor, cpSistema); }
inline QString DoSistema(const QByteArray& Valor) { return DecodificaPagina(Valor, cpSistema); }

// An amount as the printer gets it: 2 decimals, an exact half to the even neighbour.
inline double Arredonda2(double Valor) { return ArredondaDecimais(Valor, 2, raMeioPar); }

// Byte text without the blanks and control characters at its end.
inline QByteArray TiraDireita(const QByteArray& Texto)
{
    qsizetype n = Texto.size();
    while (n > 0 && quint8(Texto[n - 1]) <= ' ')
        --n;
    return Texto.left(n);
}

// A message of several lines: every CR LF and then every "|" a line feed.
inline QByteArray QuebrasDeLinha(QByteArray Texto)
{
    Texto.replace("\r\n", "\n");
    Texto.replace('|', '\n');
    return Texto;
}

// The observation of a payment: trimmed on the right, without CR and LF.
inline QByteArray ObservacaoPagamento(const QByteArray& Texto)
{
    QByteArray r = TiraDireita(Texto);
    r.replace('\r', QByteArray());
    r.replace('\n', QByteArray());
    return r;
}

// An amount by a FormatFloat mask: "," as decimal and "." as thousands separator.
inline QString TextoValor(const char* Mascara, double Valor) { return FormatFloat(QLatin1String(Mascara), Valor); }

// Lines the printer returned (its bytes, one character per byte) as text: converted from
// its code page as one text, each line followed by CR LF.
QStringList LinhasDoECF(TZIVoECF& Ecf, const QStringList& Linhas);
// Bytes as the whole file Arquivo (a local path), written through a temporary file;
// EZIVoECFErro "Não foi possível gravar o arquivo <Arquivo>" when that fails.
void GravaArquivoECF(const QString& Arquivo, const QByteArray& Bytes);
// Lines saved to NomeArquivo (a program path, see CaminhoLocal) in Windows-1252, each
// ending in CR LF.
void SalvaLinhasECF(const QString& NomeArquivo, const QStringList& Linhas);

}  // namespace ZIVoECFDocumento
