#pragma once

#include "ZIVoEFDBloco_G.h"

// Writer of block G: its opening and closing lines.
class TBloco_G : public TZIVoSPEDBloco<TRegistroG001, TRegistroG990, &TRegistroG990::QTD_LIN_G> {
public:
    QString Bloco() const override { return QStringLiteral("G"); }

    TRegistroG001& RegistroG001() const { return *FAbertura; }
    TRegistroG990& RegistroG990() const { return *FFechamento; }
    TRegistroG001& RegistroG001New() { return RegistroG001(); }

    void WriteRegistroG001()
    {
        EscreveLinhaAbertura();
    }
    void WriteRegistroG990() { EscreveLinhaFechamento(); }

    void EscreveAbertura() override { WriteRegistroG001(); }
    void EscreveFechamento() override { WriteRegistroG990(); }
    QList<TContagemSPED> Contagens() const override { return {}; }
};
