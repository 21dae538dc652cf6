/*
 * Writes fuelings as a header line, sorted detail lines and a totals line, all tied to the
 * establishment in RegistroC1. The status of each fueling decides whether its fiscal document's
 * fields are filled. WriteRegistroC9 belongs after WriteRegistroC2, which does the counting.
 */
#include "ZIVoPAF_C_Class.h"

void TPAF_C::LimpaRegistros()
{
    RegistroC1 = TRegistroC1();
    RegistroC2.Clear();
    RegistroC9 = TRegistroC9();
}

void TPAF_C::WriteRegistroC1() { EscreveCabecalho(QStringLiteral("C1"), RegistroC1); }

namespace {
// A fueling for which a fiscal document was issued.
bool Documentado(const QString& STATUS_ABASTECIMENTO)
{
    // The empty test is needed because contains answers true for an empty text. The search is
    // case-sensitive.
    return !STATUS_ABASTECIMENTO.isEmpty() &&
           QStringLiteral("|EMITIDOCFN|EMITIDOCFM|EMITIDOCFA|EMITIDOCFC|").contains(STATUS_ABASTECIMENTO);
}
}  // namespace

void TPAF_C::WriteRegistroC2()
{
    // Pump and nozzle come first, then the starting totaliser: 12.3456 enters the key as 1234,
    // given 15 digits so that text order follows the amount.
    RegistroC2.Ordena([](const TRegistroC2& R) {
        // The initial totaliser in hundredths, cut towards zero.
        return R.BOMBA + R.BICO + ChaveDigitos(R.ENCERRANTE_INICIAL.Raw() / 100, 15);
    });
    ChecaCNPJ(QStringLiteral("C2"), QStringLiteral("CONTROLE DE ABASTECIMENTO E ENCERRANTE"), RegistroC1);
    for (int i = 0; i < RegistroC2.Count(); ++i) {
        const TRegistroC2& r = RegistroC2.Items(i);
        // Without a document the three fields get fillers of the same width, so later columns do
        // not shift. COO and NRO_NOTA_FISCAL are written whatever the status.
        const bool documentado = Documentado(r.STATUS_ABASTECIMENTO);
        Linha({
            L(QStringLiteral("C2")),
            Z(RegistroC1.CNPJ, 14),
            Z(r.ID_ABASTECIMENTO, 15),
            A(r.TANQUE, 3),
            A(r.BOMBA, 3),
            A(r.BICO, 3),
            A(r.COMBUSTIVEL, 20, r.RegistroValido),
            D8(r.DATA_ABASTECIMENTO),
            T6(r.HORA_ABASTECIMENTO),
            N(r.ENCERRANTE_INICIAL, 15, 2),
            N(r.ENCERRANTE_FINAL, 15, 2),
            A(r.STATUS_ABASTECIMENTO, 10),
            A(documentado ? r.NRO_SERIE_ECF : QString(), 20),
            documentado ? D8(r.DATA) : L(QStringLiteral("00000000")),
            documentado ? T6(r.HORA) : L(QStringLiteral("000000")),
            N(r.COO, 9),
            N(r.NRO_NOTA_FISCAL, 6),
            N(r.VOLUME, 10, 3),
        });
        ++RegistroC9.TOT_REG;
    }
}

void TPAF_C::WriteRegistroC9() { EscreveTotais(QStringLiteral("C9"), RegistroC1, RegistroC9); }
