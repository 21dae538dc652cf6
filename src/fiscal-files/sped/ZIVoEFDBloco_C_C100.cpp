// The C100 group of block C: documents of goods with their complements (C101 to C165),
// items (C170 to C179), analytic totals (C190, C191) and adjustments (C195, C197).
#include "ZIVoEFDBloco_C_Class.h"

#include "Formatacao.h"
#include "ZIVoSpedFiscal.h"
#include "ZIVoTXTUtils.h"

#include <QVariant>

namespace {

// Freight: the codes changed in 2012 and again in 2018.
QString IndFrt(TZIVoIndFrt Valor, const QDate& Inicio)
{
    // The start date of the period picks the table: a file that starts on 31/12/2011 takes the
    // first, one that starts on 01/01/2012 the second, and one from 01/01/2018 on the third. The
    // same position can carry another code, as the third entry does: "0" in the first table and
    // "2" in the other two. An invalid QDate sorts before a valid one, so an unset date lands in
    // the first table.
    if (Inicio < QDate(2012, 1, 1))
        return TextoDaTabela(Valor, {"1", "2", "0", "1", "2", "9", ""});
    // The limits are tested from the oldest up, so this test needs no lower bound. Put before the
    // one above, it would also catch the dates before 2012.
    if (Inicio < QDate(2018, 1, 1))
        return TextoDaTabela(Valor, {"0", "1", "2", "0", "1", "9", ""});
    return TextoDaTabela(Valor, {"0", "1", "2", "3", "4", "9", ""});
}

// Payment: until June 2012 "9" is the code of any other form, from July 2012 "2". The
// forms the tables of a period leave out take that period's code.
QString IndPgto(TZIVoIndPgto Valor, const QDate& Inicio)
{
    // It is the start of the period that counts, not the date of the document: 30/06/2012 gives
    // "9" and 01/07/2012 gives "2".
    const char* outros = Inicio < QDate(2012, 7, 1) ? "9" : "2";
    // The third and fourth values share the code of the period, and the last has an empty text.
    return TextoDaTabela(Valor, {"0", "1", outros, outros, ""});
}

// The two names fill the %s marks of the profile messages. They are fixed text, so a message names
// both whatever the profile of the file is.
const QString PerfilA = QStringLiteral("PerfilA");
const QString PerfilB = QStringLiteral("PerfilB");

QString MensagemPerfilEntrada(const char* Registro)
{
    // The text is filled in two stages: arg() replaces %1 and leaves the %s marks alone, as they
    // are not numbered, and the callers give Check the texts for those. With "C130" it starts "O
    // RegistroC130, não deve ser gerado".
    return QStringLiteral("O Registro%1, não deve ser gerado em movimentações de entrada, no %s e no %s, "
                          "conforme ATO COTEPE 09/08")
        .arg(QLatin1String(Registro));
}

}  // namespace

