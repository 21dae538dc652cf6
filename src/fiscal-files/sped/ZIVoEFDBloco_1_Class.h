#pragma once

#include "ZIVoEFDBloco_1.h"

// Writer of block 1: its opening and closing lines.
class TBloco_1 : public TZIVoSPEDBloco<TRegistro1001, TRegistro1990, &TRegistro1990::QTD_LIN_1> {
public:
    QString Bloco() const override { return QStringLiteral("1"); }

    TRegistro1001& Registro1001() const { return *FAbertura; }
    TRegistro1990& Registro1990() const { return *FFechamento; }
    TRegistro1001& Registro1001New() { return Registro1001(); }

    void WriteRegistro1001()
    {
        EscreveLinhaAbertura();
    }
    void WriteRegistro1990() { EscreveLinhaFechamento(); }

    void EscreveAbertura() override { WriteRegistro1001(); }
    void EscreveFechamento() override { WriteRegistro1990(); }
    QList<TContagemSPED> Contagens() const override { return {}; }
};
