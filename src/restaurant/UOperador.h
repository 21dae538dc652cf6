#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

// "Usuário do Sistema": a back-office user (TBUSUARIOS, active ones only) signs in
// with the password to allow an action the logged operator may not do; the user must
// hold the permission column gPermissaoPedida in TBPERMISSOES. Every attempt with a
// user chosen ends the dialog: accepted (gUsuarioAutorizado and PermissaoConcedida
// true, the user becomes the default seller) or refused with its message. FrmOperador
// (Globais.h) points at it while it exists.
class TFrmOperador : public QDialog {
    Q_OBJECT
public:
    explicit TFrmOperador(QWidget* Parent = nullptr);
    ~TFrmOperador() override;

    // The active users by name (ID as item data); none chosen at start.
    QComboBox* CboOperador;
    // The password, shown as "*".
    QLineEdit* edtSenha;
    // "Acessar".
    QPushButton* Button1;
    // The result of the last attempt.
    bool Acesso() const { return FAcesso; }

    void CarregaUsuarios();
    void Button1Click();

protected:
    bool eventFilter(QObject* Objeto, QEvent* Evento) override;

private:
    bool FAcesso = false;
};
