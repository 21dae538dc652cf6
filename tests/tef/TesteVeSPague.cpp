/*
 * Checks the V&SPague TEF client at two levels: the text frame class alone, for parsing and
 * building, and the whole client talking over local TCP to a scripted service. A client test first
 * queues the service's replies, then calls the client, then compares the recorded request bytes,
 * the events raised, the log and the backup files. Order matters: replies are consumed in
 * sequence, and their sequence numbers must match the ones the client will reach. The fixture
 * gives a test its own service, folder and client, and its callbacks answer menus and fields from
 * queues the test fills beforehand.
 */
#include "Ambiente.h"
#include "Caminhos.h"
#include "CodePage.h"
#include "ClienteTEFTeste.h"
#include "DispositivoFalso.h"
#include "EventosTEF.h"
#include "SocketTCP.h"
#include "VeSPagueFalso.h"
#include "ZIVoTEFDVeSPague.h"

#include <QDir>
#include <QFile>
#include <QThread>
#include <gtest/gtest.h>
#include <functional>


namespace {

// Builds one frame line, Name="Value", without escaping quotes in the value. Tests rely on that to
// write lists: a value of 6.25";"6.25 comes out as two quoted items, "6.25";"6.25".
QString L(const QString& Nome, const QString& Valor) { return Nome + QStringLiteral("=\"") + Valor + u'"'; }

// ---- the frame

TEST(VeSPagueFrame, LeValoresDoFrameRecebido)
{
    TZIVoTEFDVeSPagueCmd f;
    // CRLF separates parameters, but not inside quotes: mensagem and inicio both contain a line
    // break and still count as one parameter each, which is why the total below is 13.
    f.SetFrameEnvio(QByteArray("sequencial=\"7\"\r\nretorno=\"0\"\r\nmensagem=\"linha 1\r\nlinha 2\"\r\n"
                               "inicio=\"\r\nX\"\r\nacento=\"N\xE3o\"\r\nvalor=\"12,5\"\r\nponto=\"100.25\"\r\n"
                               "ambos=\"1.234,5\"\r\ninteiro=\"abc\"\r\nopcao=\"Sim\";\"N\xE3o\"\r\n"
                               "data=\"2026-12-14 10:20:30.123\"\r\ndatabr=\"14/12/2026 08:09:10.005\"\r\nhora=\"10:20:30.000\""));
    EXPECT_EQ(f.Params().size(), 13);
    EXPECT_FALSE(f.IsColeta());
    EXPECT_EQ(f.Sequencial(), 7);
    EXPECT_EQ(f.Retorno(), 0);
    // A CRLF inside a value is handed back as a single line feed, also when it is the first thing
    // in the value, as in inicio.
    EXPECT_EQ(f.GetParamString(QStringLiteral("mensagem")), QStringLiteral("linha 1\nlinha 2"));
    EXPECT_EQ(f.GetParamString(QStringLiteral("inicio")), QStringLiteral("\nX"));
    // The stored parameter keeps a non-ASCII byte as the four characters \xE3; only the getters
    // turn it back into the accented letter. Code that reads Params() directly sees the escaped
    // form.
    EXPECT_EQ(f.Params()[4], QStringLiteral("acento=\"N\\xE3o\""));
    EXPECT_EQ(f.GetParamString(QStringLiteral("acento")), QStringLiteral("Não"));
    // Either a comma or a dot works as the decimal separator. With both present, as in 1.234,5,
    // the text is not converted and the result is 0, the same result non-numeric text gives for an
    // integer.
    EXPECT_EQ(f.GetParamDouble(QStringLiteral("valor")), 12.5);
    EXPECT_EQ(f.GetParamDouble(QStringLiteral("ponto")), 100.25);
    EXPECT_EQ(f.GetParamDouble(QStringLiteral("ambos")), 0);
    EXPECT_EQ(f.GetParamInteger(QStringLiteral("inteiro")), 0);
    QStringList opcoes;
    f.GetParamStrings(QStringLiteral("opcao"), opcoes);
    EXPECT_EQ(opcoes, QStringList({QStringLiteral("Sim"), QStringLiteral("Não")}));
    // Dates are read in year-first and day-first form, milliseconds included. A time with no date
    // yields an invalid QDateTime rather than one with an assumed day.
    EXPECT_EQ(f.GetParamDateTime(QStringLiteral("data")), QDateTime(QDate(2026, 12, 14), QTime(10, 20, 30, 123)));
    EXPECT_EQ(f.GetParamDateTime(QStringLiteral("databr")), QDateTime(QDate(2026, 12, 14), QTime(8, 9, 10, 5)));
    EXPECT_FALSE(f.GetParamDateTime(QStringLiteral("hora")).isValid());

    // The automacao_coleta_ sequence marks the frame as a question to the operator, and it wins
    // over a plain sequencial in the same frame: 4 is returned, not 9.
    f.SetFrameEnvio("automacao_coleta_sequencial=\"4\"\r\nautomacao_coleta_retorno=\"0\"\r\nsequencial=\"9\"");
    EXPECT_TRUE(f.IsColeta());
    EXPECT_EQ(f.Sequencial(), 4);
}

TEST(VeSPagueFrame, MontaPedidos)
{
    TZIVoTEFDVeSPagueCmd f;
    // Starting a service advances the sequence number, here from 0 to 1, and puts sequencial,
    // retorno="1" and servico at the head of the frame before other parameters are added.
    f.SetServico(QStringLiteral("executar"));
    f.AddParamDouble(QStringLiteral("a"), 12.5);
    f.AddParamDouble(QStringLiteral("b"), 100);
    f.AddParamDouble(QStringLiteral("c"), 0.1);
    // The text \x41 written out in a value is treated as an escaped byte, so it leaves as the
    // letter A, while the accented letter leaves as the single byte E3.
    f.AddParamString(QStringLiteral("d"), QStringLiteral("N\u00e3o \\x41"));
    // The last argument picks the part that is sent: d gives only the date, T only the time with
    // milliseconds.
    f.AddParamDateTime(QStringLiteral("e"), QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5, 6)), QStringLiteral("d"));
    f.AddParamDateTime(QStringLiteral("g"), QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5, 6)), QStringLiteral("T"));
    f.AddParamStrings(QStringLiteral("h"), {QStringLiteral("x"), QStringLiteral("y")});
    // Adding a name that already exists overwrites its value but keeps its position, so a="7"
    // stays ahead of b and there is no second a.
    f.AddParamDouble(QStringLiteral("a"), 7);  // replaced in place
    EXPECT_EQ(f.FrameEnvio(), QByteArray("sequencial=\"1\"\r\nretorno=\"1\"\r\nservico=\"executar\"\r\na=\"7\"\r\nb=\"100\"\r\n"
                                         "c=\"0.1\"\r\nd=\"N\xE3o A\"\r\ne=\"2026-01-02\"\r\ng=\"03:04:05.006\"\r\n"
                                         "h=\"x\";\"y\"\r\n"));
    // A new service drops the parameters of the previous one and moves on to sequence 2; nothing
    // from a to h may leak into this frame.
    f.SetServico(QStringLiteral("finalizar"));
    EXPECT_EQ(f.FrameEnvio(), QByteArray("sequencial=\"2\"\r\nretorno=\"1\"\r\nservico=\"finalizar\"\r\n"));
}

