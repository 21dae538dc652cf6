// The client base against the fake payment manager: the request cycle, backups,
// start-up undo, receipts on management reports and the payment check.
#include "Ambiente.h"
#include "Caminhos.h"
#include "ClienteTEFTeste.h"
#include "RelogioTeste.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// Keeps the headers in the order they were received and drops the ATV ones. Start-up and the
// requests send ATV of their own, so the tests compare just the requests that matter to them; ATV,
// ATV, CRT becomes CRT. The positions no longer match those of Campo() afterwards.
QStringList SemATV(const TGerenciadorTEFFalso& G)
{
    QStringList r;
    for (const QString& h : G.Cabecalhos())
        if (h != QLatin1String("ATV"))
            r << h;
    return r;
}

// Lines of a backup as an earlier run would have left it: an approval (009-000 = 0) of 1000 cents,
// that is 10,00, on the network REDE. Confirmada goes into 899-001, and start-up goes by it: N is
// undone with NCN, S is cancelled with CNC. The identification, 001-000, is given apart from the
// number in the backup's file name.
QStringList LinhasBackup(const char* Header, int Id, const char* NSU, bool Confirmada)
{
    return {QStringLiteral("000-000 = ") + QLatin1String(Header), QStringLiteral("001-000 = %1").arg(Id),
            QStringLiteral("003-000 = 1000"), QStringLiteral("009-000 = 0"), QStringLiteral("010-000 = REDE"),
            QStringLiteral("012-000 = ") + QLatin1String(NSU), QStringLiteral("027-000 = FIN"),
            QStringLiteral("899-001 = ") + (Confirmada ? QStringLiteral("S") : QStringLiteral("N")),
            QStringLiteral("999-999 = 0")};
}

}  // namespace

// Follows one approved sale from request to backup. The sale is left unconfirmed on purpose, so
// that the backup, the pending entry and the manager's response file can still be looked at after
// CRT returns.
TEST_F(ClienteTEF, CartaoAprovadoGuardaBackupEPendente)
{
    fTEFD->SetAutoFinalizarCupom(false);
    fTEFD->Inicializar(gpTefDial);
    ASSERT_EQ(fGerenciador->Cabecalhos(), QStringList({QStringLiteral("ATV")}));
    // seconds since midnight at creation (10:20:30) + 1
    EXPECT_EQ(fGerenciador->Campo(0, QStringLiteral("001-000")), QStringLiteral("37231"));

    fTEFD->Identificacao().SetNomeAplicacao(QStringLiteral("QUELLVARPDV"));
    fTEFD->Identificacao().SetVersaoAplicacao(QStringLiteral("310"));
    // The printer's answer for the subtotal equals the amount sold, so the payment check done for
    // the sale finds nothing in excess.
    fEventos->SubTotal = QStringLiteral("10,50");
    fGerenciador->Responde(QStringLiteral("CRT"), TGerenciadorTEFFalso::acAprova,
                           {QStringLiteral("010-000 = REDECARD"), QStringLiteral("012-000 = 123456"),
                            QStringLiteral("028-000 = 1"), QStringLiteral("029-001 = \"COMPROVANTE\"")});
    EXPECT_TRUE(fTEFD->CRT(10.50, QStringLiteral("01"), QStringLiteral("000123"), 0));

    // The first ATV comes from Inicializar, the second from CRT itself, which asks whether the
    // manager is up before it sends the sale.
    ASSERT_EQ(fGerenciador->Cabecalhos(), QStringList({QStringLiteral("ATV"), QStringLiteral("ATV"), QStringLiteral("CRT")}));
    // Index 2 is the CRT, after the two ATV. The raw bytes are compared, so a change in the order
    // of fields, in their format or in the line ends fails here even when the parsed values are
    // the same.
    EXPECT_EQ(fGerenciador->RecebidasBrutas()[2],
              TesteAmbiente::LeArquivo(QStringLiteral(PDV_TEF_GOLDEN_DIR "/requisicao_crt_automacao.txt")));

    const QString backup = Backup(1);
    ASSERT_TRUE(QFileInfo::exists(backup));
    // Just the owner may read and write the backup, as it holds the data of a card transaction.
    // The newline in the expected value is the one stat prints.
    EXPECT_EQ(TesteAmbiente::Sh(fPasta, QStringLiteral("stat -c %a ZIVo_TEF_DIAL_001.tef")), QByteArray("600\n"));
    const QByteArray conteudo = TesteAmbiente::LeArquivo(backup);
    // Every request takes the next identification: 10:20:30 is 37230 seconds, so the two ATV have
    // 37231 and 37232 and the sale has 37233. The backup must carry the number of the sale, and
    // its lines end in CR LF.
    EXPECT_TRUE(conteudo.startsWith("000-000 = CRT\r\n001-000 = 37233\r\n"));
    // 899-002 is not in the manager's answer given above; it holds the payment code passed to CRT,
    // so that the backup tells how the sale was paid.
    EXPECT_TRUE(conteudo.contains("899-002 = 01\r\n"));
    EXPECT_TRUE(conteudo.contains("012-000 = 123456\r\n"));
    ASSERT_EQ(fTEFD->RespostasPendentes().Count(), 1);
    EXPECT_EQ(fTEFD->RespostasPendentes()[0]->NSU(), QStringLiteral("123456"));
    // The pending entry remembers both files, the manager's response and the backup. The response
    // file also stays on disk while the sale is pending.
    EXPECT_EQ(fTEFD->RespostasPendentes()[0]->ArqRespPendente(), Resp);
    EXPECT_EQ(fTEFD->RespostasPendentes()[0]->ArqBackup(), backup);
    EXPECT_TRUE(QFileInfo::exists(CaminhoLocal(Resp)));
    EXPECT_FALSE(fDial->AguardandoResposta());
}

