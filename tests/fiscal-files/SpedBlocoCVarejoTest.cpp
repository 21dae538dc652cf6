// Block C of the SPED Fiscal file: manual consumer notes (C300, C350), the fiscal
// printers' days (C400 group) and the period summary of their items (C495).
#include "SpedTeste.h"

#include <QFile>
#include <QRegularExpression>

// Named so that the helpers of this file stay its own when it is compiled with others.
namespace SpedBlocoCVarejoTestCasos {

namespace {

QDateTime Dia(int A, int M, int D) { return QDateTime(QDate(A, M, D), QTime(0, 0)); }

class SpedBlocoCVarejo : public SpedTeste {
protected:
    SpedBlocoCVarejo()
    {
        C().RegistroC001New().IND_MOV = imComDados;
        // Collects what the component reports, except messages of block 0 and those starting with
        // CHECAGEM. Nothing empties the list between saves, so a test that saves more than once
        // and compares it has to clear it itself.
        S.SetOnError([this](const QString& m) {
            if (!m.startsWith(QStringLiteral("(0-")) && !m.startsWith(QStringLiteral("CHECAGEM")))
                Erros << m;
        });
    }

    TBloco_C& C() { return S.Bloco_C(); }

    // A fiscal printer with one Reducao Z of the day given.
    TRegistroC405& ReducaoZ(const QDateTime& Data)
    {
        // The C405 goes under the C400 just created, and whatever the test adds next, such as
        // C410, C420 or C460, goes under this C405. The reference returned lets the caller fill in
        // its counters.
        TRegistroC400& ecf = C().RegistroC400New();
        ecf.COD_MOD = QStringLiteral("2D");
        ecf.ECF_FAB = QStringLiteral("BE0123");
        ecf.ECF_CX = QStringLiteral("001");
        TRegistroC405& z = C().RegistroC405New();
        z.DT_DOC = Data;
        return z;
    }

    QList<QJsonObject> Tipo(const QJsonArray& R, const char* REG) { return DoTipo(R, QLatin1String(REG)); }

    // The codes of the records of block C below C001, in file order.
    static QStringList Ordem(const QJsonArray& R)
    {
        // C001 and C990 are left out, so the expected lists name only the records that a test
        // created.
        QStringList ordem;
        for (const auto& v : R) {
            const QString reg = v.toObject()["REG"].toString();
            if (reg.startsWith(u'C') && reg != u"C001" && reg != u"C990")
                ordem << reg;
        }
        return ordem;
    }

