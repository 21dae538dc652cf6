// The SPED Fiscal component as a whole: the file's frame, block 9's counts, the date gates
// of the blocks, the initial checks, the settings and the clean-up after a failure.
#include "SpedTeste.h"

namespace {

using Sped = SpedTeste;

// The 9900 entries, as REG=count, of a January 2020 file without data. Block 9 also lists its own
// records, so the count of 9900 equals the size of this list: 23 entries, hence "9900=23". An
// entry added here must raise that number too.
const QStringList EntradasVazias2020 = {
    "0000=1", "0001=1", "0990=1", "B001=1", "B990=1", "C001=1", "C990=1", "D001=1", "D990=1", "E001=1", "E990=1",
    "G001=1", "G990=1",  "H001=1", "H990=1", "K001=1", "K990=1", "1001=1", "1990=1", "9001=1", "9900=23",
    "9990=1", "9999=1"};

// The total follows from the blocks. Block 0 has three lines and the eight blocks B, C, D, E, G,
// H, K and 1 have two each, which makes 19. Block 9 adds 9001, 23 lines of 9900, 9990 and 9999,
// which makes 26, the value in 9990. 19 + 26 = 45, the value in 9999, which counts itself.
TEST_F(Sped, ArquivoVazioDe2020TemQuarentaECincoLinhasContadasPeloBloco9)
{
    S.Bloco_0().Registro0000().NOME = QStringLiteral("Padaria São João");
    const QJsonArray r = Salva();

    const QStringList linhas = Linhas();
    ASSERT_EQ(linhas.size(), 45);
    EXPECT_EQ(linhas[1], QStringLiteral("|0001|1|"));
    EXPECT_EQ(linhas[2], QStringLiteral("|0990|3|"));
    EXPECT_EQ(linhas[3], QStringLiteral("|B001|1|"));
    EXPECT_EQ(linhas[4], QStringLiteral("|B990|2|"));
    EXPECT_EQ(Entradas9900(r), EntradasVazias2020);
    EXPECT_EQ(linhas[43], QStringLiteral("|9990|26|"));
    EXPECT_EQ(linhas[44], QStringLiteral("|9999|45|"));
    // Windows-1252 ("ã" is the byte 343 octal) and CR LF after every line, the last included.
    const QByteArray od = Sh(QStringLiteral("od -c Sped.txt"));
    EXPECT_TRUE(od.contains(" S 343   o ")) << od.left(400).toStdString();
    EXPECT_TRUE(Sh(QStringLiteral("tail -c 2 Sped.txt | od -c")).contains("\\r  \\n"));
    // Equal counts of CR LF and of LF show that no line ends in a bare LF.
    EXPECT_EQ(Le(Arquivo()).count("\r\n"), 45);
    EXPECT_EQ(Le(Arquivo()).count('\n'), 45);
}

// The slicer is the oracle of the other tests: it must refuse a damaged copy.
TEST_F(Sped, FatiadorRecusaCopiasAlteradas)
{
    Salva();
    const QByteArray original = Le(Arquivo());
    // The replacement below changes each occurrence of De. "|H001|1|" with its line end closes
    // both the block's opening line and the entry "|9900|H001|1|", so those two cases damage two
    // lines. "|E990|2|" hits one line only, because its 9900 entry reads "|9900|E990|1|".
    const struct {
        const char* Caso;
        QByteArray De;
        QByteArray Para;
    } casos[] = {
        {"uma contagem do 9900", "|9900|D001|1|", "|9900|D001|2|"},
        {"um x990", "|E990|2|", "|E990|3|"},
        {"o 9999", "|9999|45|", "|9999|44|"},
        {"o 9990", "|9990|26|", "|9990|25|"},
        {"linha sem o ultimo |", "|H001|1|\r\n", "|H001|1\r\n"},
        {"linha sem CR", "|H001|1|\r\n", "|H001|1|\n"},
        {"um 9900 a mais", "|9900|9999|1|\r\n", "|9900|9999|1|\r\n|9900|C100|0|\r\n"},
        {"bloco fora de ordem", "|D001|1|\r\n|D990|2|\r\n", ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Caso);
        QByteArray copia = original;
        // A pattern that no longer occurs would leave the copy intact, and the case would then say
        // nothing about the damage it names.
        ASSERT_TRUE(copia.contains(c.De));
        copia.replace(c.De, c.Para);
        // The empty Para has just cut block D out. Putting the same two lines back after block K
        // keeps each count right, so the order of the blocks is the only thing left to refuse.
        if (QByteArray(c.Caso) == "bloco fora de ordem")
            copia.replace("|K990|2|\r\n", "|K990|2|\r\n|D001|1|\r\n|D990|2|\r\n");
        const QString nome = Caminho(QStringLiteral("copia.txt"));
        Grava(nome, copia);
        EXPECT_EQ(FatiadorSPED::Executa(nome).Saida, 1);
    }
}

// An absent block costs four lines: its opening and closing lines and their two 9900 entries. So
// 45 becomes 41 without B, 37 without B and K, and 33 without B, G and K. The cases run on one
// component, which means each save must leave it ready for the next period.
TEST_F(Sped, PortasDeDataDosBlocos)
{
    const struct {
        QDate Inicio;
        QDate Fim;
        QStringList Ausentes;
        int Linhas;
    } casos[] = {
        {QDate(2019, 1, 1), QDate(2019, 1, 31), {}, 45},
        {QDate(2018, 3, 1), QDate(2018, 3, 31), {"B001", "B990"}, 41},
        {QDate(2016, 1, 1), QDate(2016, 1, 31), {"B001", "B990"}, 41},
        {QDate(2015, 3, 1), QDate(2015, 3, 31), {"B001", "B990", "K001", "K990"}, 37},
        {QDate(2011, 1, 1), QDate(2011, 1, 31), {"B001", "B990", "K001", "K990"}, 37},
        {QDate(2010, 12, 1), QDate(2010, 12, 31), {"B001", "B990", "G001", "G990", "K001", "K990"}, 33},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Inicio.toString(Qt::ISODate).toStdString());
        Periodo(c.Inicio, c.Fim);
        const QJsonArray r = Salva();
        QStringList esperadas = EntradasVazias2020;
        for (const QString& a : c.Ausentes)
            esperadas.removeAll(a + QStringLiteral("=1"));
        // This must come after the removals, since the new count is the size of the shortened
        // list: 21 when only B001 and B990 are gone.
        esperadas.replaceInStrings(QStringLiteral("9900=23"), QStringLiteral("9900=%1").arg(esperadas.size()));
        EXPECT_EQ(Entradas9900(r), esperadas);
        EXPECT_EQ(Linhas().size(), c.Linhas);
        EXPECT_EQ(Linhas().last(), QStringLiteral("|9999|%1|").arg(c.Linhas));
    }
}

