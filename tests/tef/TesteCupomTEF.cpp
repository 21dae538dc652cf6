// Finishing the coupon: the payments registered on the printer, the receipts on
// linked coupons and management reports, confirmation and undo.
#include "Ambiente.h"
#include "Caminhos.h"
#include "ClienteTEFTeste.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace {

// A pending response as a manager would have answered it.
TZIVoTEFDResp* Pendente(const char* Header, const char* Indice, const char* Valor, QStringList Extras = {},
                        bool Confirmada = false)
{
    // The object is returned raw, and the tests pass it straight to RespostasPendentes().Add, or
    // set its payment order first and then add it.
    auto* r = new TZIVoTEFDRespTXT;
    // Amounts are written in cents without a separator, so Valor "1000" reaches the printer as
    // 10,00. Field 899-002 carries the payment form index under which the response is grouped.
    Extras << QStringLiteral("000-000 = ") + QLatin1String(Header) << QStringLiteral("002-000 = 000123")
           << QStringLiteral("003-000 = ") + QLatin1String(Valor) << QStringLiteral("009-000 = 0")
           << QStringLiteral("899-002 = ") + QLatin1String(Indice) << QStringLiteral("999-999 = 0");
    // The confirmed mark is itself a line of the response, so it has to be in the list before the
    // lines are parsed. Setting it afterwards would leave CNFEnviado unaffected.
    if (Confirmada)
        Extras << QStringLiteral("899-001 = S");
    // SetConteudo only stores the lines; ConteudoToProperty derives the properties from them. The
    // two calls must stay in this order.
    r->Conteudo().SetConteudo(Extras);
    r->ConteudoToProperty();
    // The manager type is not among the lines above, so it is set separately.
    r->SetTipoGP(gpTefDial);
    return r;
}

// Only the printer's work, in order.
QStringList Impressora(const TEventosTEF& Ev)
{
    // Keyboard blocking and messages go into the same log as the printer commands. Dropping them
    // lets a test compare the printer sequence exactly; tests that care about messages read
    // ev.Registros or ev.Registro instead.
    QStringList r;
    for (const QString& l : Ev.Registro)
        if (!l.startsWith(QLatin1String("Bloqueia")) && !l.startsWith(QLatin1String("Msg")))
            r << l;
    return r;
}

// Gives the payment order of the pending responses in list order. Equal numbers mean that the
// responses were registered on the printer as one payment.
QList<int> Ordens(TZIVoTEFD& T)
{
    QList<int> r;
    for (const auto& p : T.RespostasPendentes())
        r << p->OrdemPagamento();
    return r;
}

// A count in 028-001 splits the receipt: that many lines form the first copy and the remainder the
// second. With a count of 1 and a single line, the first copy is V1 and the second is empty, so
// tests using this list expect one ImprimeVia for each response.
const QStringList UmaVia{QStringLiteral("028-001 = 1"), QStringLiteral("029-001 = V1")};

}  // namespace

// Responses with the same payment form are summed into one registered payment, and the coupon is
// closed once afterwards. The walk depends on the printer state: a coupon in sale is subtotalled
// first, while one already in payment is not.
TEST(CupomTEF, AgrupaERegistraOsPagamentos)
{
    // Each row gives the printer state, the subtotals to be read and the printer commands expected
    // from them.
    const struct {
        const char* Nome;
        QString Estado;
        QStringList SubTotais;
        QStringList Esperado;
    } casos[] = {
        {"em venda", QStringLiteral("V"), {QStringLiteral("45,00"), QStringLiteral("45,00")},
         {QStringLiteral("Subtotaliza 0,00"), QStringLiteral("ECF opeImprimePagamentos"), QStringLiteral("Pagamento 03 25,00"),
          QStringLiteral("Pagamento 05 20,00"), QStringLiteral("ECF opeFechaCupom")}},
        {"subtotal zerado em pagamento", QStringLiteral("P"), {}, {QStringLiteral("ECF opeFechaCupom")}},
    };
    for (const auto& c : casos) {
        TZIVoTEFD tefd;
        TEventosTEF ev(tefd);
        // The two responses on form 03 add up to 1000 + 1500 = 2500 cents, which gives the single
        // line "Pagamento 03 25,00". Form 05 stays apart with 20,00, and together they match the
        // subtotal of 45,00.
        tefd.RespostasPendentes().Add(Pendente("CRT", "03", "1000"));
        tefd.RespostasPendentes().Add(Pendente("CRT", "03", "1500"));
        tefd.RespostasPendentes().Add(Pendente("CRT", "05", "2000"));
        ev.Estado = c.Estado;
        // The second row queues no subtotals, so nothing is left to pay and the expected log holds
        // only the closing of the coupon.
        ev.SubTotais = c.SubTotais;
        tefd.FinalizarCupom(true);
        EXPECT_EQ(Impressora(ev), c.Esperado) << c.Nome;
        // The two responses on form 03 share order 1 and form 05 gets order 2. The numbers are
        // expected in the second row too, where no payment reaches the printer.
        EXPECT_EQ(Ordens(tefd), QList<int>({1, 1, 2})) << c.Nome;
        EXPECT_FALSE(tefd.TecladoBloqueado()) << c.Nome;
    }
}

