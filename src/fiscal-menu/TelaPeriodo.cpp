/*
 * Builds the shared frame of a period dialog and routes its keys and clicks to the Confirma that a
 * derived screen supplies. The constructor lays out an empty FCorpo above the date fields, where
 * derived screens can put their own controls. The confirm button and F12 both end in the same
 * virtual call, while exceptions thrown inside the event handlers are handed to FalhaNaEntrada.
 */
#include "TelaPeriodo.h"

#include "Caminhos.h"
#include "Formatacao.h"
#include "JanelaVenda.h"
#include "Relogio.h"
#include "UCaixa.h"
#include "UIniciaMovimento.h"
#include "Globais.h"
#include "EntradaQt.h"

#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

TFTelaPeriodo::TFTelaPeriodo(const QString& Unidade, QWidget* Parent) : QDialog(Parent)
{
    FCorpo = new QWidget(this);
    new QVBoxLayout(FCorpo);
    FCorpo->layout()->setContentsMargins(0, 0, 0, 0);
    mkeDataIni = new QLineEdit(this);
    mkeDataFim = new QLineEdit(this);
    mkeDataIni->setObjectName(QStringLiteral("mkeDataIni"));
    mkeDataFim->setObjectName(QStringLiteral("mkeDataFim"));
    const QString hoje = FormatDateTime(QStringLiteral("dd/mm/yyyy"), Hoje());
    for (QLineEdit* e : {mkeDataIni, mkeDataFim}) {
        // A 0 in a Qt mask accepts a digit without requiring it, so a half-typed date can still
        // reach Confirma and has to be parsed there.
        e->setInputMask(QStringLiteral("00/00/0000"));
        e->setText(hoje);
    }
    btnConfirma = new QPushButton(QStringLiteral("Confirmar (F12)"), this);
    btnConfirma->setObjectName(QStringLiteral("btnConfirma"));
    btnCancela = new QPushButton(QStringLiteral("Cancela (ESC)"), this);
    // The lambda makes a virtual call at click time, so the derived screen's Confirma runs.
    Liga(btnConfirma, &QPushButton::clicked, this, [this] { Confirma(); });
    Liga(btnCancela, &QPushButton::clicked, this, &QDialog::reject);

    auto* g = new QGridLayout(this);
    g->addWidget(FCorpo, 0, 0, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Data Inicial:"), this), 1, 0);
    g->addWidget(mkeDataIni, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Data Final:"), this), 2, 0);
    g->addWidget(mkeDataFim, 2, 1);
    g->addWidget(btnConfirma, 3, 0);
    g->addWidget(btnCancela, 3, 1);

    const QString fundo =
        CaminhoLocal(QStringLiteral("imgLayout\\Telas\\paf\\internas\\") + Unidade + QStringLiteral(".jpg"));
    if (QFileInfo::exists(fundo)) {
        auto* imagem = new QLabel(this);
        imagem->setPixmap(QPixmap(fundo));
        // The label is outside the grid, and lowering it keeps the picture behind the fields and
        // buttons.
        imagem->lower();
    }
    const QString icone = CaminhoLocal(QStringLiteral("imgLayout\\Telas\\icons\\iconMenuFiscal.png"));
    if (QFileInfo::exists(icone))
        setWindowIcon(QIcon(icone));
}

void TFTelaPeriodo::keyPressEvent(QKeyEvent* Evento)
try {
    switch (Evento->key()) {
    case Qt::Key_F12:
        Confirma();
        return;
    // Taking Enter here keeps it from QDialog, whose own handling would press the default button.
    case Qt::Key_Return:
    case Qt::Key_Enter:
        focusNextChild();
        return;
    default:
        QDialog::keyPressEvent(Evento);
    }
} catch (...) {
    FalhaNaEntrada();
}

void TFTelaPeriodo::changeEvent(QEvent* Evento)
try {
    QDialog::changeEvent(Evento);
    // ActivationChange arrives on losing activation too; isActiveWindow limits the recolouring to
    // gaining it.
    if (Evento->type() == QEvent::ActivationChange && isActiveWindow())
        JanelaVenda::AplicaCorJanelasInternas(*this);
} catch (...) {
    FalhaNaEntrada();
}

void LigaTimerCargaMovimento()
{
    if (FCaixa && FCaixa->INICIAMOV == QLatin1String("S") && FIniciaMovimento)
        FIniciaMovimento->TimerCArga->start();
}
