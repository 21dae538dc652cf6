/*
 * Collects inventories, their items and the ICMS data of the items, then writes them nested as
 * they were created. New items go to the last inventory and new H020 records to its last item, so
 * creation order decides the parent. Which fields and records come out depends on the layout
 * version in block 0 and on the period.
 */
#include "ZIVoEFDBloco_H_Class.h"

#include "ZIVoEFDBloco_0_Class.h"

bool TRegistroH010List::LocalizaRegistro(const QString& pCOD_ITEM) const
{
    // Localiza gives an index, so 0 is a hit on the first item and a negative value means none.
    return Localiza([&](const TRegistroH010& R) { return R.COD_ITEM == pCOD_ITEM; }) >= 0;
}

TRegistroH005& TBloco_H::RegistroH005New() { return RegistroH001().RegistroH005.New(); }

void TBloco_H::CriaRegistros()
{
    TZIVoSPEDBloco::CriaRegistros();
    RegistroH005Count = 0;
    RegistroH010Count = 0;
    RegistroH020Count = 0;
}

QList<TContagemSPED> TBloco_H::Contagens() const
{
    return {{QStringLiteral("H005"), RegistroH005Count},
            {QStringLiteral("H010"), RegistroH010Count},
            {QStringLiteral("H020"), RegistroH020Count}};
}

TRegistroH010& TBloco_H::RegistroH010New()
{
    return UltimoPaiOuExcecao(RegistroH001().RegistroH005, "H010", "H005").RegistroH010.New();
}

TRegistroH020& TBloco_H::RegistroH020New()
{
    TRegistroH010& pai = UltimoPaiOuExcecao(RegistroH001().RegistroH005.Ultimo().RegistroH010, "H020", "H010");
    return pai.RegistroH020.New(pai);
}

void TBloco_H::WriteRegistroH001()
{
    EscreveLinhaAbertura();
    if (RegistroH001().IND_MOV != imComDados)
        return;
    const bool desde104 = Bloco_0 && Bloco_0->Registro0000().COD_VER >= vlVersao104;
    // The end of the period decides here: from layout 104 on, a period ending on 2012-07-01 gets
    // the reason and one ending on 2012-06-30 does not. Without block 0 this and comH020 stay off.
    const bool comMotivo = desde104 && DT_FIN.date() >= QDate(2012, 7, 1);
    const bool comH020 = desde104 && APartirDe(2012, 7, 1);
    const bool comValorIR = APartirDe(2015, 1, 1);
    Lista(RegistroH001().RegistroH005, RegistroH005Count, [&](const TRegistroH005& r) {
        QString linha = Registro("H005") + Data(r.DT_INV) + Num(r.VL_INV);
        if (comMotivo) {
            const QString motivo = TextoDaTabela(r.MOT_INV, {"01", "02", "03", "04", "05"});
            // An empty table result falls back to 01, so the field is not left blank.
            linha += Texto(motivo.isEmpty() ? QStringLiteral("01") : motivo);
        }
        Linha(linha);
        Lista(r.RegistroH010, RegistroH010Count, [&](const TRegistroH010& i) {
            QString item = Registro("H010") + Texto(i.COD_ITEM) + Texto(i.UNID) + Dec(i.QTD, 3) + Dec(i.VL_UNIT, 6) +
                           Num(i.VL_ITEM) + Int(i.IND_PROP) + Texto(i.COD_PART) + Texto(i.TXT_COMPL) +
                           Texto(i.COD_CTA);
            if (comValorIR)
                item += Num(i.VL_ITEM_IR);
            Linha(item);
            // With the switch off, H020 records in the tree are neither written nor counted.
            if (comH020)
                Lista(i.RegistroH020, RegistroH020Count, [&](const TRegistroH020& t) {
                    Linha(Registro("H020") + Texto(t.CST_ICMS) + Num(t.BC_ICMS) + Num(t.VL_ICMS));
                });
        });
    });
}
