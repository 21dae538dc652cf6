// Block D of the SPED Fiscal file: freight documents, passenger tickets, transport
// documents of fiscal printers and communication services.
#include "SpedTeste.h"

// Named so that the helpers of this file stay its own when it is compiled with others.
namespace SpedBlocoDTestCasos {

namespace {

// Takes year, month and day and sets the time to midnight. The file prints dates the other way
// round: Dia(2017, 6, 2) comes out as 02062017.
QDateTime Dia(int A, int M, int D) { return QDateTime(QDate(A, M, D), QTime(0, 0)); }

// Fixture for block D. GoogleTest builds a new object for each TEST_F, so records and event
// handlers of one test do not reach the next. Inside a test the same S serves every save, which is
// why the loops below set up the block again in each round.
class SpedBlocoD : public SpedTeste {
protected:
    SpedBlocoD()
    {
        // Opens D001 with data before the test body runs, so a test can add its records at once. A
        // test that wants an empty block has to change IND_MOV itself.
        D().RegistroD001New().IND_MOV = imComDados;
        // Tests that call Salva directly do not pass through SalvaPeriodo, so the profile is set
        // here too. It matters for the D600 group, which stops the file under profile A.
        S.Bloco_0().Registro0000().IND_PERFIL = pfPerfilB;
    }

    TBloco_D& D() { return S.Bloco_D(); }

    QList<QJsonObject> Tipo(const QJsonArray& R, const char* REG) { return DoTipo(R, QLatin1String(REG)); }

