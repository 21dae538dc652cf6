/*
 * Collects the document, name and address of a sale's customer and leaves them in gCliente.
 * Leaving the document field looks the document up and fills ID and name; F2, or Enter on an empty
 * document, opens the customer search, which writes into these edits through the global
 * FIdentificaCliente. FCliente is replaced by an empty customer on activation while the edits keep
 * their text, so Confirma takes document, name, ID and address from the edits. Closing the dialog
 * starts FCaixa's Timer3 again whatever the result.
 */
#include "UIdentificaCliente.h"

#include "Biblioteca.h"
#include "ClienteController.h"
#include "ClienteVO.h"
#include "Dialogs.h"
#include "Globais.h"
#include "JanelaVenda.h"
#include "UCaixa.h"
#include "UImportaCliente.h"
#include "EntradaQt.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

TFIdentificaCliente::TFIdentificaCliente(QWidget* Parent) : QDialog(Parent), FCliente(std::make_unique<TClienteVO>())
{
    setObjectName(QStringLiteral("FIdentificaCliente"));
    setWindowTitle(QStringLiteral("Identificação do Cliente"));
    setFixedSize(814, gTouch == QLatin1String("S") ? 535 : 264);
    editCpfCnpj = new QLineEdit(this);
    editCpfCnpj->setObjectName(QStringLiteral("editCpfCnpj"));
    // Fourteen characters hold a CNPJ in bare digits; Confirma accepts lengths of 11 and 14 only,
    // so a document is typed without punctuation.
    editCpfCnpj->setMaxLength(14);
    Edit1 = new QLineEdit(this);
    JanelaVenda::Maiusculas(Edit1);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMaxLength(100);
    editNome = new QLineEdit(this);
    JanelaVenda::Maiusculas(editNome);
    editNome->setObjectName(QStringLiteral("editNome"));
    editNome->setMaxLength(100);
    editEndereco = new QLineEdit(this);
    editEndereco->setObjectName(QStringLiteral("editEndereco"));
    editIDCliente = new QLineEdit(this);
    editIDCliente->setObjectName(QStringLiteral("editIDCliente"));
    editIDCliente->setReadOnly(true);
    // The ID comes only from a look-up, so the field is kept out of the Enter and Tab order as
    // well as read-only.
    editIDCliente->setFocusPolicy(Qt::NoFocus);
    btnLocalizar = new QPushButton(QStringLiteral("Localizar (F2)"), this);
    btnConfirma = new QPushButton(QStringLiteral("Confirmar (F12)"), this);
    btnCancela = new QPushButton(QStringLiteral("Cancela (ESC)"), this);
    Liga(btnLocalizar, &QPushButton::clicked, this, &TFIdentificaCliente::Localiza);
    Liga(btnConfirma, &QPushButton::clicked, this, &TFIdentificaCliente::Confirma);
    Liga(btnCancela, &QPushButton::clicked, this, &QDialog::reject);
    auto* campos = new QFormLayout;
    campos->addRow(QStringLiteral("CPF/CNPJ:"), editCpfCnpj);
    campos->addRow(QStringLiteral("RG/IE:"), Edit1);
    campos->addRow(QStringLiteral("Nome:"), editNome);
    campos->addRow(QStringLiteral("Endereço:"), editEndereco);
    campos->addRow(QStringLiteral("ID"), editIDCliente);
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(btnLocalizar);
    botoes->addStretch();
    botoes->addWidget(btnConfirma);
    botoes->addWidget(btnCancela);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(campos);
    layout->addLayout(botoes);
    JanelaVenda::AplicaCorJanelasInternas(*this);
    // The filter is what gives these four edits their F2, F12, Esc and Enter keys, and what
    // notices the focus leaving the document.
    for (QWidget* w : std::initializer_list<QWidget*>{editCpfCnpj, Edit1, editNome, editEndereco})
        w->installEventFilter(this);
    FIdentificaCliente = this;
}

TFIdentificaCliente::~TFIdentificaCliente()
{
    // Cleared only while it still points here: if a second dialog was created meanwhile, the
    // global belongs to that one and must stay.
    if (FIdentificaCliente == this)
        FIdentificaCliente = nullptr;
}

