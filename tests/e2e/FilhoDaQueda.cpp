// The crash harnesses' child runs.
#include "FilhoDaQueda.h"

#include "Ambiente.h"
#include "TesteDia.h"

#include "RelogioTeste.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <csignal>
#include <random>
#include <sys/types.h>

// Plays a piece of the till's day in a child process, kills it at a numbered point and lets a
// second child finish on the same files. The parent draws points from a seed, and for each one
// copies the prepared folder, runs the two children and checks the databases they leave. Parent
// and child share only that folder, environment variables and the point file, which holds a PONTO
// line when a run stopped at its target and a TOTAL line when it reached the end. The child must
// therefore start counting before it plays and write its total last.
TRodadaDaQueda RodaFilhoDaQueda(const QString& Pasta, const QString& Pontos, const QString& Filtro,
                                const QList<std::pair<QString, QString>>& Ambiente)
{
    // A PONTO line left from an earlier run would get the new child killed at the first poll.
    TesteAmbiente::Apaga(Pontos);
    QDir().mkpath(Pasta + "/tmp");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With inherited sharding the child could assign its single test to another shard, run nothing
    // and still exit with 0.
    env.remove("GTEST_TOTAL_SHARDS");
    env.remove("GTEST_SHARD_INDEX");
    env.insert("TMPDIR", Pasta + "/tmp");
    env.insert("FIREBIRD_LOCK", Pasta + "/lock");
    for (const auto& [nome, valor] : Ambiente)
        env.insert(nome, valor);
    QProcess filho;
    filho.setProcessEnvironment(env);
    filho.setProcessChannelMode(QProcess::MergedChannels);
    filho.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=" + Filtro, "--gtest_brief=1"});
    TRodadaDaQueda r;
    if (!filho.waitForStarted(10000)) {
        r.Saida = -2;
        return r;
    }
    QElapsedTimer relogio;
    relogio.start();
    bool morto = false, parado = false;
    while (!filho.waitForFinished(20)) {
        // The time limit counts only while no point is written, so a child waiting at its point is
        // never taken for a stalled one.
        morto = TesteAmbiente::LeArquivo(Pontos).startsWith("PONTO");
        parado = !morto && relogio.elapsed() > 120000;
        if (morto || parado) {
            ::kill(pid_t(filho.processId()), SIGKILL);
            filho.waitForFinished(10000);
            break;
        }
    }
    r.Saidas = QString::fromLocal8Bit(filho.readAll());
    // Read again after the child ended, so the line is whole even if the poll caught it half
    // written; a finished run gives its TOTAL line here.
    r.Ponto = QString::fromLatin1(TesteAmbiente::LeArquivo(Pontos).trimmed());
    if (morto) {
        r.Saida = -1;
        // Fields are split at spaces and counted from 0: "PONTO 57 PASSO 4 ORIGEM x" gives 4.
        r.Passo = r.Ponto.section(' ', 3, 3).toInt();
    } else if (parado) {
        r.Saida = -3;
        r.Saidas += "\n(filho parado por 120 s)";
    } else {
        // A child that ended by a signal of its own also gives -1, but its Passo stays at -1.
        r.Saida = filho.exitStatus() == QProcess::NormalExit ? filho.exitCode() : -1;
    }
    if (qEnvironmentVariableIsSet("PDV_E2E_MOSTRA"))
        std::printf("filho %s: %lld ms\n", qPrintable(r.Ponto), relogio.elapsed());
    return r;
}

