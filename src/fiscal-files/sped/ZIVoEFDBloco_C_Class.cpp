/*
 * Builds the tree of block C records and drives its writing. A caller adds records through the New
 * methods, which hang a child on the last parent made, so the calls must follow the order parent,
 * child, grandchild. WriteRegistroC001 then sends the opening line and the groups out, and
 * WriteRegistroC990 runs the checks left pending and closes the block. The writers share the
 * counters, which CriaRegistros resets and Contagens reports. Layout version, profile and state
 * come from record 0000 of block 0, with neutral answers when that block is not linked.
 */
#include "ZIVoEFDBloco_C_Class.h"

#include "ZIVoEFDBloco_0_Class.h"
#include "ZIVoSpedFiscal.h"

namespace {
// A parent check that raises the base exception.
template <class L>
auto& UltimoOuErro(const L& Lista, const QString& Mensagem)
{
    // The caller passes the finished message, so each level can name its own missing parent. The
    // test comes first because Ultimo() on an empty list would fail with the list's index error
    // instead.
    if (Lista.Count() == 0)
        throw Exception(Mensagem);
    return Lista.Ultimo();
}
}  // namespace

// The owner may be null, in which case the block works without events. It is kept as a plain
// pointer, so it has to outlive this object.
TBloco_C::TBloco_C(TZIVoSPEDFiscal* AOwner) : FOwner(AOwner) {}
// The top-level records go into lists held by C001. RegistroC001() dereferences FAbertura, so the
// opening record must exist before the first call. The reference returned points into a list that
// is emptied on writing, so it must not be kept past WriteRegistroC001.
TRegistroC100& TBloco_C::RegistroC100New() { return RegistroC001().RegistroC100.New(); }
TRegistroC300& TBloco_C::RegistroC300New() { return RegistroC001().RegistroC300.New(); }
TRegistroC350& TBloco_C::RegistroC350New() { return RegistroC001().RegistroC350.New(); }
TRegistroC400& TBloco_C::RegistroC400New() { return RegistroC001().RegistroC400.New(); }
TRegistroC495& TBloco_C::RegistroC495New() { return RegistroC001().RegistroC495.New(); }
TRegistroC500& TBloco_C::RegistroC500New() { return RegistroC001().RegistroC500.New(); }
TRegistroC600& TBloco_C::RegistroC600New() { return RegistroC001().RegistroC600.New(); }
TRegistroC700& TBloco_C::RegistroC700New() { return RegistroC001().RegistroC700.New(); }
TRegistroC800& TBloco_C::RegistroC800New() { return RegistroC001().RegistroC800.New(); }
TRegistroC860& TBloco_C::RegistroC860New() { return RegistroC001().RegistroC860.New(); }

// Brings the block back to its starting state. Besides the records the base class handles, the
// open C400 and the pending C425 items have to go, or they would carry over into the next file.
void TBloco_C::CriaRegistros()
{
    TZIVoSPEDBloco::CriaRegistros();
    FC400Aberto.reset();
    FItensC425Pendentes.clear();
    // The counters are reset through their addresses. A new counter has to be added here as well
    // as in Contagens; left out here, it would go on adding up from one file to the next.
    for (int* contador : {&RegistroC100Count, &RegistroC101Count, &RegistroC105Count, &RegistroC110Count,
                          &RegistroC111Count, &RegistroC112Count, &RegistroC113Count, &RegistroC114Count,
                          &RegistroC115Count, &RegistroC116Count, &RegistroC120Count, &RegistroC130Count,
                          &RegistroC140Count, &RegistroC141Count, &RegistroC160Count, &RegistroC165Count,
                          &RegistroC170Count, &RegistroC171Count, &RegistroC172Count, &RegistroC173Count,
                          &RegistroC174Count, &RegistroC175Count, &RegistroC176Count, &RegistroC177Count,
                          &RegistroC178Count, &RegistroC179Count, &RegistroC190Count, &RegistroC191Count,
                          &RegistroC195Count, &RegistroC197Count, &RegistroC300Count, &RegistroC310Count,
                          &RegistroC320Count, &RegistroC321Count, &RegistroC350Count, &RegistroC370Count,
                          &RegistroC390Count, &RegistroC400Count, &RegistroC405Count, &RegistroC410Count,
                          &RegistroC420Count, &RegistroC425Count, &RegistroC460Count, &RegistroC465Count,
                          &RegistroC470Count, &RegistroC490Count, &RegistroC495Count, &RegistroC500Count,
                          &RegistroC510Count, &RegistroC590Count, &RegistroC600Count, &RegistroC601Count,
                          &RegistroC610Count, &RegistroC690Count, &RegistroC700Count, &RegistroC790Count,
                          &RegistroC791Count, &RegistroC800Count, &RegistroC850Count, &RegistroC860Count,
                          &RegistroC890Count})
        *contador = 0;
}

