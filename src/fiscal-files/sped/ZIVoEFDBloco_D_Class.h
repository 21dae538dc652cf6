#pragma once

#include "ZIVoEFDBloco_D.h"

// Writer of block D: freight documents (D100 group), passenger tickets and transport
// documents of fiscal printers (D300, D350, D400) and communication services (D500, D600,
// D695). Every record line counts in QTD_LIN_D, also one that a write handler empties.
class TBloco_D : public TZIVoSPEDBloco<TRegistroD001, TRegistroD990, &TRegistroD990::QTD_LIN_D> {
public:
    QString Bloco() const override { return QStringLiteral("D"); }

    TRegistroD001& RegistroD001() const { return *FAbertura; }
    TRegistroD990& RegistroD990() const { return *FFechamento; }
    TRegistroD001& RegistroD001New() { return RegistroD001(); }

    TRegistroD100& RegistroD100New();
    TRegistroD300& RegistroD300New();
    TRegistroD350& RegistroD350New();
    TRegistroD400& RegistroD400New();
    TRegistroD500& RegistroD500New();
    TRegistroD600& RegistroD600New();
    TRegistroD695& RegistroD695New();

    // Children of the last record of each level above. RegistroD110New raises
    // EZIVoSPEDFiscalException without a D100; the others fail with the list's index
    // error (Exception) when a parent is missing.
    TRegistroD101& RegistroD101New();
    TRegistroD110& RegistroD110New();
    TRegistroD120& RegistroD120New();
    TRegistroD130& RegistroD130New();
    TRegistroD140& RegistroD140New();
    TRegistroD150& RegistroD150New();
    TRegistroD160& RegistroD160New();
    TRegistroD161& RegistroD161New();
    TRegistroD162& RegistroD162New();
    TRegistroD170& RegistroD170New();
    TRegistroD180& RegistroD180New();
    TRegistroD190& RegistroD190New();
    TRegistroD195& RegistroD195New();
    TRegistroD197& RegistroD197New();
    TRegistroD301& RegistroD301New();
    TRegistroD310& RegistroD310New();
    TRegistroD355& RegistroD355New();
    TRegistroD360& RegistroD360New();
    TRegistroD365& RegistroD365New();
    TRegistroD370& RegistroD370New();
    TRegistroD390& RegistroD390New();
    TRegistroD410& RegistroD410New();
    TRegistroD411& RegistroD411New();
    TRegistroD420& RegistroD420New();
    TRegistroD510& RegistroD510New();
    TRegistroD530& RegistroD530New();
    TRegistroD590& RegistroD590New();
    TRegistroD610& RegistroD610New();
    TRegistroD690& RegistroD690New();
    TRegistroD696& RegistroD696New();
    TRegistroD697& RegistroD697New();

    // D001 and, with data, every group. Under profile A a D600, D610 or D690 list that
    // holds records raises EZIVoSPEDFiscalException before its first line.
    void WriteRegistroD001();
    // D990 with the block's line count, itself included.
    void WriteRegistroD990();

    void EscreveAbertura() override { WriteRegistroD001(); }
    void EscreveFechamento() override { WriteRegistroD990(); }
    QList<TContagemSPED> Contagens() const override;

    // Records written of each kind since the last reset.
    int RegistroD100Count = 0;
    int RegistroD101Count = 0;
    int RegistroD110Count = 0;
    int RegistroD120Count = 0;
    int RegistroD130Count = 0;
    int RegistroD140Count = 0;
    int RegistroD150Count = 0;
    int RegistroD160Count = 0;
    int RegistroD161Count = 0;
    int RegistroD162Count = 0;
    int RegistroD170Count = 0;
    int RegistroD180Count = 0;
    int RegistroD190Count = 0;
    int RegistroD195Count = 0;
    int RegistroD197Count = 0;
    int RegistroD300Count = 0;
    int RegistroD301Count = 0;
    int RegistroD310Count = 0;
    int RegistroD350Count = 0;
    int RegistroD355Count = 0;
    int RegistroD360Count = 0;
    int RegistroD365Count = 0;
    int RegistroD370Count = 0;
    int RegistroD390Count = 0;
    int RegistroD400Count = 0;
    int RegistroD410Count = 0;
    int RegistroD411Count = 0;
    int RegistroD420Count = 0;
    int RegistroD500Count = 0;
    int RegistroD510Count = 0;
    int RegistroD530Count = 0;
    int RegistroD590Count = 0;
    int RegistroD600Count = 0;
    int RegistroD610Count = 0;
    int RegistroD690Count = 0;
    int RegistroD695Count = 0;
    int RegistroD696Count = 0;
    int RegistroD697Count = 0;

    TWriteRegistroEvent OnBeforeWriteRegistroD100;
    TWriteRegistroEvent OnBeforeWriteRegistroD110;
    TWriteRegistroEvent OnBeforeWriteRegistroD510;
    TWriteRegistroEvent OnWriteRegistroD100;
    TWriteRegistroEvent OnWriteRegistroD110;
    TWriteRegistroEvent OnWriteRegistroD510;
    TWriteRegistroEvent OnAfterWriteRegistroD100;
    TWriteRegistroEvent OnAfterWriteRegistroD110;
    TWriteRegistroEvent OnAfterWriteRegistroD510;

protected:
    void CriaRegistros() override;

private:

    void WriteRegistroD100();
    void WriteRegistroD100Filhos(const TRegistroD100& Pai);
    void WriteRegistroD300();
    void WriteRegistroD350();
    void WriteRegistroD400();
    void WriteRegistroD500();
    void WriteRegistroD600();
    void WriteRegistroD695();
};