// Starts from the non-fiscal state "N" and checks three outcomes: a walk that carries on after a
// refused subtotal, a closing that keeps failing, and a state from which the coupon cannot be
// finished.
TEST(CupomTEF, CaminhadaDesdeNaoFiscal)
{
    TZIVoTEFD tefd;
    TEventosTEF ev(tefd);
    tefd.RespostasPendentes().Add(Pendente("CRT", "03", "1000"));
    ev.Estado = QStringLiteral("N");
    // The queued states let the printer appear to move from "N" to "V" while the coupon is being
    // finished, as a real one would between two queries.
    ev.Estados = {QStringLiteral("N"), QStringLiteral("V")};
    ev.SubTotais = {QStringLiteral("10,00")};
    // A return of 0 stands for a command that failed. After the refused subtotal the expected log
    // has no opeImprimePagamentos, yet the payment is still registered and the coupon closed.
    ev.RetornosSubtotaliza = {0};
    tefd.FinalizarCupom(true);
    EXPECT_EQ(Impressora(ev), QStringList({QStringLiteral("Subtotaliza 0,00"), QStringLiteral("Pagamento 03 10,00"),
                                           QStringLiteral("ECF opeFechaCupom")}));
    // Finishing the coupon does not settle the response. It stays in the list because its receipt
    // and confirmation are still to come.
    EXPECT_EQ(tefd.RespostasPendentes().Count(), 1);

    // a failing close is not swallowed: the operator is asked and the coupon cancelled
    TZIVoTEFD outro;
    TEventosTEF ev2(outro);
    outro.RespostasPendentes().Add(Pendente("CRT", "03", "1000"));
    ev2.Estado = QStringLiteral("N");
    // Two zeros make both closing attempts fail. The log therefore shows opeFechaCupom twice, the
    // retry included, and then opeCancelaCupom.
    ev2.RetornosECF[opeFechaCupom] = {0, 0};
    outro.FinalizarCupom(true);
    EXPECT_EQ(Impressora(ev2), QStringList({QStringLiteral("Subtotaliza 0,00"), QStringLiteral("ECF opeImprimePagamentos"),
                                            QStringLiteral("ECF opeFechaCupom"), QStringLiteral("ECF opeFechaCupom"),
                                            QStringLiteral("ECF opeCancelaCupom")}));
    EXPECT_TRUE(ev2.Registro.contains(QStringLiteral("Msg opmYesNo: Erro na impressão.\r\nDeseja tentar novamente ?")));
    // Once the coupon is cancelled, its payments must not stay pending, or they would be carried
    // into the next sale.
    EXPECT_EQ(outro.RespostasPendentes().Count(), 0);
    EXPECT_FALSE(outro.TecladoBloqueado());

    // states that cannot be finished
    TZIVoTEFD terceiro;
    TEventosTEF ev3(terceiro);
    terceiro.RespostasPendentes().Add(Pendente("CRT", "03", "1000"));
    // State "G" is neither sale nor payment, so an exception leaves FinalizarCupom. The list is
    // still emptied and the keyboard released before the caller sees the error.
    ev3.Estado = QStringLiteral("G");
    EXPECT_EQ(MensagemDe<EZIVoTEFDErro>([&] { terceiro.FinalizarCupom(true); }),
              QStringLiteral("ECF deve estar em Venda ou Pagamento"));
    EXPECT_EQ(terceiro.RespostasPendentes().Count(), 0);
    EXPECT_FALSE(terceiro.TecladoBloqueado());
}