// A status file whose identification is not that of the request must not count as a sign of life:
// ATV fails just as it would without a usable answer.
TEST_F(ClienteTEF, StatusDeOutraRequisicao)
{
    fTEFD->Inicializar(gpTefDial);
    // Queued after Inicializar, because start-up sends an ATV of its own that would meet the wrong
    // answer first.
    fGerenciador->Responde(QStringLiteral("ATV"), TGerenciadorTEFFalso::acIDErrado);
    EXPECT_EQ(MensagemDe<EZIVoTEFDSTSInvalido>([&] { fTEFD->ATV(); }),
              QStringLiteral("Falha na comunicação com o Gereciador Padrão: TEF_DIAL"));
    // Neither file may stay behind, or the next request could read an answer that is not its own.
    // The request is emptied for the same reason: an empty header shows that nothing is in
    // progress.
    EXPECT_FALSE(QFileInfo::exists(CaminhoLocal(Resp)));
    EXPECT_FALSE(QFileInfo::exists(CaminhoLocal(Sts)));
    EXPECT_EQ(fDial->Req().Header(), QString());
}

TEST_F(ClienteTEF, RespostaAntigaDesprezada)
{
    fTEFD->Inicializar(gpTefDial);
    // The fake leaves a response of another request ahead of the right one. The client has to drop
    // the old one, go on waiting and take the second, which is why ADM still returns true.
    fGerenciador->Responde(QStringLiteral("ADM"), TGerenciadorTEFFalso::acObsoleta,
                           {QStringLiteral("030-000 = OPERACAO CONCLUIDA")});
    EXPECT_TRUE(fTEFD->ADM());
    // One message only: the text of the right response. Nothing of the dropped one is shown to the
    // operator.
    EXPECT_EQ(fEventos->Registros(QStringLiteral("Msg")), QStringList({QStringLiteral("Msg opmOK: OPERACAO CONCLUIDA")}));
    const QStringList log = Log();
    const QStringList desprezado = log.filter(QStringLiteral("Arquivo inválido desprezado"));
    // The drop is logged once, with the client's name, the method, the header being waited for and
    // the file's name, so that it can be traced in the log.
    ASSERT_EQ(desprezado.size(), 1);
    EXPECT_TRUE(desprezado[0].contains(QStringLiteral("TEF_DIAL LerRespostaRequisicao: ADM, Arquivo inválido desprezado: \"") + Resp + u'"'));
    // Day and month, then the time down to milliseconds. The last digit of the minutes is left
    // open because the waits move the test clock on from 10:20:30; a run that went past 10:29
    // would no longer match.
    const QRegularExpression formato(QStringLiteral("^-- 15/03 10:2\\d:\\d\\d:\\d\\d\\d - "));
    for (const QString& l : log.filter(QStringLiteral("TEF_DIAL ")))
        EXPECT_TRUE(formato.match(l).hasMatch()) << l.toStdString();
    EXPECT_FALSE(QFileInfo::exists(CaminhoLocal(Resp)));
}