    // Saves the file with the period's profile B and answers its records.
    QJsonArray SalvaPeriodo(const QDate& Inicio)
    {
        // The last day is one month after the start, less one day: 2012-06-01 gives 2012-06-30,
        // while 2012-06-30 gives 2012-07-29. A period may therefore cross a month end, and the
        // freight cases below use that.
        Periodo(Inicio, Inicio.addMonths(1).addDays(-1));
        // Set after Periodo, so that the profile is B when Salva runs, whatever that call leaves
        // in Registro0000.
        S.Bloco_0().Registro0000().IND_PERFIL = pfPerfilB;
        return Salva();
    }
};

TEST_F(SpedBlocoD, EscritorNovoEBlocoSemRegistros)
{
    TBloco_D& d = D();
    // Overrides the value set by the constructor. The writers are called directly here, without
    // saving a file, so the test sees just the lines of this block.
    d.RegistroD001().IND_MOV = imSemDados;
    d.WriteRegistroD001();
    d.WriteRegistroD990();
    // IND_MOV is written as 1 without data and as 0 with data. The total in D990 counts D001 and
    // D990 itself, hence 2 for a block with no records.
    EXPECT_EQ(d.Conteudo(), QStringList({"|D001|1|", "|D990|2|"}));
    for (const TContagemSPED& c : d.Contagens())
        EXPECT_EQ(c.Quantidade, 0) << c.REG.toStdString();

    QStringList chamadas;
    // The handlers before and after D100 surround the whole list of D100 records, so they run once
    // even when the list is empty. The D110 handler is reached from within a D100 and must stay
    // silent here.
    S.EventsBloco_D().SetOnBeforeWriteRegistroD100([&](QString&) { chamadas << "antes"; });
    S.EventsBloco_D().SetOnAfterWriteRegistroD100([&](QString&) { chamadas << "depois"; });
    S.EventsBloco_D().SetOnBeforeWriteRegistroD110([&](QString&) { chamadas << "D110"; });
    // Clears the lines of the first write as well as the records: without it the second result
    // would hold four lines. The handlers set above survive the call.
    d.LimpaRegistros();
    d.RegistroD001New().IND_MOV = imComDados;
    d.WriteRegistroD001();
    d.WriteRegistroD990();
    EXPECT_EQ(d.Conteudo(), QStringList({"|D001|0|", "|D990|2|"}));
    EXPECT_EQ(chamadas, QStringList({"antes", "depois"}));
}

TEST_F(SpedBlocoD, DocumentosDeFreteD100)
{
    const struct {
        QDate Inicio;
        TZIVoCodSit Situacao;
        // Number of fields after REG: 22 in the 2017 period and 24 from January 2018.
        int Campos;
        // Cancelled and denied documents leave their amounts blank. The regular and the
        // sdExtempCompl ones print an unset amount as 0,00.
        bool ValoresVazios;
    } casos[] = {
        {QDate(2017, 6, 1), sdCancelado, 22, true},
        {QDate(2017, 6, 1), sdRegular, 22, false},
        {QDate(2018, 1, 1), sdCancelado, 24, true},
        {QDate(2018, 1, 1), sdDoctoDenegado, 24, true},
        {QDate(2018, 1, 1), sdExtempCompl, 24, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Inicio.toString(Qt::ISODate).toStdString() + " " + CodSitToStr(c.Situacao).toStdString());
        // The save of the round before must leave no D100 behind, because value(0) below has to be
        // the record of this round.
        D().RegistroD001New().IND_MOV = imComDados;
        TRegistroD100& r = D().RegistroD100New();
        r.COD_SIT = c.Situacao;
        // The document keeps its 2017 date in the 2018 rounds too, which shows that the layout
        // follows the start of the period and not the date of the document.
        r.DT_DOC = Dia(2017, 6, 2);
        r.COD_CTA = QStringLiteral("CTA");
        r.COD_MUN_ORIG = QStringLiteral("3550308");
        const QJsonObject o = Tipo(SalvaPeriodo(c.Inicio), "D100").value(0);
        // The JSON object also holds REG, which is not counted in Campos, so one is taken off.
        EXPECT_EQ(o.size() - 1, c.Campos);
        for (const char* v : {"VL_DOC", "VL_DESC", "VL_SERV", "VL_BC_ICMS", "VL_ICMS", "VL_NT"})
            EXPECT_EQ(o[v].toString(), c.ValoresVazios ? QString() : QStringLiteral("0,00")) << v;
        EXPECT_EQ(o["COD_CTA"].toString(), QStringLiteral("CTA"));
        EXPECT_EQ(o["DT_DOC"].toString(), QStringLiteral("02062017"));
        // The town of origin is looked for in the 24-field layout alone.
        if (c.Campos == 24)
            EXPECT_EQ(o["COD_MUN_ORIG"].toString(), QStringLiteral("3550308"));
    }
}

TEST_F(SpedBlocoD, ChaveFreteEItemDoD100)
{
    // Walks through the situation codes by number, giving one D100 for each. The checks below use
    // the list position as the code, so this relies on sdRegular being 0 and on the codes having
    // no gaps.
    for (int s = sdRegular; s <= sdRegimeEspecNEsp; ++s) {
        TRegistroD100& r = D().RegistroD100New();
        r.COD_SIT = TZIVoCodSit(s);
        r.CHV_CTE = QStringLiteral("35200111222333000181570010000000011000000010");
    }
    D().RegistroD110New().NUN_ITEM = 7;
    D().RegistroD110New().NUN_ITEM = 1234;
    const QList<QJsonObject> d100 = Tipo(Salva(), "D100");
    // ASSERT rather than EXPECT, because the loop that follows indexes the list up to 8.
    ASSERT_EQ(d100.size(), 9);
    // Of the nine situations, just the voided number loses its key. Cancelled and denied documents
    // keep theirs, although their amounts are blank.
    for (int s = 0; s < 9; ++s)
        EXPECT_EQ(d100[s]["CHV_CTE"].toString().isEmpty(), s == sdDoctoNumInutilizada) << s;

    // The same freight value gets another digit from 1 July 2012 on. Third-party freight is 0 in a
    // period that starts on 30 June and 2 in one that starts the next day, so the start date
    // decides, even though the first period runs into July. tfNenhum gives an empty field.
    const struct {
        QDate Inicio;
        TZIVoIndFrt Frete;
        const char* Texto;
    } fretes[] = {
        {QDate(2012, 6, 30), tfPorContaTerceiros, "0"}, {QDate(2012, 7, 1), tfPorContaTerceiros, "2"},
        {QDate(2012, 6, 1), tfPorContaEmitente, "1"},   {QDate(2012, 7, 1), tfProprioPorContaRemetente, "0"},
        {QDate(2012, 6, 1), tfProprioPorContaDestinatario, "2"}, {QDate(2018, 1, 1), tfProprioPorContaDestinatario, "1"},
        {QDate(2011, 1, 1), tfSemCobrancaFrete, "9"},   {QDate(2020, 1, 1), tfNenhum, ""},
    };
    for (const auto& f : fretes) {
        SCOPED_TRACE(f.Inicio.toString(Qt::ISODate).toStdString());
        D().RegistroD001New().IND_MOV = imComDados;
        D().RegistroD100New().IND_FRT = f.Frete;
        EXPECT_EQ(Tipo(SalvaPeriodo(f.Inicio), "D100").value(0)["IND_FRT"].toString(), QLatin1String(f.Texto));
    }
}

// Records are created here in an order that differs from the order of the file, to show that the
// writer sorts the children of a D100 by type and keeps the order of creation within a type.
TEST_F(SpedBlocoD, FilhosDoD100EmOrdem)
{
    D().RegistroD100New().NUM_DOC = QStringLiteral("1");
    D().RegistroD101New().VL_FCP_UF_DEST = Currency::FromDouble(1.5);
    TRegistroD110& item = D().RegistroD110New();
    item.NUN_ITEM = 7;
    // Goes under the D110 added last at this point, the one with item 7. The expected order shows
    // it between the two D110 lines.
    D().RegistroD120New().UF_ID = QStringLiteral("SP");
    // The setter drops spaces and dots, so the record holds 5102.
    D().RegistroD190New().SetCFOP(QStringLiteral(" 5.102 "));
    D().RegistroD195New();
    D().RegistroD197New().ALIQ_ICMS = Currency::FromDouble(18);
    // Created last, yet written before D101, because the D110 items come first among the children.
    D().RegistroD110New().NUN_ITEM = 1234;
    const QJsonArray r = Salva();
    QStringList ordem;
    for (const auto& v : r) {
        const QString reg = v.toObject()["REG"].toString();
        // Leaves out the other blocks and the opening and closing records, so that the list holds
        // just D100 and what hangs from it.
        if (reg.startsWith(u'D') && reg != u"D001" && reg != u"D990")
            ordem << reg;
    }
    EXPECT_EQ(ordem, QStringList({"D100", "D110", "D120", "D110", "D101", "D190", "D195", "D197"}));
    const QList<QJsonObject> d110 = Tipo(r, "D110");
    EXPECT_EQ(d110.value(0)["NUM_ITEM"].toString(), QStringLiteral("007"));
    // The item number has three digits: 7 is padded to 007, and 1234 is cut to its first three
    // digits, 123.
    EXPECT_EQ(d110.value(1)["NUM_ITEM"].toString(), QStringLiteral("123"));
    EXPECT_EQ(Tipo(r, "D190").value(0)["CFOP"].toString(), QStringLiteral("5102"));
    EXPECT_EQ(Tipo(r, "D197").value(0)["ALIQ_ICMS"].toString(), QStringLiteral("18,00"));
    EXPECT_EQ(Tipo(r, "D101").value(0)["VL_FCP_UF_DEST"].toString(), QStringLiteral("1,50"));
    for (const char* e : {"D100=1", "D101=1", "D110=2", "D120=1", "D190=1", "D195=1", "D197=1"})
        EXPECT_TRUE(Entradas9900(r).contains(QLatin1String(e))) << e;

    // A record outside any block shows that the cleaning is done in the setter and not at writing
    // time: brackets, dash, comma and slash go, and 5102 remains.
    TRegistroD190 d190;
    d190.SetCFOP(QStringLiteral("(5-1,0/2)"));
    EXPECT_EQ(d190.CFOP(), QStringLiteral("5102"));
}

TEST_F(SpedBlocoD, LinhaEsvaziadaPeloEventoAindaConta)
{
    // The pattern runs up to the document number, so it matches the second D100 and not the first.
    // Clearing the text keeps the line out of the content.
    S.EventsBloco_D().SetOnWriteRegistroD100([](QString& l) {
        if (l.startsWith(QStringLiteral("|D100|0|0|||00|||2|")))
            l.clear();
    });
    // The handler receives the line without its closing bar, which is added afterwards: an
    // appended |x ends up as |x| in the file.
    S.EventsBloco_D().SetOnWriteRegistroD110([](QString& l) { l += QStringLiteral("|x"); });
    D().RegistroD100New().NUM_DOC = QStringLiteral("1");
    D().RegistroD100New().NUM_DOC = QStringLiteral("2");
    D().RegistroD110New();
    D().WriteRegistroD001();
    D().WriteRegistroD990();
    QStringList codigos;
    // Each line starts with a bar, so section 0 is empty and section 1 is the record code.
    for (const QString& l : D().Conteudo())
        codigos << l.section(u'|', 1, 1);
    EXPECT_EQ(codigos, QStringList({"D001", "D100", "D110", "D990"}));
    EXPECT_EQ(D().Conteudo().value(2), QStringLiteral("|D110|000||0,00|0,00|x|"));
    // Counters follow the records and not the lines that remain. Both D100 count, and D990 says 5
    // (D001, two D100, D110 and D990) although four lines are left. The D110 below the cleared
    // D100 is still written.
    EXPECT_EQ(D().RegistroD100Count, 2);
    EXPECT_EQ(D().RegistroD990().QTD_LIN_D, 5);
}

TEST_F(SpedBlocoD, BilhetesETransporteEmECF)
{
    TRegistroD350& ecf = D().RegistroD350New();
    ecf.ECF_FAB = QStringLiteral("BE01");
    TRegistroD355& z = D().RegistroD355New();
    z.CRO = 2;
    z.CRZ = 315;
    z.NUM_COO_FIN = 4821;
    // D370 needs a D365 above it. The D355 already there is not enough, so the same call succeeds
    // only after the next line.
    EXPECT_THROW(D().RegistroD370New(), Exception);
    D().RegistroD365New().NR_TOT = QStringLiteral("01");
    D().RegistroD370New().QTD_BILH = 12;
    D().RegistroD390New();
    // D360 and D300 are added late on purpose: the file puts D360 right after D355, and D300 ahead
    // of the whole D350 group.
    D().RegistroD360New();
    D().RegistroD300New();
    TRegistroD400& cancelado = D().RegistroD400New();
    cancelado.COD_SIT = sdCancelado;
    D().RegistroD410New();
    D().RegistroD411New().NUM_DOC_CANC = QStringLiteral("77");
    D().RegistroD420New();
    const QJsonArray r = Salva();

    const QJsonObject d355 = Tipo(r, "D355").value(0);
    // CRO is padded to three digits, CRZ and the final COO number to six.
    EXPECT_EQ(d355["CRO"].toString(), QStringLiteral("002"));
    EXPECT_EQ(d355["CRZ"].toString(), QStringLiteral("000315"));
    EXPECT_EQ(d355["NUM_COO_FIN"].toString(), QStringLiteral("004821"));
    EXPECT_EQ(Tipo(r, "D370").value(0)["QTD_BILH"].toString(), QStringLiteral("12"));
    const QJsonObject d400 = Tipo(r, "D400").value(0);
    EXPECT_EQ(d400["COD_SIT"].toString(), QStringLiteral("02"));
    // Unlike D100, a cancelled D400 keeps 0,00 in its amounts.
    for (const char* v : {"VL_DOC", "VL_DESC", "VL_SERV", "VL_BC_ICMS", "VL_ICMS", "VL_PIS", "VL_COFINS"})
        EXPECT_EQ(d400[v].toString(), QStringLiteral("0,00")) << v;
    const QStringList entradas = Entradas9900(r);
    for (const char* e : {"D300=1", "D350=1", "D355=1", "D360=1", "D365=1", "D370=1", "D390=1", "D400=1", "D410=1",
                          "D411=1", "D420=1"})
        EXPECT_TRUE(entradas.contains(QLatin1String(e))) << e;
    // Record types of this block with no records, such as D301 and D310, get no 9900 entry at all,
    // not even one with 0.
    EXPECT_FALSE(entradas.join(u',').contains(QStringLiteral("D301")));
    EXPECT_FALSE(entradas.join(u',').contains(QStringLiteral("D310")));
    // The order of the groups and of the children under D355.
    QStringList ordem;
    for (const auto& v : r)
        if (v.toObject()["REG"].toString().startsWith(u'D'))
            ordem << v.toObject()["REG"].toString();
    EXPECT_EQ(ordem, QStringList({"D001", "D300", "D350", "D355", "D360", "D365", "D370", "D390", "D400", "D410", "D411",
                                  "D420", "D990"}));
}

TEST_F(SpedBlocoD, FilhoSemPai)
{
    try {
        D().RegistroD110New();
        // Reached only if the call above did not throw. Without it, a missing exception would let
        // the test pass.
        ADD_FAILURE() << "no exception";
    } catch (const EZIVoSPEDFiscalException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("O registro D110 deve ser filho do registro D100, e não existe nenhum D100 pai!"));
    }
    EXPECT_THROW(D().RegistroD101New(), Exception);
    EXPECT_THROW(D().RegistroD411New(), Exception);
    EXPECT_THROW(D().RegistroD697New(), Exception);
    // With a D100 in place, D120 is still refused: its direct parent is D110, and a grandparent
    // does not stand in for it.
    D().RegistroD100New();
    EXPECT_THROW(D().RegistroD120New(), Exception);
}

TEST_F(SpedBlocoD, ServicosDeComunicacaoD500)
{
    TRegistroD500& cancelada = D().RegistroD500New();
    cancelada.COD_SIT = sdCanceladoExtemp;
    TRegistroD500& regular = D().RegistroD500New();
    TRegistroD510& item = D().RegistroD510New();
    item.CST_ICMS = QStringLiteral("0");
    item.CFOP = QStringLiteral("53031");
    item.IND_REC = recTerceiroOutras;
    item.QTD = Currency::FromDouble(2);
    D().RegistroD530New().IND_SERV = spOutros;
    D().RegistroD590New().ALIQ_ICMS = Currency::FromDouble(25);
    // Set after the children were added but before the next D500 is created. assNenhum is written
    // as 0, whereas the first record, which sets no subscriber type, leaves the field blank.
    regular.TP_ASSINANTE = assNenhum;
    TRegistroD500& residencial = D().RegistroD500New();
    // A cancelled document that does have a subscriber type still writes it, here as 3, so the
    // situation alone does not blank the field.
    residencial.COD_SIT = sdCancelado;
    residencial.TP_ASSINANTE = assResidencial;
    D().RegistroD695New().NRO_ORD_INI = 1;
    D().RegistroD696New().CST_ICMS = QStringLiteral("90");
    D().RegistroD697New().UF = QStringLiteral("SP");
    const QJsonArray r = Salva();

    const QList<QJsonObject> d500 = Tipo(r, "D500");
    ASSERT_EQ(d500.size(), 3);
    for (const char* v : {"VL_DOC", "VL_DESC", "VL_SERV", "VL_SERV_NT", "VL_TERC", "VL_DA", "VL_BC_ICMS", "VL_ICMS"}) {
        // The eight amounts are blank for the document cancelled late and 0,00 for the regular
        // one. PIS and COFINS, checked apart below, are blank in both.
        EXPECT_EQ(d500[0][v].toString(), QString()) << v;
        EXPECT_EQ(d500[1][v].toString(), QStringLiteral("0,00")) << v;
    }
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(d500[i]["VL_PIS"].toString(), QString());
        EXPECT_EQ(d500[i]["VL_COFINS"].toString(), QString());
    }
    EXPECT_EQ(d500[0]["TP_ASSINANTE"].toString(), QString());
    EXPECT_EQ(d500[1]["TP_ASSINANTE"].toString(), QStringLiteral("0"));
    EXPECT_EQ(d500[2]["TP_ASSINANTE"].toString(), QStringLiteral("3"));
    const QJsonObject d510 = Tipo(r, "D510").value(0);
    // Codes are fitted to their width: CST 0 is padded to 000, and CFOP 53031 is cut to 5303.
    EXPECT_EQ(d510["CST_ICMS"].toString(), QStringLiteral("000"));
    EXPECT_EQ(d510["CFOP"].toString(), QStringLiteral("5303"));
    EXPECT_EQ(d510["IND_REC"].toString(), QStringLiteral("9"));
    EXPECT_EQ(d510["QTD"].toString(), QStringLiteral("2,00"));
    EXPECT_EQ(Tipo(r, "D530").value(0)["IND_SERV"].toString(), QStringLiteral("9"));
    EXPECT_EQ(Tipo(r, "D590").value(0)["ALIQ_ICMS"].toString(), QStringLiteral("25,00"));
    EXPECT_EQ(Tipo(r, "D695").value(0)["NRO_ORD_INI"].toString(), QStringLiteral("000000001"));
    // A number left unset is still written at full width, as nine zeros, and the unset CFOP of
    // D696 as 0000.
    EXPECT_EQ(Tipo(r, "D695").value(0)["NRO_ORD_FIN"].toString(), QStringLiteral("000000000"));
    EXPECT_EQ(Tipo(r, "D696").value(0)["CFOP"].toString(), QStringLiteral("0000"));
    EXPECT_EQ(Tipo(r, "D697").value(0)["UF"].toString(), QStringLiteral("SP"));
}

