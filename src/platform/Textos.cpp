/*
 * Formats, wraps, filters and splits text by functions that share no state; each returns a new
 * value and leaves its input as it was. AlinhaCentro and ZerosEsquerda finish through
 * AlinhaEsquerda and AlinhaDireita, and AjustaLinhas cuts what QuebraLinhas has broken. TraduzLog
 * alone works on bytes instead of characters.
 */
#include "Textos.h"

#include <QStringList>

QString AlinhaEsquerda(const QString& Texto, int Largura, QChar Caractere)
{
    if (Largura <= 0)
        return {};
    return Texto.size() >= Largura ? Texto.left(Largura) : Texto + QString(Largura - Texto.size(), Caractere);
}

QString AlinhaDireita(const QString& Texto, int Largura, QChar Caractere)
{
    if (Largura <= 0)
        return {};
    return Texto.size() >= Largura ? Texto.left(Largura) : QString(Largura - Texto.size(), Caractere) + Texto;
}

QString AlinhaCentro(const QString& Texto, int Largura, QChar Caractere)
{
    if (Largura <= 0)
        return {};
    if (Texto.size() >= Largura)
        return Texto.left(Largura);
    // For "abc" in 8, five are free: two go left here and AlinhaEsquerda adds the other three on
    // the right.
    const qsizetype esquerda = (Largura - Texto.size()) / 2;
    return AlinhaEsquerda(QString(esquerda, Caractere) + Texto, Largura, Caractere);
}

QString ZerosEsquerda(const QString& Texto, int Largura) { return AlinhaDireita(Texto, Largura, u'0'); }

QString ZerosEsquerda(qint64 Valor, int Largura)
{
    if (Valor >= 0)
        return ZerosEsquerda(QString::number(Valor), Largura);
    // The sign takes one place of the width and the zeros go after it: (-5, 4) gives "-005", not
    // "00-5".
    const QString digitos = QString::number(Valor).mid(1);
    return QLatin1Char('-') + ZerosEsquerda(digitos, Largura - 1);
}

QString ZerosEsquerdaMinimo(qint64 Valor, int Largura)
{
    // Negating as unsigned keeps the lowest qint64 in range, whose positive value a qint64 cannot
    // hold.
    const QString digitos = QString::number(Valor < 0 ? -quint64(Valor) : quint64(Valor));
    const int largura = Valor < 0 ? Largura - 1 : Largura;
    const QString r = digitos.size() >= largura ? digitos : QString(largura - digitos.size(), u'0') + digitos;
    return Valor < 0 ? QLatin1Char('-') + r : r;
}

QString ZerosEsquerdaMinimo(const QString& Texto, int Largura)
{
    return Texto.size() >= Largura ? Texto : QString(Largura - Texto.size(), u'0') + Texto;
}

QString QuebraLinhas(const QString& Texto, int Colunas, bool ProtegeTags)
{
    QString texto = Texto;
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (Colunas < 1 || texto.isEmpty())
        return texto;
    // The loop ends every piece with LF, so a final LF left here would add an empty line: "a\n"
    // would give "a\n\n".
    if (texto.endsWith(u'\n'))
        texto.chop(1);
    QString r;
    for (const QString& linha : texto.split(u'\n')) {
        qsizetype ini = 0;
        // The body runs once even for an empty line, which keeps blank lines in the result.
        do {
            // With 3 columns "abcdefg" is cut at 3 and 6 into "abc", "def" and "g"; the last cut
            // may pass the end, where mid stops.
            qsizetype corte = ini + Colunas;
            // Right after a '<' ("<n>" stays whole) or right after a "</" ("</n>" stays whole).
            if (ProtegeTags && corte < linha.size() &&
                (linha[corte - 1] == u'<' || (Colunas > 1 && linha[corte - 2] == u'<' && linha[corte - 1] == u'/')))
                corte += 2;
            r += linha.mid(ini, corte - ini) + u'\n';
            ini = corte;
        } while (ini < linha.size());
    }
    return r;
}

QString AjustaLinhas(const QString& Texto, int Colunas, int NumMaxLinhas)
{
    const QString linhas = QuebraLinhas(Texto, Colunas);
    if (NumMaxLinhas < 1)
        return linhas;
    // Starting at -1 makes the first search begin at 0. For "a\nb\nc\n" and two lines, fim goes to
    // 1, then 3, and left(4) keeps both LFs.
    qsizetype fim = -1;
    for (int i = 0; i < NumMaxLinhas; ++i) {
        fim = linhas.indexOf(u'\n', fim + 1);
        if (fim < 0)
            return linhas;
    }
    return linhas.left(fim + 1);
}

