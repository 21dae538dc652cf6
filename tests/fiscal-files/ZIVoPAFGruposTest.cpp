// The groups D, B, C, H, S and R in the PAF-ECF registers file: their order, the file of
// empty lists, the content checks that reach OnError, and a save that fails part way.
#include "ImpressaoQt.h"
#include "PAFTeste.h"

#include <csignal>
#include <sys/resource.h>

// Named so that the helpers of this file stay its own when it is compiled with others.
namespace ZIVoPAFGruposTestCasos {

namespace {
QString T(const char* Texto) { return QString::fromUtf8(Texto); }
const QDateTime Quando(QDate(2024, 3, 15), QTime(9, 30, 0));

class ZIVoPAFGruposTest : public PAFTeste {
protected:
    // An R01 with its dates, so that its line is whole.
    TRegistroR01& NovoR01(int Sequencia)
    {
        TRegistroR01& r = PAF.PAF_R().RegistroR01.New();
        r.NUM_SEQ_ECF = Sequencia;
        // The list holds pointers so that the loop writes into the record itself; a list of
        // QDateTime values would only change copies.
        for (QDateTime* data : {&r.DT_INST_SB, &r.HR_INST_SB, &r.DT_INI, &r.DT_FIN})
            *data = Quando;
        return r;
    }

    // One record of every list the registers file writes, dates set.
    void PreencheTudo()
    {
        TRegistroA2& a2 = PAF.PAF_A().RegistroA2.New();
        a2.DT = Quando;
        PAF.PAF_P().RegistroP2.New();
        PAF.PAF_E().RegistroE2.New();
        // The registers file has an E3 line only when this date is set; without it the expected
        // lists of lines would be one short.
        PAF.PAF_E().RegistroE3.DT_EST = Quando;

        TRegistroD2& d2 = PAF.PAF_D().RegistroD2.New();
        d2.DT_DAV = Quando;
        TRegistroD3& d3 = d2.RegistroD3.New();
        d3.DT_INCLUSAO = Quando;
        d3.IND_CANC = T("N");
        TRegistroD4& d4 = d2.RegistroD4.New();
        d4.DT_ALT = Quando;
        d4.IND_CANC = T("N");
        TRegistroB2& b2 = PAF.PAF_B().RegistroB2.New();
        b2.DATA = b2.HORA = Quando;
        TRegistroC2& c2 = PAF.PAF_C().RegistroC2.New();
        c2.DATA_ABASTECIMENTO = c2.HORA_ABASTECIMENTO = Quando;
        PAF.PAF_H().RegistroH2.New().DT_TROCO = Quando;
        TRegistroS2& s2 = PAF.PAF_S().RegistroS2.New();
        s2.DT_ABER = Quando;
        s2.RegistroS3.New();

        TRegistroR01& r01 = NovoR01(1);
        TRegistroR02& r02 = r01.RegistroR02.New();
        r02.DT_MOV = r02.DT_EMI = Quando;
        r02.RegistroR03.New();
        TRegistroR04& r04 = r01.RegistroR04.New();
        r04.DT_INI = Quando;
        r04.RegistroR05.New();
        r04.RegistroR07.New();
        TRegistroR06& r06 = r01.RegistroR06.New();
        r06.DT_FIN = r06.HR_FIN = Quando;
        // One R07 hangs from the R04 and one from the R06, yet the file has both R07 lines
        // together after the R06 line, not each beneath its parent.
        r06.RegistroR07.New();
    }

