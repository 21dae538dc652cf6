#pragma once

#include "ZIVoEFDBloco_H.h"

// Writer of block H (inventory). A child created without its parent raises Exception "O
// registro <filho> deve ser filho do registro <pai>, e não existe nenhum <pai> pai!"; a
// missing higher level fails first with the list's index error (Exception).
class TBloco_H : public TZIVoSPEDBloco<TRegistroH001, TRegistroH990, &TRegistroH990::QTD_LIN_H> {
public:
    QString Bloco() const override { return QStringLiteral("H"); }

    TRegistroH001& RegistroH001() const { return *FAbertura; }
    TRegistroH990& RegistroH990() const { return *FFechamento; }
    TRegistroH001& RegistroH001New() { return RegistroH001(); }

    TRegistroH005& RegistroH005New();
    TRegistroH010& RegistroH010New();
    TRegistroH020& RegistroH020New();

    // H001 and, with data, every inventory in the form of the layout version and period.
    void WriteRegistroH001();
    void WriteRegistroH990() { EscreveLinhaFechamento(); }

    void EscreveAbertura() override { WriteRegistroH001(); }
    void EscreveFechamento() override { WriteRegistroH990(); }
    QList<TContagemSPED> Contagens() const override;

    int RegistroH005Count = 0;
    int RegistroH010Count = 0;
    int RegistroH020Count = 0;

protected:
    void CriaRegistros() override;
};
