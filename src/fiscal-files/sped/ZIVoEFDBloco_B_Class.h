#pragma once

#include "ZIVoEFDBloco_B.h"

// Writer of block B: its opening and closing lines.
class TBloco_B : public TZIVoSPEDBloco<TRegistroB001, TRegistroB990, &TRegistroB990::QTD_LIN_B> {
public:
    QString Bloco() const override { return QStringLiteral("B"); }

    TRegistroB001& RegistroB001() const { return *FAbertura; }
    TRegistroB990& RegistroB990() const { return *FFechamento; }
    TRegistroB001& RegistroB001New() { return RegistroB001(); }

    void WriteRegistroB001()
    {
        EscreveLinhaAbertura();
    }
    void WriteRegistroB990() { EscreveLinhaFechamento(); }

    void EscreveAbertura() override { WriteRegistroB001(); }
    void EscreveFechamento() override { WriteRegistroB990(); }
    QList<TContagemSPED> Contagens() const override { return {}; }
};
