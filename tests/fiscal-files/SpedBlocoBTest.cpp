// Block B of the SPED Fiscal file: the service tax of declarants of the Federal District.
#include "SpedTeste.h"

#include <QRegularExpression>

namespace {

// The tests fill block B, save the file and check both the raw lines, through LinhasB, and the
// parsed records, through Tipo.
class SpedBlocoB : public SpedTeste {
protected:
    // The state is set for all tests here because the block carries records only for "DF"; a test
    // that needs another state overwrites it before saving.
    SpedBlocoB() { S.Bloco_0().Registro0000().UF = QStringLiteral("DF"); }

    TBloco_B& B() { return S.Bloco_B(); }
    QList<QJsonObject> Tipo(const QJsonArray& R, const char* REG) { return DoTipo(R, QLatin1String(REG)); }

    // The lines of block B in the file.
    QStringList LinhasB() const { return Linhas().filter(QRegularExpression(QStringLiteral("^\\|B"))); }
};

TEST_F(SpedBlocoB, SoODistritoFederalTemRegistros)
{
    // Data is written only when the state is exactly "DF" and the movement is imComDados.
    // Otherwise, even for "df" in small letters, the block keeps just its opening, turned to "1",
    // and its closing with a total of 2.
    const struct {
        const char* UF;
        TZIVoIndMov Movimento;
        QStringList Linhas;
    } casos[] = {
        {"SP", imComDados, {"|B001|1|", "|B990|2|"}},
        {"df", imComDados, {"|B001|1|", "|B990|2|"}},
        {"DF", imSemDados, {"|B001|1|", "|B990|2|"}},
        {"DF", imComDados, {"|B001|0|", "|B440|1||0,00|0,00|0,00|", "|B990|3|"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.UF);
        S.Bloco_0().Registro0000().UF = QLatin1String(c.UF);
        // The records are created again in each pass, since the block starts afresh after a save.
        B().RegistroB001New().IND_MOV = c.Movimento;
        B().RegistroB440New().IND_OPER = tpSaidaPrestacao;
        const QJsonArray r = Salva();
        EXPECT_EQ(LinhasB(), c.Linhas);
        // No code repeats in these cases, so the number of 9900 entries equals the number of
        // lines: 2 for the empty blocks and 3 with B440.
        EXPECT_EQ(Entradas9900(r).filter(QRegularExpression(QStringLiteral("^B"))).size(), c.Linhas.size());
    }
}

TEST_F(SpedBlocoB, RegistrosEmOrdemComSuasFormas)
{
    B().RegistroB001New().IND_MOV = imComDados;
    TRegistroB020& doc = B().RegistroB020New();
    doc.IND_EMIT = edTerceiros;
    doc.COD_SIT = sdRegimeEspecNEsp;
    doc.DT_DOC = QDateTime(QDate(2020, 1, 9), QTime(0, 0));
    doc.VL_CONT = Currency::FromDouble(100);
    B().RegistroB025New().ALIQ_ISS = Currency::FromDouble(5);
    for (int i = 0; i < 2; ++i) {
        // A zero assigned explicitly is written as "0,00", while the amounts of B030 that are
        // never assigned stay empty. Both results are checked below.
        B().RegistroB030New().QTD_CANC = Currency();
        B().RegistroB035New().COD_SERV = QStringLiteral("0107");
    }
    // This third B035 goes below the second B030, which gives B030, B035, B030, B035, B035 in the
    // file.
    B().RegistroB035New();
    TRegistroB350& conta = B().RegistroB350New();
    conta.CTA_COSIF = QStringLiteral("123");
    conta.COD_SERV = QStringLiteral("1");
    B().RegistroB420New();
    B().RegistroB470New().VL_ISS_REC_UNI = Currency::FromDouble(1.23);
    B().RegistroB500New().QTD_PROF = Currency::FromDouble(3);
    B().RegistroB510New().NOME = QStringLiteral("Fulana");

    // Each text is the rest of a B460 line after its code. It ties the enum values to their
    // written codes, for example tidOutros to "9" and tioISSSubstituto to "1".
    const struct {
        TZIVoIndicadorDeducao Deducao;
        TZIVoIndicadorProcesso Processo;
        TZIVoIndicadorObrigacao Obrigacao;
        const char* Texto;
    } deducoes[] = {
        {tidCompensacaoISS, tipSefin, tioISSProprio, "0|0,00||0|||0"},
        {tidDecisaoAdministrativa, tipJusticaEstadual, tioISSUniprofissionais, "2|0,00||2|||2"},
        {tidOutros, tipOutros, tioISSSubstituto, "9|0,00||9|||1"},
    };
    // These records are created after B470, B500 and B510 but must be written before them, so the
    // file order does not follow the order of creation across record types.
    for (const auto& d : deducoes) {
        TRegistroB460& r = B().RegistroB460New();
        r.IND_DED = d.Deducao;
        r.IND_PROC = d.Processo;
        r.IND_OBR = d.Obrigacao;
    }

    const QJsonArray r = Salva();
    QStringList ordem;
    for (const QString& l : LinhasB())
        ordem << l.mid(1, 4);
    EXPECT_EQ(ordem, QStringList({"B001", "B020", "B025", "B030", "B035", "B030", "B035", "B035", "B350", "B420",
                                  "B460", "B460", "B460", "B470", "B500", "B510", "B990"}));
    const QJsonObject b020 = Tipo(r, "B020").value(0);
    EXPECT_EQ(b020["IND_EMIT"].toString(), QStringLiteral("1"));
    EXPECT_EQ(b020["COD_SIT"].toString(), QStringLiteral("08"));
    EXPECT_EQ(b020["DT_DOC"].toString(), QStringLiteral("09012020"));
    EXPECT_EQ(b020["VL_CONT"].toString(), QStringLiteral("100,00"));
    // An unset tax amount is "0,00" in B020 but empty in B030, so the two records must not share
    // one rule for missing values.
    EXPECT_EQ(b020["VL_ISS"].toString(), QStringLiteral("0,00"));
    const QJsonObject b030 = Tipo(r, "B030").value(0);
    for (const char* v : {"VL_CONT", "VL_ISNT_ISS", "VL_BC_ISS", "VL_ISS"})
        EXPECT_EQ(b030[v].toString(), QString()) << v;
    EXPECT_EQ(b030["QTD_CANC"].toString(), QStringLiteral("0,00"));
    // The account is padded with zeros to eight characters and the service code to four.
    EXPECT_EQ(Tipo(r, "B350").value(0)["CTA_COSIF"].toString(), QStringLiteral("00000123"));
    EXPECT_EQ(Tipo(r, "B350").value(0)["COD_SERV"].toString(), QStringLiteral("0001"));
    EXPECT_EQ(Tipo(r, "B500").value(0)["QTD_PROF"].toString(), QStringLiteral("3,00"));
    const QStringList b460 = LinhasB().filter(QStringLiteral("|B460|"));
    // The loop below reads three positions, so the test stops here if a line is missing.
    ASSERT_EQ(b460.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(b460[i], QStringLiteral("|B460|%1|").arg(QLatin1String(deducoes[i].Texto)));
    EXPECT_EQ(Entradas9900(r).filter(QRegularExpression(QStringLiteral("^B"))),
              QStringList({"B001=1", "B020=1", "B025=1", "B030=2", "B035=3", "B350=1", "B420=1", "B460=3", "B470=1",
                           "B500=1", "B510=1", "B990=1"}));
    EXPECT_EQ(B().RegistroB035Count, 0);  // recreated after the file
}

TEST_F(SpedBlocoB, AntesDe2019NaoHaBlocoB)
{
    // December 2018 is the last month without the block. Not even the opening and closing lines
    // are written, unlike a file of another state from 2019 on.
    Periodo(QDate(2018, 12, 1), QDate(2018, 12, 31));
    B().RegistroB001New().IND_MOV = imComDados;
    B().RegistroB020New();
    const QJsonArray r = Salva();
    EXPECT_TRUE(LinhasB().isEmpty());
    EXPECT_TRUE(Entradas9900(r).filter(QRegularExpression(QStringLiteral("^B"))).isEmpty());
}

TEST_F(SpedBlocoB, FilhoSemPaiFalhaPeloIndice)
{
    // Only the type of the exception is checked here, not its text.
    EXPECT_THROW(B().RegistroB025New(), Exception);
    EXPECT_THROW(B().RegistroB035New(), Exception);
    EXPECT_THROW(B().RegistroB510New(), Exception);
    // Once a B500 exists the same child is accepted and lands below the latest one. B001 was never
    // created explicitly in this test.
    B().RegistroB500New();
    B().RegistroB510New();
    EXPECT_EQ(B().RegistroB001().RegistroB500.Ultimo().RegistroB510.Count(), 1);
}

}  // namespace
