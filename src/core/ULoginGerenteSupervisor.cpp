/*
 * Asks for a login and password and reports through LoginOK whether that operator holds the role
 * picked in the dialog. Keys reach TrataTecla by the event filter or keyPressEvent, and lead to
 * Confirma or Cancela, which both close through done. The sale screen's login mark is set by the
 * constructor and cleared once by SaiDaTela, from done or from the destructor, whichever runs
 * first. The login list is read again at each activation of the window.
 */
#include "ULoginGerenteSupervisor.h"

#include "ConfiguracaoVO.h"
#include "Cores.h"
#include "Exception.h"
#include "Globais.h"
#include "OperadorController.h"
#include "Telas.h"
#include "EntradaQt.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {
Q_LOGGING_CATEGORY(lcLogin, "pdv.login")
const char* const kIcone = "imgLayout/Telas/icons/iconVendedor.png";
}  // namespace

TFLoginGerenteSupervisor::TFLoginGerenteSupervisor(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("FLoginGerenteSupervisor"));
    setWindowTitle(QStringLiteral("Login Gerente/Supervisor"));
    // Fixed border, no system buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);

    cbxGerenteSupervisor = new QComboBox(this);
    cbxGerenteSupervisor->setObjectName(QStringLiteral("cbxGerenteSupervisor"));
    cbxGerenteSupervisor->addItems({QStringLiteral("Gerente"), QStringLiteral("Supervisor")});
    cbxGerenteSupervisor->setCurrentIndex(0);
    // Click focus also keeps focusNextChild, and so the Enter key, from stopping at the role.
    cbxGerenteSupervisor->setFocusPolicy(Qt::ClickFocus);

    auto* lblUsuario = new QLabel(QStringLiteral("Usuário"), this);
    cbxLogin = new QComboBox(this);
    cbxLogin->setObjectName(QStringLiteral("cbxLogin"));
    lblUsuario->setBuddy(cbxLogin);

    auto* lblSenha = new QLabel(QStringLiteral("Senha:"), this);
    editSenha = new QLineEdit(this);
    editSenha->setObjectName(QStringLiteral("editSenha"));
    editSenha->setEchoMode(QLineEdit::Password);
    editSenha->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));  // '*'
    editSenha->setMaxLength(20);
    lblSenha->setBuddy(editSenha);

    btnConfirma = new QPushButton(QStringLiteral("Confirmar (F12)"), this);
    btnConfirma->setObjectName(QStringLiteral("btnConfirma"));
    btnCancela = new QPushButton(QStringLiteral("Cancela (ESC)"), this);
    btnCancela->setObjectName(QStringLiteral("btnCancela"));
    // Enter moves to the next control; it presses no button.
    btnConfirma->setAutoDefault(false);
    btnCancela->setAutoDefault(false);
    Liga(btnConfirma, &QPushButton::clicked, this, &TFLoginGerenteSupervisor::Confirma);
    Liga(btnCancela, &QPushButton::clicked, this, &TFLoginGerenteSupervisor::Cancela);

    imgIcone = new QLabel(this);
    imgIcone->setObjectName(QStringLiteral("imgIcone"));
    imgIcone->setFixedSize(96, 96);
    imgIcone->setAlignment(Qt::AlignCenter);
    const QString icone = QDir::current().filePath(QString::fromLatin1(kIcone));
    // Without the file the label stays blank at its fixed size, so the layout keeps its shape.
    // Scaling keeps the proportions: a 200x100 picture becomes 96x48.
    if (QFileInfo(icone).isFile())
        imgIcone->setPixmap(QPixmap(icone).scaled(imgIcone->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));

    lblAviso = new QLabel(QStringLiteral("MENU FISCAL INACESSÍVEL NESTA TELA"), this);
    lblAviso->setObjectName(QStringLiteral("lblAviso"));
    lblAviso->setAlignment(Qt::AlignCenter);
    QFont negrito = lblAviso->font();
    negrito.setBold(true);
    lblAviso->setFont(negrito);

    auto* campos = new QGridLayout;
    campos->addWidget(cbxGerenteSupervisor, 0, 0, 1, 2);
    campos->addWidget(lblUsuario, 1, 0);
    campos->addWidget(cbxLogin, 1, 1);
    campos->addWidget(lblSenha, 2, 0);
    campos->addWidget(editSenha, 2, 1);
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(btnConfirma);
    botoes->addWidget(btnCancela);
    campos->addLayout(botoes, 3, 0, 1, 2);
    auto* meio = new QHBoxLayout;
    meio->addWidget(imgIcone, 0, Qt::AlignTop);
    meio->addLayout(campos, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(meio);
    layout->addWidget(lblAviso);

    setTabOrder(cbxLogin, editSenha);
    setTabOrder(editSenha, btnConfirma);
    setTabOrder(btnConfirma, btnCancela);
    // Qt gives a key to the focused control first, so each control that can take focus needs the
    // filter for F12, Esc and Enter to work from it.
    for (QWidget* w : {static_cast<QWidget*>(cbxGerenteSupervisor), static_cast<QWidget*>(cbxLogin),
                       static_cast<QWidget*>(editSenha), static_cast<QWidget*>(btnConfirma),
                       static_cast<QWidget*>(btnCancela)})
        w->installEventFilter(this);

    // Needs the finished layout, and the centring below needs this size. A hint of 380x230 gives
    // 420x230.
    setFixedSize(sizeHint().expandedTo(QSize(420, 200)));
    if (QScreen* tela = QGuiApplication::primaryScreen())
        move(tela->availableGeometry().center() - rect().center());
    cbxLogin->setFocus();

    // Kept as the last step: a constructor that throws earlier never runs the destructor, and the
    // mark would then stay at 1.
    if (FCaixa)
        TelaVenda::DefineTelaLogin(1);
}

