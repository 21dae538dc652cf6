// The crash harnesses' child runs.
#include "FilhoDaQueda.h"

#include "Ambiente.h"
#include "TesteDia.h"

#include "RelogioTeste.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>

#include <csignal>
#include <sys/types.h>

TRodadaDaQueda RodaFilhoDaQueda(const QString& Pasta, const QString& Pontos, const QString& Filtro,
                                const QList<std::pair<QString, QString>>& Ambiente)
{
    TesteAmbiente::Apaga(Pontos);
    QDir().mkpath(Pasta + "/tmp");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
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
        morto = TesteAmbiente::LeArquivo(Pontos).startsWith("PONTO");
        parado = !morto && relogio.elapsed() > 120000;
        if (morto || parado) {
            ::kill(pid_t(filho.processId()), SIGKILL);
            filho.waitForFinished(10000);
            break;
        }
    }
    r.Saidas = QString::fromLocal8Bit(filho.readAll());
    r.Ponto = QString::fromLatin1(TesteAmbiente::LeArquivo(Pontos).trimmed());
    if (morto) {
        r.Saida = -1;
        r.Passo = r.Ponto.section(' ', 3, 3).toInt();
    } else if (parado) {
        r.Saida = -3;
        r.Saidas += "\n(filho parado por 120 s)";
    } else {
        r.Saida = filho.exitStatus() == QProcess::NormalExit ? filho.exitCode() : -1;
    }
    if (qEnvironmentVariableIsSet("PDV_E2E_MOSTRA"))
        std::printf("filho %s: %lld ms\n", qPrintable(r.Ponto), relogio.elapsed());
    return r;
}

void CopiaPastaDaQueda(const QString& De, const QString& Para)
{
    QDir().mkpath(Para);
    for (const QFileInfo& f : QDir(De).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        if (f.isDir())
            CopiaPastaDaQueda(f.filePath(), Para + "/" + f.fileName());
        else
            QFile::copy(f.filePath(), Para + "/" + f.fileName());
    }
}

void JogaNoFilhoDaQueda(const QString& Pasta, const QString& Pontos, const QDateTime& Agora,
                        const std::function<void(TDia&)>& Joga)
{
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
        impressora.SetECF(FDataModule->ZIVoECF.get());
        FDataModule->ZIVoECF->SetModelo(ecfECFVirtual);
        FDataModule->ZIVoECF->SetPorta("VIRTUAL");
        PontosDeQueda::Liga(qEnvironmentVariableIntValue("PDV_QUEDA_ALVO"), Pontos);
        TDia dia(impressora, db);
        Joga(dia);
        QFile f(Pontos);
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
