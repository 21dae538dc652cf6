/*
 * Asks for one number, or for several tab numbers in a row, on behalf of the sale screen. In tab
 * mode, with gVendaDeComandas at 1, Enter appends the entry to gListaComandas and done() adds a
 * number still waiting in the entry before it lets the dialog close. FNumeroTomado links the two,
 * so that confirming does not append again what Enter has just taken. Outside that mode nothing is
 * stored and the caller reads EditEntrada.
 */
#include "UImportaNumero.h"

#include "Caminhos.h"
#include "Dialogs.h"
#include "Globais.h"
#include "JanelaVenda.h"
#include "EntradaQt.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QIcon>
#include <QRegularExpressionValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TFImportaNumero::TFImportaNumero(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("FImportaNumero"));
    setFixedSize(460, 151);
    labelTitulo = new QLabel(this);
    LabelEntrada = new QLabel(this);
    EditEntrada = new QLineEdit(this);
    EditEntrada->setObjectName(QStringLiteral("EditEntrada"));
    EditEntrada->setMaxLength(10);
    // Only digits can be typed, and an empty entry is allowed. Ten digits reach 9999999999, above
    // the 32-bit limit of 2147483647, so code that converts the text needs a wider type.
    EditEntrada->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), EditEntrada));
    EditEntrada->installEventFilter(this);
    // Any change makes the entry a new number that has not been put in the list yet.
    Liga(EditEntrada, &QLineEdit::textChanged, this, [this] { FNumeroTomado = false; });
    CheckBox1 = new QCheckBox(QStringLiteral("Ler Multiplas Comandas"), this);
    CheckBox1->hide();
    Liga(CheckBox1, &QCheckBox::toggled, EditEntrada, [this] { EditEntrada->setFocus(); });
    btnConfirma = new QPushButton(QStringLiteral("Confirmar (F12)"), this);
    btnCancela = new QPushButton(QStringLiteral("Cancela (ESC)"), this);
    Liga(btnConfirma, &QPushButton::clicked, this, &QDialog::accept);
    Liga(btnCancela, &QPushButton::clicked, this, &QDialog::reject);
    auto* g = new QGridLayout(this);
    g->addWidget(labelTitulo, 0, 0, 1, 3);
    g->addWidget(LabelEntrada, 1, 0);
    g->addWidget(EditEntrada, 1, 1, 1, 2);
    g->addWidget(CheckBox1, 2, 0);
    g->addWidget(btnConfirma, 2, 1);
    g->addWidget(btnCancela, 2, 2);
    const QString icone = CaminhoLocal(QStringLiteral("imgLayout\\Telas\\icons\\iconLupa.png"));
    if (QFileInfo::exists(icone))
        setWindowIcon(QIcon(icone));
}

void TFImportaNumero::changeEvent(QEvent* Evento)
try {
    QDialog::changeEvent(Evento);
    if (Evento->type() == QEvent::ActivationChange && isActiveWindow())
        JanelaVenda::AplicaCorJanelasInternas(*this);
} catch (...) {
    FalhaNaEntrada();
}

// With the box ticked the entry is emptied for the next tab; clear() also resets FNumeroTomado
// through textChanged, which does no harm because done() skips an empty entry.
void TFImportaNumero::EditEntradaEnter()
{
    if (gVendaDeComandas != 1) {
        focusNextChild();
        return;
    }
    if (!EditEntrada->text().isEmpty()) {
        gListaComandas << EditEntrada->text();
        FNumeroTomado = true;
    }
    if (CheckBox1->isChecked()) {
        EditEntrada->clear();
        EditEntrada->setFocus();
    } else {
        // The text stays in the entry here, with FNumeroTomado true, so confirming afterwards does
        // not add it twice.
        btnConfirma->setFocus();
    }
}

// Tabs: a number typed and confirmed without its Enter is taken too; a confirmation with
// no number at all is refused with a message (the dialog stays).
void TFImportaNumero::done(int Resultado)
try {
    // A cancel skips these checks. isHidden() tells whether the caller has shown the box,
    // independently of the dialog's own visibility.
    if (Resultado == QDialog::Accepted && gVendaDeComandas == 1 && !CheckBox1->isHidden()) {
        if (!FNumeroTomado && !EditEntrada->text().isEmpty()) {
            gListaComandas << EditEntrada->text();
            FNumeroTomado = true;
        }
        // Numbers already in the list count as well, so an empty entry is accepted after at least
        // one tab was taken.
        if (gListaComandas.isEmpty()) {
            Dialogs::Informacao(QStringLiteral("Informe o número da Comanda."));
            EditEntrada->setFocus();
            // Leaving without QDialog::done is what keeps the dialog open.
            return;
        }
    }
    QDialog::done(Resultado);
} catch (...) {
    FalhaNaEntrada();
}

// The buttons' F12 and Esc act as their captions say.
void TFImportaNumero::keyPressEvent(QKeyEvent* Evento)
try {
    if (Evento->key() == Qt::Key_F12) {
        accept();
        return;
    }
    QDialog::keyPressEvent(Evento);
} catch (...) {
    FalhaNaEntrada();
}

bool TFImportaNumero::eventFilter(QObject* Objeto, QEvent* Evento)
try {
    if (Objeto == EditEntrada && Evento->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(Evento)->key();
        // Enter is consumed because QDialog would otherwise press its default button and could
        // close before the number is taken.
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            EditEntradaEnter();
            return true;
        }
    }
    return QDialog::eventFilter(Objeto, Evento);
} catch (...) {
    FalhaNaEntrada();
    return true;
}