// For each C100 held this runs the owner's check, tests the key, clears fields of a document
// without value, writes the line and then the children. The counter is raised and the list emptied
// after the loop, so when an exception leaves the loop neither is done and the documents stay in
// the list.
void TBloco_C::WriteRegistroC100()
{
    TRegistroC100List& lista = RegistroC001().RegistroC100;
    // Without an owner the event is empty, and the test inside the loop then passes over it.
    const TCheckRegistroEvent verifica = FOwner ? FOwner->ChecksBloco_C().OnCheckRegistroC100 : TCheckRegistroEvent();
    bool abortar = false;
    int escritos = 0;
    for (int i = 0; i < lista.Count(); ++i) {
        TRegistroC100& r = lista.Items(i);
        if (verifica)
            verifica(r, abortar);
        // A rejected record gets no line, no children and no count, but the Clear at the end still
        // removes it from the list.
        if (abortar)
            continue;
        // A model 55 document needs its key unless its situation is sdDoctoNumInutilizada, and a
        // key made of spaces counts as missing. The test stands before the dates are cleared
        // below, so that the message can still show DT_DOC.
        if (r.COD_MOD == u"55" && r.COD_SIT != sdDoctoNumInutilizada && r.CHV_NFE.trimmed().isEmpty()) {
            // Nine spaces, the length of "(C-C100) ", align the further lines of the message under
            // "Nota:".
            const QString recuo(9, u' ');
            Check(false,
                  QStringLiteral("(C-C100) Nota: %s\r\n") + recuo + QStringLiteral("Série: %s\r\n") + recuo +
                      QStringLiteral("Emitida no dia: %s\r\n") + recuo + QStringLiteral("Modelo: %s\r\n") + recuo +
                      QStringLiteral("ChaveNF: %s\r\n"),
                  {r.NUM_DOC, r.SER, FormatDateTime(QStringLiteral("dd/mm/yyyy"), r.DT_DOC), r.COD_MOD, r.CHV_NFE});
        }
        const bool semValor = DocumentoSemValor(r.COD_SIT);
        // This changes the record in the list, not a copy, and has to come before the line is
        // built, which reads these four fields. The amounts are left as they are here and dealt
        // with in the lambda below.
        if (semValor) {
            r.DT_DOC = QDateTime();
            r.DT_E_S = QDateTime();
            r.IND_FRT = tfNenhum;
            r.IND_PGTO = tpNenhum;
        }
        const bool consumidor = r.COD_MOD == u"65";
        // Either condition, that of the document or that of the field, asks Num for the
        // blank-if-zero form. A VL_IPI of zero thus goes out as a number in a regular model 55 and
        // blank in model 65, while the PIS and COFINS amounts ask for the blank in both.
        const auto valor = [&](Currency V, bool VazioSeZero = false) { return Num(V, 2, semValor || VazioSeZero); };
        // The line has 29 fields, the record code included. Their position is their meaning in the
        // layout, so moving or dropping one shifts those after it. The payment and freight codes
        // follow DT_INI, not the date of the document.
        Linha(Registro("C100") + Int(r.IND_OPER) + Int(r.IND_EMIT) + Texto(r.COD_PART) + Texto(r.COD_MOD) +
              Texto(CodSitToStr(r.COD_SIT)) + Texto(r.SER) + Texto(r.NUM_DOC) + Texto(r.CHV_NFE) + Data(r.DT_DOC) +
              Data(r.DT_E_S) + valor(r.VL_DOC) + Texto(IndPgto(r.IND_PGTO, DT_INI.date())) + valor(r.VL_DESC) +
              valor(r.VL_ABAT_NT) + valor(r.VL_MERC) + Texto(IndFrt(r.IND_FRT, DT_INI.date())) + valor(r.VL_FRT) +
              valor(r.VL_SEG) + valor(r.VL_OUT_DA) + valor(r.VL_BC_ICMS) + valor(r.VL_ICMS) +
              valor(r.VL_BC_ICMS_ST, consumidor) + valor(r.VL_ICMS_ST, consumidor) + valor(r.VL_IPI, consumidor) +
              valor(r.VL_PIS, true) + valor(r.VL_COFINS, true) + valor(r.VL_PIS_ST, true) +
              valor(r.VL_COFINS_ST, true));
        // The children must come right after this line, because a record in the file belongs to
        // the nearest parent above it.
        WriteRegistroC100Filhos(r);
        ++escritos;
    }
    RegistroC100Count += escritos;
    // The written documents are dropped so that a later WriteRegistroC001 does not write them
    // again. From here on a child such as C170 needs a new C100 first.
    lista.Clear();
}

