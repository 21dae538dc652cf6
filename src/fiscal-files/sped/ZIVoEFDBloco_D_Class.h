#pragma once

#include "ZIVoEFDBloco_D.h"

// Writer of block D: its opening and closing lines.
class TBloco_D : public TZIVoSPEDBloco<TRegistroD001, TRegistroD990, &TRegistroD990::QTD_LIN_D> {
public:
    QString Bloco() const override { return QStringLiteral("D"); }

    TRegistroD001& RegistroD001() const { return *FAbertura; }
    TRegistroD990& RegistroD990() const { return *FFechamento; }
    TRegistroD001& RegistroD001New() { return RegistroD001(); }

    void WriteRegistroD001()
    {
        EscreveLinhaAbertura();
    }
    void WriteRegistroD990() { EscreveLinhaFechamento(); }

    void EscreveAbertura() override { WriteRegistroD001(); }
    void EscreveFechamento() override { WriteRegistroD990(); }
    QList<TContagemSPED> Contagens() const override { return {}; }
};