// Responses to a card sale of 10,00 on file-based clients, each with what reaches the
// printer: only an approval (009-000 readable as 0) of this request (same header and
// identification) for the amount asked pays; a smaller approval is undone (NCN).
TEST_F(ClienteTEF, SoAprovacaoDaRequisicaoComOValorPedidoChegaAImpressora)
{
    using G = TGerenciadorTEFFalso;
    // First of the two messages for an approval below the amount asked: 003-000 = 750 is 7,50
    // against the 10,00 requested. The second one, in the table, reports the undo.
    const QString diferente =
        QStringLiteral("Msg opmOK: Valor aprovado pelo gerenciador (7,50) diferente do valor solicitado (10,00).\r\n"
                       "A transação será desfeita.");
    // The codes are chosen for conversions that could pass for an approval: "abc" gives 0 when a
    // failed conversion goes unnoticed, and 4294967296 is 2 to the power 32, which becomes 0 when
    // cut to 32 bits. Neither may pay. The refusal 05 shows the manager's text, while the
    // unreadable codes show no message.
    const struct {
        const char* Nome;
        G::TAcao Acao;
        QStringList Extras;
        bool Aprovado;
        QStringList Mensagens;  // opmOK, in order
    } casos[] = {
        {"sem 009", G::acSemCodigo, {}, false, {}},
        {"009 abc", G::acAprova, {QStringLiteral("009-000 = abc")}, false, {}},
        {"009 4294967296", G::acAprova, {QStringLiteral("009-000 = 4294967296")}, false, {}},
        {"recusa", G::acAprova, {QStringLiteral("009-000 = 05"), QStringLiteral("030-000 = TRANSACAO NEGADA")}, false,
         {QStringLiteral("Msg opmOK: TRANSACAO NEGADA")}},
        {"resposta atrasada de outra requisicao", G::acObsoleta, {QStringLiteral("009-000 = 05")}, false, {}},
        {"aprovado valor menor", G::acAprova, {QStringLiteral("003-000 = 750"), QStringLiteral("012-000 = 999")}, false,
         {diferente, QStringLiteral("Msg opmOK: Última Transação TEF foi cancelada\r\n\r\nNSU: 999\r\nValor: 7,50")}},
        {"aprovado", G::acAprova, {QStringLiteral("012-000 = 123")}, true, {}},
    };
    // The same cases run on three clients that work through files, since the rule belongs to the
    // base they share and not to one manager.
    const struct {
        TZIVoTEFDClass* Cliente;
        TZIVoTEFDTipo Tipo;
    } clientes[] = {{fTEFD->TEFDial(), gpTefDial}, {fTEFD->TEFDisc(), gpTefDisc}, {fTEFD->TEFHiper(), gpHiperTef}};
    fTEFD->SetAutoFinalizarCupom(false);
    // With automatic payment on, an approval reaches the printer as a Pagamento event, which is
    // what the cases count. Left off, the check for no payment would prove nothing.
    fTEFD->SetAutoEfetuarPagamento(true);
    for (const auto& cl : clientes) {
        SCOPED_TRACE(cl.Cliente->Name().toStdString());
        UsaCliente(cl.Cliente);
        fTEFD->Inicializar(cl.Tipo);
        for (const auto& c : casos) {
            SCOPED_TRACE(c.Nome);
            fEventos->Registro.clear();
            fEventos->SubTotal = QStringLiteral("10,00");
            // The fake's list of requests grows from case to case, so its size is kept here and
            // just the requests after it are examined.
            const qsizetype antes = fGerenciador->Cabecalhos().size();
            fGerenciador->Responde(QStringLiteral("CRT"), c.Acao, c.Extras);
            EXPECT_EQ(fTEFD->CRT(10, QStringLiteral("01")), c.Aprovado);
            EXPECT_EQ(fEventos->Registros(QStringLiteral("Pagamento")),
                      c.Aprovado ? QStringList{QStringLiteral("Pagamento 01 10,00")} : QStringList());
            EXPECT_EQ(fEventos->Registros(QStringLiteral("Msg opmOK")), c.Mensagens);
            EXPECT_EQ(fTEFD->RespostasPendentes().Count(), c.Aprovado ? 1 : 0);
            const QStringList pedidos = fGerenciador->Cabecalhos().mid(antes);
            // Two messages occur in one case of the table, the smaller approval, so that count
            // stands for "an undo is expected". A new case with two messages would need its own
            // flag here.
            EXPECT_EQ(pedidos.contains(QStringLiteral("NCN")), c.Mensagens.size() == 2);
            // The approved case leaves its sale pending. Without this the next client would start
            // with one entry in the list, and both the count and the balance to pay would be off.
            fTEFD->RespostasPendentes().Clear();
        }
    }
}

