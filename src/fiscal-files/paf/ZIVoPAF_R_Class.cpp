/*
 * Writes the whole printer tree from one call to WriteRegistroR01, which checks and writes the R01
 * lines and then runs the other record types one after another over every printer. Each child
 * writer receives its R01 because Inicio repeats the printer's identity at the start of the line.
 * The lists are sorted in place, and the order left by one step is used by the next: R03 follows
 * the sorted R02, and R05 the sorted R04. Payments alone are gathered into a temporary list before
 * sorting.
 */
#include "ZIVoPAF_R_Class.h"

#include "ZIVoTXTUtils.h"

#include <QVariant>

void TPAF_R::LimpaRegistros()
{
    // Drops the entire tree, since each printer owns its lists and they own their records.
    RegistroR01.Clear();
    // The counts run on over all printers and WriteRegistroR01 does not reset them, so they are
    // cleared together with the list.
    RegistroR03Count = 0;
    RegistroR05Count = 0;
    RegistroR07Count = 0;
}

// Builds the 44 characters shared by the child lines: type (3), NUM_FAB (20), MF_ADICIONAL (1) and
// MODELO_ECF (20). Valido is the child record's own flag, so one bad item marks the model on its
// line and not on the printer's other lines.
QString TPAF_R::Inicio(const QString& Tipo, const TRegistroR01& R01, bool Valido)
{
    return L(Tipo) + A(R01.NUM_FAB, 20) + A(R01.MF_ADICIONAL, 1) + A(R01.MODELO_ECF, 20, Valido);
}

void TPAF_R::WriteRegistroR01()
{
    RegistroR01.Ordena([](const TRegistroR01& R) { return ChaveDigitos(R.NUM_SEQ_ECF, 2); });
    // Only the printer that comes first after the sort has its two CNPJs checked; with no printers
    // there is nothing to check.
    if (RegistroR01.Count() > 0) {
        const TRegistroR01& primeiro = RegistroR01.Items(0);
        Check(CheckCNPJ(primeiro.CNPJ), QStringLiteral("(R01) ESTABELECIMENTO: O CNPJ \"%s\" digitado é inválido!"),
              {primeiro.CNPJ});
        Check(CheckCNPJ(primeiro.CNPJ_SH), QStringLiteral("(R01) SOFTHOUSE: O CNPJ \"%s\" digitado é inválido!"),
              {primeiro.CNPJ_SH});
    }
    for (int i = 0; i < RegistroR01.Count(); ++i) {
        const TRegistroR01& r = RegistroR01.Items(i);
        Linha({
            L(QStringLiteral("R01")),
            CamposImpressora(r.NUM_FAB, r.MF_ADICIONAL, r.TIPO_ECF, r.MARCA_ECF, r.MODELO_ECF, r.RegistroValido),
            A(r.VERSAO_SB, 10),
            D8(r.DT_INST_SB),
            T6(r.HR_INST_SB),
            N(r.NUM_SEQ_ECF, 3),
            Z(r.CNPJ, 14),
            A(r.IE, 14),
            Z(r.CNPJ_SH, 14),
            A(r.IE_SH, 14),
            A(r.IM_SH, 14),
            A(r.NOME_SH, 40, !r.InclusaoExclusao),
            A(r.NOME_PAF, 40),
            A(r.VER_PAF, 10),
            A(r.COD_MD5, 32),
            D8(r.DT_INI),
            D8(r.DT_FIN),
            A(r.ER_PAF_ECF, 4),
        });
    }
    using Grupo = void (TPAF_R::*)(TRegistroR01&);
    // The record type is the outer loop and the printer the inner one, so two printers give all
    // R02 lines of the first, all R02 of the second, then R03 in the same way. The sequence
    // matters beyond the layout: R02 must run before R03 and R04 before R05, because the later
    // step relies on the earlier sort.
    for (Grupo grupo : {&TPAF_R::WriteRegistroR02, &TPAF_R::WriteRegistroR03, &TPAF_R::WriteRegistroR04,
                        &TPAF_R::WriteRegistroR05, &TPAF_R::WriteRegistroR06, &TPAF_R::WriteRegistroR07})
        for (int i = 0; i < RegistroR01.Count(); ++i)
            (this->*grupo)(RegistroR01.Items(i));
}

