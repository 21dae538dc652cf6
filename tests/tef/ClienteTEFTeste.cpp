/*
 * Gives each test a known start: the clock at 10:20:30, an emptied folder named after suite and
 * test, a fake manager on the same request, status and response files as the TEF_DIAL client, and
 * a component that keeps its backups and log in that folder. The helpers later move the manager to
 * another client's files, write backups and read the log back.
 */
#include "ClienteTEFTeste.h"

#include "Ambiente.h"
#include "Caminhos.h"
#include "RelogioTeste.h"

#include <QFile>

void ClienteTEF::SetUp()
{
    RelogioTeste().Ajusta(QDateTime(TRelogioTeste::Inicio().date(), QTime(10, 20, 30)));
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    fPasta = TesteAmbiente::PastaTemporaria() + QStringLiteral("/tef/") + QString::fromLatin1(info->test_suite_name()) +
             u'_' + QString::fromLatin1(info->name());
    TesteAmbiente::Apaga(fPasta);
    QDir().mkpath(fPasta);
    fGerenciador = std::make_unique<TGerenciadorTEFFalso>(Req, Sts, Resp);
    fTEFD = std::make_unique<TZIVoTEFD>();
    fEventos = std::make_unique<TEventosTEF>(*fTEFD);
    fDial = fTEFD->TEFDial();
    fDial->SetArqReq(Req);
    fDial->SetArqSTS(Sts);
    fDial->SetArqResp(Resp);
    fDial->SetArqTemp(Tmp);
    fTEFD->SetPathBackup(fPasta);
    fTEFD->SetArqLOG(fPasta + QStringLiteral("/LOG.TXT"));
}

void ClienteTEF::TearDown()
{
    // Reverse order of creation: the recorder was built on the component, so it goes first.
    fEventos.reset();
    fTEFD.reset();
    fGerenciador.reset();
}

QString ClienteTEF::Backup(int Numero, const QString& Cliente) const
{
    // Number 7 gives ZIVo_TEF_DIAL_007.tef.
    return fPasta + QStringLiteral("/ZIVo_%1_%2.tef").arg(Cliente).arg(Numero, 3, 10, QLatin1Char('0'));
}

void ClienteTEF::UsaCliente(TZIVoTEFDClass* Cliente)
{
    // Without this the assignment would build the new manager while the old one still lives.
    fGerenciador.reset();
    fGerenciador = std::make_unique<TGerenciadorTEFFalso>(Cliente->ArqReq(), Cliente->ArqSTS(), Cliente->ArqResp());
}

void ClienteTEF::GravaBackup(int Numero, const QStringList& Linhas)
{
    TesteAmbiente::EscreveArquivo(Backup(Numero), (Linhas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1());
}

QStringList ClienteTEF::Log() const
{
    return QString::fromLatin1(TesteAmbiente::LeArquivo(fPasta + QStringLiteral("/LOG.TXT"))).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}