// ---- the client against the fake service

class VeSPague : public ::testing::Test {
protected:
    // Runs before each test body, so whatever a test changes here, such as port, timeout or
    // callbacks, must be changed before it calls Inicializar if that call depends on it.
    void SetUp() override
    {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test's own name goes into the folder name, so backups and logs of one test cannot be
        // picked up as pending transactions by another.
        fPasta = TesteAmbiente::PastaNova(QStringLiteral("vespague_") + QString::fromLatin1(info->name()));
        fTEFD = std::make_unique<TZIVoTEFD>();
        fEventos = std::make_unique<TEventosTEF>(*fTEFD);
        fTEFD->SetPathBackup(fPasta);
        fTEFD->SetArqLOG(fPasta + QStringLiteral("LOG.TXT"));
        fTEFD->SetAutoFinalizarCupom(false);
        fTEFD->SetGPAtual(gpVeSPague);
        // Only a borrowed pointer, not deleted here. The cast gives null if the object is of
        // another class, and the assertion then stops the test before the pointer is used.
        fVS = dynamic_cast<TZIVoTEFDVeSPague*>(fTEFD->TEFVeSPague());
        ASSERT_NE(fVS, nullptr);
        fVS->SetEnderecoIP(QStringLiteral("127.0.0.1"));
        // The port comes from the running fake service, so no fixed port has to be free on the
        // machine.
        fVS->SetPorta(fServico.Porta());
        // Kept low because several tests wait for the timeout to expire, but it has to stay at 100
        // or more, the smallest value the setter accepts.
        fVS->SetTimeOut(200);
        fVS->SetAplicacao(QStringLiteral("QUELLVARPDV"));
        fVS->SetAplicacaoVersao(QStringLiteral("310"));
        // Records the menu as "Title: a|b" and answers with the next queued index. With an empty
        // queue the answer is -1, meaning no choice, and no test here fills fItens.
        fVS->OnExibeMenu = [this](const QString& Titulo, const QStringList& Opcoes, const QStringList&, int& Item) {
            fMenus << Titulo + QStringLiteral(": ") + Opcoes.join(u'|');
            Item = fItens.isEmpty() ? -1 : fItens.takeFirst();
        };
        // Records the title and type, such as "Senha N". Digitado is set only when an answer was
        // queued; otherwise both output arguments are left as the client passed them.
        fVS->OnObtemCampo = [this](const QString& Titulo, const QString&, QChar Tipo, QString& Resposta, bool& Digitado) {
            fCampos << Titulo + u' ' + Tipo;
            if (!fRespostasCampo.isEmpty()) {
                Resposta = fRespostasCampo.takeFirst();
                Digitado = true;
            }
        };
    }
    // The event recorder was built on *fTEFD, so it has to go first. The folder is removed last,
    // once the client that writes the log and backups there no longer exists.
    void TearDown() override
    {
        fEventos.reset();
        fTEFD.reset();
        TesteAmbiente::Apaga(fPasta);
    }
    // Opens the conversation using sequence 1, so tests that call this script their next reply
    // with 2. An assertion failing in here returns from the helper only, not from the calling
    // test.
    void Inicializa()
    {
        // The reply must be queued before the call, because Inicializar does not return until it
        // has its answer or gives up.
        fServico.RespondeServico(1, QStringLiteral("iniciar"));
        fVS->Inicializar();
        ASSERT_TRUE(fVS->Inicializado());
    }
    // The log is decoded with the system code page before searching, since the expected texts
    // contain accented letters.
    QString Log() const { return DecodificaPagina(TesteAmbiente::LeArquivo(fPasta + QStringLiteral("LOG.TXT")), cpSistema); }
    QByteArray Ultimo() const { return fServico.Pedidos().isEmpty() ? QByteArray() : fServico.Pedidos().constLast(); }

    // Declared first, hence destroyed last: the service outlives the client members that connect
    // to it.
    TVeSPagueFalso fServico;
    QString fPasta;
    std::unique_ptr<TZIVoTEFD> fTEFD;
    std::unique_ptr<TEventosTEF> fEventos;
    TZIVoTEFDVeSPague* fVS = nullptr;
    // fMenus and fCampos record what the client asked; fRespostasCampo holds the answers still to
    // be given, taken from the front.
    QStringList fMenus, fCampos, fRespostasCampo;
    QList<int> fItens;
};

TEST_F(VeSPague, InicializarIniciaAConversaEAjustes)
{
    Inicializa();
    ASSERT_EQ(fServico.Pedidos().size(), 1);
    // Compared byte for byte with the golden file, so a change in parameter order, version text or
    // line ends shows up here.
    EXPECT_EQ(fServico.Pedidos()[0], TesteAmbiente::LeArquivo(QStringLiteral(PDV_TEF_GOLDEN_DIR "/vespague_iniciar.txt")));
    EXPECT_TRUE(Log().contains(QStringLiteral("VeSPague Inicializado VeSPague")));

    // A value of 1 is raised to 2 without an error, unlike the timeout below, which throws and
    // keeps the previous 200 when given 99.
    fVS->SetNumVias(1);
    EXPECT_EQ(fVS->NumVias(), 2);
    EXPECT_EQ(MensagemDe<EZIVoTEFDErro>([&] { fVS->SetTimeOut(99); }), QStringLiteral("Valor mínimo deve ser 100"));
    EXPECT_EQ(fVS->TimeOut(), 200);
}

