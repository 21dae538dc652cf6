// The crash harness. This executable runs itself again as a child that plays the day
// in-process; the parent kills it with SIGKILL at a point counted in database commits
// and printer writes, then starts a second child on the same databases, program folder
// and printer state: its start-up resumes what was interrupted and it finishes the
// day. The parent then checks that the printer and the database agree.
//
// The day runs on the virtual printer (cases Firebird/...) and on the plain-printer
// emulator printing to a file (cases Emulador/...), five cases each.
// Points are drawn from a seed: PDV_QUEDA_SEMENTE (default below), PDV_QUEDA_PONTOS
// points per case (default 5), PDV_QUEDA_PONTO replays one point only.
#include "Ambiente.h"
#include "FilhoDaQueda.h"
#include "TesteDia.h"

#include "RelogioTeste.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <csignal>
#include <openssl/evp.h>
#include <random>
#include <sys/types.h>

namespace {

constexpr int kCasos = 5;
constexpr unsigned kSemente = 20240315;

QString ArquivoPontos(const QString& Pasta) { return Pasta + "/pontos.txt"; }

// One child run in Pasta: Alvo 0 plays to the end. Answers the child's exit (-1
// when killed) and the point line it wrote, if any.
struct TFilho {
    int Saida = 0;
    QString Saidas;
    QString Ponto;  // "PONTO n PASSO s ORIGEM o"
    int Passo = -1;
};

TFilho RodaFilho(const QString& Pasta, int Alvo, int Inicio, bool Retomada, bool Emulador)
{
    TFilho r;
    TesteAmbiente::Apaga(ArquivoPontos(Pasta));
    QDir().mkpath(Pasta + "/tmp");
    QProcess filho;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("GTEST_TOTAL_SHARDS");
    env.remove("GTEST_SHARD_INDEX");
    env.insert("TMPDIR", Pasta + "/tmp");
    env.insert("FIREBIRD_LOCK", Pasta + "/lock");
    env.insert("PDV_QUEDA_FILHO", Pasta);
    env.insert("PDV_QUEDA_ALVO", QString::number(Alvo));
    env.insert("PDV_QUEDA_INICIO", QString::number(Inicio));
    env.insert("PDV_QUEDA_RETOMADA", Retomada ? "1" : "0");
    env.insert("PDV_QUEDA_EMULADOR", Emulador ? "1" : "0");
    filho.setProcessEnvironment(env);
    filho.setProcessChannelMode(QProcess::MergedChannels);
    filho.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=QuedaFilho.*", "--gtest_brief=1"});
    if (!filho.waitForStarted(10000)) {
        r.Saida = -2;
        return r;
    }
    QElapsedTimer relogio;
    relogio.start();
    while (!filho.waitForFinished(20)) {
        const QByteArray pontos = TesteAmbiente::LeArquivo(ArquivoPontos(Pasta));
        if (pontos.startsWith("PONTO")) {
            ::kill(pid_t(filho.processId()), SIGKILL);
            filho.waitForFinished(10000);
            r.Ponto = QString::fromLatin1(pontos.trimmed());
            r.Passo = r.Ponto.section(' ', 3, 3).toInt();
            r.Saida = -1;
            r.Saidas = QString::fromLocal8Bit(filho.readAll());
            if (qEnvironmentVariableIsSet("PDV_E2E_MOSTRA"))
                std::printf("filho morto em %s: %lld ms\n", qPrintable(r.Ponto), relogio.elapsed());
            return r;
        }
        if (relogio.elapsed() > 120000) {
            ::kill(pid_t(filho.processId()), SIGKILL);
            filho.waitForFinished(10000);
            r.Saida = -3;
            r.Saidas = QString::fromLocal8Bit(filho.readAll()) + "\n(filho parado por 120 s)";
            return r;
        }
    }
    if (qEnvironmentVariableIsSet("PDV_E2E_MOSTRA"))
        std::printf("filho alvo %d: %lld ms\n", Alvo, relogio.elapsed());
    r.Saida = filho.exitStatus() == QProcess::NormalExit ? filho.exitCode() : -1;
    r.Saidas = QString::fromLocal8Bit(filho.readAll());
    const QByteArray pontos = TesteAmbiente::LeArquivo(ArquivoPontos(Pasta));
    if (pontos.startsWith("TOTAL"))
        r.Ponto = QString::fromLatin1(pontos.trimmed());
    return r;
}

class Queda : public TesteQueda {
protected:
    // The day's starting point copied for each run: the two database files, the
    // program folder (state file, configuration) and the drive root.
    void SetUp() override
    {
        // The folders first: TearDown removes them whatever fails below.
        Origem = TesteAmbiente::PastaNova("queda-origem");
        Emulador = QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name())
                       .startsWith(QLatin1String("Emulador/"));
        TesteDia::SetUp();
        if (HasFatalFailure())
            return;
        if (Emulador)
            TDia::PreparaEmulador(Conexao, PastaPrograma());
        // The harness plays the day a hundred times: its copy of the manager's password
        // is derived with fewer rounds (the stored value names its own rounds), so that
        // the dozen logins of a day do not dominate the run.
        {
            const QByteArray sal = "sal-da-queda-16b", senha = "1234";
            QByteArray digest(32, '\0');
            PKCS5_PBKDF2_HMAC(senha.constData(), int(senha.size()), reinterpret_cast<const unsigned char*>(sal.constData()),
                              int(sal.size()), 1000, EVP_sha256(), int(digest.size()),
                              reinterpret_cast<unsigned char*>(digest.data()));
            Executa("update ECF_OPERADOR set SENHA = ? where LOGIN = 'GERENTE'",
                    {"pbkdf2_sha256$1000$" + QString::fromLatin1(sal.toBase64()) + "$" + QString::fromLatin1(digest.toBase64())});
        }
        GuardaBancos(Origem);
        EstadoImpressora = QFileInfo(ArquivoEstadoImpressora(PastaPrograma())).fileName();
        QFile::copy(PastaPrograma() + EstadoImpressora, Origem + EstadoImpressora);
    }
    void TearDown() override
    {
        TesteAmbiente::Apaga(PastaPrograma() + "ZIVoECF001.INI");
        TesteAmbiente::Apaga(PastaPrograma() + "ZIVoECF001.MFD");
        TesteQueda::TearDown();
    }
    // A fresh copy of the day's start in a new folder.
    QString NovaPasta()
    {
        const QString pasta = TesteAmbiente::PastaNova("queda");
        CopiaPastaDaQueda(Origem, pasta);
        QDir().mkpath(pasta + "programa");
        QDir().mkpath(pasta + "C");
        QFile::rename(pasta + EstadoImpressora, pasta + "programa/" + EstadoImpressora);
        return pasta.chopped(1);
    }
    // Kills a run at Ponto, resumes it, and checks the result.
    void Ponto(int Ponto, unsigned Semente)
    {
        SCOPED_TRACE(RepeticaoDaQueda(Semente, Ponto));
        const QString pasta = NovaPasta();
        const TFilho morto = RodaFilho(pasta, Ponto, 0, false, Emulador);
        EXPECT_TRUE(morto.Saida == -1 || morto.Saida == 0) << morto.Saidas.toStdString();
        if (morto.Saida != -1 && morto.Saida != 0)
            return;
        // A point past the end of this run's day (the count varies a little): a whole day.
        if (morto.Saida == 0 && qEnvironmentVariableIsSet("PDV_E2E_MOSTRA"))
            std::printf("dia inteiro: %s\n", qPrintable(morto.Ponto));
        if (morto.Saida == -1) {
            const TFilho retomado = RodaFilho(pasta, 0, morto.Passo, true, Emulador);
            EXPECT_EQ(retomado.Saida, 0) << morto.Ponto.toStdString() << "\n" << retomado.Saidas.toStdString();
            if (retomado.Saida != 0)
                return;
        }
        {
            QSqlDatabase db = BancoDados::AbreFirebird("Queda", pasta + "/local.fdb");
            SCOPED_TRACE(morto.Ponto.toStdString());
            ConfereDia(pasta + "/programa/", db, false);
        }
        QSqlDatabase::removeDatabase("Queda");
        if (!HasFailure())
            TesteAmbiente::Apaga(pasta);
    }
    QString EstadoImpressora;
    bool Emulador = false;
};

