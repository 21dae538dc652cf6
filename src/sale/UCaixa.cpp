#include "UCaixa.h"

#include "Aplicacao.h"
#include "Dialogs.h"
#include "Globais.h"
#include "USplash.h"

#include <QCloseEvent>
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

    auto* campos = new QFormLayout;
    campos->addRow(QStringLiteral("Código"), editCodigo);
    campos->addRow(QStringLiteral("Quantidade"), editQuantidade);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(campos);
    layout->addStretch();
    layout->addWidget(Label6);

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
