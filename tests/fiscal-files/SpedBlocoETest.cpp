// Block E of the SPED Fiscal file: own ICMS, ICMS substitution, DIFAL/FCP and IPI.
#include "SpedTeste.h"

#include <QRegularExpression>

// Named so that the helpers of this file stay its own when it is compiled with others.
namespace SpedBlocoETestCasos {

namespace {

// Midnight of the given year, month and day. The file prints it day first, as in 01012020.
QDateTime Dia(int A, int M, int D) { return QDateTime(QDate(A, M, D), QTime(0, 0)); }

// Fixture for block E. It has no constructor, so E001 starts without data: a test marks it itself
// or leaves that to SalvaMes. Records can be added before E001 is marked.
class SpedBlocoE : public SpedTeste {
protected:
    TBloco_E& E() { return S.Bloco_E(); }
    QList<QJsonObject> Tipo(const QJsonArray& R, const char* REG) { return DoTipo(R, QLatin1String(REG)); }

    // Saves a file of the month with the layout version given and block E with data.
    QJsonArray SalvaMes(const QDate& Inicio, TZIVoCodVer Versao)
    {
        Periodo(Inicio, Inicio.addMonths(1).addDays(-1));
        S.Bloco_0().Registro0000().COD_VER = Versao;
        // Comes after the tests have added their records, so this call must keep the children
        // already under E001. If it started an empty E001, those tests would find none of their
        // lines.
        E().RegistroE001New().IND_MOV = imComDados;
        return Salva();
    }