TEST_F(VeSPague, InicializarSemEventosOuSemRespostaUm)
{
    // Saved so it can be put back: the two callbacks are removed one at a time, which shows that
    // each is required by itself.
    auto menu = fVS->OnExibeMenu;
    fVS->OnExibeMenu = nullptr;
    EXPECT_EQ(MensagemDe<EZIVoTEFDErro>([&] { fVS->Inicializar(); }), QStringLiteral("Evento \"OnExibeMenu\" não programado"));
    fVS->OnExibeMenu = menu;
    fVS->OnObtemCampo = nullptr;
    EXPECT_EQ(MensagemDe<EZIVoTEFDErro>([&] { fVS->Inicializar(); }), QStringLiteral("Evento \"OnObtemCampo\" não programado"));
    fVS->OnObtemCampo = [](const QString&, const QString&, QChar, QString&, bool&) {};

    // The replies name the right service but carry retorno 0, which does not count as a successful
    // start. Twelve are queued, more than the client will use, so that the limit reached is the
    // client's own and not an exhausted script.
    for (int i = 0; i < 12; ++i)
        fServico.Responde({L("sequencial", "1"), L("retorno", "0"), L("servico", "iniciar")});
    EXPECT_EQ(MensagemDe<EZIVoTEFDSTSInvalido>([&] { fVS->Inicializar(); }), QStringLiteral("Tempo limite de espera excedido"));
    // Ten attempts in all. The two calls refused for a missing callback therefore sent nothing.
    EXPECT_EQ(fServico.Pedidos().size(), 10);
    EXPECT_FALSE(fVS->Inicializado());
}