// With cheques sent to the management report, the cards keep their linked coupons and the cheque
// is printed after them, although it stands second in the list. The payments themselves are still
// registered in list order: 03, 02, 05.
TEST(CupomTEF, ChequeEmRelatorioGerencial)
{
    TZIVoTEFD tefd;
    TEventosTEF ev(tefd);
    tefd.SetCHQEmGerencial(true);
    // The responses are created already confirmed, so this test is about the printing alone and
    // needs no manager to answer a confirmation.
    tefd.RespostasPendentes().Add(Pendente("CRT", "03", "1000", UmaVia, true));
    tefd.RespostasPendentes().Add(Pendente("CHQ", "02", "3000", UmaVia + QStringList{QStringLiteral("032-000 = AUT123")}, true));
    tefd.RespostasPendentes().Add(Pendente("CRT", "05", "2000", UmaVia, true));
    ev.Estado = QStringLiteral("P");
    // The subtotal is the sum of the three payments, 10,00 + 30,00 + 20,00 = 60,00, and is queued
    // once for each of them.
    ev.SubTotais = {QStringLiteral("60,00"), QStringLiteral("60,00"), QStringLiteral("60,00")};
    // The coupon is still in payment here. Printing the receipts first registers the payments and
    // closes the coupon, because a linked coupon can only follow a closed one.
    tefd.ImprimirTransacoesPendentes();
    // The paper is advanced after a copy unless it is the last copy of the last response in the
    // list. Form 05 is last in the list, so its coupon has no opePulaLinhas, while the cheque has
    // one although it is printed later.
    EXPECT_EQ(Impressora(ev),
              QStringList({QStringLiteral("Pagamento 03 10,00"), QStringLiteral("Pagamento 02 30,00"),
                           QStringLiteral("Pagamento 05 20,00"), QStringLiteral("ECF opeFechaCupom"),
                           QStringLiteral("AbreVinculado 000123 03 10,00"), QStringLiteral("ImprimeVia trVinculado 1: V1"),
                           QStringLiteral("ECF opePulaLinhas"), QStringLiteral("ECF opeFechaVinculado"),
                           QStringLiteral("AbreVinculado 000123 05 20,00"), QStringLiteral("ImprimeVia trVinculado 1: V1"),
                           QStringLiteral("ECF opeFechaVinculado"), QStringLiteral("ECF opeAbreGerencial"),
                           QStringLiteral("ImprimeVia trGerencial 1: V1"), QStringLiteral("ECF opePulaLinhas"),
                           QStringLiteral("ECF opeFechaGerencial")}));
    // the cheque's authentication is shown right after its receipt (it is not the last of the list)
    const QStringList msgs = ev.Registros(QStringLiteral("Msg opmOK"));
    EXPECT_EQ(msgs, QStringList({QStringLiteral("Msg opmOK: Favor anotar no verso do Cheque:\r\nAUT123")}));
    EXPECT_EQ(tefd.RespostasPendentes().Count(), 0);
    EXPECT_FALSE(tefd.TecladoBloqueado());
}

