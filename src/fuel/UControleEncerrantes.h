#pragma once

#include "RegistrosBomba.h"

// "Controle de Encerrantes": the fuelings of a date range with their totalisers and
// fiscal documents (C1, C2, C9) in "PAF_C.txt" beside the program, signed. The C2
// records stay in the data module's PAF component.
class TFEncerrantes : public TFRegistrosBomba {
    Q_OBJECT
public:
    explicit TFEncerrantes(QWidget* Parent = nullptr);
    QPushButton* BTNCONFIRMA;
    void BTNCONFIRMAClick();
    void GeraRegistrosC2(const QDate& Inicio, const QDate& Fim);
};