// Writes what hangs on one C100, in the order of the record codes. Lista receives the child list,
// the counter of its kind and the code that writes one record. The profile checks look at the
// direction of the document, and no branch here skips the list that follows them.
void TBloco_C::WriteRegistroC100Filhos(const TRegistroC100& Pai)
{
    Lista(Pai.RegistroC101, RegistroC101Count, [&](const TRegistroC101& r) {
        Linha(Registro("C101") + Num(r.VL_FCP_UF_DEST) + Num(r.VL_ICMS_UF_DEST) + Num(r.VL_ICMS_UF_REM));
    });
    Lista(Pai.RegistroC105, RegistroC105Count, [&](const TRegistroC105& r) {
        Check(CheckUF(r.UF), QStringLiteral("(C-C105) UF DESTINO: A UF \"%s\" informada é inválida!"), {r.UF});
        Linha(Registro("C105") + Texto(TextoDaTabela(r.OPER, {"0", "1"})) + Texto(r.UF));
    });
    Lista(Pai.RegistroC110, RegistroC110Count, [&](const TRegistroC110& r) { WriteRegistroC110(r); });

    // Here it is the outgoing direction that is reported, the reverse of the tests for C130, C160
    // and C165 below.
    Check(!(Pai.RegistroC120.Count() > 0 && Pai.IND_OPER == tpSaidaPrestacao),
          QStringLiteral("O RegistroC120, não deve ser gerado em movimentações de saída, no %s e no %s, conforme "
                         "ATO COTEPE 09/08"),
          {PerfilA, PerfilB});
    // The calls before and after stand outside the list, so they are made for each C100 written,
    // even one with no C120.
    EventoLista(Evento(&TEventsBloco_C::OnBeforeWriteRegistroC120));
    const TWriteRegistroEvent escreveC120 = Evento(&TEventsBloco_C::OnWriteRegistroC120);
    Lista(Pai.RegistroC120, RegistroC120Count, [&](const TRegistroC120& r) {
        Linha(Registro("C120") + Int(r.COD_DOC_IMP) + Texto(r.NUM_DOC__IMP) + Num(r.PIS_IMP) + Num(r.COFINS_IMP) +
                  Texto(r.NUM_ACDRAW),
              escreveC120);
    });
    EventoLista(Evento(&TEventsBloco_C::OnAfterWriteRegistroC120));

    const bool entrada = Pai.IND_OPER == tpEntradaAquisicao;
    Check(!(Pai.RegistroC130.Count() > 0 && entrada), MensagemPerfilEntrada("C130"), {PerfilA, PerfilB});
    Lista(Pai.RegistroC130, RegistroC130Count, [&](const TRegistroC130& r) {
        Linha(Registro("C130") + NumN(r.VL_SERV_NT, 2, 0) + NumN(r.VL_BC_ISSQN, 2, 0) + NumN(r.VL_ISSQN, 2, 0) +
              NumN(r.VL_BC_IRRF, 2, 0) + NumN(r.VL_IRRF, 2, 0) + NumN(r.VL_BC_PREV, 2, 0) + NumN(r.VL_PREV, 2, 0));
    });
    Lista(Pai.RegistroC140, RegistroC140Count, [&](const TRegistroC140& r) {
        Linha(Registro("C140") + Int(r.IND_EMIT) + Texto(TextoDaTabela(r.IND_TIT, {"00", "01", "02", "03", "99"})) +
              Texto(r.DESC_TIT) + Texto(r.NUM_TIT) + IntN(r.QTD_PARC, 2) + Num(r.VL_TIT));
        // Nesting keeps the instalments under their own title: two C140 with two C141 each give
        // C140, C141, C141, C140, C141, C141. As a separate list after this one, they would fall
        // under the last C140.
        Lista(r.RegistroC141, RegistroC141Count, [&](const TRegistroC141& p) {
            Linha(Registro("C141") + Texto(p.NUM_PARC) + Data(p.DT_VCTO) + Num(p.VL_PARC));
        });
    });
    Check(!(Pai.RegistroC160.Count() > 0 && entrada), MensagemPerfilEntrada("C160"), {PerfilA, PerfilB});
    Lista(Pai.RegistroC160, RegistroC160Count, [&](const TRegistroC160& r) {
        Linha(Registro("C160") + Texto(r.COD_PART) + Texto(r.VEIC_ID) + Int(r.QTD_VOL) + Num(r.PESO_BRT) +
              Num(r.PESO_LIQ) + Texto(r.UF_ID));
    });
    Check(!(Pai.RegistroC165.Count() > 0 && entrada), MensagemPerfilEntrada("C165"), {PerfilA, PerfilB});
    Lista(Pai.RegistroC165, RegistroC165Count, [&](const TRegistroC165& r) {
        Linha(Registro("C165") + Texto(r.COD_PART) + Texto(r.VEIC_ID) + Texto(r.COD_AUT) + Texto(r.NR_PASSE) +
              Texto(r.HORA) + Texto(r.TEMPER) + Int(r.QTD_VOL) + Num(r.PESO_BRT) + Num(r.PESO_LIQ) +
              Texto(r.NOM_MOT) + Texto(r.CPF) + Texto(r.UF_ID));
    });
    WriteRegistroC170(Pai);
    // Below this layout version, or without block 0, the C191 held are neither written nor
    // counted.
    const bool comC191 = DesdeVersao(vlVersao112);
    Lista(Pai.RegistroC190, RegistroC190Count, [&](const TRegistroC190& r) {
        Linha(Registro("C190") + TextoN(r.CST_ICMS, 3) + TextoN(r.CFOP, 4) + NumN(r.ALIQ_ICMS, 6, 2) +
              Num(r.VL_OPR) + Num(r.VL_BC_ICMS) + Num(r.VL_ICMS) + Num(r.VL_BC_ICMS_ST) + Num(r.VL_ICMS_ST) +
              Num(r.VL_RED_BC) + Num(r.VL_IPI) + Texto(r.COD_OBS));
        if (comC191)
            Lista(r.RegistroC191, RegistroC191Count, [&](const TRegistroC191& f) {
                Linha(Registro("C191") + Num(f.VL_FCP_OP) + Num(f.VL_FCP_ST) + Num(f.VL_FCP_RET));
            });
    });
    Lista(Pai.RegistroC195, RegistroC195Count, [&](const TRegistroC195& r) {
        Linha(Registro("C195") + Texto(r.COD_OBS) + Texto(r.TXT_COMPL));
        // The adjustments belong to the C195 just written, so they have to come out before the
        // next one.
        Lista(r.RegistroC197, RegistroC197Count, [&](const TRegistroC197& a) {
            Linha(Registro("C197") + Texto(a.COD_AJ) + Texto(a.DESCR_COMPL_AJ) + Texto(a.COD_ITEM) +
                  Num(a.VL_BC_ICMS) + NumN(a.ALIQ_ICMS, 6, 2) + Num(a.VL_ICMS) + Num(a.VL_OUTROS));
        });
    });
}

