/*
 * Collects and writes the records of block 0 of the SPED Fiscal file, the one that identifies the
 * declarant and holds its registers of participants, units, items, assets and accounts. A caller
 * fills the records through the New methods, then WriteRegistro0000 and WriteRegistro0001 turn
 * them into lines, and WriteRegistro0990 closes the block. Each parent's write method calls those
 * of its children, so the file follows the nesting of the lists. The write methods also raise the
 * public counters that Contagens reports, so the counts mean something only after the writing, and
 * CriaRegistros sets them back to zero.
 */
#include "ZIVoEFDBloco_0_Class.h"

#include "Formatacao.h"
#include "ZIVoTXTUtils.h"

#include <QVariant>

// The New methods in this group add a record to a list held by 0001 and return a reference for the
// caller to fill in. The order of the calls is the order of the lines, since the write methods
// walk the lists from index 0.
TRegistro0015& TBloco_0::Registro0015New() { return Registro0001().Registro0015.New(); }
TRegistro0150& TBloco_0::Registro0150New() { return Registro0001().Registro0150.New(); }
TRegistro0190& TBloco_0::Registro0190New() { return Registro0001().Registro0190.New(); }
TRegistro0200& TBloco_0::Registro0200New() { return Registro0001().Registro0200.New(); }
TRegistro0300& TBloco_0::Registro0300New() { return Registro0001().Registro0300.New(); }
TRegistro0400& TBloco_0::Registro0400New() { return Registro0001().Registro0400.New(); }
TRegistro0450& TBloco_0::Registro0450New() { return Registro0001().Registro0450.New(); }
TRegistro0460& TBloco_0::Registro0460New() { return Registro0001().Registro0460.New(); }
TRegistro0500& TBloco_0::Registro0500New() { return Registro0001().Registro0500.New(); }
TRegistro0600& TBloco_0::Registro0600New() { return Registro0001().Registro0600.New(); }

// Creates the 0000 record here because a virtual call made in the base constructor would not reach
// this class's CriaRegistros. Registro0000() dereferences the pointer without a test, so it must
// be filled from the start.
TBloco_0::TBloco_0() : FRegistro0000(std::make_unique<TRegistro0000>()) {}

void TBloco_0::CriaRegistros()
{
    // The base part is rebuilt first, then the 0000 record, which belongs to this class alone.
    // Data filled in before is gone, and references taken earlier to the old 0000 record are no
    // longer valid.
    TZIVoSPEDBloco::CriaRegistros();
    FRegistro0000 = std::make_unique<TRegistro0000>();
    // The write methods add to these counters and never clear them, so a second file would start
    // from the totals of the first without this loop. A new counter must be added to this list as
    // well as to Contagens.
    for (int* contador : {&Registro0005Count, &Registro0015Count, &Registro0150Count, &Registro0175Count,
                          &Registro0190Count, &Registro0200Count, &Registro0205Count, &Registro0206Count,
                          &Registro0210Count, &Registro0220Count, &Registro0300Count, &Registro0305Count,
                          &Registro0400Count, &Registro0450Count, &Registro0460Count, &Registro0500Count,
                          &Registro0600Count})
        *contador = 0;
}

void TBloco_0::LiberaRegistros()
{
    TZIVoSPEDBloco::LiberaRegistros();
    // Leaves the pointer empty, so Registro0000() must not be called again until CriaRegistros has
    // made a new record.
    FRegistro0000.reset();
}

TRegistro0175& TBloco_0::Registro0175New()
{
    // The child goes to the most recently added 0150, so the participant must be created before
    // its changes. The two codes name the child and the parent that UltimoPai is looking for.
    return UltimoPai(Registro0001().Registro0150, "0175", "0150").Registro0175.New();
}

TRegistro0205& TBloco_0::Registro0205New()
{
    // The 0205, 0206, 0210 and 0220 records hang from the last 0200 in the same way: with items A
    // and B added in that order, a child created now belongs to B, and A can no longer get one
    // through these methods.
    return UltimoPai(Registro0001().Registro0200, "0205", "0200").Registro0205.New();
}

TRegistro0206& TBloco_0::Registro0206New()
{
    return UltimoPai(Registro0001().Registro0200, "0206", "0200").Registro0206.New();
}