// Returning from the search or a message box also activates the window, so FormActivate runs more
// than once in the dialog's life. Exceptions stop here because Qt does not support them passing
// through its event delivery.
void TFIdentificaCliente::changeEvent(QEvent* Evento)
try {
    QDialog::changeEvent(Evento);
    if (Evento->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
} catch (...) {
    FalhaNaEntrada();
}

void TFIdentificaCliente::FormActivate()
{
    FCliente = std::make_unique<TClienteVO>();
    editCpfCnpj->setFocus();
}

void TFIdentificaCliente::editCpfCnpjExit()
{
    const QString documento = editCpfCnpj->text();
    if (documento.trimmed().isEmpty())
        return;
    // When nothing is found the edits stay as they are, so an unregistered customer can be typed
    // by hand.
    std::optional<TClienteVO> cliente = TClienteController::ConsultaCPFCNPJ(documento);
    if (!cliente)
        return;
    *FCliente = *cliente;
    if (FCliente->Id != 0) {
        editIDCliente->setText(QString::number(FCliente->Id));
        editNome->setText(FCliente->Nome);
    }
}

void TFIdentificaCliente::Localiza()
{
    // Must be set before the search runs: TFImportaCliente::Confirma compares this text to decide
    // which screen it fills.
    gOrigemLocalizaCliente = QStringLiteral("CAIXA");
    TFImportaCliente localiza(this);
    Dialogs::Executa(localiza);
    FormActivate();
}

void TFIdentificaCliente::Confirma()
{
    const QString documento = editCpfCnpj->text();
    const bool valido = (documento.size() == 11 && Biblioteca::ValidaCPF(documento)) ||
                        (documento.size() == 14 && Biblioteca::ValidaCNPJ(documento));
    if (!valido) {
        Dialogs::Informacao(QStringLiteral("CPF ou CNPJ Inválido!"));
        editCpfCnpj->setFocus();
        return;
    }
    // Overwrites these fields with what the edits show; any other field keeps what the last
    // look-up put in FCliente. An empty ID edit converts to 0, the value for a customer that is
    // not registered.
    FCliente->CpfOuCnpj = documento.trimmed();
    FCliente->Nome = editNome->text().trimmed();
    FCliente->Id = editIDCliente->text().toInt();
    FCliente->Logradouro = editEndereco->text().trimmed();
    // The RG/IE is carried inside the address: "RUA A" with 123 in Edit1 becomes "RUA A
    // RG/IE:123".
    if (!Edit1->text().isEmpty())
        FCliente->Logradouro += QStringLiteral(" RG/IE:") + Edit1->text().trimmed();
    gCliente = std::move(FCliente);
    // The move leaves FCliente null. Closing can still take the focus from the document, and
    // editCpfCnpjExit would then write through that null pointer.
    FCliente = std::make_unique<TClienteVO>();
    accept();
}

// accept() and reject() both end here, so the timer starts again after a cancel too.
void TFIdentificaCliente::done(int Resultado)
try {
    if (FCaixa)
        FCaixa->Timer3->start();
    QDialog::done(Resultado);
} catch (...) {
    FalhaNaEntrada();
}

bool TFIdentificaCliente::eventFilter(QObject* Objeto, QEvent* Evento)
try {
    // The focus event is only observed and goes on to the edit, which needs it for its own state.
    if (Objeto == editCpfCnpj && Evento->type() == QEvent::FocusOut)
        editCpfCnpjExit();
    if (Evento->type() != QEvent::KeyPress)
        return QDialog::eventFilter(Objeto, Evento);
    auto* k = static_cast<QKeyEvent*>(Evento);
    switch (k->key()) {
    case Qt::Key_F2:
        Localiza();
        return true;
    case Qt::Key_F12:
        Confirma();
        return true;
    case Qt::Key_Escape:
        reject();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (Objeto == editCpfCnpj) {
            if (editCpfCnpj->text().isEmpty())
                Localiza();
            else
                editNome->setFocus();
        } else {
            focusNextChild();
        }
        return true;
    default:
        return QDialog::eventFilter(Objeto, Evento);
    }
} catch (...) {
    FalhaNaEntrada();
    return true;
}
