#include "UCaixa.h"

#include "Aplicacao.h"
#include "Biblioteca.h"
#include "Caminhos.h"
#include "ConfiguracaoController.h"
#include "Dialogs.h"
#include "ConfiguracaoVO.h"
#include "Globais.h"
#include "USplash.h"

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
