#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;
class TGradeProdutos;
class TRadioGroup;

// "Estoque - Geração de Arquivo Eletrônico de Estoque": the stock file of every product
// (RadioGroup1 "a) ESTOQUE TOTAL", the default) or, with "b) ESTOQUE PARCIAL", of a code
// or name range (page "Consulta produto", RadioGroup2) or of the products ticked in
// the grid (page "Filtrar por produto"). F12 and the confirm button run Confirma, Esc
// and the cancel button close, Enter moves to the next field.
class TFEstoque : public QDialog {
public:
    explicit TFEstoque(QWidget* Parent = nullptr);

    TRadioGroup* RadioGroup1;
    QTabWidget* pgcPesquisa;
    QWidget* tsConsulta;
    QWidget* tsFiltro;
    TRadioGroup* RadioGroup2;
    QWidget* panCodigo;
    QLineEdit* editInicio;
    QLineEdit* editFim;
    QWidget* panNome;
    QLineEdit* editNomeInicial;
    QLineEdit* editNomeFinal;
    TGradeProdutos* Grade;
    QPushButton* btnConfirma;
    QPushButton* btnCancela;

    void RadioGroup1Click();
    void RadioGroup2Click();
    // Asks "Deseja gerar o arquivo do Estoque?" and on Yes writes the file chosen.
    void Confirma();

protected:
    void keyPressEvent(QKeyEvent* Evento) override;
    void changeEvent(QEvent* Evento) override;
};
