/*
 * Finds include lines that climb from a lower floor to a higher one. Verifica makes two passes:
 * the first walks the tree, reports unplaced folders and fills TIndice; the second reads the files
 * line by line and looks their include names up there. The index has to be complete before the
 * second pass, since a file may name one the walk reaches later. A line goes through
 * SemComentarios, the include pattern and Alvos, and then the floors from AndarDaPasta are
 * compared as numbers.
 */
#include "Andares.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QTextStream>
#include <algorithm>

namespace Andares {

namespace {

// Indexed by TAndar, so the order here must follow the enum's values 0 to 3.
const QString NomeAndar[] = {QStringLiteral("components"), QStringLiteral("core"), QStringLiteral("screens"),
                             QStringLiteral("app")};

// anDesconhecido is -1 and would index before the array, so it is answered apart.
QString Nome(TAndar Andar) { return Andar == anDesconhecido ? QStringLiteral("none") : NomeAndar[Andar]; }

bool Fonte(const QString& Arquivo)
{
    static const QStringList sufixos{QStringLiteral("h"), QStringLiteral("hpp"), QStringLiteral("c"),
                                     QStringLiteral("cc"), QStringLiteral("cpp"), QStringLiteral("cxx"),
                                     QStringLiteral("inc")};
    return sufixos.contains(QFileInfo(Arquivo).suffix().toLower());
}

// The files below Fontes, by the names an include line can give them: relative to
// Fontes, relative to their area folder, and by the bare file name.
struct TIndice {
    QString Fontes;
    // A key can lead to several files: an "X.h" directly inside two area folders is listed twice
    // under "X.h".
    QHash<QString, QStringList> PorCaminho;  // "core/Globais.h", "Globais.h", "sped/X.h"
    QHash<QString, QStringList> PorNome;     // "X.h"
};

// The area folder of Arquivo, a path relative to Fontes.
QString PastaDe(const QString& Relativo) { return Relativo.section(u'/', 0, 0); }

// The code of Linha without its comments; EmComentario carries an open block comment
// from line to line. Texts between quotes are kept as they are.
QString SemComentarios(const QString& Linha, bool& EmComentario)
{
    QString codigo;
    for (qsizetype i = 0; i < Linha.size(); ++i) {
        const QChar c = Linha[i];
        const QChar proximo = i + 1 < Linha.size() ? Linha[i + 1] : QChar();
        if (EmComentario) {
            if (c == u'*' && proximo == u'/') {
                EmComentario = false;
                ++i;
                codigo += u' ';
            }
        } else if (c == u'/' && proximo == u'*') {
            EmComentario = true;
            ++i;
        } else if (c == u'/' && proximo == u'/') {
            break;
        } else if (c == u'"') {
            // Quoted text is copied in one go, so a "//" inside it does not start a comment.
            // Without a closing quote the rest of the line is taken and the loop ends.
            const qsizetype fim = Linha.indexOf(u'"', i + 1);
            const qsizetype ate = fim < 0 ? Linha.size() : fim + 1;
            codigo += Linha.mid(i, ate - i);
            i = ate - 1;
        } else {
            codigo += c;
        }
    }
    return codigo;
}

// The files of Fontes an include of Nome from the file Relativo reaches.
QStringList Alvos(const TIndice& Indice, const QString& Relativo, const QString& Nome)
{
    // cleanPath folds the "..": "../../core/Telas.h" named in fiscal-files/sped/Bloco.cpp becomes
    // "core/Telas.h", whose first part is again the area folder. A file found this way hides those
    // of the same name elsewhere.
    const QString vizinho = QDir::cleanPath(QFileInfo(Relativo).path() + u'/' + Nome);
    if (QFileInfo(Indice.Fontes + u'/' + vizinho).isFile())
        return {vizinho};
    QStringList alvos = Indice.PorCaminho.value(QDir::cleanPath(Nome));
    if (alvos.isEmpty() && !Nome.contains(u'/'))
        alvos = Indice.PorNome.value(Nome);
    return alvos;
}

}  // namespace

TAndar AndarDaPasta(const QString& Pasta)
{
    static const QHash<QString, TAndar> andares{
        {QStringLiteral("platform"), anComponente},     {QStringLiteral("validators"), anComponente},
        {QStringLiteral("ecf"), anComponente},          {QStringLiteral("ecf-drivers"), anComponente},
        {QStringLiteral("tef"), anComponente},          {QStringLiteral("dfe"), anComponente},
        {QStringLiteral("nfe"), anComponente},          {QStringLiteral("peripherals"), anComponente},
        {QStringLiteral("fiscal-files"), anComponente}, {QStringLiteral("core"), anNucleo},
        {QStringLiteral("sale"), anTelas},              {QStringLiteral("payment"), anTelas},
        {QStringLiteral("backoffice"), anTelas},        {QStringLiteral("restaurant"), anTelas},
        {QStringLiteral("fuel"), anTelas},              {QStringLiteral("fiscal-menu"), anTelas},
        {QStringLiteral("app"), anInicio},
    };
    // The match is exact, case included; a new area folder needs its entry above or Verifica
    // reports it.
    return andares.value(Pasta, anDesconhecido);
}

QList<TInclusaoProibida> Verifica(const QString& Fontes)
{
    TIndice indice;
    indice.Fontes = QDir(Fontes).absolutePath();
    const QString raiz = QFileInfo(indice.Fontes).fileName();
    QList<TInclusaoProibida> achados;

    for (const QString& pasta : QDir(indice.Fontes).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        if (AndarDaPasta(pasta) == anDesconhecido)
            achados.append({raiz + u'/' + pasta, 0, QStringLiteral("folder on no floor: place it in the map")});

    QStringList arquivos;
    QDirIterator it(indice.Fontes, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString relativo = QDir(indice.Fontes).relativeFilePath(it.next());
        // Files lying directly in Fontes have no area folder, hence no floor, and are neither
        // indexed nor checked.
        if (!relativo.contains(u'/') || !Fonte(relativo))
            continue;
        arquivos << relativo;
        indice.PorCaminho[relativo] << relativo;
        indice.PorCaminho[relativo.section(u'/', 1)] << relativo;
        indice.PorNome[QFileInfo(relativo).fileName()] << relativo;
    }
    // QDirIterator promises no order; sorting keeps the findings the same from run to run.
    std::sort(arquivos.begin(), arquivos.end());

    static const QRegularExpression inclusao(QStringLiteral(R"(^\s*#\s*include\s*[<"]([^>"]+)[>"])"));
    for (const QString& relativo : arquivos) {
        const TAndar andar = AndarDaPasta(PastaDe(relativo));
        // The folder was already reported above. With -1 as its own floor, every include of a
        // placed folder would look like a climb.
        if (andar == anDesconhecido)
            continue;
        QFile f(indice.Fontes + u'/' + relativo);
        if (!f.open(QIODevice::ReadOnly)) {
            achados.append({raiz + u'/' + relativo, 0, QStringLiteral("cannot be read")});
            continue;
        }
        QTextStream entrada(&f);
        // Must outlive the line loop's turns, because a block comment may close lines later, and
        // start afresh for each file.
        bool emComentario = false;
        for (int linha = 1; !entrada.atEnd(); ++linha) {
            const QRegularExpressionMatch m = inclusao.match(SemComentarios(entrada.readLine(), emComentario));
            if (!m.hasMatch())
                continue;
            const QString nome = m.captured(1).trimmed();
            for (const QString& alvo : Alvos(indice, relativo, nome)) {
                const QString pasta = PastaDe(alvo);
                const TAndar acima = AndarDaPasta(pasta);
                // Equal floors pass, so screens may include each other, and an unplaced target
                // (-1) is never above. For core/Principal.cpp naming "UCaixa.h", sale gives 2 > 1,
                // a finding.
                if (acima > andar) {
                    achados.append({raiz + u'/' + relativo, linha,
                                     QStringLiteral("includes \"%1\" (%2, floor %3) from floor %4")
                                         .arg(nome, pasta, Nome(acima), Nome(andar))});
                    // One finding per include line is enough, even when the name fits several
                    // files.
                    break;
                }
            }
        }
    }
    return achados;
}

QString Descreve(const QList<TInclusaoProibida>& Achados)
{
    QString texto;
    for (const TInclusaoProibida& a : Achados) {
        texto += a.Arquivo;
        if (a.Linha > 0)
            texto += u':' + QString::number(a.Linha);
        texto += QStringLiteral(": ") + a.Texto + u'\n';
    }
    return texto;
}

}  // namespace Andares
