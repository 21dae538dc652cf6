/*
 * Exercises the program's self-update from the download to the copying over the installed files,
 * against a local HTTP server and temporary folders. Publica serves a signed version list and a
 * package and writes the Conexao.ini that points to them; RodaAtualizacao runs one Atualizacao
 * thread, which fills the update folder. Installing is a separate step, reached through
 * FormActivate or InstalaAtualizacao, with Relacao.txt as the list of files. The two steps meet in
 * the dates of Atualiza.dll (installed) and Relacao.txt (package), which VerificaAtualizacao
 * compares. What the thread sends to the screen shows only after EntregaEventos delivers it.
 */
#include "Ambiente.h"
#include "Caminhos.h"
#include "DialogosTeste.h"
#include "Globais.h"
#include "ImpressaoQt.h"
#include "LimiteGravacao.h"
#include "ServidorHttpTeste.h"
#include "BancoTeste.h"
#include "UAtualizacao.h"
#include "UCaixa.h"
#include "UDataModule.h"
#include "Aplicacao.h"
#include "Exception.h"
#include "Processos.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QMap>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <thread>

namespace {

using TesteAmbiente::EscreveArquivo;
using TesteAmbiente::LeArquivo;

// Runs a program; its standard output.
QByteArray Executa(const QString& Programa, const QStringList& Argumentos, const QByteArray& Entrada = QByteArray(),
                   const QString& Pasta = QString())
{
    QProcess p;
    if (!Pasta.isEmpty())
        p.setWorkingDirectory(Pasta);
    // start() only opens the process; the input written next is buffered by QProcess and reaches
    // the program once it runs.
    p.start(Programa, Argumentos);
    p.write(Entrada);
    // Ends the program's input. One that reads to the end, as openssl dgst does in Assina, would
    // otherwise wait until the 60 seconds run out.
    p.closeWriteChannel();
    const bool terminou = p.waitForFinished(60000);
    // A program that cannot be started also ends up here, because waitForFinished then returns
    // false. The check is an EXPECT because a function that returns a value cannot use ASSERT; the
    // caller goes on with whatever output there was.
    EXPECT_TRUE(terminou && p.exitCode() == 0) << Programa.toStdString() << ": " << p.readAllStandardError().toStdString();
    return p.readAllStandardOutput();
}

using TEntradas = QList<QPair<QString, QByteArray>>;

// Gives each test its own program folder, drive root, database, data module and sale screen. The
// key pair alone is shared by the whole suite.
class Atualiza : public ::testing::Test {
protected:
    // Makes one RSA key pair for the suite: Assina signs with privada.pem, and Publica names
    // publica.pem in Conexao.ini as the key to check against.
    static void SetUpTestSuite()
    {
        FChaves = new QTemporaryDir(TesteAmbiente::PastaTemporaria() + "/chaves-XXXXXX");
        Executa("openssl", {"genpkey", "-algorithm", "RSA", "-pkeyopt", "rsa_keygen_bits:2048", "-out",
                            FChaves->filePath("privada.pem")});
        Executa("openssl", {"pkey", "-in", FChaves->filePath("privada.pem"), "-pubout", "-out",
                            FChaves->filePath("publica.pem")});
    }
    static void TearDownTestSuite()
    {
        delete FChaves;
        FChaves = nullptr;
    }

    void SetUp() override
    {
        // Without valid folders the variables set below would point nowhere, so the test stops
        // before it changes the environment.
        ASSERT_TRUE(FPrograma.isValid() && FDrive.isValid());
        FProgramaAnterior = qgetenv("PDV_APP_DIR");
        FDriveAnterior = qgetenv("PDV_DRIVE_C");
        // Both variables are set before the data module and the screen are created, so the paths
        // these take from them already lie in the temporary folders.
        qputenv("PDV_APP_DIR", QFile::encodeName(FPrograma.path()));
        qputenv("PDV_DRIVE_C", QFile::encodeName(FDrive.path()));
        // The installation's restart script and shortcut: recorded, on a desktop of its own.
        FCasaAnterior = qgetenv("HOME");
        qputenv("HOME", QFile::encodeName(FDrive.filePath("casa")));
        // The replacement starts nothing: it notes the program's name and reports success. It
        // captures this, so TearDown has to put the former executor back before the fixture is
        // destroyed.
        FExecutorAnterior = InstalaExecutorProgramas([this](const QString& Programa, const QString&, bool) {
            Iniciados << Programa;
            return true;
        });
        // A global that outlives the test; the reset keeps one test's countdown from showing up in
        // the next.
        gTempoAtualizacao = QTime(0, 0, 0);
        // The sale screen reads the terminal configuration when it is created.
        ASSERT_NO_THROW(BancoTeste::Abre(BancoDados::bdFirebird, "local", TFDataModule::NomeConexao, true));
        // The data module comes before the screen and is deleted after it in TearDown.
        FDataModule = new TFDataModule;
        FDataModule->BancoPAF = "FIREBIRD";
        FCaixa = new TFCaixa;
    }
    void TearDown() override
    {
        // The reverse of the creation order. Events still queued are delivered before the
        // connection closes, and a test that has already deleted FDataModule leaves it null, which
        // delete accepts.
        delete FCaixa;
        delete FDataModule;
        EntregaEventos();
        BancoTeste::Fecha(TFDataModule::NomeConexao);
        qputenv("PDV_APP_DIR", FProgramaAnterior);
        qputenv("PDV_DRIVE_C", FDriveAnterior);
        qputenv("HOME", FCasaAnterior);
        InstalaExecutorProgramas(FExecutorAnterior);
        // An installation asks the application to terminate; the request is global and would still
        // stand in the following test.
        TAplicacao::CancelaTerminate();
    }

