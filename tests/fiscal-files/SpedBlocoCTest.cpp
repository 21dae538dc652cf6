// Block C of the SPED Fiscal file: the record tree, the writing in parts, the C100 check,
// the documents C100 to C197 and their items C170 to C179.
#include "SpedTeste.h"

// Named so that the helpers of this file stay its own when it is compiled with others.
namespace SpedBlocoCTestCasos {

namespace {

QDateTime Dia(int A, int M, int D) { return QDateTime(QDate(A, M, D), QTime(0, 0)); }

class SpedBlocoC : public SpedTeste {
protected:
    // Each test starts with C001 open and marked as having data, so it can add children at once.
    // Saving a file frees the records, which is why the loops below that save once per case call
    // RegistroC001New again before adding anything.
    SpedBlocoC() { C().RegistroC001New().IND_MOV = imComDados; }

    TBloco_C& C() { return S.Bloco_C(); }

    // Adds a C100 with fixed January 2020 dates and returns a reference to the record in the tree,
    // so callers can go on filling it in. Children made afterwards through the block's New methods
    // attach to the C100 added last, so the order of calls in a test decides which document owns
    // what.
    TRegistroC100& Nota(const QString& Numero, const QString& Modelo = QStringLiteral("01"))
    {
        TRegistroC100& r = C().RegistroC100New();
        r.NUM_DOC = Numero;
        r.COD_MOD = Modelo;
        r.DT_DOC = Dia(2020, 1, 10);
        r.DT_E_S = Dia(2020, 1, 11);
        return r;
    }

    // The records of REG in the file just saved.
    QList<QJsonObject> Tipo(const QJsonArray& R, const char* REG) { return DoTipo(R, QLatin1String(REG)); }

    // Position of the first line that begins with Inicio; -1 when none does.
    static int Posicao(const QStringList& Linhas, const char* Inicio)
    {
        // The comparison is with the start of the line, not any part of it, so a 9900 line that
        // names the record, such as |9900|C190|1|, does not match |C190|.
        for (int i = 0; i < Linhas.size(); ++i)
            if (Linhas[i].startsWith(QLatin1String(Inicio)))
                return i;
        return -1;
    }