TRegistro0210& TBloco_0::Registro0210New()
{
    return UltimoPai(Registro0001().Registro0200, "0210", "0200").Registro0210.New();
}

TRegistro0220& TBloco_0::Registro0220New()
{
    return UltimoPai(Registro0001().Registro0200, "0220", "0200").Registro0220.New();
}

// A 0300 holds a single 0305 and not a list, so nothing is added: a second call for the same asset
// returns the same record, and new values replace the earlier ones.
TRegistro0305& TBloco_0::Registro0305New() { return Registro0001().Registro0300.Ultimo().Registro0305; }

void TBloco_0::WriteRegistro0000()
{
    const TRegistro0000& r = Registro0000();
    // Check takes the condition that must hold, the message and the values for its %s marks,
    // listed in the order of the marks. Its result is not used, so the line below is written
    // whatever the checks find.
    Check(CheckCNPJ(r.CNPJ), QStringLiteral("(0-0000) ENTIDADE: O CNPJ \"%s\" digitado é inválido!"), {r.CNPJ});
    Check(CheckCPF(r.CPF), QStringLiteral("(0-0000) ENTIDADE: O CPF \"%s\" digitado é inválido!"), {r.CPF});
    Check(CheckUF(r.UF), QStringLiteral("(0-0000) ENTIDADE: A UF \"%s\" digitada é inválido!"), {r.UF});
    // The state goes along with the number because each Brazilian state has its own format and
    // check digits for the state registration.
    Check(CheckIE(r.IE, r.UF), QStringLiteral("(0-0000) ENTIDADE: A inscrição estadual \"%s\" digitada é inválida!"),
          {r.IE});
    Check(CheckCodMun(r.COD_MUN),
          QStringLiteral("(0-0000) ENTIDADE: O código do município \"%s\" digitado é inválido!"),
          {QString::number(r.COD_MUN)});
    // The order of the terms is the order of the fields in the line, so a field moved or left out
    // here would shift those after it.
    Linha(Registro("0000") + Texto(CodVerToStr(r.COD_VER)) + IntN(r.COD_FIN, 1) + Data(r.DT_INI) +
          Data(r.DT_FIN) + Texto(r.NOME) + Texto(r.CNPJ) + Texto(r.CPF) + Texto(r.UF) + Texto(r.IE) +
          IntN(r.COD_MUN, 7) + Texto(r.IM) + Texto(r.SUFRAMA) + Texto(IndPerfilToStr(r.IND_PERFIL)) +
          IntN(r.IND_ATIV, 1));
}

void TBloco_0::WriteRegistro0001()
{
    Linha(Registro("0001") + Int(Registro0001().IND_MOV));
    // 0001 itself is written in either case, as the block needs its opening line. Without data the
    // method stops here, so records already in the lists are ignored and the counters stay as they
    // were.
    if (Registro0001().IND_MOV != imComDados)
        return;
    // Records go out in ascending order of code. Those missing from this sequence, such as 0175,
    // 0205 or 0305, are written by the method of their parent, between one parent and the next.
    WriteRegistro0005();
    WriteRegistro0015();
    WriteRegistro0100();
    WriteRegistro0150();
    WriteRegistro0190();
    WriteRegistro0200();
    WriteRegistro0300();
    WriteRegistro0400();
    WriteRegistro0450();
    WriteRegistro0460();
    WriteRegistro0500();
    WriteRegistro0600();
}

void TBloco_0::WriteRegistro0005()
{
    const TRegistro0005& r = Registro0001().Registro0005;
    // The postal code is checked against the state given in 0000, so that record must be filled in
    // before this one is written.
    Check(CheckCEP(r.CEP, Registro0000().UF),
          QStringLiteral("(0-0005) COMPLEMENTO DA ENTIDADE \"%s\": O CEP \"%s\" digitada é inválido para a "
                         "unidade de federação \"%s\"!"),
          {r.FANTASIA, r.CEP, Registro0000().UF});
    Linha(Registro("0005") + Texto(r.FANTASIA) + TextoN(r.CEP, 8) + Texto(r.ENDERECO) + Texto(r.NUM) +
          Texto(r.COMPL) + Texto(r.BAIRRO) + Texto(r.FONE) + Texto(r.FAX) + Texto(r.EMAIL));
    // 0005 is a single record and not a list, so it adds one each time it is written.
    ++Registro0005Count;
}