    // A file of the product folder "C:\QuellvarPDV\".
    QString Produto(const QString& Nome) const { return FDrive.filePath("QuellvarPDV/" + Nome); }
    // Atu("") gives the update folder itself, with a trailing slash.
    QString Atu(const QString& Nome) const { return Produto("Atualizacao/" + Nome); }
    QString Programa(const QString& Nome) const { return FPrograma.filePath(Nome); }

    static QByteArray Assina(const QByteArray& Dados)
    {
        // openssl reads the data from its standard input and writes the raw binary signature to
        // its output, so the bytes are signed exactly as given, line ends included.
        return Executa("openssl", {"dgst", "-sha256", "-sign", FChaves->filePath("privada.pem")}, Dados);
    }
    // A zip made by the zip program.
    static QByteArray Zip(const TEntradas& Entradas)
    {
        QTemporaryDir pasta(TesteAmbiente::PastaTemporaria() + "/zip-XXXXXX");
        // The options silence the program and leave out extra file attributes. The names are
        // relative to the working folder passed below, so "imgSplash/imgPrincipal.jpg" is stored
        // just like that, without the temporary path.
        QStringList nomes{"-q", "-X", "pacote.zip"};
        for (const auto& [nome, bytes] : Entradas) {
            EscreveArquivo(pasta.filePath(nome), bytes);
            nomes << nome;
        }
        Executa("zip", nomes, QByteArray(), pasta.path());
        return LeArquivo(pasta.filePath("pacote.zip"));
    }
    // A zip made by python's zipfile, which writes entry names as given ("../x").
    static QByteArray ZipPython(const TEntradas& Entradas)
    {
        QTemporaryDir pasta(TesteAmbiente::PastaTemporaria() + "/zip-XXXXXX");
        // The arguments after the script are the archive and then pairs of entry name and source
        // file. With two entries sys.argv[2] and [3] are the first pair, [4] and [5] the second,
        // hence the range from 2 in steps of 2.
        QStringList argumentos{"-c",
                               "import sys, zipfile\n"
                               "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
                               "    for i in range(2, len(sys.argv), 2):\n"
                               "        z.writestr(sys.argv[i], open(sys.argv[i + 1], 'rb').read())\n",
                               pasta.filePath("pacote.zip")};
        int n = 0;
        for (const auto& [nome, bytes] : Entradas) {
            // The contents go to files named 1, 2 and so on, because an entry name such as "../x"
            // used as a path would write outside the temporary folder.
            const QString arquivo = pasta.filePath(QString::number(++n));
            EscreveArquivo(arquivo, bytes);
            argumentos << nome << arquivo;
        }
        Executa("/usr/bin/python3", argumentos);
        return LeArquivo(pasta.filePath("pacote.zip"));
    }

    // The server of a version Data whose list names the SHA-256 of Pacote; it serves
    // Servido (by default Pacote itself) as the package.
    void Publica(ServidorHttpTeste& Servidor, const QByteArray& Data, const QByteArray& Pacote,
                 bool AssinaturaRuim = false, const QByteArray& Servido = QByteArray())
    {
        // One line, for example "20/03/2024|" followed by 64 hexadecimal digits and a line end.
        // The digest is of Pacote even when other bytes are served, which is how a test gets a
        // mismatch.
        const QByteArray lista = Data + "|" + QCryptographicHash::hash(Pacote, QCryptographicHash::Sha256).toHex() + "\r\n";
        QByteArray assinatura = Assina(lista);
        // Flips one bit of the signature and leaves the list as it was, so only the signature
        // check can fail.
        if (AssinaturaRuim)
            assinatura[10] = char(assinatura[10] ^ 0x01);
        Servidor.Serve("/Instalador/atuPDV.txt", lista);
        Servidor.Serve("/Instalador/atuPDV.txt.sig", assinatura);
        // Null and empty differ here: a null Servido means "serve Pacote". The name ends in .rar
        // although the tests serve zip and tar bytes under it.
        Servidor.Serve("/Instalador/AtualizacaoPDV.rar", Servido.isNull() ? Pacote : Servido);
        // Written last because it carries the running server's address. Each call overwrites the
        // file, so a loop over cases points to the server of the current case.
        EscreveArquivo(Programa("Conexao.ini"), "[SGBD]\r\nBD=FIREBIRD\r\n[ATUALIZACAO]\r\nSERVIDOR=" +
                                             Servidor.Endereco().toUtf8() + "/\r\nCHAVEPUBLICA=" +
                                             FChaves->filePath("publica.pem").toUtf8() + "\r\n");
    }

