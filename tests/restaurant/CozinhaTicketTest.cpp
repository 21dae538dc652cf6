/*
 * Checks the text of a kitchen ticket line by line, at 38 and 47 columns, for a table and for a
 * product group. Each layout test starts from the one-item ticket of Pizza, changes a few fields
 * and compares what Linhas or LinhasImpre returns. Expected lines are found by position, so a line
 * added to or dropped from the layout shifts the indexes used below it.
 */
#include "CozinhaTicket.h"

#include <gtest/gtest.h>

using namespace CozinhaTicket;

namespace {

// A table ticket with one item, given as quantity, description, notes, additions and removals.
// Tipo and Largura keep their defaults, which give the 38-column table layout.
TDados Pizza(const QString& Notas)
{
    TDados D;
    D.Empresa = QStringLiteral("CANTINA");
    D.Mesa = QStringLiteral("12");
    D.Momento = QDateTime(QDate(2024, 3, 15), QTime(20, 30));
    D.Garcom = QStringLiteral("JOAO");
    // Salto is the number of blank lines that end the ticket: 3 here gives the three B47 lines
    // closing Golden38.
    D.Salto = 3;
    D.Itens << TItem{QStringLiteral("2"), QStringLiteral("PIZZA"), Notas, {QStringLiteral("BACON")}, {QStringLiteral("CEBOLA")}};
    return D;
}

const QString Notas38 = QStringLiteral("SEM AZEITONA, MASSA FINA E BEM ASSADA.");

// The whole ticket expected for Pizza(Notas38). In the two bars that start with a tag, the tag
// counts towards the width: 5 characters of </fn> plus 33 dashes, or 4 of </N> plus 34 equals
// signs, make 38.
QStringList Golden38()
{
    const QString T38(38, u'-'), B38(38, u' '), B47(47, u' ');
    return {T38,
            QStringLiteral("</fn></ce><n>CANTINA</N>"),
            QStringLiteral("</fn>") + QString(33, u'-'),
            QStringLiteral("</fn></ce><e><n>ORDEM PARA COZINHA</e>"),
            QStringLiteral("</fn><ce><e><n>MESA: 12</e></n>"),
            QStringLiteral("DATA: 15/03/24 - 20:30:00"),
            QStringLiteral("GARCOM: JOAO"),
            T38,
            QStringLiteral("*************** PRODUTOS *************"),
            QStringLiteral("QTDE  DESCRICAO DO PRODUTO           "),
            T38,
            QStringLiteral("<n>2,000 PIZZA                           "),
            B38,
            B38,
            Notas38,
            T38,
            QStringLiteral("<e>ADICIONAR</e>"),
            QString(),
            QStringLiteral("BACON"),
            QString(),
            QStringLiteral("<e>RETIRAR</e>"),
            QString(),
            QStringLiteral("CEBOLA"),
            T38,
            QString(),
            QStringLiteral("</N>") + QString(34, u'='),
            B38,
            B47,
            B47,
            B47};
}

TEST(CozinhaTicket, MesaEstreitaIgualAoModelo)
{
    // The wrap cases below rest on this exact length, so the test stops here if the note is
    // edited.
    ASSERT_EQ(Notas38.size(), 38);
    EXPECT_EQ(Linhas(Pizza(Notas38)), Golden38());
    // 39 characters: the 39th alone on a second line.
    QStringList Esperado = Golden38();
    Esperado[14] = Notas38;
    // The overflow line goes in right after the note at index 14, and the rest moves down by one.
    Esperado.insert(15, QStringLiteral("X"));
    EXPECT_EQ(Linhas(Pizza(Notas38 + u'X')), Esperado);
}

TEST(CozinhaTicket, TextoPuroSemAsDozeMarcas)
{
    const QStringList Puro = RemoveTags(Golden38());
    EXPECT_EQ(RemoveTags(Linhas(Pizza(Notas38))), Puro);
    for (const QString& Linha : Puro)
        EXPECT_FALSE(Linha.contains(u'<')) << Linha.toStdString();
    EXPECT_EQ(Puro[1], QStringLiteral("CANTINA"));
    EXPECT_EQ(Puro[11], QStringLiteral("2,000 PIZZA                           "));
    EXPECT_EQ(Puro[25], QString(34, u'='));
    // Other text, including unknown tags, stays.
    EXPECT_EQ(RemoveTags({QStringLiteral("<b>A</ae><c>B</f><fn>C")}), QStringList{QStringLiteral("<b>ABC")});
}

TEST(CozinhaTicket, LargurasEDescricoesLongas)
{
    EXPECT_EQ(LarguraDe(QStringLiteral("NAO")), 47);
    // The match is exact: lower case or a trailing space falls back to 38.
    for (const char* R : {"", "SIM", "nao", "NAO "})
        EXPECT_EQ(LarguraDe(QString::fromLatin1(R)), 38) << R;
    TDados D = Pizza(QString());
    D.Itens[0] = TItem{QStringLiteral("1,5"), QString(50, u'D'), {}, {}, {}};
    // With no blank lines after it, the ticket ends in one line of spaces, and the closing bar is
    // at size() - 2.
    D.Salto = 0;
    QStringList L = Linhas(D);
    // The description is cut, not wrapped: "1,500 " takes 6 columns and leaves 32 of the 50
    // letters. The tag is not counted.
    EXPECT_EQ(L[11], QStringLiteral("<n>1,500 ") + QString(32, u'D'));
    EXPECT_EQ(L.last(), QString(38, u' '));
    D.Largura = 47;
    L = Linhas(D);
    EXPECT_EQ(L[5], QString(47, u'-'));
    // At 47 columns 41 letters fit after the quantity, and the item sits at index 12 instead of
    // 11.
    EXPECT_EQ(L[12], QStringLiteral("<n></ae>1,500 ") + QString(41, u'D'));
    EXPECT_EQ(L[9], QStringLiteral("******************* PRODUTOS ******************"));
    EXPECT_EQ(L[L.size() - 2], QStringLiteral("</N>") + QString(47, u'='));
}

TEST(CozinhaTicket, PorGrupo)
{
    TDados D = Pizza(QString());
    D.Tipo = ttGrupo;
    D.Grupo = QStringLiteral("PIZZAS");
    D.Salto = 0;
    QStringList L = Linhas(D);
    EXPECT_EQ(L[0], QStringLiteral("</fn></ae>") + QString(38, u'-'));
    EXPECT_EQ(L[7], QStringLiteral("<e>GRUPO: PIZZAS</e>"));
    EXPECT_EQ(L[10], QStringLiteral("DESCRICAO DO PRODUTO              QTDE"));
    EXPECT_EQ(L[12], QStringLiteral("<n></ae>2,000 PIZZA                           "));
    // Unlike the table ticket at this width, the group's bar has its full 38 signs after the tag.
    EXPECT_EQ(L[L.size() - 2], QStringLiteral("</N>") + QString(38, u'='));
    D.Largura = 47;
    EXPECT_EQ(Linhas(D)[Linhas(D).size() - 2], QStringLiteral("</N></ae>") + QString(47, u'='));
    // The text variant carries no tags in these lines and pads them with spaces to the full 47
    // columns.
    D.Tipo = ttGrupoTexto;
    L = Linhas(D);
    EXPECT_EQ(L[1], QStringLiteral("CANTINA").leftJustified(47));
    EXPECT_EQ(L[7], QStringLiteral("GRUPO: PIZZAS").leftJustified(47));
    EXPECT_EQ(L[12], QStringLiteral("2,000 PIZZA") + QString(36, u' '));
}

TEST(CozinhaTicket, LinhasDoModelo)
{
    TDados D = Pizza(QStringLiteral("BEM PASSADA"));
    D.Itens[0].Descricao = QString(35, u'P');
    D.Itens << TItem{QStringLiteral("1"), QStringLiteral("SUCO"), {}, {}, {}};
    D.Modelo = true;
    QList<TLinhaImpre> R = LinhasImpre(D);
    ASSERT_EQ(R.size(), 2);
    // A description with a note is cut to 30 characters before the note is added in brackets, so
    // 35 letters lose 5 and the row reaches 46. Without a note it is padded to 41.
    EXPECT_EQ(R[0].Descricao, QString(30, u'P') + QStringLiteral(" - (BEM PASSADA)"));
    EXPECT_EQ(R[1].Descricao, QStringLiteral("SUCO").leftJustified(41));
    EXPECT_EQ(R[1].Marca, QString());
    D.Tipo = ttGrupo;
    D.Grupo = QStringLiteral("BEBIDAS");
    // Marca carries the group's name only on a group ticket; on the table ticket above it is
    // empty.
    EXPECT_EQ(LinhasImpre(D)[1].Marca, QStringLiteral("BEBIDAS"));
}

}  // namespace
