#pragma once

#include <QDialog>

class QPushButton;

// "Tabela de Índice Técnico de Produção" of the fiscal menu: "Gerar" writes and signs
// the technical production index "c:\yelvorn\TabIndTecnicos.txt".
class TF_TbFichatecnica : public QDialog {
public:
    explicit TF_TbFichatecnica(QWidget* Parent = nullptr);
    QPushButton* btnGerar;
    // The index file (CP1252, CR LF; its folder made when missing): the company
    // (ECF_EMPRESA, CNPJ in 20 and RAZAO_SOCIAL in 30), then per produced product of the
    // back-office FICHA_TECNICA its GTIN (20) and NOME (30) followed by one line per
    // component: its GTIN (20), the sheet's DESCRICAO (30) and QUANTIDADE "####0.00".
    // Signed, then "Salvo em: " and the file's name. Errors raise.
    void btnGerarClick();
    // Where the index is written.
    static QString ArquivoIndice();
};