// The printer is already free here, so the walk goes straight to the receipts. The test covers
// which responses print, how their messages are shown and what is left when the printer cannot be
// used.
TEST(CupomTEF, ViasEMensagens)
{
    TZIVoTEFD tefd;
    TEventosTEF ev(tefd);
    ev.Estado = QStringLiteral("L");
    // This response has operator and customer texts but no receipt lines. It prints nothing, yet
    // its 10,00 still counts in the value of the linked coupon.
    auto* semVia = Pendente("CRT", "03", "1000", {QStringLiteral("030-000 = OPERADOR"), QStringLiteral("031-000 = CLIENTE")}, true);
    // The order is set by hand because no payment is registered in this part of the test. Sharing
    // order 1 puts both responses in one linked coupon of 10,00 + 15,00 = 25,00.
    semVia->SetOrdemPagamento(1);
    // A count in 028-000 repeats the same lines on both copies, unlike the split by 028-001, so L1
    // is expected as copy 1 and as copy 2.
    auto* duas = Pendente("CRT", "03", "1500",
                          {QStringLiteral("028-000 = 1"), QStringLiteral("029-001 = L1"), QStringLiteral("032-000 = AUT9")}, true);
    duas->SetOrdemPagamento(1);
    tefd.RespostasPendentes().Add(semVia);
    tefd.RespostasPendentes().Add(duas);
    tefd.ImprimirTransacoesPendentes();
    EXPECT_EQ(Impressora(ev), QStringList({QStringLiteral("AbreVinculado 000123 03 25,00"),
                                           QStringLiteral("ImprimeVia trVinculado 1: L1"), QStringLiteral("ECF opePulaLinhas"),
                                           QStringLiteral("ImprimeVia trVinculado 2: L1"), QStringLiteral("ECF opeFechaVinculado")}));
    // The operator and customer texts are joined into one message with a blank line between them.
    // The request to detach the first copy comes between the two copies, and the cheque
    // authentication comes last.
    EXPECT_EQ(ev.Registros(QStringLiteral("Msg")),
              QStringList({QStringLiteral("Msg opmOK: OPERADOR\r\n\r\nCLIENTE"),
                           QStringLiteral("Msg opmDestaqueVia: Destaque a 1ª Via"),
                           QStringLiteral("Msg opmOK: Favor anotar no verso do Cheque:\r\nAUT9")}));
    // the last authentication comes after the keyboard is released
    EXPECT_EQ(ev.Registro.last(), QStringLiteral("Msg opmOK: Favor anotar no verso do Cheque:\r\nAUT9"));
    EXPECT_EQ(ev.Registro[ev.Registro.size() - 2], QStringLiteral("Bloqueia NAO"));

    // nothing pending: nothing happens; a printer that cannot be freed leaves everything pending
    ev.Registro.clear();
    tefd.ImprimirTransacoesPendentes();
    EXPECT_TRUE(ev.Registro.isEmpty());
    // This response outlives both exceptions below. It is the same one that is still counted as
    // pending at the end of the test.
    tefd.RespostasPendentes().Add(Pendente("CRT", "03", "1000"));
    ev.Estado = QStringLiteral("O");
    EXPECT_EQ(MensagemDe<EZIVoTEFDECF>([&] { tefd.ImprimirTransacoesPendentes(); }), QStringLiteral("ECF não está LIVRE"));
    // the coupon's finishing stops short of closing it (the application pays the rest):
    // nothing printed, the payment still pending, keyboard and mouse free again
    ev.Registro.clear();
    ev.Estado = QStringLiteral("P");
    // SubTotal is a fixed answer, unlike the queue in SubTotais, so the printer goes on reporting
    // 10,00. The payment is registered, but opeFechaCupom is not sent and the printer never
    // becomes free.
    ev.SubTotal = QStringLiteral("10,00");
    EXPECT_EQ(MensagemDe<EZIVoTEFDECF>([&] { tefd.ImprimirTransacoesPendentes(); }), QStringLiteral("ECF não está LIVRE"));
    EXPECT_EQ(Impressora(ev), QStringList({QStringLiteral("Pagamento 03 10,00")}));
    EXPECT_EQ(tefd.RespostasPendentes().Count(), 1);
    EXPECT_FALSE(tefd.TecladoBloqueado());
    EXPECT_EQ(ev.Registro.last(), QStringLiteral("Bloqueia NAO"));
}