    // Delivers the calls queued to the GUI thread and the deferred deletions.
    static void EntregaEventos()
    {
        // Two calls, because outside a running event loop the first one leaves deferred deletions
        // in the queue. The queued calls go first, so a deletion they ask for is carried out too.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Runs one update thread to its end (it frees itself).
    void RodaAtualizacao()
    {
        // The QPointer turns null when the thread object is deleted, which is how the end of this
        // function can tell that it freed itself.
        QPointer<Atualizacao> thread = new Atualizacao;
        // The thread counts as running from its construction, before start().
        EXPECT_TRUE(Atualizacao::EmExecucao());
        thread->start();
        // The wait blocks the GUI thread, so the calls queued to the screen stay pending until
        // EntregaEventos. A failed ASSERT leaves this function only, not the test that called it.
        ASSERT_TRUE(thread->wait(60000));
        EntregaEventos();
        EXPECT_TRUE(thread.isNull());
        EXPECT_FALSE(Atualizacao::EmExecucao());
    }

    // Every file below the drive root and the program folder but the update folder's, with its bytes.
    QMap<QString, QByteArray> ForaDaAtualizacao() const
    {
        // Maps full path to content, so comparing two of these maps reveals files created, removed
        // or changed. Folders are not listed: an empty one makes no difference.
        QMap<QString, QByteArray> arquivos;
        for (const QString& raiz : {FDrive.path(), FPrograma.path()}) {
            QDirIterator it(raiz, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString arquivo = it.next();
                if (!arquivo.startsWith(Produto("Atualizacao/")))
                    arquivos[arquivo] = LeArquivo(arquivo);
            }
        }
        return arquivos;
    }

    // Lives from SetUpTestSuite to TearDownTestSuite; a static member, since the suite functions
    // have no fixture object.
    static QTemporaryDir* FChaves;
    // googletest builds a new fixture for each test, so both folders start empty and are deleted
    // with the object, after TearDown.
    QTemporaryDir FPrograma{TesteAmbiente::PastaTemporaria() + "/programa-XXXXXX"};
    QTemporaryDir FDrive{TesteAmbiente::PastaTemporaria() + "/drive-XXXXXX"};
    QByteArray FProgramaAnterior, FDriveAnterior, FCasaAnterior;
    TExecutorProgramas FExecutorAnterior;
    QStringList Iniciados;
};

QTemporaryDir* Atualiza::FChaves = nullptr;

// The first line holds the package's date in its second field; the lines after it name the files
// to install. The backslash stands for a folder separator: the entry ends up as
// imgSplash/imgPrincipal.jpg in the program folder.
const QByteArray cRelacao = "x|20/03/2024\r\nPDVNovo\r\nimgSplash\\imgPrincipal.jpg\r\n";

// Follows one update all the way: the thread downloads, checks and unpacks, then the activation of
// the screen asks the user and installs.
TEST_F(Atualiza, BaixaDescompactaEInstalaNaAtivacao)
{
    const QByteArray executavel = "programa novo\x01\x02", figura = "figura nova";
    const QByteArray pacote =
        Zip({{"Relacao.txt", cRelacao}, {"PDVNovo", executavel}, {"imgSplash/imgPrincipal.jpg", figura}});
    ServidorHttpTeste servidor;
    Publica(servidor, "20/03/2024", pacote);
    // Older than the 20/03/2024 published above, so there is something to download.
    EscreveArquivo(Produto("Atualiza.dll"), "01/03/2024\r\n");
    // Everything of an earlier run goes: files, folders (a stale file there could be
    // named by the new Relacao.txt without being in the verified package) and links,
    // which are removed without touching what they point to.
    EscreveArquivo(Atu("velho.txt"), "velho");
    EscreveArquivo(Atu("Guardada/dentro.txt"), "dentro");
    EscreveArquivo(Atu("imgSplash/imgVelha.jpg"), "figura velha");
    EscreveArquivo(FDrive.filePath("fora/alvo.txt"), "alvo");
    ASSERT_TRUE(QFile::link(FDrive.filePath("fora"), Atu("ligacao")));
    // The program file being replaced keeps its permissions.
    EscreveArquivo(Programa("PDVNovo"), "programa velho");
    QFile::setPermissions(Programa("PDVNovo"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    RodaAtualizacao();

    // The order matters: the list, then its signature, and the package only after both.
    EXPECT_EQ(servidor.Requisicoes(), QList<QByteArray>({"/Instalador/atuPDV.txt", "/Instalador/atuPDV.txt.sig",
                                                         "/Instalador/AtualizacaoPDV.rar"}));
    // The earlier leftovers are gone, while the package itself stays beside what was unpacked from
    // it. Sorting by name puts the capitals first, hence imgSplash at the end.
    EXPECT_EQ(QDir(Atu("")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
              QStringList({"AtualizacaoPDV.rar", "PDVNovo", "Relacao.txt", "imgSplash"}));
    EXPECT_EQ(LeArquivo(Atu("Relacao.txt")), cRelacao);
    EXPECT_EQ(LeArquivo(Atu("imgSplash/imgPrincipal.jpg")), figura);
    EXPECT_EQ(QDir(Atu("imgSplash")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"imgPrincipal.jpg"});
    EXPECT_EQ(LeArquivo(FDrive.filePath("fora/alvo.txt")), "alvo");
    // Downloading alone does not change the installed date: it is still 01/03/2024 against
    // 20/03/2024, so the update is on offer.
    EXPECT_TRUE(FDataModule->VerificaAtualizacao());
    // The countdown restarts at 59 minutes; the download's label is gone.
    EXPECT_TRUE(FCaixa->Timer5->isActive());
    EXPECT_EQ(gTempoAtualizacao, QTime(0, 59, 0));
    EXPECT_FALSE(FCaixa->Label6->isVisibleTo(FCaixa));
    EXPECT_EQ(FCaixa->Label6->text(), "");

    TDialogosRoteiro dialogos;
    dialogos.Mensagem(Dialogs::mrYes, "Existe uma atualização do Sistema, Deseja Efetuá-la Agora ?");
    // The download left the timer running. It is stopped here so that the later check shows that
    // an activation which installs does not start it again.
    FCaixa->Timer5->stop();
    FCaixa->FormActivate();
    ASSERT_EQ(dialogos.Mostrados().size(), 1);
    EXPECT_EQ(dialogos.Mostrados()[0].Titulo, "Aviso do Sistema...");
    EXPECT_EQ(LeArquivo(Programa("PDVNovo")), executavel);
    // The mask keeps the three owner bits (0x4000, 0x2000 and 0x1000). Qt also reports the current
    // user's own permissions in other bits, and these would spoil a plain comparison.
    EXPECT_EQ(QFile::permissions(Programa("PDVNovo")) & 0x7000, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(LeArquivo(Programa("imgSplash/imgPrincipal.jpg")), figura);
    // The installation records the package's date as the installed one, which is why the next
    // check finds nothing newer.
    EXPECT_TRUE(LeArquivo(Produto("Atualiza.dll")).startsWith("20/03/2024"));
    EXPECT_FALSE(FDataModule->VerificaAtualizacao());
    EXPECT_FALSE(FCaixa->Timer5->isActive());
    // No temporary copies left beside the program's files.
    EXPECT_EQ(QDir(Programa("")).entryList(QDir::Files, QDir::Name), QStringList({"Conexao.ini", "PDVNovo"}));
    // The replaced file kept in "Anteriores"; the program restarts through its script.
    EXPECT_EQ(LeArquivo(Produto("Anteriores/PDVNovo")), "programa velho");
    // The executor put in by SetUp saw this one program and did not run it.
    EXPECT_EQ(Iniciados, QStringList({Produto("Execute.sh")}));
    EXPECT_TRUE(TAplicacao::Terminated());
    EXPECT_TRUE(QFile::exists(FDrive.filePath("casa/Desktop/Cupom Fiscal.desktop")));
}

// The thread stops after the list and its signature when the published date is not later than the
// installed one.
TEST_F(Atualiza, SemVersaoMaisNovaNaoPedeOPacote)
{
    const QByteArray pacote = Zip({{"Relacao.txt", cRelacao}});
    struct Caso {
        const char* Nome;
        QByteArray Instalada;  // null: no Atualiza.dll
    };
    // Text after the date in Atualiza.dll does not count, as the first case shows. Without the
    // file the thread downloads nothing, whereas VerificaAtualizacao treats the same situation as
    // an update to install.
    const Caso casos[] = {
        {"datas iguais", "20/03/2024|outros\r\n"},
        {"instalada mais nova", "21/03/2024\r\n"},
        {"sem Atualiza.dll", QByteArray()},
    };
    for (const Caso& c : casos) {
        TesteAmbiente::Apaga(Produto("Atualiza.dll"));
        if (!c.Instalada.isNull())
            EscreveArquivo(Produto("Atualiza.dll"), c.Instalada);
        EscreveArquivo(Atu("velho.txt"), "velho");
        // A new server for each case, so the list of requests starts empty.
        ServidorHttpTeste servidor;
        Publica(servidor, "20/03/2024", pacote);
        RodaAtualizacao();
        EXPECT_EQ(servidor.Requisicoes(), QList<QByteArray>({"/Instalador/atuPDV.txt", "/Instalador/atuPDV.txt.sig"}))
            << c.Nome;
        // The update folder is cleared only when a package is going to be fetched; here the old
        // file survives.
        EXPECT_EQ(LeArquivo(Atu("velho.txt")), "velho") << c.Nome;
        EXPECT_FALSE(QFile::exists(Atu("Relacao.txt"))) << c.Nome;
        EXPECT_FALSE(FCaixa->Timer5->isActive()) << c.Nome;  // one check per start
    }
}

TEST_F(Atualiza, SemServidorConfiguradoNaoVerifica)
{
    ServidorHttpTeste servidor;
    EscreveArquivo(Programa("Conexao.ini"), "[SGBD]\r\nBD=FIREBIRD\r\n[ATUALIZACAO]\r\nSERVIDOR=\r\n");
    EscreveArquivo(Produto("Atualiza.dll"), "01/03/2024\r\n");
    // An update would be possible by the installed date, but SERVIDOR is empty: the thread ends
    // without a request, a message or a new countdown.
    RodaAtualizacao();
    EXPECT_TRUE(servidor.Requisicoes().isEmpty());
    EXPECT_FALSE(FCaixa->Label6->isVisibleTo(FCaixa));
    EXPECT_FALSE(FCaixa->Timer5->isActive());
}

// Each way a download can go wrong must leave the files outside the update folder unchanged,
// nothing on offer and the reason on the screen.
TEST_F(Atualiza, FalhaNaoDeixaNadaParaInstalar)
{
    const TEntradas arquivos{{"Relacao.txt", cRelacao}, {"PDVNovo", "novo"}};
    const QByteArray bom = Zip(arquivos);
    // Same length as the good package with one bit changed in the middle, so the digest is what
    // gives it away.
    QByteArray alterado = bom;
    alterado[alterado.size() / 2] = char(alterado[alterado.size() / 2] ^ 0x20);
    // Pacote is what the signed list vouches for and Servido what is sent in its place, if not
    // null. Motivo is a piece of the message that shows which check refused the package.
    struct Caso {
        const char* Nome;
        QByteArray Pacote;
        bool AssinaturaRuim;
        QByteArray Servido;
        bool Incompleto;
        const char* Motivo;
    };
    // In the two cases with odd entry names, and in the unreadable one, digest and signature are
    // right, so the refusal has to come from the unpacking. The valid entries before "../x" must
    // not remain either.
    const Caso casos[] = {
        {"um byte do pacote trocado", bom, false, alterado, false, "não confere"},
        {"assinatura ruim", bom, true, QByteArray(), false, "assinatura"},
        {"entrada \"../x\"", ZipPython({{"Relacao.txt", cRelacao}, {"PDVNovo", "novo"}, {"../x", "fora"}}), false,
         QByteArray(), false, "../x"},
        {"entrada absoluta", ZipPython({{"Relacao.txt", cRelacao}, {"/tmp/pdv-atualizacao-x", "fora"}}), false,
         QByteArray(), false, "/tmp/pdv-atualizacao-x"},
        {"pacote incompleto", bom, false, QByteArray(), true, "AtualizacaoPDV.rar"},
        {"pacote ilegível", "isto não é um pacote", false, QByteArray(), false, "pacote"},
    };
    for (const Caso& c : casos) {
        TesteAmbiente::Apaga(Atu(""));
        // A package left by an earlier run is not installed either.
        EscreveArquivo(Atu("Relacao.txt"), "x|30/03/2024\r\nPDVNovo\r\n");
        // The leftover list above is dated 30/03/2024, later than this, so VerificaAtualizacao
        // would return true if the failed run left it in place.
        EscreveArquivo(Produto("Atualiza.dll"), "01/03/2024\r\n");
        // Otherwise the label shown by the previous case would satisfy the visibility check below.
        FCaixa->Label6->hide();
        ServidorHttpTeste servidor;
        Publica(servidor, "20/03/2024", c.Pacote, c.AssinaturaRuim, c.Servido);
        // Replaces the package set by Publica with its first half and the number of bytes still
        // owed. For 301 bytes that is 150 sent and 151 missing, so the parts add up for odd sizes
        // too.
        if (c.Incompleto)
            servidor.ServeIncompleto("/Instalador/AtualizacaoPDV.rar", c.Pacote.left(c.Pacote.size() / 2),
                                     int(c.Pacote.size() - c.Pacote.size() / 2));
        // Taken after Publica, which itself writes Conexao.ini in the program folder.
        const auto antes = ForaDaAtualizacao();

        RodaAtualizacao();

        EXPECT_EQ(ForaDaAtualizacao(), antes) << c.Nome;
        EXPECT_FALSE(QFile::exists(Atu("Relacao.txt"))) << c.Nome;
        // Seen from .descompactando, "../x" would land in the update folder, which
        // ForaDaAtualizacao leaves out, so it needs a check of its own. The same goes for the
        // absolute name in /tmp.
        EXPECT_FALSE(QFile::exists(Atu("x"))) << c.Nome;
        EXPECT_FALSE(QFile::exists(Atu(".descompactando"))) << c.Nome;
        EXPECT_FALSE(QFile::exists("/tmp/pdv-atualizacao-x")) << c.Nome;
        EXPECT_FALSE(FDataModule->VerificaAtualizacao()) << c.Nome;
        EXPECT_TRUE(FCaixa->Label6->text().startsWith("Falha na Atualização: ")) << c.Nome;
        EXPECT_TRUE(FCaixa->Label6->text().contains(c.Motivo)) << c.Nome << ": " << FCaixa->Label6->text().toStdString();
        EXPECT_TRUE(FCaixa->Label6->isVisibleTo(FCaixa)) << c.Nome;
        EXPECT_FALSE(FCaixa->Timer5->isActive()) << c.Nome;
    }
}

// Caps on what the server sends: a version list past 64 KiB is not downloaded whole,
// and a package whose file would pass 512 MiB once unpacked (a sparse tar of a few
// KiB here) is refused before that file is written; neither leaves anything to install.
TEST_F(Atualiza, LimitesDeTamanho)
{
    QTemporaryDir pasta(TesteAmbiente::PastaTemporaria() + "/tar-XXXXXX");
    EscreveArquivo(pasta.filePath("Relacao.txt"), cRelacao);
    {
        // The inner block closes the file, so its last byte is on disk before tar reads it.
        QFile f(pasta.filePath("PDVNovo"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Seeking past the end and writing one byte gives 513 * 1024 * 1024 + 1 = 537919489 bytes,
        // above the limit of 536870912, with hardly any disk space used.
        ASSERT_TRUE(f.seek(513LL * 1024 * 1024));
        ASSERT_EQ(f.write("x"), 1);
    }
    // With -S tar records the hole instead of its zeros; without it the archive would exceed 513
    // MiB and the size check below would fail.
    Executa("tar", {"-S", "-cf", "pacote.tar", "Relacao.txt", "PDVNovo"}, QByteArray(), pasta.path());
    const QByteArray esparso = LeArquivo(pasta.filePath("pacote.tar"));
    ASSERT_LT(esparso.size(), 1024 * 1024);

    struct Caso {
        const char* Nome;
        QByteArray Pacote;
        bool ListaGrande;
        const char* Motivo;
    };
    const Caso casos[] = {
        {"lista de versões grande demais", Zip({{"Relacao.txt", cRelacao}}), true, "tamanho máximo de 65536 bytes"},
        {"arquivo do pacote grande demais", esparso, false, "PDVNovo do pacote passa do tamanho máximo"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        TesteAmbiente::Apaga(Atu(""));
        EscreveArquivo(Produto("Atualiza.dll"), "01/03/2024\r\n");
        ServidorHttpTeste servidor;
        Publica(servidor, "20/03/2024", c.Pacote);
        // The list becomes 11 + 65536 + 2 = 65549 bytes, just over the limit of 65536. The
        // signature served is still that of the short list, yet the message expected is about the
        // size, so the limit acts first.
        if (c.ListaGrande)
            servidor.Serve("/Instalador/atuPDV.txt", "20/03/2024|" + QByteArray(64 * 1024, 'a') + "\r\n");
        RodaAtualizacao();
        EXPECT_FALSE(QFile::exists(Atu("Relacao.txt")));
        EXPECT_FALSE(QFile::exists(Atu("PDVNovo")));
        EXPECT_FALSE(QFile::exists(Atu(".descompactando")));
        EXPECT_FALSE(FDataModule->VerificaAtualizacao());
        EXPECT_TRUE(FCaixa->Label6->text().startsWith("Falha na Atualização: "));
        EXPECT_TRUE(FCaixa->Label6->text().contains(c.Motivo)) << FCaixa->Label6->text().toStdString();
    }
    // The component's cap does not outlive the update.
    EXPECT_EQ(FDataModule->fZIVoDownload.TamanhoMaximo, 0);
}

// The update is on offer only when the date in the second field of Relacao.txt is later than the
// one in Atualiza.dll. A missing field, an empty file or an impossible date gives false instead of
// an exception.
TEST_F(Atualiza, VerificaAtualizacao)
{
    struct Caso {
        const char* Nome;
        QByteArray Instalada;  // null: no Atualiza.dll
        QByteArray Relacao;    // null: no Relacao.txt
        bool Esperado;
    };
    const Caso casos[] = {
        {"pacote mais novo", "01/03/2024|1.0\r\n", "x|20/03/2024\r\nPDV\r\n", true},
        {"sem Atualiza.dll", QByteArray(), "x|20/03/2024\r\n", true},
        {"datas iguais", "20/03/2024\r\n", "x|20/03/2024\r\n", false},
        {"pacote mais velho", "21/03/2024\r\n", "x|20/03/2024\r\n", false},
        {"Relacao.txt sem segundo campo", "01/03/2024\r\n", "20/03/2024\r\nPDV\r\n", false},
        {"sem Relacao.txt", "01/03/2024\r\n", QByteArray(), false},
        {"data que não converte", "01/03/2024\r\n", "x|32/03/2024\r\n", false},
        {"Atualiza.dll vazio", "", "x|20/03/2024\r\n", false},
    };
    for (const Caso& c : casos) {
        TesteAmbiente::Apaga(Produto("Atualiza.dll"));
        TesteAmbiente::Apaga(Atu("Relacao.txt"));
        // An empty array is not a null one: the last case writes an empty Atualiza.dll, while
        // QByteArray() leaves the file out.
        if (!c.Instalada.isNull())
            EscreveArquivo(Produto("Atualiza.dll"), c.Instalada);
        if (!c.Relacao.isNull())
            EscreveArquivo(Atu("Relacao.txt"), c.Relacao);
        EXPECT_EQ(FDataModule->VerificaAtualizacao(), c.Esperado) << c.Nome;
        // A missing Atualiza.dll is created by the check with a date so old that the package
        // counts as newer.
        if (c.Instalada.isNull()) {
            EXPECT_EQ(LeArquivo(Produto("Atualiza.dll")), "01/01/1839\r\n") << c.Nome;
        }
    }
}

// The names in Relacao.txt are checked again at installation, whatever the unpacking let through:
// here the list is written straight into the update folder.
TEST_F(Atualiza, InstalacaoRecusaNomesInseguros)
{
    struct Caso {
        const char* Nome;
        QByteArray Linha;
        const char* Motivo;
    };
    const Caso casos[] = {
        {"..", "..\\fora.txt", "recusado"},
        {"caminho absoluto", "/tmp/fora.txt", "recusado"},
        {"unidade", "C:\\fora.txt", "recusado"},
        {"arquivo ausente", "naoveio.txt", "não encontrado"},
    };
    for (const Caso& c : casos) {
        EscreveArquivo(Produto("Atualiza.dll"), "01/03/2024\r\n");
        EscreveArquivo(Atu("PDVNovo"), "novo");
        // PDVNovo is a good entry and comes before the bad one. That it is not copied either shows
        // that the whole list is checked before the first copy.
        EscreveArquivo(Atu("Relacao.txt"), "x|20/03/2024\r\nPDVNovo\r\n" + c.Linha + "\r\n");
        const auto antes = ForaDaAtualizacao();
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrYes, "Existe uma atualização do Sistema, Deseja Efetuá-la Agora ?");
        // Started from the screen, a failed installation ends as text in Label6 and not as an
        // exception.
        FCaixa->FormActivate();
        EXPECT_EQ(ForaDaAtualizacao(), antes) << c.Nome;  // nothing copied, Atualiza.dll as it was
        EXPECT_TRUE(FCaixa->Label6->text().startsWith("Falha na Atualização: ")) << c.Nome;
        EXPECT_TRUE(FCaixa->Label6->text().contains(c.Motivo)) << c.Nome;
    }
}

// An install cut off half-way (the file size limit stands in for a crash or a full
// disk while the new files are copied) leaves the old version whole, with its date, so
// the update is offered again; done again, it completes.
TEST_F(Atualiza, InstalacaoInterrompidaDeixaAVersaoAnterior)
{
    // 14 bytes 200 times make 2800, and the limit below is half of that, 1400. The old file has 5
    // bytes and fits within the limit, so it is the writing of the new one that is cut off.
    const QByteArray novo = QByteArray("novo programa ").repeated(200);
    EscreveArquivo(Produto("Atualiza.dll"), "01/03/2024\r\n");
    EscreveArquivo(Programa("PDVNovo"), "velho");
    EscreveArquivo(Atu("PDVNovo"), novo);
    EscreveArquivo(Atu("Relacao.txt"), "x|20/03/2024\r\nPDVNovo\r\n");
    const auto antes = ForaDaAtualizacao();
    {
        // (The installation itself: the screen's reconnection after the failure would
        // hit the limit too.)
        TLimiteGravacao corte(rlim_t(novo.size() / 2));
        EXPECT_THROW(InstalaAtualizacao(), Exception);
    }
    // The old file and the old date, nothing half written ("Anteriores" made empty).
    TesteAmbiente::Apaga(Produto("Anteriores"));
    EXPECT_EQ(ForaDaAtualizacao(), antes);
    EXPECT_TRUE(FDataModule->VerificaAtualizacao());

    // Refills the update folder, so the second attempt does not depend on what the first one left
    // there. The write limit ended with the block above.
    EscreveArquivo(Atu("PDVNovo"), novo);
    EscreveArquivo(Atu("Relacao.txt"), "x|20/03/2024\r\nPDVNovo\r\n");
    InstalaAtualizacao();
    EXPECT_EQ(LeArquivo(Programa("PDVNovo")), novo);
    EXPECT_EQ(LeArquivo(Produto("Atualiza.dll")), "20/03/2024\r\n");
    EXPECT_FALSE(FDataModule->VerificaAtualizacao());
}

// Shows both outcomes of an activation without installation: a refusal starts no countdown, while
// having nothing to install starts the one that leads to the thread.
TEST_F(Atualiza, AtivacaoSemAtualizacaoIniciaAContagem)
{
    // "No" installs nothing.
    EscreveArquivo(Produto("Atualiza.dll"), "01/03/2024\r\n");
    EscreveArquivo(Atu("PDVNovo"), "novo");
    EscreveArquivo(Atu("Relacao.txt"), "x|20/03/2024\r\nPDVNovo\r\n");
    {
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrNo, "Existe uma atualização do Sistema, Deseja Efetuá-la Agora ?");
        FCaixa->FormActivate();
    }
    EXPECT_FALSE(QFile::exists(Programa("PDVNovo")));
    EXPECT_FALSE(FCaixa->Timer5->isActive());

    // Nothing to install: the countdown starts at 5 seconds and the thread at 0.
    TesteAmbiente::Apaga(Atu("Relacao.txt"));
    FCaixa->FormActivate();
    EXPECT_TRUE(FCaixa->Timer5->isActive());
    EXPECT_EQ(FCaixa->Timer5->interval(), 1000);
    EXPECT_EQ(gTempoAtualizacao, QTime(0, 0, 5));
    // The timer's handler is called by hand, so no real seconds pass. Four calls take the time
    // from 5 to 1; the fifth reaches zero, stops the timer and starts the thread.
    for (int i = 4; i >= 1; --i) {
        FCaixa->Timer5Timer();
        EXPECT_EQ(gTempoAtualizacao, QTime(0, 0, i));
        EXPECT_FALSE(Atualizacao::EmExecucao());
    }
    FCaixa->Timer5Timer();
    EXPECT_FALSE(FCaixa->Timer5->isActive());
    EXPECT_TRUE(Atualizacao::EmExecucao());
    // (No server configured: it ends at once.) The data module waits for it when freed.
    delete FDataModule;
    // TearDown deletes this pointer again; null makes that harmless.
    FDataModule = nullptr;
    EntregaEventos();
    EXPECT_FALSE(Atualizacao::EmExecucao());
}

// The download component's events may come from the update thread, so their handlers must queue
// changes to Label6 instead of touching it directly.
TEST_F(Atualiza, EventosDoDownloadNoLabel6PelaThreadDaTela)
{
    FCaixa->Label6->setText("Atualizações");
    // Runs the event on another thread and waits for its end. The handler has then returned, but
    // its queued call has not run yet.
    const auto naOutraThread = [](auto Evento) {
        std::thread t(Evento);
        t.join();
    };
    struct Caso {
        const char* Nome;
        std::function<void()> Evento;
        QString Texto;
        bool Visivel;
    };
    TZIVoDownload parado;
    // The cases run in order on the same label, so those that change nothing expect the text of
    // the one before. Bytes are shown in KB, 131072 as 128 and 2621440 as 2.560, and 3725 seconds
    // as 01:02:05. The point for thousands appears in the sizes but not in the speed.
    const Caso casos[] = {
        {"monitor", [] { FDataModule->fZIVoDownloadHookMonitor(nullptr, 131072, 65536, 12.5, 9, 9, 3725); },
         "Baixando Atualização: 64 / 128 KB  -  12,50 KB/s  -  01:02:05", false},
        {"milhares", [] { FDataModule->fZIVoDownloadHookMonitor(nullptr, 2621440, 1310720, 1024, 0, 0, 59); },
         "Baixando Atualização: 1.280 / 2.560 KB  -  1024,00 KB/s  -  00:00:59", false},
        {"conexão: nada", [] { FDataModule->fZIVoDownloadHookStatus(nullptr, HR_Connect, 0, 0); },
         "Baixando Atualização: 1.280 / 2.560 KB  -  1024,00 KB/s  -  00:00:59", false},
        {"bytes lidos", [] { FDataModule->fZIVoDownloadHookStatus(nullptr, HR_ReadCount, 10, 5); }, "Baixando...", true},
        {"fim sem download", [&parado] { FDataModule->fZIVoDownloadAfterDownload(&parado); }, "Baixando...", true},
    };
    QString anterior = FCaixa->Label6->text();
    for (const Caso& c : casos) {
        naOutraThread(c.Evento);
        // Nothing changes until the GUI thread runs the queued call.
        EXPECT_EQ(FCaixa->Label6->text(), anterior) << c.Nome;
        EntregaEventos();
        EXPECT_EQ(FCaixa->Label6->text(), c.Texto) << c.Nome;
        EXPECT_EQ(FCaixa->Label6->isVisibleTo(FCaixa), c.Visivel) << c.Nome;
        anterior = c.Texto;
    }
}

// Here real window activations reach the screen, unlike the tests that call FormActivate directly,
// where a second call checks again.
TEST_F(Atualiza, SoAPrimeiraAtivacaoDaTelaVerifica)
{
    FCaixa->show();
    FCaixa->activateWindow();
    // Activation arrives as events, so up to ten rounds are processed until the timer shows that
    // it was handled.
    for (int i = 0; i < 10 && !FCaixa->Timer5->isActive(); ++i)
        QCoreApplication::processEvents();
    ASSERT_TRUE(FCaixa->Timer5->isActive());
    EXPECT_EQ(gTempoAtualizacao, QTime(0, 0, 5));
    // Proof that the check ran: VerificaAtualizacao creates the missing file with this date.
    EXPECT_EQ(LeArquivo(Produto("Atualiza.dll")), "01/01/1839\r\n");

    // Back from another window: the countdown goes on where it was.
    FCaixa->Timer5Timer();
    QWidget outra;
    outra.show();
    outra.activateWindow();
    QCoreApplication::processEvents();
    outra.close();
    FCaixa->activateWindow();
    QCoreApplication::processEvents();
    // If the screen had not become active again, the check below would prove nothing.
    ASSERT_TRUE(FCaixa->isActiveWindow());
    EntregaEventos();
    // One tick took the 5 seconds to 4; another check on reactivation would have set them back to
    // 5.
    EXPECT_EQ(gTempoAtualizacao, QTime(0, 0, 4));
    FCaixa->Timer5->stop();
}

}  // namespace
