// The command loop of the driver base: bytes on the wire, replies, time-outs, retry
// questions and their bound, the busy refusal, port control and the log entries of a
// command, with the test printer on a pty (real bytes) or on an in-process port (the
// fixed clock, so long waits take no real time).
#include "ComandoTeste.h"
#include "DialogosTeste.h"
#include "DispositivoFalso.h"
#include "RelogioTeste.h"

#include <QElapsedTimer>
#include <QTimer>

// Named so that the helpers of this file stay its own when it is compiled with others.
namespace ZIVoECFComandoTestCasos {

namespace {

const QByteArray STX("\x02");
const QByteArray ETX("\x03");
QByteArray Quadro(const QByteArray& Corpo) { return STX + Corpo + ETX; }

// The computer's clock for the life of the object, the fixed one again afterwards.
struct RelogioReal {
    RelogioReal() { InstalaRelogio(nullptr); }
    ~RelogioReal() { InstalaRelogio(&RelogioTeste()); }
};

// The component with the test printer on a pty mapped to its port COM1.
class ImpressoraPty : public ::testing::Test {
protected:
    TRegistroGravador Registro;
    SerialFalsa Impressora;
    PortaMapeada Com1{QStringLiteral("COM1"), Impressora.Caminho()};
    TZIVoECF Ecf;
    TECFGravador* G = nullptr;
    QString Log;

