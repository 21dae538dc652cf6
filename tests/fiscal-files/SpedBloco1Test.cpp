// Block 1 of the SPED Fiscal file: exports, credits, fuels, electricity bills, printed
// documents, sub-apurations and the Pernambuco records.
#include "SpedTeste.h"

#include <QRegularExpression>

// Named so that the helpers of this file stay its own when it is compiled with others.
namespace SpedBloco1TestCasos {

namespace {

QDateTime Dia(int A, int M, int D) { return QDateTime(QDate(A, M, D), QTime(0, 0)); }

// Each test fills the block through the New methods, saves the file with Salva and compares what
// comes back: Tipo picks records by code, Ordem gives their sequence and Entradas9900 their
// totals. The inherited S holds the whole file, so a test can also set block 0 fields that change
// how block 1 is written.
class SpedBloco1 : public SpedTeste {
protected:
    SpedBloco1()
    {
        // The block starts marked as having data; with imSemDados the child records would be left
        // out of the output.
        B1().Registro1001New().IND_MOV = imComDados;
        // Only messages that start with "(1-" are kept, so messages with another prefix cannot
        // upset the exact comparison of Erros.
        S.SetOnError([this](const QString& m) {
            if (m.startsWith(QStringLiteral("(1-")))
                Erros << m;
        });
    }

    TBloco_1& B1() { return S.Bloco_1(); }
    QList<QJsonObject> Tipo(const QJsonArray& R, const char* REG) { return DoTipo(R, QLatin1String(REG)); }

    // Saves a file of January of the year with the layout version and state given.
    QJsonArray SalvaAno(int Ano, TZIVoCodVer Versao, const char* UF = "SP")
    {
        Periodo(QDate(Ano, 1, 1), QDate(Ano, 1, 31));
        S.Bloco_0().Registro0000().COD_VER = Versao;
        S.Bloco_0().Registro0000().UF = QLatin1String(UF);
        // This runs after the caller has added its records, so it relies on Registro1001New
        // keeping the children already there. It is repeated on each call because a test may save
        // several times and the block is recreated after a save.
        B1().Registro1001New().IND_MOV = imComDados;
        return Salva();
    }

    // The codes of the records of block 1 below 1001, in file order.
    QStringList Ordem() const
    {
        QStringList ordem;
        // The code is the four characters after the leading pipe, so "|1300|..." gives "1300". The
        // opening 1001 and the closing 1990 are skipped because they frame the block and say
        // nothing about the order of its records.
        for (const QString& l : Linhas())
            if (l.startsWith(QStringLiteral("|1")) && !l.startsWith(QStringLiteral("|1001|")) &&
                !l.startsWith(QStringLiteral("|1990|")))
                ordem << l.mid(1, 4);
        return ordem;
    }