QString QuebraPalavras(const QString& Texto, int Colunas)
{
    if (Colunas < 1)
        return Texto;
    QString texto = Texto;
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList saida;
    for (QString linha : texto.split(u'\n')) {
        while (linha.size() > Colunas) {
            // The first Colunas characters end a word: they make the line. Else the
            // break comes after the last blank that fits, or the word is cut.
            qsizetype corte = Colunas;
            // In "abc def" with 5 columns the character at 5 is 'e', the last blank before it is
            // at 3, and the cut at 4 leaves "abc " with its blank.
            if (linha[Colunas] != u' ') {
                const qsizetype branco = linha.lastIndexOf(u' ', Colunas - 1);
                if (branco >= 0)
                    corte = branco + 1;
            }
            saida.append(linha.left(corte));
            linha = linha.mid(corte);
            qsizetype n = 0;
            while (n < linha.size() && linha[n] == u' ')
                ++n;
            linha.remove(0, n);
        }
        saida.append(linha);
    }
    return saida.join(QStringLiteral("\r\n"));
}

QString EspalhaColunas(const QString& Texto, int Largura, QChar Separador)
{
    const QString linha = Trim(Texto.left(Largura));
    const QStringList campos = linha.split(Separador);
    const qsizetype separadores = campos.size() - 1;
    if (separadores == 0)
        return AlinhaEsquerda(linha, Largura);
    // For "a|b|c" in 10, the three letters leave 7 free: 3 for each separator and 1 over, which
    // the last takes, so the gaps are 3 and 4.
    const qsizetype livre = Largura - (linha.size() - separadores);
    const qsizetype cada = livre / separadores, resto = livre % separadores;
    QString r = campos[0];
    for (qsizetype i = 1; i < campos.size(); ++i) {
        const bool comUmAMais = i > separadores - resto;
        r += QString(cada + (comUmAMais ? 1 : 0), u' ') + campos[i];
    }
    return r;
}

QString TiraAcentos(const QString& Texto)
{
    QString r;
    r.reserve(Texto.size());
    for (QChar c : Texto) {
        const char16_t u = c.unicode();
        if (u >= 0x0300 && u <= 0x036F)  // a loose combining accent
            continue;
        // Only these Latin blocks are decomposed: "ã" splits into "a" and a combining tilde, which
        // is dropped. A letter with no decomposition, such as "ø", stays.
        if ((u >= 0x00C0 && u <= 0x024F) || (u >= 0x1E00 && u <= 0x1EFF)) {
            QString base;
            for (QChar d : QString(c).normalized(QString::NormalizationForm_D))
                if (d.category() != QChar::Mark_NonSpacing)
                    base += d;
            r += base.isEmpty() ? QString(c) : base;
        } else {
            r += c;
        }
    }
    return r;
}

QString SoNumeros(const QString& Texto)
{
    QString r;
    for (QChar c : Texto)
        if (c >= u'0' && c <= u'9')
            r += c;
    return r;
}

QString SoLetrasNumeros(const QString& Texto)
{
    QString r;
    for (QChar c : Texto)
        if ((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'))
            r += c;
    return r;
}

QString TrimLeft(const QString& Texto)
{
    qsizetype i = 0;
    // Comparing codes up to the blank also takes tabs and line ends, but leaves a no-break space
    // (160).
    while (i < Texto.size() && Texto[i].unicode() <= u' ')
        ++i;
    return Texto.mid(i);
}

QString TrimRight(const QString& Texto)
{
    qsizetype n = Texto.size();
    while (n > 0 && Texto[n - 1].unicode() <= u' ')
        --n;
    return Texto.left(n);
}

QString Trim(const QString& Texto) { return TrimLeft(TrimRight(Texto)); }

QStringList SeparaLinhas(const QString& Texto)
{
    QStringList r;
    qsizetype inicio = 0;
    const qsizetype n = Texto.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = Texto[i];
        if (c != u'\r' && c != u'\n')
            continue;
        r.append(Texto.mid(inicio, i - inicio));
        // CR LF counts as one break; without the skip "a\r\nb" would give an empty line between.
        if (c == u'\r' && i + 1 < n && Texto[i + 1] == u'\n')
            ++i;
        inicio = i + 1;
    }
    // Only text after the last break makes a final line, so an empty Texto gives an empty list.
    if (inicio < n)
        r.append(Texto.mid(inicio));
    return r;
}

QByteArray TraduzLog(const QByteArray& Bytes)
{
    static const char* const nomes[32] = {"NUL", "SOH", "STX", "ETX", nullptr, "ENQ", "ACK", nullptr,
                                          "BS",  "TAB", "LF",  nullptr, "FF",  "CR",  nullptr, nullptr,
                                          nullptr, "WAK", nullptr, nullptr, nullptr, "NAK", nullptr, nullptr,
                                          nullptr, nullptr, nullptr, "ESC", "FS",  "GS",  nullptr, nullptr};
    QByteArray r;
    r.reserve(Bytes.size() * 2);
    for (const char c : Bytes) {
        // char may be signed; as uchar a byte such as 0xC7 is 199 and cannot index nomes below
        // zero.
        const uchar b = uchar(c);
        if (b >= 32 && b <= 126)
            r += c;
        else if (b < 32 && nomes[b])
            r += '[' + QByteArray(nomes[b]) + ']';
        else
            r += '[' + QByteArray::number(b) + ']';
    }
    return r;
}
