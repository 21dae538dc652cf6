#include "UCaixa.h"

#include "ConfiguracaoVO.h"
#include "Dialogs.h"
#include "Formatacao.h"
#include "Globais.h"
#include "MovimentoController.h"
#include "MovimentoVO.h"
#include "UDataModule.h"
#include "UEncerraMovimento.h"
#include "UIniciaMovimento.h"
#include "ZIVoECF.h"

#include <QTimer>

namespace {

// The back-office poll stopped for the length of an operation, started again however it ends.
struct TPausaIntegracao {
    explicit TPausaIntegracao(QTimer* Timer) : FTimer(Timer) { FTimer->stop(); }
    ~TPausaIntegracao() { FTimer->start(); }
    QTimer* FTimer;
};

// gMovimento re-read; false (with the message) when no movement is open.
bool MovimentoAberto()
{
    gMovimento = TMovimentoController::VerificaMovimento().value_or(TMovimentoVO());
    if (gMovimento.Id != 0)
        return true;
    Dialogs::Informacao(QStringLiteral("Não existe um movimento aberto."));
    return false;
}

}  // namespace

void TFCaixa::IniciaMovimento()
{
    TPausaIntegracao pausa(TimeIntegracao);
    gMovimento = TMovimentoController::VerificaMovimento().value_or(TMovimentoVO());
    if (gMovimento.Id != 0) {
        Dialogs::Informacao(QStringLiteral("Já existe um movimento aberto."));
        return;
    }
    if (gDesabilitaLogin != QLatin1String("SIM")) {
        TFIniciaMovimento tela(this);
        Dialogs::Executa(tela);
        return;
    }
    // The operator row used while the login is disabled.
    TZIVoECF& ecf = *FDataModule->ZIVoECF;
    TMovimentoVO m;
    m.IdTurno = 1;
    m.IdImpressora = gConfiguracao.IdImpressora;
    m.IdEmpresa = gConfiguracao.IdEmpresa;
    m.IdCaixa = gConfiguracao.IdCaixa;
    m.IdOperador = 3;
    m.IdGerenteSupervisor = 3;
    m.DataAbertura = FormatDateTime(QStringLiteral("dd/mm/yyyy"), ecf.DataHora());
    m.HoraAbertura = FormatDateTime(QStringLiteral("hh:nn:ss"), ecf.DataHora());
    m.Status = QStringLiteral("A");
    m.Sincronizado = QStringLiteral("N");
    gMovimento = TMovimentoController::IniciaMovimento(m).value_or(TMovimentoVO());
    if (gMovimento.Id != 0) {
        gIdOperador = gMovimento.IdOperador;
        gIdCaixa = gMovimento.IdCaixa;
        gIdMovimento = gMovimento.Id;
    }
}

void TFCaixa::EncerraMovimento()
{
    if (!MovimentoAberto())
        return;
    TFEncerraMovimento tela(this);
    Dialogs::Executa(tela);
}
