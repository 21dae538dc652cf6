// Blocks G (ICMS credit of fixed assets) and H (inventory) of the SPED Fiscal file.
#include "SpedTeste.h"

#include <QRegularExpression>

namespace {

// Builds record trees of blocks G and H, writes them through the component S and compares the
// result with exact lines, fields and counts. A test adds records from parent to child with the
// New methods, SalvaMes sets the period and the version and saves, and the checks then read the
// file as text with LinhasDe or as sliced records with Tipo and Entradas9900. Saving empties the
// tree, so a test that saves twice builds it twice. Two tests call the block writers directly and
// look at Conteudo, without a file.
class SpedBlocoGH : public SpedTeste {
protected:
    SpedBlocoGH()
    {
        // Messages of other blocks are dropped, so the exact comparison of Erros depends on block
        // G alone.
        S.SetOnError([this](const QString& m) {
            if (m.startsWith(QStringLiteral("(G-")))
                Erros << m;
        });
    }

    TBloco_G& G() { return S.Bloco_G(); }
    TBloco_H& H() { return S.Bloco_H(); }
    QList<QJsonObject> Tipo(const QJsonArray& R, const char* REG) { return DoTipo(R, QLatin1String(REG)); }

    // Saves a file of the month with the layout version given.
    QJsonArray SalvaMes(const QDate& Inicio, TZIVoCodVer Versao)
    {
        // 1 March plus a month less a day gives 31 March, which works only when Inicio is the
        // first of a month. Periodo also sets the version from the year, so COD_VER must be
        // assigned after it: for 2011 the year alone would give the enum value 2011 - 2007 = 4,
        // not vlVersao102.
        Periodo(Inicio, Inicio.addMonths(1).addDays(-1));
        S.Bloco_0().Registro0000().COD_VER = Versao;
        return Salva();
    }

    // The lines of the file that begin with the block's letter, without x001 and x990.
    QStringList LinhasDe(QChar Bloco) const
    {
        return Linhas().filter(QRegularExpression(QStringLiteral("^\\|%1(?!001|990)").arg(Bloco)));
    }

    // A CIAP tree: one G110 with one G125, which has one G126 and one G130 with two items.
    void ArvoreCiap()
    {
        G().RegistroG001New().IND_MOV = imComDados;
        TRegistroG110& g110 = G().RegistroG110New();
        g110.MODO_CIAP = QStringLiteral("C");
        g110.SALDO_IN_ICMS = Currency::FromDouble(10);
        g110.IND_PER_SAI = 0.5;
        TRegistroG125& bem = G().RegistroG125New();
        bem.COD_IND_BEM = QStringLiteral("BEM1");
        bem.TIPO_MOV = mbcIM;
        bem.NUM_PARC = 7;
        bem.VL_PARC_APROP = Currency::FromDouble(2);
        G().RegistroG126New().NUM_PARC = 3;
        G().RegistroG130New().IND_EMIT = edTerceiros;
        TRegistroG140& item = G().RegistroG140New();
        // Four digits for a three-digit field: the line carries 123, and the second item, with no
        // number, carries 000.
        item.NUM_ITEM = QStringLiteral("1234");
        item.COD_ITEM = QStringLiteral("P1");
        // XX gets no 0200 record, unlike P1, so it is the one item that the check reports.
        G().RegistroG140New().COD_ITEM = QStringLiteral("XX");
        S.Bloco_0().Registro0200New().COD_ITEM = QStringLiteral("P1");
    }

