// The exchange with the state's integrator through its folders, against a fake
// integrator that acts when the program sleeps on the tests' clock (and one smoke test
// on the computer's clock with the fake on a thread).
#include "Ambiente.h"
#include "Caminhos.h"
#include "IntegradorFalso.h"
#include "UtilDFe.h"
#include "ZIVoIntegrador.h"

#include <QDir>
#include <QFile>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace {

// Deletes the folder before making it, so files left by an earlier run cannot disturb the tests
// that compare the folder's whole contents.
QString Pasta(const QString& Nome)
{
    const QString p = TesteAmbiente::PastaTemporaria() + "/integrador/" + Nome;
    TesteAmbiente::Apaga(p);
    QDir().mkpath(p);
    return p;
}

// Sorted by name, so the result can be compared with a fixed list. Subfolders are left out, and a
// folder that does not exist also gives an empty list.
QStringList Arquivos(const QString& Pasta) { return QDir(Pasta).entryList(QDir::Files, QDir::Name); }

// The ASSERT leaves only this helper when the file cannot be opened; the calling test goes on. The
// bytes are on disk when it returns, because the QFile closes as it goes out of scope.
void Grava(const QString& Arquivo, const QByteArray& Bytes)
{
    QFile f(Arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Bytes);
}

// Joins the program and the fake integrator on a single thread: a send that waits sleeps on
// fsRelogio, the sleep calls fsFalso.Age, and the fake then reads fsEntrada and writes fsSaida.
// The order of the fields matters, since fsFalso is built from the two folders and C++ initialises
// fields in the order they are declared.
class Integrador : public ::testing::Test {
protected:
    void SetUp() override
    {
        fsAnterior = InstalaRelogio(&fsRelogio);
        fsRelogio.AoDormir = [this](const QDateTime& Agora) { fsFalso.Age(Agora); };
        // A fixed draw makes the session number, and with it the file names and the XML, known
        // beforehand.
        DefineSorteioCodigo([](int) { return 4321; });
        fsIntegrador.SetPastaInput(fsEntrada);
        fsIntegrador.SetPastaOutput(fsSaida);
        fsIntegrador.OnGravarLog = [this](const QString& Linha, bool&) { fsLog << Linha; };
    }
    void TearDown() override
    {
        // The draw and the clock are global to the program, so both must be put back here. The
        // clock is a field of this fixture, and the installed pointer would otherwise outlive it.
        DefineSorteioCodigo({});
        InstalaRelogio(fsAnterior);
    }

    QString fsEntrada = Pasta("entrada");
    QString fsSaida = Pasta("saida");
    RelogioIntegrador fsRelogio;
    TRelogio* fsAnterior = nullptr;
    IntegradorFalso fsFalso{fsEntrada, fsSaida};
    TZIVoIntegrador fsIntegrador;
    QStringList fsLog;
};

