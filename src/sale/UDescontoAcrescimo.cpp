/*
 * Builds a fixed-size dialog whose controls are public, so the caller reads the chosen operation
 * and the typed value straight from them. The buttons, F12 and Esc all end in done(), which takes
 * its answer from FConfirmado and not from the code it is given. showEvent clears that flag, so
 * one object can be shown again.
 */
#include "UDescontoAcrescimo.h"

#include "Caminhos.h"
#include "JanelaVenda.h"
#include "EntradaQt.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

TFDescontoAcrescimo::TFDescontoAcrescimo(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("FDescontoAcrescimo"));
    setFixedSize(423, 155);
    ComboOperacao = new QComboBox(this);
    ComboOperacao->setObjectName(QStringLiteral("ComboOperacao"));
    ComboOperacao->addItems({QStringLiteral("Desconto em Dinheiro"), QStringLiteral("Desconto Percentual"),
                             QStringLiteral("Acréscimo em Dinheiro"), QStringLiteral("Acréscimo Percentual"), QString(),
                             QStringLiteral("Cancelar Desconto ou Acréscimo"), QStringLiteral("Valor Final")});
    EditEntrada = new QLineEdit(this);
    EditEntrada->setObjectName(QStringLiteral("EditEntrada"));
    EditEntrada->setMaxLength(10);
    EditEntrada->setAlignment(Qt::AlignRight);
    // Dots may stand anywhere and one comma may bring up to two decimals: "1.234,56" passes, while
    // "1,234" stops at "1,23". Empty text also matches, so a confirmed value may be blank.
    EditEntrada->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*(,[0-9]{0,2})?")), EditEntrada));
    btnConfirma = new QPushButton(QStringLiteral("Confirmar (F12)"), this);
    btnCancela = new QPushButton(QStringLiteral("Cancela (ESC)"), this);
    Liga(btnConfirma, &QPushButton::clicked, this, &TFDescontoAcrescimo::Confirma);
    Liga(btnCancela, &QPushButton::clicked, this, &QDialog::reject);
    auto* g = new QGridLayout(this);
    g->addWidget(new QLabel(QStringLiteral("Operação:"), this), 0, 0);
    g->addWidget(ComboOperacao, 0, 1, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Valor:"), this), 1, 0);
    g->addWidget(EditEntrada, 1, 1, 1, 2);
    g->addWidget(btnConfirma, 2, 1);
    g->addWidget(btnCancela, 2, 2);
    const QString icone = CaminhoLocal(QStringLiteral("imgLayout\\Telas\\icons\\iconDescontoAcrescimo.png"));
    // The .jpg is only tested for existence; without it the icon is not set either.
    if (QFileInfo::exists(icone) &&
        QFileInfo::exists(CaminhoLocal(QStringLiteral("imgLayout\\Telas\\paf\\internas\\UDescontoAcrescimo.jpg"))))
        setWindowIcon(QIcon(icone));
    JanelaVenda::AplicaCorJanelasInternas(*this);
    Inicia();
}

void TFDescontoAcrescimo::Inicia()
{
    FConfirmado = false;
    // This index follows the order of addItems; the blank entry at 4 counts as a position.
    ComboOperacao->setCurrentIndex(6);
}

void TFDescontoAcrescimo::showEvent(QShowEvent* Evento)
try {
    QDialog::showEvent(Evento);
    Inicia();
    EditEntrada->setFocus();
} catch (...) {
    FalhaNaEntrada();
}

void TFDescontoAcrescimo::keyPressEvent(QKeyEvent* Evento)
try {
    if (Evento->key() == Qt::Key_F12) {
        Confirma();
        return;
    }
    QDialog::keyPressEvent(Evento);
} catch (...) {
    FalhaNaEntrada();
}

void TFDescontoAcrescimo::Confirma()
{
    // Set before accept(), which calls done() at once and would otherwise end as Rejected.
    FConfirmado = true;
    accept();
}

void TFDescontoAcrescimo::done(int Resultado)
try {
    Q_UNUSED(Resultado);
    // Esc reaches here through reject() with the flag still false, giving Rejected.
    QDialog::done(FConfirmado ? QDialog::Accepted : QDialog::Rejected);
} catch (...) {
    FalhaNaEntrada();
}