    // True only when all six top lists are empty. Child records such as D3 or R05 are reached
    // through a parent, so an empty top list leaves none of them.
    bool MeusRegistrosVazios() const
    {
        return PAF.PAF_D().RegistroD2.Count() == 0 && PAF.PAF_B().RegistroB2.Count() == 0 &&
               PAF.PAF_C().RegistroC2.Count() == 0 && PAF.PAF_H().RegistroH2.Count() == 0 &&
               PAF.PAF_S().RegistroS2.Count() == 0 && PAF.PAF_R().RegistroR01.Count() == 0;
    }
};
}  // namespace

TEST_F(ZIVoPAFGruposTest, GruposNaOrdemDoArquivo)
{
    PreencheTudo();
    ASSERT_TRUE(PAF.SaveToFile_RegistrosPAF(T("todos.txt")));
    // The lengths leave out the line break. A wrong order, a missing line or a field of the wrong
    // width each changes this text.
    EXPECT_EQ(Linhas(Caminho(T("todos.txt"))), T("U1 94\nA2 48\nP2 120\nE2 111\nE3 84\n"
                                                 "D2 218\nD3 196\nD4 200\nB2 171\nC2 173\nH2 158\nS2 85\nS3 177\n"
                                                 "R01 310\nR02 104\nR03 72\nR04 197\nR05 274\nR06 87\nR07 112\nR07 112\n"));
    EXPECT_TRUE(MeusRegistrosVazios());
    // A successful save also puts the running totals back to zero, so that the next file does not
    // add to the counts of this one.
    EXPECT_EQ(PAF.PAF_D().RegistroD9.TOT_REG_D2, 0);
    EXPECT_EQ(PAF.PAF_R().RegistroR05Count, 0);
}

TEST_F(ZIVoPAFGruposTest, ListasVaziasEscrevemU1EOsR01)
{
    PAF.SaveToFile_RegistrosPAF(T("vazio.txt"));
    EXPECT_EQ(Linhas(Caminho(T("vazio.txt"))), T("U1 94\n"));

    // Headers alone write nothing; every R01 writes its line.
    PAF.PAF_D().RegistroD1.CNPJ = T("11222333000181");
    PAF.PAF_H().RegistroH1.CNPJ = T("11222333000181");
    NovoR01(2);
    NovoR01(1);
    // Saving again under the same name replaces the file: the expected text has a single U1 line,
    // not one from each save.
    PAF.SaveToFile_RegistrosPAF(T("vazio.txt"));
    EXPECT_EQ(Linhas(Caminho(T("vazio.txt"))), T("U1 94\nR01 310\nR01 310\n"));
    // The blank CNPJ of U1 and of the R01 that is checked passes, so no message is expected.
    EXPECT_TRUE(Erros.isEmpty()) << Erros.join(u'\n').toStdString();
}

TEST_F(ZIVoPAFGruposTest, CNPJInvalidoChegaAoOnErrorEOArquivoSaiAssimMesmo)
{
    PreencheTudo();
    // Each invalid CNPJ differs from the others, so the text quoted in a message shows which
    // record it came from.
    PAF.PAF_D().RegistroD1.CNPJ = T("1");
    PAF.PAF_B().RegistroB1.CNPJ = T("2");
    PAF.PAF_C().RegistroC1.CNPJ = T("3");
    PAF.PAF_H().RegistroH1.CNPJ = T("12.345");
    PAF.PAF_H().RegistroH2.Items(0).CNPJ = T("999");
    // Only the first R01, by NUM_SEQ_ECF, is checked.
    TRegistroR01& segundo = PAF.PAF_R().RegistroR01.Items(0);
    segundo.NUM_SEQ_ECF = 2;
    segundo.CNPJ = T("777");
    // Added last but numbered 1, this record sorts before the other, which is why "777" is missing
    // from the messages below.
    TRegistroR01& primeiro = NovoR01(1);
    primeiro.CNPJ = T("123");
    primeiro.CNPJ_SH = T("456");

    ASSERT_TRUE(PAF.SaveToFile_RegistrosPAF(T("invalido.txt")));
    // The messages follow the order of the groups in the file, D, B, C, H and then R, and quote
    // the CNPJ as it was typed, dot included.
    EXPECT_EQ(Erros, (QStringList{
                         T("(D2) DAV EMITIDOS: O CNPJ \"1\" digitado é inválido!"),
                         T("(B2) REGISTRO DE SUBSTITUIÇÃO DA PLACA ELETRÓNICA DE GERENCIAMENTO DE BOMBA DE "
                           "COMBUSTIVEL: O CNPJ \"2\" digitado é inválido!"),
                         T("(C2) CONTROLE DE ABASTECIMENTO E ENCERRANTE: O CNPJ \"3\" digitado é inválido!"),
                         T("(H2) ESTOQUE: O CNPJ \"12.345\" digitado é inválido!"),
                         T("(H2) RECEBEDORA DA DOAÇÃO: O CNPJ \"999\" digitado é inválido!"),
                         T("(R01) ESTABELECIMENTO: O CNPJ \"123\" digitado é inválido!"),
                         T("(R01) SOFTHOUSE: O CNPJ \"456\" digitado é inválido!"),
                     }));
    const QByteArray bytes = Le(Caminho(T("invalido.txt")));
    // The CNPJ was set on the D1 header, but the D2 line carries it, padded with zeros to 14
    // places: "1" becomes thirteen zeros and a 1.
    EXPECT_TRUE(bytes.contains("D200000000000001")) << bytes.constData();
    EXPECT_TRUE(bytes.contains("C200000000000003")) << bytes.constData();
    // The line break in the pattern ties each match to the start of a line. Both R01 records are
    // written although only one was checked.
    EXPECT_EQ(bytes.count("\r\nR01"), 2);
}

TEST_F(ZIVoPAFGruposTest, CabecalhosETotaisDosEscritores)
{
    // Each header and totals method checks the header's CNPJ (as it is held) and IE.
    auto cabecalho = [](TRegistroX1& R) {
        R.UF = T("SP");
        R.CNPJ = T("12.345");
        R.IE = T("999");
    };
    TPAF_D& d = PAF.PAF_D();
    TPAF_B& b = PAF.PAF_B();
    TPAF_C& c = PAF.PAF_C();
    TPAF_H& h = PAF.PAF_H();
    // The element type is spelled out so that each header's address converts to the shared base; a
    // bare braced list is deduced only when its elements have equal types.
    for (TRegistroX1* r : std::initializer_list<TRegistroX1*>{&d.RegistroD1, &b.RegistroB1, &c.RegistroC1, &h.RegistroH1})
        cabecalho(*r);
    // Called directly instead of through a save, these methods leave their lines in each writer's
    // Conteudo, the header at index 0 and the totals at index 1. The order of the calls is also
    // the order expected in Erros.
    d.WriteRegistroD1();
    d.WriteRegistroD9();
    b.WriteRegistroB1();
    b.WriteRegistroB9();
    c.WriteRegistroC1();
    c.WriteRegistroC9();
    h.WriteRegistroH1();
    h.WriteRegistroH9();
    QStringList esperados;
    // Eight methods with two messages each make sixteen, CNPJ before IE. The last digit picks the
    // title: D1 gives ESTABELECIMENTO, D9 gives TOTALIZAÇÃO.
    for (const char* registro : {"D1", "D9", "B1", "B9", "C1", "C9", "H1", "H9"}) {
        const QString titulo = T(registro).endsWith(u'1') ? T("ESTABELECIMENTO") : T("TOTALIZAÇÃO");
        esperados << T("(%1) %2: O CNPJ \"12.345\" digitado é inválido!").arg(T(registro), titulo)
                  << T("(%1) %2: A Inscrição Estadual \"999\" digitada é inválida!").arg(T(registro), titulo);
    }
    EXPECT_EQ(Erros, esperados);

    // H1 and H9 write the CNPJ's digits; D, B and C the text as it stands.
    EXPECT_EQ(d.Conteudo().value(0).mid(2, 14), T("0000000012.345"));
    EXPECT_EQ(h.Conteudo().value(0).mid(2, 14), T("00000000012345"));
    EXPECT_EQ(h.Conteudo().value(1).mid(2, 14), T("00000000012345"));
    const QList<std::pair<TZIVoTXTClass*, QList<int>>> tamanhos = {
        {&d, {94, 42}}, {&b, {94, 36}}, {&c, {94, 36}}, {&h, {162, 50}}};
    // value() gives an empty string for a missing line, so a writer that produced too few fails
    // the comparison with size 0 and nothing is read out of range.
    for (const auto& [escritor, esperado] : tamanhos)
        EXPECT_EQ((QList<int>{int(escritor->Conteudo().value(0).size()), int(escritor->Conteudo().value(1).size())}),
                  esperado);
}

TEST_F(ZIVoPAFGruposTest, FalhaNoGrupoRGuardaRegistrosEContadores)
{
    // The disk refuses the writes past 1900 bytes: every group but R fits.
    PreencheTudo();
    // By default SIGXFSZ ends the process when a write passes the size limit. While it is ignored,
    // the write fails with an error that the save can report.
    const auto sinalAnterior = std::signal(SIGXFSZ, SIG_IGN);
    rlimit anterior{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &anterior), 0);
    rlimit limite = anterior;
    // With two bytes of line break each, the thirteen lines from U1 to S3 take 1861 bytes and R01
    // would end at 2173, so the limit falls inside the first line of group R. Only the soft limit
    // is lowered, which is what lets it be raised again afterwards.
    limite.rlim_cur = 1900;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limite), 0);
    QString falha;
    // The exception is held here because leaving the test now would keep the size limit and the
    // ignored signal in force for the tests that follow.
    try {
        PAF.SaveToFile_RegistrosPAF(T("falha.txt"));
    } catch (const Exception& e) {
        falha = e.Message();
    }
    setrlimit(RLIMIT_FSIZE, &anterior);
    std::signal(SIGXFSZ, sinalAnterior);

    EXPECT_TRUE(falha.startsWith(T("Erro ao gravar o arquivo"))) << falha.toStdString();
    EXPECT_FALSE(QFile::exists(Caminho(T("falha.txt"))));
    EXPECT_EQ(PAF.PAF_R().RegistroR01.Count(), 1);
    EXPECT_EQ(PAF.PAF_S().RegistroS2.Count(), 1);
    // The counters are put back, so the next try counts the same lines once.
    const TRegistroD9& d9 = PAF.PAF_D().RegistroD9;
    EXPECT_EQ((QList<int>{d9.TOT_REG, d9.TOT_REG_D2, d9.TOT_REG_D3, PAF.PAF_B().RegistroB9.TOT_REG,
                          PAF.PAF_C().RegistroC9.TOT_REG, PAF.PAF_H().RegistroH9.TOT_REG, PAF.PAF_R().RegistroR03Count,
                          PAF.PAF_R().RegistroR05Count}),
              (QList<int>{0, 0, 0, 0, 0, 0, 0, 0}));

    PAF.SaveToFile_RegistrosPAF(T("falha.txt"));
    // Twenty-one lines are five from U1 to E3, eight from D2 to S3 and eight of group R, the same
    // as in a save with no failure before it.
    EXPECT_EQ(Linhas(Caminho(T("falha.txt"))).count(u'\n'), 21);
    EXPECT_TRUE(MeusRegistrosVazios());
}

TEST_F(ZIVoPAFGruposTest, PropriedadesPassamAosEscritores)
{
    TZIVoPAF novo;
    const std::vector<TZIVoTXTClass*> escritores = {&novo.PAF_B(), &novo.PAF_C(), &novo.PAF_D(),
                                                    &novo.PAF_H(), &novo.PAF_R(), &novo.PAF_S()};
    QString recebida;
    novo.SetOnError([&](const QString& M) { recebida = M; });
    novo.SetLinesBuffer(500);
    novo.SetTrimString(false);
    for (TZIVoTXTClass* e : escritores) {
        EXPECT_EQ(e->LinhasBuffer(), 500);
        EXPECT_FALSE(e->TrimString());
        // This has to stop the test on failure, since the next line calls the handler.
        ASSERT_TRUE(e->OnError);
        e->OnError(T("x"));
        EXPECT_EQ(recebida, T("x"));
        // Emptied for each writer; otherwise the "x" left by the one before would hide a writer
        // that delivers nothing.
        recebida.clear();
    }
}

}  // namespace ZIVoPAFGruposTestCasos