TEST_F(VeSPague, PortaRecusadaAtivaOClienteETentaDezVezes)
{
    // Nothing listens on this port, so connecting is refused instead of timing out.
    const QString porta = QString::number(PortaTcpFechada());
    fVS->SetPorta(porta);

    const QString programa = CaminhoLocal(QStringLiteral("C:\\VSPague\\vscliente"));
    // A small shell script stands for the client program. It writes its arguments to iniciado.txt
    // beside itself, which proves both that it was started and what it was given.
    TesteAmbiente::EscreveArquivo(programa, "#!/bin/sh\necho \"$@\" > \"$(dirname \"$0\")/iniciado.txt\"\n");
    QFile::setPermissions(programa, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    fVS->SetGPExeName(QStringLiteral("C:\\VSPague\\vscliente"));
    // The program name is set but its parameters are not yet, so activation must refuse. Only the
    // first line of the message is compared.
    EXPECT_EQ(MensagemDe<EZIVoTEFDErro>([&] { fVS->AtivarGP(); }).left(62),
              QStringLiteral("Parametros de Execução para o V&SPague Cliente não informados\r\n").left(62));
    fVS->SetGPExeParams(QStringLiteral("127.0.0.1 ") + porta);

    const QString msg = MensagemDe<EZIVoTEFDErro>([&] { fVS->Inicializar(); });
    // 10061 is the Winsock number for a refused connection. The system's own wording follows the
    // dash, so only the part before it is compared.
    EXPECT_TRUE(msg.startsWith(QStringLiteral("Erro ao conectar no V&SPague\r\nEndereço: 127.0.0.1\r\nPorta: ") + porta +
                               QStringLiteral("\r\nErro: 10061-")))
        << qPrintable(msg);
    const QString log = Log();
    EXPECT_TRUE(log.contains(QStringLiteral("Ativando V&SPague Client: C:\\VSPague\\vscliente 127.0.0.1 ") + porta));
    // Attempts are numbered from 0, so seeing both 0 and 9 in the log means ten tries.
    EXPECT_TRUE(log.contains(QStringLiteral("Tentativa de conexão 0")));
    EXPECT_TRUE(log.contains(QStringLiteral("Tentativa de conexão 9")));
    const QString iniciado = QFileInfo(programa).absolutePath() + QStringLiteral("/iniciado.txt");
    // The started program runs on its own, so its file may appear after Inicializar has failed.
    // This waits up to 300 times 10 ms, about three seconds.
    for (int i = 0; i < 300 && !QFile::exists(iniciado); ++i)
        QThread::msleep(10);
    EXPECT_EQ(TesteAmbiente::LeArquivo(iniciado), (QStringLiteral("127.0.0.1 ") + porta + u'\n').toLatin1());
    TesteAmbiente::Apaga(QFileInfo(programa).absolutePath());
}

TEST_F(VeSPague, CartaoComColetaEConfirmacao)
{
    Inicializa();
    fEventos->SubTotal = QStringLiteral("12,50");
    // The single queued reply to a yes/no message; it is what makes the client send "Sim" for the
    // second question below.
    fEventos->SimNao = {6};
    // CRT opens a conversation (2), sends the sale (3) and then meets three questions. A lone
    // option, "A vista", is answered without asking; Sim/Não becomes a yes/no message; a question
    // with a type and no options goes to OnObtemCampo. The last frame, again with sequence 3,
    // approves the sale.
    fServico.RespondeServico(2, QStringLiteral("iniciar"))
        .Responde({L("sequencial", "3"), L("retorno", "0"), L("automacao_coleta_sequencial", "4"),
                   L("automacao_coleta_retorno", "0"), L("automacao_coleta_mensagem", "Forma"),
                   L("automacao_coleta_opcao", "A vista")})
        .Responde({L("automacao_coleta_sequencial", "5"), L("automacao_coleta_retorno", "0"),
                   L("automacao_coleta_mensagem", "Confirma?"), QStringLiteral("automacao_coleta_opcao=\"Sim\";\"N\xE3o\"")})
        .Responde({L("automacao_coleta_sequencial", "6"), L("automacao_coleta_retorno", "0"),
                   L("automacao_coleta_mensagem", "Senha"), L("automacao_coleta_tipo", "N")})
        .Responde({L("sequencial", "3"), L("retorno", "0"), L("servico", "executar"), L("transacao_nsu", "777"),
                   L("transacao_rede", "REDE"), L("transacao_valor", "12.5"), L("transacao_tipo_cartao", "Debito"),
                   QStringLiteral("transacao_comprovante_1via=\"LINHA A\r\nLINHA B\""),
                   L("transacao_parcela_valor", "6.25\";\"6.25"),
                   L("transacao_parcela_vencimento", "2027-01-14\";\"2027-02-14")});
    fRespostasCampo = {QStringLiteral("1234")};
    ASSERT_TRUE(fTEFD->CRT(12.5, QStringLiteral("03"), QStringLiteral("55")));

    const QList<QByteArray> p = fServico.Pedidos();
    // One start from Inicializa, one from CRT, the sale, and three answers.
    ASSERT_EQ(p.size(), 6);
    EXPECT_EQ(p[2], QByteArray("sequencial=\"3\"\r\nretorno=\"1\"\r\nservico=\"executar\"\r\ntransacao=\"Cartao Vender\"\r\n"
                               "transacao_valor=\"12.5\"\r\ntransacao_valor_ajuste=\"0\"\r\n"));
    // An answer repeats the question's own sequence number, not the sale's, and returns retorno 0.
    EXPECT_EQ(p[3], QByteArray("automacao_coleta_sequencial=\"4\"\r\nautomacao_coleta_informacao=\"A vista\"\r\n"
                               "automacao_coleta_retorno=\"0\"\r\n"));
    EXPECT_EQ(p[4], QByteArray("automacao_coleta_sequencial=\"5\"\r\nautomacao_coleta_informacao=\"Sim\"\r\n"
                               "automacao_coleta_retorno=\"0\"\r\n"));
    EXPECT_EQ(p[5], QByteArray("automacao_coleta_sequencial=\"6\"\r\nautomacao_coleta_informacao=\"1234\"\r\n"
                               "automacao_coleta_retorno=\"0\"\r\n"));
    EXPECT_EQ(fEventos->Registros(QStringLiteral("Msg opmYesNo")), QStringList{QStringLiteral("Msg opmYesNo: Confirma?")});
    EXPECT_EQ(fCampos, QStringList{QStringLiteral("Senha N")});
    // Neither the single option nor the yes/no pair may reach the menu callback.
    EXPECT_TRUE(fMenus.isEmpty());
    // The typed password travels in clear in the frame checked above, but the log must show only
    // asterisks.
    EXPECT_TRUE(Log().contains(QStringLiteral("automacao_coleta_informacao=\"********\"")));
    EXPECT_FALSE(Log().contains(QStringLiteral("informacao=\"1234\"")));

    ASSERT_EQ(fTEFD->RespostasPendentes().Count(), 1);
    TZIVoTEFDResp& r = *fTEFD->RespostasPendentes()[0];
    // The finalisation joins the transaction name and the sale's sequence with a bar. CNF and NCN
    // later split it to address the same transaction, so both parts must survive in the pending
    // response and its backup.
    EXPECT_EQ(r.Finalizacao(), QStringLiteral("Cartao Vender|3"));
    EXPECT_EQ(r.NSU(), QStringLiteral("777"));
    EXPECT_EQ(r.ValorTotal(), 12.5);
    EXPECT_EQ(r.TipoTransacao(), 20);
    EXPECT_EQ(r.IndiceFPG_ECF(), QStringLiteral("03"));
    EXPECT_EQ(r.DocumentoVinculado(), QStringLiteral("55"));
    // The receipt arrives as one value with a line break inside and is split into one entry per
    // line.
    EXPECT_EQ(r.ImagemComprovante1aVia(), QStringList({QStringLiteral("LINHA A"), QStringLiteral("LINHA B")}));
    // Instalment amounts and due dates come as two parallel lists and are paired by position: the
    // first is 6.25 due on 14 January 2027.
    ASSERT_EQ(r.Parcelas().Count(), 2);
    EXPECT_EQ(r.Parcelas()[0]->Valor, 6.25);
    EXPECT_EQ(r.Parcelas()[0]->Vencimento.date(), QDate(2027, 1, 14));
    // An approved sale awaiting confirmation has one backup file. The 0x00FF mask below covers
    // Qt's group and other permission bits, so all of them must be off.
    EXPECT_EQ(fVS->ArquivosBackup().size(), 1);
    // Only the owner reads the backup.
    EXPECT_EQ(QFile::permissions(fVS->ArquivosBackup().first()) & 0x00FF, 0);

    // The confirmation names the transaction and its sequence, then the conversation ends.
    fServico.Responde({L("sequencial", "3"), L("retorno", "1"), L("servico", "executar")}).RespondeServico(4, QStringLiteral("finalizar"));
    fTEFD->CNF(r.Rede(), r.NSU(), r.Finalizacao(), r.DocumentoVinculado());
    const QList<QByteArray> q = fServico.Pedidos();
    ASSERT_EQ(q.size(), 8);
    // Confirming reuses sequence 3 from the finalisation with retorno 0. The closing frame then
    // takes the next number, 4.
    EXPECT_EQ(q[6], QByteArray("sequencial=\"3\"\r\nretorno=\"0\"\r\nservico=\"executar\"\r\ntransacao=\"Cartao Vender\"\r\n"));
    EXPECT_EQ(q[7], QByteArray("sequencial=\"4\"\r\nretorno=\"1\"\r\nservico=\"finalizar\"\r\n"));
}

TEST_F(VeSPague, ConfirmacaoEDesfazimentoPelaFinalizacao)
{
    // The two calls differ only in the retorno they send: 0 confirms the transaction, 9 undoes it.
    const struct {
        bool Confirma;
        QByteArray Retorno;
    } casos[] = {{true, "0"}, {false, "9"}};
    Inicializa();
    for (const auto& c : casos) {
        // The conversation has only reached 1, yet the replies use 15 and 16: the client takes its
        // number from "Cartao Vender|15" and counts on from there. The second pass goes back to 15
        // in the same way.
        fServico.Responde({L("sequencial", "15"), L("retorno", "1"), L("servico", "executar")})
            .RespondeServico(16, QStringLiteral("finalizar"));
        // The service accumulates requests over the whole test, so positions are counted from the
        // size before the call.
        const qsizetype antes = fServico.Pedidos().size();
        if (c.Confirma)
            fVS->CNF(QString(), QString(), QStringLiteral("Cartao Vender|15"));
        else
            fVS->NCN(QString(), QString(), QStringLiteral("Cartao Vender|15"), 10);
        const QList<QByteArray> p = fServico.Pedidos();
        ASSERT_EQ(p.size(), antes + 2);
        EXPECT_EQ(p[antes], "sequencial=\"15\"\r\nretorno=\"" + c.Retorno + "\"\r\nservico=\"executar\"\r\ntransacao=\"Cartao Vender\"\r\n");
        EXPECT_EQ(p[antes + 1], QByteArray("sequencial=\"16\"\r\nretorno=\"1\"\r\nservico=\"finalizar\"\r\n"));
    }
    // Without a finalisation only the conversation ends.
    fServico.RespondeServico(17, QStringLiteral("finalizar"));
    // With an empty finalisation there is no transaction to name, so no executar frame goes out
    // and the counter simply runs on from 16 to 17.
    fVS->CNF(QString(), QString(), QString());
    EXPECT_EQ(Ultimo(), QByteArray("sequencial=\"17\"\r\nretorno=\"1\"\r\nservico=\"finalizar\"\r\n"));
}

TEST_F(VeSPague, ComprovanteComRetornoUmNaoTemFinalizacao)
{
    Inicializa();
    fEventos->SubTotal = QStringLiteral("20,00");
    // The question with an empty type and no options is a notice: the client shows it and
    // acknowledges it. The final retorno 1, unlike the 0 of the card sale above, means that the
    // transaction needs no confirmation.
    fServico.RespondeServico(2, QStringLiteral("iniciar"))
        .Responde({L("sequencial", "3"), L("retorno", "0"), L("automacao_coleta_sequencial", "4"),
                   L("automacao_coleta_retorno", "0"), L("automacao_coleta_mensagem", "Aguarde"), L("automacao_coleta_tipo", "")})
        .Responde({L("sequencial", "3"), L("retorno", "1"), L("servico", "executar"), L("transacao_nsu", "99"),
                   QStringLiteral("transacao_comprovante_2via=\"VIA\r\nDOIS\"")});
    ASSERT_TRUE(fTEFD->CRT(20, QStringLiteral("01")));
    EXPECT_EQ(fEventos->Registros(QStringLiteral("Msg opmExibirMsgOperador")), QStringList{QStringLiteral("Msg opmExibirMsgOperador: Aguarde")});
    // The acknowledgement carries no automacao_coleta_informacao, since nothing was asked.
    EXPECT_EQ(fServico.Pedidos()[3], QByteArray("automacao_coleta_sequencial=\"4\"\r\nautomacao_coleta_retorno=\"0\"\r\n"));
    TZIVoTEFDResp& r = *fTEFD->RespostasPendentes()[0];
    // Empty because of retorno 1. The response is still pending and has its receipt, here only the
    // second copy.
    EXPECT_TRUE(r.Finalizacao().isEmpty());
    EXPECT_EQ(r.QtdLinhasComprovante(), 2);
    fServico.RespondeServico(4, QStringLiteral("finalizar"));
    fTEFD->CNF(r.Rede(), r.NSU(), r.Finalizacao());
    // Five requests: two starts, the sale, the acknowledgement and the closing frame. No
    // confirmation frame is among them.
    EXPECT_EQ(fServico.Pedidos().size(), 5);
    EXPECT_EQ(Ultimo(), QByteArray("sequencial=\"4\"\r\nretorno=\"1\"\r\nservico=\"finalizar\"\r\n"));
}

TEST_F(VeSPague, RetornosDoServico)
{
    Inicializa();
    // 2: the same request again with the service's number, no message; an amount of 0 is not sent.
    fVS->SetTransacaoADM(QStringLiteral("Administracao Teste"));
    // The service answers request 3 with its own number 7. The client adopts it, so the repeated
    // request goes out as 7 and the closing frame as 8.
    fServico.RespondeServico(2, QStringLiteral("iniciar"))
        .Responde({L("sequencial", "7"), L("retorno", "2"), L("servico", "executar")})
        .Responde({L("sequencial", "7"), L("retorno", "1"), L("servico", "executar")})
        .RespondeServico(8, QStringLiteral("finalizar"));
    EXPECT_TRUE(fVS->ADM());
    QList<QByteArray> p = fServico.Pedidos();
    ASSERT_EQ(p.size(), 5);
    EXPECT_EQ(p[2], QByteArray("sequencial=\"3\"\r\nretorno=\"1\"\r\nservico=\"executar\"\r\ntransacao=\"Administracao Teste\"\r\n"
                               "transacao_valor_ajuste=\"0\"\r\n"));
    // The repetition must equal the first request apart from the sequence number, so no parameter
    // is lost or added when it is sent again.
    EXPECT_EQ(p[3], QByteArray(p[2]).replace("sequencial=\"3\"", "sequencial=\"7\""));
    EXPECT_EQ(p[4], QByteArray("sequencial=\"8\"\r\nretorno=\"1\"\r\nservico=\"finalizar\"\r\n"));
    EXPECT_TRUE(fEventos->Registros(QStringLiteral("Msg")).isEmpty());

    // 4 without a message: the card ends as failed, the conversation is ended.
    fEventos->SubTotal = QStringLiteral("10,00");
    // The script restarts at 1 because ADM clears the counters when it ends. After the refused
    // card they are not cleared, which is why the next start further down is 4.
    fServico.RespondeServico(1, QStringLiteral("iniciar"))
        .Responde({L("sequencial", "2"), L("retorno", "4"), L("servico", "executar")})
        .RespondeServico(3, QStringLiteral("finalizar"));
    EXPECT_FALSE(fTEFD->CRT(10, QStringLiteral("01")));
    EXPECT_EQ(Ultimo(), QByteArray("sequencial=\"3\"\r\nretorno=\"1\"\r\nservico=\"finalizar\"\r\n"));
    EXPECT_EQ(fTEFD->RespostasPendentes().Count(), 0);

    // 6 with a message: raised as the service's message.
    fServico.RespondeServico(4, QStringLiteral("iniciar"))
        .Responde({L("sequencial", "5"), L("retorno", "6"), L("mensagem", "Cartao recusado")});
    // The message turns the refusal into an exception, where the silent refusal above made CRT
    // return false. No closing frame is scripted for this path.
    EXPECT_EQ(MensagemDe<EZIVoTEFDSTSInvalido>([&] { fTEFD->CRT(10, QStringLiteral("01")); }), QStringLiteral("Cartao recusado"));
}

// Replies to a card sale of 10,00, each with what the service sees and what reaches the
// printer: only a reply to this request, with a readable approval code and the amount
// asked, pays on the printer; anything else pays nothing.
TEST_F(VeSPague, SoAprovacaoDoPedidoComOValorPedidoChegaAImpressora)
{
    // Three outcomes of CRT: it returns true, returns false, or throws.
    enum TFim { fimAprovado, fimRecusado, fimExcecao };
    const QString semCodigo = QStringLiteral("Resposta do V&SPague sem código de retorno válido");
    // Three cases have a return code that is absent, not a number, or 4294967296. That last one is
    // 2 to the power 32, which would become 0, an approval, if cut to 32 bits. The others are a
    // refusal, a late frame, an approval for 7,50 instead of 10,00, and a proper approval.
    const struct {
        const char* Nome;
        // The frames that answer "executar" (sequence e), the previous request being e - 1.
        std::function<QList<QStringList>(int e)> Quadros;
        TFim Fim;
        QString Mensagem;  // of the exception, or the message shown
        bool Desfaz;       // an undo frame (retorno 9) goes to the service
    } casos[] = {
        {"sem retorno", [](int e) { return QList<QStringList>{{L("sequencial", QString::number(e)), L("servico", "executar"),
                                                               L("transacao_valor", "10"), L("transacao_nsu", "1")}}; },
         fimExcecao, semCodigo, false},
        {"retorno=abc", [](int e) { return QList<QStringList>{{L("sequencial", QString::number(e)), L("retorno", "abc"),
                                                               L("servico", "executar"), L("transacao_valor", "10")}}; },
         fimExcecao, semCodigo, false},
        {"retorno=4294967296", [](int e) { return QList<QStringList>{{L("sequencial", QString::number(e)),
                                                                      L("retorno", "4294967296"), L("servico", "executar"),
                                                                      L("transacao_valor", "10")}}; },
         fimExcecao, semCodigo, false},
        {"recusa", [](int e) { return QList<QStringList>{{L("sequencial", QString::number(e)), L("retorno", "4"),
                                                          L("servico", "executar"), L("mensagem", "Transacao negada")}}; },
         fimExcecao, QStringLiteral("Transacao negada"), false},
        {"quadro atrasado do pedido anterior", [](int e) {
             // An approval carrying the previous sequence is left over from another request. It
             // must be skipped and reading must go on to the real answer, a refusal; accepting it
             // would register a payment that was not approved.
             return QList<QStringList>{{L("sequencial", QString::number(e - 1)), L("retorno", "0"), L("servico", "executar"),
                                        L("transacao_valor", "10"), L("transacao_nsu", "1")},
                                       {L("sequencial", QString::number(e)), L("retorno", "4"), L("servico", "executar")}};
         },
         fimRecusado, QString(), false},
        {"aprovado valor menor", [](int e) { return QList<QStringList>{{L("sequencial", QString::number(e)), L("retorno", "0"),
                                                                        L("servico", "executar"), L("transacao_valor", "7.5"),
                                                                        L("transacao_nsu", "2")}}; },
         fimRecusado,
         QStringLiteral("Valor aprovado pelo gerenciador (7,50) diferente do valor solicitado (10,00).\r\nA transação será desfeita."),
         true},
        {"aprovado", [](int e) { return QList<QStringList>{{L("sequencial", QString::number(e)), L("retorno", "0"),
                                                            L("servico", "executar"), L("transacao_valor", "10"),
                                                            L("transacao_nsu", "3")}}; },
         fimAprovado, QString(), false},
    };
    Inicializa();
    // With this on, CRT makes the payment itself, so a reply wrongly taken as approved would show
    // up as a Pagamento record.
    fTEFD->SetAutoEfetuarPagamento(true);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Nome);
        fEventos->Registro.clear();
        fEventos->SubTotal = QStringLiteral("10,00");
        // CRT uses one number to start the conversation and the next for the sale. After
        // Inicializa the counter is 1, so the first case starts with 2, sells with 3 and, if
        // refused, closes with 4.
        const int e = fVS->ReqVS().Sequencial() + 2;
        fServico.RespondeServico(e - 1, QStringLiteral("iniciar")).RespondeQuadros(c.Quadros(e));
        // The undo is answered on the sale's own number and comes before the closing frame, so it
        // must be queued in this order.
        if (c.Desfaz)
            fServico.Responde({L("sequencial", QString::number(e)), L("retorno", "1"), L("servico", "executar")});
        // Only a refusal returned as false closes the conversation. An exception leaves without
        // the closing frame, and an approval waits for its confirmation.
        if (c.Fim == fimRecusado)
            fServico.RespondeServico(e + 1, QStringLiteral("finalizar"));
        const qsizetype antes = fServico.Pedidos().size();

        bool resultado = false;
        const QString excecao = MensagemDe<EZIVoTEFDSTSInvalido>([&] { resultado = fTEFD->CRT(10, QStringLiteral("01")); });
        const QList<QByteArray> p = fServico.Pedidos().mid(antes);
        // An unread reply would be taken by the next case and shift all its answers, so the script
        // must be used up here.
        EXPECT_EQ(fServico.Pendentes(), 0);
        if (c.Fim == fimExcecao)
            EXPECT_EQ(excecao, c.Mensagem);
        else
            EXPECT_EQ(excecao, QStringLiteral("<sem exceção>"));
        EXPECT_EQ(resultado, c.Fim == fimAprovado);
        if (c.Fim == fimAprovado) {
            EXPECT_EQ(fEventos->Registros(QStringLiteral("Pagamento")), QStringList{QStringLiteral("Pagamento 01 10,00")});
            ASSERT_EQ(fTEFD->RespostasPendentes().Count(), 1);
            // Emptied so that a case placed after an approval would again start with no pending
            // response.
            fTEFD->RespostasPendentes().Clear();
        } else {
            EXPECT_TRUE(fEventos->Registros(QStringLiteral("Pagamento")).isEmpty());
            EXPECT_EQ(fTEFD->RespostasPendentes().Count(), 0);
        }
        if (c.Fim == fimRecusado && !c.Mensagem.isEmpty())
            EXPECT_EQ(fEventos->Registros(QStringLiteral("Msg opmOK")), QStringList{QStringLiteral("Msg opmOK: ") + c.Mensagem});
        // The undo names the sale by its sequence. The check below works both ways: the frame must
        // be present for the differing amount and absent in the other cases.
        const QByteArray desfaz = "sequencial=\"" + QByteArray::number(e) +
                                  "\"\r\nretorno=\"9\"\r\nservico=\"executar\"\r\ntransacao=\"Cartao Vender\"\r\n";
        EXPECT_EQ(p.contains(desfaz), c.Desfaz);
        if (c.Fim == fimRecusado)
            EXPECT_EQ(p.constLast(), "sequencial=\"" + QByteArray::number(e + 1) + "\"\r\nretorno=\"1\"\r\nservico=\"finalizar\"\r\n");
    }
    // Skipped frames leave a mark in the log; the late frame case is what produces it here.
    EXPECT_TRUE(Log().contains(QStringLiteral("<- DESPREZADO")));
}

