#pragma once

#include "ZIVoEFDBloco_K.h"

// Writer of block K, production and stock control. Unlike the other blocks it checks
// dates and quantities while writing: a failed check raises Exception and stops the file
// (the lines of the records before it stay in the buffer). A child created without its
// parent raises Exception "O registro <filho> deve ser filho do registro <pai>, e não
// existe nenhum <pai> pai!"; below a missing K100 the list's index error comes first.
class TBloco_K : public TZIVoSPEDBloco<TRegistroK001, TRegistroK990, &TRegistroK990::QTD_LIN_K> {
public:
    QString Bloco() const override { return QStringLiteral("K"); }

    TRegistroK001& RegistroK001() const { return *FAbertura; }
    TRegistroK990& RegistroK990() const { return *FFechamento; }
    TRegistroK001& RegistroK001New() { return RegistroK001(); }

    TRegistroK100& RegistroK100New();
    TRegistroK200& RegistroK200New();
    TRegistroK210& RegistroK210New();
    TRegistroK215& RegistroK215New();
    TRegistroK220& RegistroK220New();
    TRegistroK230& RegistroK230New();
    TRegistroK235& RegistroK235New();
    TRegistroK250& RegistroK250New();
    TRegistroK255& RegistroK255New();
    TRegistroK260& RegistroK260New();
    TRegistroK265& RegistroK265New();
    TRegistroK270& RegistroK270New();
    TRegistroK275& RegistroK275New();
    TRegistroK280& RegistroK280New();
    TRegistroK290& RegistroK290New();
    TRegistroK291& RegistroK291New();
    TRegistroK292& RegistroK292New();
    TRegistroK300& RegistroK300New();
    TRegistroK301& RegistroK301New();
    TRegistroK302& RegistroK302New();

    // K001 and, with data, every K100 with its records, each checked just before its line.
    void WriteRegistroK001();
    void WriteRegistroK990() { EscreveLinhaFechamento(); }

    void EscreveAbertura() override { WriteRegistroK001(); }
    void EscreveFechamento() override { WriteRegistroK990(); }
    QList<TContagemSPED> Contagens() const override;

    int RegistroK100Count = 0;
    int RegistroK200Count = 0;
    int RegistroK210Count = 0;
    int RegistroK215Count = 0;
    int RegistroK220Count = 0;
    int RegistroK230Count = 0;
    int RegistroK235Count = 0;
    int RegistroK250Count = 0;
    int RegistroK255Count = 0;
    int RegistroK260Count = 0;
    int RegistroK265Count = 0;
    int RegistroK270Count = 0;
    int RegistroK275Count = 0;
    int RegistroK280Count = 0;
    int RegistroK290Count = 0;
    int RegistroK291Count = 0;
    int RegistroK292Count = 0;
    int RegistroK300Count = 0;
    int RegistroK301Count = 0;
    int RegistroK302Count = 0;

protected:
    void CriaRegistros() override;

private:
    TRegistroK100& UltimoK100(const char* Filho) const;
    void WriteRegistroK100(const TRegistroK100& R);
    void WriteRegistroK100Filhos(const TRegistroK100& R);
    // A quantity: six decimals under layout "013", three before.
    QString Qtd(double Valor, bool Nulo = false);
};
