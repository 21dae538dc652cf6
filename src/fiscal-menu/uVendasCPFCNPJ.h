#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

// "Vendas Identificadas CPF/CNPJ": VendasPorCNPJOUCPF.txt of one month for one CPF/CNPJ
// (edt1; empty: every identified customer), shown in the viewer once written.
class TFormVendasCPFCNPJ : public QDialog {
public:
    explicit TFormVendasCPFCNPJ(QWidget* Parent = nullptr);

    QLineEdit* edt1;
    QLineEdit* edtMes;
    QLineEdit* edtAno;
    QPushButton* btnGerar;
    QPushButton* btnSair;

    // The computer's month and year, edt1 cleared and focused.
    void FormActivate();
    // An empty month or "0" gives back the current month.
    void edtMesExit();
    // GeraVendasIdentificadas with the text, the month and the year; the viewer opens
    // the file once written, an error is shown instead.
    void btnGerarClick();

protected:
    bool eventFilter(QObject* Objeto, QEvent* Evento) override;
};
