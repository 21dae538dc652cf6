#pragma once

#include "ZIVoEFDBloco_K.h"

// Writer of block K: its opening and closing lines.
class TBloco_K : public TZIVoSPEDBloco<TRegistroK001, TRegistroK990, &TRegistroK990::QTD_LIN_K> {
public:
    QString Bloco() const override { return QStringLiteral("K"); }

    TRegistroK001& RegistroK001() const { return *FAbertura; }
    TRegistroK990& RegistroK990() const { return *FFechamento; }
    TRegistroK001& RegistroK001New() { return RegistroK001(); }

    void WriteRegistroK001()
    {
        EscreveLinhaAbertura();
    }
    void WriteRegistroK990() { EscreveLinhaFechamento(); }

    void EscreveAbertura() override { WriteRegistroK001(); }
    void EscreveFechamento() override { WriteRegistroK990(); }
    QList<TContagemSPED> Contagens() const override { return {}; }
};