// Each case draws PDV_QUEDA_PONTOS points (default 5) and runs and checks each.
TEST_P(Queda, MortoERetomado)
{
    const QString nome = QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name());
    const int caso = nome.section('/', -1).toInt();
    const unsigned semente = qEnvironmentVariableIsSet("PDV_QUEDA_SEMENTE")
                                 ? qEnvironmentVariable("PDV_QUEDA_SEMENTE").toUInt()
                                 : kSemente;
    if (qEnvironmentVariableIsSet("PDV_QUEDA_PONTO")) {
        if (caso == 0)
            Ponto(qEnvironmentVariableIntValue("PDV_QUEDA_PONTO"), semente);
        return;
    }
    const int total = Emulador ? PontosDeQueda::DoDiaNoEmulador : PontosDeQueda::DoDia;
    const int pontos = qEnvironmentVariableIsSet("PDV_QUEDA_PONTOS") ? qEnvironmentVariableIntValue("PDV_QUEDA_PONTOS") : 5;
    std::mt19937 gerador(semente + unsigned(caso) + (Emulador ? unsigned(kCasos) : 0u));
    std::uniform_int_distribution<int> sorteio(1, total);
    // Every point runs, a failing one too; the failing ones are listed at the end.
    const ::testing::TestResult& resultado = *::testing::UnitTest::GetInstance()->current_test_info()->result();
    QStringList falhas;
    for (int i = 0; i < pontos; ++i) {
        const int antes = resultado.total_part_count();
        const int ponto = sorteio(gerador);
        Ponto(ponto, semente);
        if (resultado.total_part_count() > antes)
            falhas << QString::number(ponto);
    }
    std::printf("%s caso %d: %d pontos conferidos, %lld com falha%s%s\n", Emulador ? "emulador" : "virtual", caso, pontos, qint64(falhas.size()),
                falhas.isEmpty() ? "" : ": ", qPrintable(falhas.join(' ')));
}

