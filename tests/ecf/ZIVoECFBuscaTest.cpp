// Printer discovery: the port search over the existing serial ports (COM1 mapped to a
// missing file, COM2 to a silent pty, COM3 to a pty with the test printer), the model
// search over the registered drivers, cancelling with the key C in the wait window, and
// what the searches restore. Silent ports wait their time-out on the computer's clock.
#include "ComandoTeste.h"
#include "DispositivoFalso.h"
#include "RelogioTeste.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

#include <functional>

// Named so that the helpers of this file stay its own when it is compiled with others.
namespace ZIVoECFBuscaTestCasos {

namespace {

QByteArray Quadro(const QByteArray& Corpo) { return '\x02' + Corpo + '\x03'; }

// The computer's clock for the life of the object, the fixed one again afterwards.
struct RelogioReal {
    RelogioReal() { InstalaRelogio(nullptr); }
    ~RelogioReal() { InstalaRelogio(&RelogioTeste()); }
};

// The test printer on the component's port that, like a real model, asks the printer
// for its identification when activated ("Identifica") and gives the port back when
// that fails (unless made careless).
class TImpressoraQueResponde : public TECFGravador {
public:
    TImpressoraQueResponde(QObject* Dono, TZIVoECFModelo Modelo, bool DevolveAPorta = true)
        : TECFGravador(Dono, Modelo), fsDevolveAPorta(DevolveAPorta)
    {
        UsaPorta();
    }
    void Ativar() override
    {
        const bool jaAtivo = Ativo();
        TECFGravador::Ativar();
        if (jaAtivo)
            return;
        try {
            EnviaComando("Identifica");
        } catch (...) {
            if (fsDevolveAPorta)
                TZIVoECFClass::Desativar();
            throw;
        }
    }

private:
    bool fsDevolveAPorta;
};

// For the life of the object no model from ecfBematech to ecfEscECF has a driver but
// those given, which get TImpressoraQueResponde; the drivers created are counted.
class Modelos {
public:
    explicit Modelos(std::initializer_list<TZIVoECFModelo> ComImpressora)
    {
        for (int m = ecfBematech; m <= ecfEscECF; ++m) {
            fsAnteriores.append(FabricaDriverECF(TZIVoECFModelo(m)));
            RegistraDriverECF(TZIVoECFModelo(m), {});
        }
        for (TZIVoECFModelo m : ComImpressora)
            RegistraDriverECF(m, [this, m](TZIVoECF* Dono) {
                ++Criados[m];
                return new TImpressoraQueResponde(Dono, m);
            });
    }
    ~Modelos()
    {
        for (int m = ecfBematech; m <= ecfEscECF; ++m)
            RegistraDriverECF(TZIVoECFModelo(m), fsAnteriores.at(m - ecfBematech));
    }
    QHash<int, int> Criados;

private:
    QList<TZIVoECFFabricaDriver> fsAnteriores;
};

class BuscaDePorta : public ::testing::Test {
protected:
    RelogioReal Relogio;
    Modelos Drivers{ecfSweda, ecfEpson};
    TRegistroGravador Teste;  // ecfTeste: replaced below by the printer that answers
    const QString Pasta = TesteAmbiente::PastaTemporaria();
    PortaMapeada Outras{QStringLiteral("COM"), Pasta + QStringLiteral("/sem-porta-{n}")};
    PortaMapeada Com1{QStringLiteral("COM1"), Pasta + QStringLiteral("/sem-porta-com1")};
    SerialFalsa Silenciosa;
    PortaMapeada Com2{QStringLiteral("COM2"), Silenciosa.Caminho()};
    SerialFalsa Impressora;
    PortaMapeada Com3{QStringLiteral("COM3"), Impressora.Caminho()};
    TZIVoECF Ecf;
    QString Log;
    QStringList Pintados;                  // the attempts shown in the wait window
    std::function<void()> AoPintar;        // run at each attempt shown
    QList<int> TimeOutsDuranteABusca;
    QList<bool> ReTentarDuranteABusca;

    void SetUp() override
    {
        RegistraDriverECF(ecfTeste, [](TZIVoECF* Dono) { return new TImpressoraQueResponde(Dono, ecfTeste); });
        Impressora.Quando(Quadro("Identifica"), Quadro("OK")).Quando(Quadro("IdentificaOperador()"), Quadro("OK"));
        Log = ArquivoLogDoTeste();
        Ecf.SetArqLOG(Log);
        Ecf.SetOnMsgAguarde([this](const QString& Texto) {
            if (!Texto.startsWith(QLatin1String("Procurando")))
                return;
            Pintados << Texto;
            TimeOutsDuranteABusca << Ecf.TimeOut();
            ReTentarDuranteABusca << Ecf.ReTentar();
            if (AoPintar)
                AoPintar();
        });
    }