// Writes one C110 and then its lists, C111 to C116, in code order. The calls around C111 are made
// for each C110, even one without a C111.
void TBloco_C::WriteRegistroC110(const TRegistroC110& R)
{
    Linha(Registro("C110") + Texto(R.COD_INF) + Texto(R.TXT_COMPL));
    EventoLista(Evento(&TEventsBloco_C::OnBeforeWriteRegistroC111));
    const TWriteRegistroEvent escreveC111 = Evento(&TEventsBloco_C::OnWriteRegistroC111);
    Lista(R.RegistroC111, RegistroC111Count, [&](const TRegistroC111& r) {
        // The last three values share the code "9".
        Linha(Registro("C111") + Texto(r.NUM_PROC) + Texto(TextoDaTabela(r.IND_PROC, {"0", "1", "2", "9", "9", "9"})),
              escreveC111);
    });
    EventoLista(Evento(&TEventsBloco_C::OnAfterWriteRegistroC111));
    Lista(R.RegistroC112, RegistroC112Count, [&](const TRegistroC112& r) {
        Linha(Registro("C112") + Int(r.COD_DA) + Texto(r.UF) + Texto(r.NUM_DA) + Texto(r.COD_AUT) + Num(r.VL_DA) +
              Data(r.DT_VCTO) + Data(r.DT_PGTO));
    });
    // In an older layout the line ends at DT_DOC: QString() adds nothing, whereas Texto of an
    // empty value would still take up a field.
    const bool comChave = DesdeVersao(vlVersao110);
    Lista(R.RegistroC113, RegistroC113Count, [&](const TRegistroC113& r) {
        Linha(Registro("C113") + Int(r.IND_OPER) + Int(r.IND_EMIT) + Texto(r.COD_PART) + Texto(r.COD_MOD) +
              Texto(r.SER) + Texto(r.SUB) + Texto(r.NUM_DOC) + Data(r.DT_DOC) + (comChave ? Texto(r.CHV_DOCe) : QString()));
    });
    Lista(R.RegistroC114, RegistroC114Count, [&](const TRegistroC114& r) {
        Linha(Registro("C114") + Texto(r.COD_MOD) + Texto(r.ECF_FAB) + Texto(r.ECF_CX) + Texto(r.NUM_DOC) +
              Data(r.DT_DOC));
    });
    Lista(R.RegistroC115, RegistroC115Count, [&](const TRegistroC115& r) {
        Linha(Registro("C115") + Texto(TextoDaTabela(r.IND_CARGA, {"0", "1", "2", "3", "4", "5", "9"})) +
              Texto(r.CNPJ_COL) + Texto(r.IE_COL) + Texto(r.CPF_COL) + Texto(r.COD_MUN_COL) + Texto(r.CNPJ_ENTG) +
              Texto(r.IE_ENTG) + Texto(r.CPF_ENTG) + Texto(r.COD_MUN_ENTG));
    });
    Lista(R.RegistroC116, RegistroC116Count, [&](const TRegistroC116& r) {
        Linha(Registro("C116") + Texto(r.COD_MOD) + Texto(r.NR_SAT) + Texto(r.CHV_CFE) + Texto(r.NUM_CFE) +
              Data(r.DT_DOC));
    });
}

