#pragma once

#include "ZIVoEFDBloco_G.h"

// Writer of block G (CIAP). A child created without its parent raises Exception "O
// registro <filho> deve ser filho do registro <pai>, e não existe nenhum <pai> pai!"; a
// missing higher level fails first with the list's index error (Exception).
class TBloco_G : public TZIVoSPEDBloco<TRegistroG001, TRegistroG990, &TRegistroG990::QTD_LIN_G> {
public:
    QString Bloco() const override { return QStringLiteral("G"); }

    TRegistroG001& RegistroG001() const { return *FAbertura; }
    TRegistroG990& RegistroG990() const { return *FFechamento; }
    TRegistroG001& RegistroG001New() { return RegistroG001(); }

    TRegistroG110& RegistroG110New();
    TRegistroG125& RegistroG125New();
    TRegistroG126& RegistroG126New();
    TRegistroG130& RegistroG130New();
    TRegistroG140& RegistroG140New();

    // G001 and, with data, every G110 in the form of the layout version.
    void WriteRegistroG001();
    void WriteRegistroG990() { EscreveLinhaFechamento(); }

    void EscreveAbertura() override { WriteRegistroG001(); }
    void EscreveFechamento() override { WriteRegistroG990(); }
    QList<TContagemSPED> Contagens() const override;

    int RegistroG110Count = 0;
    int RegistroG125Count = 0;
    int RegistroG126Count = 0;
    int RegistroG130Count = 0;
    int RegistroG140Count = 0;

protected:
    void CriaRegistros() override;
};
