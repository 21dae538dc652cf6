/*
 * Searches source text for places where Qt would call the program without the wrapper. Verifica
 * gathers the files in sorted order and hands each text to VerificaArquivo, which blanks comments
 * and literals with SoCodigo and then runs three pattern searches over the result. The patterns
 * only find candidates; small scanners that match brackets and step over blanks and words decide
 * whether each one counts. They all rely on the blanked text, where a bracket or a name inside a
 * string can no longer mislead them.
 */
#include "EntradasQt.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

namespace EntradasQt {

namespace {

// The text with comments and string and character literals blanked (line breaks kept),
// so that positions still give the line.
QString SoCodigo(const QString& Texto)
{
    // r keeps the length of Texto: the scan reads Texto and blanks the same positions in r, so an
    // index means the same place in both.
    QString r = Texto;
    const qsizetype n = r.size();
    const auto branco = [&r](qsizetype De, qsizetype Ate) {
        for (qsizetype k = De; k < Ate && k < r.size(); ++k)
            if (r[k] != u'\n')
                r[k] = u' ';
    };
    qsizetype i = 0;
    while (i < n) {
        const QChar c = Texto[i];
        const QChar d = i + 1 < n ? Texto[i + 1] : QChar();
        if (c == u'/' && d == u'/') {
            qsizetype fim = Texto.indexOf(u'\n', i);
            if (fim < 0)
                fim = n;
            branco(i, fim);
            i = fim;
        } else if (c == u'/' && d == u'*') {
            qsizetype fim = Texto.indexOf(QStringLiteral("*/"), i + 2);
            fim = fim < 0 ? n : fim + 2;
            branco(i, fim);
            // A raw string, whose backslashes and inner quotes mean nothing. The R must not be the
            // tail of a longer name, as in FOOR"x".
            i = fim;
        } else if (c == u'R' && d == u'"' && (i == 0 || !(Texto[i - 1].isLetterOrNumber() || Texto[i - 1] == u'_'))) {
            const qsizetype abre = Texto.indexOf(u'(', i + 2);
            if (abre < 0) {
                ++i;
                continue;
            }
            // The closing repeats the delimiter written before the parenthesis: R"x(...)x" ends at
            // )x", while R"(...)" ends at )".
            const QString fecho = u')' + Texto.mid(i + 2, abre - i - 2) + u'"';
            qsizetype fim = Texto.indexOf(fecho, abre);
            fim = fim < 0 ? n : fim + fecho.size();
            branco(i, fim);
            // A quote right after a digit is a digit separator, as in 1'000, and opens no literal.
            i = fim;
        } else if (c == u'"' || (c == u'\'' && !(i > 0 && Texto[i - 1].isDigit()))) {
            qsizetype k = i + 1;
            // A literal also ends at the line break, so an unpaired quote blanks no more than its
            // own line. A backslash skips the next character, which keeps \" from closing the
            // string.
            while (k < n && Texto[k] != c && Texto[k] != u'\n') {
                if (Texto[k] == u'\\')
                    ++k;
                ++k;
            }
            branco(i, k + 1);
            i = k + 1;
        } else {
            ++i;
        }
    }
    return r;
}

// The position just after the bracket that closes the one at Abre (of Abertura); -1 when none.
qsizetype Fecha(const QString& Codigo, qsizetype Abre, QChar Abertura, QChar Fechamento)
{
    // Abre must be on the opening bracket itself, which raises the level to 1. In "f(a(b))" with
    // Abre at 1 the level goes 1, 2, 1, 0 and the answer is 7.
    int nivel = 0;
    for (qsizetype k = Abre; k < Codigo.size(); ++k) {
        if (Codigo[k] == Abertura)
            ++nivel;
        else if (Codigo[k] == Fechamento && --nivel == 0)
            return k + 1;
    }
    return -1;
}

qsizetype PulaEspacos(const QString& Codigo, qsizetype i)
{
    while (i < Codigo.size() && Codigo[i].isSpace())
        ++i;
    return i;
}

// The word at i (letters, digits, '_'); empty when none.
QString Palavra(const QString& Codigo, qsizetype i)
{
    qsizetype k = i;
    while (k < Codigo.size() && (Codigo[k].isLetterOrNumber() || Codigo[k] == u'_'))
        ++k;
    return Codigo.mid(i, k - i);
}

// Counts the line breaks before Posicao, so it works on the blanked text only because SoCodigo
// keeps them.
int LinhaDe(const QString& Codigo, qsizetype Posicao) { return int(Codigo.left(Posicao).count(u'\n')) + 1; }

// After the parameter list ending at i: when the function's body follows, the position of
// its first token ("try" or "{"); -1 for a call or a declaration.
qsizetype Corpo(const QString& Codigo, qsizetype i)
{
    // Words that may stand between the parameter list and the body. Anything else ends the search:
    // the ';' of a declaration gives -1, and so does the second ')' in "if (accept()) {".
    static const QStringList qualificadores = {"const", "noexcept", "override", "final"};
    for (;;) {
        i = PulaEspacos(Codigo, i);
        const QString p = Palavra(Codigo, i);
        if (p == QLatin1String("try"))
            return i;
        if (!qualificadores.contains(p))
            break;
        i += p.size();
    }
    return i < Codigo.size() && Codigo[i] == u'{' ? i : -1;
}

// True when the function-try-block at i (on "try") has a "catch (...)" that calls FalhaNaEntrada.
bool TryProtegido(const QString& Codigo, qsizetype i)
{
    qsizetype k = PulaEspacos(Codigo, i + 3);
    if (k >= Codigo.size() || Codigo[k] != u'{')
        return false;
    k = Fecha(Codigo, k, u'{', u'}');
    // Walks the catch clauses in turn, so a "catch (const X&)" may come before the "catch (...)".
    // Fecha's -1 for an unclosed block ends the loop as well.
    while (k > 0) {
        k = PulaEspacos(Codigo, k);
        if (Palavra(Codigo, k) != QLatin1String("catch"))
            return false;
        const qsizetype abre = Codigo.indexOf(u'(', k);
        const qsizetype fecha = abre < 0 ? -1 : Fecha(Codigo, abre, u'(', u')');
        if (fecha < 0)
            return false;
        // fecha is one past the ')', hence the 2: for "(...)" with abre at 0 and fecha at 5, the 3
        // characters between are taken.
        const bool todas = Codigo.mid(abre + 1, fecha - abre - 2).trimmed() == QLatin1String("...");
        const qsizetype bloco = PulaEspacos(Codigo, fecha);
        const qsizetype fim = Fecha(Codigo, bloco, u'{', u'}');
        if (fim < 0)
            return false;
        if (todas && Codigo.mid(bloco, fim - bloco).contains(QLatin1String("FalhaNaEntrada")))
            return true;
        k = fim;
    }
    return false;
}

void VerificaArquivo(const QString& Nome, const QString& Texto, QList<TEntradaDesprotegida>& Achados)
{
    // Findings are added search by search, so within one file they come as connects, then timers
    // and queued calls, then handlers, not by line.
    const QString codigo = SoCodigo(Texto);
    const auto acha = [&](qsizetype Posicao, const QString& Descricao) {
        Achados << TEntradaDesprotegida{Nome, LinhaDe(codigo, Posicao), Descricao};
    };

    // connect, bare or QObject::connect (a global ::connect is the socket call).
    static const QRegularExpression connect(QStringLiteral(R"(\bconnect\s*\()"));
    for (auto m = connect.globalMatch(codigo); m.hasNext();) {
        const auto r = m.next();
        // The match begins at the word connect itself, so what qualifies it is read backwards. A
        // '.' or the '>' of "->" means a member call of some object, which is left alone.
        qsizetype k = r.capturedStart() - 1;
        while (k >= 0 && codigo[k].isSpace())
            --k;
        if (k >= 0 && (codigo[k] == u'.' || codigo[k] == u'>'))
            continue;
        // "::connect" with no name before it is the socket call; "QObject::connect" is Qt's.
        if (k >= 1 && codigo[k] == u':' && codigo[k - 1] == u':' &&
            !(k >= 2 && (codigo[k - 2].isLetterOrNumber() || codigo[k - 2] == u'_')))
            continue;
        acha(r.capturedStart(), QStringLiteral("connect sem Liga"));
    }

    // Functions handed to Qt's timers and queued calls.
    static const QRegularExpression funcao(
        QStringLiteral(R"(\bQTimer\s*::\s*singleShot\s*\(|\bQMetaObject\s*::\s*invokeMethod\s*\(|\bcallOnTimeout\s*\()"));
    for (auto m = funcao.globalMatch(codigo); m.hasNext();) {
        const auto r = m.next();
        // Each alternative of the pattern ends in its parenthesis, so the last matched character
        // is where Fecha must start.
        const qsizetype abre = r.capturedEnd() - 1;
        const qsizetype fecha = Fecha(codigo, abre, u'(', u')');
        // Protegido may stand anywhere among the arguments; a call whose parenthesis never closes
        // is reported too.
        if (fecha < 0 || !codigo.mid(abre, fecha - abre).contains(QLatin1String("Protegido")))
            acha(r.capturedStart(), r.captured(0).remove(u' ').chopped(1) + QStringLiteral(" sem Protegido"));
    }

    // Event handlers and a dialog's ending: their definitions.
    static const QRegularExpression manipulador(QStringLiteral(R"(\b(\w*Event|event|eventFilter|done|accept|reject)\s*\()"));
    for (auto m = manipulador.globalMatch(codigo); m.hasNext();) {
        const auto r = m.next();
        const qsizetype fecha = Fecha(codigo, r.capturedEnd() - 1, u'(', u')');
        if (fecha < 0)
            continue;
        // The pattern also hits plain calls such as accept(); only a match followed by a body is a
        // definition.
        const qsizetype corpo = Corpo(codigo, fecha);
        if (corpo < 0)
            continue;
        // On a plain '{' Palavra is empty, so a try written inside the body does not count; it has
        // to open the function.
        if (Palavra(codigo, corpo) == QLatin1String("try") && TryProtegido(codigo, corpo))
            continue;
        acha(r.capturedStart(), r.captured(1) + QStringLiteral(" sem try/catch com FalhaNaEntrada"));
    }
}

}  // namespace

QList<TEntradaDesprotegida> Verifica(const QString& Fontes)
{
    QList<TEntradaDesprotegida> achados;
    QStringList arquivos;
    for (QDirIterator it(Fontes, {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        arquivos << it.next();
    arquivos.sort();
    const QDir raiz(Fontes);
    for (const QString& arquivo : arquivos) {
        // The prefix is fixed, whatever the folder is called, and the wrapper's two names below
        // are compared in this same form.
        const QString nome = QStringLiteral("src/") + raiz.relativeFilePath(arquivo);
        if (nome == QLatin1String("src/platform/EntradaQt.h") || nome == QLatin1String("src/platform/EntradaQt.cpp"))
            continue;
        QFile f(arquivo);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        VerificaArquivo(nome, QString::fromUtf8(f.readAll()), achados);
    }
    return achados;
}

QString Descreve(const QList<TEntradaDesprotegida>& Achados)
{
    QStringList linhas;
    for (const TEntradaDesprotegida& a : Achados)
        linhas << QStringLiteral("%1:%2: %3").arg(a.Arquivo).arg(a.Linha).arg(a.Texto);
    // No line break follows the last finding, and an empty list gives an empty text.
    return linhas.join(u'\n');
}

}  // namespace EntradasQt
