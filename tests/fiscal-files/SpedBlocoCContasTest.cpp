// Block C of the SPED Fiscal file: utility bills (C500, C600, C700) and the electronic
// coupons of SAT equipment (C800, C860).
#include "SpedTeste.h"

// Named so that the helpers of this file stay its own when it is compiled with others.
namespace SpedBlocoCContasTestCasos {

namespace {

QDateTime Dia(int A, int M, int D) { return QDateTime(QDate(A, M, D), QTime(0, 0)); }

// The tests use two routes. Salva writes the whole file and returns its records, after which the
// block is recreated, while WriteRegistroC001 writes only this block and leaves its content, lists
// and counts open to inspection.
class SpedBlocoCContas : public SpedTeste {
protected:
    SpedBlocoCContas()
    {
        C().RegistroC001New().IND_MOV = imComDados;
        // Messages that start with "(0-" are dropped, and the rest are kept in the order they
        // arrive.
        S.SetOnError([this](const QString& m) {
            if (!m.startsWith(QStringLiteral("(0-")))
                Erros << m;
        });
    }

    TBloco_C& C() { return S.Bloco_C(); }
    QList<QJsonObject> Tipo(const QJsonArray& R, const char* REG) { return DoTipo(R, QLatin1String(REG)); }

    QStringList Erros;
};

// The place marked %1 receives the rejected model code, so a single text serves for any wrong
// model.
const QString Modelo =
    QStringLiteral("Registro C500 : O código do modelo \"%1\" não está na lista de valores válidos \"[06, 28, 29]\" !");
// This message carries no value of the record, so it is compared as it stands.
const QString Classe = QStringLiteral(
    "Registro C500 : Se o modelo for 06 (energia elétrica) ou 28 (gás canalizado), os valores válidos são \"[01, 02, "
    "03, 04, 05, 06, 07, 08]\". Se o modelo for 29 (água canalizada), o valor deve constar da Tabela 4.4.2 do Ato "
    "COTEPE/ICMS nº 09, de 18 de abril de 2008. !");

TEST_F(SpedBlocoCContas, ContasDeEnergiaAguaEGasC500)
{
    // Class "09" is outside the list for model 06. Model "55" raises two messages, the one for the
    // model and then the one for the class, although "01" is in the list. Model 29 accepts "20"
    // without a message, and "08" is the last class valid for model 28.
    const struct {
        const char* Modelo;
        const char* Classe;
        TZIVoTpLigacao Ligacao;
        TZIVoGrupoTensao Grupo;
        const char* TextoLigacao;
        const char* TextoGrupo;
        QStringList Erros;
    } casos[] = {
        {"06", "09", tlTrifasico, gtB4b, "3", "14", {Classe}},
        {"55", "01", tlNenhum, gtA1, "", "01", {Modelo.arg("55"), Classe}},
        {"29", "20", tlMonofasico, gtNenhum, "1", "", {}},
        {"28", "08", tlBifasico, gtAS, "2", "06", {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.Modelo) + "/" + c.Classe);
        // Messages pile up across saves, so each case starts with an empty list; otherwise the
        // second case would also see the message of the first.
        Erros.clear();
        // The opening is marked again in each pass because the one set in the constructor does not
        // outlive the first save.
        C().RegistroC001New().IND_MOV = imComDados;
        TRegistroC500& r = C().RegistroC500New();
        r.COD_MOD = QLatin1String(c.Modelo);
        r.COD_CONS = QLatin1String(c.Classe);
        r.NUM_DOC = QStringLiteral("123");
        r.TP_LIGACAO = c.Ligacao;
        r.COD_GRUPO_TENSAO = c.Grupo;
        r.COD_SIT = sdExtempRegular;
        r.VL_COFINS = Currency::FromDouble(0.5);
        const QJsonObject o = Tipo(Salva(), "C500").value(0);
        EXPECT_EQ(Erros, c.Erros);
        EXPECT_EQ(o["NUM_DOC"].toString(), QStringLiteral("000000123"));
        EXPECT_EQ(o["COD_SIT"].toString(), QStringLiteral("01"));
        EXPECT_EQ(o["TP_LIGACAO"].toString(), QLatin1String(c.TextoLigacao));
        EXPECT_EQ(o["COD_GRUPO_TENSAO"].toString(), QLatin1String(c.TextoGrupo));
        // Amounts never set follow two rules in this record: VL_PIS stays empty while VL_ICMS is
        // written as "0,00". VL_COFINS was set, so 0.5 appears as "0,50".
        EXPECT_EQ(o["VL_PIS"].toString(), QString());
        EXPECT_EQ(o["VL_COFINS"].toString(), QStringLiteral("0,50"));
        EXPECT_EQ(o["VL_ICMS"].toString(), QStringLiteral("0,00"));
    }
}

TEST_F(SpedBlocoCContas, ItensDaContaComEventosEAvisoDePerfilB)
{
    // The profile is what triggers the warning checked below; the C510 is written all the same.
    S.Bloco_0().Registro0000().IND_PERFIL = pfPerfilB;
    TRegistroC500& conta = C().RegistroC500New();
    conta.COD_MOD = QStringLiteral("06");
    conta.COD_CONS = QStringLiteral("01");
    TRegistroC510& item = C().RegistroC510New();
    item.NUM_ITEM = QStringLiteral("1");
    item.COD_CLASS = QStringLiteral("101");
    item.QTD = 150.25;
    item.IND_REC = trTerceiro;
    C().RegistroC590New().CFOP = QStringLiteral("5253");
    TEventsBloco_C& e = S.EventsBloco_C();
    // The first and last handlers put lines of their own around the record, while the middle one
    // adds to the record's line. The closing pipe comes after the handlers have run, so "antes" is
    // written as "antes|" and the added text ends in "|fim|".
    e.OnBeforeWriteRegistroC510 = [](QString& L) { L = QStringLiteral("antes"); };
    e.OnWriteRegistroC510 = [](QString& L) { L += QStringLiteral("|fim"); };
    e.OnAfterWriteRegistroC510 = [](QString& L) { L = QStringLiteral("depois"); };
    C().WriteRegistroC001();
    // The first two lines, C001 and C500, are skipped. In the C510 line the item "1" is padded to
    // "001", the class "101" to "0101", and 150.25 gets three decimals.
    EXPECT_EQ(C().Conteudo().mid(2),
              QStringList({"antes|",
                           "|C510|001||0101|150,250||0,00|0,00|000|0000|0,00|0,00|0,00|0,00|0,00|0,00|1||0,00|0,00||fim|",
                           "depois|", "|C590|000|5253|0,00|0,00|0,00|0,00|0,00|0,00|0,00||"}));
    EXPECT_EQ(Erros, QStringList({"O RegistroC510, não deve ser gerado em movimentações de entrada nem saída, no "
                                  "PerfilB , conforme ATO COTEPE 09/08"}));
    // Writing frees the list of bills but leaves the count of records, so counts must not be
    // worked out from the lists after a write.
    EXPECT_EQ(C().RegistroC001().RegistroC500.Count(), 0);
    EXPECT_EQ(C().RegistroC510Count, 1);
}

TEST_F(SpedBlocoCContas, ConsolidacaoDiariaC600)
{
    S.Bloco_0().Registro0000().IND_PERFIL = pfPerfilA;
    // Two equal C600 records are created, and the records that follow go below the second.
    for (int i = 0; i < 2; ++i) {
        TRegistroC600& r = C().RegistroC600New();
        r.COD_MOD = QStringLiteral("6");
        r.COD_MUN = QStringLiteral("355030");
        r.SER = QStringLiteral("1");
        r.QTD_CONS = Currency::FromDouble(12);
    }
    C().RegistroC601New().NUM_DOC_CANC = QStringLiteral("77");
    TRegistroC610& item = C().RegistroC610New();
    item.QTD = 1.5;
    item.ALIQ_ICMS = Currency::FromDouble(18);
    C().RegistroC690New().ALIQ_ICMS = Currency::FromDouble(25);
    const QJsonArray r = Salva();

    const QJsonObject c600 = Tipo(r, "C600").value(0);
    EXPECT_EQ(c600["COD_MOD"].toString(), QStringLiteral("06"));
    // The city code is padded to seven characters, so the six digits given get a zero in front.
    EXPECT_EQ(c600["COD_MUN"].toString(), QStringLiteral("0355030"));
    EXPECT_EQ(c600["SER"].toString(), QStringLiteral("0001"));
    EXPECT_EQ(c600["SUB"].toString(), QStringLiteral("000"));
    EXPECT_EQ(c600["COD_CONS"].toString(), QStringLiteral("00"));
    EXPECT_EQ(c600["QTD_CONS"].toString(), QStringLiteral("12,00"));
    // The quantity has two decimals here, while the one in C510 has three.
    EXPECT_EQ(Tipo(r, "C610").value(0)["QTD"].toString(), QStringLiteral("1,50"));
    EXPECT_EQ(Tipo(r, "C610").value(0)["ALIQ_ICMS"].toString(), QStringLiteral("18,00"));
    const QJsonObject c690 = Tipo(r, "C690").value(0);
    // The ten fields and the record code make 11 keys.
    EXPECT_EQ(c690.size(), 11);
    EXPECT_EQ(c690["ALIQ_ICMS"].toString(), QStringLiteral("25,00"));
    EXPECT_TRUE(c690.contains("COD_OBS"));

    const QString perfil = QStringLiteral("O Registro%1, não deve ser gerado em movimentações de entrada nem saída, no "
                                          "PerfilA , conforme ATO COTEPE 09/08");
    // The C600 warning appears once although there are two such records, and the parent's warning
    // comes before those of its children.
    EXPECT_EQ(Erros, QStringList({perfil.arg("C600"), perfil.arg("C601"), perfil.arg("C610"), perfil.arg("C690")}));
    EXPECT_EQ(Entradas9900(r).filter(QStringLiteral("C6")), QStringList({"C600=2", "C601=1", "C610=1", "C690=1"}));
}

TEST_F(SpedBlocoCContas, CuponsEletronicosC800)
{
    // The status decides the amounts: cancelled and voided coupons leave them empty, regular ones
    // write "0,00". The date is independent of the status and is empty only when no date was
    // given, as the second and fourth rows show.
    const struct {
        TZIVoCodSit Situacao;
        QDateTime Data;
        const char* Valor;
        const char* TextoData;
    } casos[] = {
        {sdCancelado, Dia(2020, 1, 5), "", "05012020"},
        {sdDoctoNumInutilizada, QDateTime(), "", ""},
        {sdRegular, Dia(2020, 1, 5), "0,00", "05012020"},
        {sdRegular, QDateTime(), "0,00", ""},
    };
    for (const auto& c : casos) {
        TRegistroC800& r = C().RegistroC800New();
        r.COD_MOD = QStringLiteral("59");
        r.COD_SIT = c.Situacao;
        r.DT_DOC = c.Data;
        r.NUM_CFE = QStringLiteral("321");
        r.NR_SAT = QStringLiteral("12345");
    }
    // Both this record and the coupons need their numbers padded: "0" becomes "000" here.
    C().RegistroC850New().CST_ICMS = QStringLiteral("0");
    TRegistroC860& dia = C().RegistroC860New();
    dia.NR_SAT = QStringLiteral("12345");
    dia.DT_DOC = Dia(2020, 1, 5);
    C().RegistroC890New().ALIQ_ICMS = Currency::FromDouble(4.5);
    const QJsonArray r = Salva();

    const QList<QJsonObject> c800 = Tipo(r, "C800");
    // The checks below index four coupons, so a wrong number ends the test before they run.
    ASSERT_EQ(c800.size(), 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        for (const char* v : {"VL_CFE", "VL_PIS", "VL_COFINS", "VL_DESC", "VL_MERC", "VL_OUT_DA", "VL_ICMS", "VL_PIS_ST",
                              "VL_COFINS_ST"})
            EXPECT_EQ(c800[i][v].toString(), QLatin1String(casos[i].Valor)) << v;
        EXPECT_EQ(c800[i]["DT_DOC"].toString(), QLatin1String(casos[i].TextoData));
        // The equipment number is padded to nine characters in C800, while C860 keeps "12345" as
        // given.
        EXPECT_EQ(c800[i]["NR_SAT"].toString(), QStringLiteral("000012345"));
        EXPECT_EQ(c800[i]["NUM_CFE"].toString(), QStringLiteral("000321"));
    }
    EXPECT_EQ(Tipo(r, "C850").value(0)["CST_ICMS"].toString(), QStringLiteral("000"));
    EXPECT_EQ(Tipo(r, "C860").value(0)["NR_SAT"].toString(), QStringLiteral("12345"));
    EXPECT_EQ(Tipo(r, "C890").value(0)["ALIQ_ICMS"].toString(), QStringLiteral("4,50"));
}

TEST_F(SpedBlocoCContas, ConsolidacaoDeEnergiaC700EListasLiberadas)
{
    TRegistroC700& r = C().RegistroC700New();
    r.COD_MOD = QStringLiteral("6");
    r.NRO_ORD_INI = 15;
    // Ten digits do not fit the nine of the field, so the last is cut and "123456789" is written,
    // while 15 is padded to "000000015".
    r.NRO_ORD_FIN = 1234567890;
    C().RegistroC790New();
    // Both C791 records belong to the first C790, because the second is created only after them.
    // The lines are therefore C001, C700, C790, C791, C791, C790.
    C().registroC791New().UF = QStringLiteral("GO");
    C().registroC791New().UF = QStringLiteral("MG");
    C().RegistroC790New();
    C().WriteRegistroC001();
    const QStringList linhas = C().Conteudo();
    ASSERT_EQ(linhas.size(), 6);
    EXPECT_EQ(linhas[1], QStringLiteral("|C700|06|0000|000000015|123456789|||||"));
    EXPECT_TRUE(linhas[3].startsWith(QStringLiteral("|C791|GO|")));
    EXPECT_TRUE(linhas[5].startsWith(QStringLiteral("|C790|")));
    // The counts are read after the write and still show both records of each type.
    EXPECT_EQ(C().RegistroC790Count, 2);
    EXPECT_EQ(C().RegistroC791Count, 2);

    // Every top-level list is freed once written.
    C().RegistroC100New();
    C().RegistroC300New();
    C().RegistroC350New();
    C().RegistroC400New();
    C().RegistroC495New();
    C().RegistroC500New();
    C().RegistroC600New();
    C().RegistroC700New();
    C().RegistroC800New();
    C().RegistroC860New();
    C().WriteRegistroC001();
    // The content grows from one write to the next: the 6 lines of the first remain and the second
    // adds 10.
    EXPECT_EQ(C().Conteudo().size(), 16);
    const TRegistroC001& c001 = C().RegistroC001();
    for (int n : {c001.RegistroC100.Count(), c001.RegistroC300.Count(), c001.RegistroC350.Count(),
                  c001.RegistroC400.Count(), c001.RegistroC495.Count(), c001.RegistroC500.Count(),
                  c001.RegistroC600.Count(), c001.RegistroC700.Count(), c001.RegistroC800.Count(),
                  c001.RegistroC860.Count()})
        EXPECT_EQ(n, 0);
}

}  // namespace

}  // namespace SpedBlocoCContasTestCasos