// An approval in a response file larger than the cap is not read: the sale fails with the
// file's message and nothing reaches the printer.
TEST_F(ClienteTEF, RespostaGrandeDemaisNaoAprova)
{
    fTEFD->SetAutoFinalizarCupom(false);
    fTEFD->SetAutoEfetuarPagamento(true);
    fTEFD->Inicializar(gpTefDial);
    fEventos->SubTotal = QStringLiteral("10,00");
    // The text of 029-001 alone has as many characters as the cap; the field's name, the quotes
    // and the other lines take the file over it.
    fGerenciador->Responde(QStringLiteral("CRT"), TGerenciadorTEFFalso::acAprova,
                           {QStringLiteral("029-001 = \"") + QString(int(TZIVoTEFDArquivo::TamanhoMaximo), u'x') + u'"'});
    EXPECT_EQ(MensagemDe<EZIVoTEFDArquivo>([&] { fTEFD->CRT(10, QStringLiteral("01")); }),
              QStringLiteral("Arquivo: \r\n") + Resp + QStringLiteral("\r\nmaior que 1048576 bytes"));
    EXPECT_TRUE(fEventos->Registros(QStringLiteral("Pagamento")).isEmpty());
    // The approval inside the file leaves no trace: no payment, no pending entry, and the waiting
    // flag is down although CRT ended in an exception.
    EXPECT_EQ(fTEFD->RespostasPendentes().Count(), 0);
    EXPECT_FALSE(fDial->AguardandoResposta());
}

TEST_F(ClienteTEF, GerenciadorInativoSemAtivacao)
{
    fGerenciador->SetAtivo(false);
    // With automatic activation off, a silent manager leads straight to the exception; otherwise
    // the client would warn the operator and try to start the program, as in
    // GerenciadorAtivadoAutomaticamente.
    fDial->SetAutoAtivarGP(false);
    const qint64 antes = RelogioTeste().TempoDormido();
    EXPECT_EQ(MensagemDe<EZIVoTEFDGPNaoResponde>([&] { fTEFD->Inicializar(gpTefDial); }),
              QStringLiteral("O gerenciador padrão TEF_DIAL não está ativo !"));
    // Time slept on the test clock, so the wait costs no real time. The lower bound proves that
    // the whole status wait of seven seconds was used, the upper one that it was not repeated.
    const qint64 dormido = RelogioTeste().TempoDormido() - antes;
    EXPECT_GE(dormido, 7000);
    EXPECT_LT(dormido, 8000);
    EXPECT_FALSE(fDial->Inicializado());
    // An empty record shows that neither the printer nor the operator was called: the exception is
    // the sole sign of the failure.
    EXPECT_TRUE(fEventos->Registro.isEmpty());
}

// Start-up with three backups on disk, the middle one already confirmed. What is asked of the
// manager depends on 899-001, and the order of the requests is part of the check.
TEST_F(ClienteTEF, PendentesDesfeitosNaInicializacao)
{
    GravaBackup(1, LinhasBackup("CRT", 1, "NSU001", false));
    GravaBackup(2, LinhasBackup("CRT", 2, "NSU002", true));
    GravaBackup(3, LinhasBackup("CRT", 3, "NSU003", false));
    fTEFD->Inicializar(gpTefDial);
    // The two unconfirmed sales come first, each with NCN, from the last backup to the first: 3,
    // then 1. The confirmed sale, number 2, follows with a CNC, though its backup lies between
    // them.
    ASSERT_EQ(SemATV(*fGerenciador), QStringList({QStringLiteral("NCN"), QStringLiteral("NCN"), QStringLiteral("CNC")}));
    QStringList nsus;
    // Campo() takes positions in the full list of requests, so the ATV are skipped here by their
    // header; an index into the result of SemATV would point at the wrong request.
    for (int i = 0; i < fGerenciador->Recebidas().size(); ++i)
        if (fGerenciador->Campo(i, QStringLiteral("000-000")) != QLatin1String("ATV"))
            nsus << fGerenciador->Campo(i, QStringLiteral("012-000"));
    EXPECT_EQ(nsus, QStringList({QStringLiteral("NSU003"), QStringLiteral("NSU001"), QStringLiteral("NSU002")}));
    // A backup is removed once its transaction is settled, so the next start does not undo it
    // again.
    for (int n = 1; n <= 3; ++n)
        EXPECT_FALSE(QFileInfo::exists(Backup(n))) << n;
    EXPECT_EQ(fEventos->Registros(QStringLiteral("Msg opmOK: Última Transação TEF foi cancelada")).size(), 2);
    EXPECT_TRUE(fEventos->Registro.contains(
        QStringLiteral("Msg opmOK: Última Transação TEF foi cancelada\r\n\r\nRede: REDE\r\nNSU: NSU003\r\nValor: 10,00")));
}

