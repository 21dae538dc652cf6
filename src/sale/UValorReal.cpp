/*
 * Builds a small dialog that asks for an amount and a description, laid out in code. The caller
 * runs it and reads the amount from the field itself, while the description travels through the
 * global gDescricaoLancamento, written on confirmation only. Button and F12 share the same
 * confirmation path, and cancelling leaves the global as it was.
 */
#include "UValorReal.h"

#include "Caminhos.h"
#include "Globais.h"
#include "JanelaVenda.h"
#include "EntradaQt.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

TFValorReal::TFValorReal(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("FValorReal"));
    setFixedSize(430, 194);
    labelTitulo = new QLabel(this);
    labelTitulo->hide();
    LabelEntrada = new QLabel(this);
    EditEntrada = new QLineEdit(QStringLiteral("0,00"), this);
    EditEntrada->setObjectName(QStringLiteral("EditEntrada"));
    EditEntrada->setAlignment(Qt::AlignRight);
    // Accepts digits and dots with an optional comma and up to two decimals: "1.234,56" passes,
    // "12,345" is refused.
    EditEntrada->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*(,[0-9]{0,2})?")), EditEntrada));
    edtDescricao = new QLineEdit(this);
    edtDescricao->setObjectName(QStringLiteral("edtDescricao"));
    JanelaVenda::Maiusculas(edtDescricao);
    btnConfirma = new QPushButton(QStringLiteral("Confirmar (F12)"), this);
    btnCancela = new QPushButton(QStringLiteral("Cancela (ESC)"), this);
    Liga(btnConfirma, &QPushButton::clicked, this, &TFValorReal::Confirma);
    Liga(btnCancela, &QPushButton::clicked, this, &QDialog::reject);
    auto* g = new QGridLayout(this);
    g->addWidget(LabelEntrada, 0, 0);
    g->addWidget(EditEntrada, 0, 1, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Descrição do Lançamento"), this), 1, 0);
    g->addWidget(edtDescricao, 1, 1, 1, 2);
    g->addWidget(btnConfirma, 2, 1);
    g->addWidget(btnCancela, 2, 2);
    const QString icone = CaminhoLocal(QStringLiteral("imgLayout\\Telas\\icons\\iconValorReal.png"));
    // The icon is used only when the screen's background picture exists too.
    if (QFileInfo::exists(icone) && QFileInfo::exists(CaminhoLocal(QStringLiteral("imgLayout\\Telas\\paf\\internas\\UValorReal.jpg"))))
        setWindowIcon(QIcon(icone));
}

// Reapplies the colour whenever the window becomes active. The catch around the whole body keeps
// exceptions from escaping into Qt's event loop.
void TFValorReal::changeEvent(QEvent* Evento)
try {
    QDialog::changeEvent(Evento);
    if (Evento->type() == QEvent::ActivationChange && isActiveWindow())
        JanelaVenda::AplicaCorJanelasInternas(*this);
} catch (...) {
    FalhaNaEntrada();
}

// The description is stored before accept(), which ends the dialog and lets the caller go on.
void TFValorReal::Confirma()
{
    gDescricaoLancamento = edtDescricao->text();
    accept();
}

// F12 acts as its button's caption says.
void TFValorReal::keyPressEvent(QKeyEvent* Evento)
try {
    if (Evento->key() == Qt::Key_F12) {
        Confirma();
        return;
    }
    // The other keys keep QDialog's behaviour, including Esc to reject.
    QDialog::keyPressEvent(Evento);
} catch (...) {
    FalhaNaEntrada();
}
