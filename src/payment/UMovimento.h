#pragma once

#include <QDialog>

class QPushButton;
class QStandardItemModel;
class QTableView;

// "Consulta Movimentos Fechados": the closed cash movements, and the reprint of the
// closing report of one of them (detailed with the products sold, or summary) on the
// fiscal printer. FrmMovimento (Globais.h) while it exists.
class TFrmMovimento : public QDialog {
    Q_OBJECT
public:
    explicit TFrmMovimento(QWidget* Parent = nullptr);
    ~TFrmMovimento() override;

    // ID (hidden), DATA, OPERADOR, STATUS ("FECHADO"), HORAABERT, HORAFECH, DATAFEC.
    enum { mvID, mvDATA, mvOPERADOR, mvSTATUS, mvHORAABERT, mvHORAFECH, mvDATAFEC, mvCOLUNAS };
    QStandardItemModel* const cdsMovimento;
    QTableView* Grade;
    QPushButton* botaoFechar;

    // The movements with status "F" and their operator's login, by opening date; the
    // first one selected.
    void CarregaMovimentos();
    // "Reimprimir Fechamento": asks for the form ("1" detailed, anything else summary),
    // prints the selected movement's totals computed afresh. gMovimento is not touched;
    // no non-fiscal document is recorded.
    void ReimprimirFechamento1Click();

protected:
    void showEvent(QShowEvent* Evento) override;
    void keyPressEvent(QKeyEvent* Evento) override;
};
