#pragma once

#include <QDialog>

class QDateEdit;
class QLabel;
class QPushButton;
class QRadioButton;
class QStandardItemModel;
class QTableView;

// "Consulta Retiradas / Despesas": the withdrawals or the top-ups of a date range,
// the deletion of an entry's back-office cash-book rows and the reprint of an entry's
// receipt. FrmRetiradas (Globais.h) while it exists.
class TFrmRetiradas : public QDialog {
    Q_OBJECT
public:
    // Both dates today, "Sangria" checked, the entries loaded.
    explicit TFrmRetiradas(QWidget* Parent = nullptr);
    ~TFrmRetiradas() override;

    // ID (hidden), DATA, NOME (the operator's login), DESCRICAO, VALOR.
    enum { rtID, rtDATA, rtNOME, rtDESCRICAO, rtVALOR, rtCOLUNAS };
    QStandardItemModel* const cdsRetiradas;
    QTableView* Grade;
    QLabel* lblRegistros;      // "<n> - Registros Encontrados..."
    QDateEdit* dtInicial;      // "Data Inical"
    QDateEdit* dtFinal;        // "Data Final"
    QRadioButton* rbSangria;
    QRadioButton* rbSuprimento;
    QPushButton* botaoConsulta;

    // The withdrawals (or top-ups) dated in the range with the login of their
    // movement's operator, by date and description; then the count.
    void ConsultaRetiradas();
    void RadioButton1Click() { ConsultaRetiradas(); }
    // Del: "Deseja Realmente Excluír este lançamento ?"; on Yes and after a manager or
    // supervisor login, the selected entry's own back-office cash-book row is deleted
    // (CopiaParaRetaguarda::ExcluiLancamento: its kind, this till, its receipt's printer
    // serial and COO) and the list reloaded; the local row stays.
    void ExcluiLancamento();
    // "Reimprimir Lançamento": the selected entry's receipt as a management report.
    void ReimprimirLancamento1Click();

protected:
    void keyPressEvent(QKeyEvent* Evento) override;
    bool eventFilter(QObject* Objeto, QEvent* Evento) override;
};