void JogaPontosDaQueda(unsigned SementePadrao, unsigned Desvio, int Total, const std::function<void()>& Prepara,
                       const std::function<void(int, unsigned, int)>& Ponto)
{
    const ::testing::TestInfo& teste = *::testing::UnitTest::GetInstance()->current_test_info();
    const unsigned semente = qEnvironmentVariableIsSet("PDV_QUEDA_SEMENTE")
                                 ? qEnvironmentVariable("PDV_QUEDA_SEMENTE").toUInt()
                                 : SementePadrao;
    // The index after the last slash: "Pontos/7" gives 7. A name without a numeric index gives 0,
    // so a plain test also counts as case 0.
    const int caso = QString::fromLatin1(teste.name()).section('/', -1).toInt();
    const bool um = qEnvironmentVariableIsSet("PDV_QUEDA_PONTO");
    // The other instances leave before Prepara, so a replay prepares the till once.
    if (um && caso != 0)
        return;
    Prepara();
    if (::testing::Test::HasFatalFailure())
        return;
    if (um) {
        Ponto(qEnvironmentVariableIntValue("PDV_QUEDA_PONTO"), semente, 0);
        return;
    }
    const int pontos = qEnvironmentVariableIsSet("PDV_QUEDA_PONTOS") ? qEnvironmentVariableIntValue("PDV_QUEDA_PONTOS")
                                                                      : 1;
    // Seed 100, Desvio 20 and case 3 start the generator at 123, and the same three values give
    // the same points again. Ponto gets the plain seed, the value a replay has to set.
    std::mt19937 gerador(semente + Desvio + unsigned(caso));
    std::uniform_int_distribution<int> sorteio(1, Total);
    const ::testing::TestResult& resultado = *teste.result();
    QStringList falhas;
    for (int i = 0; i < pontos; ++i) {
        // HasFailure stays true after the first bad point; a growing count of results tells which
        // later points failed too.
        const int antes = resultado.total_part_count();
        const int ponto = sorteio(gerador);
        Ponto(ponto, semente, Total);
        if (resultado.total_part_count() > antes)
            falhas << QString::number(ponto);
    }
    std::printf("%s.%s: %d pontos conferidos, %lld com falha%s%s\n", teste.test_suite_name(), teste.name(), pontos,
                qint64(falhas.size()), falhas.isEmpty() ? "" : ": ", qPrintable(falhas.join(' ')));
}

std::string RepeticaoDaQueda(unsigned Semente, int Ponto)
{
    const ::testing::TestInfo& teste = *::testing::UnitTest::GetInstance()->current_test_info();
    // "Pontos/7" becomes "Pontos/0", since a single point is replayed by case 0 only.
    const QString filtro = QString::fromLatin1(teste.test_suite_name()) + u'.' +
                           QString::fromLatin1(teste.name()).section(u'/', 0, -2) + QStringLiteral("/0");
    return QString("semente %1, ponto %2 (repita com PDV_QUEDA_SEMENTE=%1 PDV_QUEDA_PONTO=%2 %3 --gtest_filter='%4')")
        .arg(Semente)
        .arg(Ponto)
        .arg(QCoreApplication::applicationFilePath(), filtro)
        .toStdString();
}

bool MataERetomaNaQueda(int Ponto, int Total, const char* Constante,
                        const std::function<TRodadaDaQueda(int Alvo, bool Retomada)>& Roda, QString& Morto)
{
    const TRodadaDaQueda morto = Roda(Ponto, false);
    Morto = morto.Ponto;
    EXPECT_TRUE(morto.Saida == -1 || morto.Saida == 0) << morto.Saidas.toStdString();
    if (morto.Saida != -1 && morto.Saida != 0)
        return false;
    // The tolerance is a tenth of Total plus 2: for 400 points, a count from 358 to 442 passes. A
    // replay passes Total 0 and skips this check.
    if (morto.Saida == 0 && Total > 0)
        EXPECT_NEAR(morto.Ponto.section(' ', 1, 1).toInt(), Total, Total / 10 + 2)
            << "a janela mudou: atualize " << Constante;
    // The run reached its end, so there is nothing to resume.
    if (morto.Saida == 0)
        return true;
    const TRodadaDaQueda retomado = Roda(0, true);
    EXPECT_EQ(retomado.Saida, 0) << morto.Ponto.toStdString() << "\n" << retomado.Saidas.toStdString();
    return retomado.Saida == 0;
}