    QStringList Erros;
};

// The final COO of C405 and the coupon number of C460 grow from six to nine digits with the period
// starting in October 2013. 1234 is written 001234 in September and 000001234 in October, while
// CRO and CRZ keep three and six digits in both.
TEST_F(SpedBlocoCVarejo, LargurasDoCooEDoCupomPelaData)
{
    const struct {
        QDate Inicio;
        const char* Coo;
        const char* Cupom;
    } casos[] = {
        {QDate(2013, 9, 1), "001234", "012345"},
        {QDate(2013, 10, 1), "000001234", "000012345"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Inicio.toString(Qt::ISODate).toStdString());
        Periodo(c.Inicio, c.Inicio.addMonths(1).addDays(-1));
        C().RegistroC001New().IND_MOV = imComDados;
        // The day is taken from the case, two days after the start, so it falls inside the period
        // under test.
        TRegistroC405& z = ReducaoZ(QDateTime(c.Inicio.addDays(2), QTime(0, 0)));
        z.CRO = 2;
        z.CRZ = 15;
        z.NUM_COO_FIN = 1234;
        z.GT_FIN = Currency::FromDouble(1000.5);
        C().RegistroC460New().NUM_DOC = QStringLiteral("12345");
        const QJsonArray r = Salva();
        const QJsonObject c405 = Tipo(r, "C405").value(0);
        EXPECT_EQ(c405["CRO"].toString(), QStringLiteral("002"));
        EXPECT_EQ(c405["CRZ"].toString(), QStringLiteral("000015"));
        EXPECT_EQ(c405["NUM_COO_FIN"].toString(), QLatin1String(c.Coo));
        EXPECT_EQ(c405["GT_FIN"].toString(), QStringLiteral("1000,50"));
        EXPECT_EQ(Tipo(r, "C460").value(0)["NUM_DOC"].toString(), QLatin1String(c.Cupom));
    }
}

// Goes through one printer's day with its totalisers and coupons. Profile C draws no profile
// warnings for these records, so the unknown item is the only message left to expect.
TEST_F(SpedBlocoCVarejo, CuponsTotalizadoresEItensDaReducaoZ)
{
    S.Bloco_0().Registro0000().IND_PERFIL = pfPerfilC;
    S.Bloco_0().Registro0200New().COD_ITEM = QStringLiteral("P1");
    ReducaoZ(Dia(2020, 1, 3));
    C().RegistroC410New().VL_PIS = Currency::FromDouble(1.2);
    TRegistroC420& semNumero = C().RegistroC420New();
    semNumero.COD_TOT_PAR = QStringLiteral("Can-T");
    // The two C425 below attach to this second C420. The first, with no NR_TOT, shows that zero is
    // written as a blank field, whereas 3 becomes 03.
    C().RegistroC420New().NR_TOT = 3;
    C().RegistroC425New().COD_ITEM = QStringLiteral("P1");
    // P9 is not among the 0200 items. That is reported but does not drop the record: it is written
    // with its quantity and counted in 9900.
    TRegistroC425& desconhecido = C().RegistroC425New();
    desconhecido.COD_ITEM = QStringLiteral("P9");
    desconhecido.QTD = 2.5;

    TRegistroC460& cancelado = C().RegistroC460New();
    cancelado.COD_MOD = QStringLiteral("2D");
    cancelado.COD_SIT = sdCancelado;
    TRegistroC460& regular = C().RegistroC460New();
    regular.VL_DOC = Currency::FromDouble(10);
    regular.NOM_ADQ = QStringLiteral("Fulano");
    // Made before the two items, yet written after them: the expected order puts C470 ahead of
    // C465 inside a coupon.
    C().RegistroC465New().CHV_CFE = QStringLiteral("CHAVE");
    C().registroC470New().QTD = 1;
    TRegistroC470& item = C().registroC470New();
    item.CFOP = QStringLiteral("5102");
    item.ALIQ_ICMS = Currency::FromDouble(18);
    item.QTD_CANC = 0.5;
    C().RegistroC490New().CST_ICMS = QStringLiteral("60");

    const QJsonArray r = Salva();
    EXPECT_EQ(Ordem(r), QStringList({"C400", "C405", "C410", "C420", "C420", "C425", "C425", "C460", "C460", "C470",
                                     "C470", "C465", "C490"}));
    const QList<QJsonObject> c420 = Tipo(r, "C420");
    EXPECT_EQ(c420.value(0)["NR_TOT"].toString(), QString());
    EXPECT_EQ(c420.value(1)["NR_TOT"].toString(), QStringLiteral("03"));
    EXPECT_EQ(Tipo(r, "C425").value(1)["QTD"].toString(), QStringLiteral("2,500"));

    const QList<QJsonObject> c460 = Tipo(r, "C460");
    EXPECT_EQ(c460.value(0)["COD_SIT"].toString(), QStringLiteral("02"));
    EXPECT_EQ(c460.value(1)["COD_SIT"].toString(), QStringLiteral("00"));
    // A cancelled coupon leaves its three values blank. On the regular one VL_DOC is written, and
    // only the PIS value that was left at zero is blank.
    for (const char* v : {"VL_DOC", "VL_PIS", "VL_COFINS"})
        EXPECT_EQ(c460.value(0)[v].toString(), QString()) << v;
    EXPECT_EQ(c460.value(1)["VL_DOC"].toString(), QStringLiteral("10,00"));
    EXPECT_EQ(c460.value(1)["VL_PIS"].toString(), QString());
    EXPECT_EQ(c460.value(1)["NOM_ADQ"].toString(), QStringLiteral("Fulano"));

    // The second item sets the cancelled quantity but not the sold one, so 0,000 next to 0,500
    // shows that the two fields are not mixed up and that a zero quantity is still printed.
    const QJsonObject c470 = Tipo(r, "C470").value(1);
    EXPECT_EQ(c470["QTD"].toString(), QStringLiteral("0,000"));
    EXPECT_EQ(c470["QTD_CANC"].toString(), QStringLiteral("0,500"));
    EXPECT_EQ(c470["CST_ICMS"].toString(), QStringLiteral("000"));
    EXPECT_EQ(c470["ALIQ_ICMS"].toString(), QStringLiteral("18,00"));
    EXPECT_EQ(Tipo(r, "C490").value(0)["CST_ICMS"].toString(), QStringLiteral("060"));

    EXPECT_EQ(Erros, QStringList({"(C-C425) ITENS: O código do item \"P9\" não existe no registro 0200!"}));
    // The filter cuts the 9900 entries down to the C4 records. The counts must agree with the
    // order list above, for example two C460 but a single C465.
    EXPECT_EQ(Entradas9900(r).filter(QRegularExpression("^C4")),
              QStringList({"C400=1", "C405=1", "C410=1", "C420=2", "C425=2", "C460=2", "C465=1", "C470=2", "C490=1"}));
}

// Block C written ahead of block 0, a printer's day at a time, as a caller does that
// learns the items of 0200 from block C: the file is the one written in one go (the
// printer left open between the parts written once, the C425 items checked against the
// 0200 made afterwards), the records are freed at each part, and the block's own file is
// gone at the end. A second generation on the same component writes ahead again.
TEST_F(SpedBlocoCVarejo, BlocoCAdiantadoAoBloco0)
{
    const QString doBloco = Arquivo() + QStringLiteral(".parcial-C");
    // Builds the same content each time and returns the bytes of the finished file, so that
    // writing ahead can be compared with writing in one go. Profile and C001 are set on each run
    // because the previous save freed them.
    const auto gera = [&](bool Adianta) {
        // (A file written frees record 0000 with the others.)
        Periodo(QDate(2020, 1, 1), QDate(2020, 1, 31));
        S.Bloco_0().Registro0000().IND_PERFIL = pfPerfilC;
        Erros.clear();
        C().RegistroC001New().IND_MOV = imComDados;
        // The parameter Dia hides the function of that name inside this lambda, so the date is put
        // together by hand.
        const auto dia = [&](int Dia, const char* Item) {
            C().RegistroC405New().DT_DOC = QDateTime(QDate(2020, 1, Dia), QTime(0, 0));
            C().RegistroC420New().COD_TOT_PAR = QStringLiteral("01T1800");
            C().RegistroC425New().COD_ITEM = QLatin1String(Item);
            C().RegistroC460New().NUM_DOC = QString::number(Dia);
            C().registroC470New().COD_ITEM = QLatin1String(Item);
            C().RegistroC490New().CST_ICMS = QStringLiteral("000");
            if (!Adianta)
                return;
            // After this call the tree holds no C400, yet the next day's RegistroC405New must
            // still work: the printer stays open as the parent for the days that follow. Only the
            // block's own partial file may exist at this point, not the one of the whole file.
            S.AdiantaBloco_C();
            EXPECT_EQ(C().RegistroC001().RegistroC400.Count(), 0);
            EXPECT_TRUE(QFile::exists(doBloco));
            EXPECT_FALSE(QFile::exists(Arquivo() + QStringLiteral(".parcial")));
        };
        for (const char* serie : {"BE0001", "BE0002"}) {
            TRegistroC400& ecf = C().RegistroC400New();
            ecf.COD_MOD = QStringLiteral("2D");
            ecf.ECF_FAB = QLatin1String(serie);
            dia(2, "P1");
            dia(3, "P9");
        }
        // Registered only now, after all the coupons. P1 must therefore be accepted and P9 refused
        // by a check that waits until block 0 is known, even for C425 records that were written
        // long before.
        S.Bloco_0().Registro0200New().COD_ITEM = QStringLiteral("P1");
        Salva();
        EXPECT_FALSE(QFile::exists(doBloco));
        // Two messages, one for the P9 day of each printer. Erros was cleared at the start of this
        // run, so they do not add up over the runs.
        EXPECT_EQ(Erros, QStringList({"(C-C425) ITENS: O código do item \"P9\" não existe no registro 0200!",
                                      "(C-C425) ITENS: O código do item \"P9\" não existe no registro 0200!"}));
        QFile arquivo(Arquivo());
        // EXPECT and not ASSERT, since the lambda returns a value and ASSERT would leave it with a
        // bare return.
        EXPECT_TRUE(arquivo.open(QIODevice::ReadOnly));
        return arquivo.readAll();
    };
    const QByteArray inteiro = gera(false);
    // Makes sure the reference file really holds both printers before others are compared with it.
    // The model in the pattern keeps out the 9900 line of C400, where the count follows the code.
    ASSERT_EQ(inteiro.count("|C400|2D|"), 2);
    EXPECT_EQ(gera(true), inteiro);
    EXPECT_EQ(gera(true), inteiro);
}

// Abandoning a generation whose block C was written ahead removes the block's file.
TEST_F(SpedBlocoCVarejo, BlocoCAdiantadoCanceladoNaoDeixaArquivo)
{
    ReducaoZ(Dia(2020, 1, 3));
    S.AdiantaBloco_C();
    // Asserted before cancelling; without a file here the check that it is gone afterwards would
    // prove nothing.
    ASSERT_TRUE(QFile::exists(Arquivo() + QStringLiteral(".parcial-C")));
    S.CancelaGeracao();
    EXPECT_FALSE(QFile::exists(Arquivo() + QStringLiteral(".parcial-C")));
    EXPECT_FALSE(QFile::exists(Arquivo()));
}

// The before and after events of C470 and C465 fire once around the list of a coupon, not around
// each record, so two items give one "antes470" and one "depois470".
TEST_F(SpedBlocoCVarejo, EventosDoCupomEDosSeusFilhos)
{
    ReducaoZ(Dia(2020, 1, 3));
    C().RegistroC460New().NUM_DOC = QStringLiteral("7");
    C().registroC470New().COD_ITEM = QStringLiteral("A");
    C().RegistroC465New().NUM_CCF = QStringLiteral("9");
    C().registroC470New().COD_ITEM = QStringLiteral("B");
    TEventsBloco_C& e = S.EventsBloco_C();
    // Builds a handler that replaces the line with a fixed text. Only the pointer is captured,
    // which is enough because the callers pass string literals, and these live as long as the
    // program.
    const auto texto = [](const char* T) { return [T](QString& L) { L = QLatin1String(T); }; };
    e.OnWriteRegistroC460 = [](QString& L) { L += QStringLiteral("|X"); };
    e.OnBeforeWriteRegistroC470 = texto("antes470");
    // Clears only the line of item B. Its text disappears from the output between "|C470|A|" and
    // "depois470|".
    e.OnWriteRegistroC470 = [](QString& L) {
        if (L.contains(QStringLiteral("|B|")))
            L.clear();
    };
    e.OnAfterWriteRegistroC470 = texto("depois470");
    e.OnBeforeWriteRegistroC465 = texto("antes465");
    e.OnAfterWriteRegistroC465 = texto("depois465");
    C().WriteRegistroC001();
    C().WriteRegistroC990();
    // The closing bar is added to the handlers' lines too, giving "antes470|". C990 says 8: C001,
    // C400, C405, C460, both C470, C465 and itself. The emptied item is included and the four
    // handler lines are not.
    EXPECT_EQ(C().Conteudo(),
              QStringList({"|C001|0|", "|C400|2D||BE0123|001|", "|C405|03012020|000|000000|000000000|0,00|0,00|",
                           "|C460||00|000000007|||||||X|", "antes470|", "|C470|A|0,000|0,000||0,00|000|0000|0,00|0,00|0,00|",
                           "depois470|", "antes465|", "|C465||9|", "depois465|", "|C990|8|"}));
    // The emptied C470 line still counts.
    EXPECT_EQ(C().RegistroC470Count, 2);
}

// Follows the manual notes by summary (C300 with its cancelled numbers and items) and one by one
// (C350), with the C495 summary last. Each child attaches to the latest parent, so C321 lands
// under C320 and C370 under C350.
TEST_F(SpedBlocoCVarejo, NotasManuaisC300EC350)
{
    TRegistroC300& resumo = C().RegistroC300New();
    resumo.COD_MOD = QStringLiteral("2");
    resumo.NUM_DOC_INI = QStringLiteral("10");
    C().RegistroC310New().NUM_DOC_CANC = QStringLiteral("11");
    C().RegistroC320New().ALIQ_ICMS = Currency::FromDouble(7);
    C().RegistroC321New().VL_ITEM = Currency::FromDouble(3);
    TRegistroC350& nota = C().RegistroC350New();
    nota.NUM_DOC = QStringLiteral("55");
    TRegistroC370& item = C().RegistroC370New();
    item.NUM_ITEM = QStringLiteral("1");
    item.QTD = 1.25;
    item.VL_ITEM = Currency::FromDouble(1.5);
    C().RegistroC390New().CFOP = QStringLiteral("5102");
    TRegistroC495& resumoItens = C().RegistroC495New();
    resumoItens.ALIQ_ICMS = Currency::FromDouble(12);
    resumoItens.QTD = 4;

    const QJsonArray r = Salva();
    EXPECT_EQ(Ordem(r), QStringList({"C300", "C310", "C320", "C321", "C350", "C370", "C390", "C495"}));
    // Short codes are padded here as well: model 2 becomes 02 and item number 1 becomes 001. The
    // quantity of C321 was not set and is written as 0,000.
    EXPECT_EQ(Tipo(r, "C300").value(0)["COD_MOD"].toString(), QStringLiteral("02"));
    EXPECT_EQ(Tipo(r, "C320").value(0)["ALIQ_ICMS"].toString(), QStringLiteral("7,00"));
    const QJsonObject c321 = Tipo(r, "C321").value(0);
    EXPECT_EQ(c321["QTD"].toString(), QStringLiteral("0,000"));
    EXPECT_EQ(c321["VL_ITEM"].toString(), QStringLiteral("3,00"));
    const QJsonObject c370 = Tipo(r, "C370").value(0);
    EXPECT_EQ(c370["NUM_ITEM"].toString(), QStringLiteral("001"));
    EXPECT_EQ(c370["QTD"].toString(), QStringLiteral("1,250"));
    EXPECT_EQ(c370["VL_ITEM"].toString(), QStringLiteral("1,50"));
    EXPECT_EQ(Tipo(r, "C495").value(0)["QTD"].toString(), QStringLiteral("4,000"));
    EXPECT_EQ(Tipo(r, "C495").value(0)["ALIQ_ICMS"].toString(), QStringLiteral("12,00"));
}

TEST_F(SpedBlocoCVarejo, AvisosDePerfil)
{
    // %1 takes the record and %2 the profile, both filled by a single arg call.
    const QString saida = QStringLiteral("O Registro%1, não deve ser gerado em movimentações de saída, no %2, conforme "
                                         "ATO COTEPE 09/08");
    // Profile A: manual-note summaries and items of totalisers.
    S.Bloco_0().Registro0000().IND_PERFIL = pfPerfilA;
    C().RegistroC300New();
    C().RegistroC310New();
    C().RegistroC320New();
    C().RegistroC321New();
    // A second C300 in the same list must not repeat the C300 warning. C350, C370, C460 and C470
    // are also added below and draw none under profile A.
    C().RegistroC300New();
    ReducaoZ(Dia(2020, 1, 3));
    C().RegistroC420New();
    C().RegistroC425New().COD_ITEM = QStringLiteral("P1");
    C().RegistroC460New();
    C().registroC470New();
    C().RegistroC350New();
    C().RegistroC370New();
    // Registers P1 so that the C425 above causes only the profile warning and not the one about an
    // unknown item.
    S.Bloco_0().Registro0200New().COD_ITEM = QStringLiteral("P1");
    Salva();
    EXPECT_EQ(Erros, QStringList({saida.arg("C300", "PerfilA"), saida.arg("C310", "PerfilA"),
                                  saida.arg("C320", "PerfilA"), saida.arg("C321", "PerfilA"),
                                  saida.arg("C425", "PerfilA")}));

    // Profile B: manual notes and coupons; one message per list.
    Erros.clear();
    // The first save freed the records, so C001 and the profile are set up again for the second
    // half.
    C().RegistroC001New().IND_MOV = imComDados;
    S.Bloco_0().Registro0000().IND_PERFIL = pfPerfilB;
    // Three notes: the first has two C370, the second one C390, the third one of each. That gives
    // one C350 message for the whole list, then C370, then C390, then C370 and C390 again, since
    // each note has lists of its own.
    C().RegistroC350New();
    C().RegistroC370New();
    C().RegistroC370New();
    C().RegistroC350New();
    C().RegistroC390New();
    C().RegistroC350New();
    C().RegistroC370New();
    C().RegistroC390New();
    ReducaoZ(Dia(2020, 1, 3));
    C().RegistroC460New();
    C().RegistroC465New();
    C().registroC470New();
    // A C300 under profile B draws no warning, the reverse of profile A, so it is missing from the
    // list below.
    C().RegistroC300New();
    const QJsonArray r = Salva();
    EXPECT_EQ(Erros, QStringList({saida.arg("C350", "PerfilB"), saida.arg("C370", "PerfilB"),
                                  saida.arg("C390", "PerfilB"), saida.arg("C370", "PerfilB"),
                                  saida.arg("C390", "PerfilB"), saida.arg("C460", "PerfilB"),
                                  saida.arg("C470", "PerfilB"), saida.arg("C465", "PerfilB")}));
    // The warnings leave the file alone: all three C350 and all three C370 are still written.
    EXPECT_EQ(Tipo(r, "C350").size(), 3);
    EXPECT_EQ(Tipo(r, "C370").size(), 3);
}

// The warning needs three things together: a period from January 2014 on, UF exactly "BA" and at
// least one C495. Each later case takes one of them away, with "ba" showing that case matters.
TEST_F(SpedBlocoCVarejo, AvisoDaBahiaSobreOC495)
{
    const QString bahia = QStringLiteral("A partir de 01/01/2014, os contribuintes situados na Bahia obrigados a este "
                                         "registro devem apresentar o registro C425.");
    const struct {
        QDate Inicio;
        const char* UF;
        int Registros;
        bool Aviso;
    } casos[] = {
        {QDate(2014, 1, 1), "BA", 2, true},  {QDate(2014, 1, 1), "BA", 0, false},
        {QDate(2013, 12, 1), "BA", 1, false}, {QDate(2014, 1, 1), "ba", 1, false},
        {QDate(2014, 1, 1), "SP", 1, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.UF) + " " + c.Inicio.toString(Qt::ISODate).toStdString());
        Erros.clear();
        Periodo(c.Inicio, c.Inicio.addMonths(1).addDays(-1));
        S.Bloco_0().Registro0000().UF = QLatin1String(c.UF);
        C().RegistroC001New().IND_MOV = imComDados;
        for (int i = 0; i < c.Registros; ++i)
            C().RegistroC495New();
        // Salva runs inside this check and is what fills Erros, so the comparison of the messages
        // has to come after it. The records are written whether or not the warning is given.
        EXPECT_EQ(Tipo(Salva(), "C495").size(), c.Registros);
        EXPECT_EQ(Erros, c.Aviso ? QStringList({bahia}) : QStringList());
    }
}

}  // namespace

}  // namespace SpedBlocoCVarejoTestCasos
