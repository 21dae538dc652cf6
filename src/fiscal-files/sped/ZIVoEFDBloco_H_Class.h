#pragma once

#include "ZIVoEFDBloco_H.h"

// Writer of block H: its opening and closing lines.
class TBloco_H : public TZIVoSPEDBloco<TRegistroH001, TRegistroH990, &TRegistroH990::QTD_LIN_H> {
public:
    QString Bloco() const override { return QStringLiteral("H"); }

    TRegistroH001& RegistroH001() const { return *FAbertura; }
    TRegistroH990& RegistroH990() const { return *FFechamento; }
    TRegistroH001& RegistroH001New() { return RegistroH001(); }

    void WriteRegistroH001()
    {
        EscreveLinhaAbertura();
    }
    void WriteRegistroH990() { EscreveLinhaFechamento(); }

    void EscreveAbertura() override { WriteRegistroH001(); }
    void EscreveFechamento() override { WriteRegistroH990(); }
    QList<TContagemSPED> Contagens() const override { return {}; }
};