void TBloco_0::WriteRegistro0015()
{
    const TRegistro0015List& lista = Registro0001().Registro0015;
    for (int i = 0; i < lista.Count(); ++i) {
        const TRegistro0015& r = lista.Items(i);
        Check(CheckUF(r.UF_ST), QStringLiteral("(0-0015) CONTRIBUINTE SUBSTITUTO: A UF \"%s\" digitada é inválido!"),
              {r.UF_ST});
        Check(CheckIE(r.IE_ST, r.UF_ST),
              QStringLiteral("(0-0015) CONTRIBUINTE SUBSTITUTO: A Inscrição Estadual \"%s\" digitada é inválida!"),
              {r.IE_ST});
        Linha(Registro("0015") + Texto(r.UF_ST) + Texto(r.IE_ST));
    }
    Registro0015Count += lista.Count();
}

void TBloco_0::WriteRegistro0100()
{
    const TRegistro0100& r = Registro0001().Registro0100;
    // The accountant record is written whenever the block has data, even if nobody filled it in;
    // the checks then report on the blank values. It raises no counter, because Contagens gives
    // 0100 a fixed count of 1.
    Check(CheckCPF(r.CPF), QStringLiteral("(0-0100) CONTADOR: %s, o CPF \"%s\" digitado é inválido!"), {r.NOME, r.CPF});
    Check(CheckCNPJ(r.CNPJ), QStringLiteral("(0-0100) CONTADOR: %s, o CNPJ \"%s\" digitado é inválido!"),
          {r.NOME, r.CNPJ});
    Check(CheckCodMun(r.COD_MUN),
          QStringLiteral("(0-0100) CONTADOR: %s, o código do município \"%s\" digitado é inválido!"),
          {r.NOME, QString::number(r.COD_MUN)});
    Check(!r.NOME.isEmpty(), QStringLiteral("(0-0100) CONTADOR: O nome do contabilista/escritório é obrigatório!"));
    Linha(Registro("0100") + Texto(r.NOME) + Texto(r.CPF) + Texto(r.CRC) + Texto(r.CNPJ) + TextoN(r.CEP, 8) +
          Texto(r.ENDERECO) + Texto(r.NUM) + Texto(r.COMPL) + Texto(r.BAIRRO) + Texto(r.FONE) + Texto(r.FAX) +
          Texto(r.EMAIL) + IntN(r.COD_MUN, 7));
}

void TBloco_0::WriteRegistro0150()
{
    const TRegistro0150List& lista = Registro0001().Registro0150;
    for (int i = 0; i < lista.Count(); ++i) {
        const TRegistro0150& r = lista.Items(i);
        // A participant normally has a CNPJ or a CPF, not both, so a blank one is passed over and
        // only a number that was given is checked.
        if (!r.CNPJ.isEmpty())
            Check(CheckCNPJ(r.CNPJ), QStringLiteral("(0-0150) %s-%s, o CNPJ \"%s\" digitado é inválido!"),
                  {r.COD_PART, r.NOME, r.CNPJ});
        if (!r.CPF.isEmpty())
            Check(CheckCPF(r.CPF), QStringLiteral("(0-0150) %s-%s, o CPF \"%s\" digitado é inválido!"),
                  {r.COD_PART, r.NOME, r.CPF});
        // Joining the two numbers shows whichever was filled in: with a blank CNPJ and a CPF of
        // 123, the message shows 123.
        Check(!r.NOME.isEmpty(), QStringLiteral("(0-0150) O nome do participante com CPF/CNPJ %s é obrigatório!"),
              {r.CNPJ + r.CPF});
        Check(!r.ENDERECO.isEmpty(),
              QStringLiteral("(0-150) O Endereço do participante \"%s - %s - CPF/CNPJ %s\" é obrigatório!"),
              {r.COD_PART, r.NOME, r.CNPJ + r.CPF});
        // Both spellings of Brazil's country code are accepted, with and without the leading zero.
        // Any other value, a blank one included, counts as abroad, and the municipality goes out
        // as 9999999 whatever COD_MUN holds.
        const bool brasil = r.COD_PAIS == u"01058" || r.COD_PAIS == u"1058";
        Linha(Registro("0150") + Texto(r.COD_PART) + Texto(r.NOME) + Texto(r.COD_PAIS) + Texto(r.CNPJ) +
              Texto(r.CPF) + Texto(r.IE) + (brasil ? IntN(r.COD_MUN, 7) : Texto(QStringLiteral("9999999"))) +
              Texto(r.SUFRAMA) + Texto(r.ENDERECO) + Texto(r.NUM) + Texto(r.COMPL) + Texto(r.BAIRRO));
        // The changes must follow their own participant directly, since a 0175 line carries no
        // participant code.
        WriteRegistro0175(r);
    }
    Registro0150Count += lista.Count();
}