// The whole path with automatic finishing left on: a single CRT call pays, closes the coupon,
// prints both copies and confirms. The later tests switch this off to stop between the steps.
TEST_F(ClienteTEF, CartaoDoPagamentoAoComprovante)
{
    fTEFD->Inicializar(gpTefDial);
    fEventos->SubTotais = {QStringLiteral("10,50"), QStringLiteral("10,50")};
    // The answer approves 1050 cents, numbers the transaction 555 and gives one receipt line meant
    // for both copies.
    fGerenciador->Responde(QStringLiteral("CRT"), TGerenciadorTEFFalso::acAprova,
                           {QStringLiteral("003-000 = 1050"), QStringLiteral("012-000 = 555"), QStringLiteral("028-000 = 1"),
                            QStringLiteral("029-001 = CARTAO")});
    EXPECT_TRUE(fTEFD->CRT(10.50, QStringLiteral("01"), QStringLiteral("000123")));
    EXPECT_EQ(Impressora(*fEventos),
              QStringList({QStringLiteral("Subtotaliza 0,00"), QStringLiteral("ECF opeImprimePagamentos"),
                           QStringLiteral("Pagamento 01 10,50"), QStringLiteral("ECF opeFechaCupom"),
                           QStringLiteral("AbreVinculado 000123 01 10,50"), QStringLiteral("ImprimeVia trVinculado 1: CARTAO"),
                           QStringLiteral("ECF opePulaLinhas"), QStringLiteral("ImprimeVia trVinculado 2: CARTAO"),
                           QStringLiteral("ECF opeFechaVinculado")}));
    const QStringList h = fGerenciador->Cabecalhos();
    // An ATV check goes out before the CRT and again before the CNF. The CNF comes last, after the
    // receipts have been printed.
    EXPECT_EQ(h, QStringList({QStringLiteral("ATV"), QStringLiteral("ATV"), QStringLiteral("CRT"), QStringLiteral("ATV"),
                              QStringLiteral("CNF")}));
    // Index 4 is the CNF in the list above. It has to carry back the 012-000 number of the
    // approval so that the manager knows which transaction is being confirmed.
    EXPECT_EQ(fGerenciador->Campo(4, QStringLiteral("012-000")), QStringLiteral("555"));
    // After the confirmation neither the response file nor the backup may remain, since a leftover
    // backup means an unsettled transaction.
    EXPECT_FALSE(QFileInfo::exists(CaminhoLocal(Resp)));
    EXPECT_FALSE(QFileInfo::exists(Backup(1)));
    EXPECT_EQ(fTEFD->RespostasPendentes().Count(), 0);
    EXPECT_FALSE(fTEFD->TecladoBloqueado());
}

// The first copy fails and the operator is asked what to do. Answer 7 (no) cancels the coupon and
// undoes the payment; answer 6 (yes) prints the receipts again in a management report and confirms
// it.
TEST_F(ClienteTEF, FalhaNaImpressaoDosComprovantes)
{
    // Without automatic finishing, CRT returns with the response pending and its backup on disk,
    // which gives the test room to prepare the printing failure.
    fTEFD->SetAutoFinalizarCupom(false);
    fTEFD->Inicializar(gpTefDial);
    const QStringList cartao{QStringLiteral("003-000 = 1000"), QStringLiteral("012-000 = 777"),
                             QStringLiteral("028-000 = 1"), QStringLiteral("029-001 = CARTAO")};
    // Both answers run on the same component, so the second pass also shows that the first left
    // nothing behind: its payment takes backup number 1 again.
    for (const int resposta : {7, 6}) {
        SCOPED_TRACE(resposta);
        fEventos->Estado = QStringLiteral("V");
        fEventos->SubTotal = QStringLiteral("10,00");
        fGerenciador->Responde(QStringLiteral("CRT"), TGerenciadorTEFFalso::acAprova, cartao);
        ASSERT_TRUE(fTEFD->CRT(10.00, QStringLiteral("01"), QStringLiteral("000123")));
        ASSERT_TRUE(QFileInfo::exists(Backup(1)));
        fEventos->Registro.clear();
        // The coupon counts as closed from here on, so the walk starts at the receipts.
        fEventos->Estado = QStringLiteral("L");
        fEventos->RetornosImprimeVia = {0};
        fEventos->SimNao = {resposta};
        // Remembers how many requests the manager had received, so that only those sent by the
        // printing are examined.
        const int antes = int(fGerenciador->Recebidas().size());
        fTEFD->ImprimirTransacoesPendentes();
        // The pattern keeps the headers that do not begin with ATV. The activity checks would
        // otherwise sit among the requests being compared.
        const QStringList depois = fGerenciador->Cabecalhos().mid(antes).filter(QRegularExpression(QStringLiteral("^(?!ATV)")));
        if (resposta == 7) {
            EXPECT_TRUE(Impressora(*fEventos).contains(QStringLiteral("ECF opeCancelaCupom")));
            EXPECT_EQ(depois, QStringList({QStringLiteral("NCN")}));
        } else {
            // The first entry, before the failed copy, is skipped. The linked coupon is closed
            // before the report is opened, and the report starts over with copy 1 instead of
            // resuming at copy 2.
            EXPECT_EQ(Impressora(*fEventos).mid(1),
                      QStringList({QStringLiteral("ImprimeVia trVinculado 1: CARTAO"), QStringLiteral("ECF opeFechaVinculado"),
                                   QStringLiteral("ECF opeAbreGerencial"), QStringLiteral("ImprimeVia trGerencial 1: CARTAO"),
                                   QStringLiteral("ECF opePulaLinhas"), QStringLiteral("ImprimeVia trGerencial 2: CARTAO"),
                                   QStringLiteral("ECF opeFechaGerencial")}));
            EXPECT_EQ(depois, QStringList({QStringLiteral("CNF")}));
        }
        EXPECT_FALSE(QFileInfo::exists(Backup(1)));
        EXPECT_EQ(fTEFD->RespostasPendentes().Count(), 0);
        EXPECT_FALSE(fTEFD->TecladoBloqueado());
    }
}

