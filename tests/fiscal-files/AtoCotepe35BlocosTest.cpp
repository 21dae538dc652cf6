// Blocks A and C of the Ato COTEPE/ICMS 35/05 file: the lines of the records, the rule of
// the cancelled documents, the held records of block C, the counts and the parent checks.
#include "AtoCotepe35Teste.h"

#include <functional>

namespace AtoCotepe35 {
namespace {

using AtoCotepe35Blocos = AtoCotepe35Teste;

// Every written record of both blocks once, with its children, through the slicer.
TEST_F(AtoCotepe35Blocos, ArquivoCompletoContadoNaOrdemDosCodigos)
{
    // Children are created after their parents, as the New methods require. Most codes occur once;
    // A040, A055 and C555 occur twice, so that a count of records differs from a count of codes.
    TBloco_A& a = Z.Bloco_A();
    a.RegistroA001New().IND_MOV = imovComDados;
    // RegistroA001New and RegistroA001 reach the same record: the A001 line expected below carries
    // both the indicator and this town code.
    a.RegistroA001().COD_MUN = QStringLiteral("5300108");
    TRegistroA020& a020 = a.RegistroA020New();
    a020.IND_OPER = toperSaidaPrestacao;
    // Two accented letters test the encoding, and the two blanks at the end must not reach the
    // file.
    a020.COD_PART = QStringLiteral("Cliente São João  ");
    a020.DT_DOC = Dia(2024, 2, 10);
    a020.CFPS = cfps9204;
    a020.VL_DOC = Currency::FromDouble(1234.5);
    a020.IND_PGTO = tpPrazo;
    a.RegistroA025New();
    a.RegistroA030New();
    a.RegistroA035New();
    // The A045 is created between two A040, so one A040 has a child and the other has none.
    a.RegistroA040New().PESO_BRT = 1.2345;
    a.RegistroA045New().IND_CARG = tcOutro;
    a.RegistroA040New();
    TRegistroA050& a050 = a.RegistroA050New();
    a050.IND_TIT = tcOutros;
    a050.QTD_PARC = 2;
    a.RegistroA055New().DT_VCTO = Dia(2024, 3, 10);
    a.RegistroA055New().DT_VCTO = Dia(2024, 4, 10);
    a.RegistroA200New();
    a.RegistroA300New();
    a.RegistroA310New();
    a.RegistroA320New();
    a.RegistroA330New();
    a.RegistroA350New();
    a.RegistroA360New().QTD_CANC = 1;
    a.RegistroA370New();
    a.RegistroA380New();
    TBloco_C& c = Z.Bloco_C();
    c.RegistroC001New().IND_MOV = imovComDados;
    c.RegistroC005New().UF = QStringLiteral("DF");
    c.RegistroC020New();
    c.RegistroC550New();
    c.RegistroC555New();
    c.RegistroC555New();
    c.RegistroC600New();
    c.RegistroC605New();
    Salva();

    // LinhasDe gives the lines of a code without the code itself. The list has 31 entries, one for
    // each code in the file, and the entry for 9900 counts those same 31 lines.
    EXPECT_EQ(LinhasDe("9900"),
              QStringList({"|A001|1|", "|A020|1|", "|A025|1|", "|A030|1|", "|A035|1|", "|A040|2|", "|A045|1|",
                           "|A050|1|", "|A055|2|", "|A200|1|", "|A300|1|", "|A310|1|", "|A320|1|", "|A330|1|",
                           "|A350|1|", "|A360|1|", "|A370|1|", "|A380|1|", "|A990|1|", "|C001|1|", "|C005|1|",
                           "|C020|1|", "|C550|1|", "|C555|2|", "|C600|1|", "|C605|1|", "|C990|1|", "|9001|1|",
                           "|9900|31|", "|9990|1|", "|9999|1|"}));
    // 20 records and the A990 itself: the closing line is part of its own count.
    EXPECT_EQ(LinhasDe("A990"), QStringList{"|21|"});
    EXPECT_EQ(LinhasDe("C990"), QStringList{"|9|"});
    // 21 lines of block A, 9 of block C and 34 of block 9 (9001, 31 lines of 9900, 9990 and 9999).
    EXPECT_EQ(LinhasDe("9999"), QStringList{"|64|"});
    EXPECT_EQ(LinhasDe("A001"), QStringList{"|0|5300108|"});
    // Windows-1252 ("ã" is the byte E3), the blanks at the field's end dropped.
    EXPECT_TRUE(Le(Arquivo()).contains("|1|0|Cliente S\xe3o Jo\xe3o||00|"));
    // Registros reads the fields by name, so these checks do not depend on a field's position in
    // the line.
    const QJsonObject l020 = Registros("A020").value(0);
    EXPECT_EQ(l020[QStringLiteral("DT_DOC")].toString(), QStringLiteral("10022024"));
    EXPECT_EQ(l020[QStringLiteral("CFPS")].toString(), QStringLiteral("9204"));
    EXPECT_EQ(l020[QStringLiteral("VL_DOC")].toString(), QStringLiteral("1234,50"));
    EXPECT_EQ(l020[QStringLiteral("IND_PGTO")].toString(), QStringLiteral("1"));
    EXPECT_EQ(Registros("A045").value(0)[QStringLiteral("IND_CARG")].toString(), QStringLiteral("9"));
    EXPECT_EQ(Registros("A050").value(0)[QStringLiteral("IND_TIT")].toString(), QStringLiteral("99"));
    EXPECT_EQ(LinhasDe("A055"), QStringList({"|0|10032024|0,00|", "|0|10042024|0,00|"}));
    // The quantity 1 follows the default number mask too and gets two decimals.
    EXPECT_EQ(Registros("A360").value(0)[QStringLiteral("QTD_CANC")].toString(), QStringLiteral("1,00"));
    // Writing consumed the lists.
    EXPECT_EQ(a.RegistroA001().RegistroA020.Count(), 0);
}

// The situation code decides: a cancelled document loses its date and its zero values
// marked so; a regular one writes every value and its date.
TEST_F(AtoCotepe35Blocos, DocumentosCancelados)
{
    // Each case fills one record, names its code and gives the whole line expected after the code.
    // Comparing the whole line also catches a value that moved to a neighbouring field.
    const struct {
        const char* Caso;
        std::function<void(TZIVoAtoCotepe35_2005&)> Preenche;
        const char* REG;
        QString Linha;
    } casos[] = {
        {"A020 regular com zeros",
         [](TZIVoAtoCotepe35_2005& z) { z.Bloco_A().RegistroA020New().DT_DOC = Dia(2024, 2, 5); }, "A020",
         "|0|0|||00||||05022024|8001|||0,00|0|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00||"},
        {"A020 cancelado com zeros",
         [](TZIVoAtoCotepe35_2005& z) {
             // Same date as the case before, only the situation changes to 02. The date and all
             // the 0,00 fields become empty, while the indicators stay as 0 and the CFPS as 8001.
             TRegistroA020& r = z.Bloco_A().RegistroA020New();
             r.DT_DOC = Dia(2024, 2, 5);
             r.COD_SIT = sdctoCancelado;
         },
         "A020", "|0|0|||02|||||8001||||0||||||||||||"},
        {"A350 desfazimento lancado (55) conta como cancelado",
         [](TZIVoAtoCotepe35_2005& z) {
             // Only zeros are emptied. The 12.5 is still written as 12,50 in a document that
             // counts as cancelled.
             TRegistroA350& r = z.Bloco_A().RegistroA350New();
             r.DT_DOC = Dia(2024, 2, 5);
             r.COD_SIT = sdctoLancDesfazimentoNegocio;
             r.VL_ISS = Currency::FromDouble(12.5);
         },
         "A350", "||||55|||||||8001||||||||||||12,50||||"},
        {"A350 regular lancado (50) nao",
         [](TZIVoAtoCotepe35_2005& z) {
             // The same data as the case above with code 50 instead of 55: the date and every 0,00
             // come back, so the code alone makes the difference.
             TRegistroA350& r = z.Bloco_A().RegistroA350New();
             r.DT_DOC = Dia(2024, 2, 5);
             r.COD_SIT = sdctoLancDoctoRegular;
             r.VL_ISS = Currency::FromDouble(12.5);
         },
         "A350",
         "||||50||||||05022024|8001|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|12,50|0,00|0,00|0,00|"},
        {"A300 cancelado extemporaneo",
         [](TZIVoAtoCotepe35_2005& z) {
             // 04 is in the cancelled group as well, so VL_DOC keeps its 3,00 among empty fields.
             TRegistroA300& r = z.Bloco_A().RegistroA300New();
             r.DT_DOC = Dia(2024, 2, 5);
             r.COD_SIT = sdctoCanceladoExtemp;
             r.VL_DOC = Currency::FromDouble(3);
         },
         "A300", "||||04|||||8001|3,00||||||||"},
        {"C020 cancelado so esvazia VL_DOC e as datas",
         [](TZIVoAtoCotepe35_2005& z) {
             // C020 follows a narrower rule than block A. Both dates are emptied, VL_DOC stays
             // because it is not zero, and the eight values after it are still written as 0,00.
             // The next case has a zero VL_DOC, which is emptied.
             TRegistroC020& r = z.Bloco_C().RegistroC020New();
             r.IND_OPER = toperSaidaPrestacao;
             r.COD_MOD = QStringLiteral("55");
             r.COD_SIT = sdctoCancelado;
             r.SER = QStringLiteral("1");
             r.NUM_DOC = QStringLiteral("123");
             r.DT_DOC = Dia(2024, 2, 5);
             r.DT_E_S = Dia(2024, 2, 6);
             r.COD_NAT = QStringLiteral("5102");
             r.VL_DOC = Currency::FromDouble(150);
         },
         "C020", "|1|0||55|02|1|123|||5102|150,00|0|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00||"},
        {"C020 cancelado com VL_DOC zero",
         [](TZIVoAtoCotepe35_2005& z) { z.Bloco_C().RegistroC020New().COD_SIT = sdctoLancDoctoCancelado; },
         "C020", "|0|0|||52|||||||0|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00||"},
        {"C600 cancelado com zeros",
         [](TZIVoAtoCotepe35_2005& z) {
             // In C600 all the zero values are emptied, unlike C020: only the model and the
             // situation remain.
             TRegistroC600& r = z.Bloco_C().RegistroC600New();
             r.COD_MOD = QStringLiteral("2D");
             r.COD_SIT = sdctoCancelado;
             r.DT_DOC = Dia(2024, 2, 5);
         },
         "C600", "|||2D|02|||||||||||||||||||||||"},
        {"C550 sem CPF com CNPJ",
         [](TZIVoAtoCotepe35_2005& z) {
             // Without a CPF its field stays empty in front of the CNPJ, so the line begins with
             // two bars.
             TRegistroC550& r = z.Bloco_C().RegistroC550New();
             r.CNPJ = QStringLiteral("12345678000195");
             r.COD_MOD = QStringLiteral("02");
             r.SER = QStringLiteral("D");
             r.NUM_DOC = QStringLiteral("7");
             r.DT_DOC = Dia(2024, 2, 5);
             r.VL_DOC = Currency::FromDouble(10);
             r.VL_MERC = Currency::FromDouble(10);
         },
         "C550", "||12345678000195|02|00|D||7|05022024|10,00|0,00|10,00|0,00|0,00||"},
        {"C550 cancelado (53)",
         [](TZIVoAtoCotepe35_2005& z) {
             // As in C020, only the date and the zero VL_DOC are emptied; the four values after
             // them keep their 0,00.
             TRegistroC550& r = z.Bloco_C().RegistroC550New();
             r.COD_SIT = sdctoLancCancelCupomAnterior;
             r.DT_DOC = Dia(2024, 2, 5);
         },
         "C550", "||||53||||||0,00|0,00|0,00|0,00||"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Caso);
        // Both indicators are set in each pass, because the save resets them and a block without
        // data would not write its records.
        Z.Bloco_A().RegistroA001().IND_MOV = imovComDados;
        Z.Bloco_C().RegistroC001().IND_MOV = imovComDados;
        c.Preenche(Z);
        Salva();
        EXPECT_EQ(LinhasDe(c.REG), QStringList{c.Linha});
    }
}

// The mask decides the numbers: "#0.00" two decimals for num and num3, "" and "#" implied
// decimals, three for num3.
TEST_F(AtoCotepe35Blocos, MascaraDosNumeros)
{
    // VL_UNIT and QTD take three implied decimals, VL_ITEM two. With "#", 1.2346 becomes 1235
    // (1234.6 rounded), 2.5 becomes 2500 and -3.1 becomes -310. With a decimal mask all three take
    // the mask's decimals, so 1.2346 is 1,23 or 1,235.
    const struct {
        QString Mascara;
        QString Linha;
    } casos[] = {
        {QStringLiteral("#0.00"), QStringLiteral("|1|A|1,23|2,50|UN|-3,10|0,00||0,00|0,00|0,00|")},
        {QStringLiteral("#"), QStringLiteral("|1|A|1235|2500|UN|-310|000||000|000|000|")},
        {QString(), QStringLiteral("|1|A|1235|2500|UN|-310|000||000|000|000|")},
        {QStringLiteral("#,##0.000"), QStringLiteral("|1|A|1,235|2,500|UN|-3,100|0,000||0,000|0,000|0,000|")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Mascara.toStdString());
        Z.SetCurMascara(c.Mascara);
        Z.Bloco_A().RegistroA001().IND_MOV = imovComDados;
        // RegistroA200New raises without an A020, so an empty one goes first.
        Z.Bloco_A().RegistroA020New();
        TRegistroA200& r = Z.Bloco_A().RegistroA200New();
        r.NUM_ITEM = QStringLiteral("1");
        r.COD_ITEM = QStringLiteral("A");
        r.VL_UNIT = 1.2346;
        r.QTD = 2.5;
        r.UNID = QStringLiteral("UN");
        r.VL_ITEM = Currency::FromDouble(-3.1);
        Salva();
        EXPECT_EQ(LinhasDe("A200"), QStringList{c.Linha});
    }
}

// Without data a block writes its opening and closing lines only, whatever its lists hold;
// block C's held records never reach the file nor its counts.
TEST_F(AtoCotepe35Blocos, SemDadosERegistrosGuardados)
{
    // Records are added but IND_MOV is left alone in both blocks, so the file must equal the empty
    // one.
    TBloco_A& a = Z.Bloco_A();
    a.RegistroA020New().NUM_DOC = QStringLiteral("1");
    a.RegistroA350New();
    TBloco_C& c = Z.Bloco_C();
    TRegistroC020& c020 = c.RegistroC020New();
    c020.VL_MERC = Currency::FromDouble(99);
    c020.IND_FRT = tfDestinatario;
    Salva();
    EXPECT_EQ(Le(Arquivo()), Le(QStringLiteral(PDV_DADOS_FISCAIS "/atocotepe35/vazio.txt")));

    // From here block C has data, so what keeps the records below out of the file is their kind
    // and no longer the indicator.
    c.RegistroC001().IND_MOV = imovComDados;
    c.RegistroC020New().VL_DESC = Currency::FromDouble(5);
    c.RegistroC030New().IND_TIT = tcCheque;
    c.RegistroC035New();
    c.RegistroC250New();
    c.RegistroC255New();
    c.RegistroC260New();
    c.RegistroC300New().CTIPI = ctIpiSaidaTributada;
    c.RegistroC305New();
    c.RegistroC310New();
    c.RegistroC315New();
    c.RegistroC320New();
    c.RegistroC325New();
    c.RegistroC040New();
    c.RegistroC050New();
    c.RegistroC060New();
    c.RegistroC200New();
    c.RegistroC570New().NUM_DOC_INI = QStringLiteral("1");
    c.RegistroC575New();
    c.RegistroC580New();
    c.RegistroC620New();
    c.RegistroC625New();
    c.RegistroC640New();
    c.RegistroC700New();
    c.RegistroC705New();
    c.RegistroC750New();
    c.RegistroC770New();
    c.RegistroC775New();
    // The steps are called one by one because SaveFileTXT clears the blocks at the end, and the
    // counts and lists have to be looked at before that.
    Z.IniciaGeracao();
    Z.WriteBloco_A();
    Z.WriteBloco_C();
    Z.WriteBloco_9();
    // Written: C001, one C020 line, C990.
    EXPECT_EQ(c.RegistroC990().QTD_LIN_C, 3);
    EXPECT_EQ(c.RegistroC020Count, 1);
    const QList<TContagemSPED> contagens = c.Contagens();
    int outros = 0;
    // Adds up every count except C020's. A zero sum means that no held record was counted, and
    // that C001 and C990, although written, do not show up here either.
    for (const TContagemSPED& k : contagens)
        if (k.REG != QStringLiteral("C020"))
            outros += k.Quantidade;
    EXPECT_EQ(outros, 0);
    // A code keeps its entry when its count is zero.
    EXPECT_EQ(contagens.size(), 32);
    // The held lists stay until the save clears everything.
    EXPECT_EQ(c.RegistroC001().RegistroC570.Count(), 1);
    // The C020 was written and so its list is already consumed, unlike that of the held C570.
    EXPECT_EQ(c.RegistroC001().RegistroC020.Count(), 0);
    const TFatia r = Fatiador(Arquivo());
    ASSERT_EQ(r.Saida, 0) << r.Erro.toStdString();
    // The line break in the pattern limits the count to lines that start with a C code;
    // "|9900|C020|1|" does not match.
    EXPECT_EQ(Le(Arquivo()).count("\n|C"), 3);
    // Searched without the line break, so a 9900 line for a held code would be found too.
    EXPECT_FALSE(Le(Arquivo()).contains("|C3"));
    EXPECT_FALSE(Le(Arquivo()).contains("|C5"));
    // The file is already complete here; the call matters for its clean-up, which frees the held
    // lists and sets the counts to zero.
    Z.SaveFileTXT();
    EXPECT_EQ(c.RegistroC001().RegistroC570.Count(), 0);
    EXPECT_EQ(c.RegistroC020Count, 0);
}

TEST_F(AtoCotepe35Blocos, FilhoSemPaiLevanta)
{
    TBloco_A& a = Z.Bloco_A();
    TBloco_C& c = Z.Bloco_C();
    // Each row has the child, the parent its message must name and the call that creates the
    // child. Both blocks are empty at this point and each call must fail, so no row can supply a
    // parent to a later one.
    const struct {
        const char* Filho;
        const char* Pai;
        std::function<void()> New;
    } casos[] = {
        {"A025", "A020", [&] { a.RegistroA025New(); }}, {"A030", "A020", [&] { a.RegistroA030New(); }},
        {"A035", "A020", [&] { a.RegistroA035New(); }}, {"A050", "A020", [&] { a.RegistroA050New(); }},
        {"A200", "A020", [&] { a.RegistroA200New(); }}, {"A310", "A300", [&] { a.RegistroA310New(); }},
        {"A330", "A320", [&] { a.RegistroA330New(); }}, {"A360", "A350", [&] { a.RegistroA360New(); }},
        {"A380", "A370", [&] { a.RegistroA380New(); }}, {"C030", "C020", [&] { c.RegistroC030New(); }},
        {"C040", "C020", [&] { c.RegistroC040New(); }}, {"C050", "C020", [&] { c.RegistroC050New(); }},
        {"C060", "C020", [&] { c.RegistroC060New(); }}, {"C200", "C020", [&] { c.RegistroC200New(); }},
        {"C250", "C020", [&] { c.RegistroC250New(); }}, {"C300", "C020", [&] { c.RegistroC300New(); }},
        {"C555", "C550", [&] { c.RegistroC555New(); }}, {"C575", "C570", [&] { c.RegistroC575New(); }},
        {"C605", "C600", [&] { c.RegistroC605New(); }}, {"C625", "C620", [&] { c.RegistroC625New(); }},
        {"C705", "C700", [&] { c.RegistroC705New(); }}, {"C750", "C700", [&] { c.RegistroC750New(); }},
        {"C775", "C770", [&] { c.RegistroC775New(); }},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.Filho);
        try {
            k.New();
            ADD_FAILURE() << "no exception";
        } catch (const Exception& e) {
            // The message names the parent twice, and both places are filled from the same
            // argument: A025 is followed by A020 and again A020.
            EXPECT_EQ(e.Message(),
                      QStringLiteral("O registro %1 deve ser filho do registro %2, e não existe nenhum %2 pai!")
                          .arg(QLatin1String(k.Filho), QLatin1String(k.Pai)));
        }
    }
    // Below an unchecked chain the missing parent is an index outside its list.
    EXPECT_THROW(a.RegistroA040New(), Exception);
    EXPECT_THROW(c.RegistroC035New(), Exception);
    // A parent of another kind is no parent.
    a.RegistroA300New();
    // The A300 just created does not serve, because A360 looks for an A350.
    EXPECT_THROW(a.RegistroA360New(), Exception);
    c.RegistroC600New();
    EXPECT_THROW(c.RegistroC555New(), Exception);
    // The C600 that was no parent for C555 is the right one for C605, so the check is tied to the
    // pair of codes and not to the block having records.
    EXPECT_NO_THROW(c.RegistroC605New());
}

}  // namespace
}  // namespace AtoCotepe35