TEST_F(Sped, ChecagemInicialAvisaMasGeraOArquivo)
{
    QStringList erros;
    // Only the initial checks are collected; messages from other checks reach the same handler and
    // are passed over.
    S.SetOnError([&](const QString& m) {
        if (m.startsWith(QStringLiteral("CHECAGEM")))
            erros << m;
    });
    Periodo(QDate(2020, 3, 5), QDate(2020, 3, 20));
    Salva();
    EXPECT_EQ(erros, QStringList({"CHECAGEM INICIAL: A data inicial deve corresponder ao primeiro dia do mês informado!",
                                  "CHECAGEM INICIAL: A data final deve corresponder ao último dia do mês informado!"}));
    EXPECT_EQ(Linhas().size(), 45);

    erros.clear();
    // Both dates sit on the edges of their months, 29 February being the last day in 2020. The
    // order of the two dates is therefore the only thing to report, and a single message is
    // expected.
    Periodo(QDate(2020, 3, 1), QDate(2020, 2, 29));
    Salva();
    EXPECT_EQ(erros, QStringList({"CHECAGEM INICIAL: A data final deve se maior que a data inicial!"}));
}

TEST_F(Sped, ErrosDeEstruturaLevantamExcecao)
{
    // Each case acts on a fresh component with valid path, name and dates, so its own step is the
    // sole cause of the exception. The setters are expected to throw at once, the missing dates
    // and the blank file name only when the file is saved.
    const struct {
        const char* Caso;
        std::function<void(TZIVoSPEDFiscal&)> Faz;
        QString Mensagem;
    } casos[] = {
        {"sem data inicial", [](TZIVoSPEDFiscal& s) { s.SetDT_INI(QDateTime()); s.SaveFileTXT(); },
         "Informe a data inicial das informações contidas no arquivo!"},
        {"sem data final", [](TZIVoSPEDFiscal& s) { s.SetDT_FIN(QDateTime()); s.SaveFileTXT(); },
         "Informe a data final das informações contidas no arquivo!"},
        {"sem arquivo", [](TZIVoSPEDFiscal& s) { s.SetArquivo(QStringLiteral(" ")); s.SaveFileTXT(); },
         "Caminho ou nome do arquivo não informado!"},
        {"bloco antes de iniciar", [](TZIVoSPEDFiscal& s) { s.WriteBloco_9(); },
         "Métodos \"IniciaGeracao\" não foi executado"},
        {"caminho vazio", [](TZIVoSPEDFiscal& s) { s.SetPath(QString()); }, "Campo não pode ser vazio!"},
        {"delimitador vazio", [](TZIVoSPEDFiscal& s) { s.SetDelimitador(QString()); }, "Campo não pode ser vazio!"},
        {"mascara vazia", [](TZIVoSPEDFiscal& s) { s.SetCurMascara(QString()); },
         "Campo não pode ser vazio! Para deixar sem mascara digite #"},
        {"0175 sem 0150", [](TZIVoSPEDFiscal& s) { s.Bloco_0().Registro0175New(); },
         "O registro 0175 deve ser filho do registro 0150, e não existe nenhum 0150 pai!"},
        {"0210 sem 0200", [](TZIVoSPEDFiscal& s) { s.Bloco_0().Registro0210New(); },
         "O registro 0210 deve ser filho do registro 0200, e não existe nenhum 0200 pai!"},
    };
    // An earlier file under the same name, whose content shows afterwards whether a refused save
    // has touched it.
    Grava(Arquivo(), "antigo");
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Caso);
        TZIVoSPEDFiscal s;
        s.SetPath(Pasta.path());
        s.SetArquivo(QStringLiteral("Sped.txt"));
        s.SetDT_INI(QDateTime(QDate(2020, 1, 1), QTime(0, 0)));
        s.SetDT_FIN(QDateTime(QDate(2020, 1, 31), QTime(0, 0)));
        try {
            c.Faz(s);
            ADD_FAILURE() << "no exception";
        } catch (const EZIVoSPEDFiscalException& e) {
            EXPECT_EQ(e.Message(), c.Mensagem);
        }
        // A refused setter must keep the value from before the call: the folder with its added
        // slash, and the default delimiter and mask.
        EXPECT_EQ(s.Path(), Pasta.path() + u'/');
        EXPECT_EQ(s.Delimitador(), QStringLiteral("|"));
        EXPECT_EQ(s.CurMascara(), QStringLiteral("#0.00"));
    }
    // The checks before the first line leave the old file alone.
    EXPECT_EQ(Le(Arquivo()), "antigo");
    // A child without its parent and no check of its own fails with the list's index error.
    EXPECT_THROW(S.Bloco_0().Registro0305New(), Exception);
}