void TBloco_0::WriteRegistro0175(const TRegistro0150& Pai)
{
    const TRegistro0175List& lista = Pai.Registro0175;
    for (int i = 0; i < lista.Count(); ++i) {
        const TRegistro0175& r = lista.Items(i);
        // Whole days: a change on the last day of the period at any hour lies within it.
        const QDate alteracao = r.DT_ALT.date();
        // An unset date fails on isValid before it is compared. For a period from 1 to 31 March, a
        // change on 31 March at 15:30 passes and one on 1 April is reported. The line is written
        // in both cases.
        Check(alteracao.isValid() && alteracao >= DT_INI.date() && alteracao <= DT_FIN.date(),
              QStringLiteral("(0-0175) ALTERAÇÃO NO CADASTRO DE CLIENTES/FORNECEDORES: A data da alteração deve "
                             "estar no intervalo de: %s a %s!"),
              {FormatDateTime(QStringLiteral("dd/mm/yyyy"), DT_INI), FormatDateTime(QStringLiteral("dd/mm/yyyy"), DT_FIN)});
        Linha(Registro("0175") + Data(r.DT_ALT) + TextoN(r.NR_CAMPO, 2) + Texto(r.CONT_ANT));
    }
    // Runs once for each participant, hence the addition: two participants with 3 and 2 changes
    // leave the counter at 5.
    Registro0175Count += lista.Count();
}

void TBloco_0::WriteRegistro0190()
{
    const TRegistro0190List& lista = Registro0001().Registro0190;
    for (int i = 0; i < lista.Count(); ++i)
        Linha(Registro("0190") + Texto(lista.Items(i).UNID) + Texto(lista.Items(i).DESCR));
    Registro0190Count += lista.Count();
}

void TBloco_0::WriteRegistro0200()
{
    const TRegistro0200List& lista = Registro0001().Registro0200;
    EventoLista(OnBeforeWriteRegistro0200);
    for (int i = 0; i < lista.Count(); ++i) {
        // The reference is not const because the genre code is changed in the record itself; the
        // padded value stays there after the writing.
        TRegistro0200& r = lista.Items(i);
        if (!r.COD_GEN.isEmpty()) {
            // Padding comes before the check so that the check, the message and the line all use
            // the same two-digit form. A blank code is left blank and goes unchecked.
            r.COD_GEN = LFillZeros(r.COD_GEN, 2);
            Check(CheckCodGen(r.COD_GEN), QStringLiteral("(0-0200) O código do gênero \"%s\" digitado é inválido! Produto %s %s"),
                  {r.COD_GEN, r.COD_BARRA, r.DESCR_ITEM});
        }
        QString linha = Registro("0200") + Texto(r.COD_ITEM) + Texto(r.DESCR_ITEM) + Texto(r.COD_BARRA) +
                        Texto(r.COD_ANT_ITEM) + Texto(r.UNID_INV) + Texto(TipoItemToStr(r.TIPO_ITEM)) +
                        Texto(r.COD_NCM) + Texto(r.EX_IPI) + Texto(r.COD_GEN) + Texto(r.COD_LST) +
                        VLFill(r.ALIQ_ICMS, 0, 2);
        // The CEST field exists in the line only from 2017 on. It is joined at the end, so the
        // earlier fields keep their positions in both layouts.
        if (APartirDe(2017, 1, 1))
            linha += Texto(r.CEST);
        // The handler travels with the line, so it concerns one item, while the Before and After
        // handlers around the loop concern the whole list.
        Linha(linha, OnWriteRegistro0200);
        // The children go out before the next item. For items A and B the file has 0200 of A, its
        // 0205, 0206, 0210 and 0220 lines, and then 0200 of B.
        WriteRegistro0205(r);
        WriteRegistro0206(r);
        WriteRegistro0210(r);
        WriteRegistro0220(r);
    }
    Registro0200Count += lista.Count();
    EventoLista(OnAfterWriteRegistro0200);
}