// A confirmation answered with the wrong identification is retried, three sends in all, and then
// given up without losing the record on disk.
TEST_F(ClienteTEF, ConfirmacaoRecusadaDeixaArquivos)
{
    fTEFD->SetAutoFinalizarCupom(false);
    fTEFD->Inicializar(gpTefDial);
    fEventos->SubTotal = QStringLiteral("10,00");
    ASSERT_TRUE(fTEFD->CRT(10.00, QStringLiteral("01"), QStringLiteral("000123")));
    // Five wrong answers are queued although three sends are expected, so the attempts end by the
    // component's own limit and not because the queue ran out.
    for (int i = 0; i < 5; ++i)
        fGerenciador->Responde(QStringLiteral("CNF"), TGerenciadorTEFFalso::acIDErrado);
    const int antes = int(fGerenciador->Recebidas().size());
    fTEFD->ConfirmarTransacoesPendentes(true);
    EXPECT_EQ(fGerenciador->Cabecalhos().mid(antes).filter(QStringLiteral("CNF")).size(), 3);
    // the backup stays for the next start-up, still marked unconfirmed
    EXPECT_TRUE(QFileInfo::exists(Backup(1)));
    EXPECT_FALSE(TesteAmbiente::LeArquivo(Backup(1)).contains("899-001 = S"));
    // The list in memory is emptied even though the confirmation failed, which leaves the backup
    // file as the only trace of the payment.
    EXPECT_EQ(fTEFD->RespostasPendentes().Count(), 0);
}

TEST_F(ClienteTEF, ClientesDeArquivo)
{
    // each client exchanges its own files; the backups carry the client's name
    TZIVoTEFDClass* disc = fTEFD->TEFDisc();
    UsaCliente(disc);
    fTEFD->SetAutoFinalizarCupom(false);
    fTEFD->Inicializar(gpTefDisc);
    // Two payments of 10,00 leave 10,00 of the 30,00 open, so the second CRT still has a balance
    // to pay.
    fEventos->SubTotal = QStringLiteral("30,00");
    ASSERT_TRUE(fTEFD->CRT(10.00, QStringLiteral("01")));
    ASSERT_TRUE(fTEFD->CRT(10.00, QStringLiteral("02")));
    // Backups are numbered by pending payment: the first card takes 1 and the second 2.
    EXPECT_TRUE(QFileInfo::exists(Backup(1, QStringLiteral("TEF_Disc"))));
    EXPECT_TRUE(QFileInfo::exists(Backup(2, QStringLiteral("TEF_Disc"))));
    EXPECT_TRUE(QFileInfo::exists(CaminhoLocal(QStringLiteral("C:\\TEF_Disc\\resp\\intpos.001"))));

    // The paths are compared with case included, so the lower-case drive letter in HiperTEF's
    // request path is part of what is expected.
    const struct {
        TZIVoTEFDClass* Cliente;
        const char *Sts, *Temp, *Resp;
    } arquivos[] = {
        {fTEFD->TEFHiper(), "C:\\HiperTEF\\resp\\IntPos.sts", "c:\\HiperTEF\\req\\IntPos.tmp", "C:\\HiperTEF\\resp\\IntPos.001"},
        {fTEFD->TEFFoxWin(), "C:\\FwTEF\\rsp\\intpos.sts", "C:\\FwTEF\\req\\intpos.tmp", "C:\\FwTEF\\rsp\\intpos.001"},
        {fTEFD->TEFConvCard(), "C:\\ger_convenio\\rx\\crtsol.ok", "C:\\ger_convenio\\tx\\crtsol.tmp",
         "C:\\ger_convenio\\rx\\crtsol.001"},
    };
    for (const auto& a : arquivos) {
        EXPECT_EQ(a.Cliente->ArqSTS(), QString::fromLatin1(a.Sts));
        EXPECT_EQ(a.Cliente->ArqTemp(), QString::fromLatin1(a.Temp));
        EXPECT_EQ(a.Cliente->ArqResp(), QString::fromLatin1(a.Resp));
    }
}