// A name that carries a folder is split at its last slash, and the folder part becomes the path.
// SetPath trims blanks, adds the closing slash and leaves the name as it was.
TEST_F(Sped, ArquivoComPastaDefineOCaminho)
{
    TZIVoSPEDFiscal s;
    s.SetArquivo(QStringLiteral("dir/x/Sped.txt"));
    EXPECT_EQ(s.Arquivo(), QStringLiteral("Sped.txt"));
    EXPECT_EQ(s.Path(), QStringLiteral("dir/x/"));
    s.SetPath(QStringLiteral("  /tmp/outro "));
    EXPECT_EQ(s.Path(), QStringLiteral("/tmp/outro/"));
    EXPECT_EQ(s.Arquivo(), QStringLiteral("Sped.txt"));
}

// A save empties the records and counters but leaves Gravado raised, as block K shows. The second
// run must still write every block, so its entries are compared with those of an empty file.
TEST_F(Sped, SegundoSaveFileTXTEncontraOsBlocosVazios)
{
    TBloco_0& b = S.Bloco_0();
    b.Registro0001New().IND_MOV = imComDados;
    b.Registro0190New().UNID = QStringLiteral("UN");
    S.SaveFileTXT();
    EXPECT_TRUE(Le(Arquivo()).contains("|0190|UN|"));
    EXPECT_EQ(b.Registro0001().IND_MOV, imSemDados);
    EXPECT_EQ(b.Registro0190Count, 0);
    EXPECT_TRUE(S.Bloco_K().Gravado);

    // The period is given again before the second save; a save without dates raises an exception.
    S.SetDT_INI(QDateTime(QDate(2020, 1, 1), QTime(0, 0)));
    S.SetDT_FIN(QDateTime(QDate(2020, 1, 31), QTime(0, 0)));
    const QJsonArray r = Salva();
    EXPECT_EQ(Entradas9900(r), EntradasVazias2020);
}