// Gives the counters as they stand at the call, in the order of the record codes. Kinds with a
// count of zero are in the list too, and C001 and C990 are not part of it.
QList<TContagemSPED> TBloco_C::Contagens() const
{
    return {{QStringLiteral("C100"), RegistroC100Count},
            {QStringLiteral("C101"), RegistroC101Count},
            {QStringLiteral("C105"), RegistroC105Count},
            {QStringLiteral("C110"), RegistroC110Count},
            {QStringLiteral("C111"), RegistroC111Count},
            {QStringLiteral("C112"), RegistroC112Count},
            {QStringLiteral("C113"), RegistroC113Count},
            {QStringLiteral("C114"), RegistroC114Count},
            {QStringLiteral("C115"), RegistroC115Count},
            {QStringLiteral("C116"), RegistroC116Count},
            {QStringLiteral("C120"), RegistroC120Count},
            {QStringLiteral("C130"), RegistroC130Count},
            {QStringLiteral("C140"), RegistroC140Count},
            {QStringLiteral("C141"), RegistroC141Count},
            {QStringLiteral("C160"), RegistroC160Count},
            {QStringLiteral("C165"), RegistroC165Count},
            {QStringLiteral("C170"), RegistroC170Count},
            {QStringLiteral("C171"), RegistroC171Count},
            {QStringLiteral("C172"), RegistroC172Count},
            {QStringLiteral("C173"), RegistroC173Count},
            {QStringLiteral("C174"), RegistroC174Count},
            {QStringLiteral("C175"), RegistroC175Count},
            {QStringLiteral("C176"), RegistroC176Count},
            {QStringLiteral("C177"), RegistroC177Count},
            {QStringLiteral("C178"), RegistroC178Count},
            {QStringLiteral("C179"), RegistroC179Count},
            {QStringLiteral("C190"), RegistroC190Count},
            {QStringLiteral("C191"), RegistroC191Count},
            {QStringLiteral("C195"), RegistroC195Count},
            {QStringLiteral("C197"), RegistroC197Count},
            {QStringLiteral("C300"), RegistroC300Count},
            {QStringLiteral("C310"), RegistroC310Count},
            {QStringLiteral("C320"), RegistroC320Count},
            {QStringLiteral("C321"), RegistroC321Count},
            {QStringLiteral("C350"), RegistroC350Count},
            {QStringLiteral("C370"), RegistroC370Count},
            {QStringLiteral("C390"), RegistroC390Count},
            {QStringLiteral("C400"), RegistroC400Count},
            {QStringLiteral("C405"), RegistroC405Count},
            {QStringLiteral("C410"), RegistroC410Count},
            {QStringLiteral("C420"), RegistroC420Count},
            {QStringLiteral("C425"), RegistroC425Count},
            {QStringLiteral("C460"), RegistroC460Count},
            {QStringLiteral("C465"), RegistroC465Count},
            {QStringLiteral("C470"), RegistroC470Count},
            {QStringLiteral("C490"), RegistroC490Count},
            {QStringLiteral("C495"), RegistroC495Count},
            {QStringLiteral("C500"), RegistroC500Count},
            {QStringLiteral("C510"), RegistroC510Count},
            {QStringLiteral("C590"), RegistroC590Count},
            {QStringLiteral("C600"), RegistroC600Count},
            {QStringLiteral("C601"), RegistroC601Count},
            {QStringLiteral("C610"), RegistroC610Count},
            {QStringLiteral("C690"), RegistroC690Count},
            {QStringLiteral("C700"), RegistroC700Count},
            {QStringLiteral("C790"), RegistroC790Count},
            {QStringLiteral("C791"), RegistroC791Count},
            {QStringLiteral("C800"), RegistroC800Count},
            {QStringLiteral("C850"), RegistroC850Count},
            {QStringLiteral("C860"), RegistroC860Count},
            {QStringLiteral("C890"), RegistroC890Count}};
}

