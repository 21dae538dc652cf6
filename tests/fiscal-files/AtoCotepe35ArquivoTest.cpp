// The Ato COTEPE/ICMS 35/05 component as a whole: the file's frame and block 9's counts,
// the opening checks, the file name, the clean-up after a save and after a failure.
#include "AtoCotepe35Teste.h"

#include <csignal>
#include <sys/resource.h>

namespace AtoCotepe35 {
namespace {

using AtoCotepe35Arquivo = AtoCotepe35Teste;

TEST_F(AtoCotepe35Arquivo, ArquivoVazioIgualAoGabaritoEscritoAMao)
{
    // The 15 records are four block frames (A001, A990, C001, C990), then 9001, eight 9900 lines,
    // 9990 and 9999. There are eight 9900 lines because block 9 also counts its own codes, 9900
    // included.
    const QJsonArray r = Salva();
    EXPECT_EQ(Le(Arquivo()), Le(QStringLiteral(PDV_DADOS_FISCAIS "/atocotepe35/vazio.txt")));
    EXPECT_EQ(r.size(), 15);
    // The blocks are fresh after the save; a component serves one file, but a second
    // save writes the same empty file again.
    EXPECT_EQ(Z.Bloco_A().RegistroA001().IND_MOV, imovSemDados);
    Salva();
    EXPECT_EQ(Le(Arquivo()), Le(QStringLiteral(PDV_DADOS_FISCAIS "/atocotepe35/vazio.txt")));
}

// The slicer is the oracle of the other tests: it must refuse a damaged copy.
TEST_F(AtoCotepe35Arquivo, FatiadorRecusaCopiasAlteradas)
{
    // A small but real file: C550 and its child C555 make block C four lines with C001 and C990.
    // Block 9 then has ten 9900 lines and thirteen in all, and the file has 2 + 4 + 13 = 19. The
    // table below alters exactly these numbers.
    TBloco_C& c = Z.Bloco_C();
    c.RegistroC001().IND_MOV = imovComDados;
    TRegistroC550& c550 = c.RegistroC550New();
    c550.NUM_DOC = QStringLiteral("1");
    c550.DT_DOC = Dia(2024, 2, 29);
    c.RegistroC555New().COD_ITEM = QStringLiteral("X");
    Salva();
    const QByteArray original = Le(Arquivo());
    const struct {
        const char* Caso;
        QByteArray De;
        QByteArray Para;
    } casos[] = {
        {"uma contagem do 9900", "|9900|C555|1|", "|9900|C555|2|"},
        {"o C990", "|C990|4|", "|C990|5|"},
        {"o 9990", "|9990|13|", "|9990|12|"},
        {"o 9999", "|9999|19|", "|9999|18|"},
        {"linha sem o ultimo |", "|A990|2|\r\n", "|A990|2\r\n"},
        {"linha sem CR", "|A990|2|\r\n", "|A990|2|\n"},
        {"um campo a menos", "|C001|0|", "|C001|"},
        {"data fora da forma", "|29022024|", "|2902202|"},
        {"codigo de situacao inexistente", "||00|", "||57|"},
        {"filho sem o pai", "|C550|", "|C020|"},
        {"um 9900 a mais", "|9900|9999|1|\r\n", "|9900|9999|1|\r\n|9900|C020|0|\r\n"},
        {"blocos fora de ordem", "|A001|1||\r\n|A990|2|\r\n", ""},
        {"texto que nao e Windows-1252", "|C555|", "|C555\x81|"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Caso);
        QByteArray copia = original;
        // Stops the test when the text to damage is not in the file. The replacement would then do
        // nothing, and the slicer would be judged on an intact copy.
        ASSERT_TRUE(copia.contains(c.De));
        // Replaces every occurrence, so a changed code also changes in its 9900 line. For "|C550|"
        // both the record and its count become C020.
        copia.replace(c.De, c.Para);
        // The replacement above only cut block A out. Putting it back after 9999 keeps every line
        // and every count right, which leaves the order as the one thing wrong.
        if (QByteArray(c.Caso) == "blocos fora de ordem")
            copia.append("|A001|1||\r\n|A990|2|\r\n");
        Grava(Caminho(QStringLiteral("copia.txt")), copia);
        // Exit code 1 is the slicer's refusal; an accepted file gives 0.
        EXPECT_EQ(Fatiador(Caminho(QStringLiteral("copia.txt"))).Saida, 1);
    }
}

// The opening checks go to OnError and never stop the file.
TEST_F(AtoCotepe35Arquivo, ChecagemInicialAvisaMasGeraOArquivo)
{
    const QString primeiro =
        QStringLiteral("CHECAGEM INICIAL: A data inicial deve corresponder ao primeiro dia do mês informado!");
    const QString ultimo =
        QStringLiteral("CHECAGEM INICIAL: A data final deve corresponder ao último dia do mês informado!");
    const QString ordem = QStringLiteral("CHECAGEM INICIAL: A data final deve se maior que a data inicial!");
    // The expected dates depend on a current date of 15/03/2024. An end on that very day is not
    // "superior", so 01/03 to 15/03 gives only the last-day message. 01/02 to 31/01 gives only the
    // order message, because 31 is the last day of January. Two null dates give four messages, in
    // this order, and not the one about the order of the dates.
    const struct {
        QDateTime Inicio;
        QDateTime Fim;
        QStringList Mensagens;
    } casos[] = {
        {Dia(2024, 2, 1), Dia(2024, 2, 29), {}},
        {Dia(2024, 3, 1), Dia(2024, 3, 31),
         {QStringLiteral("CHECAGEM INICIAL: A data final \"31/03/2024\" não pode ser superior a data atual "
                         "\"15/03/2024\"!")}},
        {Dia(2024, 3, 1), Dia(2024, 3, 15), {ultimo}},
        {Dia(2024, 2, 5), Dia(2024, 2, 29), {primeiro}},
        {Dia(2024, 2, 1), Dia(2024, 1, 31), {ordem}},
        {QDateTime(), QDateTime(),
         {QStringLiteral("CHECAGEM INICIAL: Informe a data inicial das informações contidas no arquivo!"),
          QStringLiteral("CHECAGEM INICIAL: Informe a data final das informações contidas no arquivo!"), primeiro,
          ultimo}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Inicio.toString("dd/MM/yyyy").toStdString() + " a " +
                     c.Fim.toString("dd/MM/yyyy").toStdString());
        QStringList recebidas;
        // Set again in each pass, because the callback holds a reference to the list of that pass.
        Z.SetOnError([&](const QString& Msg) { recebidas.append(Msg); });
        Z.SetDT_INI(c.Inicio);
        Z.SetDT_FIN(c.Fim);
        Salva();
        EXPECT_EQ(recebidas, c.Mensagens);
        // The same bytes are expected for every period, so neither the dates nor the warnings
        // leave a trace in an empty file.
        EXPECT_EQ(Le(Arquivo()), Le(QStringLiteral(PDV_DADOS_FISCAIS "/atocotepe35/vazio.txt")));
    }
}

TEST_F(AtoCotepe35Arquivo, SemNomeOuPastaLevantaAntesDeTocarNoArquivo)
{
    const struct {
        const char* Caso;
        QString Path;
        QString Arquivo;
    } casos[] = {
        {"sem nome", Pasta.path(), QString()},
        {"nome em branco", Pasta.path(), QStringLiteral("  ")},
        {"sem pasta", QStringLiteral("  "), QStringLiteral("NotaLegal.txt")},
    };
    // A file already standing under the fixture's name shows whether the failed save deleted or
    // rewrote anything.
    Grava(Arquivo(), "antigo\r\n");
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Caso);
        // A new component for each case, so that no name, folder or record comes over from the
        // case before.
        TZIVoAtoCotepe35_2005 z;
        z.SetArquivo(c.Arquivo);
        // The folder is set after the name, because SetArquivo replaces Path when the name carries
        // a folder.
        z.SetPath(c.Path);
        // Gives the block data and a record, so that the checks after the exception have something
        // that must have been cleared.
        z.Bloco_A().RegistroA001().IND_MOV = imovComDados;
        z.Bloco_A().RegistroA020New();
        try {
            z.SaveFileTXT();
            // Without this line a save that raised nothing would pass the test unnoticed.
            ADD_FAILURE() << "no exception";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Caminho ou nome do arquivo não informado!"));
        }
        // The records are freed all the same; the file of the name is untouched.
        EXPECT_EQ(z.Bloco_A().RegistroA001().RegistroA020.Count(), 0);
        EXPECT_EQ(z.Bloco_A().RegistroA001().IND_MOV, imovSemDados);
        EXPECT_EQ(Le(Arquivo()), QByteArray("antigo\r\n"));
    }
}

