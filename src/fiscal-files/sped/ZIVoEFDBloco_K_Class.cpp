/*
 * Builds the tree of block K, with K100 periods at the top, and writes it as lines of the fiscal
 * file. The creating methods attach each record to the last parent of its kind, so the order of
 * calls shapes the tree. Creation checks only that a parent exists; dates, required fields and
 * joint production quantities are checked while writing, record by record, and the first broken
 * rule ends the writing with an Exception. The period and the version come from block 0, and the
 * counters filled on the way feed Contagens.
 */
#include "ZIVoEFDBloco_K_Class.h"

#include "ZIVoEFDBloco_0_Class.h"

#include <limits>

namespace {

// A date as a day number; no date lies before every day.
qint64 Dia(const QDateTime& Data)
{
    // The time of day is dropped, so two moments of the same day are equal. The minimum keeps
    // comparisons defined for a missing date: it is below any real day and equal to another
    // missing date.
    return TZIVoTXTClass::DataNula(Data) ? std::numeric_limits<qint64>::min() : Data.date().toJulianDay();
}

// Both ends count. For a period of 1 to 31 January, the 31st at 18:00 is inside, which comparing
// full date-times against 31 January 00:00 would refuse. A missing date fails against a real
// start, and a missing end refuses every real date.
bool Dentro(const QDateTime& Data, const QDateTime& Inicio, const QDateTime& Fim)
{
    return Dia(Data) >= Dia(Inicio) && Dia(Data) <= Dia(Fim);
}

bool Preenchida(const QDateTime& Data) { return !TZIVoTXTClass::DataNula(Data); }

// Guard used throughout the writing. The message is decoded as UTF-8 because of its accents, and
// only when the condition fails.
void Verifica(bool Condicao, const char* Mensagem)
{
    if (!Condicao)
        throw Exception(QString::fromUtf8(Mensagem));
}

const char* const NoPeriodoDoK100 =
    "A data deve estar compreendida no período informado nos campos DT_INI e DT_FIN do Registro K100";

// Zero is refused as well as negative values: 0 raises and 0.5 passes.
void VerificaQtd(double Qtd, const char* REG)
{
    if (Qtd <= 0)
        throw Exception(QStringLiteral("Não é admitida quantidade negativa, valor deve ser maior que zero, informado "
                                       "em QTD do Registro %1")
                            .arg(QLatin1String(REG)));
}

}  // namespace

TRegistroK100& TBloco_K::RegistroK100New() { return RegistroK001().RegistroK100.New(); }

void TBloco_K::CriaRegistros()
{
    TZIVoSPEDBloco::CriaRegistros();
    // Each counter that Contagens reports has to be in this list too; one left out would keep its
    // value from an earlier run.
    for (int* contador : {&RegistroK100Count, &RegistroK200Count, &RegistroK210Count, &RegistroK215Count,
                          &RegistroK220Count, &RegistroK230Count, &RegistroK235Count, &RegistroK250Count,
                          &RegistroK255Count, &RegistroK260Count, &RegistroK265Count, &RegistroK270Count,
                          &RegistroK275Count, &RegistroK280Count, &RegistroK290Count, &RegistroK291Count,
                          &RegistroK292Count, &RegistroK300Count, &RegistroK301Count, &RegistroK302Count})
        *contador = 0;
}

// The values are those left by the writing, so they mean something only after WriteRegistroK001.
// Records with a count of zero are listed too.
QList<TContagemSPED> TBloco_K::Contagens() const
{
    return {{QStringLiteral("K100"), RegistroK100Count}, {QStringLiteral("K200"), RegistroK200Count},
            {QStringLiteral("K210"), RegistroK210Count}, {QStringLiteral("K215"), RegistroK215Count},
            {QStringLiteral("K220"), RegistroK220Count}, {QStringLiteral("K230"), RegistroK230Count},
            {QStringLiteral("K235"), RegistroK235Count}, {QStringLiteral("K250"), RegistroK250Count},
            {QStringLiteral("K255"), RegistroK255Count}, {QStringLiteral("K260"), RegistroK260Count},
            {QStringLiteral("K265"), RegistroK265Count}, {QStringLiteral("K270"), RegistroK270Count},
            {QStringLiteral("K275"), RegistroK275Count}, {QStringLiteral("K280"), RegistroK280Count},
            {QStringLiteral("K290"), RegistroK290Count}, {QStringLiteral("K291"), RegistroK291Count},
            {QStringLiteral("K292"), RegistroK292Count}, {QStringLiteral("K300"), RegistroK300Count},
            {QStringLiteral("K301"), RegistroK301Count}, {QStringLiteral("K302"), RegistroK302Count}};
}