    QStringList Erros;
};

TEST_F(SpedBloco1, BlocoSemDadosEComListasVazias)
{
    TBloco_1& b = B1();
    // Three child records are created below an opening that says there is no data. They must
    // neither be written nor counted.
    b.Registro1001().IND_MOV = imSemDados;
    b.Registro1010New();
    b.Registro1300New();
    b.Registro1310New();
    // The opening and closing are written straight into the block's own content, without Salva, so
    // Conteudo can be checked alone.
    b.WriteRegistro1001();
    b.WriteRegistro1990();
    // The total in 1990 counts the 1001 line and the 1990 line itself, which makes 2.
    EXPECT_EQ(b.Conteudo(), QStringList({"|1001|1|", "|1990|2|"}));
    for (const TContagemSPED& c : b.Contagens())
        EXPECT_EQ(c.Quantidade, 0) << c.REG.toStdString();

    // Clearing must drop the lines and the line total of the first round. If either survived, the
    // second result would hold more than two lines or a total above 2.
    b.LimpaRegistros();
    b.Registro1001New().IND_MOV = imComDados;
    b.WriteRegistro1001();
    b.WriteRegistro1990();
    EXPECT_EQ(b.Conteudo(), QStringList({"|1001|0|", "|1990|2|"}));
}

TEST_F(SpedBloco1, IndicadoresDo1010PelaVersao)
{
    // The number of indicators follows the layout version and not the year: 2020 with vlVersao111
    // still gives 9.
    const struct {
        int Ano;
        TZIVoCodVer Versao;
        int Campos;
    } casos[] = {{2018, vlVersao111, 9}, {2019, vlVersao112, 12}, {2020, vlVersao111, 9}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Ano);
        TRegistro1010& r = B1().Registro1010New();
        // All twelve indicators get "N" and only the last is then set to "S", so reading "S" from
        // IND_GIAF4 shows that the value was not taken from a neighbouring field.
        for (QString* v : {&r.IND_EXP, &r.IND_CCRF, &r.IND_COMB, &r.IND_USINA, &r.IND_VA, &r.IND_EE, &r.IND_CART,
                           &r.IND_FORM, &r.IND_AER, &r.IND_GIAF1, &r.IND_GIAF3, &r.IND_GIAF4})
            *v = QStringLiteral("N");
        r.IND_GIAF4 = QStringLiteral("S");
        const QJsonObject o = Tipo(SalvaAno(c.Ano, c.Versao), "1010").value(0);
        // The object holds one key besides the indicators, so 9 indicators give a size of 10 and
        // 12 give 13.
        EXPECT_EQ(o.size() - 1, c.Campos);
        EXPECT_EQ(o.contains("IND_GIAF4"), c.Campos == 12);
        if (c.Campos == 12) {
            EXPECT_EQ(o["IND_GIAF4"].toString(), QStringLiteral("S"));
        }
    }
}

TEST_F(SpedBloco1, CombustiveisTanquesEBicos)
{
    TRegistro1300& comb = B1().Registro1300New();
    comb.COD_ITEM = QStringLiteral("GAS");
    comb.DT_FECH = Dia(2020, 1, 10);
    comb.ESTQ_ABERT = 150.5;
    // A tank goes below the latest 1300 and a nozzle below the latest 1310, so the order of the
    // New calls decides who owns each record.
    B1().Registro1310New().NUM_TANQUE = QStringLiteral("1");
    TRegistro1320& bico = B1().Registro1320New();
    bico.NUM_BICO = QStringLiteral("01");
    bico.NOM_INTERV = QStringLiteral("Técnico");
    bico.VOL_VENDAS = 1234.5678;
    B1().Registro1320New().NUM_BICO = QStringLiteral("02");
    // The second tank is created after both nozzles, so they stay with tank 1 and the file shows
    // 1310, 1320, 1320, 1310.
    B1().Registro1310New().NUM_TANQUE = QStringLiteral("2");
    TRegistro1350& bomba = B1().Registro1350New();
    bomba.TIPO_MEDICAO = medDigital;
    B1().Registro1360New().DT_APLICACAO = Dia(2020, 1, 2);
    B1().Registro1370New().NUM_BICO = QStringLiteral("01");
    B1().Registro1370New().NUM_BICO = QStringLiteral("02");
    const QJsonArray r = Salva();

    EXPECT_EQ(Ordem(), QStringList({"1300", "1310", "1320", "1320", "1310", "1350", "1360", "1370", "1370"}));
    const QJsonObject o1300 = Tipo(r, "1300").value(0);
    // Stock quantities have three decimals and a comma, so 150.5 becomes "150,500". A quantity
    // never set is written as "0,000" and not left empty.
    EXPECT_EQ(o1300["ESTQ_ABERT"].toString(), QStringLiteral("150,500"));
    EXPECT_EQ(o1300["VAL_AJ_PERDA"].toString(), QStringLiteral("0,000"));
    EXPECT_EQ(o1300["DT_FECH"].toString(), QStringLiteral("10012020"));
    const QJsonObject o1320 = Tipo(r, "1320").value(0);
    // The fourth decimal is rounded, not cut: 1234.5678 gives "1234,568".
    EXPECT_EQ(o1320["VOL_VENDAS"].toString(), QStringLiteral("1234,568"));
    EXPECT_EQ(o1320["NOM_INTERV"].toString(), QStringLiteral("Técnico"));
    EXPECT_EQ(Tipo(r, "1350").value(0)["TIPO_MEDICAO"].toString(), QStringLiteral("1"));
    // Each entry has the form code=quantity, one for each record type, so the two 1310 records
    // share the entry "1310=2".
    EXPECT_EQ(Entradas9900(r).filter(QRegularExpression(QStringLiteral("^13"))),
              QStringList({"1300=1", "1310=2", "1320=2", "1350=1", "1360=1", "1370=2"}));
}

TEST_F(SpedBloco1, ContasDeEnergiaDocumentosEValoresVazios)
{
    TRegistro1500& conta = B1().Registro1500New();
    conta.VL_DOC = Currency::FromDouble(100);
    conta.VL_DESC = Currency::FromDouble(10);
    conta.COD_CONS = ccRural;
    conta.TP_LIGACAO = tlTrifasico;
    conta.COD_GRUPO_TENSAO = gtB3;
    // The connection type and voltage group are left unset here on purpose, to compare their empty
    // text with the "0,00" of an unset VL_DOC.
    TRegistro1500& semLigacao = B1().Registro1500New();
    semLigacao.COD_SIT = sdCancelado;
    B1().Registro1510New().CFOP = QStringLiteral("5258");

    // A number that is not numeric raises a message but is still written. Spaces around digits are
    // accepted, as " 77 " shows, while an empty text counts as incorrect.
    const struct {
        TZIVoDispositivo Dispositivo;
        const char* Inicial;
        const char* Final;
        const char* Autorizacao;
        QStringList Erros;
    } documentos[] = {
        {cdaBlocos, "123", "200", "9", {}},
        {cdaNFe, "12A", "200", " 77 ",
         {"(1-1700) Documento Fiscal: Numeração incorreta \"12A\" para Documento Inicial"}},
        {cdaFSDA, "1", "", "X",
         {"(1-1700) Documento Fiscal: Numeração incorreta \"\" para Documento Final",
          "(1-1700) Documento Fiscal: Numeração incorreta \"X\" para Número Autorização"}},
    };
    // Expected messages are gathered in the order in which the records are created, because the
    // final comparison checks their sequence as well as their text.
    QStringList esperados;
    for (const auto& d : documentos) {
        TRegistro1700& r = B1().Registro1700New();
        r.COD_DISP = d.Dispositivo;
        r.COD_MOD = QStringLiteral("1");
        r.SER = QStringLiteral("1");
        r.NUM_DOC_INI = QLatin1String(d.Inicial);
        r.NUM_DOC_FIN = QLatin1String(d.Final);
        r.NUM_AUT = QLatin1String(d.Autorizacao);
        esperados += d.Erros;
    }
    // The cancelled document goes below the last 1700. Only its final number "5-" is wrong, so it
    // adds a single message after those of the 1700 records.
    TRegistro1710& cancelado = B1().Registro1710New();
    cancelado.NUM_DOC_INI = QStringLiteral("5");
    cancelado.NUM_DOC_FIN = QStringLiteral("5-");
    esperados << "(1-1710) Documento Fiscal Cancelado: Numeração incorreta \"5-\" para Documento Final";
    B1().Registro1800New().VL_PASS = Currency::FromDouble(5);
    B1().Registro1600New();
    const QJsonArray r = Salva();

    const QList<QJsonObject> o1500 = Tipo(r, "1500");
    EXPECT_EQ(o1500.value(0)["VL_DOC"].toString(), QStringLiteral("100,00"));
    EXPECT_EQ(o1500.value(0)["VL_DESC"].toString(), QStringLiteral("10,00"));
    EXPECT_EQ(o1500.value(0)["COD_CONS"].toString(), QStringLiteral("07"));
    EXPECT_EQ(o1500.value(0)["TP_LIGACAO"].toString(), QStringLiteral("3"));
    EXPECT_EQ(o1500.value(0)["COD_GRUPO_TENSAO"].toString(), QStringLiteral("12"));
    EXPECT_EQ(o1500.value(1)["COD_SIT"].toString(), QStringLiteral("02"));
    EXPECT_EQ(o1500.value(1)["VL_DOC"].toString(), QStringLiteral("0,00"));
    EXPECT_EQ(o1500.value(1)["TP_LIGACAO"].toString(), QString());
    EXPECT_EQ(o1500.value(1)["COD_GRUPO_TENSAO"].toString(), QString());
    EXPECT_EQ(Tipo(r, "1510").value(0)["CST_ICMS"].toString(), QStringLiteral("000"));

    EXPECT_EQ(Erros, esperados);
    const QList<QJsonObject> o1700 = Tipo(r, "1700");
    EXPECT_EQ(o1700.value(0)["COD_DISP"].toString(), QStringLiteral("04"));
    EXPECT_EQ(o1700.value(0)["COD_MOD"].toString(), QStringLiteral("01"));
    EXPECT_EQ(o1700.value(0)["SER"].toString(), QStringLiteral("0001"));
    EXPECT_EQ(o1700.value(0)["SUB"].toString(), QStringLiteral("000"));
    EXPECT_EQ(o1700.value(0)["NUM_DOC_INI"].toString(), QStringLiteral("000000000123"));
    // The authorisation number is padded with zeros to 60 characters, here 59 zeros and the 9.
    EXPECT_EQ(o1700.value(0)["NUM_AUT"].toString(), QString(59, u'0') + u'9');
    // Padding does not depend on the number being valid: "12A" is filled up to twelve characters
    // like any other text.
    EXPECT_EQ(o1700.value(1)["NUM_DOC_INI"].toString(), QStringLiteral("00000000012A"));
    // The empty final number that raised a message comes out as twelve zeros.
    EXPECT_EQ(o1700.value(2)["NUM_DOC_FIN"].toString(), QString(12, u'0'));
    EXPECT_EQ(Tipo(r, "1710").value(0)["NUM_DOC_FIN"].toString(), QStringLiteral("00000000005-"));

    // Unset amounts of 1800 stay empty, unlike the unset total of 1600 below, which is written as
    // "0,00".
    EXPECT_TRUE(Linhas().contains(QStringLiteral("|1800||5,00||||||||")));
    EXPECT_EQ(Tipo(r, "1600").value(0)["TOT_CREDITO"].toString(), QStringLiteral("0,00"));
}

TEST_F(SpedBloco1, SubApuracoesEGiafDePernambuco)
{
    // The records 1960 to 1980 need both vlVersao112 and the state "PE" in capitals. Each of the
    // other rows breaks one of these conditions.
    const struct {
        TZIVoCodVer Versao;
        const char* UF;
        bool Giaf;
    } casos[] = {{vlVersao112, "PE", true}, {vlVersao111, "PE", false}, {vlVersao112, "SP", false},
                 {vlVersao112, "pe", false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.UF) + " " + CodVerToStr(c.Versao).toStdString());
        // The field holds one character, so "34" is cut to "3".
        B1().Registro1900New().IND_APUR_ICMS = QStringLiteral("34");
        B1().Registro1910New().DT_FIN = QDateTime();
        B1().Registro1920New();
        B1().Registro1921New();
        B1().Registro1922New();
        B1().Registro1923New();
        B1().Registro1925New();
        B1().Registro1926New().MES_REF = QStringLiteral("012020");
        B1().Registro1960New();
        B1().Registro1970New().G3_T = Currency::FromDouble(3);
        // Two 1975 records below the same 1970 give two lines in the file but a single entry in
        // the totals.
        B1().Registro1975New();
        B1().Registro1975New();
        B1().Registro1980New();
        const QJsonArray r = SalvaAno(2020, c.Versao, c.UF);
        QStringList ordem{"1900", "1910", "1920", "1921", "1922", "1923", "1925", "1926"};
        if (c.Giaf)
            ordem += QStringList({"1960", "1970", "1975", "1975", "1980"});
        EXPECT_EQ(Ordem(), ordem);
        EXPECT_EQ(Tipo(r, "1900").value(0)["IND_APUR_ICMS"].toString(), QStringLiteral("3"));
        EXPECT_EQ(Tipo(r, "1910").value(0)["DT_FIN"].toString(), QString());
        // The pattern takes in 1920 to 1926 and 1960 to 1980 but leaves out 1900, 1910 and 1990.
        // That makes 6 codes, or 10 with the four extra types, since the repeated 1975 counts
        // once.
        EXPECT_EQ(Entradas9900(r).filter(QRegularExpression(QStringLiteral("^19[2-8]"))).size(), c.Giaf ? 10 : 6);
        if (c.Giaf) {
            EXPECT_EQ(Tipo(r, "1970").value(0)["G3_T"].toString(), QStringLiteral("3,00"));
        }
    }
}