TEST_F(AtoCotepe35Arquivo, ArquivoAntigoEApagadoEPastaVemDoNome)
{
    // The old content is much longer than the empty file, so anything kept from it, before or
    // after the new lines, breaks the comparison.
    Grava(Caminho(QStringLiteral("outro.txt")), QByteArray(5000, 'x'));
    // A folder that does not exist comes first: the save can work only if SetArquivo puts the
    // folder of the full name in its place. Path then ends with a slash and Arquivo keeps the bare
    // name.
    Z.SetPath(QStringLiteral("/nao/existe"));
    Z.SetArquivo(Caminho(QStringLiteral("outro.txt")));
    EXPECT_EQ(Z.Path(), Pasta.path() + u'/');
    EXPECT_EQ(Z.Arquivo(), QStringLiteral("outro.txt"));
    Z.SaveFileTXT();
    EXPECT_EQ(Le(Caminho(QStringLiteral("outro.txt"))), Le(QStringLiteral(PDV_DADOS_FISCAIS "/atocotepe35/vazio.txt")));
}

// The steps one by one: a second start and a block written again change nothing.
TEST_F(AtoCotepe35Arquivo, PassosRepetidosNaoMudamOArquivo)
{
    Z.IniciaGeracao();
    Z.WriteBloco_A();
    // This second start comes after block A is written. If it emptied the file again, A001 and
    // A990 would be missing from the result.
    Z.IniciaGeracao();
    Z.WriteBloco_A();
    Z.WriteBloco_C();
    Z.WriteBloco_C();
    Z.WriteBloco_9();
    // The file is compared without a SaveFileTXT, so WriteBloco_9 must leave it complete on disk.
    // A repeat that wrote again would add a second trailer.
    Z.WriteBloco_9();
    EXPECT_EQ(Le(Arquivo()), Le(QStringLiteral(PDV_DADOS_FISCAIS "/atocotepe35/vazio.txt")));
}

