#pragma once

#include "ZIVoEFDBloco_1.h"

// Writer of block 1, the other information of the period. A child created without the
// record right above it raises Exception "O registro <filho> deve ser filho do registro
// <pai>, e não existe nenhum <pai> pai!"; a missing higher level fails first with the
// list's index error (Exception). The Pernambuco records 1960 to 1980 are written
// only under layout "013" with UF "PE".
class TBloco_1 : public TZIVoSPEDBloco<TRegistro1001, TRegistro1990, &TRegistro1990::QTD_LIN_1> {
public:
    QString Bloco() const override { return QStringLiteral("1"); }

    TRegistro1001& Registro1001() const { return *FAbertura; }
    TRegistro1990& Registro1990() const { return *FFechamento; }
    TRegistro1001& Registro1001New() { return Registro1001(); }

    TRegistro1010& Registro1010New() { return Registro1001().Registro1010.New(Registro1001()); }
    TRegistro1100& Registro1100New();
    TRegistro1200& Registro1200New();
    TRegistro1300& Registro1300New();
    TRegistro1350& Registro1350New();
    TRegistro1390& Registro1390New();
    TRegistro1400& Registro1400New() { return Registro1001().Registro1400.New(Registro1001()); }
    TRegistro1500& Registro1500New();
    TRegistro1600& Registro1600New() { return Registro1001().Registro1600.New(Registro1001()); }
    TRegistro1700& Registro1700New();
    TRegistro1800& Registro1800New() { return Registro1001().Registro1800.New(Registro1001()); }
    TRegistro1900& Registro1900New();
    TRegistro1960& Registro1960New() { return Registro1001().Registro1960.New(Registro1001()); }
    TRegistro1970& Registro1970New();
    TRegistro1980& Registro1980New() { return Registro1001().Registro1980.New(Registro1001()); }

    TRegistro1105& Registro1105New();
    TRegistro1110& Registro1110New();
    TRegistro1210& Registro1210New();
    TRegistro1310& Registro1310New();
    TRegistro1320& Registro1320New();
    TRegistro1360& Registro1360New();
    TRegistro1370& Registro1370New();
    TRegistro1391& Registro1391New();
    TRegistro1510& Registro1510New();
    TRegistro1710& Registro1710New();
    TRegistro1910& Registro1910New();
    TRegistro1920& Registro1920New();
    TRegistro1921& Registro1921New();
    TRegistro1922& Registro1922New();
    TRegistro1923& Registro1923New();
    TRegistro1925& Registro1925New();
    TRegistro1926& Registro1926New();
    TRegistro1975& Registro1975New();

    // 1001 and, with data, every list of the block.
    void WriteRegistro1001();
    void WriteRegistro1990() { EscreveLinhaFechamento(); }

    void EscreveAbertura() override { WriteRegistro1001(); }
    void EscreveFechamento() override { WriteRegistro1990(); }
    QList<TContagemSPED> Contagens() const override;

    int Registro1010Count = 0;
    int Registro1100Count = 0;
    int Registro1105Count = 0;
    int Registro1110Count = 0;
    int Registro1200Count = 0;
    int Registro1210Count = 0;
    int Registro1300Count = 0;
    int Registro1310Count = 0;
    int Registro1320Count = 0;
    int Registro1350Count = 0;
    int Registro1360Count = 0;
    int Registro1370Count = 0;
    int Registro1390Count = 0;
    int Registro1391Count = 0;
    int Registro1400Count = 0;
    int Registro1500Count = 0;
    int Registro1510Count = 0;
    int Registro1600Count = 0;
    int Registro1700Count = 0;
    int Registro1710Count = 0;
    int Registro1800Count = 0;
    int Registro1900Count = 0;
    int Registro1910Count = 0;
    int Registro1920Count = 0;
    int Registro1921Count = 0;
    int Registro1922Count = 0;
    int Registro1923Count = 0;
    int Registro1925Count = 0;
    int Registro1926Count = 0;
    int Registro1960Count = 0;
    int Registro1970Count = 0;
    int Registro1975Count = 0;
    int Registro1980Count = 0;

protected:
    void CriaRegistros() override;

private:
    TRegistro1920& Ultimo1920() const;
    void WriteRegistro1010A1400();
    void WriteRegistro1500A1800();
    void WriteRegistro1900();
    void WriteRegistro1960A1980();
    // Reports a document number that is not digits only (blanks around ignored).
    void VerificaNumero(const QString& Valor, const QString& Mensagem);
};
