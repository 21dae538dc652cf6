#include "UCaixa.h"

#include "Aplicacao.h"
#include "Biblioteca.h"
#include "Caminhos.h"
#include "ConfiguracaoController.h"
#include "Dialogs.h"
#include "EmpresaController.h"
#include "Exception.h"
#include "ConfiguracaoVO.h"
#include "Globais.h"
#include "UAtualizacao.h"
#include "UDataModule.h"
#include "USplash.h"
#include "instore/ZIVoInStore.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

TFCaixa::TFCaixa(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("FCaixa"));
    setWindowFlags(Qt::Window);
    if (QScreen* tela = QGuiApplication::primaryScreen())
        setGeometry(tela->availableGeometry());
    setWindowState(Qt::WindowMaximized);

    editCodigo = new QLineEdit(this);
    editCodigo->setObjectName(QStringLiteral("editCodigo"));
    editQuantidade = new QDoubleSpinBox(this);
    editQuantidade->setObjectName(QStringLiteral("editQuantidade"));
    editQuantidade->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    editQuantidade->setDecimals(3);
    editQuantidade->setRange(0, 999999.999);
    editQuantidade->setValue(1);
    Label6 = new QLabel(QStringLiteral("Atualizações"), this);
    Label6->setObjectName(QStringLiteral("Label6"));
    Label6->hide();
    Timer5 = new QTimer(this);
    Timer5->setObjectName(QStringLiteral("Timer5"));
    Timer5->setInterval(1000);
    connect(Timer5, &QTimer::timeout, this, &TFCaixa::Timer5Timer);
    labelMensagens = new QLabel(this);
    labelMensagens->setObjectName(QStringLiteral("labelMensagens"));
    labelMensagens->hide();

    auto* campos = new QFormLayout;
    campos->addRow(QStringLiteral("Código"), editCodigo);
    campos->addRow(QStringLiteral("Quantidade"), editQuantidade);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(campos);
    layout->addStretch();
    layout->addWidget(labelMensagens);
    layout->addWidget(Label6);

    Biblioteca::ConfiguraFormatoBrasil();
    PegaConfiguracao();
    Biblioteca::gDecimaisQuantidade = gConfiguracao.DecimaisQuantidade;
    Biblioteca::gDecimaisValor = gConfiguracao.DecimaisValor;
    ZIVoInStore1 = new TZIVoInStore(this);
    ZIVoInStore1->setObjectName(QStringLiteral("ZIVoInStore1"));
    ZIVoInStore1->SetCodificacao(gConfiguracao.BalancaTipoConfiguracaoBalanca.trimmed());
    if (FDataModule) {
        const std::optional<TEmpresaVO> empresa = TEmpresaController::PegaEmpresa(FDataModule->EmpresaID);
        gCNPJEmpresa = empresa ? empresa->Cnpj : QString();
    }

    // The splash screen has done its part.
    delete FSplash;
    FSplash = nullptr;
}

TFCaixa::~TFCaixa()
{
    if (FCaixa == this)
        FCaixa = nullptr;
}

void TFCaixa::reject() { close(); }

void TFCaixa::changeEvent(QEvent* Evento)
{
    QDialog::changeEvent(Evento);
    // Only the first activation: later ones (back from a dialog) would ask again and
    // restart the countdown.
    if (Evento->type() == QEvent::ActivationChange && isActiveWindow() && !FAtivada) {
        FAtivada = true;
        QMetaObject::invokeMethod(this, &TFCaixa::FormActivate, Qt::QueuedConnection);
    }
}

void TFCaixa::FormActivate()
{
    if (!FDataModule)
        return;
    if (!FDataModule->VerificaAtualizacao()) {
        gTempoAtualizacao = QTime(0, 0, 5);
        Timer5->start();
        return;
    }
    if (!Dialogs::Pergunta(QStringLiteral("Existe uma atualização do Sistema, Deseja Efetuá-la Agora ?"),
                           Dialogs::TituloAviso))
        return;
    try {
        InstalaAtualizacao();
    } catch (const Exception& E) {
        Label6->setText(QStringLiteral("Falha na Atualização: ") + E.Message());
        Label6->show();
    }
}

void TFCaixa::Timer5Timer()
{
    gTempoAtualizacao = gTempoAtualizacao.addSecs(-1);
    if (gTempoAtualizacao != QTime(0, 0, 0))
        return;
    Timer5->stop();
    if (Atualizacao::EmExecucao())
        return;
    (new Atualizacao)->start();
}

QString TFCaixa::ObtemNumDAV(int Comanda)
{
    Q_UNUSED(Comanda);
    return QStringLiteral("0");
}

void TFCaixa::PegaConfiguracao() { gConfiguracao = TConfiguracaoController::PegaConfiguracao(); }

void TFCaixa::ExportaParaRetaguarda(const QString& Arquivo, int Tipo)
{
    if (!Arquivo.isEmpty() && !QFileInfo(CaminhoLocal(QStringLiteral("Script\\") + Arquivo)).isFile())
        return;
    if (gConfiguracao.UsaIntegracao != 1)
        return;
    // (The integration timer pauses here once the back-office exchange runs it.)
    labelMensagens->setText(QStringLiteral("Aguarde..., Exportando Dados"));
    labelMensagens->show();
    QCoreApplication::processEvents();
    struct TLimpa {
        QLabel* Label;
        ~TLimpa()
        {
            Label->clear();
            Label->hide();
        }
    } limpa{labelMensagens};
    if (OnExportaRetaguarda)
        OnExportaRetaguarda(Arquivo, Tipo);
    QCoreApplication::processEvents();
}

void TFCaixa::closeEvent(QCloseEvent* Evento)
{
    Evento->ignore();
    if (gEstadoTerminal == 1) {
        Dialogs::Informacao(QStringLiteral("Existe uma venda em andamento."));
        return;
    }
    if (!Dialogs::Pergunta(QStringLiteral("Tem Certeza Que Deseja Sair do Sistema?"), QStringLiteral("Sair do Sistema")))
        return;
    // (The fiscal printer component is deactivated here once the data module holds it.)
    TAplicacao::Terminate(0);
    Evento->accept();
    done(QDialog::Accepted);
}