// Blocks larger than the buffer are appended in parts; the file is the same.
TEST_F(AtoCotepe35Arquivo, BufferPequenoGeraOMesmoArquivo)
{
    // Fills the block from nothing on each call, IND_MOV included, because a save frees the
    // records and sets the block back to "no data".
    const auto gera = [&](int buffer) {
        Z.SetLinhasBuffer(buffer);
        TBloco_A& a = Z.Bloco_A();
        a.RegistroA001().IND_MOV = imovComDados;
        for (int i = 0; i < 7; ++i) {
            // The A320 has to exist before its A330, since RegistroA330New raises without a
            // parent.
            a.RegistroA320New().NUM_DOC_INI = QString::number(i);
            a.RegistroA330New().COD_ITEM = QStringLiteral("S%1").arg(i);
        }
        Salva();
        return Le(Arquivo());
    };
    // 1000 lines hold the whole block of 16 (A001, seven A320, seven A330, A990), so this is the
    // result without partial appends. A buffer of 2 forces many of them.
    const QByteArray inteiro = gera(1000);
    EXPECT_EQ(gera(2), inteiro);
    EXPECT_EQ(gera(0), inteiro);
    // Zero is kept as given by the setter, not replaced by a default.
    EXPECT_EQ(Z.LinhasBuffer(), 0);
    EXPECT_TRUE(inteiro.contains("|9900|A320|7|\r\n|9900|A330|7|\r\n|9900|A990|1|\r\n"));
    EXPECT_TRUE(inteiro.contains("|A990|16|\r\n"));
}