void TBloco_0::WriteRegistro0205(const TRegistro0200& Pai)
{
    const TRegistro0205List& lista = Pai.Registro0205;
    for (int i = 0; i < lista.Count(); ++i) {
        const TRegistro0205& r = lista.Items(i);
        Linha(Registro("0205") + Texto(r.DESCR_ANT_ITEM) + Data(r.DT_INI) + Data(r.DT_FIN) + Texto(r.COD_ANT_ITEM));
    }
    Registro0205Count += lista.Count();
}

void TBloco_0::WriteRegistro0206(const TRegistro0200& Pai)
{
    const TRegistro0206List& lista = Pai.Registro0206;
    // Before and After run once for each 0200 item and not once for the block, even when the item
    // has no 0206.
    EventoLista(OnBeforeWriteRegistro0206);
    for (int i = 0; i < lista.Count(); ++i)
        Linha(Registro("0206") + Texto(lista.Items(i).COD_COMB), OnWriteRegistro0206);
    Registro0206Count += lista.Count();
    EventoLista(OnAfterWriteRegistro0206);
}

void TBloco_0::WriteRegistro0210(const TRegistro0200& Pai)
{
    // For earlier periods the records are skipped without a message, and the early return also
    // keeps them out of the counter.
    if (!APartirDe(2015, 1, 1))
        return;
    const TRegistro0210List& lista = Pai.Registro0210;
    for (int i = 0; i < lista.Count(); ++i) {
        const TRegistro0210& r = lista.Items(i);
        Linha(Registro("0210") + Texto(r.COD_ITEM_COMP) + Dec(r.QTD_COMP, 6) + Dec(r.PERDA, 4));
    }
    Registro0210Count += lista.Count();
}

void TBloco_0::WriteRegistro0220(const TRegistro0200& Pai)
{
    const TRegistro0220List& lista = Pai.Registro0220;
    for (int i = 0; i < lista.Count(); ++i)
        Linha(Registro("0220") + Texto(lista.Items(i).UNID_CONV) + Dec(lista.Items(i).FAT_CONV, 6));
    Registro0220Count += lista.Count();
}

namespace {
// Fixed assets and accounts are declared from July 2010.
constexpr int AnoBens = 2010, MesBens = 7;
}  // namespace

void TBloco_0::WriteRegistro0300()
{
    // Assets can be added for any period, but before July 2010 neither they nor their 0305 records
    // are written or counted.
    if (!APartirDe(AnoBens, MesBens, 1))
        return;
    const TRegistro0300List& lista = Registro0001().Registro0300;
    for (int i = 0; i < lista.Count(); ++i) {
        const TRegistro0300& r = lista.Items(i);
        Linha(Registro("0300") + Texto(r.COD_IND_BEM) + IntN(r.IDENT_MERC, 1) + Texto(r.DESCR_ITEM) +
              Texto(r.COD_PRNC) + Texto(r.COD_CTA) + Dec(r.NR_PARC, 0));
        WriteRegistro0305(r);
    }
    Registro0300Count += lista.Count();
}

void TBloco_0::WriteRegistro0305(const TRegistro0300& Pai)
{
    const TRegistro0305& r = Pai.Registro0305;
    // Without both a cost centre and a function the 0305 is taken as not filled in, so the asset
    // goes out alone. The count is therefore raised line by line below, not taken from the number
    // of assets.
    if (r.COD_CCUS.isEmpty() || r.FUNC.isEmpty())
        return;
    Linha(Registro("0305") + Texto(r.COD_CCUS) + Texto(r.FUNC) + Dec(double(r.VIDA_UTIL), 0));
    ++Registro0305Count;
}

void TBloco_0::WriteRegistro0400()
{
    const TRegistro0400List& lista = Registro0001().Registro0400;
    for (int i = 0; i < lista.Count(); ++i)
        Linha(Registro("0400") + Texto(lista.Items(i).COD_NAT) + Texto(lista.Items(i).DESCR_NAT));
    Registro0400Count += lista.Count();
}