// A frame that passes the cap without its terminator ends the exchange with an error
// (and the connection, which cannot be read further), not an ever-growing buffer.
TEST_F(VeSPague, QuadroGrandeDemaisEncerraARecepcao)
{
    Inicializa();
    ASSERT_NE(fVS->Socket(), nullptr);
    EXPECT_EQ(fVS->Socket()->MaximoQuadro(), 1024 * 1024);
    // The message is opened with a quote and not closed, and its text alone is one byte over the 1
    // MiB cap, so the limit is passed whatever the header adds.
    fServico.RespondeBytes("sequencial=\"2\"\r\nmensagem=\"" + QByteArray(1024 * 1024 + 1, 'x'));
    const QString msg = MensagemDe<EZIVoTEFDErro>([&] { fVS->ATV(); });
    // 10040 is the Winsock number for a message that is too long. As with the refused connection,
    // only the text up to the dash is compared.
    EXPECT_TRUE(msg.startsWith(QStringLiteral("Erro ao Receber resposta do V&SPague\r\nEndereço: 127.0.0.1\r\nPorta: ") +
                               fServico.Porta() + QStringLiteral("\r\nErro: 10040-")))
        << qPrintable(msg);
    EXPECT_FALSE(fVS->Socket()->Conectado());
}

TEST_F(VeSPague, ReconectaUmaVezQuandoOServicoCaiu)
{
    Inicializa();
    // Drops the connection after a successful start, so the client finds out only when it next
    // uses the socket.
    fServico.Desconecta();
    fServico.RespondeServico(2, QStringLiteral("iniciar")).RespondeServico(3, QStringLiteral("finalizar"));
    fVS->ATV();
    // The first connection plus a single new one. Both replies were consumed, so the start request
    // lost with the old connection was sent again on the new one.
    EXPECT_EQ(fServico.Conexoes(), 2);
    EXPECT_EQ(fServico.Pendentes(), 0);
    EXPECT_TRUE(Log().contains(QStringLiteral("** Tentando Re-conexao")));
}