    // The fields of a record after REG, in order.
    static QStringList Campos(const QString& Linha) { return Linha.mid(1, Linha.size() - 2).split(u'|').mid(1); }
};

// Two empty blocks in a row on the same writer. C990 counts C001 and itself, hence 2 both times,
// and no before or after event may fire when the lists that would trigger it are empty.
TEST_F(SpedBlocoC, EscritorNovoEListasVaziasNaoChamamEventos)
{
    TBloco_C& c = C();
    c.RegistroC001().IND_MOV = imSemDados;
    c.WriteRegistroC001();
    c.WriteRegistroC990();
    EXPECT_EQ(c.Conteudo(), QStringList({"|C001|1|", "|C990|2|"}));
    // C001 and C990 are in the content by now, yet every counter listed here must still be zero.
    for (const TContagemSPED& t : c.Contagens())
        EXPECT_EQ(t.Quantidade, 0) << t.REG.toStdString();

    int chamadas = 0;
    const TWriteRegistroEvent conta = [&](QString&) { ++chamadas; };
    TEventsBloco_C& e = S.EventsBloco_C();
    // The array holds pointers to the event fields, so one loop puts the same counting handler on
    // all twelve. A call from any of them shows up in chamadas.
    for (TWriteRegistroEvent* ev :
         {&e.OnBeforeWriteRegistroC111, &e.OnBeforeWriteRegistroC120, &e.OnBeforeWriteRegistroC170,
          &e.OnBeforeWriteRegistroC465, &e.OnBeforeWriteRegistroC470, &e.OnBeforeWriteRegistroC510,
          &e.OnAfterWriteRegistroC111, &e.OnAfterWriteRegistroC120, &e.OnAfterWriteRegistroC170,
          &e.OnAfterWriteRegistroC465, &e.OnAfterWriteRegistroC470, &e.OnAfterWriteRegistroC510})
        *ev = conta;
    // Clears what the first pass left. The second pass must again give exactly two lines and a
    // count of 2, not 4, so nothing may carry over from the first.
    c.LimpaRegistros();
    c.RegistroC001New().IND_MOV = imComDados;
    c.WriteRegistroC001();
    c.WriteRegistroC990();
    EXPECT_EQ(c.Conteudo(), QStringList({"|C001|0|", "|C990|2|"}));
    EXPECT_EQ(chamadas, 0);
}

// Passing false writes the records so far and leaves the block open; true writes the rest and
// closes it with C990. The counters must run on across both parts although the records of the
// first are gone by then.
TEST_F(SpedBlocoC, BlocoEscritoEmPartesSomaAsContagens)
{
    S.IniciaGeracao();
    for (const char* n : {"1", "2", "3"})
        Nota(QString::fromLatin1(n));
    S.WriteBloco_C(false);
    // The first part has been written, so its three documents are no longer in the tree. Numbers 4
    // and 5 go into an empty list.
    EXPECT_EQ(C().RegistroC001().RegistroC100.Count(), 0);
    for (const char* n : {"4", "5"})
        Nota(QString::fromLatin1(n));
    S.WriteBloco_C(true);
    EXPECT_EQ(C().RegistroC100Count, 5);
    S.WriteBloco_9();
    const QJsonArray r = Fatia(Arquivo());
    EXPECT_EQ(Tipo(r, "C001").size(), 1);
    QStringList numeros;
    for (const QJsonObject& o : Tipo(r, "C100"))
        numeros << o["NUM_DOC"].toString();
    EXPECT_EQ(numeros, QStringList({"1", "2", "3", "4", "5"}));
    // 7 is C001, the five C100 of both parts and C990 itself. Had the count restarted at the
    // second part, it would be smaller.
    EXPECT_EQ(Tipo(r, "C990").value(0)["QTD_LIN_C"].toString(), QStringLiteral("7"));
    EXPECT_TRUE(Entradas9900(r).contains(QStringLiteral("C100=5")));
}

// The abort flag is handed from one C100 to the next without being reset. Once a handler sets it,
// documents are skipped until a handler clears it again, and a skipped document takes its children
// with it.
TEST_F(SpedBlocoC, VerificacaoDoC100PulaEnquantoOAvisoFica)
{
    const struct {
        const char* Caso;
        std::function<void(const QString&, bool&)> Decide;
        QStringList Escritos;
    } casos[] = {
        {"marca no segundo e não desmarca", [](const QString& n, bool& a) { a = a || n == u"2"; }, {"1"}},
        {"desmarca no terceiro", [](const QString& n, bool& a) { a = n == u"2" ? true : (n == u"3" ? false : a); },
         {"1", "3", "4"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Caso);
        S.ChecksBloco_C().OnCheckRegistroC100 = [&](TRegistroC100& r, bool& abortar) { c.Decide(r.NUM_DOC, abortar); };
        C().RegistroC001New().IND_MOV = imComDados;
        for (const char* n : {"1", "2", "3", "4"})
            Nota(QString::fromLatin1(n)).RegistroC190.New();
        const QJsonArray r = Salva();
        QStringList escritos;
        for (const QJsonObject& o : Tipo(r, "C100"))
            escritos << o["NUM_DOC"].toString();
        EXPECT_EQ(escritos, c.Escritos);
        // Each document was given one C190, so equal numbers mean that no child of a skipped
        // document reached the file.
        EXPECT_EQ(Tipo(r, "C190").size(), c.Escritos.size());
    }
}

// Adding a child without its parent must throw, but not in one uniform way: some methods raise a
// message naming the missing parent, while others fail on the index into an empty list. Mensagem
// turns the outcome into text, with "índice" for the index error and "nada" when nothing is
// thrown.
TEST_F(SpedBlocoC, FilhoSemPaiLevantaExcecao)
{
    TBloco_C& c = C();
    EXPECT_EQ(Mensagem([&] { c.RegistroC105New(); }),
              "SPED: O registro C105 deve ser filho do registro C100, e não existe nenhum C100 pai!");
    EXPECT_EQ(Mensagem([&] { c.RegistroC110New(); }),
              "SPED: O registro C110 deve ser filho do registro C100, e não existe nenhum C100 pai!");
    EXPECT_EQ(Mensagem([&] { c.RegistroC170New(); }), "índice");
    EXPECT_EQ(Mensagem([&] { c.RegistroC310New(); }),
              "O registro C310 deve ser filho do registro C300, e não existe nenhum C300 pai!");
    // C321 sits two levels down, and its ancestors are checked from the top. With no C300 the
    // message names the whole chain; once a C300 exists, the same call complains only about C320.
    EXPECT_EQ(Mensagem([&] { c.RegistroC321New(); }),
              "O registro C321 deve ser filho de um registro C320 filho de um registro C300, e não existe nenhum C300 pai!");
    EXPECT_EQ(Mensagem([&] { c.registroC470New(); }), "índice");
    c.RegistroC300New();
    EXPECT_EQ(Mensagem([&] { c.RegistroC321New(); }),
              "O registro C321 deve ser filho do registro C320, e não existe nenhum C320 pai!");
    // A C100 alone is not enough for C111, which hangs from a C110. The call fails until
    // RegistroC110New has run, and then adds exactly one record to the last C110 of the last C100.
    Nota(QStringLiteral("1"));
    EXPECT_EQ(Mensagem([&] { c.RegistroC111New(); }), "índice");
    c.RegistroC110New();
    EXPECT_EQ(Mensagem([&] { c.RegistroC111New(); }), "nada");
    EXPECT_EQ(c.RegistroC001().RegistroC100.Ultimo().RegistroC110.Ultimo().RegistroC111.Count(), 1);

    TRegistroC400& ecf = c.RegistroC400New();
    ecf.ECF_FAB = QStringLiteral("BE0123");
    // The search compares ECF_FAB exactly, including case, so "be0123" does not find "BE0123".
    EXPECT_TRUE(c.RegistroC001().RegistroC400.LocalizaRegistro(QStringLiteral("BE0123")));
    EXPECT_FALSE(c.RegistroC001().RegistroC400.LocalizaRegistro(QStringLiteral("be0123")));
}

TEST_F(SpedBlocoC, DocumentosC100)
{
    QStringList erros;
    // Keeps the messages of block C only, so that complaints about other blocks do not disturb the
    // exact list expected below.
    S.SetOnError([&](const QString& m) {
        if (m.startsWith(QStringLiteral("(C-")))
            erros << m;
    });
    // Model 55 with an empty key is the one document here that must draw a message. The message
    // does not stop the record: it is still written, with its key field blank.
    TRegistroC100& semChave = Nota(QStringLiteral("10"), QStringLiteral("55"));
    semChave.SER = QStringLiteral("1");
    semChave.VL_DOC = Currency::FromDouble(12.5);
    // This one has no key either, but a voided number is exempt from the key check, so it adds
    // nothing to erros.
    TRegistroC100& inutilizada = Nota(QStringLiteral("11"), QStringLiteral("55"));
    inutilizada.COD_SIT = sdDoctoNumInutilizada;
    TRegistroC100& cancelada = Nota(QStringLiteral("12"), QStringLiteral("55"));
    cancelada.CHV_NFE = QStringLiteral("35200112345678000195550010000000121000000120");
    cancelada.COD_SIT = sdCancelado;
    // The freight code is set on purpose. The line of a cancelled document must leave it blank,
    // which a field at its default would show less clearly.
    cancelada.IND_FRT = tfSemCobrancaFrete;
    // A key of one letter is enough to avoid the message, since what is checked here is that the
    // key is not empty.
    Nota(QStringLiteral("13"), QStringLiteral("65")).CHV_NFE = QStringLiteral("x");
    C().RegistroC190New();  // written right after the model-65 document
    Nota(QStringLiteral("14"), QStringLiteral("55")).CHV_NFE = QStringLiteral("y");

    S.IniciaGeracao();
    // Writing the block frees its records: the void-document rule is checked on the
    // written line of the cancelled document below.
    S.WriteBloco_C(false);
    S.WriteBloco_9();
    const QJsonArray r = Fatia(Arquivo());

    EXPECT_EQ(erros, QStringList({"(C-C100) Nota: 10\r\n         Série: 1\r\n         Emitida no dia: 10/01/2020\r\n"
                                  "         Modelo: 55\r\n         ChaveNF: \r\n"}));
    const QStringList valores = {"VL_DOC",   "VL_DESC",       "VL_ABAT_NT", "VL_MERC",   "VL_FRT",    "VL_SEG",
                                 "VL_OUT_DA", "VL_BC_ICMS",   "VL_ICMS",    "VL_BC_ICMS_ST", "VL_ICMS_ST", "VL_IPI",
                                 "VL_PIS",   "VL_COFINS",     "VL_PIS_ST",  "VL_COFINS_ST"};
    // Positions follow creation order: 0 has no key, 1 is the voided number, 2 the cancelled
    // document, 3 the model 65 and 4 the plain model 55. The size is asserted first because the
    // fixed indexes below would otherwise run past the end.
    const QList<QJsonObject> c100 = Tipo(r, "C100");
    ASSERT_EQ(c100.size(), 5);
    EXPECT_EQ(c100[0]["CHV_NFE"].toString(), QString());
    EXPECT_EQ(c100[0]["VL_DOC"].toString(), QStringLiteral("12,50"));
    EXPECT_EQ(c100[0]["DT_DOC"].toString(), QStringLiteral("10012020"));
    EXPECT_EQ(c100[0]["IND_PGTO"].toString(), QStringLiteral("0"));
    EXPECT_EQ(c100[0]["IND_FRT"].toString(), QStringLiteral("0"));
    const QJsonObject& c = c100[2];
    EXPECT_EQ(c["COD_SIT"].toString(), QStringLiteral("02"));
    for (const char* campo : {"DT_DOC", "DT_E_S", "IND_PGTO", "IND_FRT"})
        EXPECT_EQ(c[campo].toString(), QString()) << campo;
    // One pass over the sixteen value fields covers four documents. Cancelled and voided ones
    // leave each of them blank, while regular ones print zero as 0,00 except where the two flags
    // below say otherwise.
    for (const QString& v : valores) {
        EXPECT_EQ(c[v].toString(), QString()) << v.toStdString();
        EXPECT_EQ(c100[1][v].toString(), QString()) << "inutilizada " << v.toStdString();
        // The prefixes also take in VL_PIS_ST and VL_COFINS_ST, so four fields stay blank when
        // zero on both models. Model 65 blanks the three of the next flag as well: for VL_IPI the
        // 55 gives 0,00 and the 65 gives nothing.
        const bool vazioSempre = v.startsWith(QStringLiteral("VL_PIS")) || v.startsWith(QStringLiteral("VL_COFINS"));
        const bool vazioNo65 = v == u"VL_BC_ICMS_ST" || v == u"VL_ICMS_ST" || v == u"VL_IPI";
        EXPECT_EQ(c100[4][v].toString(), vazioSempre ? QString() : QStringLiteral("0,00")) << "55 " << v.toStdString();
        EXPECT_EQ(c100[3][v].toString(), vazioSempre || vazioNo65 ? QString() : QStringLiteral("0,00"))
            << "65 " << v.toStdString();
    }
    // Children follow their own document.
    const QStringList linhas = Linhas();
    // Posicao returns -1 for a missing line, so if both lines were absent this would compare -1
    // with 0 and still fail.
    EXPECT_EQ(Posicao(linhas, "|C190|"), Posicao(linhas, "|C100|0|0||65|") + 1);
}

// The same enum value is written as a different code depending on the period of the file. Nota
// dates each document 10/01/2020 whatever the case, so the choice follows the period and not the
// document's date.
TEST_F(SpedBlocoC, CodigosDeFreteEPagamentoPelaData)
{
    const struct {
        QDate Inicio;
        TZIVoIndFrt Frete;
        const char* FreteTexto;
        TZIVoIndPgto Pagamento;
        const char* PagamentoTexto;
    } casos[] = {
        {QDate(2011, 12, 1), tfPorContaTerceiros, "0", tpSemPagamento, "9"},
        {QDate(2012, 1, 1), tfPorContaTerceiros, "2", tpOutros, "9"},
        {QDate(2012, 6, 1), tfProprioPorContaRemetente, "0", tpSemPagamento, "9"},
        {QDate(2012, 7, 1), tfProprioPorContaDestinatario, "1", tpSemPagamento, "2"},
        {QDate(2012, 7, 1), tfPorContaEmitente, "0", tpOutros, "2"},
        {QDate(2017, 5, 1), tfProprioPorContaRemetente, "0", tpPrazo, "1"},
        {QDate(2018, 1, 1), tfProprioPorContaRemetente, "3", tpVista, "0"},
        {QDate(2018, 1, 1), tfProprioPorContaDestinatario, "4", tpNenhum, ""},
        {QDate(2011, 1, 1), tfPorContaEmitente, "1", tpVista, "0"},
        {QDate(2011, 1, 1), tfSemCobrancaFrete, "9", tpPrazo, "1"},
        {QDate(2020, 1, 1), tfNenhum, "", tpVista, "0"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Inicio.toString(Qt::ISODate).toStdString() + " " + c.FreteTexto);
        // The period is the whole month of the start date: 2012-01-01 plus one month less one day
        // ends it on 2012-01-31.
        Periodo(c.Inicio, c.Inicio.addMonths(1).addDays(-1));
        C().RegistroC001New().IND_MOV = imComDados;
        TRegistroC100& n = Nota(QStringLiteral("1"));
        n.IND_FRT = c.Frete;
        n.IND_PGTO = c.Pagamento;
        const QJsonObject o = Tipo(Salva(), "C100").value(0);
        EXPECT_EQ(o["IND_FRT"].toString(), QLatin1String(c.FreteTexto));
        EXPECT_EQ(o["IND_PGTO"].toString(), QLatin1String(c.PagamentoTexto));
    }
}

// The period is the same in all four cases, so the differences come from COD_VER alone: C113 has a
// ninth field from version 110 on, and C191 is written only under version 112.
TEST_F(SpedBlocoC, VersoesDoLeiauteEFormasDosFilhos)
{
    const struct {
        TZIVoCodVer Versao;
        int CamposC113;
        int C191;
    } casos[] = {{vlVersao109, 8, 0}, {vlVersao110, 9, 0}, {vlVersao111, 9, 0}, {vlVersao112, 9, 1}};
    for (const auto& c : casos) {
        SCOPED_TRACE(CodVerToStr(c.Versao).toStdString());
        Periodo(QDate(2020, 1, 1), QDate(2020, 1, 31));
        C().RegistroC001New().IND_MOV = imComDados;
        S.Bloco_0().Registro0000().COD_VER = c.Versao;
        Nota(QStringLiteral("1"));
        C().RegistroC110New();
        TRegistroC113& ref = C().RegistroC113New();
        ref.DT_DOC = Dia(2019, 12, 2);
        ref.CHV_DOCe = QStringLiteral("chave");
        C().RegistroC140New().QTD_PARC = 3;
        TRegistroC190& total = C().RegistroC190New();
        total.CST_ICMS = QStringLiteral("60");
        // C191 must be added before the second C190, because it attaches to the last one in the
        // list. Under older versions it is still created but left out of the file.
        C().RegistroC191New().VL_FCP_OP = Currency::FromDouble(1);
        C().RegistroC190New().CFOP = QStringLiteral("5102");
        const QJsonArray r = Salva();
        const QJsonObject c113 = Tipo(r, "C113").value(0);
        // The JSON object also holds REG, which is not counted as a field, hence the minus one.
        EXPECT_EQ(c113.size() - 1, c.CamposC113);
        EXPECT_EQ(c113["DT_DOC"].toString(), QStringLiteral("02122019"));
        EXPECT_EQ(Tipo(r, "C191").size(), c.C191);
        EXPECT_EQ(Tipo(r, "C140").value(0)["QTD_PARC"].toString(), QStringLiteral("03"));
        const QList<QJsonObject> c190 = Tipo(r, "C190");
        // Codes are padded with zeros to their full width, so "60" becomes 060. An empty code is
        // padded too, to 000 for CST_ICMS and 0000 for CFOP, which each of the two C190 shows for
        // the field it leaves unset.
        EXPECT_EQ(c190.value(0)["CST_ICMS"].toString(), QStringLiteral("060"));
        EXPECT_EQ(c190.value(0)["CFOP"].toString(), QStringLiteral("0000"));
        EXPECT_EQ(c190.value(1)["CST_ICMS"].toString(), QStringLiteral("000"));
        if (c.C191) {
            const QStringList linhas = Linhas();
            const int i = Posicao(linhas, "|C190|060|");
            // The line right after the first C190 must be the C191, ahead of the second C190.
            EXPECT_EQ(linhas.value(i + 1), QStringLiteral("|C191|1,00|0,00|0,00|"));
        }
    }
}

// Warnings depend on the direction of the document: C120 does not belong in an outgoing one, nor
// C130, C160 and C165 in an incoming one. Each list warns once, so the two C120 of the first
// document give one message. An unknown state code in C105 is reported as well.
TEST_F(SpedBlocoC, AvisosDePerfilEDaUF)
{
    QStringList erros;
    S.SetOnError([&](const QString& m) {
        if (!m.startsWith(QStringLiteral("(0-")))
            erros << m;
    });
    TRegistroC100& saida = Nota(QStringLiteral("1"));
    saida.IND_OPER = tpSaidaPrestacao;
    C().RegistroC120New();
    C().RegistroC120New();
    C().RegistroC130New();
    // Added after C120 and C130, yet its message comes first in the expected list: messages follow
    // the order in which the children are written, not the one in which they were made.
    C().RegistroC105New().UF = QStringLiteral("SP");
    C().RegistroC105New().UF = QStringLiteral("XX");
    Nota(QStringLiteral("2"));  // an entry
    C().RegistroC130New();
    C().RegistroC160New();
    C().RegistroC165New();
    C().RegistroC120New();
    Salva();
    EXPECT_EQ(erros,
              QStringList({
                  "(C-C105) UF DESTINO: A UF \"XX\" informada é inválida!",
                  "O RegistroC120, não deve ser gerado em movimentações de saída, no PerfilA e no PerfilB, conforme ATO COTEPE 09/08",
                  "O RegistroC130, não deve ser gerado em movimentações de entrada, no PerfilA e no PerfilB, conforme ATO COTEPE 09/08",
                  "O RegistroC160, não deve ser gerado em movimentações de entrada, no PerfilA e no PerfilB, conforme ATO COTEPE 09/08",
                  "O RegistroC165, não deve ser gerado em movimentações de entrada, no PerfilA e no PerfilB, conforme ATO COTEPE 09/08",
              }));
}

// A line handler receives the text without its closing bar, which is added afterwards. That is why
// appending "|extra" gives |C111|P|0|extra| and not a field beyond the end.
TEST_F(SpedBlocoC, EventosDeLinhaDoC111C120C170)
{
    TEventsBloco_C& e = S.EventsBloco_C();
    e.OnWriteRegistroC111 = [](QString& l) { l += QStringLiteral("|extra"); };
    e.OnBeforeWriteRegistroC120 = [](QString& l) { l = QStringLiteral("|ANTES C120"); };
    // Emptying the line keeps it out of the output, but the record has already been counted:
    // RegistroC170Count stays 2 and C990 includes it.
    e.OnWriteRegistroC170 = [](QString& l) {
        if (l.startsWith(QStringLiteral("|C170|2|")))
            l.clear();
    };
    Nota(QStringLiteral("1"));
    C().RegistroC110New();
    C().RegistroC111New().NUM_PROC = QStringLiteral("P");
    C().RegistroC120New().NUM_DOC__IMP = QStringLiteral("DI");
    C().RegistroC170New().NUM_ITEM = QStringLiteral("1");
    C().RegistroC170New().NUM_ITEM = QStringLiteral("2");
    // This document has no C120, and the before event of C120 still fires for it, which explains
    // the second "ANTES C120" just ahead of C990. The event belongs to each document, not to each
    // C120.
    Nota(QStringLiteral("2"));
    C().WriteRegistroC001();
    C().WriteRegistroC990();
    QStringList codigos;
    for (const QString& l : C().Conteudo())
        codigos << l.section(u'|', 1, 1);
    EXPECT_EQ(codigos, QStringList({"C001", "C100", "C110", "C111", "ANTES C120", "C120", "C170", "C100", "ANTES C120",
                                    "C990"}));
    EXPECT_TRUE(C().Conteudo().contains(QStringLiteral("|C111|P|0|extra|")));
    EXPECT_EQ(C().RegistroC170Count, 2);
    // C001, 2 C100, C110, C111, C120, 2 C170 and C990 itself; the handlers' lines are not counted.
    EXPECT_EQ(C().RegistroC990().QTD_LIN_C, 9);
}

// One filled item and one empty item are written under six periods and versions. The table gives
// what changes with them: decimals of the PIS rate, the size of C176, the content of C177 and
// whether C170 has VL_ABAT_NT at all.
TEST_F(SpedBlocoC, ItensC170)
{
    const struct {
        QDate Inicio;
        TZIVoCodVer Versao;
        const char* UF;
        const char* Aliquota;
        int CamposC176;
        QStringList C177;
        bool Abatimento;
    } casos[] = {
        {QDate(2011, 12, 1), vlVersao104, "SP", "1,65", 8, {}, false},
        {QDate(2012, 1, 1), vlVersao105, "PE", "1,6500", 8, {"SELO", "2,00"}, false},
        {QDate(2016, 12, 1), vlVersao109, "SP", "1,6500", 8, {}, false},
        {QDate(2017, 1, 1), vlVersao110, "SP", "1,6500", 25, {}, false},
        {QDate(2018, 1, 1), vlVersao111, "PE", "1,6500", 25, {"SELO", "2,00"}, false},
        {QDate(2019, 1, 1), vlVersao112, "PE", "1,6500", 26, {"INF"}, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Inicio.toString(Qt::ISODate).toStdString());
        Periodo(c.Inicio, c.Inicio.addMonths(1).addDays(-1));
        S.Bloco_0().Registro0000().COD_VER = c.Versao;
        S.Bloco_0().Registro0000().UF = QString::fromLatin1(c.UF);
        C().RegistroC001New().IND_MOV = imComDados;
        Nota(QStringLiteral("1"));
        TRegistroC170& i = C().RegistroC170New();
        i.QTD = 2.5;
        i.QUANT_BC_PIS = 1.5;
        i.ALIQ_PIS_PERC = Currency::FromDouble(1.65);
        i.CST_IPI = QStringLiteral("5");
        i.IND_APUR = iaNenhum;
        i.VL_ABAT_NT = Currency::FromDouble(3);
        // C171, C176 and C177 go to the first item because the second C170 is created only after
        // them.
        TRegistroC171& tanque = C().RegistroC171New();
        tanque.NUM_TANQUE = QStringLiteral("1");
        tanque.QTDE = 1500;
        C().RegistroC176New().COD_MOT_RES = tmrOutros;
        TRegistroC177& selo = C().RegistroC177New();
        selo.COD_SELO_IPI = QStringLiteral("SELO");
        selo.QT_SELO_IPI = Currency::FromDouble(2);
        selo.COD_INF_ITEM = QStringLiteral("INF");
        C().RegistroC170New();  // everything zero or empty
        const QJsonArray r = Salva();

        const QList<QJsonObject> c170 = Tipo(r, "C170");
        ASSERT_EQ(c170.size(), 2);
        const struct {
            int Item;
            const char* Campo;
            QString Valor;
        } campos[] = {
            {0, "QTD", "2,50000"},        {0, "QUANT_BC_PIS", "1,500"}, {0, "ALIQ_PIS_PERC", c.Aliquota},
            {0, "CST_IPI", "05"},         {0, "IND_APUR", ""},          {0, "VL_ITEM", "0,00"},
            {1, "QTD", "0,00000"},        {1, "QUANT_BC_PIS", ""},      {1, "ALIQ_PIS_PERC", ""},
            {1, "CST_PIS", ""},           {1, "CST_ICMS", "000"},       {1, "CFOP", "0000"},
            {1, "CST_IPI", ""},           {1, "IND_APUR", "0"},         {1, "VL_BC_PIS", ""},
            {1, "ALIQ_COFINS_R", ""},     {1, "VL_COFINS", ""},         {1, "VL_BC_ICMS", "0,00"},
        };
        for (const auto& f : campos)
            EXPECT_EQ(c170[f.Item][f.Campo].toString(), f.Valor) << f.Item << " " << f.Campo;
        // The default text tells a field that is absent from the record apart from one that is
        // present but empty.
        EXPECT_EQ(c170[0]["VL_ABAT_NT"].toString(QStringLiteral("<ausente>")),
                  c.Abatimento ? QStringLiteral("3,00") : QStringLiteral("<ausente>"));
        const QJsonObject c171 = Tipo(r, "C171").value(0);
        EXPECT_EQ(c171["NUM_TANQUE"].toString(), QStringLiteral("001"));
        EXPECT_EQ(c171["QTDE"].toString(), QStringLiteral("1500,000"));
        const QJsonObject c176 = Tipo(r, "C176").value(0);
        EXPECT_EQ(c176.size() - 1, c.CamposC176);
        if (c.CamposC176 > 8)
            EXPECT_EQ(c176["COD_MOT_RES"].toString(), QStringLiteral("9"));
        const QList<QJsonObject> c177 = Tipo(r, "C177");
        QStringList c177Campos;
        // The raw line is compared because the fields themselves change with the version. The
        // filter would also match |9900|C177|1|, but block C comes before block 9, so the first
        // match is the record itself.
        if (!c177.isEmpty())
            c177Campos = Campos(Linhas().filter(QStringLiteral("|C177|")).value(0));
        EXPECT_EQ(c177Campos, c.C177);
        EXPECT_EQ(Entradas9900(r).contains(QStringLiteral("C177=1")), !c.C177.isEmpty());
    }
}

}  // namespace

}  // namespace SpedBlocoCTestCasos
