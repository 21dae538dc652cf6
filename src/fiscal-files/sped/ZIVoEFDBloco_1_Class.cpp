/*
 * Builds and writes the block 1 lines of the SPED Fiscal file. The caller first adds records with
 * the New methods; a child goes under the parent added last, so the order of those calls shapes
 * the tree. WriteRegistro1001 then walks the tree from the opening record, which holds the
 * top-level lists, and sends a parent's line ahead of its children's lines. On that walk Lista
 * receives a counter along with each list, and Contagens later pairs those counters with their
 * record codes. CriaRegistros sets the counters back to zero for a new set of records.
 */
#include "ZIVoEFDBloco_1_Class.h"

#include "ZIVoEFDBloco_0_Class.h"

namespace {

// Kind of a bill of lading; the table has no "05" and no "15".
QString ConhecEmbarque(TZIVoConhecEmbarque Valor)
{
    // The strings are tied to the enumeration by position alone, so both must keep the same order.
    // Because of the gaps, the code can't be computed from the ordinal: the fifth string is "06",
    // not "05", and the last four jump from "20" to "91".
    return TextoDaTabela(Valor, {"01", "02", "03", "04", "06", "07", "08", "09", "10", "11", "12",
                                 "13", "14", "16", "17", "18", "19", "20", "91", "92", "93", "99"});
}

QString ClasseConsumo(TZIVoClasseConsumo Valor)
{
    // Position and code differ by one here: the first value, at position 0, is written "01".
    return TextoDaTabela(Valor, {"01", "02", "03", "04", "05", "06", "07", "08"});
}

// Starts at "00", so position and code agree, unlike ClasseConsumo.
QString Dispositivo(TZIVoDispositivo Valor) { return TextoDaTabela(Valor, {"00", "01", "02", "03", "04", "05"}); }

// True for a text with at least one digit and nothing else between the outer blanks: " 123 "
// passes, while "12A", "1 2" and "" fail.
bool SoDigitos(const QString& Valor)
{
    const QString v = Valor.trimmed();
    // Without this test an empty or all-blank text would skip the loop and count as a number.
    if (v.isEmpty())
        return false;
    // Compares with '0' to '9' directly because QChar::isDigit would also accept the decimal
    // digits of other scripts.
    for (QChar c : v)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

}  // namespace

// The first-level records hang directly under the opening record, so no parent has to be looked
// up. Registro1001 dereferences FAbertura without a test, so the block's records must exist before
// any New call.
TRegistro1100& TBloco_1::Registro1100New() { return Registro1001().Registro1100.New(); }
TRegistro1200& TBloco_1::Registro1200New() { return Registro1001().Registro1200.New(); }
TRegistro1300& TBloco_1::Registro1300New() { return Registro1001().Registro1300.New(); }
TRegistro1350& TBloco_1::Registro1350New() { return Registro1001().Registro1350.New(); }
TRegistro1390& TBloco_1::Registro1390New() { return Registro1001().Registro1390.New(); }
TRegistro1500& TBloco_1::Registro1500New() { return Registro1001().Registro1500.New(); }
TRegistro1700& TBloco_1::Registro1700New() { return Registro1001().Registro1700.New(); }
TRegistro1900& TBloco_1::Registro1900New() { return Registro1001().Registro1900.New(); }
TRegistro1970& TBloco_1::Registro1970New() { return Registro1001().Registro1970.New(); }

// Runs the base step first, then clears the counters, so that counts of an earlier file do not
// carry over into the next one.
void TBloco_1::CriaRegistros()
{
    TZIVoSPEDBloco::CriaRegistros();
    // Holds the addresses of the counters so that one loop can clear them. A new counter must be
    // added here and in Contagens as well as in the class: left out here it keeps its old value,
    // left out there its record code is not reported.
    for (int* contador :
         {&Registro1010Count, &Registro1100Count, &Registro1105Count, &Registro1110Count, &Registro1200Count,
          &Registro1210Count, &Registro1300Count, &Registro1310Count, &Registro1320Count, &Registro1350Count,
          &Registro1360Count, &Registro1370Count, &Registro1390Count, &Registro1391Count, &Registro1400Count,
          &Registro1500Count, &Registro1510Count, &Registro1600Count, &Registro1700Count, &Registro1710Count,
          &Registro1800Count, &Registro1900Count, &Registro1910Count, &Registro1920Count, &Registro1921Count,
          &Registro1922Count, &Registro1923Count, &Registro1925Count, &Registro1926Count, &Registro1960Count,
          &Registro1970Count, &Registro1975Count, &Registro1980Count})
        *contador = 0;
}

// Returns copies of the counters as they stand, without looking at the lists. Ask for them after
// WriteRegistro1001; before it they do not yet reflect the records waiting to be written.
QList<TContagemSPED> TBloco_1::Contagens() const
{
    return {{QStringLiteral("1010"), Registro1010Count}, {QStringLiteral("1100"), Registro1100Count},
            {QStringLiteral("1105"), Registro1105Count}, {QStringLiteral("1110"), Registro1110Count},
            {QStringLiteral("1200"), Registro1200Count}, {QStringLiteral("1210"), Registro1210Count},
            {QStringLiteral("1300"), Registro1300Count}, {QStringLiteral("1310"), Registro1310Count},
            {QStringLiteral("1320"), Registro1320Count}, {QStringLiteral("1350"), Registro1350Count},
            {QStringLiteral("1360"), Registro1360Count}, {QStringLiteral("1370"), Registro1370Count},
            {QStringLiteral("1390"), Registro1390Count}, {QStringLiteral("1391"), Registro1391Count},
            {QStringLiteral("1400"), Registro1400Count}, {QStringLiteral("1500"), Registro1500Count},
            {QStringLiteral("1510"), Registro1510Count}, {QStringLiteral("1600"), Registro1600Count},
            {QStringLiteral("1700"), Registro1700Count}, {QStringLiteral("1710"), Registro1710Count},
            {QStringLiteral("1800"), Registro1800Count}, {QStringLiteral("1900"), Registro1900Count},
            {QStringLiteral("1910"), Registro1910Count}, {QStringLiteral("1920"), Registro1920Count},
            {QStringLiteral("1921"), Registro1921Count}, {QStringLiteral("1922"), Registro1922Count},
            {QStringLiteral("1923"), Registro1923Count}, {QStringLiteral("1925"), Registro1925Count},
            {QStringLiteral("1926"), Registro1926Count}, {QStringLiteral("1960"), Registro1960Count},
            {QStringLiteral("1970"), Registro1970Count}, {QStringLiteral("1975"), Registro1975Count},
            {QStringLiteral("1980"), Registro1980Count}};
}

TRegistro1105& TBloco_1::Registro1105New()
{
    // The 1105 goes under the last 1100. To give an earlier export document another 1105, it must
    // be added before the next Registro1100New.
    return UltimoPaiOuExcecao(Registro1001().Registro1100, "1105", "1100").Registro1105.New();
}
TRegistro1110& TBloco_1::Registro1110New()
{
    // Only the nearest level gets the message that names child and parent. With no 1100 at all,
    // Ultimo fails first; with an 1100 that has no 1105, the "1110"/"1105" message is raised. A
    // 1105 under an earlier 1100 does not help, since just the last 1100 is searched.
    TRegistro1105& pai = UltimoPaiOuExcecao(Registro1001().Registro1100.Ultimo().Registro1105, "1110", "1105");
    return pai.Registro1110.New(pai);
}
TRegistro1210& TBloco_1::Registro1210New()
{
    // The parent is kept in a reference because it is needed twice: to reach its list and as the
    // argument of New.
    TRegistro1200& pai = UltimoPaiOuExcecao(Registro1001().Registro1200, "1210", "1200");
    return pai.Registro1210.New(pai);
}
TRegistro1310& TBloco_1::Registro1310New()
{
    return UltimoPaiOuExcecao(Registro1001().Registro1300, "1310", "1300").Registro1310.New();
}
TRegistro1320& TBloco_1::Registro1320New()
{
    // Two levels are resolved, the last 1300 and then its last 1310. After the calls 1300, 1310,
    // 1310, 1320 the new record belongs to the second 1310.
    TRegistro1310& pai = UltimoPaiOuExcecao(Registro1001().Registro1300.Ultimo().Registro1310, "1320", "1310");
    return pai.Registro1320.New(pai);
}
TRegistro1360& TBloco_1::Registro1360New()
{
    TRegistro1350& pai = UltimoPaiOuExcecao(Registro1001().Registro1350, "1360", "1350");
    return pai.Registro1360.New(pai);
}
TRegistro1370& TBloco_1::Registro1370New()
{
    // 1360 and 1370 are sibling lists of the same 1350, so their New calls may be mixed freely;
    // the writer still puts the 1360 lines ahead of the 1370 lines.
    TRegistro1350& pai = UltimoPaiOuExcecao(Registro1001().Registro1350, "1370", "1350");
    return pai.Registro1370.New(pai);
}
TRegistro1391& TBloco_1::Registro1391New()
{
    TRegistro1390& pai = UltimoPaiOuExcecao(Registro1001().Registro1390, "1391", "1390");
    return pai.Registro1391.New(pai);
}
TRegistro1510& TBloco_1::Registro1510New()
{
    TRegistro1500& pai = UltimoPaiOuExcecao(Registro1001().Registro1500, "1510", "1500");
    return pai.Registro1510.New(pai);
}
TRegistro1710& TBloco_1::Registro1710New()
{
    TRegistro1700& pai = UltimoPaiOuExcecao(Registro1001().Registro1700, "1710", "1700");
    return pai.Registro1710.New(pai);
}
TRegistro1910& TBloco_1::Registro1910New()
{
    return UltimoPaiOuExcecao(Registro1001().Registro1900, "1910", "1900").Registro1910.New();
}
TRegistro1920& TBloco_1::Registro1920New()
{
    // Walks down with Ultimo instead of UltimoPaiOuExcecao, so a missing 1900 or 1910 ends in the
    // list's index error and not in the message that names child and parent.
    return Registro1001().Registro1900.Ultimo().Registro1910.Ultimo().Registro1920.New();
}
// Common starting point for the records below 1920: the last 1920 of the last 1910 of the last
// 1900. It creates nothing, so all three levels must have been added before.
TRegistro1920& TBloco_1::Ultimo1920() const
{
    return Registro1001().Registro1900.Ultimo().Registro1910.Ultimo().Registro1920.Ultimo();
}
TRegistro1921& TBloco_1::Registro1921New() { return Ultimo1920().Registro1921.New(); }
// 1922 and 1923 belong to an adjustment and go one level deeper than 1925 and 1926, under the last
// 1921. Adding a new 1920 therefore requires a new 1921 before either of them can be added.
TRegistro1922& TBloco_1::Registro1922New() { return Ultimo1920().Registro1921.Ultimo().Registro1922.New(); }
TRegistro1923& TBloco_1::Registro1923New() { return Ultimo1920().Registro1921.Ultimo().Registro1923.New(); }
TRegistro1925& TBloco_1::Registro1925New() { return Ultimo1920().Registro1925.New(); }
TRegistro1926& TBloco_1::Registro1926New() { return Ultimo1920().Registro1926.New(); }
TRegistro1975& TBloco_1::Registro1975New()
{
    return UltimoPaiOuExcecao(Registro1001().Registro1970, "1975", "1970").Registro1975.New();
}

// Passes the value separately so that Check can put it in the "%s" the message still contains. An
// empty number is reported too, since SoDigitos refuses it.
void TBloco_1::VerificaNumero(const QString& Valor, const QString& Mensagem)
{
    Check(SoDigitos(Valor), Mensagem, {Valor});
}

void TBloco_1::WriteRegistro1001()
{
    // The opening line comes before the IND_MOV test, so a block without data still has its 1001
    // line.
    EscreveLinhaAbertura();
    // With any other indicator the lists are skipped even if they hold records, so IND_MOV must be
    // set to imComDados before writing.
    if (Registro1001().IND_MOV != imComDados)
        return;
    // These calls follow the ascending record codes, which is the order the lines take in the
    // file.
    WriteRegistro1010A1400();
    WriteRegistro1500A1800();
    WriteRegistro1900();
    // Bloco_0 is tested first because the rest of the condition reads its 0000 record; without it
    // the state records are left out. The layout must equal vlVersao112, so a different one, even
    // a later one, does not match, and UF is compared exactly: "pe" fails. Records 1960 to 1980
    // added in other cases stay in their lists, unwritten.
    if (Bloco_0 && Bloco_0->Registro0000().COD_VER == vlVersao112 && Bloco_0->Registro0000().UF == u"PE")
        WriteRegistro1960A1980();
}

void TBloco_1::WriteRegistro1010A1400()
{
    const TRegistro1001& a = Registro1001();
    // Without Bloco_0 the layout is unknown and the shorter form of 1010 is written.
    const bool giaf = Bloco_0 && Bloco_0->Registro0000().COD_VER == vlVersao112;
    Lista(a.Registro1010, Registro1010Count, [&](const TRegistro1010& r) {
        QString linha = Registro("1010") + Texto(r.IND_EXP) + Texto(r.IND_CCRF) + Texto(r.IND_COMB) +
                        Texto(r.IND_USINA) + Texto(r.IND_VA) + Texto(r.IND_EE) + Texto(r.IND_CART) +
                        Texto(r.IND_FORM) + Texto(r.IND_AER);
        // The number of fields in a line depends on the layout: nine indicators after the record
        // code, or twelve under vlVersao112. The three extra ones are left out entirely under
        // other layouts, not written empty.
        if (giaf)
            linha += Texto(r.IND_GIAF1) + Texto(r.IND_GIAF3) + Texto(r.IND_GIAF4);
        Linha(linha);
    });
    Lista(a.Registro1100, Registro1100Count, [&](const TRegistro1100& r) {
        Linha(Registro("1100") + Int(r.IND_DOC) + Texto(r.NRO_DE) + Data(r.DT_DE) + Int(r.NAT_EXP) + Texto(r.NRO_RE) +
              Data(r.DT_RE) + Texto(r.CHC_EMB) + Data(r.DT_CHC) + Data(r.DT_AVB) + Texto(ConhecEmbarque(r.TP_CHC)) +
              Texto(r.PAIS));
        // The children are written inside the parent's callback, right after its line. The lines
        // carry no parent key, so this position is what ties a 1105 to its 1100. Registro1105Count
        // is the same variable for all parents, not one per 1100.
        Lista(r.Registro1105, Registro1105Count, [&](const TRegistro1105& d) {
            Linha(Registro("1105") + Texto(d.COD_MOD) + Texto(d.SERIE) + Texto(d.NUM_DOC) + Texto(d.CHV_NFE) +
                  Data(d.DT_DOC) + Texto(d.COD_ITEM));
            Lista(d.Registro1110, Registro1110Count, [&](const TRegistro1110& e) {
                Linha(Registro("1110") + Texto(e.COD_PART) + Texto(e.COD_MOD) + Texto(e.SER) + Texto(e.NUM_DOC) +
                      Data(e.DT_DOC) + Texto(e.CHV_NFE) + Texto(e.NR_MEMO) + Dec(e.QTD, 3) + Texto(e.UNID));
            });
        });
    });
    Lista(a.Registro1200, Registro1200Count, [&](const TRegistro1200& r) {
        Linha(Registro("1200") + Texto(r.COD_AJ_APUR) + Num(r.SLD_CRED) + Num(r.CRED_APR) + Num(r.CRED_RECEB) +
              Num(r.CRED_UTIL) + Num(r.SLD_CRED_FIM));
        Lista(r.Registro1210, Registro1210Count, [&](const TRegistro1210& u) {
            Linha(Registro("1210") + Texto(u.TIPO_UTIL) + Texto(u.NR_DOC) + Num(u.VL_CRED_UTIL) + Texto(u.CHV_DOCe));
        });
    });
    // The fuel volumes of a fuel and of each of its tanks: the same eight fields.
    const auto volumes = [&](const auto& v) {
        // The order of this sum is the field order of both lines. The parameter is generic because
        // 1300 and 1310 are separate types that merely share these member names; renaming one in
        // either type breaks the build here.
        return Dec(v.ESTQ_ABERT, 3) + Dec(v.VOL_ENTR, 3) + Dec(v.VOL_DISP, 3) + Dec(v.VOL_SAIDAS, 3) +
               Dec(v.ESTQ_ESCR, 3) + Dec(v.VAL_AJ_PERDA, 3) + Dec(v.VAL_AJ_GANHO, 3) + Dec(v.FECH_FISICO, 3);
    };
    Lista(a.Registro1300, Registro1300Count, [&](const TRegistro1300& r) {
        Linha(Registro("1300") + Texto(r.COD_ITEM) + Data(r.DT_FECH) + volumes(r));
        // Goes down tank by tank: with tanks A and B, the nozzle lines of A come out before the
        // line of tank B.
        Lista(r.Registro1310, Registro1310Count, [&](const TRegistro1310& t) {
            Linha(Registro("1310") + Texto(t.NUM_TANQUE) + volumes(t));
            Lista(t.Registro1320, Registro1320Count, [&](const TRegistro1320& b) {
                Linha(Registro("1320") + Texto(b.NUM_BICO) + Texto(b.NR_INTERV) + Texto(b.MOT_INTERV) +
                      Texto(b.NOM_INTERV) + Texto(b.CNPJ_INTERV) + Texto(b.CPF_INTERV) + Dec(b.VAL_FECHA, 3) +
                      Dec(b.VAL_ABERT, 3) + Dec(b.VOL_AFERI, 3) + Dec(b.VOL_VENDAS, 3));
            });
        });
    });
    Lista(a.Registro1350, Registro1350Count, [&](const TRegistro1350& r) {
        Linha(Registro("1350") + Texto(r.SERIE) + Texto(r.FABRICANTE) + Texto(r.MODELO) + Int(r.TIPO_MEDICAO));
        // The seals are finished before the nozzles start, whatever order they were added in.
        Lista(r.Registro1360, Registro1360Count, [&](const TRegistro1360& l) {
            Linha(Registro("1360") + Texto(l.NUM_LACRE) + Data(l.DT_APLICACAO));
        });
        Lista(r.Registro1370, Registro1370Count, [&](const TRegistro1370& b) {
            Linha(Registro("1370") + Texto(b.NUM_BICO) + Texto(b.COD_ITEM) + Texto(b.NUM_TANQUE));
        });
    });
    Lista(a.Registro1390, Registro1390Count, [&](const TRegistro1390& r) {
        Linha(Registro("1390") + Texto(r.COD_PROD));
        Lista(r.Registro1391, Registro1391Count, [&](const TRegistro1391& d) {
            Linha(Registro("1391") + Data(d.DT_REGISTRO) + Num(d.QTD_MOID) + Num(d.ESTQ_INI) + Num(d.QTD_PRODUZ) +
                  Num(d.ENT_ANID_HID) + Num(d.OUTR_ENTR) + Num(d.PERDA) + Num(d.CONS) + Num(d.SAI_ANI_HID) +
                  Num(d.SAIDAS) + Num(d.ESTQ_FIN) + Num(d.ESTQ_INI_MEL) + Num(d.PROD_DIA_MEL) + Num(d.UTIL_MEL) +
                  Num(d.PROD_ALC_MEL) + Texto(d.OBS));
        });
    });
    Lista(a.Registro1400, Registro1400Count, [&](const TRegistro1400& r) {
        Linha(Registro("1400") + Texto(r.COD_ITEM) + Texto(r.MUN) + Num(r.VALOR));
    });
}

void TBloco_1::WriteRegistro1500A1800()
{
    const TRegistro1001& a = Registro1001();
    Lista(a.Registro1500, Registro1500Count, [&](const TRegistro1500& r) {
        // No connection type gives an empty field, as in C500.
        Linha(Registro("1500") + Texto(r.IND_OPER) + Texto(r.IND_EMIT) + Texto(r.COD_PART) + Texto(r.COD_MOD) +
              Texto(CodSitToStr(r.COD_SIT)) + Texto(r.SER) + Texto(r.SUB) + Texto(ClasseConsumo(r.COD_CONS)) +
              Texto(r.NUM_DOC) + Data(r.DT_DOC) + Data(r.DT_E_S) + Num(r.VL_DOC) + Num(r.VL_DESC) + Num(r.VL_FORN) +
              Num(r.VL_SERV_NT) + Num(r.VL_TERC) + Num(r.VL_DA) + Num(r.VL_BC_ICMS) + Num(r.VL_ICMS) +
              Num(r.VL_BC_ICMS_ST) + Num(r.VL_ICMS_ST) + Texto(r.COD_INF) + Num(r.VL_PIS) + Num(r.VL_COFINS) +
              IntNOuVazio(r.TP_LIGACAO, 0) + Texto(GrupoTensaoToStr(r.COD_GRUPO_TENSAO)));
        // The items follow their own document directly. Quantities take three decimals through
        // Dec, while the amounts go through Num.
        Lista(r.Registro1510, Registro1510Count, [&](const TRegistro1510& i) {
            Linha(Registro("1510") + Texto(i.NUM_ITEM) + Texto(i.COD_ITEM) + Texto(i.COD_CLASS) + Dec(i.QTD, 3) +
                  Texto(i.UNID) + Num(i.VL_ITEM) + Num(i.VL_DESC) + TextoN(i.CST_ICMS, 3) + TextoN(i.CFOP, 4) +
                  Num(i.VL_BC_ICMS) + Num(i.ALIQ_ICMS) + Num(i.VL_ICMS) + Num(i.VL_BC_ICMS_ST) + Num(i.ALIQ_ST) +
                  Num(i.VL_ICMS_ST) + Int(i.IND_REC) + Texto(i.COD_PART) + Num(i.VL_PIS) + Num(i.VL_COFINS) +
                  Texto(i.COD_CTA));
        });
    });
    Lista(a.Registro1600, Registro1600Count, [&](const TRegistro1600& r) {
        Linha(Registro("1600") + Texto(r.COD_PART) + Num(r.TOT_CREDITO) + Num(r.TOT_DEBITO));
    });
    // Template with two kinds of placeholder: QString::arg fills %1 and %2 here, and "%s" is left
    // for the rejected value that VerificaNumero passes on. It is built once and shared by 1700
    // and 1710.
    const QString numeracao = QStringLiteral("Documento Fiscal%1: Numeração incorreta \"%s\" para %2");
    Lista(a.Registro1700, Registro1700Count, [&](const TRegistro1700& r) {
        // Filling %1 with an empty text leaves "Documento Fiscal:". The next arg call then takes
        // the lowest marker left, %2, so one msg serves three fields, for example: (1-1700)
        // Documento Fiscal: Numeração incorreta "%s" para Documento Inicial.
        const QString msg = QStringLiteral("(1-1700) ") + numeracao.arg(QString());
        // The checks see the numbers as the caller gave them, before TextoN formats them for the
        // line.
        VerificaNumero(r.NUM_DOC_INI, msg.arg(QStringLiteral("Documento Inicial")));
        VerificaNumero(r.NUM_DOC_FIN, msg.arg(QStringLiteral("Documento Final")));
        VerificaNumero(r.NUM_AUT, msg.arg(QStringLiteral("Número Autorização")));
        Linha(Registro("1700") + TextoN(Dispositivo(r.COD_DISP), 2) + TextoN(r.COD_MOD, 2) + TextoN(r.SER, 4) +
              TextoN(r.SUB, 3) + TextoN(r.NUM_DOC_INI, 12) + TextoN(r.NUM_DOC_FIN, 12) + TextoN(r.NUM_AUT, 60));
        Lista(r.Registro1710, Registro1710Count, [&](const TRegistro1710& c) {
            // The blank in front of "Cancelado" is needed because %1 directly follows "Fiscal" in
            // the template; the result reads "Documento Fiscal Cancelado:".
            const QString cancelado = QStringLiteral("(1-1710) ") + numeracao.arg(QStringLiteral(" Cancelado"));
            VerificaNumero(c.NUM_DOC_INI, cancelado.arg(QStringLiteral("Documento Inicial")));
            VerificaNumero(c.NUM_DOC_FIN, cancelado.arg(QStringLiteral("Documento Final")));
            Linha(Registro("1710") + TextoN(c.NUM_DOC_INI, 12) + TextoN(c.NUM_DOC_FIN, 12));
        });
    });
    Lista(a.Registro1800, Registro1800Count, [&](const TRegistro1800& r) {
        // Keeps the third argument of Num the same for the nine fields of 1800; the other Num
        // calls of this block leave it at its default.
        const auto valor = [&](Currency V) { return Num(V, 2, true); };
        Linha(Registro("1800") + valor(r.VL_CARGA) + valor(r.VL_PASS) + valor(r.VL_FAT) + valor(r.IND_RAT) +
              valor(r.VL_ICMS_ANT) + valor(r.VL_BC_ICMS) + valor(r.VL_ICMS_APUR) + valor(r.VL_BC_ICMS_APUR) +
              valor(r.VL_DIF));
    });
}

void TBloco_1::WriteRegistro1900()
{
    Lista(Registro1001().Registro1900, Registro1900Count, [&](const TRegistro1900& r) {
        Linha(Registro("1900") + TextoN(r.IND_APUR_ICMS, 1) + Texto(r.DESCR_COMPL_OUT_APUR));
        Lista(r.Registro1910, Registro1910Count, [&](const TRegistro1910& p) {
            Linha(Registro("1910") + Data(p.DT_INI) + Data(p.DT_FIN));
            Lista(p.Registro1920, Registro1920Count, [&](const TRegistro1920& s) {
                Linha(Registro("1920") + Num(s.VL_TOT_TRANSF_DEBITOS_OA) + Num(s.VL_TOT_AJ_DEBITOS_OA) +
                      Num(s.VL_ESTORNOS_CRED_OA) + Num(s.VL_TOT_TRANSF_CREDITOS_OA) + Num(s.VL_TOT_AJ_CREDITOS_OA) +
                      Num(s.VL_ESTORNOS_DEB_OA) + Num(s.VL_SLD_CREDOR_ANT_OA) + Num(s.VL_SLD_APURADO_OA) +
                      Num(s.VL_TOT_DED) + Num(s.VL_ICMS_RECOLHER_OA) + Num(s.VL_SLD_CREDOR_TRANSP_OA) +
                      Num(s.DEB_ESP_OA));
                // Each adjustment is written with its own 1922 and 1923 lines before the next
                // adjustment starts.
                Lista(s.Registro1921, Registro1921Count, [&](const TRegistro1921& j) {
                    Linha(Registro("1921") + Texto(j.COD_AJ_APUR) + Texto(j.DESCR_COMPL_AJ) + Num(j.VL_AJ_APUR));
                    Lista(j.Registro1922, Registro1922Count, [&](const TRegistro1922& p2) {
                        Linha(Registro("1922") + Texto(p2.NUM_DA) + Texto(p2.NUM_PROC) + Texto(p2.IND_PROC) +
                              Texto(p2.PROC) + Texto(p2.TXT_COMPL));
                    });
                    Lista(j.Registro1923, Registro1923Count, [&](const TRegistro1923& d) {
                        Linha(Registro("1923") + Texto(d.COD_PART) + Texto(d.COD_MOD) + Texto(d.SER) + Texto(d.SUB) +
                              Texto(d.NUM_DOC) + Data(d.DT_DOC) + Texto(d.COD_ITEM) + Num(d.VL_AJ_ITEM) +
                              Texto(d.CHV_DOCe));
                    });
                });
                // Runs after the whole 1921 list, outside its callback, because 1925 and 1926
                // belong to the 1920 and not to an adjustment.
                Lista(s.Registro1925, Registro1925Count, [&](const TRegistro1925& i) {
                    Linha(Registro("1925") + Texto(i.COD_INF_ADIC) + Num(i.VL_INF_ADIC) + Texto(i.DESCR_COMPL_AJ));
                });
                Lista(s.Registro1926, Registro1926Count, [&](const TRegistro1926& o) {
                    Linha(Registro("1926") + Texto(o.COD_OR) + Num(o.VL_OR) + Data(o.DT_VCTO) + Texto(o.COD_REC) +
                          Texto(o.NUM_PROC) + Texto(o.IND_PROC) + Texto(o.PROC) + Texto(o.TXT_COMPL) +
                          Texto(o.MES_REF));
                });
            });
        });
    });
}

// Does not test layout or state itself; WriteRegistro1001 decides whether it is called.
void TBloco_1::WriteRegistro1960A1980()
{
    const TRegistro1001& a = Registro1001();
    Lista(a.Registro1960, Registro1960Count, [&](const TRegistro1960& r) {
        Linha(Registro("1960") + Texto(r.IND_AP) + Num(r.G1_01) + Num(r.G1_02) + Num(r.G1_03) + Num(r.G1_04) +
              Num(r.G1_05) + Num(r.G1_06) + Num(r.G1_07) + Num(r.G1_08) + Num(r.G1_09) + Num(r.G1_10) + Num(r.G1_11));
    });
    Lista(a.Registro1970, Registro1970Count, [&](const TRegistro1970& r) {
        // The total G3_T stands between G3_07 and G3_08, so the fields can't be put in plain
        // numeric order.
        Linha(Registro("1970") + Texto(r.IND_AP) + Num(r.G3_01) + Num(r.G3_02) + Num(r.G3_03) + Num(r.G3_04) +
              Num(r.G3_05) + Num(r.G3_06) + Num(r.G3_07) + Num(r.G3_T) + Num(r.G3_08) + Num(r.G3_09));
        // The 1975 lines repeat no indicator of their own; they take their IND_AP from the 1970
        // line they follow.
        Lista(r.Registro1975, Registro1975Count, [&](const TRegistro1975& t) {
            Linha(Registro("1975") + Num(t.ALIQ_IMP_BASE) + Num(t.G3_10) + Num(t.G3_11) + Num(t.G3_12));
        });
    });
    Lista(a.Registro1980, Registro1980Count, [&](const TRegistro1980& r) {
        Linha(Registro("1980") + Texto(r.IND_AP) + Num(r.G4_01) + Num(r.G4_02) + Num(r.G4_03) + Num(r.G4_04) +
              Num(r.G4_05) + Num(r.G4_06) + Num(r.G4_07) + Num(r.G4_08) + Num(r.G4_09) + Num(r.G4_10) + Num(r.G4_11) +
              Num(r.G4_12));
    });
}