// Parent lookup for the direct children of K100; Filho names the child in the error. The result
// refers to the stored record, so what callers add to it becomes part of the tree.
TRegistroK100& TBloco_K::UltimoK100(const char* Filho) const
{
    return UltimoPaiOuExcecao(RegistroK001().RegistroK100, Filho, "K100");
}

TRegistroK200& TBloco_K::RegistroK200New()
{
    // The parent is kept in a variable because it is needed twice: to reach its list and as the
    // argument of New.
    TRegistroK100& pai = UltimoK100("K200");
    return pai.RegistroK200.New(pai);
}
// K100 children that have sub-records of their own sit in lists whose New takes no parent, so one
// expression is enough.
TRegistroK210& TBloco_K::RegistroK210New() { return UltimoK100("K210").RegistroK210.New(); }
TRegistroK220& TBloco_K::RegistroK220New()
{
    TRegistroK100& pai = UltimoK100("K220");
    return pai.RegistroK220.New(pai);
}
TRegistroK230& TBloco_K::RegistroK230New() { return UltimoK100("K230").RegistroK230.New(); }
TRegistroK250& TBloco_K::RegistroK250New() { return UltimoK100("K250").RegistroK250.New(); }
TRegistroK260& TBloco_K::RegistroK260New() { return UltimoK100("K260").RegistroK260.New(); }
TRegistroK270& TBloco_K::RegistroK270New() { return UltimoK100("K270").RegistroK270.New(); }
TRegistroK280& TBloco_K::RegistroK280New()
{
    TRegistroK100& pai = UltimoK100("K280");
    return pai.RegistroK280.New(pai);
}
TRegistroK290& TBloco_K::RegistroK290New() { return UltimoK100("K290").RegistroK290.New(); }
TRegistroK300& TBloco_K::RegistroK300New() { return UltimoK100("K300").RegistroK300.New(); }

// A second-level child goes to the last K210 of the last K100. After creating K100, K210 and
// another K100, a call here raises, since the new K100 has no K210 yet, although the first one
// has. The other second-level methods follow the same rule with their own parents.
TRegistroK215& TBloco_K::RegistroK215New()
{
    TRegistroK210& pai = UltimoPaiOuExcecao(RegistroK001().RegistroK100.Ultimo().RegistroK210, "K215", "K210");
    return pai.RegistroK215.New(pai);
}
TRegistroK235& TBloco_K::RegistroK235New()
{
    TRegistroK230& pai = UltimoPaiOuExcecao(RegistroK001().RegistroK100.Ultimo().RegistroK230, "K235", "K230");
    return pai.RegistroK235.New(pai);
}
TRegistroK255& TBloco_K::RegistroK255New()
{
    TRegistroK250& pai = UltimoPaiOuExcecao(RegistroK001().RegistroK100.Ultimo().RegistroK250, "K255", "K250");
    return pai.RegistroK255.New(pai);
}
TRegistroK265& TBloco_K::RegistroK265New()
{
    TRegistroK260& pai = UltimoPaiOuExcecao(RegistroK001().RegistroK100.Ultimo().RegistroK260, "K265", "K260");
    return pai.RegistroK265.New(pai);
}
TRegistroK275& TBloco_K::RegistroK275New()
{
    TRegistroK270& pai = UltimoPaiOuExcecao(RegistroK001().RegistroK100.Ultimo().RegistroK270, "K275", "K270");
    return pai.RegistroK275.New(pai);
}
// K291 and K292 share the last K290 but have separate lists, so calls for the two may be mixed.
TRegistroK291& TBloco_K::RegistroK291New()
{
    TRegistroK290& pai = UltimoPaiOuExcecao(RegistroK001().RegistroK100.Ultimo().RegistroK290, "K291", "K290");
    return pai.RegistroK291.New(pai);
}
TRegistroK292& TBloco_K::RegistroK292New()
{
    TRegistroK290& pai = UltimoPaiOuExcecao(RegistroK001().RegistroK100.Ultimo().RegistroK290, "K292", "K290");
    return pai.RegistroK292.New(pai);
}
TRegistroK301& TBloco_K::RegistroK301New()
{
    TRegistroK300& pai = UltimoPaiOuExcecao(RegistroK001().RegistroK100.Ultimo().RegistroK300, "K301", "K300");
    return pai.RegistroK301.New(pai);
}
TRegistroK302& TBloco_K::RegistroK302New()
{
    TRegistroK300& pai = UltimoPaiOuExcecao(RegistroK001().RegistroK100.Ultimo().RegistroK300, "K302", "K300");
    return pai.RegistroK302.New(pai);
}