TEST_F(ClienteTEF, BackupRecusadoFicaParaOutraInicializacao)
{
    GravaBackup(1, LinhasBackup("CRT", 1, "NSU001", false));
    // Five wrong answers are more than will be used. Three NCN are sent and the client gives up,
    // so the limit seen below comes from the client and not from the fake running out of bad
    // answers.
    for (int i = 0; i < 5; ++i)
        fGerenciador->Responde(QStringLiteral("NCN"), TGerenciadorTEFFalso::acIDErrado);
    fTEFD->Inicializar(gpTefDial);
    EXPECT_EQ(SemATV(*fGerenciador), QStringList(3, QStringLiteral("NCN")));
    // The sale is still open with the manager, so its backup has to survive for a later start.
    // Inicializar itself does not fail because of it.
    EXPECT_TRUE(QFileInfo::exists(Backup(1)));
}

TEST_F(ClienteTEF, RespostaFFApagadaNaInicializacao)
{
    // A response file found at start-up with one of these two codes is deleted without any request
    // to the manager.
    for (const char* status : {"ff", "101"}) {
        TesteAmbiente::EscreveArquivo(CaminhoLocal(Resp), QByteArray("000-000 = CRT\r\n001-000 = 4\r\n009-000 = ") + status +
                                                            "\r\n999-999 = 0\r\n");
        // Inicializar must run its start-up work again on each pass, so the client is taken out of
        // the initialised state first. On the first pass it has not been initialised yet.
        fTEFD->DesInicializar(gpTefDial);
        fTEFD->Inicializar(gpTefDial);
        EXPECT_FALSE(QFileInfo::exists(CaminhoLocal(Resp))) << status;
    }
    EXPECT_EQ(SemATV(*fGerenciador), QStringList());
    // any other status is a transaction to undo
    TesteAmbiente::EscreveArquivo(CaminhoLocal(Resp), "000-000 = CRT\r\n001-000 = 4\r\n009-000 = 0\r\n012-000 = 77\r\n999-999 = 0\r\n");
    fTEFD->DesInicializar(gpTefDial);
    fTEFD->Inicializar(gpTefDial);
    // The same file with 009-000 = 0 is an approval nobody confirmed, so it leads to an NCN.
    EXPECT_EQ(SemATV(*fGerenciador), QStringList({QStringLiteral("NCN")}));
}

TEST_F(ClienteTEF, ComprovanteAdministrativoEmRelatorioGerencial)
{
    fTEFD->Inicializar(gpTefDial);
    const QStringList comprovante{QStringLiteral("028-000 = 2"), QStringLiteral("029-001 = L1"), QStringLiteral("029-002 = L2")};
    // "L" is a free printer: with no receipt open, the slip goes out in a management report of its
    // own.
    fEventos->Estado = QStringLiteral("L");
    fGerenciador->Responde(QStringLiteral("ADM"), TGerenciadorTEFFalso::acAprova, comprovante);
    EXPECT_TRUE(fTEFD->ADM());
    // The three groups are joined by kind and not by time: the report is opened and closed in the
    // first group, although the copies of the second are printed between those steps.
    EXPECT_EQ(fEventos->Registros(QStringLiteral("ECF")) + fEventos->Registros(QStringLiteral("ImprimeVia")) +
                  fEventos->Registros(QStringLiteral("Msg")),
              QStringList({QStringLiteral("ECF opeAbreGerencial"), QStringLiteral("ECF opePulaLinhas"),
                           QStringLiteral("ECF opeFechaGerencial"), QStringLiteral("ImprimeVia trGerencial 1: L1|L2"),
                           QStringLiteral("ImprimeVia trGerencial 2: L1|L2"),
                           QStringLiteral("Msg opmDestaqueVia: Destaque a 2ª Via")}));
    // The confirmation follows a successful print. After it the transaction is settled, so the
    // backup and the pending entry are gone.
    EXPECT_EQ(SemATV(*fGerenciador), QStringList({QStringLiteral("ADM"), QStringLiteral("CNF")}));
    EXPECT_FALSE(QFileInfo::exists(Backup(1)));
    EXPECT_EQ(fTEFD->RespostasPendentes().Count(), 0);
    // The keyboard is locked during the print and released at the end; a maximum of 1 shows that
    // the locks do not nest.
    EXPECT_EQ(fEventos->Bloqueios, 0);
    EXPECT_EQ(fEventos->MaximoBloqueios, 1);

    // printing fails and the operator gives up: undone, raised, keyboard released
    fEventos->Registro.clear();
    // 0 is a failed print. No answer is queued for the question that follows, so the fake operator
    // does not ask for a retry.
    fEventos->RetornosImprimeVia = {0};
    fGerenciador->Responde(QStringLiteral("ADM"), TGerenciadorTEFFalso::acAprova, comprovante);
    EXPECT_EQ(MensagemDe<EZIVoTEFDECF>([&] { fTEFD->ADM(); }), QStringLiteral("Impressão de Relatório Falhou"));
    // The first two requests, ADM and CNF, belong to the successful half above and are skipped.
    // The failed slip ends in NCN where the printed one ended in CNF.
    EXPECT_EQ(SemATV(*fGerenciador).mid(2), QStringList({QStringLiteral("ADM"), QStringLiteral("NCN")}));
    EXPECT_TRUE(fEventos->Registro.contains(QStringLiteral("Msg opmYesNo: Erro na impressão.\r\nDeseja tentar novamente ?")));
    EXPECT_FALSE(QFileInfo::exists(Backup(1)));
    EXPECT_EQ(fEventos->Bloqueios, 0);
}

