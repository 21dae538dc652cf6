// The program itself, started as a till starts it, ended by the signals of a shutdown
// (SIGTERM), of Ctrl+C (SIGINT) and of a closed terminal (SIGHUP) while a sale is open:
// it ends as closing the sale screen does, with status 0, and leaves the sale to be
// resumed by the next start.
#include "CaixaTeste.h"

#include "BibliotecaBanco.h"
#include "EAD.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <csignal>

namespace {

class Sinais : public TesteCaixa {
protected:
    // The program's own folder: the configuration files (the local database of the
    // test, no back office) and the printer's state as the sale left it.
    void PreparaPrograma()
    {
        Pasta = TesteAmbiente::PastaNova("sinais");
        TesteAmbiente::EscreveArquivo(Pasta + "Conexao.ini",
                                      "[SGBD]\r\nBD=FIREBIRD\r\nBDBalcao=\r\n[ECFS]\r\nEMPRESA=1\r\n");
        TesteAmbiente::EscreveArquivo(Pasta + "Firebird_DBExpress_conn.txt",
                                      BancoTeste::Parametros("Conexao").join("\r\n").toUtf8() + "\r\n");
        ASSERT_TRUE(QFile::copy(Estado(), Pasta + "zivoecf001.ini"));
        // The legal-file signer's test key, as the key files beside the program.
        TesteAmbiente::EscreveArquivo(Pasta + "Apublica.txt", TEAD_Class::ChaveParte1.toLatin1() + "\r\n");
        TesteAmbiente::EscreveArquivo(Pasta + "Bprivada.txt", TEAD_Class::ChaveParte2.toLatin1() + "\r\n");
        // The schema is this build's: no upgrade at the start.
        Executa("delete from VERSAO");
        Executa("insert into VERSAO (VBANCO) values (?)", {Biblioteca::VersaoExecutavel()});
    }
    // Attachments to the test's database other than the test's own.
    int OutrasConexoes()
    {
        return Valor("select count(*) from MON$ATTACHMENTS where MON$SYSTEM_FLAG = 0 and "
                     "MON$ATTACHMENT_ID <> CURRENT_CONNECTION").toInt();
    }
    void Inicia(QProcess& Programa) const
    {
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        ambiente.insert("QT_QPA_PLATFORM", "offscreen");
        ambiente.insert("PDV_APP_DIR", Pasta);
        ambiente.insert("PDV_DRIVE_C", Pasta + "C");
        ambiente.remove("FIREBIRD");
        Programa.setProcessEnvironment(ambiente);
        Programa.setProcessChannelMode(QProcess::MergedChannels);
        Programa.start(QStringLiteral(PDV_EXECUTAVEL), {});
    }
    QString Pasta;
};

TEST_P(Sinais, EncerramOProgramaEAVendaContinuaNoProximoInicio)
{
    Produto(1, "7891000100103", "ARROZ", "10");
    Produto(2, "7891000100110", "FEIJAO", "7.5");
    AbreMovimento();
    TesteCaixa::Inicia();
    Digita("7891000100103", true);
    Digita("7891000100110", true);
    ASSERT_EQ(gEstadoTerminal, 1);
    delete FCaixa;
    FCaixa = nullptr;
    ECF().Desativar();
    PreparaPrograma();
    if (HasFatalFailure())
        return;
    const QStringList itens = Linhas("select ID, ID_ECF_PRODUTO, CANCELADO from ECF_VENDA_DETALHE order by ID");
    ASSERT_EQ(itens.size(), 2);

    for (const int sinal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(sinal));
        QProcess programa;
        Inicia(programa);
        ASSERT_TRUE(programa.waitForStarted(10000));
        // The program is up once it holds its database; then its start-up runs on.
        QElapsedTimer espera;
        espera.start();
        while (OutrasConexoes() == 0 && programa.state() == QProcess::Running && espera.elapsed() < 60000)
            QThread::msleep(50);
        ASSERT_GT(OutrasConexoes(), 0) << programa.readAll().toStdString();
        QThread::msleep(1500);
        ASSERT_EQ(programa.state(), QProcess::Running) << programa.readAll().toStdString();

        kill(pid_t(programa.processId()), sinal);
        const bool terminou = programa.waitForFinished(5000);
        if (!terminou) {
            programa.kill();
            programa.waitForFinished(10000);
        }
        ASSERT_TRUE(terminou) << "o programa não terminou em 5 s\n" << programa.readAll().toStdString();
        EXPECT_EQ(programa.exitStatus(), QProcess::NormalExit) << programa.readAll().toStdString();
        EXPECT_EQ(programa.exitCode(), 0) << programa.readAll().toStdString();

        // Its database closed; the sale still open, with its items, for the next start.
        EXPECT_EQ(OutrasConexoes(), 0);
        EXPECT_EQ(Linhas("select STATUS_VENDA from ECF_VENDA_CABECALHO"), QStringList({"A"}));
        EXPECT_EQ(Linhas("select ID, ID_ECF_PRODUTO, CANCELADO from ECF_VENDA_DETALHE order by ID"), itens);
    }
}

INSTANTIATE_TEST_SUITE_P(Firebird, Sinais, ::testing::Values(BancoDados::bdFirebird));

}  // namespace
