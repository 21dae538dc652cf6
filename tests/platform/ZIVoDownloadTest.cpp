/*
 * Exercises TZIVoDownload against local servers and checks what it leaves behind: the file on
 * disk, the order of its events, its status and the requests it sent. Plain HTTP tests set paths
 * on a ServidorHttpTeste, configure the downloader, call Download and then compare folder and
 * server log. Failing cases expect an exception, a stopped status and a folder identical to the
 * one before the call. The TLS test starts an openssl process instead, on a port picked by
 * PortaLivre and probed with Aceita until it answers.
 */
#include "ZIVoDownload.h"

#include "Ambiente.h"
#include "Caminhos.h"
#include "ImpressaoQt.h"
#include "ServidorHttpTeste.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using TesteAmbiente::EscreveArquivo;
using TesteAmbiente::LeArquivo;

// What the events reported.
struct TEventos {
    QStringList Ordem;  // "status:<reason>", "monitor", "after:<status>"
    qint64 UltimoTotal = -1, UltimoBaixado = -1;
    double UltimaVelocidade = -1;
    int UltimoSec = -1;
    QList<qint64> Lidos;  // BytesDownloaded of each HR_ReadCount

    // The handlers capture this, so the recorder must stay at the same address for as long as D
    // can raise events.
    void Liga(TZIVoDownload& D)
    {
        D.OnHookStatus = [this](TZIVoDownload*, TZIVoHookReason R, qint64, qint64 Baixados) {
            Ordem << QStringLiteral("status:%1").arg(int(R));
            if (R == HR_ReadCount)
                Lidos << Baixados;
        };
        D.OnHookMonitor = [this](TZIVoDownload*, qint64 Total, qint64 Baixados, double Velocidade, int, int, int Sec) {
            Ordem << QStringLiteral("monitor");
            UltimoTotal = Total;
            UltimoBaixado = Baixados;
            UltimaVelocidade = Velocidade;
            UltimoSec = Sec;
        };
        D.OnAfterDownload = [this](TZIVoDownload* S) { Ordem << QStringLiteral("after:%1").arg(int(S->Status())); };
    }
};

// A loopback port where nothing listens (right now).
quint16 PortaLivre()
{
    // The zeroed address leaves port 0, which makes bind pick a free port; getsockname then reads
    // the number back. The socket is closed before returning, so another process can take the port
    // before the caller uses it.
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in e{};
    e.sin_family = AF_INET;
    e.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t t = sizeof e;
    ::bind(s, reinterpret_cast<sockaddr*>(&e), sizeof e);
    ::getsockname(s, reinterpret_cast<sockaddr*>(&e), &t);
    ::close(s);
    return ntohs(e.sin_port);
}

// True when something accepts connections on the loopback port.
bool Aceita(quint16 Porta)
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in e{};
    e.sin_family = AF_INET;
    e.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    e.sin_port = htons(Porta);
    const bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&e), sizeof e) == 0;
    ::close(s);
    return ok;
}

// A folder of its own under the run's drive root.
QString PastaNova(const QString& Nome)
{
    const QString pasta = PastaDriveC() + Nome + u'/';
    // The failure test reuses one folder name for each row and compares the whole listing, so
    // leftovers of the previous row would break the next.
    TesteAmbiente::Apaga(pasta);
    return pasta;
}

}  // namespace

TEST(ZIVoDownload, BaixaNaPastaComONomeDaUrlERelataOProgresso)
{
    QByteArray corpo;
    // The letters repeat every 26 bytes, which doesn't divide the 16384 buffer (630 rounds and 4
    // left over), so a lost or repeated block of that size shifts the text and fails the
    // comparison.
    for (int i = 0; i < 300000; ++i)
        corpo += char('a' + i % 26);
    ServidorHttpTeste servidor;
    servidor.Serve("/Instalador/AtualizacaoPDV.rar", corpo);
    PastaNova("Baixa");

    TZIVoDownload d;
    TEventos ev;
    ev.Liga(d);
    d.TamanhoBuffer = 16384;
    d.PastaDestino = "C:\\Baixa\\Sub\\";  // created when missing, below the drive root
    d.URL = servidor.Endereco() + "/Instalador/AtualizacaoPDV.rar";
    d.Download();

    const QString arquivo = PastaDriveC() + "Baixa/Sub/AtualizacaoPDV.rar";
    EXPECT_EQ(d.ArquivoBaixado(), arquivo);
    EXPECT_TRUE(LeArquivo(arquivo) == corpo);
    // Hidden files are listed too, so a temporary file left beside the result fails the test even
    // if its name starts with a dot.
    EXPECT_EQ(QDir(PastaDriveC() + "Baixa/Sub").entryList(QDir::Files | QDir::Hidden), QStringList{"AtualizacaoPDV.rar"});
    EXPECT_EQ(d.Status(), stStop);
    EXPECT_EQ(servidor.Requisicoes(), QList<QByteArray>{"/Instalador/AtualizacaoPDV.rar"});

    // Connect first; blocks read in rising counts up to the whole size; a last
    // monitor at the end; after-download while still downloading.
    ASSERT_GE(ev.Ordem.size(), 5);
    // These strings hold enum values as integers, so renumbering the hook reasons or the status
    // values breaks them.
    EXPECT_EQ(ev.Ordem.first(), "status:0");
    EXPECT_EQ(ev.Ordem.mid(ev.Ordem.size() - 3), QStringList({"monitor", "status:2", "after:1"}));
    // Must be an ASSERT, because last() below may not be called on an empty list.
    ASSERT_FALSE(ev.Lidos.isEmpty());
    EXPECT_TRUE(std::is_sorted(ev.Lidos.begin(), ev.Lidos.end()));
    EXPECT_EQ(ev.Lidos.last(), corpo.size());
    EXPECT_EQ(ev.UltimoTotal, corpo.size());
    EXPECT_EQ(ev.UltimoBaixado, corpo.size());
    EXPECT_GT(ev.UltimaVelocidade, 0);
    EXPECT_EQ(ev.UltimoSec, 0);  // nothing left

    // ArquivoDestino names the file.
    d.ArquivoDestino = "outro.bin";
    d.Download();
    EXPECT_TRUE(LeArquivo(PastaDriveC() + "Baixa/Sub/outro.bin") == corpo);
}