TEST_F(ClienteTEF, ValidacaoDoPagamento)
{
    // The balance is the first value less the second: 150,00 - 100,00 = 50,00. The limits in the
    // table are built around it, and it is checked after the loop.
    fEventos->SubTotal = QStringLiteral("150,00");
    fEventos->TotalAPagar = QStringLiteral("100,00");
    // With change up to 10,00 the limit is 50,00 + 10,00 = 60,00; 60,01 still passes and 60,02
    // does not. Without change 50,00 passes and 50,01 fails. 0,004 is less than half a cent and
    // counts as no value. In the last case 10,00 would fit the balance, but a free printer has no
    // sale to pay.
    const struct {
        const char* Estado;
        double Troco;
        double Valor;
        const char* Erro;
    } casos[] = {
        {"V", 10, 60.00, ""},
        {"P", 10, 60.01, ""},
        {"V", 10, 60.02, "Operação TEF permite Troco Máximo de R$ 10,00"},
        {"N", 0, 50.00, ""},
        {"V", 0, 50.01, "Operação TEF deve ser limitada ao Saldo restante a Pagar"},
        {"V", 0, 0.004, "Valor inválido"},
        {"L", 0, 10.00, "ECF deve estar em Estado de \"Venda\", \"Pagamento\" ou \"Não Fiscal\""},
    };
    for (const auto& c : casos) {
        fEventos->Estado = QString::fromLatin1(c.Estado);
        fTEFD->SetTrocoMaximo(c.Troco);
        const QString erro = MensagemDe<EZIVoTEFDErro>([&] { fDial->ValidarTransacaoPagamento(c.Valor); });
        // An empty text in the table means that no exception is expected, for which MensagemDe
        // returns its own marker.
        EXPECT_EQ(erro, *c.Erro ? QString::fromUtf8(c.Erro) : QStringLiteral("<sem exceção>")) << c.Valor;
    }
    EXPECT_DOUBLE_EQ(fTEFD->RespostasPendentes().SaldoAPagar(), 50.00);

    // several cards: the last one allowed must pay exactly what is left
    fEventos->Estado = QStringLiteral("V");
    fTEFD->SetTrocoMaximo(0);
    // The limit of two cards, with one already pending, makes the next card the last. It must then
    // close the balance.
    fTEFD->SetMultiplosCartoes(true);
    fTEFD->SetNumeroMaximoCartoes(2);
    auto* pendente = new TZIVoTEFDRespTXT;
    pendente->Conteudo().SetConteudo({QStringLiteral("003-000 = 2000")});
    // Setting the lines does not fill the properties; this call does. Without it the 20,00 would
    // not be taken off the balance, which is now 50,00 - 20,00 = 30,00: so 10,00 is refused below
    // and 30,00 is accepted.
    pendente->ConteudoToProperty();
    fTEFD->RespostasPendentes().Add(pendente);
    EXPECT_EQ(MensagemDe<EZIVoTEFDErro>([&] { fDial->ValidarTransacaoPagamento(10.00); }),
              QStringLiteral("Multiplos Cartões Limitado a 2 operações.\r\nEsta Operação TEF deve ser igual ao Saldo a Pagar"));
    EXPECT_EQ(MensagemDe<EZIVoTEFDErro>([&] { fDial->ValidarTransacaoPagamento(30.00); }), QStringLiteral("<sem exceção>"));
    // An empty response adds no value but counts as an operation. With two pending the limit is
    // reached, and even the exact balance of 30,00 is refused.
    fTEFD->RespostasPendentes().Add(new TZIVoTEFDRespTXT);
    EXPECT_EQ(MensagemDe<EZIVoTEFDErro>([&] { fDial->ValidarTransacaoPagamento(30.00); }),
              QStringLiteral("Multiplos Cartões Limitado a 2 operações."));
}

