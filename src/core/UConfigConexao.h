#pragma once

#include <QDialog>
#include <QGroupBox>

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

// A group of radio buttons with one chosen item, in columns.
class TRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    TRadioGroup(const QString& Titulo, const QStringList& Itens, int Colunas, QWidget* Parent = nullptr);
    int ItemIndex() const;
    void SetItemIndex(int Indice);
signals:
    // The operator chose an item.
    void Click();

private:
    QButtonGroup* FGrupo;
};

// The connection settings dialog: kind, server and database of the local and of
// the back-office connection as Conexao.ini and the parameter files hold them;
// tests either connection on the data module's own connection object, and on
// confirmation writes the server and path back into the parameter files and the
// kinds into Conexao.ini. Shown modally (Dialogs::Executa): Accepted after a
// confirmation, Rejected after cancelling.
class TFConfigConexao : public QDialog {
    Q_OBJECT
public:
    // Reads both connections. Raises Exception (the file error) when [SGBD] BD
    // names neither kind or the local parameter file cannot be read; the
    // back-office tab keeps its defaults when BDBalcao names neither kind.
    explicit TFConfigConexao(QWidget* Parent = nullptr);
    // Clears FConfigConexao.
    ~TFConfigConexao() override;

    QPushButton* botaoConfirma = nullptr;
    QPushButton* botaoCancela = nullptr;
    // Why the last connection did not open (the engine's message); hidden when empty.
    QLabel* lblFalha = nullptr;
    void MostraFalha(const QString& Causa);
    QTabWidget* PageControl1 = nullptr;
    QWidget* tabLocal = nullptr;
    QWidget* tabBalcao = nullptr;

    QComboBox* cbxBanco = nullptr;
    TRadioGroup* rdgTpConexaoLocal = nullptr;
    QLineEdit* edtServidorLocal = nullptr;
    QLineEdit* edtCaminhoLocal = nullptr;
    QToolButton* botaoProcuraLocal = nullptr;
    QPushButton* botaoTestaLocal = nullptr;
    QLabel* imgFirebird = nullptr;
    QLabel* imgMySQL = nullptr;

    QComboBox* cbxBancoBalcao = nullptr;
    TRadioGroup* rdgTpConexaoBalcao = nullptr;
    QLineEdit* edtServidorBalcao = nullptr;
    QLineEdit* edtCaminhoBalcao = nullptr;
    QToolButton* botaoProcuraBalcao = nullptr;
    QPushButton* botaoTestarBalcao = nullptr;
    QLabel* imgFireBirdBalcao = nullptr;
    QLabel* imgMySQLBalcao = nullptr;

    // Test of a tab's connection: on success enables botaoConfirma, shows
    // "Conexão realizada com sucesso!" and leaves the connection open; raises
    // "Falha na Conexão!" with the engine's message on the next line when it does not
    // open (logged, and shown in lblFalha).
    void botaoTestaLocalClick();
    void botaoTestarBalcaoClick();
    // Checks the local server and path, writes both parameter files and the kinds
    // into Conexao.ini, and closes the dialog as Accepted.
    void botaoConfirmaClick();

protected:
    void keyPressEvent(QKeyEvent* Evento) override;

private:
    struct TAba {
        bool Balcao;
        QComboBox* Banco;
        TRadioGroup* Tipo;
        QLineEdit* Servidor;
        QLineEdit* Caminho;
        QLabel* LogoFirebird;
        QLabel* LogoMySQL;
    };
    TAba Aba(bool Balcao) const;
    // Builds a tab's controls into the given members.
    QWidget* CriaAba(bool Balcao, QComboBox*& Banco, TRadioGroup*& Tipo, QLineEdit*& Servidor, QLineEdit*& Caminho,
                     QToolButton*& Procura, QPushButton*& Testa, QLabel*& LogoFirebird, QLabel*& LogoMySQL);
    void LeConexao(bool Balcao, const QString& Tipo);
    void MostraLogo(bool Balcao);
    void TipoConexaoClick(bool Balcao);
    void Procura(bool Balcao);
    void Testa(bool Balcao);
    // Runs a button's handler; its exception is shown as the application shows any.
    void Executa(void (TFConfigConexao::*Acao)());
};