TEST_F(VeSPague, InterrupcaoSemRespostaTemLimite)
{
    Inicializa();
    fVS->SetMaximoTentativas(3);
    int esperas = 0;
    // Called while the client waits for a reply. Only the first call asks to interrupt; later
    // calls let it wait, so the end of the test must come from the attempt limit.
    fTEFD->OnAguardaResp = [&](const QString& Arquivo, int, bool& Interromper) {
        EXPECT_EQ(Arquivo, QStringLiteral("23"));
        Interromper = ++esperas == 1;
    };
    // Two silent turns: one for the start request, one for the interruption frame sent after it.
    fServico.NaoResponde().NaoResponde();
    EXPECT_EQ(MensagemDe<EZIVoTEFDSTSInvalido>([&] { fVS->ATV(); }), QStringLiteral("Tempo limite de espera excedido"));
    ASSERT_EQ(fServico.Pedidos().size(), 3);
    // Interrupting is sent as an answer with retorno 9 and the next sequence, 3, although no
    // question was pending. It is sent once; when that also gets no reply, the limit of three
    // attempts ends the wait.
    EXPECT_EQ(fServico.Pedidos()[2], QByteArray("automacao_coleta_sequencial=\"3\"\r\nautomacao_coleta_retorno=\"9\"\r\n"));
    EXPECT_TRUE(Log().contains(QStringLiteral("** Interrompido pelo usuário **")));
}

