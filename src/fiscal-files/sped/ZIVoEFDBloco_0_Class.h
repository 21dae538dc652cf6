/*
 * Declares the writer of block 0, which owns the 0000 record and gets the opening 0001 and closing
 * 0990 from its base template. Callers fill the records through the New methods, parent before
 * child, and the base reaches the writing through EscreveAbertura and EscreveFechamento. Counters
 * and event handlers are public members, so code outside the class can read the former and set the
 * latter.
 */
#pragma once

#include "ZIVoEFDBloco_0.h"

// Writer of block 0: 0000 (written by the component first), 0001 with every record below
// it when it has data, and 0990. Content checks go to OnError; the lines are written
// either way.
class TBloco_0 : public TZIVoSPEDBloco<TRegistro0001, TRegistro0990, &TRegistro0990::QTD_LIN_0> {
public:
    TBloco_0();

    QString Bloco() const override { return QStringLiteral("0"); }

    // A const method that still returns a record open to change, since constness stops at the
    // pointer. It needs a live record, so it must not be called between LiberaRegistros and the
    // next CriaRegistros.
    TRegistro0000& Registro0000() const { return *FRegistro0000; }
    TRegistro0001& Registro0001() const { return *FAbertura; }
    TRegistro0990& Registro0990() const { return *FFechamento; }

    // Despite the New in their names, these methods for 0000, 0001, 0005 and 0100 create nothing:
    // they return the one existing record, and a second call gives the same object with the values
    // already set.
    TRegistro0000& Registro0000New() { return Registro0000(); }
    TRegistro0001& Registro0001New() { return Registro0001(); }
    TRegistro0005& Registro0005New() { return Registro0001().Registro0005; }
    TRegistro0100& Registro0100New() { return Registro0001().Registro0100; }
    TRegistro0015& Registro0015New();
    TRegistro0150& Registro0150New();
    TRegistro0190& Registro0190New();
    TRegistro0200& Registro0200New();
    TRegistro0300& Registro0300New();
    TRegistro0400& Registro0400New();
    TRegistro0450& Registro0450New();
    TRegistro0460& Registro0460New();
    TRegistro0500& Registro0500New();
    TRegistro0600& Registro0600New();
    // Children of the last 0150 / 0200; EZIVoSPEDFiscalException when there is none.
    TRegistro0175& Registro0175New();
    TRegistro0205& Registro0205New();
    TRegistro0206& Registro0206New();
    TRegistro0210& Registro0210New();
    TRegistro0220& Registro0220New();
    // The 0305 of the last 0300 (an Exception when there is none).
    TRegistro0305& Registro0305New();

    // Not reached through EscreveAbertura, so the caller must write it separately, ahead of the
    // block's opening.
    void WriteRegistro0000();
    void WriteRegistro0001();
    void WriteRegistro0990();

    // The opening override writes the whole body of the block as well, because WriteRegistro0001
    // goes on to the records below it.
    void EscreveAbertura() override { WriteRegistro0001(); }
    void EscreveFechamento() override { WriteRegistro0990(); }
    QList<TContagemSPED> Contagens() const override;

    // Records written of each kind (0100 has none: it is always one).
    int Registro0005Count = 0;
    // Counters grow by the number of lines written and return to zero only in CriaRegistros.
    int Registro0015Count = 0;
    int Registro0150Count = 0;
    int Registro0175Count = 0;
    int Registro0190Count = 0;
    int Registro0200Count = 0;
    int Registro0205Count = 0;
    int Registro0206Count = 0;
    int Registro0210Count = 0;
    int Registro0220Count = 0;
    int Registro0300Count = 0;
    int Registro0305Count = 0;
    int Registro0400Count = 0;
    int Registro0450Count = 0;
    int Registro0460Count = 0;
    int Registro0500Count = 0;
    int Registro0600Count = 0;

    // Only the kinds with a handler here raise events; the others are written without notice.
    TWriteRegistroEvent OnBeforeWriteRegistro0200;
    TWriteRegistroEvent OnBeforeWriteRegistro0206;
    TWriteRegistroEvent OnBeforeWriteRegistro0500;
    TWriteRegistroEvent OnBeforeWriteRegistro0600;
    TWriteRegistroEvent OnBeforeWriteRegistro0990;
    TWriteRegistroEvent OnWriteRegistro0200;
    TWriteRegistroEvent OnWriteRegistro0206;
    TWriteRegistroEvent OnWriteRegistro0500;
    TWriteRegistroEvent OnWriteRegistro0600;
    TWriteRegistroEvent OnWriteRegistro0990;
    TWriteRegistroEvent OnAfterWriteRegistro0200;
    TWriteRegistroEvent OnAfterWriteRegistro0206;
    TWriteRegistroEvent OnAfterWriteRegistro0500;
    TWriteRegistroEvent OnAfterWriteRegistro0600;
    TWriteRegistroEvent OnAfterWriteRegistro0990;

protected:
    void CriaRegistros() override;
    void LiberaRegistros() override;

private:
    void WriteRegistro0005();
    void WriteRegistro0015();
    void WriteRegistro0100();
    void WriteRegistro0150();
    // The methods with a Pai parameter write the children of that one parent, and must be called
    // right after its line.
    void WriteRegistro0175(const TRegistro0150& Pai);
    void WriteRegistro0190();
    void WriteRegistro0200();
    void WriteRegistro0205(const TRegistro0200& Pai);
    void WriteRegistro0206(const TRegistro0200& Pai);
    void WriteRegistro0210(const TRegistro0200& Pai);
    void WriteRegistro0220(const TRegistro0200& Pai);
    void WriteRegistro0300();
    void WriteRegistro0305(const TRegistro0300& Pai);
    void WriteRegistro0400();
    void WriteRegistro0450();
    void WriteRegistro0460();
    void WriteRegistro0500();
    void WriteRegistro0600();

    // Sole owner of the 0000 record; references handed out by Registro0000() last only until it is
    // reset or replaced.
    std::unique_ptr<TRegistro0000> FRegistro0000;
};