QStringList LinhasDaQueda(QSqlDatabase Db, const QString& Sql, const QVariantList& Valores)
{
    QSqlQuery q(Db);
    // Asks the driver for decimals as text, so they don't pass through a double on the way out of
    // the database.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    QStringList linhas;
    if (!q.prepare(Sql)) {
        ADD_FAILURE() << Sql.toStdString() << ": " << q.lastError().text().toStdString();
        return linhas;
    }
    for (const QVariant& v : Valores)
        q.addBindValue(v);
    if (!q.exec()) {
        ADD_FAILURE() << Sql.toStdString() << ": " << q.lastError().text().toStdString();
        return linhas;
    }
    // Needs digits on both sides of the point: "12.5" becomes "12.50", while "12" and a barcode
    // stay as they are. Text columns that look like decimals are reformatted too.
    static const QRegularExpression decimal("^-?[0-9]+\\.[0-9]+$");
    while (q.next()) {
        QStringList campos;
        for (int i = 0; i < q.record().count(); ++i) {
            const QVariant valor = q.value(i);
            const QString v = valor.isNull() ? QStringLiteral("<null>") : valor.toString().trimmed();
            const bool real = valor.typeId() == QMetaType::Double || valor.typeId() == QMetaType::Float;
            campos << (real || decimal.match(v).hasMatch() ? QString::number(Currency::FromString(v).ToDouble(), 'f', 2) : v);
        }
        linhas << campos.join(u'|');
    }
    return linhas;
}

void LigaImpressoraDaQueda(TVirtualDoDia& Virtual, bool Emulador)
{
    if (Emulador) {
        FDataModule->ZIVoECF->SetModelo(ecfNaoFiscal);
        FDataModule->ZIVoECF->SetPorta("FILE:cupom.txt");
        PontosDeQueda::Emulador(true);
    } else {
        Virtual.SetECF(FDataModule->ZIVoECF.get());
        FDataModule->ZIVoECF->SetModelo(ecfECFVirtual);
        FDataModule->ZIVoECF->SetPorta("VIRTUAL");
    }
}

void JogaPassosDaQueda(TDia& Dia, const QList<TPasso>& Passos, bool Retomada)
{
    for (int i = 0; i < Passos.size() && !::testing::Test::HasFailure(); ++i) {
        SCOPED_TRACE(Passos[i].Nome);
        // Announced before the skip test, so step numbers match the index in Passos on first and
        // resumed runs alike.
        PontosDeQueda::Passo(i);
        if (Retomada && Passos[i].Feito(Dia))
            continue;
        Passos[i].Acao(Dia);
        // The same test that lets a resumed run skip the step proves here that it took effect.
        EXPECT_TRUE(Passos[i].Feito(Dia)) << "o passo não deixou seu efeito";
    }
}

void CopiaPastaDaQueda(const QString& De, const QString& Para)
{
    QDir().mkpath(Para);
    // Hidden entries are not listed by default. QFile::copy doesn't overwrite, so a file already
    // in Para keeps its content.
    for (const QFileInfo& f : QDir(De).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        if (f.isDir())
            CopiaPastaDaQueda(f.filePath(), Para + "/" + f.fileName());
        else
            QFile::copy(f.filePath(), Para + "/" + f.fileName());
    }
}

