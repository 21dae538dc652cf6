/*
 * Checks a user and password against the active users and reports whether that user may do the
 * action in gPermissaoPedida. The constructor fills the list through CarregaUsuarios. Button1Click
 * then works in two steps, first finding the user's ID by name and coded password, then asking
 * VerificaPermissao about that ID. The outcome is left in FAcesso and gUsuarioAutorizado, and on
 * success the user's name and ID go into gRetVendedorNome and gRetVendedorCodigo before the dialog
 * closes.
 */
#include "UOperador.h"

#include "Biblioteca.h"
#include "BibliotecaBanco.h"
#include "ConsultaBanco.h"
#include "Dialogs.h"
#include "Globais.h"
#include "JanelaVenda.h"
#include "EntradaQt.h"
#include "GlobalDaTela.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSqlQuery>

TFrmOperador::TFrmOperador(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("FrmOperador"));
    setWindowTitle(QStringLiteral("Usuário do Sistema"));
    setFixedSize(347, 127);
    if (const QScreen* tela = QGuiApplication::primaryScreen())
        move(tela->availableGeometry().center() - rect().center());
    CboOperador = new QComboBox(this);
    CboOperador->setObjectName(QStringLiteral("CboOperador"));
    edtSenha = new QLineEdit(this);
    edtSenha->setObjectName(QStringLiteral("edtSenha"));
    edtSenha->setEchoMode(QLineEdit::Password);
    Button1 = new QPushButton(QStringLiteral("Acessar"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setAutoDefault(false);
    auto* l = new QGridLayout(this);
    l->addWidget(new QLabel(QStringLiteral("Selecione um Usuário"), this), 0, 0);
    l->addWidget(new QLabel(QStringLiteral("Senha"), this), 0, 1);
    l->addWidget(CboOperador, 1, 0);
    l->addWidget(edtSenha, 1, 1);
    l->addWidget(Button1, 2, 1);
    for (QWidget* w : std::initializer_list<QWidget*>{CboOperador, edtSenha, Button1})
        w->installEventFilter(this);
    JanelaVenda::Maiusculas(edtSenha);
    Liga(Button1, &QPushButton::clicked, this, &TFrmOperador::Button1Click);
    const TGlobalDaTela<TFrmOperador> global(FrmOperador, this);
    CarregaUsuarios();
}

TFrmOperador::~TFrmOperador()
{
    // Clears the pointer only if it still names this dialog, not one created later.
    if (FrmOperador == this)
        FrmOperador = nullptr;
}

void TFrmOperador::CarregaUsuarios()
{
    CboOperador->clear();
    QSqlQuery q(ConsultaBanco::Balcao());
    ConsultaBanco::Executa(q, QStringLiteral("select USUARIO, ID from TBUSUARIOS where ATIVO = 'S' order by USUARIO"));
    while (q.next())
        CboOperador->addItem(ConsultaBanco::Texto(q.value(0)), q.value(1).toInt());
    // Filling an empty list makes its first entry current; -1 takes that back, so a user has to be
    // chosen, and Button1Click stops while none is.
    CboOperador->setCurrentIndex(-1);
}

bool TFrmOperador::eventFilter(QObject* Objeto, QEvent* Evento)
try {
    // Enter moves to the next control, and presses the button.
    if (Evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(Evento)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            if (Objeto == Button1)
                Button1Click();
            else
                focusNextChild();
            // The key ends here, so QDialog does not also act on Enter.
            return true;
        }
    }
    return QDialog::eventFilter(Objeto, Evento);
} catch (...) {
    FalhaNaEntrada();
    return true;
}

void TFrmOperador::Button1Click()
{
    // An old success must not outlast a new attempt, even one that stops for lack of a user.
    FAcesso = false;
    if (CboOperador->currentIndex() < 0)
        return;
    const QString usuario = CboOperador->currentText();
    // The active user of that name whose stored password is the one typed.
    QSqlQuery q(ConsultaBanco::Balcao());
    ConsultaBanco::Executa(q, QStringLiteral("select ID, SENHA from TBUSUARIOS where ATIVO = 'S' and USUARIO = ?"),
                           {usuario});
    const QString senha = Biblioteca::CodificaSenha(edtSenha->text());
    int id = -1;
    // id is tested first, so the search stops at the first match; if it is still -1 afterwards, no
    // row had this password.
    while (id < 0 && q.next())
        if (q.value(1).toString() == senha)
            id = q.value(0).toInt();
    QString recusa;
    if (id < 0) {
        gUsuarioAutorizado = false;
        recusa = QStringLiteral("Operador / Senha Inválidos");
    } else {
        FAcesso = Biblioteca::VerificaPermissao(id, gPermissaoPedida);
        gUsuarioAutorizado = FAcesso;
        if (!FAcesso)
            recusa = QStringLiteral("Você não tem os privilégios necessários para executar esta operação");
    }
    if (FAcesso) {
        // Written before done, so the caller finds them when the dialog returns.
        gRetVendedorNome = usuario;
        gRetVendedorCodigo = QString::number(CboOperador->currentData().toInt());
        done(QDialog::Accepted);
    } else {
        Dialogs::Mensagem(recusa, Dialogs::TituloAviso, Dialogs::icInformacao);
        done(QDialog::Rejected);
        CboOperador->setFocus();
    }
    // done hides the dialog and ends its modal loop but does not leave this method, so this test
    // runs after a refusal too, on the code left from before.
    if (gRetVendedorCodigo.isEmpty() || gRetVendedorCodigo == QLatin1String("0")) {
        Dialogs::Mensagem(QStringLiteral("Não foi possível obter os dados do operador selecionado\r\nSelecione o Operador "
                                         "novamente"),
                          Dialogs::TituloAviso, Dialogs::icInformacao);
        CboOperador->setFocus();
    }
}
