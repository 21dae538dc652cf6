// The TicketCar client against the fake manager: the request of the item paid, the
// manager started for each request, the return file and the receipt lines.
#include "Ambiente.h"
#include "ClienteTEFTeste.h"

#include "Caminhos.h"
#include "GerenciadoresProprios.h"
#include "Processos.h"
#include "RelogioTeste.h"
#include "ZIVoTEFDTicketCar.h"

#include <QFileInfo>

namespace {

// Replaces the base fixture's manager with the TicketCar fake and records program starts instead
// of performing them. The sale data and the clock are fixed, so a request can be compared byte by
// byte.
class TicketCar : public ClienteTEF {
protected:
    void SetUp() override
    {
        // The base fixture must be set up first, because the component, the events and the manager
        // used below come from it.
        ClienteTEF::SetUp();
        TesteAmbiente::Apaga(CaminhoLocal(QStringLiteral("C:\\TCS")));
        // The old manager is destroyed before the new one is constructed, so the two never exist
        // together. fGerenciador owns the new one, and fTicket is only a typed pointer to it.
        fGerenciador.reset();
        fTicket = new TGerenciadorTicketCarFalso;
        fGerenciador.reset(fTicket);
        // The call returns the previous executor, which TearDown puts back. The lambda captures
        // this fixture and must not stay installed after it is gone.
        fAnterior = InstalaExecutorProgramas([this](const QString& Programa, const QString& Parametros, bool) {
            fProgramas << Programa + u'|' + Parametros;
            return true;
        });
        fCli = static_cast<TZIVoTEFDTicketCar*>(fTEFD->TEFTicketCar());
        fCli->SetArqLOG(fPasta + QStringLiteral("/LOG.TXT"));
        // The handler fills the item through its reference parameters. 1.5 units at 3.459 make
        // 5.1885, which rounds to the 5,19 used as subtotal and as the amount paid.
        fCli->OnObtemDadosVenda = [](int& GNF, int& COO, int& CNF, int& Produto, int& ProdServ, int& ISS, int& Totalizador,
                                     QString& CodTCS, QString& Descricao, double& Quantidade, double& Desconto,
                                     double& Unitario) {
            GNF = 7;
            COO = 1234;
            CNF = 8;
            Produto = 55;
            ProdServ = 1;
            ISS = 0;
            Totalizador = 3;
            CodTCS = QStringLiteral("GAS");
            Descricao = QStringLiteral("GASOLINA COMUM");
            Quantidade = 1.5;
            Desconto = 0.1;
            Unitario = 3.459;
        };
        fTEFD->SetAutoFinalizarCupom(false);
        fTEFD->Inicializar(gpTicketCar);
        // The clock is fixed after Inicializar, so the start-up cannot shift it. 14:30:05 is 14 *
        // 3600 + 30 * 60 + 5 = 52205 seconds, the value expected in field 501-000.
        RelogioTeste().Ajusta(QDateTime(TRelogioTeste::Inicio().date(), QTime(14, 30, 5)));
        fEventos->SubTotal = QStringLiteral("5,19");
    }
    void TearDown() override
    {
        // The base is taken down while the recording executor is still installed, so a program
        // start during that step would not run a real program.
        ClienteTEF::TearDown();
        InstalaExecutorProgramas(fAnterior);
        TesteAmbiente::Apaga(CaminhoLocal(QStringLiteral("C:\\TCS")));
    }

    TGerenciadorTicketCarFalso* fTicket = nullptr;
    TZIVoTEFDTicketCar* fCli = nullptr;
    TExecutorProgramas fAnterior;
    // Each start is kept as program|parameters; with no parameters the entry ends at the bar.
    QStringList fProgramas;
};

}  // namespace