    // The fields of the first line of the record in the file.
    QStringList Campos(const char* REG) const
    {
        // The anchor and both bars tie the match to the start of the line. A 9900 line, which
        // names the record code in a later field, is not taken.
        const QStringList l = Linhas().filter(QRegularExpression(QStringLiteral("^\\|%1\\|").arg(QLatin1String(REG))));
        // Cuts off the outer bars before splitting, so no empty fields appear at the ends, then
        // drops the code: |E100|01012020|31012020| gives two fields. A record with no line gives
        // an empty list, which the tables below count as 0.
        return l.isEmpty() ? QStringList() : l[0].mid(1, l[0].size() - 2).split(u'|').mid(1);
    }
};

TEST_F(SpedBlocoE, AberturaFechamentoEEventosDoE990)
{
    TBloco_E& e = E();
    e.WriteRegistroE001();
    e.WriteRegistroE990();
    // Nothing has marked E001 here, and it is written as 1, without data.
    EXPECT_EQ(e.Conteudo(), QStringList({"|E001|1|", "|E990|2|"}));
    for (const TContagemSPED& c : e.Contagens())
        EXPECT_EQ(c.Quantidade, 0) << c.REG.toStdString();

    // Text set by the handler before E990 becomes a line of its own, closed with a bar. That line
    // is not counted: E990 still says 2, with three lines in the block.
    S.EventsBloco_E().SetOnBeforeWriteRegistroE990([](QString& L) { L = QStringLiteral("antes"); });
    S.EventsBloco_E().SetOnWriteRegistroE990([](QString& L) { L += QStringLiteral("|x"); });
    e.LimpaRegistros();
    e.WriteRegistroE001();
    e.WriteRegistroE990();
    EXPECT_EQ(e.Conteudo(), QStringList({"|E001|1|", "antes|", "|E990|2|x|"}));
}

TEST_F(SpedBlocoE, ApuracaoPropriaComUmE100)
{
    E().RegistroE001New().IND_MOV = imComDados;
    TRegistroE100& r = E().RegistroE100New();
    r.DT_INI = Dia(2020, 1, 1);
    r.DT_FIN = Dia(2020, 1, 31);
    E().RegistroE110New().VL_TOT_DEBITOS = Currency::FromDouble(150);
    // A second call returns the E110 that the E100 already has, so both amounts land on one line
    // and the 150,00 set before is kept.
    E().RegistroE110New().DEB_ESP = Currency::FromDouble(-2.5);  // the same E110, written as held
    const QJsonArray j = Salva();
    EXPECT_EQ(Linhas().filter(QRegularExpression(QStringLiteral("^\\|E"))),
              QStringList({"|E001|0|", "|E100|01012020|31012020|",
                           "|E110|150,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|-2,50|",
                           "|E990|4|"}));
    EXPECT_TRUE(Entradas9900(j).contains(QStringLiteral("E100=1")));
    EXPECT_TRUE(Entradas9900(j).contains(QStringLiteral("E110=1")));

    // With data but no E100 the two entries are there with 0.
    const QJsonArray vazio = SalvaMes(QDate(2020, 1, 1), vlVersao112);
    EXPECT_TRUE(Entradas9900(vazio).contains(QStringLiteral("E100=0")));
    EXPECT_TRUE(Entradas9900(vazio).contains(QStringLiteral("E110=0")));
}

TEST_F(SpedBlocoE, FormasPelaVersaoEPeloPeriodo)
{
    // Each row gives the shape of the records for one version and period. The two rows for
    // December 2016 differ in version alone, and that brings in the E300 tree. The last two share
    // version 110, and the step to January 2017 takes E113 from 8 to 9 fields and E310 from 13 to
    // 21.
    const struct {
        QDate Inicio;
        TZIVoCodVer Versao;
        int E116;     // fields; 0: no line
        int E113;
        // The key is in E113 for version 102, at position 7, goes away from 103 on, and returns at
        // position 9 in 2017.
        int ChaveE113;  // position of CHV_NFE (1-based); 0: none
        int E240;
        int E310;     // 0: the E300 tree is not written
    } casos[] = {
        {QDate(2009, 1, 1), vlVersao100, 0, 8, 0, 8, 0},
        {QDate(2010, 1, 1), vlVersao101, 0, 8, 0, 8, 0},
        {QDate(2011, 1, 1), vlVersao102, 8, 9, 7, 8, 0},
        {QDate(2012, 1, 1), vlVersao103, 9, 8, 0, 8, 0},
        {QDate(2013, 1, 1), vlVersao104, 9, 8, 0, 9, 0},
        {QDate(2016, 12, 1), vlVersao108, 9, 8, 0, 9, 0},
        {QDate(2016, 12, 1), vlVersao110, 9, 8, 0, 9, 13},
        {QDate(2017, 1, 1), vlVersao110, 9, 9, 9, 9, 21},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(CodVerToStr(c.Versao).toStdString() + " " + c.Inicio.toString(Qt::ISODate).toStdString());
        E().RegistroE100New();
        // No E110New is needed first: the E100 is enough for E116 and E111 to find their parent.
        // The month is set on the first of the two E116 because Campos reads the first line.
        E().RegistroE116New().MES_REF = QStringLiteral("122016");
        E().RegistroE116New();
        E().RegistroE111New();
        TRegistroE113& d = E().RegistroE113New();
        d.CHV_NFE = QStringLiteral("CHAVE");
        d.COD_ITEM = QStringLiteral("ITEM");
        E().RegistroE200New();
        E().RegistroE210New();
        E().RegistroE220New();
        E().RegistroE240New().CHV_NFE = QStringLiteral("CHAVE");
        E().RegistroE300New();
        TRegistroE310& difal = E().RegistroE310New();
        // Two different amounts tell the layouts apart: the 13-field E310 writes the 7,00, and the
        // 21-field one writes the 8,00 instead.
        difal.VL_RECOL = Currency::FromDouble(7);
        difal.VL_RECOL_DIFAL = Currency::FromDouble(8);
        E().RegistroE316New();
        const QJsonArray r = SalvaMes(c.Inicio, c.Versao);

        EXPECT_EQ(Tipo(r, "E116").size(), c.E116 ? 2 : 0);
        EXPECT_EQ(Campos("E116").size(), c.E116);
        if (c.E116 == 9) {
            EXPECT_EQ(Campos("E116").value(8), QStringLiteral("122016"));
        }
        const QStringList e113 = Campos("E113");
        EXPECT_EQ(e113.size(), c.E113);
        // indexOf answers -1 when the key is absent, so adding 1 gives the 0 of the table, and
        // otherwise a position counted from 1.
        EXPECT_EQ(e113.indexOf(QStringLiteral("CHAVE")) + 1, c.ChaveE113);
        EXPECT_EQ(Campos("E240").size(), c.E240);
        EXPECT_EQ(Campos("E310").size(), c.E310);
        EXPECT_EQ(Tipo(r, "E316").size(), c.E310 ? 1 : 0);
        if (c.E310) {
            EXPECT_EQ(Campos("E310").contains(QStringLiteral("7,00")), c.E310 == 13);
            EXPECT_EQ(Campos("E310").contains(QStringLiteral("8,00")), c.E310 == 21);
        }
        // The three entries are E300, E310 and E316. When the tree is not written, its records
        // must not be counted either.
        EXPECT_EQ(Entradas9900(r).filter(QStringLiteral("E3")).size(), c.E310 ? 3 : 0);
    }
}

TEST_F(SpedBlocoE, CodigosDosCampos)
{
    E().RegistroE100New();
    E().RegistroE111New();
    // The same opNenhum is written in two ways: 9 in E112 and E230, but blank in E116.
    E().RegistroE112New().IND_PROC = opNenhum;
    E().RegistroE116New().IND_PROC = opNenhum;
    E().RegistroE200New();
    E().RegistroE210New().IND_MOV_ST = mstComOperacaoST;
    E().RegistroE220New();
    E().RegistroE230New().IND_PROC = opNenhum;
    E().RegistroE250New().IND_PROC = opOutros;
    TRegistroE500& ipi = E().RegistroE500New();
    ipi.IND_APUR = iaDecendial;
    E().RegistroE510New().CFOP = QStringLiteral("51021");
    // The CFOP is brought to four digits from both sides: 51021 is cut to 5102, and 510 is padded
    // in front to 0510.
    E().RegistroE510New().CFOP = QStringLiteral("510");
    E().RegistroE520New();
    E().RegistroE530New().IND_DOC = odOutros;
    TRegistroE530& ajuste = E().RegistroE530New();
    ajuste.IND_DOC = odDocumentoFiscal;
    ajuste.IND_AJ = ajCredito;
    E().RegistroE531New().DT_DOC = Dia(2020, 1, 2);
    // E001 is marked as having data only here, after the whole tree is built.
    const QJsonArray r = SalvaMes(QDate(2020, 1, 1), vlVersao112);

    EXPECT_EQ(Tipo(r, "E112").value(0)["IND_PROC"].toString(), QStringLiteral("9"));
    EXPECT_EQ(Tipo(r, "E116").value(0)["IND_PROC"].toString(), QString());
    EXPECT_EQ(Tipo(r, "E210").value(0)["IND_MOV_ST"].toString(), QStringLiteral("1"));
    EXPECT_EQ(Tipo(r, "E230").value(0)["IND_PROC"].toString(), QStringLiteral("9"));
    EXPECT_EQ(Tipo(r, "E250").value(0)["IND_PROC"].toString(), QStringLiteral("9"));
    EXPECT_EQ(Tipo(r, "E500").value(0)["IND_APUR"].toString(), QStringLiteral("1"));
    const QList<QJsonObject> e510 = Tipo(r, "E510");
    EXPECT_EQ(e510.value(0)["CFOP"].toString(), QStringLiteral("5102"));
    EXPECT_EQ(e510.value(1)["CFOP"].toString(), QStringLiteral("0510"));
    const QList<QJsonObject> e530 = Tipo(r, "E530");
    EXPECT_EQ(e530.value(0)["IND_DOC"].toString(), QStringLiteral("9"));
    EXPECT_EQ(e530.value(1)["IND_DOC"].toString(), QStringLiteral("3"));
    EXPECT_EQ(e530.value(1)["IND_AJ"].toString(), QStringLiteral("1"));
    EXPECT_EQ(Tipo(r, "E531").value(0)["DT_DOC"].toString(), QStringLiteral("02012020"));
    EXPECT_EQ(Entradas9900(r).filter(QStringLiteral("E5")),
              QStringList({"E500=1", "E510=2", "E520=1", "E530=2", "E531=1"}));
}

TEST_F(SpedBlocoE, FilhosSemPai)
{
    // Both texts go into a single arg call, and the second fills both places marked %2, since the
    // message names the parent twice.
    const auto semPai = [](const char* Filho, const char* Pai) {
        return QStringLiteral("O registro %1 deve ser filho do registro %2, e não existe nenhum %2 pai!")
            .arg(QLatin1String(Filho), QLatin1String(Pai));
    };
    TBloco_E& e = E();
    EXPECT_EQ(Mensagem([&] { e.RegistroE111New(); }), semPai("E111", "E110"));
    EXPECT_EQ(Mensagem([&] { e.RegistroE115New(); }), semPai("E115", "E110"));
    EXPECT_EQ(Mensagem([&] { e.RegistroE116New(); }), semPai("E116", "E110"));
    // The answer depends on which level is missing. E210 without an E200 gets the message that
    // names the parent. E220 lacks the level above its parent as well and ends in an index error.
    // E111, E115 and E116 name E110 even when there is no E100.
    EXPECT_EQ(Mensagem([&] { e.RegistroE110New(); }), "índice");
    EXPECT_EQ(Mensagem([&] { e.RegistroE112New(); }), "índice");
    EXPECT_EQ(Mensagem([&] { e.RegistroE210New(); }), semPai("E210", "E200"));
    EXPECT_EQ(Mensagem([&] { e.RegistroE220New(); }), "índice");
    EXPECT_EQ(Mensagem([&] { e.RegistroE230New(); }), "índice");
    EXPECT_EQ(Mensagem([&] { e.RegistroE310New(); }), semPai("E310", "E300"));
    EXPECT_EQ(Mensagem([&] { e.RegistroE313New(); }), "índice");
    EXPECT_EQ(Mensagem([&] { e.RegistroE520New(); }), semPai("E520", "E500"));
    EXPECT_EQ(Mensagem([&] { e.RegistroE531New(); }), "índice");

    e.RegistroE100New();
    // The addresses are compared: an E100 holds a single E110, and asking again does not make
    // another.
    EXPECT_EQ(&e.RegistroE110New(), &e.RegistroE110New());
    EXPECT_EQ(Mensagem([&] { e.RegistroE113New(); }), semPai("E113", "E111"));
    e.RegistroE200New();
    // The same call gave an index error above. Now that an E200 exists, it gets as far as the
    // missing E210 and names it.
    EXPECT_EQ(Mensagem([&] { e.RegistroE220New(); }), semPai("E220", "E210"));
    // E250 hangs from E210, beside E220, while E240 below needs an E220.
    EXPECT_EQ(Mensagem([&] { e.RegistroE250New(); }), semPai("E250", "E210"));
    e.RegistroE210New();
    EXPECT_EQ(Mensagem([&] { e.RegistroE240New(); }), semPai("E240", "E220"));
    e.RegistroE300New();
    e.RegistroE310New();
    EXPECT_EQ(Mensagem([&] { e.RegistroE312New(); }), semPai("E312", "E311"));
    e.RegistroE500New();
    e.RegistroE520New();
    EXPECT_EQ(Mensagem([&] { e.RegistroE531New(); }), semPai("E531", "E530"));
    // With E500 and E520 in place the call succeeds, and Mensagem answers nada. The count of 1
    // then shows that the refused E531 left no E530 behind.
    EXPECT_EQ(Mensagem([&] { e.RegistroE530New(); }), "nada");
    EXPECT_EQ(e.RegistroE001().RegistroE500.Ultimo().RegistroE520.Ultimo().RegistroE530.Count(), 1);
}

}  // namespace

}  // namespace SpedBlocoETestCasos