TEST_F(Integrador, ComandoGenerico)
{
    // An answer of another session waits for its own command.
    Grava(fsSaida + "/outra.xml", IntegradorFalso::Resposta(99, "<retorno>dela</retorno>"));
    // The delay keeps the answer from being there at once, so the send has to go through its
    // waiting loop.
    fsFalso.AtrasoMs = 1200;
    // Once C++ has read the escapes, the field holds \"a|b||c. The send drops the leading
    // backslash and quote and returns a|b||c, which Respostas splits at each bar into a, b, an
    // empty text and c; the empty position is kept.
    fsFalso.Responde = [](int Sessao, const QByteArray&) {
        return IntegradorFalso::Resposta(Sessao, "<retorno>\\\"a|b||c</retorno>");
    };
    fsIntegrador.NomeComponente = "NF-e";
    // With true as second argument the name goes out with an H in front: HNfeStatusServico2Soap12
    // in the XML, and the same in lower case in the file name.
    fsIntegrador.SetNomeMetodo("NfeStatusServico2Soap12", true);
    // Each entry is split at its equals sign into Nome and Valor. A CDATA value passes unchanged,
    // while the ampersand in "a & b" is escaped to &amp;.
    fsIntegrador.Parametros << "versaoDados=4.00" << "cUF=35" << "dados=<![CDATA[a<b]]>" << "obs=a & b";

    EXPECT_EQ(fsIntegrador.Enviar(true), "a|b||c");
    EXPECT_EQ(fsIntegrador.Respostas, (QStringList{"a", "b", "", "c"}));
    EXPECT_EQ(fsIntegrador.NumeroSessao(), 4321);
    // The send puts the session number ahead of the caller's own parameters, so it is also the
    // first Parametro in the file.
    EXPECT_EQ(fsIntegrador.Parametros.first(), "numeroSessao=4321");
    EXPECT_EQ(fsIntegrador.ComandoIntegrador()->IntegradorResposta().Identificador, 4321);
    EXPECT_EQ(fsIntegrador.ComandoIntegrador()->IntegradorResposta().Codigo, "AP");
    EXPECT_EQ(fsIntegrador.UltimaResposta(),
              QString::fromLatin1(IntegradorFalso::Resposta(4321, "<retorno>\\\"a|b||c</retorno>").trimmed()));

    ASSERT_EQ(fsFalso.Vistos.size(), 1);
    // Method in lower case, then the test clock's date and time (15 March 2024, 10:00:00), then
    // the session number.
    EXPECT_EQ(fsFalso.Vistos[0].Nome, "hnfestatusservico2soap12-20240315100000-4321.xml");
    EXPECT_EQ(fsFalso.Vistos[0].Bytes,
              "<Integrador><Identificador><Valor>4321</Valor></Identificador><Componente Nome=\"NF-e\">"
              "<Metodo Nome=\"HNfeStatusServico2Soap12\"><Parametros>"
              "<Parametro><Nome>numeroSessao</Nome><Valor>4321</Valor></Parametro>"
              "<Parametro><Nome>versaoDados</Nome><Valor>4.00</Valor></Parametro>"
              "<Parametro><Nome>cUF</Nome><Valor>35</Valor></Parametro>"
              "<Parametro><Nome>dados</Nome><Valor><![CDATA[a<b]]></Valor></Parametro>"
              "<Parametro><Nome>obs</Nome><Valor>a &amp; b</Valor></Parametro>"
              "</Parametros></Metodo></Componente></Integrador>");
    // Commands are first created under a .tmp name, as the log in PastasELog shows. The integrator
    // must not meet that name, or it could read a command half written.
    EXPECT_FALSE(fsFalso.ViuTmp);
    EXPECT_EQ(Arquivos(fsEntrada), QStringList());
    // The program removes the answer it has used and leaves the one of session 99 alone.
    EXPECT_EQ(Arquivos(fsSaida), QStringList{"outra.xml"});
}

TEST_F(Integrador, SemRespostaReescreveOComandoEDesiste)
{
    // The fake still records each command it sees but leaves it in the folder, so no answer ever
    // comes.
    fsFalso.Pega = false;
    struct Caso {
        int Timeout;
        int TimeOutComando;  // -1: through Enviar
        int Espera;          // seconds
    };
    // Through Enviar, timeouts of 10 and 0 are both raised to 25 s, while 30 stays 30. A direct
    // EnviaComando follows its own limit, 60 here, and a limit of 0 falls back to the component's
    // 30.
    const Caso casos[] = {{10, -1, 25}, {0, -1, 25}, {30, -1, 30}, {30, 60, 60}, {30, 0, 30}};
    for (const Caso& c : casos) {
        fsFalso.Vistos.clear();
        // Each case starts again at 10:00:00, which keeps the time stamps in the expected file
        // names the same for all of them.
        fsRelogio.Ajusta(TRelogioTeste::Inicio());
        fsIntegrador.SetTimeout(c.Timeout);
        const QDateTime inicio = fsRelogio.Agora();
        QString mensagem;
        try {
            if (c.TimeOutComando < 0) {
                fsIntegrador.Clear();
                fsIntegrador.NomeComponente = "NF-e";
                fsIntegrador.SetNomeMetodo("NfeStatusServico2Soap12", true);
                fsIntegrador.Enviar(true);
            } else {
                fsIntegrador.ComandoIntegrador()->EnviaComando(4321, "Teste", c.TimeOutComando, "<x/>");
            }
        } catch (const EComandoIntegradorException& E) {
            // If nothing is thrown, the message stays empty and the comparison below fails.
            mensagem = E.Message();
        }
        const qint64 esperou = inicio.msecsTo(fsRelogio.Agora());
        EXPECT_EQ(mensagem, "Sem Resposta do Integrador");
        // Measured on the tests' clock, so a wait of 60 s costs no such real time. For 25 s the
        // accepted range is 25000 to 25499 ms.
        EXPECT_GE(esperou, c.Espera * 1000) << c.Timeout << " " << c.TimeOutComando;
        EXPECT_LT(esperou, c.Espera * 1000 + 500) << c.Timeout << " " << c.TimeOutComando;
        EXPECT_TRUE(fsIntegrador.ErroTimeout());
        EXPECT_EQ(Arquivos(fsEntrada), QStringList());
        // Not taken: written again about every 5 s, under the rewrite time.
        ASSERT_GE(fsFalso.Vistos.size(), c.Espera / 5 - 1);
        // The rewritten file keeps the first stamp and the session and gains the time of the
        // rewrite, 10:00:05, as -100005.
        if (c.TimeOutComando < 0)
            EXPECT_EQ(fsFalso.Vistos[1].Nome, "hnfestatusservico2soap12-20240315100000-4321-100005.xml");
        EXPECT_EQ(fsFalso.Vistos[1].Bytes, fsFalso.Vistos[0].Bytes);
        EXPECT_FALSE(fsFalso.ViuTmp);
    }
    EXPECT_TRUE(fsLog.contains("EComandoIntegradorException: Sem Resposta do Integrador"));
    // This name comes from the direct EnviaComando cases: the given name in lower case and the
    // session, without a time stamp. The log joins folder and file with a backslash.
    EXPECT_TRUE(fsLog.contains(QString::fromUtf8("Apagando arquivo não processado: ") + fsEntrada +
                               "\\teste-4321.xml"));
}