// A sale is sent with its item, the answer becomes a pending response, and the later confirmation
// does not reach the manager.
TEST_F(TicketCar, VendaEnviaOItemEViraPendente)
{
    fTicket->Aprova({"514-000 = 2", "515-001 = \"TICKET CAR\"", "515-002 = \"VALOR: 5,19\"", "516-000 = 99"});
    ASSERT_TRUE(fTEFD->CRT(5.19, QStringLiteral("04"), QStringLiteral("1234")));

    ASSERT_EQ(fTicket->Recebidas().size(), 1);
    // Numbers are sent as integers with different scales: quantity 1.5 as 150, discount 0.1 as 10
    // and amount 5.19 as 519, but the unit price 3.459 as 3459 because it has three decimals.
    EXPECT_EQ(fTicket->RecebidasBrutas()[0],
              QByteArray("500-000 = CRT\r\n501-000 = 52205\r\n502-000 = 0\r\n503-000 = 7\r\n504-000 = 1234\r\n"
                         "505-000 = 0\r\n506-000 = GAS\r\n507-000 = 150\r\n508-000 = 10\r\n509-000 = 55\r\n"
                         "509-001 = GASOLINA COMUM\r\n510-000 = 519\r\n518-000 = 1\r\n519-000 = 3459\r\n"
                         "520-000 = 0\r\n521-000 = 8\r\n522-000 = 3\r\n999-999 = 0\r\n"));
    EXPECT_EQ(fProgramas, QStringList({"C:\\TCS\\tcs.exe|"}));
    // The request, the answer and the return file must all be gone after the exchange, so that the
    // next request cannot pick up an old one.
    for (const char* f : {"C:\\TCS\\TX\\INTTCS.001", "C:\\TCS\\RX\\INTTCS.001", "C:\\TCS\\RX\\INTTCS.RET"})
        EXPECT_FALSE(QFileInfo::exists(CaminhoLocal(QLatin1String(f)))) << f;

    ASSERT_EQ(fTEFD->RespostasPendentes().Count(), 1);
    TZIVoTEFDResp& r = *fTEFD->RespostasPendentes()[0];
    EXPECT_NE(dynamic_cast<TZIVoTEFDRespTicketCar*>(&r), nullptr);
    EXPECT_EQ(r.ImagemComprovante1aVia(), QStringList({"TICKET CAR", "VALOR: 5,19"}));
    // This manager sends a single set of lines, which serves for both copies, without the
    // surrounding quotes.
    EXPECT_EQ(r.ImagemComprovante2aVia(), r.ImagemComprovante1aVia());
    // The answer contains no transaction number. The one expected here is the time of the sale,
    // 14:30:05.
    EXPECT_EQ(r.NSU(), QStringLiteral("143005"));
    EXPECT_EQ(r.ModalidadePagtoDescrita(), QStringLiteral("T.E.F."));
    EXPECT_EQ(r.DocumentoVinculado(), QStringLiteral("1234"));
    EXPECT_EQ(r.TextoEspecialOperador(), QString());
    EXPECT_DOUBLE_EQ(r.ValorTotal(), 5.19);
    // The manager's own lines travel with the response.
    EXPECT_EQ(r.Conteudo().LeInformacao(516, 0).AsString(), QStringLiteral("99"));
    EXPECT_EQ(r.TipoGP(), gpTicketCar);

    // Confirming and undoing send nothing to this manager.
    fTEFD->ConfirmarTransacoesPendentes();
    EXPECT_EQ(fTicket->Recebidas().size(), 1);
}

// A partial approval: the manager's answer gives, in its amount field (510-000, cents),
// less than was asked. Nothing is kept or registered.
TEST_F(TicketCar, AprovacaoDeOutroValorDesfeita)
{
    fTicket->Aprova({"514-000 = 1", "515-001 = \"TICKET CAR\"", "510-000 = 300"});
    EXPECT_FALSE(fTEFD->CRT(5.19, QStringLiteral("04"), QStringLiteral("1234")));
    // value(0) gives an empty string when there is no message, so a missing message fails the
    // comparison instead of reading past the end of the list.
    EXPECT_EQ(fEventos->Registros("Msg opmOK").value(0),
              "Msg opmOK: Valor aprovado pelo gerenciador (3,00) diferente do valor solicitado (5,19).\r\n"
              "A transação será desfeita.");
    EXPECT_TRUE(fTEFD->RespostasPendentes().Vazia());

    // The same answer with 519 cents is accepted. An answer without 510-000 is accepted as well,
    // as in the sale test above.
    fTicket->Aprova({"514-000 = 1", "515-001 = \"TICKET CAR\"", "510-000 = 519"});
    EXPECT_TRUE(fTEFD->CRT(5.19, QStringLiteral("04"), QStringLiteral("1234")));
    ASSERT_EQ(fTEFD->RespostasPendentes().Count(), 1);
    EXPECT_DOUBLE_EQ(fTEFD->RespostasPendentes()[0]->ValorTotal(), 5.19);
}