TEST_F(VeSPague, CancelamentoPedeConfirmacaoUmaVez)
{
    Inicializa();
    fEventos->SimNao = {6};
    // Answers for the four questions that have a type: date, document, amount and cancellation
    // amount. The notice between them has an empty type and takes none.
    fRespostasCampo = {QStringLiteral("01/12/2026"), QStringLiteral("555"), QStringLiteral("10,50"), QStringLiteral("10,50")};
    // Builds a question frame without a plain sequencial; the first use below puts one in front.
    auto pergunta = [&](int Seq, const char* Msg, const char* Tipo) {
        return QStringList{L("automacao_coleta_sequencial", QString::number(Seq)), L("automacao_coleta_retorno", "0"),
                           L("automacao_coleta_mensagem", QString::fromLatin1(Msg)), L("automacao_coleta_tipo", QString::fromLatin1(Tipo))};
    };
    fServico.RespondeServico(2, QStringLiteral("iniciar"))
        .Responde(QStringList{L("sequencial", "3"), L("retorno", "0")} + pergunta(3, "Data", "D"))
        .Responde(pergunta(4, "Documento", "X"))
        .Responde(pergunta(5, "Valor", "N"))
        .Responde(pergunta(6, "SOLICITANDO AUTORIZACAO", ""))
        .Responde(pergunta(7, "VALOR CANCELAMENTO", "N"))
        .Responde({L("sequencial", "3"), L("retorno", "1"), L("servico", "executar")})
        .RespondeServico(4, QStringLiteral("finalizar"));
    // The NSU is given with spaces around it and has to be sent trimmed, as 123.
    EXPECT_TRUE(fVS->CNC(QString(), QStringLiteral(" 123 "), QDateTime(), 10.5));
    const QList<QByteArray> p = fServico.Pedidos();
    // Two starts, the cancellation, five answers and the closing frame.
    ASSERT_EQ(p.size(), 9);
    EXPECT_TRUE(p[2].endsWith("transacao_valor=\"10.5\"\r\ntransacao_valor_ajuste=\"0\"\r\ntransacao_nsu=\"123\"\r\n")) << p[2].constData();
    EXPECT_TRUE(p[2].contains("transacao=\"Administracao Cancelar\""));
    // The operator typed 10,50; the frame carries 10.5, with a decimal point and no trailing zero.
    EXPECT_EQ(p[5], QByteArray("automacao_coleta_sequencial=\"5\"\r\nautomacao_coleta_informacao=\"10.5\"\r\n"
                               "automacao_coleta_retorno=\"0\"\r\n"));
    // The text quotes the date, amount and document the operator typed, so it can only be shown
    // once these are known. Exactly one such message is expected, even though more questions
    // follow.
    EXPECT_EQ(fEventos->Registros(QStringLiteral("Msg opmYesNo")),
              QStringList{QStringLiteral("Msg opmYesNo: Data da Venda: 01/12/2026\r\nValor da Venda: 10,50\r\nDocto: 555\r\n\r\n"
                                         "Confirma o cancelamento desta transação?")});
    EXPECT_TRUE(fVS->SalvarArquivoBackup());
}

TEST_F(VeSPague, AdministrativoListaTransacoesOrdenadas)
{
    Inicializa();
    // No administrative transaction is set, so the client asks the service which ones it has. They
    // come as a quoted list inside mensagem.
    fServico.RespondeServico(2, QStringLiteral("iniciar"))
        .Responde({L("sequencial", "3"), L("retorno", "1"), L("servico", "consultar"),
                   L("mensagem", "Cartao Vender\";\"Administracao Reimprimir\";\"Cheque Consultar\";\"Administracao Cancelar")});
    EXPECT_TRUE(fVS->ADM());
    // Only the names beginning with Administracao are offered, in alphabetical order rather than
    // the order received.
    EXPECT_EQ(fMenus, QStringList{QStringLiteral("Escolha a Transação: Administracao Cancelar|Administracao Reimprimir")});
    // The menu got -1, so no transaction is sent after the query, and ADM still returns true.
    EXPECT_EQ(fServico.Pedidos().size(), 3);
    // Both frames start again.
    EXPECT_EQ(fVS->ReqVS().Sequencial(), 0);
    EXPECT_TRUE(fVS->ReqVS().Params().isEmpty());
}

}  // namespace