INSTANTIATE_TEST_SUITE_P(Firebird, Queda,
                         ::testing::ValuesIn(std::vector<BancoDados::TipoBanco>(kCasos, BancoDados::bdFirebird)),
                         [](const auto& Info) { return std::to_string(Info.index); });
INSTANTIATE_TEST_SUITE_P(Emulador, Queda,
                         ::testing::ValuesIn(std::vector<BancoDados::TipoBanco>(kCasos, BancoDados::bdFirebird)),
                         [](const auto& Info) { return std::to_string(Info.index); });

// The child: plays the day (or resumes it) on the parent's folder; skipped outside the harness.
TEST(QuedaFilho, Joga)
{
    const QString pasta = qEnvironmentVariable("PDV_QUEDA_FILHO");
    if (pasta.isEmpty())
        GTEST_SKIP() << "só como filho do teste de queda";
    qputenv("PDV_APP_DIR", QFile::encodeName(pasta + "/programa"));
    qputenv("PDV_DRIVE_C", QFile::encodeName(pasta + "/C"));
    RelogioTeste().Ajusta(QDateTime(QDate(2024, 3, 15), QTime(8, 0, 0)));
    TDia::EscreveConfiguracao(BancoDados::bdFirebird, {"Database=" + pasta + "/local.fdb", "User_Name=SYSDBA"},
                              {"Database=" + pasta + "/balcao.fdb", "User_Name=SYSDBA"});
    QSqlDatabase db = BancoDados::AbreFirebird("Conexao", pasta + "/local.fdb");
    BancoDados::AbreFirebird("ConexaoBalcao", pasta + "/balcao.fdb");
    FDataModule = new TFDataModule;
    FDataModule->BancoPAF = "FIREBIRD";
    {
        TChaveEADTeste chave;
        TVirtualDoDia virtual_;
        LigaImpressoraDaQueda(virtual_, qEnvironmentVariableIntValue("PDV_QUEDA_EMULADOR") != 0);
        PontosDeQueda::Liga(qEnvironmentVariableIntValue("PDV_QUEDA_ALVO"), ArquivoPontos(pasta));
        TDia dia(virtual_, db);
        if (qEnvironmentVariableIntValue("PDV_QUEDA_RETOMADA")) {
            dia.Liga();
            dia.Joga(qEnvironmentVariableIntValue("PDV_QUEDA_INICIO"), true);
        } else {
            dia.Joga(0, false);
        }
        QFile f(ArquivoPontos(pasta));
        if (f.open(QIODevice::WriteOnly))
            f.write("TOTAL " + QByteArray::number(PontosDeQueda::Contados()) + "\n");
        delete FCaixa;
        FCaixa = nullptr;
        delete FDataModule;
        FDataModule = nullptr;
    }
    db = QSqlDatabase();
    BancoTeste::Fecha("Conexao");
    BancoTeste::Fecha("ConexaoBalcao");
}

}  // namespace