// Neither a refusal nor silence may escape as an error with a message. A refusal shows the
// manager's own text to the operator, while silence shows nothing.
TEST_F(TicketCar, ManagerRecusaOuNaoResponde)
{
    fTicket->Recusa(5, QStringLiteral("CARTAO BLOQUEADO"));
    EXPECT_EQ(MensagemDe<EZIVoTEFDErro>([&] { fTEFD->CRT(5.19, QStringLiteral("04")); }), QString());
    EXPECT_EQ(fEventos->Registros("Msg"), QStringList({"Msg opmOK: CARTAO BLOQUEADO"}));

    fEventos->Registro.clear();
    fTicket->SemResposta();
    EXPECT_EQ(MensagemDe<EZIVoTEFDErro>([&] { fTEFD->CRT(5.19, QStringLiteral("04")); }), QString());
    EXPECT_TRUE(fEventos->Registros("Msg").isEmpty());
    EXPECT_TRUE(fTEFD->RespostasPendentes().Vazia());
    // The unanswered request has to be withdrawn, or the manager could still process it after the
    // sale has given up on it.
    EXPECT_FALSE(QFileInfo::exists(CaminhoLocal(QStringLiteral("C:\\TCS\\TX\\INTTCS.001"))));
}

// The administrative function has two forms: a plain request holding just the time, and a price
// update whose lines come from the application and which starts the program with /A.
TEST_F(TicketCar, AdministrativaImprimeOComprovante)
{
    const struct {
        bool Atualiza;
        QStringList Linhas;
        const char* Parametros;
    } casos[] = {
        {false, {"500-000 = ADM", "501-000 = 52205", "999-999 = 0"}, ""},
        {true, {"500-000 = ADM", "600-001 = PRODUTO"}, "/A"},
    };
    // The handler is installed for both passes, but its lines are expected only when the price
    // update is on.
    fCli->OnObtemListaProdutos = [](QStringList& Linhas) { Linhas << "500-000 = ADM" << "600-001 = PRODUTO"; };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Parametros);
        fProgramas.clear();
        fEventos->Registro.clear();
        fCli->SetAtualizaPrecos(c.Atualiza);
        // The count before the call is also the index of the request about to be sent, which the
        // comparison below uses.
        const int antes = int(fTicket->Recebidas().size());
        fTicket->Aprova({"514-000 = 1", "515-001 = \"RELATORIO\""});
        EXPECT_TRUE(fTEFD->ADM(gpTicketCar));
        EXPECT_EQ(fTicket->Recebidas().value(antes), c.Linhas);
        EXPECT_EQ(fProgramas, QStringList({QStringLiteral("C:\\TCS\\tcs.exe|") + QLatin1String(c.Parametros)}));
        EXPECT_EQ(fEventos->Registros("ImprimeVia"), QStringList({"ImprimeVia trGerencial 1: RELATORIO"}));
        // No keyboard block and no "IMPRIMINDO..." for this manager.
        EXPECT_TRUE(fEventos->Registros("Bloqueia").isEmpty());
        EXPECT_TRUE(fEventos->Registros("Msg opmExibirMsgOperador").isEmpty());
        // The clock is set back to 14:30:05, so the next pass does not depend on the time spent in
        // this one.
        RelogioTeste().Ajusta(QDateTime(TRelogioTeste::Inicio().date(), QTime(14, 30, 5)));
    }
}

// Without its handler a request cannot be built, so the error names the missing event and nothing
// is sent to the manager.
TEST_F(TicketCar, SemManipuladores)
{
    fCli->OnObtemDadosVenda = nullptr;
    EXPECT_EQ(MensagemDe<EZIVoTEFDErro>([&] { fTEFD->CRT(5.19, QStringLiteral("04")); }),
              QStringLiteral("Evento \"OnObtemDadosVenda\" não programado"));
    // Only the price update needs the product list handler, so it is switched on to reach that
    // error.
    fCli->SetAtualizaPrecos(true);
    EXPECT_EQ(MensagemDe<EZIVoTEFDErro>([&] { fTEFD->ADM(gpTicketCar); }),
              QStringLiteral("Evento \"OnObtemListaProdutos\" não programado"));
    EXPECT_TRUE(fTicket->Recebidas().isEmpty());
    // A cheque is turned down with a plain false, without an exception.
    EXPECT_FALSE(fTEFD->CHQ(5.19, QStringLiteral("04")));
}