TEST_F(ClienteTEF, EsperaDaRespostaSoTerminaPelaAplicacao)
{
    fTEFD->Inicializar(gpTefDial);
    QStringList chamadas;
    // The handler is called over and over during a wait, so just the first call and the closing -1
    // are kept. Interromper looks at the file's name as well, so that a status wait is not cut
    // short by it.
    fTEFD->OnAguardaResp = [&](const QString& Arquivo, int Segundos, bool& Interromper) {
        // the first call of each wait and its end
        if (Segundos < 0 || chamadas.isEmpty() || chamadas.last().endsWith(QLatin1String(" -1")))
            chamadas << Arquivo + u' ' + QString::number(Segundos);
        // the operator gives up after ten minutes
        Interromper = Arquivo == Resp && Segundos >= 600;
    };
    // The fake accepts the request but gives no response. The client sets no limit of its own for
    // this wait; it ends because the handler asks for it after 600 seconds of the test clock.
    fGerenciador->Responde(QStringLiteral("ADM"), TGerenciadorTEFFalso::acSemResposta);
    EXPECT_EQ(MensagemDe<EZIVoTEFDArquivo>([&] { fTEFD->ADM(); }),
              QStringLiteral("Arquivo: \r\n") + Resp + QStringLiteral("\r\nnão encontrado"));
    // status waits (ATV, ADM): seconds left, then -1; response wait: seconds elapsed, then -1
    EXPECT_EQ(chamadas.filter(QStringLiteral("intpos")),
              QStringList({Sts + QStringLiteral(" 6"), Sts + QStringLiteral(" -1"), Sts + QStringLiteral(" 6"),
                           Sts + QStringLiteral(" -1"), Resp + QStringLiteral(" 0"),
                           Resp + QStringLiteral(" -1")}));
    // Giving up must leave the client idle again, or the next operation would find it still
    // waiting.
    EXPECT_FALSE(fDial->AguardandoResposta());
    EXPECT_EQ(fTEFD->EstadoResp(), respNenhum);
}

TEST_F(ClienteTEF, CapacidadesDaAutomacao)
{
    // Field 706 is a sum: 1 for saque, 2 for desconto, and 192 for reajuste and extended NSU
    // together, so the second case gives 1 + 2 + 192 = 195. With nothing supported the field stays
    // blank. With automatic payment on, saque or desconto alone is still declared, but the case
    // that has every capability leaves the field blank.
    const struct {
        bool Auto, Saque, Desconto, Reajuste, NSU;
        const char* Campo706;
    } casos[] = {
        {false, true, true, false, false, "3"},  {false, true, true, true, true, "195"}, {false, false, false, false, false, ""},
        {true, true, false, false, false, "1"},  {true, false, true, false, false, "2"},  {true, true, true, true, true, ""},
    };
    fTEFD->Identificacao().SetRazaoSocial(QStringLiteral("LOJA"));
    for (const auto& c : casos) {
        fTEFD->SetAutoEfetuarPagamento(c.Auto);
        fTEFD->SetSuportaSaque(c.Saque);
        fTEFD->SetSuportaDesconto(c.Desconto);
        fTEFD->SetSuportaReajusteValor(c.Reajuste);
        fTEFD->SetSuportaNSUEstendido(c.NSU);
        // The request is emptied before it is filled, otherwise the 706 of the case before could
        // remain and hide a blank one.
        fDial->Req().Clear();
        fDial->IncluirDadosAutomacao();
        EXPECT_EQ(fDial->Req().Conteudo().LeInformacao(706, 0).AsString().trimmed(), QString::fromLatin1(c.Campo706));
        // The company name goes into 716 whatever the capabilities are, also when 706 is blank.
        EXPECT_EQ(fDial->Req().Conteudo().LeInformacao(716, 0).AsString(), QStringLiteral("LOJA"));
    }
}

