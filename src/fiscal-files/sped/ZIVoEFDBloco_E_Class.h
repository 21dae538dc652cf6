#pragma once

#include "ZIVoEFDBloco_E.h"

// Writer of block E: its opening and closing lines.
class TBloco_E : public TZIVoSPEDBloco<TRegistroE001, TRegistroE990, &TRegistroE990::QTD_LIN_E> {
public:
    QString Bloco() const override { return QStringLiteral("E"); }

    TRegistroE001& RegistroE001() const { return *FAbertura; }
    TRegistroE990& RegistroE990() const { return *FFechamento; }
    TRegistroE001& RegistroE001New() { return RegistroE001(); }

    void WriteRegistroE001()
    {
        EscreveLinhaAbertura();
    }
    void WriteRegistroE990() { EscreveLinhaFechamento(OnBeforeWriteRegistroE990, OnWriteRegistroE990, OnAfterWriteRegistroE990); }

    void EscreveAbertura() override { WriteRegistroE001(); }
    void EscreveFechamento() override { WriteRegistroE990(); }
    QList<TContagemSPED> Contagens() const override { return {}; }

    TWriteRegistroEvent OnBeforeWriteRegistroE990;
    TWriteRegistroEvent OnWriteRegistroE990;
    TWriteRegistroEvent OnAfterWriteRegistroE990;
};