TEST_F(SpedBlocoD, GrupoD600PeloPerfil)
{
    D().RegistroD600New();
    const QJsonArray r = Salva();
    // The list is compared by whole lines, so the D600 line must hold its code and nothing else.
    EXPECT_TRUE(Linhas().contains(QStringLiteral("|D600|")));
    EXPECT_TRUE(Entradas9900(r).contains(QStringLiteral("D600=1")));

    // Profile A: the group stops the file, and no file is left.
    D().RegistroD001New().IND_MOV = imComDados;
    D().RegistroD600New();
    D().RegistroD610New();
    // The profile changes after the records are in place. The check is made at saving time, not
    // when a D600 is added.
    S.Bloco_0().Registro0000().IND_PERFIL = pfPerfilA;
    try {
        S.SaveFileTXT();
        ADD_FAILURE() << "no exception";
    } catch (const EZIVoSPEDFiscalException& e) {
        EXPECT_EQ(e.Message(),
                  QStringLiteral("O RegistroD600, não deve ser gerado em movimentações de entrada nem saída, no PerfilA"));
    }
    EXPECT_FALSE(QFile::exists(Arquivo()));

    // Profile A without D600 records writes the block normally.
    D().RegistroD001New().IND_MOV = imComDados;
    S.Bloco_0().Registro0000().IND_PERFIL = pfPerfilA;
    // No D600 of the stopped save may be left at this point, or profile A would stop this save
    // too.
    Salva();
    EXPECT_TRUE(Linhas().contains(QStringLiteral("|D001|0|")));
}

}  // namespace

}  // namespace SpedBlocoDTestCasos