// Six decimals apply only when the version is exactly vlVersao112; other versions, and a writer
// without block 0, get three. Nulo is passed on to Dec unchanged.
QString TBloco_K::Qtd(double Valor, bool Nulo)
{
    const bool seis = Bloco_0 && Bloco_0->Registro0000().COD_VER == vlVersao112;
    return Dec(Valor, seis ? 6 : 3, Nulo);
}

void TBloco_K::WriteRegistroK001()
{
    EscreveLinhaAbertura();
    // A block marked as having no data stops at its opening line, even if K100 records were
    // created.
    if (RegistroK001().IND_MOV != imComDados)
        return;
    Lista(RegistroK001().RegistroK100, RegistroK100Count, [&](const TRegistroK100& r) { WriteRegistroK100(r); });
}

void TBloco_K::WriteRegistroK100(const TRegistroK100& R)
{
    // The limits come from record 0000 when block 0 is attached, and from the writer's own period
    // otherwise.
    const QDateTime inicioEFD = Bloco_0 ? Bloco_0->Registro0000().DT_INI : DT_INI;
    const QDateTime fimEFD = Bloco_0 ? Bloco_0->Registro0000().DT_FIN : DT_FIN;
    Verifica(Dentro(R.DT_INI, inicioEFD, fimEFD), "A data inicial está fora do periodo do EFD!");
    Verifica(Dentro(R.DT_FIN, inicioEFD, fimEFD), "A data final está fora do periodo do EFD!");
    // The line follows both checks, so a K100 outside the period leaves no line, and it precedes
    // the children because the file is read parent first.
    Linha(Registro("K100") + Data(R.DT_INI) + Data(R.DT_FIN));
    WriteRegistroK100Filhos(R);
}