void TBloco_0::WriteRegistro0450()
{
    const TRegistro0450List& lista = Registro0001().Registro0450;
    for (int i = 0; i < lista.Count(); ++i)
        Linha(Registro("0450") + Texto(lista.Items(i).COD_INF) + Texto(lista.Items(i).TXT));
    Registro0450Count += lista.Count();
}

void TBloco_0::WriteRegistro0460()
{
    const TRegistro0460List& lista = Registro0001().Registro0460;
    for (int i = 0; i < lista.Count(); ++i)
        Linha(Registro("0460") + Texto(lista.Items(i).COD_OBS) + Texto(lista.Items(i).TXT));
    Registro0460Count += lista.Count();
}

void TBloco_0::WriteRegistro0500()
{
    // The test comes before the events, so for earlier periods the Before and After handlers do
    // not run either.
    if (!APartirDe(AnoBens, MesBens, 1))
        return;
    const TRegistro0500List& lista = Registro0001().Registro0500;
    EventoLista(OnBeforeWriteRegistro0500);
    for (int i = 0; i < lista.Count(); ++i) {
        const TRegistro0500& r = lista.Items(i);
        Check(!r.COD_NAT_CC.isEmpty() && QStringLiteral("01,02,03,04,05,09,10,99").contains(r.COD_NAT_CC),
              QStringLiteral("(0-0500) O código da natureza da conta/grupo de contas \"%s\" digitado é inválido!"),
              {r.COD_NAT_CC});
        // The comparison is exact: a small "s" or "a" is reported, as is a blank.
        Check(r.IND_CTA == u"S" || r.IND_CTA == u"A",
              QStringLiteral("(0-0500) O indicador \"%s\" do tipo de conta, deve ser informado  S ou A!"), {r.IND_CTA});
        Linha(Registro("0500") + Data(r.DT_ALT) + TextoN(r.COD_NAT_CC, 2) + TextoN(r.IND_CTA, 1) + Texto(r.NIVEL) +
                  Texto(r.COD_CTA) + Texto(r.NOME_CTA),
              OnWriteRegistro0500);
    }
    Registro0500Count += lista.Count();
    EventoLista(OnAfterWriteRegistro0500);
}

void TBloco_0::WriteRegistro0600()
{
    const TRegistro0600List& lista = Registro0001().Registro0600;
    EventoLista(OnBeforeWriteRegistro0600);
    for (int i = 0; i < lista.Count(); ++i) {
        const TRegistro0600& r = lista.Items(i);
        Linha(Registro("0600") + Data(r.DT_ALT) + Texto(r.COD_CCUS) + Texto(r.CCUS), OnWriteRegistro0600);
    }
    Registro0600Count += lista.Count();
    EventoLista(OnAfterWriteRegistro0600);
}

void TBloco_0::WriteRegistro0990()
{
    // The base class writes the closing line with the three handlers; it received QTD_LIN_0 as a
    // template argument, which tells it the field for the line count.
    EscreveLinhaFechamento(OnBeforeWriteRegistro0990, OnWriteRegistro0990, OnAfterWriteRegistro0990);
}

QList<TContagemSPED> TBloco_0::Contagens() const
{
    // Kinds that were not written are listed too, with a count of zero. Only 0100 has a fixed
    // count and sets the third value, as no counter exists for it. 0000, 0001 and 0990 are not in
    // this list.
    return {{QStringLiteral("0005"), Registro0005Count},
            {QStringLiteral("0015"), Registro0015Count},
            {QStringLiteral("0100"), 1, true},
            {QStringLiteral("0150"), Registro0150Count},
            {QStringLiteral("0175"), Registro0175Count},
            {QStringLiteral("0190"), Registro0190Count},
            {QStringLiteral("0200"), Registro0200Count},
            {QStringLiteral("0205"), Registro0205Count},
            {QStringLiteral("0206"), Registro0206Count},
            {QStringLiteral("0210"), Registro0210Count},
            {QStringLiteral("0220"), Registro0220Count},
            {QStringLiteral("0300"), Registro0300Count},
            {QStringLiteral("0305"), Registro0305Count},
            {QStringLiteral("0400"), Registro0400Count},
            {QStringLiteral("0450"), Registro0450Count},
            {QStringLiteral("0460"), Registro0460Count},
            {QStringLiteral("0500"), Registro0500Count},
            {QStringLiteral("0600"), Registro0600Count}};
}