TEST_F(Integrador, RespostasDoIntegrador)
{
    struct Caso {
        QByteArray Conteudo;
        QByteArray Codigo;
        QString Resultado;  // "<todo>": the whole answer
        QString Erro;       // EIntegradorException
    };
    // Code EE gives back the whole answer even though it has a retorno field. With AP the field's
    // content is returned, or the bare text if there are no fields, or the whole answer if the
    // content is empty.
    const Caso casos[] = {
        {"<retorno>x</retorno>", "EE", "<todo>", ""},
        {"<retorno>1|2</retorno>", "AP", "1|2", ""},
        {"sem campos", "AP", "sem campos", ""},
        {"", "AP", "<todo>", ""},
        // An error group and nothing else to give.
        {"<Erro><Codigo>1</Codigo></Erro>", "AP", "", "<Erro><Codigo>1</Codigo></Erro>"},
    };
    for (const Caso& c : casos) {
        fsFalso.Responde = [&](int Sessao, const QByteArray&) {
            return IntegradorFalso::Resposta(Sessao, c.Conteudo, c.Codigo, !c.Conteudo.startsWith("<Erro>"));
        };
        fsIntegrador.Clear();
        fsIntegrador.SetNomeMetodo("Metodo");
        QString resultado;
        QString erro;
        try {
            resultado = fsIntegrador.Enviar(true);
        } catch (const EIntegradorException& E) {
            // On a throw, resultado keeps its empty value, which is what the error case expects.
            erro = E.Message();
        }
        const QString todo = QString::fromLatin1(IntegradorFalso::Resposta(4321, c.Conteudo, c.Codigo).trimmed());
        EXPECT_EQ(fsIntegrador.ErroResposta(), c.Erro);
        EXPECT_EQ(resultado, c.Resultado == "<todo>" ? todo : c.Resultado) << c.Conteudo.constData();
        EXPECT_EQ(erro, c.Erro) << c.Conteudo.constData();
        // The answer file is removed in every case, also when the send ends in an exception.
        EXPECT_EQ(Arquivos(fsSaida), QStringList());
    }
}

TEST_F(Integrador, ConsultaNumeroSessaoESessao)
{
    // Two numbers must not be mixed up: 7 is the session asked about and travels as the parameter,
    // while 4321 identifies this exchange.
    EXPECT_EQ(fsIntegrador.ConsultarNumeroSessaoIntegrador(7), "ok");
    ASSERT_EQ(fsFalso.Vistos.size(), 1);
    EXPECT_EQ(fsFalso.Vistos[0].Bytes,
              "<Integrador><Identificador><Valor>4321</Valor></Identificador>"
              "<Componente Nome=\"ConsultaNumeroSessao\"><Metodo Nome=\"numeroSessao\"><Parametros>"
              "<Parametro><Nome>numeroSessao</Nome><Valor>7</Valor></Parametro>"
              "</Parametros></Metodo></Componente></Integrador>");
    EXPECT_TRUE(fsFalso.Vistos[0].Nome.startsWith("numerosessao-20240315100000-4321"));

    // The number drawn, unless the handler gives one above 0.
    int troca = 0;
    fsIntegrador.OnGetNumeroSessao = [&](int& Numero) { Numero = troca; };
    EXPECT_EQ(fsIntegrador.GerarNumeroSessao(), 4321);
    troca = -3;
    EXPECT_EQ(fsIntegrador.GerarNumeroSessao(), 4321);
    troca = 55;
    EXPECT_EQ(fsIntegrador.GerarNumeroSessao(), 55);
    DefineSorteioCodigo({});
    // The handler has to go as well, or it would keep answering 55 and the real draw would not be
    // seen.
    fsIntegrador.OnGetNumeroSessao = nullptr;
    for (int i = 0; i < 50; ++i) {
        const int n = fsIntegrador.GerarNumeroSessao();
        EXPECT_TRUE(n >= 0 && n < 999999) << n;
    }

    fsIntegrador.Clear();
    fsIntegrador.NomeComponente = "X";
    // The inner try checks the text and throws again, so that EXPECT_THROW can still check the
    // type.
    EXPECT_THROW(
        {
            try {
                fsIntegrador.Enviar(true);
            } catch (const EIntegradorException& E) {
                EXPECT_EQ(E.Message(), QString::fromUtf8("NomeMetodo não definido"));
                throw;
            }
        },
        EIntegradorException);
    // The missing method name is noticed before anything is written to the input folder.
    EXPECT_EQ(Arquivos(fsEntrada), QStringList());
}