// Writes the items of one document, each followed by its own children. The rate mask, the layout
// test and the event hold for the whole list, so they are worked out once before it.
void TBloco_C::WriteRegistroC170(const TRegistroC100& Pai)
{
    EventoLista(Evento(&TEventsBloco_C::OnBeforeWriteRegistroC170));
    const TWriteRegistroEvent escreve = Evento(&TEventsBloco_C::OnWriteRegistroC170);
    // The mask serves the percentage rates of PIS and COFINS: the decimals of a rate of 1.65 are
    // 65 before 2012 and 6500 from then on. The rates ALIQ_PIS_R and ALIQ_COFINS_R keep four
    // decimals in both periods.
    const QString aliquota = APartirDe(2012, 1, 1) ? QStringLiteral("#0.0000") : QStringLiteral("#0.00");
    const bool comAbatimento = DesdeVersao(vlVersao112);
    Lista(Pai.RegistroC170, RegistroC170Count, [&](const TRegistroC170& r) {
        // These are 37 fields, the record code included. The third text of IND_APUR is a space,
        // not an empty text. The PIS and COFINS amounts and rates are passed with a flag that
        // those of ICMS and IPI do not get.
        QString linha =
            Registro("C170") + Texto(r.NUM_ITEM) + Texto(r.COD_ITEM) + Texto(r.DESCR_COMPL) +
            Mascara(r.QTD, QStringLiteral("#0.00000")) + Texto(r.UNID) + Num(r.VL_ITEM) + Num(r.VL_DESC) +
            Int(r.IND_MOV) + TextoN(r.CST_ICMS, 3) + TextoN(r.CFOP, 4) + Texto(r.COD_NAT) + Num(r.VL_BC_ICMS) +
            Num(r.ALIQ_ICMS) + Num(r.VL_ICMS) + Num(r.VL_BC_ICMS_ST) + Num(r.ALIQ_ST) + Num(r.VL_ICMS_ST) +
            Texto(TextoDaTabela(r.IND_APUR, {"0", "1", " "})) + TextoNOuVazio(r.CST_IPI, 2) + Texto(r.COD_ENQ) +
            Num(r.VL_BC_IPI) + Num(r.ALIQ_IPI) + Num(r.VL_IPI) + TextoNOuVazio(r.CST_PIS, 2) + Num(r.VL_BC_PIS, 2, true) +
            Mascara(r.ALIQ_PIS_PERC, aliquota, true) + Mascara(r.QUANT_BC_PIS, QStringLiteral("#0.000"), true) +
            Mascara(r.ALIQ_PIS_R, QStringLiteral("#0.0000"), true) + Num(r.VL_PIS, 2, true) +
            TextoNOuVazio(r.CST_COFINS, 2) + Num(r.VL_BC_COFINS, 2, true) + Mascara(r.ALIQ_COFINS_PERC, aliquota, true) +
            Mascara(r.QUANT_BC_COFINS, QStringLiteral("#0.000"), true) +
            Mascara(r.ALIQ_COFINS_R, QStringLiteral("#0.0000"), true) + Num(r.VL_COFINS, 2, true) + Texto(r.COD_CTA);
        // The newer layout puts its 38th field at the end, so the positions of the other 37 are
        // the same in both.
        if (comAbatimento)
            linha += Num(r.VL_ABAT_NT, 2, true);
        Linha(linha, escreve);
        WriteRegistroC170Filhos(r);
    });
    EventoLista(Evento(&TEventsBloco_C::OnAfterWriteRegistroC170));
}

