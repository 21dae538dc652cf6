#pragma once

#include "RegistrosBomba.h"

// "Manutenção de Bombas": the pump interventions of a date range (B1, B2, B9) in
// "c:\yelvorn\PAF_B.txt", signed. The B2 records stay in the data module's PAF
// component.
class TFManutencaoBombas : public TFRegistrosBomba {
    Q_OBJECT
public:
    explicit TFManutencaoBombas(QWidget* Parent = nullptr);
    QPushButton* BtnConfirma;
    void BtnConfirmaClick();
    void GeraRegistrosB2(const QDate& Inicio, const QDate& Fim);
};
