/*
 * Writes DAVs with their items and changes, grouped by record kind rather than by document.
 * WriteRegistroD2 makes three passes over RegistroD2: all D2 lines, then all D3 lines, then all D4
 * lines. The detail lines use the CNPJ of RegistroD1, so it must be filled first. WriteRegistroD9
 * comes last, since it prints counts raised during those passes.
 */
#include "ZIVoPAF_D_Class.h"

#include "Formatacao.h"

void TPAF_D::LimpaRegistros()
{
    RegistroD1 = TRegistroD1();
    RegistroD2.Clear();
    RegistroD9 = TRegistroD9();
}

void TPAF_D::WriteRegistroD1() { EscreveCabecalho(QStringLiteral("D1"), RegistroD1); }

QString TPAF_D::CamposItem(const TRegistroD_Base& R, bool Valido)
{
    // Quantity and unit price take their number of decimals from the record, and the same two
    // counts close the block, so the figures can be read back. IND_CANC must be one character long
    // for the block to keep its 170 characters.
    return A(R.COD_ITEM, 14) +
           A(R.DESC_ITEM, 100, Valido) +
           N(R.QTDE_ITEM, 7, R.DEC_QTDE_ITEM) +
           A(R.UNI_ITEM, 3) +
           N(R.VL_UNIT, 8, R.DEC_VL_UNIT) +
           N(R.VL_DESCTO, 8, 2) +
           N(R.VL_ACRES, 8, 2) +
           N(R.VL_TOTAL, 14, 2) +
           A(R.SIT_TRIB, 1) +
           N(R.ALIQ, 4, 2) +
           LFill(R.IND_CANC) +  // as it stands: no padding, no cutting
           N(R.DEC_QTDE_ITEM, 1) +
           N(R.DEC_VL_UNIT, 1);
}

void TPAF_D::WriteRegistroD2()
{
    // NUM_DAV is compared by value, so 0012 and 12 count as equal and keep the order in which they
    // were added. This order also holds for the two later passes.
    RegistroD2.Ordena([](const TRegistroD2& R) { return ChaveNumero(StrToInt64Def(R.NUM_DAV, 0)); });
    ChecaCNPJ(QStringLiteral("D2"), QStringLiteral("DAV EMITIDOS"), RegistroD1);
    for (int i = 0; i < RegistroD2.Count(); ++i) {
        const TRegistroD2& r = RegistroD2.Items(i);
        Linha({
            L(QStringLiteral("D2")),
            Z(RegistroD1.CNPJ, 14),
            CamposImpressora(r.NUM_FAB, r.MF_ADICIONAL, r.TIPO_ECF, r.MARCA_ECF, r.MODELO_ECF, r.RegistroValido),
            Z(r.COO, 9),
            A(r.NUM_DAV, 13),
            D8(r.DT_DAV),
            A(r.TIT_DAV, 30),
            N(r.VLT_DAV, 8, 2),
            Z(r.COO_DFV, 9),
            Z(r.NUMERO_ECF, 3),
            A(r.NOME_CLIENTE, 40),
            Z(r.CPF_CNPJ, 14),
        });
        ++RegistroD9.TOT_REG_D2;
        ++RegistroD9.TOT_REG;
    }
    // A second pass is needed because the D3 lines must follow the last D2 line. Each item list is
    // sorted in place inside its own DAV.
    for (int i = 0; i < RegistroD2.Count(); ++i) {
        TRegistroD2& d2 = RegistroD2.Items(i);
        TRegistroD3List& lista = d2.RegistroD3;
        lista.Ordena([](const TRegistroD3& R) { return ChaveNumero(R.NUM_ITEM); });
        for (int j = 0; j < lista.Count(); ++j) {
            const TRegistroD3& r = lista.Items(j);
            Linha({
                L(QStringLiteral("D3")),
                A(d2.NUM_DAV, 13),
                D8(r.DT_INCLUSAO),
                N(r.NUM_ITEM, 3),
                CamposItem(r, r.RegistroValido),
            });
            ++RegistroD9.TOT_REG_D3;
            ++RegistroD9.TOT_REG;
        }
    }
    // D4 lines carry their own NUM_DAV, whereas D3 lines take it from the DAV that owns them.
    // Sorting stays within one DAV's list.
    for (int i = 0; i < RegistroD2.Count(); ++i) {
        TRegistroD4List& lista = RegistroD2.Items(i).RegistroD4;
        lista.Ordena([](const TRegistroD4& R) {
            return ChaveTexto(R.NUM_DAV, 13) + FormatDateTime(QStringLiteral("yyyymmddhhmmss"), R.DT_ALT);
        });
        for (int j = 0; j < lista.Count(); ++j) {
            const TRegistroD4& r = lista.Items(j);
            Linha({
                L(QStringLiteral("D4")),
                A(r.NUM_DAV, 13),
                DT14(r.DT_ALT),
                CamposItem(r, r.RegistroValido),
                A(r.TIP_ALT, 1),
            });
        }
    }
}

void TPAF_D::WriteRegistroD9()
{
    ChecaCabecalho(QStringLiteral("D9"), QStringLiteral("TOTALIZAÇÃO"), RegistroD1);
    // The two separate counts are written here, not the combined TOT_REG, so this line does not
    // use the common totals layout.
    Linha({
        L(QStringLiteral("D9")),
        Z(RegistroD1.CNPJ, 14),
        A(RegistroD1.IE, 14),
        N(RegistroD9.TOT_REG_D2, 6),
        N(RegistroD9.TOT_REG_D3, 6),
    });
}