void TPAF_R::WriteRegistroR02(TRegistroR01& R01)
{
    TRegistroR02List& lista = R01.RegistroR02;
    // CRZ decides only among records of the same NUM_USU, and CRO only when CRZ is equal too. The
    // order stays in the list for WriteRegistroR03.
    lista.Ordena([](const TRegistroR02& R) {
        return ChaveDigitos(R.NUM_USU, 2) + ChaveDigitos(R.CRZ, 6) + ChaveDigitos(R.CRO, 6);
    });
    for (int i = 0; i < lista.Count(); ++i) {
        const TRegistroR02& r = lista.Items(i);
        Linha({
            Inicio(QStringLiteral("R02"), R01, r.RegistroValido),
            N(r.NUM_USU, 2),
            N(r.CRZ, 6),
            N(r.COO, 9),
            N(r.CRO, 6),
            D8(r.DT_MOV),
            D8(r.DT_EMI),
            LFill(r.HR_EMI, QStringLiteral("hhmmss"), false),  // "000000" when unset
            N(r.VL_VBD, 14, 2),
            A(r.PAR_ECF, 1),
        });
    }
}

// Walks the R02 records in the order WriteRegistroR02 left and sorts only the totalisers inside
// each one.
void TPAF_R::WriteRegistroR03(TRegistroR01& R01)
{
    for (int i = 0; i < R01.RegistroR02.Count(); ++i) {
        TRegistroR02& r02 = R01.RegistroR02.Items(i);
        TRegistroR03List& lista = r02.RegistroR03;
        lista.Ordena([](const TRegistroR03& R) { return ChaveTexto(R.TOT_PARCIAL, 7); });
        for (int j = 0; j < lista.Count(); ++j) {
            const TRegistroR03& r = lista.Items(j);
            // A totaliser has no user or CRZ of its own; both come from its R02 and tie the two
            // lines together in the file.
            Linha({
                Inicio(QStringLiteral("R03"), R01, r.RegistroValido),
                N(r02.NUM_USU, 2),
                N(r02.CRZ, 6),
                A(r.TOT_PARCIAL, 7),
                N(r.VL_ACUM, 13, 2),
            });
            ++RegistroR03Count;
        }
    }
}

void TPAF_R::WriteRegistroR04(TRegistroR01& R01)
{
    TRegistroR04List& lista = R01.RegistroR04;
    // Sorting the coupons here also fixes the order in which WriteRegistroR05 visits them.
    lista.Ordena([](const TRegistroR04& R) { return ChaveDigitos(R.NUM_USU, 2) + ChaveDigitos(R.NUM_CONT, 6); });
    for (int i = 0; i < lista.Count(); ++i) {
        const TRegistroR04& r = lista.Items(i);
        Linha({
            Inicio(QStringLiteral("R04"), R01, r.RegistroValido),
            N(r.NUM_USU, 2),
            N(r.NUM_CONT, 9),
            N(r.COO, 9),
            D8(r.DT_INI),
            N(r.SUB_DOCTO, 14, 2),
            N(r.SUB_DESCTO, 13, 2),
            A(r.TP_DESCTO, 1),
            N(r.SUB_ACRES, 13, 2),
            A(r.TP_ACRES, 1),
            N(r.VL_TOT, 14, 2),
            A(r.CANC, 1),
            N(r.VL_CA, 13, 2),
            A(r.ORDEM_DA, 1),
            A(r.NOME_CLI, 40),
            Z(r.CNPJ_CPF, 14),
        });
    }
}

void TPAF_R::WriteRegistroR05(TRegistroR01& R01)
{
    for (int i = 0; i < R01.RegistroR04.Count(); ++i) {
        TRegistroR04& r04 = R01.RegistroR04.Items(i);
        TRegistroR05List& lista = r04.RegistroR05;
        // Items are ordered within their coupon only, so the lines of one coupon stay together.
        lista.Ordena([](const TRegistroR05& R) { return ChaveNumero(R.NUM_ITEM); });
        for (int j = 0; j < lista.Count(); ++j) {
            const TRegistroR05& r = lista.Items(j);
            // With a coupon NUM_CONT of 152, an item left at -1 is written with 152, while an item
            // holding 0 or 7 keeps that number. The quantity and unit price are scaled by the
            // item's own decimals: 1.5 with QTDE_DECIMAL 3 is written as 1500, with 2 as 150. The
            // two decimal counts close the line so that a reader can place the point. QTDE_CANC
            // has two decimals whatever QTDE_DECIMAL says.
            Linha({
                Inicio(QStringLiteral("R05"), R01, r.RegistroValido),
                N(r04.NUM_USU, 2),
                N(r04.COO, 9),
                N(r.NUM_CONT == -1 ? r04.NUM_CONT : r.NUM_CONT, 9),
                N(r.NUM_ITEM, 3),
                A(r.COD_ITEM, 14),
                A(r.DESC_ITEM, 100),
                N(r.QTDE_ITEM, 7, r.QTDE_DECIMAL),
                A(r.UN_MED, 3),
                N(r.VL_UNIT, 8, r.VL_DECIMAL),
                N(r.DESCTO_ITEM, 8, 2),
                N(r.ACRES_ITEM, 8, 2),
                N(r.VL_TOT_ITEM, 14, 2),
                A(r.COD_TOT_PARC, 7),
                A(r.IND_CANC, 1),
                N(r.QTDE_CANC, 7, 2),
                N(r.VL_CANC, 13, 2),
                N(r.VL_CANC_ACRES, 13, 2),
                A(r.IAT, 1),
                A(r.IPPT, 1),
                N(r.QTDE_DECIMAL, 1),
                N(r.VL_DECIMAL, 1),
            });
            ++RegistroR05Count;
        }
    }
}

