#pragma once

#include "ZIVoEFDBloco_C.h"

// Writer of block C: its opening line (once, while nothing of the block is counted) and
// its closing line.
class TBloco_C : public TZIVoSPEDBloco<TRegistroC001, TRegistroC990, &TRegistroC990::QTD_LIN_C> {
public:
    QString Bloco() const override { return QStringLiteral("C"); }

    TRegistroC001& RegistroC001() const { return *FAbertura; }
    TRegistroC990& RegistroC990() const { return *FFechamento; }
    TRegistroC001& RegistroC001New() { return RegistroC001(); }

    void WriteRegistroC001()
    {
        if (QtdLinhas() == 0)
            EscreveLinhaAbertura();
    }
    void WriteRegistroC990() { EscreveLinhaFechamento(); }

    void EscreveAbertura() override { WriteRegistroC001(); }
    void EscreveFechamento() override { WriteRegistroC990(); }
    QList<TContagemSPED> Contagens() const override { return {}; }
};
