#pragma once

#include "ZIVoEFDBloco_9.h"

// Writer of block 9. It only writes: the component adds the 9900 entries and sets the
// total of 9999.
class TBloco_9 : public TZIVoSPEDBloco<TRegistro9001, TRegistro9990, &TRegistro9990::QTD_LIN_9> {
public:
    TBloco_9();

    QString Bloco() const override { return QStringLiteral("9"); }

    TRegistro9001& Registro9001() const { return *FAbertura; }
    TRegistro9900List& Registro9900() const { return *FRegistro9900; }
    TRegistro9990& Registro9990() const { return *FFechamento; }
    TRegistro9999& Registro9999() const { return *FRegistro9999; }

    // The line; QTD_LIN_9 + 1.
    void WriteRegistro9001();
    // One line per entry, in the order they were added; QTD_LIN_9 + the entries + 2
    // (the 9990 and 9999 lines to come).
    void WriteRegistro9900();
    // The line with QTD_LIN_9.
    void WriteRegistro9990();
    // The line with QTD_LIN.
    void WriteRegistro9999();

    void EscreveAbertura() override { WriteRegistro9001(); }
    void EscreveFechamento() override { WriteRegistro9990(); }
    QList<TContagemSPED> Contagens() const override { return {}; }

protected:
    void CriaRegistros() override;
    void LiberaRegistros() override;

private:
    std::unique_ptr<TRegistro9900List> FRegistro9900;
    std::unique_ptr<TRegistro9999> FRegistro9999;
};
