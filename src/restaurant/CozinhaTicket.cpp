/*
 * Lays out a kitchen order ticket as a list of text lines, and the same order as rows for the
 * report templates. Linhas runs Cabecalho, then Item for each order line, then the closing rule,
 * all appending to one list, with Tipo and Largura choosing the variant at each step. Everything
 * comes from the TDados passed in, so the functions hold no state. Formatting tags are ordinary
 * characters in these lines and count in some of the width cuts; RemoveTags is a separate step to
 * run on the finished lines.
 */
#include "CozinhaTicket.h"

#include "Biblioteca.h"
#include "Formatacao.h"

namespace CozinhaTicket {

namespace {

QString Traco(int W) { return QString(W, u'-'); }
QString Branco(int W) { return QString(W, u' '); }

// Gives exactly 41 characters: shorter text is padded with spaces, longer text is cut.
QString Descricao41(const QString& Descricao) { return Descricao.leftJustified(41, u' ', true); }

void Cabecalho(const TDados& D, QStringList& L)
{
    const int W = D.Largura;
    const QString Data = QStringLiteral("DATA: ") + FormatDateTime(QStringLiteral("dd/mm/yy"), D.Momento)
        + QStringLiteral(" - ") + FormatDateTime(QStringLiteral("hh:nn:ss"), D.Momento);
    const QString Garcom = QStringLiteral("GARCOM: ") + D.Garcom;
    const QString Estrelas = W == 38 ? QStringLiteral("*************** PRODUTOS *************")
                                     : QStringLiteral("******************* PRODUTOS ******************");
    // Limit for the tagged title lines, tags included. The order title has 42 characters with its
    // tags, so it stays whole under 48 and is cut under 38.
    const int Titulo = W == 38 ? 38 : 48;
    if (D.Tipo == ttMesa) {
        L << Traco(W);
        L << (QStringLiteral("</fn></ce><n>") + D.Empresa + QStringLiteral("</N>")).left(W);
        L << (QStringLiteral("</fn>") + Traco(W)).left(W);
        L << QStringLiteral("</fn></ce><e><n>ORDEM PARA COZINHA</e></n>").left(Titulo);
        L << (QStringLiteral("</fn><ce><e><n>MESA: ") + D.Mesa + QStringLiteral("</e></n>")).left(Titulo);
        if (W != 38)
            L << Traco(W);
        L << Data.left(W) << Garcom.left(W) << Traco(W) << Estrelas;
        L << (W == 38 ? QStringLiteral("QTDE  DESCRICAO DO PRODUTO           ")
                      : QStringLiteral("DESCRICAO DO PRODUTO                       QTDE"));
        L << Traco(W);
        // The table ticket's heading is complete here; the code below serves the two group
        // tickets, which share their last lines.
        return;
    }
    if (D.Tipo == ttGrupo) {
        L << QStringLiteral("</fn></ae>") + Traco(W);
        L << (QStringLiteral("</fn></ce><n>") + D.Empresa + QStringLiteral("</N>")).left(W);
        L << QStringLiteral("</fn></ae>") + Traco(W);
        L << QStringLiteral("</fn></ce><e><n>ORDEM PARA COZINHA</e></n>").left(Titulo);
        L << (QStringLiteral("</fn><ce><e><n>MESA: ") + D.Mesa + QStringLiteral("</e></n>")).left(Titulo);
        L << Data << Garcom;
        L << QStringLiteral("<e>GRUPO: ") + D.Grupo + QStringLiteral("</e>");
    } else {
        // Without a truncate argument leftJustified only pads, so a company or waiter name longer
        // than the width stays whole.
        L << Traco(W) << D.Empresa.leftJustified(W) << Traco(W) << QStringLiteral("ORDEM PARA COZINHA");
        L << (QStringLiteral("MESA: ") + D.Mesa).leftJustified(W) << Data.leftJustified(W)
          << Garcom.leftJustified(W) << (QStringLiteral("GRUPO: ") + D.Grupo).leftJustified(W);
    }
    L << Traco(W) << Estrelas;
    L << (W == 38 ? QStringLiteral("DESCRICAO DO PRODUTO              QTDE")
                  : QStringLiteral("QTDE  DESCRICAO DO PRODUTO                     "));
    L << Traco(W);
}

void Item(const TDados& D, const TItem& I, QStringList& L)
{
    const int W = D.Largura;
    QString Prefixo;
    if (D.Tipo == ttMesa && W == 38)
        Prefixo = QStringLiteral("<n>");
    else if (D.Tipo != ttGrupoTexto)
        Prefixo = QStringLiteral("<n></ae>");
    const QString Qtde = Biblioteca::ConverteNumeroTexto(QStringLiteral("L"), I.Qtde).leftJustified(6);
    // Six columns of quantity and the description fill the width exactly: 6 + 32 = 38, or 6 + 41 =
    // 47. The outer cut matters only when the quantity is longer than six characters. The prefix
    // is added after the cut, so its tags take no room from the text.
    L << Prefixo + (Qtde + Descricao41(I.Descricao).left(W == 38 ? 32 : 41)).left(W);
    L << Branco(W);
    if (!I.Detalhe.isEmpty()) {
        L << Branco(W);
        // Notes of up to W characters take one line, longer ones two and no more. At width 38, a
        // note of 90 characters prints its first 76.
        if (I.Detalhe.size() < W + 1)
            L << I.Detalhe;
        else
            L << I.Detalhe.left(W) << I.Detalhe.mid(W, W);
        L << Traco(W);
    }
    for (int i = 0; i < I.Adicionais.size(); ++i) {
        if (i == 0)
            L << QStringLiteral("<e>ADICIONAR</e>") << QString();
        L << I.Adicionais[i].left(W);
    }
    for (int i = 0; i < I.Retiradas.size(); ++i) {
        if (i == 0) {
            // The blank line sets the removals apart from additions printed above them, so it is
            // needed only when there were some.
            if (!I.Adicionais.isEmpty())
                L << QString();
            L << QStringLiteral("<e>RETIRAR</e>") << QString();
        }
        L << I.Retiradas[i].left(W);
    }
    if (!I.Adicionais.isEmpty() || !I.Retiradas.isEmpty())
        L << Traco(W) << QString();
}

}  // namespace

int LarguraDe(const QString& Reduzido)
{
    return Reduzido == u"NAO" ? 47 : 38;
}

QStringList Linhas(const TDados& D)
{
    QStringList L;
    Cabecalho(D, L);
    for (const TItem& I : D.Itens)
        Item(D, I, L);
    const int W = D.Largura;
    // On the narrow table ticket the cut also counts the four characters of the closing tag, which
    // leaves 34 equals signs; the narrow group ticket has all 38.
    if (D.Tipo == ttMesa)
        L << (W == 38 ? (QStringLiteral("</N>") + QString(47, u'=')).left(38) : QStringLiteral("</N>") + QString(47, u'='));
    else
        L << (W == 38 ? QStringLiteral("</N>") + QString(38, u'=') : QStringLiteral("</N></ae>") + QString(47, u'='));
    L << Branco(W);
    // The feed lines are 47 wide whatever the ticket's width, and a Salto of zero or less adds
    // none.
    for (int i = 0; i < D.Salto; ++i)
        L << Branco(47);
    return L;
}

QList<TLinhaImpre> LinhasImpre(const TDados& D)
{
    QList<TLinhaImpre> R;
    for (const TItem& I : D.Itens) {
        TLinhaImpre Linha;
        Linha.Qtde = I.Qtde;
        Linha.Descricao = Descricao41(I.Descricao);
        // With notes the description is cut to 30 characters and the notes follow uncut, so this
        // text may be longer than the usual 41.
        if (D.Modelo && !I.Detalhe.isEmpty())
            Linha.Descricao = I.Descricao.left(30) + QStringLiteral(" - (") + I.Detalhe + u')';
        if (D.Tipo != ttMesa)
            Linha.Marca = D.Grupo;
        R << Linha;
    }
    return R;
}

QStringList RemoveTags(const QStringList& Linhas)
{
    // Matching is case-sensitive, which is why the closing bold tag is listed in both cases. A tag
    // newly used in the ticket must be added here too, or plain-text printers will print it.
    static const char* const Tags[] = {"<ce>", "</ce>", "<n>", "</n>", "</N>", "<e>", "</e>", "<fn>", "</fn>", "</f>", "<c>", "</ae>"};
    QStringList R;
    for (QString Linha : Linhas) {
        for (const char* Tag : Tags)
            Linha.remove(QLatin1String(Tag), Qt::CaseSensitive);
        R << Linha;
    }
    return R;
}

}  // namespace CozinhaTicket
