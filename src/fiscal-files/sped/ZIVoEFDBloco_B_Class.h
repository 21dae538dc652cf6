#pragma once

#include "ZIVoEFDBloco_B.h"

// Writer of block B, the service tax of declarants of the Federal District ("DF" in
// record 0000). For any other state only B001 (without data) and B990 are written.
class TBloco_B : public TZIVoSPEDBloco<TRegistroB001, TRegistroB990, &TRegistroB990::QTD_LIN_B> {
public:
    QString Bloco() const override { return QStringLiteral("B"); }

    TRegistroB001& RegistroB001() const { return *FAbertura; }
    TRegistroB990& RegistroB990() const { return *FFechamento; }
    TRegistroB001& RegistroB001New() { return RegistroB001(); }

    TRegistroB020& RegistroB020New();
    TRegistroB030& RegistroB030New();
    TRegistroB350& RegistroB350New();
    TRegistroB420& RegistroB420New();
    TRegistroB440& RegistroB440New();
    TRegistroB460& RegistroB460New();
    TRegistroB470& RegistroB470New();
    TRegistroB500& RegistroB500New();
    // Children of the last B020, B030 or B500 (an Exception when there is none).
    TRegistroB025& RegistroB025New();
    TRegistroB035& RegistroB035New();
    TRegistroB510& RegistroB510New();

    // B001 while nothing of the block is counted yet; with data and "DF", every record.
    void WriteRegistroB001();
    void WriteRegistroB990() { EscreveLinhaFechamento(); }

    void EscreveAbertura() override { WriteRegistroB001(); }
    void EscreveFechamento() override { WriteRegistroB990(); }
    QList<TContagemSPED> Contagens() const override;

    int RegistroB020Count = 0;
    int RegistroB025Count = 0;
    int RegistroB030Count = 0;
    int RegistroB035Count = 0;
    int RegistroB350Count = 0;
    int RegistroB420Count = 0;
    int RegistroB440Count = 0;
    int RegistroB460Count = 0;
    int RegistroB470Count = 0;
    int RegistroB500Count = 0;
    int RegistroB510Count = 0;

protected:
    void CriaRegistros() override;
};