TFLoginGerenteSupervisor::~TFLoginGerenteSupervisor() { SaiDaTela(); }

void TFLoginGerenteSupervisor::SaiDaTela()
{
    if (FFechada)
        return;
    // Set before the call, so that the destructor does not repeat it after done, even when the
    // call throws.
    FFechada = true;
    if (FCaixa)
        TelaVenda::DefineTelaLogin(0);
}

// Confirma, Cancela and QDialog's own reject all end here, so the mark is cleared before the
// dialog closes by any of them. The handler keeps exceptions from passing through Qt's event loop,
// which does not support them.
void TFLoginGerenteSupervisor::done(int Resultado)
try {
    SaiDaTela();
    QDialog::done(Resultado);
} catch (...) {
    FalhaNaEntrada();
}

void TFLoginGerenteSupervisor::changeEvent(QEvent* Evento)
try {
    QDialog::changeEvent(Evento);
    // Qt sends this event both when the window gains and when it loses activation; only the gain
    // refreshes the form.
    if (Evento->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
} catch (...) {
    FalhaNaEntrada();
}

void TFLoginGerenteSupervisor::FormActivate()
{
    try {
        const QColor cor = StringToColor(gConfiguracao.CorJanelasInternas);
        if (cor.isValid()) {
            QPalette p = palette();
            p.setColor(QPalette::Window, cor);
            setPalette(p);
            setAutoFillBackground(true);
        }
    } catch (const EConvertError&) {
        // Not a colour: the form keeps its own.
    }
    // Emptied outside the try: when the logins cannot be read the list stays empty and the dialog
    // still opens.
    cbxLogin->clear();
    try {
        cbxLogin->addItems(TOperadorController::Logins());
    } catch (const std::exception& E) {
        qCWarning(lcLogin) << "logins" << E.what();
    }
    // Filling an empty combo box selects its first item. Index -1 undoes that, so currentText is
    // empty until the user picks a login.
    cbxLogin->setCurrentIndex(-1);
}

void TFLoginGerenteSupervisor::Confirma()
{
    try {
        const TOperadorVO operador = TOperadorController::ConsultaUsuario(cbxLogin->currentText(), editSenha->text());
        // Id 0 means no operator was found for this login and password; GerenteOuSupervisor then
        // keeps its earlier value.
        if (operador.Id == 0) {
            LoginOK = false;
        } else {
            // Compares with the item text added in the constructor, so the two must change
            // together; any other text counts as "S". The role is stored even when the level
            // differs: with "Gerente" picked and an operator of Nivel "S", it becomes "G" and
            // LoginOK is false.
            GerenteOuSupervisor = cbxGerenteSupervisor->currentText() == QLatin1String("Gerente") ? QStringLiteral("G")
                                                                                                 : QStringLiteral("S");
            LoginOK = operador.Nivel == GerenteOuSupervisor;
        }
    } catch (const std::exception& E) {
        // A check that fails is a refused login.
        qCWarning(lcLogin) << "login" << E.what();
        LoginOK = false;
    }
    // Confirmed, whatever the check says: the caller tells a refused login (LoginOK
    // false) from a cancelled dialog and shows its message, also for an empty user.
    done(QDialog::Accepted);
}

void TFLoginGerenteSupervisor::Cancela() { done(QDialog::Rejected); }

bool TFLoginGerenteSupervisor::TrataTecla(QKeyEvent* Evento)
{
    switch (Evento->key()) {
    case Qt::Key_F12:
        Confirma();
        return true;
    case Qt::Key_Escape:
        Cancela();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Follows the tab order: login, password, confirm, cancel, then the login again.
        focusNextChild();
        return true;
    default:
        return false;
    }
}

// Returning true keeps the key from the control, which would otherwise handle it as well. A
// failure also counts as handled, so the same key is not tried again in keyPressEvent.
bool TFLoginGerenteSupervisor::eventFilter(QObject* Objeto, QEvent* Evento)
try {
    if (Evento->type() == QEvent::KeyPress && TrataTecla(static_cast<QKeyEvent*>(Evento)))
        return true;
    return QDialog::eventFilter(Objeto, Evento);
} catch (...) {
    FalhaNaEntrada();
    return true;
}

// Receives the keys that no filtered control consumed. TrataTecla goes first because QDialog has
// its own handling of Esc and Enter.
void TFLoginGerenteSupervisor::keyPressEvent(QKeyEvent* Evento)
try {
    if (!TrataTecla(Evento))
        QDialog::keyPressEvent(Evento);
} catch (...) {
    FalhaNaEntrada();
}