TEST_F(SpedBloco1, FilhosSemPai)
{
    // The second argument fills both places marked %2, so the parent's code appears twice in the
    // message.
    const auto semPai = [](const char* Filho, const char* Pai) {
        return QStringLiteral("O registro %1 deve ser filho do registro %2, e não existe nenhum %2 pai!")
            .arg(QLatin1String(Filho), QLatin1String(Pai));
    };
    TBloco_1& b = B1();
    EXPECT_EQ(Mensagem([&] { b.Registro1105New(); }), semPai("1105", "1100"));
    // With no 1100 at all, the record two levels below fails with the index error. The message
    // naming the missing parent appears once the 1100 exists but has no 1105, as checked further
    // down.
    EXPECT_EQ(Mensagem([&] { b.Registro1110New(); }), "índice");
    EXPECT_EQ(Mensagem([&] { b.Registro1320New(); }), "índice");
    EXPECT_EQ(Mensagem([&] { b.Registro1710New(); }), semPai("1710", "1700"));
    EXPECT_EQ(Mensagem([&] { b.Registro1910New(); }), semPai("1910", "1900"));
    EXPECT_EQ(Mensagem([&] { b.Registro1975New(); }), semPai("1975", "1970"));
    b.Registro1300New();
    b.Registro1310New();
    b.Registro1320New();
    // The new 1300 has no tank. The 1320 must fail even though the earlier 1300 has one, because
    // the parent is looked for only below the latest 1300.
    b.Registro1300New();
    EXPECT_EQ(Mensagem([&] { b.Registro1320New(); }), semPai("1320", "1310"));
    b.Registro1900New();
    b.Registro1910New();
    b.Registro1900New();
    // The latest 1900 has no 1910, so a record two levels below it fails by index, although the
    // first 1900 has its 1910.
    EXPECT_EQ(Mensagem([&] { b.Registro1920New(); }), "índice");
    b.Registro1100New();
    EXPECT_EQ(Mensagem([&] { b.Registro1110New(); }), semPai("1110", "1105"));
    // The same call that failed at the start now works because a 1100 exists, and "nada" is the
    // result expected when nothing is thrown.
    EXPECT_EQ(Mensagem([&] { b.Registro1105New(); }), "nada");
}

}  // namespace

}  // namespace SpedBloco1TestCasos