TEST_F(Integrador, PastasELog)
{
    TZIVoIntegrador novo;
    EXPECT_EQ(novo.PastaInput(), "C:\\Integrador\\Input\\");
    EXPECT_EQ(novo.PastaOutput(), "C:\\Integrador\\Output\\");
    EXPECT_EQ(novo.Timeout(), 30);
    // Spaces at both ends are cut and a closing backslash is added.
    novo.SetPastaInput("  D:\\Integ\\In ");
    EXPECT_EQ(novo.PastaInput(), "D:\\Integ\\In\\");
    novo.SetPastaInput("C:\\Integrador\\Input");

    // The default folders lie below the drive root.
    const QString entrada = CaminhoLocal("C:\\Integrador\\Input\\");
    const QString saida = CaminhoLocal("C:\\Integrador\\Output\\");
    QDir().mkpath(entrada);
    QDir().mkpath(saida);
    IntegradorFalso falso(entrada, saida);
    // The clock now wakes the fake of the default folders instead of the fixture's own.
    fsRelogio.AoDormir = [&](const QDateTime& Agora) { falso.Age(Agora); };
    novo.ArqLOG = TesteAmbiente::PastaTemporaria() + "/integrador.log";
    TesteAmbiente::Apaga(novo.ArqLOG);
    novo.SetNomeMetodo("M");
    EXPECT_EQ(novo.Enviar(true), "ok");
    ASSERT_EQ(falso.Vistos.size(), 1);

    // The log: each line with its time, CR LF, in the system code page.
    const QByteArray log = TesteAmbiente::LeArquivo(novo.ArqLOG);
    // The byte E3 is the letter ã in Windows-1252; in UTF-8 it would take two bytes.
    EXPECT_TRUE(log.startsWith("15/03/24 10:00:00:000 - Sess\xE3o: 4321, Dados: <Integrador>")) << log.left(60).constData();
    EXPECT_TRUE(log.endsWith(", Resposta: ok\r\n"));
    EXPECT_TRUE(log.contains("Criando arquivo: C:\\Integrador\\Input\\m-20240315100000-4321.tmp\r\n"));

    // A handler that takes the lines keeps them out of the file.
    TesteAmbiente::Apaga(novo.ArqLOG);
    novo.OnGravarLog = [](const QString&, bool& Tratado) { Tratado = true; };
    novo.Enviar(true);
    EXPECT_FALSE(QFile::exists(novo.ArqLOG));
}

// The same exchange on the computer's clock, the integrator on a thread of its own.
TEST(IntegradorTempoReal, ComandoERespostaEntreProcessos)
{
    // A null clock selects the computer's own, so the waits below take real time.
    TRelogio* anterior = InstalaRelogio(nullptr);
    const QString entrada = Pasta("real-entrada");
    const QString saida = Pasta("real-saida");
    IntegradorFalso falso(entrada, saida);
    falso.AtrasoMs = 300;
    std::atomic<bool> parar{false};
    std::thread fio([&] {
        while (!parar) {
            falso.Age(QDateTime::currentDateTime());
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    TZIVoIntegrador integrador;
    integrador.SetPastaInput(entrada);
    integrador.SetPastaOutput(saida);
    integrador.SetNomeMetodo("Real");
    const QString resposta = integrador.Enviar(true);
    // The thread uses falso and parar by reference, so it is stopped and joined before either goes
    // out of scope.
    parar = true;
    fio.join();
    InstalaRelogio(anterior);
    EXPECT_EQ(resposta, "ok");
    EXPECT_EQ(Arquivos(entrada), QStringList());
    EXPECT_EQ(Arquivos(saida), QStringList());
}

}  // namespace