// The disk refuses a write in the middle of block A: the exception passes on and no half
// file is left under the official name.
TEST_F(AtoCotepe35Arquivo, FalhaAoGravarNaoDeixaArquivoPelaMetade)
{
    // With a buffer of one line the records go to disk bit by bit, so the limit is reached while
    // block A is still being written.
    Z.SetLinhasBuffer(1);
    TBloco_A& a = Z.Bloco_A();
    a.RegistroA001().IND_MOV = imovComDados;
    for (int i = 0; i < 20; ++i)
        a.RegistroA020New().NUM_DOC = QString::number(i);
    // Going over the file size limit sends SIGXFSZ, which ends the process by default. Ignored, it
    // lets the write fail with an error that the component can turn into its exception.
    const auto sinalAnterior = std::signal(SIGXFSZ, SIG_IGN);
    rlimit anterior{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &anterior), 0);
    rlimit limite = anterior;
    // Only the soft limit is lowered. The hard one stays, so the process may raise the soft limit
    // again without privileges. The twenty A020 lines need far more than 300 bytes.
    limite.rlim_cur = 300;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limite), 0);
    QString falha;
    try {
        Z.SaveFileTXT();
    } catch (const Exception& e) {
        falha = e.Message();
    }
    // The limit holds for the whole process, so it and the signal handler are put back before any
    // expectation can end or report on the test.
    setrlimit(RLIMIT_FSIZE, &anterior);
    std::signal(SIGXFSZ, sinalAnterior);

    EXPECT_TRUE(falha.startsWith(QStringLiteral("Erro ao gravar o arquivo"))) << falha.toStdString();
    EXPECT_FALSE(QFile::exists(Arquivo()));
    EXPECT_EQ(a.RegistroA001().RegistroA020.Count(), 0);
    // The component is ready for a new file.
    Salva();
    // The buffer is still one line here. The empty file shows that the failed save also set
    // IND_MOV back.
    EXPECT_EQ(Le(Arquivo()), Le(QStringLiteral(PDV_DADOS_FISCAIS "/atocotepe35/vazio.txt")));
}

TEST_F(AtoCotepe35Arquivo, TabelasDeCodigos)
{
    // The codes are not the positions of the enumerators: the list jumps from 08 to 50 and has no
    // 57.
    EXPECT_EQ(QStringList({SituacaoDoctoToStr(sdctoRegular), SituacaoDoctoToStr(sdctoDoctoRegularSimplesExtemp),
                           SituacaoDoctoToStr(sdctoLancDoctoRegular), SituacaoDoctoToStr(sdctoLancDoctoReferenciado),
                           SituacaoDoctoToStr(sdctoLancDoctoOutrasSituacoesRepercussaoNula),
                           SituacaoDoctoToStr(sdctoLancDoctoRepercussaoNegativa)}),
              QStringList({"00", "08", "50", "56", "58", "59"}));
    QStringList cancelados;
    // Walks the whole enumeration, so the joined text also proves which codes do not count as
    // cancelled, such as 00, 08, 50 and 59.
    for (int s = sdctoRegular; s <= sdctoLancDoctoRepercussaoNegativa; ++s)
        if (DocumentoCancelado(TAC3505SituacaoDocto(s)))
            cancelados.append(SituacaoDoctoToStr(TAC3505SituacaoDocto(s)));
    EXPECT_EQ(cancelados.join(", "), QStringLiteral("02, 03, 04, 05, 52, 53, 54, 55"));
    // A value outside the table gives an empty text and counts as not cancelled; nothing is
    // raised.
    EXPECT_EQ(SituacaoDoctoToStr(TAC3505SituacaoDocto(18)), QString());
    EXPECT_FALSE(DocumentoCancelado(TAC3505SituacaoDocto(18)));

    QStringList cfps;
    for (int c = cfps8001; c <= cfps9204; ++c)
        cfps.append(CodFiscalPrestServicoToStr(TAC3505CodFiscalPrestServico(c)));
    EXPECT_EQ(cfps.join(u' '), QStringLiteral("8001 8002 8003 8004 8005 8006 8007 9001 9002 9003 9004 9005 9006 9007 "
                                              "9101 9102 9103 9104 9105 9106 9107 9201 9202 9203 9204"));
    // The list above has 25 codes, so counting from 0 the value 25 is the first one after 9204.
    EXPECT_EQ(CodFiscalPrestServicoToStr(TAC3505CodFiscalPrestServico(25)), QString());
    EXPECT_EQ(TituloCreditoToStr(tcPromissoria), QStringLiteral("02"));
    // The codes for "others" are fixed as 99 and 9, whatever the position in the enumeration.
    EXPECT_EQ(TituloCreditoToStr(tcOutros), QStringLiteral("99"));
    EXPECT_EQ(TipoTransporteCargaToStr(tcAereo), QStringLiteral("5"));
    EXPECT_EQ(TipoTransporteCargaToStr(tcOutro), QStringLiteral("9"));
}

}  // namespace
}  // namespace AtoCotepe35