// A null result means there is no owner, and Evento relies on that.
const TEventsBloco_C* TBloco_C::Eventos() const { return FOwner ? &FOwner->EventsBloco_C() : nullptr; }

// Membro is a pointer to member, so one method serves all the events:
// Evento(&TEventsBloco_C::OnWriteRegistroC170) reads that handler from the owner. The handler is
// returned by value, so one replaced while a list is being written takes effect at the next read.
TWriteRegistroEvent TBloco_C::Evento(TWriteRegistroEvent TEventsBloco_C::*Membro) const
{
    const TEventsBloco_C* eventos = Eventos();
    return eventos ? eventos->*Membro : TWriteRegistroEvent();
}

// The comparison relies on the enumerators of TZIVoCodVer being in ascending order of version.
// Without block 0 the answer is false, so the fields and records that depend on a newer layout are
// left out.
bool TBloco_C::DesdeVersao(TZIVoCodVer Versao) const { return Bloco_0 && Bloco_0->Registro0000().COD_VER >= Versao; }

// Without block 0 there is no profile to read, and pfNenhum stands for that.
TZIVoIndPerfil TBloco_C::Perfil() const { return Bloco_0 ? Bloco_0->Registro0000().IND_PERFIL : pfNenhum; }

// An empty text equals no state, so tests such as the one for PE in C170 fail when block 0 is not
// linked.
QString TBloco_C::UF() const { return Bloco_0 ? Bloco_0->Registro0000().UF : QString(); }

// May be called several times for one file: the first call writes the opening line and the later
// ones just add their records after it.
void TBloco_C::WriteRegistroC001()
{
    if (!FAbertura)
        return;
    // The line count tells whether the block is already open. With C001 and two C100 written, a
    // second call finds three lines or more and goes straight to the records.
    if (QtdLinhas() == 0)
        EscreveLinhaAbertura();
    // With another indicator the method ends here, and records that were added stay in their
    // lists, neither written nor removed.
    if (RegistroC001().IND_MOV != imComDados)
        return;
    // The groups go out in the order of their codes, which the layout of the file requires. This
    // holds within one call; a further call starts again at C100.
    WriteRegistroC100();
    WriteRegistroC300();
    WriteRegistroC350();
    WriteRegistroC400();
    WriteRegistroC495();
    WriteRegistroC500();
    WriteRegistroC600();
    WriteRegistroC700();
    WriteRegistroC800();
    WriteRegistroC860();
}

// Closes the block, and so has to come after the last WriteRegistroC001. Without a closing record
// it does nothing, and the pending items stay in place.
void TBloco_C::WriteRegistroC990()
{
    if (!FFechamento)
        return;
    // Block 0 may have been linked or filled after block C was written, which is why the check
    // waits until here. If it is still not linked, the items are discarded unchecked. The as_const
    // keeps the loop from detaching the shared Qt list.
    if (Bloco_0)
        for (const QString& item : std::as_const(FItensC425Pendentes))
            ChecaItemC425(item);
    // Emptied so that another call does not check the same items again.
    FItensC425Pendentes.clear();
    EscreveLinhaFechamento();
}

// Uses Bloco_0 without testing it, so the caller has to do that first, as WriteRegistroC990 does.
void TBloco_C::ChecaItemC425(const QString& Item)
{
    Check(Bloco_0->Registro0001().Registro0200.LocalizaRegistro(Item),
          QStringLiteral("(C-C425) ITENS: O código do item \"%s\" não existe no registro 0200!"), {Item});
}

// Once the C100 have been written the list is empty, and this fails until a new one is made.
TRegistroC100& TBloco_C::UltimoC100() const { return RegistroC001().RegistroC100.Ultimo(); }

TRegistroC400& TBloco_C::UltimoC400() const
{
    const TRegistroC400List& lista = RegistroC001().RegistroC400;
    // The open C400 counts while the list is empty. After a part has been written, a new C405 goes
    // under that C400; as soon as RegistroC400New adds another, the list has one record and that
    // one becomes the parent. With neither of them, Ultimo() raises the error of the empty list.
    return lista.Count() == 0 && FC400Aberto ? *FC400Aberto : lista.Ultimo();
}

// The open C400 is kept without its C405, so after a part has been written a C405 must be made
// before a C410, C420, C460 or C490.
TRegistroC405& TBloco_C::UltimoC405() const { return UltimoC400().RegistroC405.Ultimo(); }