namespace {

TEST_F(VeSPague, PendenteDoInicioDesfeitoPelaTransacaoPendenteQuandoRecusado)
{
    // The file must exist before Inicializar, which looks for transactions left pending. It
    // supplies the finalisation, the NSU and the amount, where 1000 is in cents and is sent later
    // as 10.
    TesteAmbiente::EscreveArquivo(fPasta + QStringLiteral("ZIVo_VeSPague_001.tef"),
                                  "027-000 = Cartao Vender|5\r\n899-100 = CRT\r\n899-101 = 5\r\n899-103 = 1000\r\n"
                                  "transacao_nsu = 42\r\n");
    // The undo goes out with the file's number 5 and is refused with retorno 5. The client then
    // opens a new conversation (6), runs "Administracao Pendente" for the same NSU (7) and closes
    // (8).
    fServico.RespondeServico(1, QStringLiteral("iniciar"))
        .Responde({L("sequencial", "5"), L("retorno", "5")})
        .RespondeServico(6, QStringLiteral("iniciar"))
        .Responde({L("sequencial", "7"), L("retorno", "1"), L("servico", "executar")})
        .RespondeServico(8, QStringLiteral("finalizar"));
    // Called directly because the fixture's helper queues its own single reply, which would upset
    // the script above.
    fVS->Inicializar();
    EXPECT_TRUE(fVS->Inicializado());
    const QList<QByteArray> p = fServico.Pedidos();
    ASSERT_EQ(p.size(), 5);
    EXPECT_EQ(p[1], QByteArray("sequencial=\"5\"\r\nretorno=\"9\"\r\nservico=\"executar\"\r\ntransacao=\"Cartao Vender\"\r\n"));
    EXPECT_EQ(p[3], QByteArray("sequencial=\"7\"\r\nretorno=\"1\"\r\nservico=\"executar\"\r\ntransacao=\"Administracao Pendente\"\r\n"
                               "transacao_valor=\"10\"\r\ntransacao_valor_ajuste=\"0\"\r\ntransacao_nsu=\"42\"\r\n"));
    EXPECT_EQ(p[4], QByteArray("sequencial=\"8\"\r\nretorno=\"1\"\r\nservico=\"finalizar\"\r\n"));
    EXPECT_EQ(fEventos->Registros(QStringLiteral("Msg opmOK")),
              QStringList{QStringLiteral("Msg opmOK: Há pelo menos uma transação PENDENTE.\r\nFavor realizar o DESFAZIMENTO no "
                                         "menu Administrativo -> pedende.\r\nCancelar o cupom fiscal!")});
    // The backup goes away once the pending transaction is settled, so the next start does not
    // undo it again.
    EXPECT_TRUE(fVS->ArquivosBackup().isEmpty());
}

TEST_F(VeSPague, PendenteComCupomFechadoConfirmado)
{
    // This coupon state makes the client confirm the pending transaction instead of undoing it; it
    // has to be set before Inicializar reads the backup.
    fEventos->Estado = QStringLiteral("L");
    TesteAmbiente::EscreveArquivo(fPasta + QStringLiteral("ZIVo_VeSPague_001.tef"),
                                  "027-000 = Cartao Vender|5\r\n899-100 = CRT\r\n899-101 = 5\r\ntransacao_nsu = 42\r\n");
    fServico.RespondeServico(1, QStringLiteral("iniciar"))
        .Responde({L("sequencial", "5"), L("retorno", "1"), L("servico", "executar")})
        .RespondeServico(6, QStringLiteral("finalizar"));
    fVS->Inicializar();
    const QList<QByteArray> p = fServico.Pedidos();
    ASSERT_EQ(p.size(), 3);
    // The saved number 5 is reused with retorno 0, the confirming value, so no further transaction
    // is needed and the closing frame takes 6.
    EXPECT_EQ(p[1], QByteArray("sequencial=\"5\"\r\nretorno=\"0\"\r\nservico=\"executar\"\r\ntransacao=\"Cartao Vender\"\r\n"));
    EXPECT_TRUE(fVS->ArquivosBackup().isEmpty());
    EXPECT_EQ(fEventos->Registros(QStringLiteral("Msg opmOK")).size(), 1);  // the reprint notice
}

}  // namespace

namespace {

TEST_F(VeSPague, DesfazimentoPendenteComPendenciasConfirmaEReinicia)
{
    // Set before the undo, because it changes the fallback request: the client adds
    // transacao_opcao="Confirmar" to clear what is pending first.
    fVS->SetTemPendencias(true);
    Inicializa();
    // The undo is refused with 5, a new conversation starts at 6, and the pending transaction
    // request (7) is answered with 9. The client still closes the conversation (8) before it
    // throws.
    fServico.Responde({L("sequencial", "5"), L("retorno", "5")})
        .RespondeServico(6, QStringLiteral("iniciar"))
        .Responde({L("sequencial", "7"), L("retorno", "9")})
        .RespondeServico(8, QStringLiteral("finalizar"));
    // The exception tells the caller that the undo has not been done yet and has to be run again.
    EXPECT_EQ(MensagemDe<EZIVoTEFDErro>([&] { fVS->NCN(QString(), QStringLiteral("42"), QStringLiteral("Cartao Vender|5"), 10); }),
              QStringLiteral("A operação de desfazimento será reiniciada."));
    const QList<QByteArray> p = fServico.Pedidos();
    ASSERT_EQ(p.size(), 5);
    EXPECT_EQ(p[3], QByteArray("sequencial=\"7\"\r\nretorno=\"1\"\r\nservico=\"executar\"\r\ntransacao=\"Administracao Pendente\"\r\n"
                               "transacao_valor=\"10\"\r\ntransacao_opcao=\"Confirmar\"\r\ntransacao_valor_ajuste=\"0\"\r\n"
                               "transacao_nsu=\"42\"\r\n"));
    EXPECT_EQ(p[4], QByteArray("sequencial=\"8\"\r\nretorno=\"1\"\r\nservico=\"finalizar\"\r\n"));
    // The flag is cleared, so a repeated undo does not take this path for the same reason, while
    // the option chosen stays stored in the client.
    EXPECT_FALSE(fVS->TemPendencias());
    EXPECT_EQ(fVS->TransacaoOpcao(), QStringLiteral("Confirmar"));
}

}  // namespace