void TPAF_R::WriteRegistroR06(TRegistroR01& R01)
{
    TRegistroR06List& lista = R01.RegistroR06;
    lista.Ordena([](const TRegistroR06& R) { return ChaveDigitos(R.NUM_USU, 2) + ChaveDigitos(R.COO, 6); });
    for (int i = 0; i < lista.Count(); ++i) {
        const TRegistroR06& r = lista.Items(i);
        Linha({
            Inicio(QStringLiteral("R06"), R01, r.RegistroValido),
            N(r.NUM_USU, 2),
            N(r.COO, 9),
            N(r.GNF, 6),
            N(r.GRG, 6),
            N(r.CDC, 4),
            A(r.DENOM, 2),
            D8(r.DT_FIN),
            T6(r.HR_FIN),
        });
    }
}

namespace {
// The parent's NUM_USU and COO (0 for a payment without parent).
int UsuarioDoPai(const TRegistroR07& R) { return R.RegistroPai ? R.RegistroPai->NUM_USU : 0; }
int COODoPai(const TRegistroR07& R) { return R.RegistroPai ? R.RegistroPai->COO : 0; }
}  // namespace

// Brings the payments of coupons and of other documents into one sorted run per printer. The
// temporary list holds only pointers, so the sort leaves each document's own payment list as it
// was, and the documents must keep their payments until the loop ends.
void TPAF_R::WriteRegistroR07(TRegistroR01& R01)
{
    TRegistroR07xList pagamentos;
    for (int i = 0; i < R01.RegistroR04.Count(); ++i)
        for (int j = 0; j < R01.RegistroR04.Items(i).RegistroR07.Count(); ++j)
            pagamentos.Add(R01.RegistroR04.Items(i).RegistroR07.Items(j));
    for (int i = 0; i < R01.RegistroR06.Count(); ++i)
        for (int j = 0; j < R01.RegistroR06.Items(i).RegistroR07.Count(); ++j)
            pagamentos.Add(R01.RegistroR06.Items(i).RegistroR07.Items(j));
    // The user and COO come from the owning document, so payments of both kinds interleave: a
    // coupon with COO 120, another document with 121 and a coupon with 125 come out in that order.
    // GNF, CCF and MP settle the order within one document.
    pagamentos.Ordena([](const TRegistroR07& R) {
        return ChaveDigitos(UsuarioDoPai(R), 2) + ChaveDigitos(COODoPai(R), 6) + ChaveDigitos(R.GNF, 6) +
               ChaveDigitos(R.CCF, 6) + ChaveTexto(R.MP, 15);
    });
    for (int i = 0; i < pagamentos.Count(); ++i) {
        const TRegistroR07& r = pagamentos.Items(i);
        // Payments of any other parent type are skipped, such as the "x" records that
        // TRegistroR07xList::New creates.
        if (r.TipoRegistroPai != u"R04" && r.TipoRegistroPai != u"R06")
            continue;
        // Only the user is taken from the parent; the COO written is the payment's own, so whoever
        // fills the record must set it there as well as on the document.
        Linha({
            Inicio(QStringLiteral("R07"), R01, r.RegistroValido),
            N(UsuarioDoPai(r), 2),
            N(r.COO, 9),
            N(r.CCF, 9),
            N(r.GNF, 6),
            A(r.MP, 15),
            N(r.VL_PAGTO, 13, 2),
            A(r.IND_EST, 1),
            N(r.VL_EST, 13, 2),
        });
    }
}