void TBloco_K::WriteRegistroK100Filhos(const TRegistroK100& R)
{
    const auto terceiros = [](TZIVoIndEstoque Ind) {
        return Ind == estPropInformanteTerceiros || Ind == estPropTerceirosInformante;
    };
    Lista(R.RegistroK200, RegistroK200Count, [&](const TRegistroK200& r) {
        Verifica(Dia(r.DT_EST) == Dia(R.DT_FIN), "A data do estoque deve ser igual à data final do período de "
                                                 "apuração – campo DT_FIN do Registro K100");
        // Blanks alone do not count as a participant, hence the trimming.
        Verifica(!(terceiros(r.IND_EST) && r.COD_PART.trimmed().isEmpty()),
                 "O campo COD_PART será obrigatório conforme informação do campo IND_EST");
        // K200 uses three decimals in every layout, as K280 does, unlike the quantities that go
        // through Qtd.
        Linha(Registro("K200") + Data(r.DT_EST) + Texto(r.COD_ITEM) + Dec(r.QTD, 3) + Int(r.IND_EST) +
              Texto(r.COD_PART));
    });
    Lista(R.RegistroK210, RegistroK210Count, [&](const TRegistroK210& r) {
        const bool inicio = Preenchida(r.DT_INI_OS);
        const bool fim = Preenchida(r.DT_FIN_OS);
        // Together the two checks allow either all three fields blank, or start date and document
        // filled with the final date optional. A document alone fails the first check; a start
        // date alone fails the second.
        Verifica(inicio || (r.COD_DOC_OS.isEmpty() && !fim),
                 "O campo DT_INI_OS será obrigatório conforme informação do campo COD_DOC_OS ou DT_FIN_OS");
        Verifica(!r.COD_DOC_OS.isEmpty() || (!inicio && !fim),
                 "O campo COD_DOC_OS será obrigatório conforme informação do campo DT_INI_OS ou DT_FIN_OS");
        // The dates are checked when given: an order still open has no final date.
        Verifica(!inicio || Dentro(r.DT_INI_OS, R.DT_INI, R.DT_FIN),
                 "A data inicial deve estar compreendida no período informado nos campos DT_INI e DT_FIN do "
                 "Registro K100");
        Verifica(!fim || Dentro(r.DT_FIN_OS, R.DT_INI, R.DT_FIN),
                 "A data final deve estar compreendida no período informado nos campos DT_INI e DT_FIN do Registro "
                 "K100");
        // When fim is true the first check has already ensured a start date, so two real days are
        // compared; the same day for both is accepted.
        Verifica(!fim || Dia(r.DT_FIN_OS) >= Dia(r.DT_INI_OS),
                 "O campo DT_INI_OS não pode ser maior do que o campo DT_FIN_OS");
        Linha(Registro("K210") + Data(r.DT_INI_OS) + Data(r.DT_FIN_OS) + Texto(r.COD_DOC_OS) + Texto(r.COD_ITEM_ORI) +
              Qtd(r.QTD_ORI));
        Lista(r.RegistroK215, RegistroK215Count,
              [&](const TRegistroK215& i) { Linha(Registro("K215") + Texto(i.COD_ITEM_DES) + Qtd(i.QTD_DES)); });
    });
    // When this is false, the K220 line gets an empty string and not an empty field, so it has one
    // field fewer.
    const bool comDestino = APartirDe(2018, 1, 1);
    Lista(R.RegistroK220, RegistroK220Count, [&](const TRegistroK220& r) {
        Verifica(Dentro(r.DT_MOV, R.DT_INI, R.DT_FIN), NoPeriodoDoK100);
        Linha(Registro("K220") + Data(r.DT_MOV) + Texto(r.COD_ITEM_ORI) + Texto(r.COD_ITEM_DEST) + Qtd(r.QTD) +
              (comDestino ? Qtd(r.QTD_DEST) : QString()));
    });
    Lista(R.RegistroK230, RegistroK230Count, [&](const TRegistroK230& r) {
        const bool inicio = Preenchida(r.DT_INI_OP);
        const bool fim = Preenchida(r.DT_FIN_OP);
        // As in K210, dates and document go together: all blank, or start and document filled with
        // the final date optional.
        Verifica(inicio || (r.COD_DOC_OP.isEmpty() && !fim),
                 "O campo DT_INI_OS será obrigatório conforme informação do campo COD_DOC_OP ou DT_FIN_OP");
        Verifica(!r.COD_DOC_OP.isEmpty() || (!inicio && !fim),
                 "O campo COD_DOC_OP será obrigatório conforme informação do campo DT_INI_OS ou DT_FIN_OS");
        Linha(Registro("K230") + Data(r.DT_INI_OP) + Data(r.DT_FIN_OP) + Texto(r.COD_DOC_OP) + Texto(r.COD_ITEM) +
              Qtd(r.QTD_ENC));
        Lista(r.RegistroK235, RegistroK235Count, [&](const TRegistroK235& i) {
            // Without a start date in K230 the limit is the lowest day number, so any exit date
            // passes; with one, a blank exit date fails.
            Verifica(Dia(i.DT_SAIDA) >= Dia(r.DT_INI_OP), "A data de saída deve ser igual ou posterior ao início da "
                                                          "produção, informado em DT_INI_OP do Registro K230");
            Linha(Registro("K235") + Data(i.DT_SAIDA) + Texto(i.COD_ITEM) + Qtd(i.QTD) + Texto(i.COD_INS_SUBST));
        });
    });
    Lista(R.RegistroK250, RegistroK250Count, [&](const TRegistroK250& r) {
        Verifica(Dentro(r.DT_PROD, R.DT_INI, R.DT_FIN), NoPeriodoDoK100);
        Linha(Registro("K250") + Data(r.DT_PROD) + Texto(r.COD_ITEM) + Qtd(r.QTD));
        Lista(r.RegistroK255, RegistroK255Count, [&](const TRegistroK255& i) {
            Linha(Registro("K255") + Data(i.DT_CONS) + Texto(i.COD_ITEM) + Qtd(i.QTD) + Texto(i.COD_INS_SUBST));
        });
    });
    Lista(R.RegistroK260, RegistroK260Count, [&](const TRegistroK260& r) {
        // Only the upper end is tested, so an item sent out before the period is accepted: for a
        // K100 of January, 20 December passes and 1 February fails.
        Verifica(Dia(r.DT_SAIDA) <= Dia(R.DT_FIN), "A data de saída deve ser menor ou igual a DT_FIN do Registro K100");
        Linha(Registro("K260") + Texto(r.COD_OP_OS) + Texto(r.COD_ITEM) + Data(r.DT_SAIDA) + Qtd(r.QTD_SAIDA) +
              Data(r.DT_RET) + Qtd(r.QTD_RET));
        Lista(r.RegistroK265, RegistroK265Count, [&](const TRegistroK265& i) {
            Linha(Registro("K265") + Texto(i.COD_ITEM) + Qtd(i.QTD_CONS) + Qtd(i.QTD_RET));
        });
    });
    Lista(R.RegistroK270, RegistroK270Count, [&](const TRegistroK270& r) {
        // The corrections, here and in K275 and K280, are written with Nulo set to true, which the
        // ordinary quantities leave at its default.
        Linha(Registro("K270") + Data(r.DT_INI_AP) + Data(r.DT_FIN_AP) + Texto(r.COD_OP_OS) + Texto(r.COD_ITEM) +
              Qtd(r.QTD_COR_POS, true) + Qtd(r.QTD_COR_NEG, true) + Texto(r.ORIGEM));
        Lista(r.RegistroK275, RegistroK275Count, [&](const TRegistroK275& i) {
            Linha(Registro("K275") + Texto(i.COD_ITEM) + Qtd(i.QTD_COR_POS, true) + Qtd(i.QTD_COR_NEG, true) +
                  Texto(i.COD_INS_SUBST));
        });
    });
    Lista(R.RegistroK280, RegistroK280Count, [&](const TRegistroK280& r) {
        // The comparison is strict: a stock dated on the first day of the K100 is refused, one
        // dated the day before is accepted.
        Verifica(Dia(r.DT_EST) < Dia(R.DT_INI), "A data do estoque que está sendo corrigido deve ser anterior à data "
                                                "informada no campo DT_INI do Registro K100");
        Linha(Registro("K280") + Data(r.DT_EST) + Texto(r.COD_ITEM) + Dec(r.QTD_COR_POS, 3, true) +
              Dec(r.QTD_COR_NEG, 3, true) + Int(r.IND_EST) + Texto(r.COD_PART));
    });
    // Items of joint production: a quantity above zero each.
    const auto item = [&](const char* REG, const auto& i) {
        // The generic parameter lets one lambda serve K291, K292, K301 and K302, unrelated classes
        // that share the member names COD_ITEM and QTD. The check runs before the line, so a
        // refused item is not written, though its parent already is.
        VerificaQtd(i.QTD, REG);
        Linha(Registro(REG) + Texto(i.COD_ITEM) + Qtd(i.QTD));
    };
    Lista(R.RegistroK290, RegistroK290Count, [&](const TRegistroK290& r) {
        const bool inicio = Preenchida(r.DT_INI_OP);
        const bool fim = Preenchida(r.DT_FIN_OP);
        Verifica(inicio || (r.COD_DOC_OP.isEmpty() && !fim),
                 "O campo DT_INI_OP será obrigatório conforme informação do campo COD_DOC_OP ou DT_FIN_OP");
        Verifica(!r.COD_DOC_OP.isEmpty() || (!inicio && !fim),
                 "O campo COD_DOC_OP será obrigatório conforme informação do campo DT_INI_OP ou DT_FIN_OP");
        Linha(Registro("K290") + Data(r.DT_INI_OP) + Data(r.DT_FIN_OP) + Texto(r.COD_DOC_OP));
        // All K291 of an order come out before its K292, whatever the order in which they were
        // created.
        Lista(r.RegistroK291, RegistroK291Count, [&](const TRegistroK291& i) { item("K291", i); });
        Lista(r.RegistroK292, RegistroK292Count, [&](const TRegistroK292& i) { item("K292", i); });
    });
    Lista(R.RegistroK300, RegistroK300Count, [&](const TRegistroK300& r) {
        Verifica(Dentro(r.DT_PROD, R.DT_INI, R.DT_FIN), NoPeriodoDoK100);
        Linha(Registro("K300") + Data(r.DT_PROD));
        Lista(r.RegistroK301, RegistroK301Count, [&](const TRegistroK301& i) { item("K301", i); });
        Lista(r.RegistroK302, RegistroK302Count, [&](const TRegistroK302& i) { item("K302", i); });
    });
}