// New is given the parent here, unlike for the other children, so the C100 is fetched first and
// used twice.
TRegistroC105& TBloco_C::RegistroC105New()
{
    TRegistroC100& pai = UltimoPai(RegistroC001().RegistroC100, "C105", "C100");
    return pai.RegistroC105.New(pai);
}

// UltimoPai takes the codes of the child and the parent, in that order, for its error.
TRegistroC110& TBloco_C::RegistroC110New()
{
    return UltimoPai(RegistroC001().RegistroC100, "C110", "C100").RegistroC110.New();
}

// The missing parent is reported with the base Exception, so a caller that catches just
// EZIVoSPEDFiscalException, as is enough for C105 and C110, does not catch this one.
TRegistroC310& TBloco_C::RegistroC310New()
{
    return UltimoOuErro(RegistroC001().RegistroC300, MensagemSemPai("C310", "C300")).RegistroC310.New();
}

// C320 hangs on C300 directly, beside C310, and does not need a C310 before it.
TRegistroC320& TBloco_C::RegistroC320New()
{
    return UltimoOuErro(RegistroC001().RegistroC300, MensagemSemPai("C320", "C300")).RegistroC320.New();
}

TRegistroC321& TBloco_C::RegistroC321New()
{
    // Both levels are tested, each with its own message. The search stays within the last C300: if
    // the first C300 has a C320 and the second has none, the call fails although a C320 exists.
    // The const reference does not stop the new child, because Ultimo() gives a modifiable record.
    const TRegistroC300& c300 = UltimoOuErro(
        RegistroC001().RegistroC300,
        QStringLiteral("O registro C321 deve ser filho de um registro C320 filho de um registro C300, e não existe nenhum C300 pai!"));
    return UltimoOuErro(c300.RegistroC320, MensagemSemPai("C321", "C320")).RegistroC321.New();
}