TEST_F(ClienteTEF, GerenciadorAtivadoAutomaticamente)
{
    // the manager's program, at its Windows name below the drive root, starts the fake
    const QString programa = CaminhoLocal(QStringLiteral("C:\\TEF_DIAL\\tef_dial.exe"));
    const QString marcador = CaminhoLocal(QStringLiteral("C:\\TEF_DIAL\\ativo"));
    // A marker left by an earlier run would make the fake active before the program is started.
    TesteAmbiente::Apaga(marcador);
    // The program is a small script that creates the marker beside itself; the fake becomes active
    // when it sees that file.
    TesteAmbiente::EscreveArquivo(programa, "#!/bin/sh\ntouch \"$(dirname \"$0\")/ativo\"\n");
    // The script needs the execute permission, or the client could not start it.
    QFile::setPermissions(programa, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    fGerenciador->SetAtivo(false);
    fGerenciador->AtivaComArquivo(marcador);
    // The client gets the Windows name, while the script was written at the local path this name
    // maps to.
    fDial->SetGPExeName(QStringLiteral("C:\\TEF_DIAL\\tef_dial.exe"));

    fTEFD->Inicializar(gpTefDial);
    EXPECT_TRUE(fGerenciador->Ativo());
    EXPECT_EQ(fEventos->Registros(QStringLiteral("Msg")),
              QStringList({QStringLiteral("Msg opmOK: O Gerenciador Padrão não está ativo e será ativado automaticamente!")}));
    // the manager, once up, also takes the request that was waiting for it
    EXPECT_EQ(fGerenciador->Cabecalhos(), QStringList({QStringLiteral("ATV"), QStringLiteral("ATV")}));
    EXPECT_TRUE(fDial->Inicializado());

    // without a program name it cannot be started
    fDial->SetGPExeName(QString());
    EXPECT_EQ(MensagemDe<EZIVoTEFDErro>([&] { fDial->AtivarGP(); }),
              QStringLiteral("Nome do executável do Gerenciador Padrão não definido"));
}

TEST_F(ClienteTEF, PendentesConfirmadosQuandoOCupomFechou)
{
    // The answer of the printer decides at start-up: "L", a free printer, means that the receipt
    // was closed, so both sales are confirmed and the operator is told to reprint. With a sale
    // still open they are undone.
    const struct {
        const char* Estado;
        QStringList Pedidos;
        bool Aviso;
    } casos[] = {
        {"L", {QStringLiteral("CNF"), QStringLiteral("CNF")}, true},
        {"V", {QStringLiteral("NCN"), QStringLiteral("NCN")}, false},
        {"X", {QStringLiteral("NCN"), QStringLiteral("NCN")}, false},  // no valid answer counts as "O"
    };
    fTEFD->SetConfirmarAntesDosComprovantes(true);
    // -1 tells "not called" apart from a call with an empty list, which would give 0.
    int confirmadas = -1;
    // The count is taken inside the event, while the list still holds the confirmed sales. After
    // Inicializar the list is empty, so a count taken there would show nothing.
    fTEFD->OnDepoisConfirmarTransacoes = [&](TZIVoTEFDRespostasPendentes* P) { confirmadas = P->Count(); };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Estado);
        GravaBackup(1, LinhasBackup("CRT", 1, "NSU001", false));
        GravaBackup(2, LinhasBackup("CRT", 2, "NSU002", false));
        fEventos->Registro.clear();
        fEventos->Estado = QString::fromLatin1(c.Estado);
        confirmadas = -1;
        const int antes = int(fGerenciador->Recebidas().size());
        // The client stays initialised from the case before, so it is reset to have the new
        // backups looked at.
        fTEFD->DesInicializar(gpTefDial);
        fTEFD->Inicializar(gpTefDial);
        // The list goes on growing over the cases, hence just its last two requests are compared.
        EXPECT_EQ(SemATV(*fGerenciador).mid(SemATV(*fGerenciador).size() - 2), c.Pedidos);
        // Two cases in a row expect NCN, NCN, so the tail alone could be that of the case before;
        // this shows that new requests were received.
        EXPECT_GT(fGerenciador->Recebidas().size(), antes);
        EXPECT_FALSE(QFileInfo::exists(Backup(1)));
        EXPECT_FALSE(QFileInfo::exists(Backup(2)));
        const QString aviso = QStringLiteral("Msg opmOK: Transação TEF efetuada.\r\nFavor reimprimir último Cupom.\r\n"
                                             "NSU: NSU001\r\nNSU: NSU002\r\n\r\n(Para Cielo utilizar os 6 últimos dígitos.)");
        EXPECT_EQ(fEventos->Registro.contains(aviso), c.Aviso);
        EXPECT_EQ(confirmadas, c.Aviso ? 2 : -1);
        EXPECT_EQ(fTEFD->RespostasPendentes().Count(), 0);
    }
}