TEST(ZIVoDownload, FalhaLevantaEDeixaAPastaComoEstava)
{
    ServidorHttpTeste servidor;
    servidor.ServeIncompleto("/curto.txt", "metade", 100);
    servidor.Serve("/falha-evento.txt", "conteudo novo");
    servidor.Serve("/cancelado.txt", "conteudo novo");
    // 65537 bytes, one more than the 65536 limit in its row, so the check is tested right at its
    // edge.
    servidor.Serve("/grande.txt", QByteArray(64 * 1024 + 1, 'g'));
    const quint16 portaFechada = PortaLivre();
    struct Caso {
        const char* Nome;
        QString Url;
        const char* Arquivo;    // the file that must stay as it was
        const char* Mensagem;   // part of the message
        int Evento;             // 0 none, 1 the status event raises, 2 the status event cancels
        // Rows that omit it assign 0, and the event rows still get to read their 13-byte bodies,
        // so 0 doesn't work as a limit of zero bytes.
        qint64 Maximo = 0;      // TamanhoMaximo
    };
    const QString base = servidor.Endereco();
    // An empty Arquivo marks URLs that give no usable file name; there the folder must end up
    // empty. %2E%2E decodes to "..", which would point at the parent folder if taken as a name.
    const Caso casos[] = {
        {"HTTP 404", base + "/nao-existe.txt", "nao-existe.txt", "HTTP 404", 0},
        {"transferência incompleta", base + "/curto.txt", "curto.txt", "curto.txt", 0},
        {"conexão recusada", QStringLiteral("http://127.0.0.1:%1/x.txt").arg(portaFechada), "x.txt", "127.0.0.1", 0},
        {"sem nome de arquivo", base + "/", "", "nome de arquivo", 0},
        {"nome de arquivo \"..\"", base + "/a/%2E%2E", "", "nome de arquivo", 0},
        {"protocolo file", "file:///etc/passwd", "passwd", "inválido", 0},
        {"evento levanta", base + "/falha-evento.txt", "falha-evento.txt", "do evento", 1},
        {"cancelado no evento", base + "/cancelado.txt", "cancelado.txt", "cancelado", 2},
        {"maior que o limite", base + "/grande.txt", "grande.txt", "passa do tamanho máximo de 65536 bytes", 0, 64 * 1024},
    };
    for (const Caso& c : casos) {
        const QString pasta = PastaNova("Falha");
        if (*c.Arquivo)
            EscreveArquivo(pasta + c.Arquivo, "versão anterior");
        TZIVoDownload d;
        TEventos ev;
        ev.Liga(d);
        // Replaces the recorder's status handler, so these rows log no "status" entries. The
        // after-download handler stays connected, which keeps the "after:1" check below
        // meaningful.
        if (c.Evento)
            d.OnHookStatus = [&d, &c](TZIVoDownload*, TZIVoHookReason R, qint64, qint64) {
                // Acts only once data has been read, so the failure strikes in the middle of a
                // transfer and not before it.
                if (R != HR_ReadCount)
                    return;
                if (c.Evento == 1)
                    throw Exception("falha do evento");
                d.Cancela();
            };
        d.PastaDestino = pasta;
        d.URL = c.Url;
        d.TamanhoMaximo = c.Maximo;
        try {
            d.Download();
            ADD_FAILURE() << c.Nome << ": no exception";
        } catch (const Exception& e) {
            // The base class is caught because the event handler throws a plain Exception, not an
            // EZIVoDownload.
            EXPECT_TRUE(e.Message().contains(c.Mensagem)) << c.Nome << ": " << e.Message().toStdString();
        }
        EXPECT_EQ(d.Status(), stStop) << c.Nome;
        EXPECT_FALSE(ev.Ordem.contains("after:1")) << c.Nome;
        // The listing must hold the earlier file alone, so a partial download under another name
        // also fails.
        const QStringList esperado = *c.Arquivo ? QStringList{c.Arquivo} : QStringList{};
        EXPECT_EQ(QDir(pasta).entryList(QDir::Files | QDir::Hidden), esperado) << c.Nome;
        if (*c.Arquivo) {
            EXPECT_EQ(LeArquivo(pasta + c.Arquivo), "versão anterior") << c.Nome;
        }
    }
    EXPECT_FALSE(servidor.Requisicoes().contains("/etc/passwd"));
}