// These go under the last C100, so the children of one document have to be made before the next
// RegistroC100New. There is no test of their own for a missing parent.
TRegistroC101& TBloco_C::RegistroC101New() { return UltimoC100().RegistroC101.New(); }
TRegistroC120& TBloco_C::RegistroC120New() { return UltimoC100().RegistroC120.New(); }
TRegistroC130& TBloco_C::RegistroC130New() { return UltimoC100().RegistroC130.New(); }
TRegistroC140& TBloco_C::RegistroC140New() { return UltimoC100().RegistroC140.New(); }
TRegistroC160& TBloco_C::RegistroC160New() { return UltimoC100().RegistroC160.New(); }
TRegistroC165& TBloco_C::RegistroC165New() { return UltimoC100().RegistroC165.New(); }
TRegistroC170& TBloco_C::RegistroC170New() { return UltimoC100().RegistroC170.New(); }
TRegistroC190& TBloco_C::RegistroC190New() { return UltimoC100().RegistroC190.New(); }
TRegistroC195& TBloco_C::RegistroC195New() { return UltimoC100().RegistroC195.New(); }
// C111 to C116 need a C110 in the last C100; one in an earlier document is not looked at.
TRegistroC111& TBloco_C::RegistroC111New() { return UltimoC100().RegistroC110.Ultimo().RegistroC111.New(); }
TRegistroC112& TBloco_C::RegistroC112New() { return UltimoC100().RegistroC110.Ultimo().RegistroC112.New(); }
TRegistroC113& TBloco_C::RegistroC113New() { return UltimoC100().RegistroC110.Ultimo().RegistroC113.New(); }
TRegistroC114& TBloco_C::RegistroC114New() { return UltimoC100().RegistroC110.Ultimo().RegistroC114.New(); }
TRegistroC115& TBloco_C::RegistroC115New() { return UltimoC100().RegistroC110.Ultimo().RegistroC115.New(); }
TRegistroC116& TBloco_C::RegistroC116New() { return UltimoC100().RegistroC110.Ultimo().RegistroC116.New(); }
TRegistroC141& TBloco_C::RegistroC141New() { return UltimoC100().RegistroC140.Ultimo().RegistroC141.New(); }
// The children of an item go under the last C170. With items 1 and 2 already made, a C171 lands
// under item 2, so item 1 must get its children before item 2 is added.
TRegistroC171& TBloco_C::RegistroC171New() { return UltimoC100().RegistroC170.Ultimo().RegistroC171.New(); }
TRegistroC172& TBloco_C::RegistroC172New() { return UltimoC100().RegistroC170.Ultimo().RegistroC172.New(); }
TRegistroC173& TBloco_C::RegistroC173New() { return UltimoC100().RegistroC170.Ultimo().RegistroC173.New(); }
TRegistroC174& TBloco_C::RegistroC174New() { return UltimoC100().RegistroC170.Ultimo().RegistroC174.New(); }
TRegistroC175& TBloco_C::RegistroC175New() { return UltimoC100().RegistroC170.Ultimo().RegistroC175.New(); }
TRegistroC176& TBloco_C::RegistroC176New() { return UltimoC100().RegistroC170.Ultimo().RegistroC176.New(); }
TRegistroC177& TBloco_C::RegistroC177New() { return UltimoC100().RegistroC170.Ultimo().RegistroC177.New(); }
TRegistroC178& TBloco_C::RegistroC178New() { return UltimoC100().RegistroC170.Ultimo().RegistroC178.New(); }
TRegistroC179& TBloco_C::RegistroC179New() { return UltimoC100().RegistroC170.Ultimo().RegistroC179.New(); }
TRegistroC191& TBloco_C::RegistroC191New() { return UltimoC100().RegistroC190.Ultimo().RegistroC191.New(); }
TRegistroC197& TBloco_C::RegistroC197New() { return UltimoC100().RegistroC195.Ultimo().RegistroC197.New(); }
// C370 and C390 are both direct children of the last C350.
TRegistroC370& TBloco_C::RegistroC370New() { return RegistroC001().RegistroC350.Ultimo().RegistroC370.New(); }
TRegistroC390& TBloco_C::RegistroC390New() { return RegistroC001().RegistroC350.Ultimo().RegistroC390.New(); }
// The parent comes from UltimoC400 and not straight from the list, so a C405 can still be added
// after its C400 has been written.
TRegistroC405& TBloco_C::RegistroC405New() { return UltimoC400().RegistroC405.New(); }
TRegistroC410& TBloco_C::RegistroC410New() { return UltimoC405().RegistroC410.New(); }
TRegistroC420& TBloco_C::RegistroC420New() { return UltimoC405().RegistroC420.New(); }
TRegistroC460& TBloco_C::RegistroC460New() { return UltimoC405().RegistroC460.New(); }
TRegistroC490& TBloco_C::RegistroC490New() { return UltimoC405().RegistroC490.New(); }
// Takes the last C420 of the last C405. A new C405 starts with no C420, so a C425 made right after
// it fails.
TRegistroC425& TBloco_C::RegistroC425New() { return UltimoC405().RegistroC420.Ultimo().RegistroC425.New(); }
// C465 and C470 share the last C460 as their parent.
TRegistroC465& TBloco_C::RegistroC465New() { return UltimoC405().RegistroC460.Ultimo().RegistroC465.New(); }
TRegistroC470& TBloco_C::registroC470New() { return UltimoC405().RegistroC460.Ultimo().RegistroC470.New(); }
// C510 and C590 need a C500 first.
TRegistroC510& TBloco_C::RegistroC510New() { return RegistroC001().RegistroC500.Ultimo().RegistroC510.New(); }
TRegistroC590& TBloco_C::RegistroC590New() { return RegistroC001().RegistroC500.Ultimo().RegistroC590.New(); }
// C601, C610 and C690 are siblings under the last C600, none of them needing another.
TRegistroC601& TBloco_C::RegistroC601New() { return RegistroC001().RegistroC600.Ultimo().RegistroC601.New(); }
TRegistroC610& TBloco_C::RegistroC610New() { return RegistroC001().RegistroC600.Ultimo().RegistroC610.New(); }
TRegistroC690& TBloco_C::RegistroC690New() { return RegistroC001().RegistroC600.Ultimo().RegistroC690.New(); }
TRegistroC790& TBloco_C::RegistroC790New() { return RegistroC001().RegistroC700.Ultimo().RegistroC790.New(); }
TRegistroC791& TBloco_C::registroC791New()
{
    // Three levels are followed here, so both a C700 and a C790 under it must exist.
    return RegistroC001().RegistroC700.Ultimo().RegistroC790.Ultimo().RegistroC791.New();
}
// C850 and C890 belong to different groups: the first needs a C800, the second a C860.
TRegistroC850& TBloco_C::RegistroC850New() { return RegistroC001().RegistroC800.Ultimo().RegistroC850.New(); }
TRegistroC890& TBloco_C::RegistroC890New() { return RegistroC001().RegistroC860.Ultimo().RegistroC890.New(); }
