// Every exchange of every printer driver ends, whatever the line brings: silence, a
// storm of NAKs, endless busy answers, a byte a second, noise. The driver is opened
// against its fake printer on the in-process port (fixed clock), then the line turns
// bad and a command runs: it fails with the printer's error, and the time it took on
// the test clock stays within its time-out once for each wait and each retry.
// A seeded random-reply run then throws thousands of replies at each driver.
#include "Ambiente.h"
#include "BematechFalsa.h"
#include "DarumaFalsa.h"
#include "DataRegisFalsa.h"
#include "DialogosTeste.h"
#include "Dialogs.h"
#include "DriversECF.h"
#include "EpsonFalsa.h"
#include "EscECFFalsa.h"
#include "FiscNETFalsa.h"
#include "ICashFalsa.h"
#include "MecafFalsa.h"
#include "NCRFalsa.h"
#include "PortaInternaTeste.h"
#include "QuattroFalsa.h"
#include "RelogioTeste.h"
#include "SchalterFalsa.h"
#include "SwedaFalsa.h"
#include "SwedaSTXFalsa.h"
#include "UranoFalsa.h"
#include "YancoFalsa.h"
#include "ZIVoECF.h"
#include "ZIVoECFEscECF.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <random>

namespace {

constexpr int kTimeOut = 2;       // seconds: the component's time-out
constexpr int kRetentativas = 2;  // retries of a command
// Waits one command may take: the status and preparation exchanges a driver runs
// around it, each a wait of its own.
constexpr int kEsperasPorComando = 8;
// The longest time-out a driver gives a command of those run here (a printed reading).
constexpr int kMaiorTimeOut = 60;
// The writes one command may make on a line that answers every write at once.
constexpr int kMaxEnvios = 2000;
// The time a command may take on the test clock: each of its waits ends within its
// time-out once for itself and once for each retry.
constexpr qint64 kLimiteMs = qint64(kEsperasPorComando) * (1 + kRetentativas) * kMaiorTimeOut * 1000;

// A family: its model and its fake printer, made ready to answer the driver's
// activation (the registers and identification the driver reads first) and handing its
// hook over.
struct TFamilia {
    const char* Nome;
    TZIVoECFModelo Modelo;
    std::function<std::shared_ptr<void>(TRespondedorFalso& Respondedor, TZIVoECF& Ecf)> Falsa;
};

template <class TFalsa>
TFamilia Familia(const char* Nome, TZIVoECFModelo Modelo, void (*Prepara)(TFalsa&, TZIVoECF&) = nullptr)
{
    return {Nome, Modelo, [Prepara](TRespondedorFalso& Respondedor, TZIVoECF& Ecf) {
                auto falsa = std::make_shared<TFalsa>();
                if (Prepara)
                    Prepara(*falsa, Ecf);
                Respondedor = falsa->Respondedor();
                return std::shared_ptr<void>(falsa);
            }};
}

// A text of Tamanho blanks with the pieces at their 1-based positions.
QByteArray Texto(int Tamanho, std::initializer_list<std::pair<int, QByteArray>> Pedacos)
{
    QByteArray t(Tamanho, ' ');
    for (const auto& p : Pedacos) {
        if (t.size() < p.first - 1 + p.second.size())
            t.resize(p.first - 1 + p.second.size(), ' ');
        t.replace(p.first - 1, p.second.size(), p.second);
    }
    return t;
}

// Every driver family that talks to a printer over the line (the plain-printer emulator
// only writes to its port and file).
const TFamilia kFamilias[] = {
    Familia<TBematechFalsa>("Bematech", ecfBematech),
    Familia<TDarumaFalsa>("Daruma", ecfDaruma,
                          [](TDarumaFalsa& F, TZIVoECF&) {
                              F.Registro(82, "010053");
                              F.Registro(83, "01.00");
                          }),
    Familia<TDataRegisFalsa>("DataRegis", ecfDataRegis),
    Familia<TEpsonFalsa>("Epson", ecfEpson,
                         [](TEpsonFalsa& F, TZIVoECF&) {
                             F.Responde("0905/0000", {"48"});
                             F.Responde("0585/0000", {"3", "2"});
                             F.Responde("0402/0000", {"EP0123456789", "MFD0001", "x", "TM-T81 FBII", "x", "01.00.03",
                                                      "", "", "01022010"});
                         }),
    // A Bematech behind the ESC/ECF protocol: the maker whose busy loop the driver breaks.
    Familia<TEscECFFalsa>("EscECF", ecfEscECF,
                          [](TEscECFFalsa& F, TZIVoECF& Ecf) {
                              F.Identificacao("BEMATECH", "MODELO", "1", "01.00.02");
                              static_cast<TZIVoECFEscECF&>(*Ecf.ECF())
                                  .SetNomeArqMemoria(TesteAmbiente::PastaTemporaria() +
                                                     QStringLiteral("/espera-escecf.txt"));
                              Ecf.SetIntervaloAposComando(0);
                          }),
    Familia<TFiscNETFalsa>("FiscNET", ecfFiscNET,
                           [](TFiscNETFalsa& F, TZIVoECF&) {
                               const auto texto = [&](const QByteArray& Nome, const QByteArray& Valor) {
                                   F.Resposta("LeTexto;NomeTexto=\"" + Nome + "\"", "ValorTexto=\"" + Valor + "\"");
                               };
                               texto("VersaoSW", "01.00.00");
                               texto("TextoLivre", "");
                               texto("Marca", "termoprinter");
                               texto("Modelo", "TP1");
                           }),
    Familia<TICashFalsa>("ICash", ecfICash, [](TICashFalsa& F, TZIVoECF&) { F.Registro(89, "01.00.02"); }),
    Familia<TMecafFalsa>("Mecaf", ecfMecaf,
                         [](TMecafFalsa& F, TZIVoECF& Ecf) {
                             Ecf.SetOnMsgPoucoPapel([](QObject*) {});
                             F.Registro(47, "201");
                         }),
    Familia<TNCRFalsa>("NCR", ecfNCR,
                       [](TNCRFalsa& F, TZIVoECF&) {
                           F.Resposta(63, "0");
                           // 48 columns, no cheque unit, no CMC-7 reader.
                           F.Resposta(187, Texto(21, {{5, "0"}, {8, "0"}, {16, "48"}}));
                       }),
    Familia<TQuattroFalsa>("Quattro", ecfQuattro),
    Familia<TSchalterFalsa>("Schalter", ecfSchalter,
                            [](TSchalterFalsa& F, TZIVoECF&) {
                                F.Dados("\xE4", 31, "3.10");
                                F.Dados("\xE4", 36, "SC01234567");
                            }),
    Familia<TSwedaFalsa>("Sweda", ecfSweda,
                         [](TSwedaFalsa& F, TZIVoECF&) {
                             F.Responde("271", TSwedaFalsa::Texto(".+C0001", {{125, "C"}}));
                             F.Responde("27G", TSwedaFalsa::Texto(".+C000G", {{28, "1.2"}}));
                         }),
    Familia<TSwedaSTXFalsa>("SwedaSTX", ecfSwedaSTX,
                            [](TSwedaSTXFalsa& F, TZIVoECF&) {
                                F.Registro("I1", Texto(81, {{22, "ST2000"}, {51, "SW031300000000000123"},
                                                            {73, "01.00.05"}}) +
                                                     "E");
                                F.Registro("H2", Texto(13, {{1, "00001"}, {6, "0001"}, {10, "SS"}}));
                                F.Registro("U2", "3");
                                F.Registro("R2", Texto(48, {{36, "A12"}, {45, "0576"}}));
                            }),
    Familia<TUranoFalsa>("Urano", ecfUrano, [](TUranoFalsa& F, TZIVoECF&) { F.Registro(97, "01.00.05"); }),
    Familia<TYancoFalsa>("Yanco", ecfYanco),
};

// A bad line: what it sends once the driver writes to it.
struct TLinha {
    const char* Nome;
    TRespondedorFalso Respondedor;
};

QByteArray Ruido(int Tamanho, unsigned Semente)
{
    std::mt19937 g(Semente);
    QByteArray r(Tamanho, '\0');
    for (char& c : r)
        c = char(g() & 0xFF);
    return r;
}

std::vector<TLinha> LinhasRuins()
{
    const auto umaVez = [](QList<TEnvioFalso> Envios) {
        auto enviado = std::make_shared<bool>(false);
        return [Envios, enviado](const QByteArray&) -> QList<TEnvioFalso> {
            if (*enviado)
                return {};
            *enviado = true;
            return Envios;
        };
    };
    return {
        {"silencio", [](const QByteArray&) -> QList<TEnvioFalso> { return {}; }},
        // A NAK every 50 ms for an hour, and one for every write.
        {"NAKs", [](const QByteArray&) -> QList<TEnvioFalso> { return {{QByteArray(1, 0x15), 0}, {QByteArray(72000, 0x15), 50, 50}}; }},
        // An ACK, then the busy answer of the ESC/ECF protocol (and a DC1 to the others)
        // after every write, for ever.
        {"ocupado", [](const QByteArray&) -> QList<TEnvioFalso> {
             return {{QByteArray("\x06", 1), 0}, {QByteArray("\x11\x00\x00\x00\x00\x00", 6), 10}};
         }},
        // An ACK at once to every write, status requests included: nothing on the line
        // moves the clock, so only a bounded count of writes ends the command.
        {"ACK a cada envio", [](const QByteArray&) -> QList<TEnvioFalso> { return {{QByteArray("\x06", 1), 0}}; }},
        // One byte a second, for two hours.
        {"um byte por segundo", umaVez({{QByteArray(7200, 'x'), 0, 1000}})},
        // Noise: a byte every 10 ms, for an hour.
        {"ruido", umaVez({{Ruido(360000, 141), 0, 10}})},
        // Noise after every write.
        {"ruido a cada envio", [](const QByteArray& Chegou) -> QList<TEnvioFalso> {
             return {{Ruido(64, unsigned(qHash(Chegou))), 5}};
         }},
    };
}

// The component on the in-process port, opened against the fake printer.
struct TMontagem {
    TPortaInternaTeste Porta;
    TRespondedorFalso Propria;  // the fake printer's answers
    std::shared_ptr<void> Falsa;
    TZIVoECF Ecf;
    explicit TMontagem(const TFamilia& F)
    {
        RegistraDriversECF();
        Ecf.SetModelo(F.Modelo);
        // A serial port by name, as the drivers ask; the device talks to the in-process one.
        Ecf.SetPorta(QStringLiteral("COM1"));
        Ecf.Device()->SetPorta(Porta.Nome());
        Falsa = F.Falsa(Propria, Ecf);
        Porta.Responde(Propria);
        Ecf.SetTimeOut(kTimeOut);
        Ecf.SetReTentar(false);
        Ecf.SetMaxRetentativas(kRetentativas);
    }
};

// Runs Acao; its error (empty when none) and the time it took on the test clock.
struct TDesfecho {
    QString Erro;
    bool OutroErro = false;  // an exception that is not the printer's
    qint64 Ms = 0;
};

TDesfecho Executa(const std::function<void()>& Acao)
{
    TDesfecho d;
    const QDateTime inicio = RelogioTeste().Agora();
    try {
        Acao();
    } catch (const EZIVoECFErro& e) {
        d.Erro = e.Message();
    } catch (const Exception& e) {
        d.Erro = e.Message();
        d.OutroErro = true;
    }
    d.Ms = inicio.msecsTo(RelogioTeste().Agora());
    return d;
}


class EsperaLimitada : public ::testing::TestWithParam<TFamilia> {
protected:
    // The test clock's local times are converted many thousand times a run; with TZ unset
    // the C library reads the zone file again at each one. The same zone, named, is read once.
    static void SetUpTestSuite()
    {
        fsTZDefinido = qEnvironmentVariableIsSet("TZ");
        if (!fsTZDefinido) {
            qputenv("TZ", ":/etc/localtime");
            tzset();
        }
    }
    static void TearDownTestSuite()
    {
        if (!fsTZDefinido) {
            qunsetenv("TZ");
            tzset();
        }
    }

private:
    static inline bool fsTZDefinido = false;
};

// Each bad line against a command of an opened printer: the printer's error, in time.
TEST_P(EsperaLimitada, LinhaRuimTerminaNoTempo)
{
    const TFamilia& f = GetParam();
    for (const TLinha& linha : LinhasRuins()) {
        SCOPED_TRACE(linha.Nome);
        TMontagem m(f);
        const TDesfecho abertura = Executa([&] { m.Ecf.Ativar(); });
        ASSERT_TRUE(abertura.Erro.isEmpty()) << abertura.Erro.toStdString();
        // A driver that keeps writing where the line answers at once never lets the test
        // clock move: past kMaxEnvios writes the line falls silent and the test fails
        // instead of hanging.
        int envios = 0;
        m.Porta.Responde([&envios, responde = linha.Respondedor](const QByteArray& Chegou) {
            return ++envios > kMaxEnvios ? QList<TEnvioFalso>() : responde(Chegou);
        });
        const TDesfecho d = Executa([&] { m.Ecf.LeituraX(); });
        EXPECT_LE(envios, kMaxEnvios);
        // A line whose bytes happen to make a valid reply may let the command end well;
        // an error is the printer's.
        EXPECT_FALSE(d.OutroErro) << d.Erro.toStdString();
        EXPECT_LE(d.Ms, kLimiteMs) << d.Erro.toStdString();
        std::printf("%s, %s: %.1f s, %d envios, %s\n", f.Nome, linha.Nome, d.Ms / 1000.0, envios,
                    qPrintable(d.Erro.section(u'\n', 0, 0).trimmed()));
        m.Porta.Responde([](const QByteArray&) -> QList<TEnvioFalso> { return {}; });
        try {
            m.Ecf.Desativar();
        } catch (const Exception&) {
        }
    }
}

// Seeded random replies (PDV_ESPERA_SEMENTE, PDV_ESPERA_COMANDOS): protocol bytes and
// noise, whole or in pieces, at once or late, and now and then the fake printer's
// own answer, for a run of commands. No command crashes or waits past the bound.
TEST_P(EsperaLimitada, RespostasAleatorias)
{
    const TFamilia& f = GetParam();
    const unsigned semente = qEnvironmentVariableIsSet("PDV_ESPERA_SEMENTE")
                                 ? qEnvironmentVariable("PDV_ESPERA_SEMENTE").toUInt()
                                 : 20260315u;
    const int comandos = qEnvironmentVariableIsSet("PDV_ESPERA_COMANDOS")
                             ? qEnvironmentVariableIntValue("PDV_ESPERA_COMANDOS")
                             : 1500;
    SCOPED_TRACE(QStringLiteral("semente %1 (PDV_ESPERA_SEMENTE)").arg(semente).toStdString());
    TRespostaFixa nao(Dialogs::mrNo, 0);  // retry, paper: no
    TMontagem m(f);
    auto gerador = std::make_shared<std::mt19937>(semente ^ (unsigned(f.Modelo) * 2654435761u));
    int respostas = 0;
    static const char kControle[] = {0x02, 0x03, 0x06, 0x15, 0x11, 0x01, 0x05, 0x1B, 0x1C, 0x0D, 0x0A, 0x00, 0x10, 0x13};
    m.Porta.Responde([&, gerador](const QByteArray& Chegou) -> QList<TEnvioFalso> {
        std::mt19937& g = *gerador;
        if (g() % 4 == 0)
            return m.Propria(Chegou);  // the printer's own answer
        QList<TEnvioFalso> r;
        const int n = int(g() % 4);  // 0: silence
        for (int i = 0; i < n; ++i) {
            QByteArray b;
            const int tamanho = 1 + int(g() % 24);
            for (int k = 0; k < tamanho; ++k)
                b += (g() % 3) ? kControle[g() % sizeof(kControle)] : char(g() & 0xFF);
            const int atraso = (g() % 4 == 0) ? int(g() % 3000) : int(g() % 50);
            const int intervalo = (g() % 5 == 0) ? int(g() % 1500) : 0;
            r << TEnvioFalso{b, atraso, intervalo};
            ++respostas;
        }
        return r;
    });
    int erros = 0;
    for (int i = 0; i < comandos; ++i) {
        const TDesfecho d = Executa([&] {
            if (!m.Ecf.Ativo())
                m.Ecf.Ativar();
            switch (i % 3) {
            case 0: m.Ecf.LeituraX(); break;
            case 1: m.Ecf.Estado(); break;
            default: m.Ecf.AbreGaveta(); break;
            }
        });
        if (!d.Erro.isEmpty())
            ++erros;
        EXPECT_LE(d.Ms, kLimiteMs) << "command " << i << ": " << d.Erro.toStdString();
        if (HasFailure())
            break;
    }
    std::printf("%s: %d comandos, %d respostas aleatorias, %d com erro\n", f.Nome, comandos, respostas, erros);
}

INSTANTIATE_TEST_SUITE_P(Drivers, EsperaLimitada, ::testing::ValuesIn(kFamilias),
                         [](const ::testing::TestParamInfo<TFamilia>& I) { return std::string(I.param.Nome); });

}  // namespace