void JogaNoFilhoDaQueda(const QString& Pasta, const QString& Pontos, const QDateTime& Agora,
                        const std::function<void(TDia&)>& Joga, bool Emulador)
{
    // Set before the data module is created below, so that it starts with this folder's paths in
    // place.
    qputenv("PDV_APP_DIR", QFile::encodeName(Pasta + "/programa"));
    qputenv("PDV_DRIVE_C", QFile::encodeName(Pasta + "/C"));
    RelogioTeste().Ajusta(Agora);
    TDia::EscreveConfiguracao(BancoDados::bdFirebird, {"Database=" + Pasta + "/local.fdb", "User_Name=SYSDBA"},
                              {"Database=" + Pasta + "/balcao.fdb", "User_Name=SYSDBA"});
    QSqlDatabase db = BancoDados::AbreFirebird("Conexao", Pasta + "/local.fdb");
    BancoDados::AbreFirebird("ConexaoBalcao", Pasta + "/balcao.fdb");
    FDataModule = new TFDataModule;
    FDataModule->BancoPAF = "FIREBIRD";
    {
        TChaveEADTeste chave;
        TVirtualDoDia impressora;
        LigaImpressoraDaQueda(impressora, Emulador);
        // Counting starts once the databases, data module and printer are up, so their setup takes
        // no point numbers. An unset target reads as 0, a run to the end.
        PontosDeQueda::Liga(qEnvironmentVariableIntValue("PDV_QUEDA_ALVO"), Pontos);
        TDia dia(impressora, db);
        Joga(dia);
        QFile f(Pontos);
        // Opening for writing empties the file, so TOTAL replaces what was there.
        if (f.open(QIODevice::WriteOnly))
            f.write("TOTAL " + QByteArray::number(PontosDeQueda::Contados()) + "\n");
        // The screen goes before the data module, and both before the printer, which lives until
        // the block ends.
        delete FCaixa;
        FCaixa = nullptr;
        delete FDataModule;
        FDataModule = nullptr;
    }
    // Drops the last local handle before the connections are closed; the block above has already
    // ended the life of dia, which was given db.
    db = QSqlDatabase();
    BancoTeste::Fecha("Conexao");
    BancoTeste::Fecha("ConexaoBalcao");
}

void TesteJanelaDaQueda::GuardaJanela(const QString& Nome, const std::function<void()>& Prepara,
                                      const QStringList& Arquivos, bool Liga)
{
    Origem = TesteAmbiente::PastaNova(Nome + "-origem");
    Prepara();
    if (HasFatalFailure())
        return;
    if (Liga) {
        TDia dia(Virtual, Conexao);
        dia.Liga();
        delete FCaixa;
        FCaixa = nullptr;
    }
    // Copied after the screen is gone, so the copy holds the state an opened and closed till
    // leaves behind.
    GuardaBancos(Origem);
    QDir().mkpath(Origem + "programa");
    QDir().mkpath(Origem + "C");
    for (const QString& a : Arquivos)
        if (QFile::exists(a))
            QFile::copy(a, Origem + "programa/" + QFileInfo(a).fileName());
}

void TesteJanelaDaQueda::PontoDaJanela(const QString& Nome, int Ponto, unsigned Semente, int Total,
                                       const std::function<TRodadaDaQueda(const QString&, int, bool)>& Roda,
                                       const std::function<void(const QString&, QSqlDatabase, QSqlDatabase)>& Confere)
{
    SCOPED_TRACE(RepeticaoDaQueda(Semente, Ponto));
    // Drops the trailing slash, as the paths below add their own.
    const QString pasta = TesteAmbiente::PastaNova(Nome).chopped(1);
    CopiaPastaDaQueda(Origem, pasta);
    QString morto;
    if (!MataERetomaNaQueda(Ponto, Total, "a contagem dos seus pontos",
                            [&](int Alvo, bool Retomada) { return Roda(pasta, Alvo, Retomada); }, morto))
        return;
    {
        // Opened only after the children have ended. The block destroys both handles before
        // removeDatabase, which expects no connection object still in use.
        QSqlDatabase db = BancoDados::AbreFirebird(Nome, pasta + "/local.fdb");
        QSqlDatabase balcao = BancoDados::AbreFirebird(Nome + "Balcao", pasta + "/balcao.fdb");
        SCOPED_TRACE(morto.toStdString());
        Confere(pasta, db, balcao);
    }
    QSqlDatabase::removeDatabase(Nome);
    QSqlDatabase::removeDatabase(Nome + "Balcao");
    // After a failure the folder stays on disk. HasFailure covers the whole test, so folders of
    // later points in the same case stay as well.
    if (!HasFailure())
        TesteAmbiente::Apaga(pasta);
}