TEST(ZIVoDownload, CanceladoAntesNaoPedeNadaAteSerLiberado)
{
    ServidorHttpTeste servidor;
    servidor.Serve("/a.txt", "A");
    TZIVoDownload d;
    d.PastaDestino = PastaNova("Cancela");
    d.URL = servidor.Endereco() + "/a.txt";
    // A cancel made before Download must survive its start; only Cancela(false) lets the same
    // object download again.
    d.Cancela();
    EXPECT_THROW(d.Download(), EZIVoDownload);
    EXPECT_TRUE(servidor.Requisicoes().isEmpty());
    d.Cancela(false);
    d.Download();
    EXPECT_EQ(LeArquivo(d.ArquivoBaixado()), "A");
}

TEST(ZIVoDownload, UsaOProxyConfigurado)
{
    // The proxy receives the request with the whole address.
    ServidorHttpTeste proxy;
    // The key is the absolute URL because an HTTP proxy gets that form in the request line. Names
    // under .invalid never resolve, so a direct connection couldn't pass this test.
    proxy.Serve("http://atualizacao.invalid/Instalador/atuPDV.txt", "20/03/2024|x");
    TZIVoDownload d;
    d.ProxyHost = "127.0.0.1";
    d.ProxyPort = proxy.Endereco().section(':', -1);
    d.PastaDestino = PastaNova("Proxy");
    d.URL = "http://atualizacao.invalid/Instalador/atuPDV.txt";
    d.Download();
    EXPECT_EQ(LeArquivo(d.ArquivoBaixado()), "20/03/2024|x");
    EXPECT_EQ(proxy.Requisicoes(), QList<QByteArray>{"http://atualizacao.invalid/Instalador/atuPDV.txt"});
}

TEST(ZIVoDownload, HttpsComCertificadoNaoConfiavelFalha)
{
    // openssl s_server with a certificate made now, trusted by nobody.
    QTemporaryDir pasta(TesteAmbiente::PastaTemporaria() + "/tls-XXXXXX");
    ASSERT_TRUE(pasta.isValid());
    QProcess req;
    // With -nodes the key is written without a passphrase, so s_server can load it without
    // prompting.
    req.start("openssl", {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes", "-subj",
                          "/CN=127.0.0.1", "-days", "1", "-keyout", pasta.filePath("k.pem"), "-out",
                          pasta.filePath("c.pem")});
    ASSERT_TRUE(req.waitForFinished(30000));
    ASSERT_EQ(req.exitCode(), 0) << req.readAllStandardError().toStdString();

    quint16 porta = 0;
    QProcess servidor;
    // The port may be taken between PortaLivre and the server's own bind, so each of up to five
    // attempts picks a new one.
    for (int tentativa = 0; tentativa < 5 && servidor.state() != QProcess::Running; ++tentativa) {
        porta = PortaLivre();
        servidor.start("openssl", {"s_server", "-accept", QStringLiteral("127.0.0.1:%1").arg(porta), "-cert",
                                   pasta.filePath("c.pem"), "-key", pasta.filePath("k.pem"), "-www", "-quiet"});
        servidor.waitForStarted(5000);
        // Ready once it accepts connections.
        bool pronto = false;
        // Waits about 5 seconds at most (100 pauses of 50 ms) and stops early if the process
        // exits.
        for (int i = 0; i < 100 && !pronto && servidor.state() == QProcess::Running; ++i) {
            pronto = Aceita(porta);
            if (!pronto)
                QThread::msleep(50);
        }
        // Waiting for the end takes the process out of Running; otherwise the loop would stop with
        // a server that never answered.
        if (!pronto)
            servidor.kill(), servidor.waitForFinished(5000);
    }
    ASSERT_EQ(servidor.state(), QProcess::Running);

    TZIVoDownload d;
    d.PastaDestino = PastaNova("Tls");
    d.URL = QStringLiteral("https://127.0.0.1:%1/atuPDV.txt").arg(porta);
    try {
        d.Download();
        ADD_FAILURE() << "an untrusted certificate was accepted";
    } catch (const EZIVoDownload& e) {
        // Checking the text separates a certificate refusal from other failures, such as a refused
        // connection.
        EXPECT_TRUE(e.Message().contains("certificate", Qt::CaseInsensitive)) << e.Message().toStdString();
    }
    EXPECT_FALSE(QFile::exists(PastaDriveC() + "Tls/atuPDV.txt"));
    servidor.kill();
    servidor.waitForFinished(5000);
}
