#pragma once

#include <QDialog>
#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "Login Gerente/Supervisor": a manager or supervisor authorises an action the
// logged operator may not perform. The caller creates it, shows it modally
// (Dialogs::Executa) and frees it, keeping the operator's rights in a
// TDireitosOperador around it. Accepted, with LoginOK true, only when a manager
// or supervisor of the chosen role entered a valid login and password; the rights
// globals then hold that person's rights. While it exists FCaixa->TELALOGIN is 1.
class TFLoginGerenteSupervisor : public QDialog {
    Q_OBJECT
public:
    // Sets FCaixa->TELALOGIN to 1; the icon from "imgLayout/Telas/icons/iconVendedor.png"
    // of the working folder when that file exists.
    explicit TFLoginGerenteSupervisor(QWidget* Parent = nullptr);
    // FCaixa->TELALOGIN back to 0 (when the dialog was not closed before).
    ~TFLoginGerenteSupervisor() override;

    // True after a valid login of the chosen role.
    bool LoginOK = false;
    // The role chosen at the last valid login: "G" (Gerente) or "S" (Supervisor).
    QString GerenteOuSupervisor;

    // "Gerente" / "Supervisor", first selected; skipped by Tab.
    QComboBox* cbxGerenteSupervisor;
    // Logins of ECF_OPERADOR, filled at activation.
    QComboBox* cbxLogin;
    // "Senha:", masked with '*', at most 20 characters.
    QLineEdit* editSenha;
    QPushButton* btnConfirma;
    QPushButton* btnCancela;
    QLabel* imgIcone;
    QLabel* lblAviso;

    // Activation: the form in gConfiguracao.CorJanelasInternas (kept as it is when
    // that is not a colour); the login list emptied and filled with the logins in
    // alphabetical order, none selected.
    void FormActivate();
    // F12 / "Confirmar (F12)": checks the chosen login and the typed password
    // (TOperadorController::ConsultaUsuario) against the chosen role, then closes:
    // accepted when LoginOK, rejected otherwise (a failure of the check too).
    void Confirma();
    // Esc / "Cancela (ESC)": closes rejected.
    void Cancela();

    // Closing sets FCaixa->TELALOGIN back to 0.
    void done(int Resultado) override;

protected:
    bool eventFilter(QObject* Objeto, QEvent* Evento) override;
    void keyPressEvent(QKeyEvent* Evento) override;
    void changeEvent(QEvent* Evento) override;

private:
    // F12, Esc and Enter (next control) ahead of the controls; true when handled.
    bool TrataTecla(QKeyEvent* Evento);
    void SaiDaTela();
    bool FFechada = false;
};