    static QString Tentativa(const char* Modelo, const char* Porta)
    {
        return QStringLiteral("Procurando por ECF: %1 na porta: %2  Pressione <C> para cancelar")
            .arg(QLatin1String(Modelo), QLatin1String(Porta));
    }
    // The key C pressed in the wait window.
    void PressionaC()
    {
        QWidget* janela = Ecf.ECF()->FormMsg();
        ASSERT_NE(janela, nullptr);
        QKeyEvent tecla(QEvent::KeyPress, Qt::Key_C, Qt::NoModifier, QStringLiteral("c"));
        QCoreApplication::sendEvent(janela, &tecla);
    }
};

TEST_F(BuscaDePorta, AcharPortaTentaAsPortasExistentesAteAImpressora)
{
    Ecf.SetModelo(ecfTeste);
    Ecf.SetTimeOut(3);
    Ecf.SetPorta(QStringLiteral("procurar"));
    bool reentrada = true;
    AoPintar = [&] { reentrada = Ecf.AcharPorta(1); };  // a second search while one runs

    EXPECT_TRUE(Ecf.AcharPorta(1));
    EXPECT_FALSE(reentrada);
    EXPECT_EQ(Pintados, (QStringList{Tentativa("Teste", "COM2"), Tentativa("Teste", "COM3")}));
    EXPECT_EQ(TimeOutsDuranteABusca, (QList<int>{1, 1}));
    EXPECT_EQ(ReTentarDuranteABusca, (QList<bool>{false, false}));
    EXPECT_EQ(Silenciosa.Recebido(), Quadro("Identifica"));
    EXPECT_TRUE(Impressora.EsperaRoteiro());
    EXPECT_EQ(Impressora.Recebido(), Quadro("Identifica") + Quadro("IdentificaOperador()"));
    // Found: the component stays active on the port; time-out and retrying as they were.
    EXPECT_EQ(Ecf.Porta(), QStringLiteral("COM3"));
    EXPECT_TRUE(Ecf.Ativo());
    EXPECT_EQ(Ecf.TimeOut(), 3);
    EXPECT_TRUE(Ecf.ReTentar());
    EXPECT_TRUE(Ecf.ECF()->FormMsgControla());
    EXPECT_FALSE(Ecf.ProcurandoPorta());
    EXPECT_EQ(TextoDoArquivo(Log).count(QStringLiteral(" AcharPorta( 1 )\r\n")), 1);
    Ecf.Desativar();
}

TEST_F(BuscaDePorta, PortaDadaTentaSoElaERestaura)
{
    Ecf.SetModelo(ecfTeste);
    Ecf.SetTimeOut(1);
    Ecf.SetPorta(QStringLiteral("COM2"));
    EXPECT_FALSE(Ecf.AcharPorta(0));  // 0 keeps the time-out
    EXPECT_EQ(Pintados, QStringList(Tentativa("Teste", "COM2")));
    EXPECT_EQ(TimeOutsDuranteABusca, QList<int>{1});
    EXPECT_EQ(Silenciosa.Recebido(), Quadro("Identifica"));
    EXPECT_EQ(Impressora.Recebido(), QByteArray());
    EXPECT_EQ(Ecf.Porta(), QStringLiteral("COM2"));
    EXPECT_FALSE(Ecf.Ativo());
    EXPECT_FALSE(Ecf.Device()->Ativo());
    EXPECT_EQ(Ecf.TimeOut(), 1);
    EXPECT_TRUE(Ecf.ReTentar());
    EXPECT_TRUE(TextoDoArquivo(Log).contains(QStringLiteral(" AcharPorta( 0 )\r\n")));
}

TEST_F(BuscaDePorta, AtivarSemPortaProcuraAsPortas)
{
    // Another kind of printer on COM2 refuses the identification at once.
    Silenciosa.Quando(Quadro("Identifica"), Quadro("ERRO|Comando desconhecido"));
    Ecf.SetModelo(ecfTeste);
    Ecf.SetPorta(QString());
    Ecf.SetExibeMensagem(false);
    Ecf.SetBloqueiaMouseTeclado(false);
    Ecf.Ativar();
    EXPECT_TRUE(Ecf.Ativo());
    EXPECT_EQ(Ecf.Porta(), QStringLiteral("COM3"));
    // Without the message nor the blocking, no hint of the cancel key.
    EXPECT_EQ(Pintados, (QStringList{"Procurando por ECF: Teste na porta: COM2 ",
                                     "Procurando por ECF: Teste na porta: COM3 "}));
    EXPECT_TRUE(TextoDoArquivo(Log).contains(QStringLiteral(" AcharPorta( 3 )\r\n")));
    Ecf.Desativar();
}

TEST_F(BuscaDePorta, DriverQueNaoDevolveAPortaNaoParaABusca)
{
    RegistraDriverECF(ecfTeste, [](TZIVoECF* Dono) { return new TImpressoraQueResponde(Dono, ecfTeste, false); });
    Silenciosa.Quando(Quadro("Identifica"), Quadro("ERRO|Comando desconhecido"));
    Ecf.SetModelo(ecfTeste);
    Ecf.SetPorta(QStringLiteral("procurar"));
    EXPECT_TRUE(Ecf.AcharPorta(1));
    EXPECT_EQ(Ecf.Porta(), QStringLiteral("COM3"));
    EXPECT_TRUE(Impressora.EsperaRoteiro());
    EXPECT_EQ(Impressora.Recebido(), Quadro("Identifica") + Quadro("IdentificaOperador()"));
    Ecf.Desativar();
}

TEST_F(BuscaDePorta, AcharECFPassaPelosModelosSemDriver)
{
    Drivers.Criados.clear();
    Modelos soSweda{ecfSweda};
    Ecf.SetPorta(QStringLiteral("COM9"));
    EXPECT_TRUE(Ecf.AcharECF(true, true, 1));
    EXPECT_EQ(Ecf.Modelo(), ecfSweda);
    EXPECT_EQ(Ecf.Porta(), QStringLiteral("COM3"));
    EXPECT_FALSE(Ecf.Ativo());
    EXPECT_FALSE(Ecf.ProcurandoECF());
    EXPECT_EQ(Pintados, (QStringList{Tentativa("Sweda", "COM2"), Tentativa("Sweda", "COM3")}));
    const QString texto = TextoDoArquivo(Log);
    EXPECT_TRUE(texto.contains(QStringLiteral(" AcharECF:  ProcuraModelo ProcuraPorta\r\n")));
    EXPECT_EQ(texto.count(QStringLiteral("AcharPorta( 1 )")), 1);
    EXPECT_EQ(soSweda.Criados.value(ecfSweda), 1);
}

TEST_F(BuscaDePorta, TeclaCParaABuscaDeModelos)
{
    Ecf.SetPorta(QStringLiteral("COM9"));
    AoPintar = [&] { PressionaC(); };
    EXPECT_FALSE(Ecf.AcharECF(true, true, 1));
    // Cancelled on the first attempt: nothing activated, no other model tried.
    EXPECT_EQ(Pintados, QStringList(Tentativa("Sweda", "COM2")));
    EXPECT_EQ(Silenciosa.Recebido(), QByteArray());
    EXPECT_EQ(Drivers.Criados.value(ecfSweda), 1);
    EXPECT_EQ(Drivers.Criados.value(ecfEpson), 0);
    EXPECT_EQ(TextoDoArquivo(Log).count(QStringLiteral("AcharPorta( 1 )")), 1);
    EXPECT_EQ(Ecf.Modelo(), ecfNenhum);
    EXPECT_EQ(Ecf.Porta(), QStringLiteral("COM9"));
    EXPECT_FALSE(Ecf.Ativo());
    EXPECT_FALSE(Ecf.ProcurandoECF());
    EXPECT_FALSE(Ecf.ProcurandoPorta());

    // A port search alone, cancelled, leaves its port as it was too.
    Ecf.SetModelo(ecfTeste);
    Ecf.SetPorta(QStringLiteral("procurar"));
    EXPECT_FALSE(Ecf.AcharPorta(1));
    EXPECT_EQ(Ecf.Porta(), QStringLiteral("procurar"));
}

TEST(BuscaSemPortas, RecusasENadaPedido)
{
    TZIVoECF ecf;
    const QString log = ArquivoLogDoTeste();
    ecf.SetArqLOG(log);
    ecf.SetPorta(QStringLiteral("COM4"));
    ecf.SetTimeOut(2);

    // Nothing asked: nothing changes, nothing is written.
    EXPECT_FALSE(ecf.AcharECF(false, false, 0));
    EXPECT_EQ(ecf.Porta(), QStringLiteral("COM4"));
    EXPECT_EQ(ecf.Modelo(), ecfNenhum);
    EXPECT_EQ(TextoDoArquivo(log), QString());

    EXPECT_EQ(MensagemErro([&] { ecf.AcharPorta(0); }), QStringLiteral("Modelo não definido"));
    EXPECT_TRUE(TextoDoArquivo(log).contains(QStringLiteral(" AcharPorta( 0 )\r\n")));
    // Without the model search the refusal reaches the caller; the port is put back.
    EXPECT_EQ(MensagemErro([&] { ecf.AcharECF(false, true, 1); }), QStringLiteral("Modelo não definido"));
    EXPECT_EQ(ecf.Porta(), QStringLiteral("COM4"));
    EXPECT_FALSE(ecf.ProcurandoECF());
    EXPECT_FALSE(ecf.ProcurandoPorta());

    TRegistroGravador naoFiscal(ecfNaoFiscal);
    ecf.SetModelo(ecfNaoFiscal);
    EXPECT_EQ(MensagemErro([&] { ecf.AcharPorta(1); }),
              QStringLiteral("Modelo: NaoFiscal não consegue efetuar busca automática de Porta\r\n"
                             "Favor definir a Porta Ex: (COM1, LPT1, /dev/lp0, etc)"));
    EXPECT_EQ(ecf.Porta(), QStringLiteral("COM4"));
    EXPECT_EQ(ecf.TimeOut(), 2);
    EXPECT_TRUE(ecf.ReTentar());
    EXPECT_TRUE(Gravador(ecf).Chamadas().isEmpty());
}

}  // namespace

}  // namespace ZIVoECFBuscaTestCasos