// Requests sent while payments are pending carry 1 in field 099-000. The sequence goes from
// nothing pending to two pending and back to none.
TEST_F(ClienteTEF, AuttarMarcaPagamentosPendentes)
{
    TZIVoTEFDClass* auttar = fTEFD->TEFAuttar();
    UsaCliente(auttar);
    fTEFD->SetAutoFinalizarCupom(false);
    fTEFD->Inicializar(gpTefAuttar);
    fEventos->SubTotal = QStringLiteral("30,00");
    fEventos->Estado = QStringLiteral("L");
    // The administrative request is refused so that it leaves no pending response, and the first
    // CRT is then still sent without the mark.
    fGerenciador->Responde(QStringLiteral("ADM"), TGerenciadorTEFFalso::acNega);
    fTEFD->ADM();
    fEventos->Estado = QStringLiteral("V");
    ASSERT_TRUE(fTEFD->CRT(10.00, QStringLiteral("01")));
    ASSERT_TRUE(fTEFD->CRT(10.00, QStringLiteral("01")));
    fTEFD->ConfirmarTransacoesPendentes(true);
    // This direct confirmation is sent after the list was emptied, so it carries no mark, unlike
    // the two sent by ConfirmarTransacoesPendentes.
    fTEFD->CNF(QStringLiteral("REDE"), QStringLiteral("1"), QStringLiteral("F"));

    QStringList marcas;
    // Each request becomes header=mark, for example "CRT=1", and a request without the field ends
    // at the equals sign.
    for (int i = 0; i < fGerenciador->Recebidas().size(); ++i)
        marcas << fGerenciador->Campo(i, QStringLiteral("000-000")) + u'=' + fGerenciador->Campo(i, QStringLiteral("099-000"));
    // Only the ATV entries without a mark are removed. An ATV that carried the mark would stay in
    // the list and fail the comparison.
    marcas.removeAll(QStringLiteral("ATV="));
    EXPECT_EQ(marcas, QStringList({QStringLiteral("ADM="), QStringLiteral("CRT="), QStringLiteral("CRT=1"),
                                   QStringLiteral("CNF=1"), QStringLiteral("CNF=1"), QStringLiteral("CNF=")}));
}

TEST(ClientesTEF, ProgramaDoAuttar)
{
    // The variables belong to the whole test process, so their values are kept here and put back
    // at the end.
    const QByteArray x86 = qgetenv("ProgramFiles(x86)"), pf = qgetenv("ProgramFiles");
    // ProgramFiles(x86) is preferred, then ProgramFiles, then a fixed folder. Values are trimmed
    // first: " " counts as empty, and " E:\X " gives E:\X\Auttar.
    const struct {
        const char *X86, *PF, *Programa;
    } casos[] = {
        {"", "", "C:\\Program Files (x86)\\Auttar\\IntegradorTEF-IP.exe"},
        {" ", " ", "C:\\Program Files (x86)\\Auttar\\IntegradorTEF-IP.exe"},
        {"D:\\PF", "E:\\X", "D:\\PF\\Auttar\\IntegradorTEF-IP.exe"},
        {"", " E:\\X ", "E:\\X\\Auttar\\IntegradorTEF-IP.exe"},
    };
    for (const auto& c : casos) {
        qputenv("ProgramFiles(x86)", c.X86);
        qputenv("ProgramFiles", c.PF);
        // The component is created after the variables are set, so it sees the values of the
        // current row whenever it reads them.
        TZIVoTEFD tefd;
        EXPECT_EQ(tefd.TEFAuttar()->GPExeName(), QString::fromLatin1(c.Programa)) << c.X86 << c.PF;
    }
    // EXPECT_EQ lets the test run on after a mismatch, so these lines are still reached. An ASSERT
    // in the loop would return early and leave the row's values to later tests.
    qputenv("ProgramFiles(x86)", x86);
    qputenv("ProgramFiles", pf);
}