    QStringList Erros;
};

TEST_F(SpedBlocoGH, BlocosSemDados)
{
    for (TZIVoSPED* b : std::initializer_list<TZIVoSPED*>{&G(), &H()}) {
        b->EscreveAbertura();
        b->EscreveFechamento();
        // The 990 line counts itself and the 001 line, hence 2 for an empty block.
        EXPECT_EQ(b->Conteudo(), QStringList({"|" + b->Bloco() + "001|1|", "|" + b->Bloco() + "990|2|"}));
    }
}

TEST_F(SpedBlocoGH, CiapPelaVersao)
{
    ArvoreCiap();
    QJsonArray r = SalvaMes(QDate(2015, 3, 1), vlVersao108);
    // G110 takes its dates from the file's period, since the tree sets none. With this version
    // G110 has no MODO_CIAP and one amount fewer, and G125 has no VL_PARC_APROP, so the 2,00 set
    // there does not appear.
    EXPECT_EQ(LinhasDe(u'G'),
              QStringList({"|G110|01032015|31032015|10,00|0,00|0,00|0,00|0,50000000|0,00|0,00|",
                           "|G125|BEM1||IM|0,00|0,00|0,00|0,00|007|0,00|",
                           "|G126|||003|0,00|0,00|0,00|0,00000000|0,00|",
                           "|G130|1|||||||", "|G140|123|P1|", "|G140|000|XX|"}));
    // The unknown item is reported but still written, and the save goes on.
    EXPECT_EQ(Erros, QStringList({"(G-G140) ITENS: O código do item \"XX\" não existe no registro 0200!"}));
    EXPECT_TRUE(Entradas9900(r).contains(QStringLiteral("G126=1")));

    ArvoreCiap();
    r = SalvaMes(QDate(2011, 3, 1), vlVersao102);
    const QStringList g = LinhasDe(u'G');
    EXPECT_EQ(g.value(0), QStringLiteral("|G110|01032011|31032011|C|10,00|0,00|0,00|0,00|0,00|0,50000000|0,00|0,00|"));
    EXPECT_EQ(g.value(1), QStringLiteral("|G125|BEM1||IM|0,00|0,00|0,00|0,00|007|0,00|2,00|"));
    EXPECT_TRUE(g.filter(QStringLiteral("|G126|")).isEmpty());
    // The text G1 leaves out the entries of G001 and G990. G126 has to be absent from the counts
    // as well as from the lines, or the file would announce a record it does not hold.
    EXPECT_EQ(Entradas9900(r).filter(QStringLiteral("G1")), QStringList({"G110=1", "G125=1", "G130=1", "G140=2"}));
}

TEST_F(SpedBlocoGH, CiapNasPrimeirasVersoesNaoEscreveNemConta)
{
    ArvoreCiap();
    S.Bloco_0().Registro0000().COD_VER = vlVersao101;
    G().WriteRegistroG001();
    G().WriteRegistroG990();
    // G001 still says 0, with data, because IND_MOV was set, yet the tree under it is skipped and
    // the total stays at 2.
    EXPECT_EQ(G().Conteudo(), QStringList({"|G001|0|", "|G990|2|"}));
    for (const TContagemSPED& c : G().Contagens())
        EXPECT_EQ(c.Quantidade, 0) << c.REG.toStdString();
}

TEST_F(SpedBlocoGH, InventarioPelaVersaoEPeriodo)
{
    // The first two rows share a version and differ in VL_ITEM_IR, so that field follows the
    // period. MOT_INV and H020 need both a late enough period and version: June 2012 with 105
    // lacks them, July 2012 with 103 too, and July 2012 with 104 has them. A motive outside the
    // named values, 9, is written as 01.
    const struct {
        QDate Inicio;
        TZIVoCodVer Versao;
        TZIVoMotInv Motivo;
        const char* TextoMotivo;  // nullptr: no field
        bool ValorIR;
        bool H020;
    } casos[] = {
        {QDate(2014, 12, 1), vlVersao108, miFinalPeriodo, "01", false, true},
        {QDate(2015, 2, 1), vlVersao108, miDeterminacaoFiscos, "05", true, true},
        {QDate(2015, 2, 1), vlVersao108, TZIVoMotInv(9), "01", true, true},
        {QDate(2012, 6, 1), vlVersao105, miFinalPeriodo, nullptr, false, false},
        {QDate(2012, 7, 1), vlVersao103, miFinalPeriodo, nullptr, false, false},
        {QDate(2012, 7, 1), vlVersao104, miBaixaCadastral, "03", false, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Inicio.toString(Qt::ISODate).toStdString() + " " + CodVerToStr(c.Versao).toStdString());
        H().RegistroH001New().IND_MOV = imComDados;
        TRegistroH005& inv = H().RegistroH005New();
        inv.DT_INV = QDateTime(c.Inicio.addDays(-1), QTime(0, 0));
        inv.VL_INV = Currency::FromDouble(3);
        inv.MOT_INV = c.Motivo;
        TRegistroH010& item = H().RegistroH010New();
        item.QTD = 2;
        item.VL_UNIT = 1.5;
        item.VL_ITEM = Currency::FromDouble(3);
        item.IND_PROP = piTerceiroNoInformante;
        item.VL_ITEM_IR = 2.5;
        H().RegistroH020New().CST_ICMS = QStringLiteral("060");
        const QJsonArray r = SalvaMes(c.Inicio, c.Versao);

        const QJsonObject h005 = Tipo(r, "H005").value(0);
        // One is taken off for the REG key. If no H005 was written, value(0) is an empty object
        // and the result is -1, which fails the check instead of crashing.
        EXPECT_EQ(h005.size() - 1, c.TextoMotivo ? 3 : 2);
        if (c.TextoMotivo) {
            EXPECT_EQ(h005["MOT_INV"].toString(), QLatin1String(c.TextoMotivo));
        }
        const QJsonObject h010 = Tipo(r, "H010").value(0);
        EXPECT_EQ(h010["QTD"].toString(), QStringLiteral("2,000"));
        EXPECT_EQ(h010["VL_UNIT"].toString(), QStringLiteral("1,500000"));
        EXPECT_EQ(h010["IND_PROP"].toString(), QStringLiteral("2"));
        EXPECT_EQ(h010.size() - 1, c.ValorIR ? 10 : 9);
        if (c.ValorIR) {
            EXPECT_EQ(h010["VL_ITEM_IR"].toString(), QStringLiteral("2,50"));
        }
        EXPECT_EQ(Tipo(r, "H020").size(), c.H020 ? 1 : 0);
        EXPECT_EQ(Entradas9900(r).contains(QStringLiteral("H020=1")), c.H020);
    }
}

TEST_F(SpedBlocoGH, LocalizaItemEFilhosSemPai)
{
    const auto semPai = [](const char* Filho, const char* Pai) {
        return QStringLiteral("O registro %1 deve ser filho do registro %2, e não existe nenhum %2 pai!")
            .arg(QLatin1String(Filho), QLatin1String(Pai));
    };
    EXPECT_EQ(Mensagem([&] { H().RegistroH010New(); }), semPai("H010", "H005"));
    // Two levels are absent here, so taking the last H005 of an empty list fails with the index
    // error before the parent H010 can be looked for.
    EXPECT_EQ(Mensagem([&] { H().RegistroH020New(); }), "índice");
    H().RegistroH005New();
    EXPECT_EQ(Mensagem([&] { H().RegistroH020New(); }), semPai("H020", "H010"));
    H().RegistroH010New().COD_ITEM = QStringLiteral("Abc");
    const TRegistroH010List& itens = H().RegistroH001().RegistroH005.Ultimo().RegistroH010;
    EXPECT_TRUE(itens.LocalizaRegistro(QStringLiteral("Abc")));
    EXPECT_FALSE(itens.LocalizaRegistro(QStringLiteral("ABC")));

    EXPECT_EQ(Mensagem([&] { G().RegistroG125New(); }), semPai("G125", "G110"));
    EXPECT_EQ(Mensagem([&] { G().RegistroG126New(); }), "índice");
    G().RegistroG110New();
    EXPECT_EQ(Mensagem([&] { G().RegistroG130New(); }), semPai("G130", "G125"));
    EXPECT_EQ(Mensagem([&] { G().RegistroG140New(); }), "índice");
    G().RegistroG125New();
    EXPECT_EQ(Mensagem([&] { G().RegistroG140New(); }), semPai("G140", "G130"));
}

}  // namespace