void TBloco_C::WriteRegistroC170Filhos(const TRegistroC170& Pai)
{
    Lista(Pai.RegistroC171, RegistroC171Count, [&](const TRegistroC171& r) {
        Linha(Registro("C171") + TextoN(r.NUM_TANQUE, 3) + Dec(r.QTDE, 3));
    });
    Lista(Pai.RegistroC172, RegistroC172Count, [&](const TRegistroC172& r) {
        Linha(Registro("C172") + Num(r.VL_BC_ISSQN) + Num(r.ALIQ_ISSQN) + Num(r.VL_ISSQN));
    });
    Lista(Pai.RegistroC173, RegistroC173Count, [&](const TRegistroC173& r) {
        Linha(Registro("C173") + Texto(r.LOTE_MED) + Dec(r.QTD_ITEM, 3) + Data(r.DT_FAB) + Data(r.DT_VAL) +
              Int(r.IND_MED) + Int(r.TP_PROD) + Num(r.VL_TAB_MAX));
    });
    Lista(Pai.RegistroC174, RegistroC174Count, [&](const TRegistroC174& r) {
        Linha(Registro("C174") + Int(r.IND_ARM) + Texto(r.NUM_ARM) + Texto(r.DESCR_COMPL));
    });
    Lista(Pai.RegistroC175, RegistroC175Count, [&](const TRegistroC175& r) {
        Linha(Registro("C175") + Texto(TextoDaTabela(r.IND_VEIC_OPER, {"0", "1", "2", "3", "9"})) + Texto(r.CNPJ) +
              Texto(r.UF) + Texto(r.CHASSI_VEIC));
    });
    Lista(Pai.RegistroC176, RegistroC176Count, [&](const TRegistroC176& r) { WriteRegistroC176(r); });
    // C177 is written when record 0000 has PE as its state. For another state, or without block 0,
    // where UF() is empty, the C177 held are skipped and not counted.
    if (UF() == u"PE") {
        const bool codigoDoItem = DesdeVersao(vlVersao112);
        Lista(Pai.RegistroC177, RegistroC177Count, [&](const TRegistroC177& r) {
            // The + binds tighter than the conditional, so the older layout gets both seal fields
            // and the newer one just COD_INF_ITEM: two fields after the record code against one.
            Linha(Registro("C177") + (codigoDoItem ? Texto(r.COD_INF_ITEM) : Texto(r.COD_SELO_IPI) + Num(r.QT_SELO_IPI, 0)));
        });
    }
    Lista(Pai.RegistroC178, RegistroC178Count, [&](const TRegistroC178& r) {
        Linha(Registro("C178") + Texto(r.CL_ENQ) + Num(r.VL_UNID) + Dec(r.QUANT_PAD, 3));
    });
    Lista(Pai.RegistroC179, RegistroC179Count, [&](const TRegistroC179& r) {
        Linha(Registro("C179") + Num(r.BC_ST_ORIG_DEST) + Num(r.ICMS_ST_REP) + Num(r.ICMS_ST_COMPL) + Num(r.BC_RET) +
              Num(r.ICMS_RET));
    });
}

void TBloco_C::WriteRegistroC176(const TRegistroC176& R)
{
    // The line grows with the period and the layout: 9 fields with the record code, 26 from 2017
    // on, and 27 when the layout version also allows the last one.
    QString linha = Registro("C176") + Texto(R.COD_MOD_ULT_E) + Texto(R.NUM_DOC_ULT_E) + Texto(R.SER_ULT_E) +
                    Data(R.DT_ULT_E) + Texto(R.COD_PART_ULT_E) + Dec(R.QUANT_ULT_E, 3) + Dec(R.VL_UNIT_ULT_E, 3) +
                    Dec(R.VL_UNIT_BC_ST, 3);
    if (APartirDe(2017, 1, 1)) {
        linha += Texto(R.CHAVE_NFE_ULT_E) + Texto(R.NUM_ITEM_ULT_E) + Dec(R.VL_UNIT_BC_ICMS_ULT_E, 2) +
                 Dec(R.ALIQ_ICMS_ULT_E, 2) + Dec(R.VL_UNIT_LIMITE_BC_ICMS_ULT_E, 2) + Dec(R.VL_UNIT_ICMS_ULT_E, 3) +
                 Dec(R.ALIQ_ST_ULT_E, 2) + Dec(R.VL_UNIT_RES, 3) + Texto(R.COD_RESP_RET) +
                 Texto(MotivoRessarcimentoToStr(R.COD_MOT_RES)) + Texto(R.CHAVE_NFE_RET) + Texto(R.COD_PART_NFE_RET) +
                 Texto(R.SER_NFE_RET) + Texto(R.NUM_NFE_RET) + Texto(R.ITEM_NFE_RET) + Texto(R.COD_DA) +
                 Texto(R.NUM_DA);
        // This test has to stay inside the one for 2017: without the 17 fields added above, the
        // value would land in the tenth position instead of the 27th.
        if (DesdeVersao(vlVersao112))
            linha += Num(R.VL_UNIT_RES_FCP_ST, 3);
    }
    Linha(linha);
}