// When the payment is confirmed before its receipts, a printing failure can no longer undo it.
// Refusing the retry just ends the printing.
TEST_F(ClienteTEF, ConfirmacaoAntesDosComprovantes)
{
    fTEFD->SetAutoFinalizarCupom(false);
    fTEFD->SetConfirmarAntesDosComprovantes(true);
    fTEFD->Inicializar(gpTefDial);
    fEventos->SubTotal = QStringLiteral("10,00");
    fGerenciador->Responde(QStringLiteral("CRT"), TGerenciadorTEFFalso::acAprova,
                           {QStringLiteral("028-000 = 1"), QStringLiteral("029-001 = CARTAO")});
    ASSERT_TRUE(fTEFD->CRT(10.00, QStringLiteral("01"), QStringLiteral("000123")));
    fEventos->Registro.clear();
    fEventos->Estado = QStringLiteral("L");
    fEventos->RetornosImprimeVia = {0, 0};
    // The first failure is answered with 6 (yes) and the retry fails as well. The second question
    // gets 7 (no), hence the two opmYesNo messages below.
    fEventos->SimNao = {6, 7};
    const int antes = int(fGerenciador->Recebidas().size());
    fTEFD->ImprimirTransacoesPendentes();
    // confirmed before printing; the final failure neither cancels the coupon nor undoes it
    EXPECT_EQ(fGerenciador->Cabecalhos().mid(antes).filter(QRegularExpression(QStringLiteral("^(?!ATV)"))),
              QStringList({QStringLiteral("CNF")}));
    EXPECT_FALSE(Impressora(*fEventos).contains(QStringLiteral("ECF opeCancelaCupom")));
    EXPECT_EQ(fEventos->Registros(QStringLiteral("Msg opmYesNo")).size(), 2);
    EXPECT_FALSE(QFileInfo::exists(Backup(1)));
    EXPECT_EQ(fTEFD->RespostasPendentes().Count(), 0);
}

// With multiple cards, asking for the second one first confirms the one before it, so only the
// latest card is still unconfirmed.
TEST_F(ClienteTEF, SegundoCartaoConfirmaOPrimeiro)
{
    fTEFD->SetAutoFinalizarCupom(false);
    fTEFD->SetMultiplosCartoes(true);
    fTEFD->Inicializar(gpTefDial);
    fEventos->SubTotal = QStringLiteral("30,00");
    fGerenciador->Responde(QStringLiteral("CRT"), TGerenciadorTEFFalso::acAprova, {QStringLiteral("012-000 = 111")});
    ASSERT_TRUE(fTEFD->CRT(10.00, QStringLiteral("01")));
    ASSERT_TRUE(fTEFD->CRT(20.00, QStringLiteral("01")));
    QStringList pedidos;
    // Pairs each header with its 012-000 number. A CRT request has no such number yet, which is
    // why the expected text is "CRT " with a trailing space.
    for (int i = 0; i < fGerenciador->Recebidas().size(); ++i)
        if (fGerenciador->Campo(i, QStringLiteral("000-000")) != QLatin1String("ATV"))
            pedidos << fGerenciador->Campo(i, QStringLiteral("000-000")) + u' ' + fGerenciador->Campo(i, QStringLiteral("012-000"));
    EXPECT_EQ(pedidos, QStringList({QStringLiteral("CRT "), QStringLiteral("CNF 111"), QStringLiteral("CRT ")}));
    // the first card is marked confirmed in its backup, so a later undo cancels it with CNC
    EXPECT_TRUE(TesteAmbiente::LeArquivo(Backup(1)).contains("899-001 = S\r\n"));
    EXPECT_TRUE(fTEFD->RespostasPendentes()[0]->CNFEnviado());
    // The second card is still waiting for its CNF, so it can be undone as an unconfirmed
    // transaction.
    EXPECT_FALSE(fTEFD->RespostasPendentes()[1]->CNFEnviado());
}