    void SetUp() override
    {
        Ecf.SetModelo(ecfTeste);
        G = &Gravador(Ecf);
        Log = ArquivoLogDoTeste();
        G->SetArqLOG(Log);
    }
};

TEST_F(ImpressoraPty, UmComandoNoFioERespostaEmDoisPedacos)
{
    RelogioTeste().Ajusta(QDateTime(QDate(2026, 12, 13), QTime(10, 0)));
    Impressora.Quando(Quadro("A\r"), STX + 'O').Quando(QByteArray(), "K" + ETX, 50);
    G->SetComandoLOG("Comando A");

    EXPECT_EQ(G->EnviaComando("A\r"), QByteArray());
    EXPECT_EQ(Impressora.Recebido(), QByteArray::fromHex("02410d03"));
    EXPECT_EQ(G->RespostaComando(), QByteArray::fromHex("024f4b03"));
    EXPECT_EQ(TextoDoArquivo(Log), Golden("EnviaComandoPty.log"));
    EXPECT_EQ(G->ComandoLOG(), QByteArray());
    EXPECT_FALSE(G->AguardandoResposta());
    EXPECT_TRUE(Ecf.Device()->Ativo());  // without ControlePorta the port stays open
}

TEST_F(ImpressoraPty, RelogioRealUmBytePorVezNaoEsgotaOTempo)
{
    RelogioReal relogio;
    G->SetTimeOut(1);
    Impressora.Quando(Quadro("A"), Quadro("OK"), 0, 700);
    EXPECT_EQ(G->EnviaComando("A"), QByteArray());
    EXPECT_EQ(G->RespostaComando(), Quadro("OK"));
}

TEST_F(ImpressoraPty, RelogioRealSilencioSemRetentarEsgotaOTempo)
{
    RelogioReal relogio;
    G->SetTimeOut(1);
    G->SetRetentar(false);
    int perguntas = 0;
    G->OnMsgRetentar = [&](const QString&, const QString&, bool&) { ++perguntas; };
    Impressora.Quando(Quadro("A"), STX + "OK");  // a reply that never ends

    QElapsedTimer cronometro;
    cronometro.start();
    QString mensagem;
    try {
        G->EnviaComando("A");
        ADD_FAILURE() << "no time-out";
    } catch (const EZIVoECFTimeOut& e) {
        mensagem = e.Message();
    }
    const qint64 ms = cronometro.elapsed();
    EXPECT_GE(ms, 1000);
    EXPECT_LE(ms, 5000);  // not a doubled wait nor a hang, even on a loaded machine
    EXPECT_EQ(mensagem, QStringLiteral("Impressora Teste não está respondendo"));
    EXPECT_EQ(perguntas, 0);
    EXPECT_EQ(G->RespostaComando(), STX + "OK");
    const QString log = TextoDoArquivo(Log);
    EXPECT_TRUE(log.contains(QStringLiteral(" RespostaComando: [STX]OK\r\n")));
    EXPECT_TRUE(log.contains(QStringLiteral("     RX <- [STX]OK\r\n")));
    EXPECT_TRUE(log.endsWith(QStringLiteral(" \r\n----------------- ERRO -----------------\r\n"
                                            "Impressora Teste não está respondendo\r\n"
                                            "----------------------------------------\r\n\r\n")));
}

// ---- on the in-process port and the fixed clock

using ComandoInterno = ImpressoraInterna;

TEST_F(ComandoInterno, TempoMaiorParaUmComandoEVoltaAoAnterior)
{
    G->SetTimeOut(5);
    G->SetRetentar(false);
    QElapsedTimer cronometro;
    cronometro.start();
    const QDateTime inicio = RelogioTeste().Agora();
    EXPECT_EQ(MensagemErro([&] { G->EnviaComando("X", 180); }), QStringLiteral("Impressora Teste não está respondendo"));
    const qint64 virtual_ = inicio.msecsTo(RelogioTeste().Agora());
    EXPECT_GT(virtual_, 180 * 1000);
    EXPECT_LE(virtual_, 181 * 1000);
    EXPECT_LT(cronometro.elapsed(), 5000);  // the 180 s are the fixed clock's
    EXPECT_EQ(G->TimeOut(), 5);

    Porta.Quando(Quadro("Y"), Quadro("OK"), 170 * 1000);  // answers within the longer time only
    G->EnviaComando("Y", 180, 20);
    EXPECT_EQ(G->TimeOut(), 5);
    EXPECT_EQ(G->TempoInicioMsg(), 3);

    G->SetTimeOut(30);  // a longer time-out already set stays for the command
    Porta.Quando(Quadro("Z"), Quadro("OK"), 25 * 1000);
    G->EnviaComando("Z", 10);
    EXPECT_EQ(G->TimeOut(), 30);
}

TEST_F(ComandoInterno, PerguntaAoUsuarioQuandoAImpressoraNaoResponde)
{
    G->SetTimeOut(5);
    TDialogosRoteiro dialogos;
    dialogos.Mensagem(Dialogs::mrNo);
    EXPECT_EQ(MensagemErro([&] { G->EnviaComando("X"); }), QStringLiteral("Impressora Teste não está respondendo"));
    ASSERT_EQ(dialogos.Mostrados().size(), 1);
    EXPECT_EQ(dialogos.Mostrados()[0].Texto,
              QStringLiteral("A impressora Teste não está repondendo.\r\n\r\nDeseja tentar novamente ?"));
    EXPECT_EQ(dialogos.Mostrados()[0].Botoes, Dialogs::btYesNo);

    // A "yes" gives the printer another TimeOut.
    TDialogosRoteiro outros;
    outros.Mensagem(Dialogs::mrYes);
    Porta.Quando(Quadro("Y"), Quadro("OK"), 8 * 1000);
    G->EnviaComando("Y");
    EXPECT_EQ(outros.Mostrados().size(), 1);
}

TEST_F(ComandoInterno, PerguntasLimitadasPorComando)
{
    G->SetTimeOut(5);
    QStringList situacoes;
    G->OnMsgRetentar = [&](const QString&, const QString& Situacao, bool& Resultado) {
        EXPECT_FALSE(Resultado);
        situacoes << Situacao;
        Resultado = true;
    };
    const QDateTime inicio = RelogioTeste().Agora();
    try {
        G->EnviaComando("X");
        ADD_FAILURE() << "no time-out";
    } catch (const EZIVoECFTimeOut&) {
    }
    EXPECT_EQ(situacoes, QStringList(20, QStringLiteral("LerResposta")));
    // 21 waits of TimeOut, each noticed at the first 100 ms read past its deadline.
    EXPECT_EQ(inicio.msecsTo(RelogioTeste().Agora()), 21 * 5100);

    // The bound is shared by the on-line test, the writing and the wait of one command.
    situacoes.clear();
    G->SetMaxRetentativas(6);
    Porta.SetEmLinha(false);
    int vezes = 0;
    G->OnMsgRetentar = [&](const QString& Mensagem, const QString& Situacao, bool& Resultado) {
        situacoes << Situacao;
        if (Situacao == QLatin1String("VerEmLinha")) {
            EXPECT_EQ(Mensagem, QStringLiteral("A impressora Teste não está pronta."));
            Porta.SetEmLinha(++vezes % 2 == 0);
        }
        Resultado = true;
    };
    Porta.FalhaEnvio(2);
    EXPECT_EQ(MensagemErro([&] { G->EnviaComando("X"); }), QStringLiteral("Impressora Teste não está respondendo"));
    EXPECT_EQ(situacoes, (QStringList{"VerEmLinha", "VerEmLinha", "TransmitirComando", "TransmitirComando",
                                      "LerResposta", "LerResposta"}));

    // The next command has the whole bound again.
    situacoes.clear();
    Porta.SetEmLinha(false);
    Porta.FalhaEnvio(2);
    EXPECT_EQ(MensagemErro([&] { G->EnviaComando("X"); }), QStringLiteral("Impressora Teste não está respondendo"));
    EXPECT_EQ(situacoes.size(), 6);

    // Off line without retrying: no question, nothing written.
    situacoes.clear();
    Porta.SetEmLinha(false);
    G->SetRetentar(false);
    const QByteArray antes = Porta.Recebido();
    try {
        G->EnviaComando("X");
        ADD_FAILURE() << "no error";
    } catch (const EZIVoECFSemResposta& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Impressora Teste não está em linha"));
    }
    EXPECT_TRUE(situacoes.isEmpty());
    EXPECT_EQ(Porta.Recebido(), antes);
}

TEST_F(ComandoInterno, FalhaAoEscreverOQuadro)
{
    QStringList mensagens;
    G->OnMsgRetentar = [&](const QString& Mensagem, const QString& Situacao, bool& Resultado) {
        mensagens << Mensagem + u'|' + Situacao;
        Resultado = true;
    };
    Porta.FalhaEnvio(2);
    Porta.Quando(Quadro("X"), Quadro("OK"));
    G->EnviaComando("X");
    EXPECT_EQ(mensagens, QStringList(2, QStringLiteral("Comandos não estão sendo enviados para Impressora Teste |"
                                                       "TransmitirComando")));
    EXPECT_EQ(Porta.Recebido(), Quadro("X"));

    G->OnMsgRetentar = nullptr;
    G->SetRetentar(false);
    Porta.FalhaEnvio(1);
    try {
        G->EnviaComando("Y");
        ADD_FAILURE() << "no error";
    } catch (const EZIVoECFSemResposta& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Erro ao enviar comandos para a Impressora Teste "));
    }
}

TEST_F(ComandoInterno, TempoMaximoPorComandoMesmoQueOModeloAdieOPrazo)
{
    // A model that keeps moving the deadline (a printer announcing ever longer work).
    class Adiador : public TECFGravador {
    public:
        using TECFGravador::TECFGravador;
        bool VerificaFimLeitura(QByteArray& Retorno, QDateTime& TempoLimite) override
        {
            TempoLimite = TempoLimite.addSecs(60);
            return false;
        }
    };
    Adiador d(&Ecf);
    d.SetTimeOut(5);
    d.SetTempoMaximoComando(40);
    d.OnMsgRetentar = [](const QString&, const QString&, bool& Resultado) { Resultado = true; };
    const QDateTime inicio = RelogioTeste().Agora();
    EXPECT_EQ(MensagemErro([&] { d.EnviaComando("X"); }), QStringLiteral("Impressora Teste não está respondendo"));
    EXPECT_NEAR(inicio.msecsTo(RelogioTeste().Agora()) / 1000.0, 40, 0.5);

    // A longer time-out asked for one command is not cut by the limit.
    const QDateTime inicio2 = RelogioTeste().Agora();
    d.SetRetentar(false);
    EXPECT_EQ(MensagemErro([&] { d.EnviaComando("X", 100); }), QStringLiteral("Impressora Teste não está respondendo"));
    EXPECT_NEAR(inicio2.msecsTo(RelogioTeste().Agora()) / 1000.0, 100, 0.5);
}

TEST_F(ComandoInterno, SegundoComandoDuranteAEsperaEhRecusado)
{
    int mudancas = 0;
    G->OnAguardandoRespostaChange = [&](QObject* Sender) {
        EXPECT_EQ(Sender, &Ecf);
        ++mudancas;
    };
    Porta.Quando(Quadro("PRIMEIRO"), Quadro("OK|1"), 2000);
    QString recusa;
    QTimer::singleShot(0, [&] {
        try {
            G->EnviaComando("SEGUNDO");
        } catch (const EZIVoECFOcupado& e) {
            recusa = e.Message();
        }
    });
    EXPECT_EQ(G->EnviaComando("PRIMEIRO"), QByteArray("1"));
    EXPECT_EQ(recusa, QStringLiteral("Componente ZIVoECF ocupado\r\nAguardando resposta do comando anterior"));
    EXPECT_EQ(mudancas, 2);
    EXPECT_EQ(Porta.Recebido(), Quadro("PRIMEIRO"));
    EXPECT_FALSE(G->AguardandoResposta());
}

TEST_F(ComandoInterno, ControlePortaAbreEFechaAPortaACadaComando)
{
    G->SetControlePorta(true);
    QStringList linhas;
    G->OnGravarLog = [&](const QString& Linha, bool&) { linhas << Linha; };
    Porta.Quando(Quadro("X"), Quadro("OK")).Quando(Quadro("Y"), Quadro("OK"));
    for (const char* c : {"X", "Y"}) {
        G->SetComandoLOG(QByteArray("Comando ") + c);
        G->EnviaComando(c);
    }
    EXPECT_FALSE(Ecf.Device()->Ativo());
    EXPECT_EQ(linhas, (QStringList{
                          "   Ativando a porta: TESTE:ECF",
                          "Comando X",
                          "                TX -> [STX]X[ETX]",
                          "    RX <- [STX]OK[ETX]",
                          "   Desativando a porta: TESTE:ECF",
                          "   Ativando a porta: TESTE:ECF",
                          "Comando Y",
                          "                TX -> [STX]Y[ETX]",
                          "    RX <- [STX]OK[ETX]",
                          "   Desativando a porta: TESTE:ECF",
                      }));

    // Also after a printer found off line; a command refused as busy leaves the port alone.
    linhas.clear();
    G->SetRetentar(false);
    Porta.SetEmLinha(false);
    EXPECT_EQ(MensagemErro([&] { G->EnviaComando("Z"); }), QStringLiteral("Impressora Teste não está em linha"));
    EXPECT_FALSE(Ecf.Device()->Ativo());
    EXPECT_EQ(linhas.mid(0, 2), (QStringList{"   Ativando a porta: TESTE:ECF", ""}));
    EXPECT_EQ(linhas.value(2), QStringLiteral("   Desativando a porta: TESTE:ECF"));
    EXPECT_TRUE(linhas.value(3).contains(QStringLiteral("----------------- ERRO -----------------")));
}

TEST_F(ComandoInterno, UmComandoSoDuraSeusAjustes)
{
    // IgnorarErroSemPapel and ComandoLOG last one command, also a failing one; AguardaImpressao one wait.
    Porta.Quando(Quadro("X"), Quadro("OK")).Quando(Quadro("Y"), Quadro("ERRO|Papel acabou"));
    G->SetIgnorarErroSemPapel(true);
    G->SetComandoLOG("X");
    G->SetAguardaImpressao(true);
    G->EnviaComando("X");
    EXPECT_FALSE(G->IgnorarErroSemPapel());
    EXPECT_EQ(G->ComandoLOG(), QByteArray());
    EXPECT_FALSE(G->AguardaImpressao());

    G->SetIgnorarErroSemPapel(true);
    G->SetComandoLOG("Y");
    EXPECT_EQ(MensagemErro([&] { G->EnviaComando("Y"); }), QStringLiteral("Papel acabou"));
    EXPECT_FALSE(G->IgnorarErroSemPapel());
    EXPECT_EQ(G->ComandoLOG(), QByteArray());
    EXPECT_FALSE(G->AguardandoResposta());
    EXPECT_TRUE(TextoDoArquivo(Log).endsWith(QStringLiteral(
        "     RX <- [STX]ERRO|Papel acabou[ETX]\r\n"
        "-- 15/03 10:00:00:000 \r\n----------------- ERRO -----------------\r\nPapel acabou\r\n"
        "----------------------------------------\r\n\r\n")));

    // The longer overloads restore both settings when the command fails.
    G->SetTimeOut(4);
    G->SetRetentar(false);
    EXPECT_EQ(MensagemErro([&] { G->EnviaComando("Z", 9, 7); }), QStringLiteral("Impressora Teste não está respondendo"));
    EXPECT_EQ(G->TimeOut(), 4);
    EXPECT_EQ(G->TempoInicioMsg(), 3);
}

TEST_F(ComandoInterno, ImpressoraDeTesteMandaCadaOperacao)
{
    G->UsaPorta();
    RelogioTeste().Ajusta(QDateTime(QDate(2026, 12, 13), QTime(10, 0)));
    G->Ativar();
    EXPECT_TRUE(Ecf.Device()->Ativo());
    EXPECT_EQ(G->Estado(), estLivre);
    EXPECT_EQ(TextoDoArquivo(Log), Golden("Ativar.log"));

    Porta.Quando(Quadro("AbreCupom"), Quadro("OK|001234"))
        .Quando(Quadro("FechaCupom(Obrigado, 0)"), Quadro("ERRO|Cupom j\xe1 fechado"));
    G->AbreCupom();
    EXPECT_EQ(G->DadosResposta(), QByteArray("001234"));
    EXPECT_EQ(MensagemErro([&] { G->FechaCupom("Obrigado", 0); }), QStringLiteral("Cupom já fechado"));
    EXPECT_EQ(Porta.Recebido(), Quadro("AbreCupom") + Quadro("FechaCupom(Obrigado, 0)"));
    EXPECT_EQ(G->Chamadas(), (QStringList{"Ativar", "AbreCupom", "FechaCupom(Obrigado, 0)"}));

    // Without a device (the virtual printer's drivers) writing a frame needs nothing.
    class DonoVirtual : public QObject, public IZIVoECFVirtual {
    public:
        TZIVoECF* ECF() const override { return nullptr; }
    } dono;
    TZIVoECFClass v(&dono);
    EXPECT_TRUE(v.TransmitirComando("x"));
}

}  // namespace

}  // namespace ZIVoECFComandoTestCasos