// Lines kept in memory are appended to the file in their order, whatever the buffer.
TEST_F(Sped, BufferPequenoGeraOMesmoArquivo)
{
    // The lambda fills the same component again for each buffer size, which works only because the
    // save before it has emptied the records.
    const auto gera = [&](int buffer) {
        S.SetLinhasBuffer(buffer);
        Periodo(QDate(2020, 1, 1), QDate(2020, 1, 31));
        TBloco_0& b = S.Bloco_0();
        b.Registro0001New().IND_MOV = imComDados;
        for (int i = 0; i < 7; ++i)
            b.Registro0190New().UNID = QStringLiteral("U%1").arg(i);
        Salva();
        return Le(Arquivo());
    };
    // 1000 is far above the number of lines in this file, so this run is the reference. The limits
    // 2 and 0 must produce the same bytes.
    const QByteArray inteiro = gera(1000);
    EXPECT_EQ(gera(2), inteiro);
    EXPECT_EQ(gera(0), inteiro);
    EXPECT_EQ(S.LinhasBuffer(), 0);
    EXPECT_TRUE(inteiro.contains("|0190|U0||\r\n|0190|U1||\r\n|0190|U2||\r\n|0190|U3||\r\n|0190|U4||"));
}

// A value that the formatter refuses stops the file, and no half file is left behind.
TEST_F(Sped, FalhaNoMeioNaoDeixaArquivo)
{
    // With so small a buffer, lines can already be on disk when record 0200 fails, which gives the
    // clean-up something to remove.
    S.SetLinhasBuffer(1);
    TBloco_0& b = S.Bloco_0();
    b.Registro0001New().IND_MOV = imComDados;
    // The field takes text as well as numbers, so the bad value is accepted here and fails only
    // when the line is formatted.
    b.Registro0200New().ALIQ_ICMS = QStringLiteral("dezoito");
    try {
        S.SaveFileTXT();
        ADD_FAILURE() << "no exception";
    } catch (const EZIVoTXTClassErro& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Parâmetro \"Value\" não possui um valor numérico."));
    }
    EXPECT_FALSE(QFile::exists(Arquivo()));
    // The records are emptied after a failure too, so a later save does not meet the bad value
    // again.
    EXPECT_EQ(b.Registro0001().Registro0200.Count(), 0);
}

// Block C written in parts: the records held at each call, counted once at the close.
// Until its last line the file is written under a temporary name; then renamed.
TEST_F(Sped, BlocoCEmPartes)
{
    S.Bloco_C().RegistroC001New().IND_MOV = imComDados;
    S.IniciaGeracao();
    // Passing false keeps block C open for more records, so Gravado stays down. Block B, which
    // comes earlier in the file, has been written by this call.
    S.WriteBloco_C(false);
    EXPECT_FALSE(S.Bloco_C().Gravado);
    EXPECT_TRUE(S.Bloco_B().Gravado);
    S.WriteBloco_C(false);
    EXPECT_FALSE(QFile::exists(Arquivo()));
    EXPECT_TRUE(QFile::exists(Arquivo() + ".parcial"));
    // Closing block 9 also writes whatever is still due and gives the file its final name. The
    // total is again 45, so the two calls for block C have produced one C001 and one C990.
    S.WriteBloco_9();
    EXPECT_FALSE(QFile::exists(Arquivo() + ".parcial"));
    EXPECT_EQ(Linhas().size(), 45);
    Fatia(Arquivo());
}

// Handlers set on the events objects land in the block writers themselves. The "before" handler
// receives an empty line. The write handler receives the text without its closing delimiter,
// "|0990|3", which is added afterwards.
TEST_F(Sped, EventosDoBloco0PassamAoEscritor)
{
    QStringList chamadas;
    S.EventsBloco_0().SetOnBeforeWriteRegistro0990([&](QString& l) { chamadas << "antes:" + l; });
    S.EventsBloco_0().SetOnWriteRegistro0990([&](QString& l) { chamadas << l; });
    S.EventsBloco_E().SetOnWriteRegistroE990([&](QString& l) { chamadas << l; });
    EXPECT_TRUE(bool(S.Bloco_0().OnWriteRegistro0990));
    EXPECT_TRUE(bool(S.EventsBloco_0().OnBeforeWriteRegistro0990()));
    EXPECT_EQ(S.EventsBloco_0().objectName(), QStringLiteral("EventsBloco_0"));
    EXPECT_EQ(S.ChecksBloco_C().parent(), &S);
    Salva();
    EXPECT_EQ(chamadas, QStringList({"antes:", "|0990|3", "|E990|2"}));
}

}  // namespace
