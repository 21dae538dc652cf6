/*
 * Gives each start-up test its own program folder, clock and termination state. SetUp points
 * PDV_APP_DIR at a temporary folder and installs a clock that notes the splash text at every wait;
 * TearDown deletes the forms and the data module and puts the shared clock back. In between, the
 * file helpers resolve names inside that folder, so a test prepares its Conexao.ini there before
 * running the start-up.
 */
#include "ProgramaTeste.h"

#include "Aplicacao.h"
#include "BancoTeste.h"
#include "Caminhos.h"
#include "DialogosTeste.h"
#include "Globais.h"
#include "RelogioTeste.h"
#include "UCaixa.h"
#include "UDataModule.h"
#include "USplash.h"

#include <QFile>
#include <QLabel>
#include <QSqlDatabase>

void TesteInicio::SetUp()
{
    // The embedded engine's folder is made once, in the run's own program folder.
    BancoDados::PreparaFirebirdEmbarcado();
    ASSERT_TRUE(FPasta.isValid());
    FPastaAnterior = qgetenv("PDV_APP_DIR");
    qputenv("PDV_APP_DIR", QFile::encodeName(FPasta.path()));
    InstalaRelogio(&FRelogio);
    TAplicacao::CancelaTerminate();
}

void TesteInicio::TearDown()
{
    // The forms go before the data module. Deleting a null pointer does nothing, so a test that
    // made only some of them needs no checks.
    delete FCaixa;
    delete FSplash;
    delete FDataModule;
    // FRelogio is a member of the fixture and dies with it, so the installed pointer has to be
    // replaced here.
    InstalaRelogio(&RelogioTeste());
    TAplicacao::CancelaTerminate();
    qputenv("PDV_APP_DIR", FPastaAnterior);
}

QString TesteInicio::Arquivo(const QString& Nome) const { return FPasta.filePath(Nome); }

void TesteInicio::Escreve(const QString& Nome, const QByteArray& Bytes) const
{
    QFile f(Arquivo(Nome));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Bytes);
}

QByteArray TesteInicio::Le(const QString& Nome) const
{
    QFile f(Arquivo(Nome));
    // A file that can't be opened reads as empty, the same as an empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void TesteInicio::EscreveIni(const QByteArray& BD, const QByteArray& BDBalcao, const QByteArray& Empresa) const
{
    QByteArray ini = "[SGBD]\r\nBD=" + BD + "\r\nBDBalcao=" + BDBalcao + "\r\n[IMPORTA]\r\nREMOTEAPP=/dados/retaguarda/\r\n";
    // Null is not the same as empty: the default QByteArray() leaves the section out, while ""
    // writes "EMPRESA=" with no value.
    if (!Empresa.isNull())
        ini += "[ECFS]\r\nEMPRESA=" + Empresa + "\r\n";
    Escreve(QStringLiteral("Conexao.ini"), ini);
}

QStringList TesteInicio::MensagensSplash() const { return FRelogio.Mensagens; }

QString TesteInicio::BancoFirebird(const QString& Banco)
{
    // The counter gives fixture1, fixture2 and so on, so no connection name is used twice in a
    // run.
    static int n = 0;
    const QString nome = QStringLiteral("fixture%1").arg(++n);
    BancoTeste::Abre(BancoDados::bdFirebird, Banco, nome);
    // The path is what follows the first "=" of the "Database=" line; without such a line the
    // result is an empty string.
    const QString linha = BancoTeste::Parametros(nome).filter(QStringLiteral("Database=")).value(0);
    BancoTeste::Fecha(nome);
    return linha.mid(linha.indexOf(u'=') + 1);
}

QDateTime TesteInicio::TRelogioSplash::Agora() { return RelogioTeste().Agora(); }

void TesteInicio::TRelogioSplash::Dorme(int Milissegundos)
{
    // Waits before the splash exists, or after it is gone, leave no message.
    if (FSplash)
        Mensagens << FSplash->lbMensagem->text();
    RelogioTeste().Dorme(Milissegundos);
}

void TesteInicio::CaixaSemImpressora(TDialogosRoteiro& Dialogos)
{
    Dialogos.Mensagem(Dialogs::mrOk, QStringLiteral("Arquivo armazenado em: ") + PastaPrograma() + QStringLiteral("ArquivoMD5.txt"))
        .Mensagem(Dialogs::mrOk, QStringLiteral("ECF com problemas ou desligado. Aplicação será aberta para somente consulta."));
    // No card payment type uses a payment manager: the printer-off start-up waits for none.
    // No movement is open: its screen is left to the start-up checks (Timer2), which
    // offer it once.
    Dialogos.Mensagem(Dialogs::mrOk, QStringLiteral("ECF sem alíquotas cadastradas. Aplicação será aberta para somente consulta."))
        .Mensagem(Dialogs::mrOk,
                  QStringLiteral("ECF sem formas de pagamento cadastradas. Aplicação será aberta para somente consulta."));
}
