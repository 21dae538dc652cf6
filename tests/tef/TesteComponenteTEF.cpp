// The TEF component: settings, the printer events with their result checks, the
// state and number answers, messages and keyboard.
#include "Caminhos.h"
#include "ClienteTEFTeste.h"
#include "RelogioTeste.h"

#include <QFileInfo>
#include <QObject>
#include <gtest/gtest.h>

// The steps build on the same component: each programs one more event and Inicializar then names
// the next one in line. This fixes the order in which the events are checked; a change of that
// order fails here.
TEST(ComponenteTEF, EventosObrigatorios)
{
    TZIVoTEFD tefd;
    // The first step programs nothing, so that a bare component is tested too. An empty text marks
    // the step at which Inicializar has what it needs.
    const struct {
        std::function<void()> Programa;
        const char* Erro;
    } passos[] = {
        {[&] {}, "Evento \"OnExibeMsg\" não programado"},
        {[&] { tefd.OnExibeMsg = [](TZIVoTEFDOperacaoMensagem, const QString&, int&) {}; }, "Evento \"OnComandaECF\" não programado"},
        {[&] { tefd.OnComandaECF = [](TZIVoTEFDOperacaoECF, TZIVoTEFDResp*, int&) {}; },
         "Evento \"OnComandaECFAbreVinculado\" não programado"},
        {[&] { tefd.OnComandaECFAbreVinculado = [](const QString&, const QString&, double, int&) {}; },
         "Evento \"OnComandaECFImprimeVia\" não programado"},
        {[&] { tefd.OnComandaECFImprimeVia = [](TZIVoTEFDTipoRelatorio, int, const QStringList&, int&) {}; },
         "Evento \"OnInfoECF\" não programado"},
        {[&] { tefd.OnInfoECF = [](TZIVoTEFDInfoECF, QString&) {}; }, ""},
    };
    for (const auto& p : passos) {
        p.Programa();
        EXPECT_EQ(MensagemDe<EZIVoTEFDErro>([&] { tefd.Inicializar(); }),
                  *p.Erro ? QString::fromUtf8(p.Erro) : QStringLiteral("<sem exceção>"));
    }
    // This client asks for one event more than the general check, so it still fails where the call
    // without a client has just passed.
    EXPECT_EQ(MensagemDe<EZIVoTEFDErro>([&] { tefd.Inicializar(gpCliSiTef); }),
              QStringLiteral("Evento \"OnAguardaResp\" não programado"));
    // the backup folder was made; no client is enabled, so nothing else happened
    EXPECT_TRUE(QFileInfo(CaminhoLocal(tefd.PathBackup())).isDir());
}

TEST(ComponenteTEF, ClienteSoDoComponente)
{
    // A plain QObject as owner is refused in the constructor, so a client cannot exist outside a
    // component.
    QObject outro;
    EXPECT_EQ(MensagemDe<EZIVoTEFDErro>([&] { TZIVoTEFDClassTXT c(&outro); }),
              QStringLiteral("TZIVoTEFDClass deve ser criado por TZIVoTEFD"));
    TZIVoTEFD tefd;
    // The names stand in the order in which the component lists its clients, so moving a client or
    // changing its name fails in the loop below.
    const char* nomes[] = {"TEF_DIAL", "TEFAuttar", "TEF_Disc", "HiperTEF", "CliSiTef", "VeSPague", "TEF_GPU", "Banese",
                           "GoodCard", "FwTEF", "CliDTEF", "PetroCard", "CrediShop", "TicketCar", "ConvCard"};
    ASSERT_EQ(tefd.Clientes().Count(), 15);
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(tefd.Clientes()[i]->Name(), QString::fromLatin1(nomes[i]));
    // A new component already has a client in use, without a call to SetGPAtual.
    EXPECT_EQ(tefd.GPAtual(), gpTefDial);
    EXPECT_EQ(tefd.TEF(), tefd.TEFDial());
    tefd.SetGPAtual(gpConvCard);
    EXPECT_EQ(tefd.TEF()->Tipo(), gpConvCard);
    // gpNenhum does not clear the choice: TEF() goes on returning the last client, so callers
    // still get one.
    tefd.SetGPAtual(gpNenhum);
    EXPECT_EQ(tefd.TEF()->Tipo(), gpConvCard);
}

TEST(ComponenteTEF, RespostasDaImpressora)
{
    TZIVoTEFD tefd;
    TEventosTEF ev(tefd);
    const QString letras = QStringLiteral(
        "Retorno de \"OnInfoEcf( ineEstadoECF, Retorno )\" deve ser:\r\n\"L\" = Livre\r\n\"V\" = Venda de Itens\r\n"
        "\"P\" - Pagamento (ou SubTotal efetuado)\r\n\"C\" ou \"R\" - CDC ou Cupom Vinculado\r\n"
        "\"G\" ou \"R\" - Relatório Gerencial\r\n\"N\" - Recebimento Não Fiscal\r\n\"O\" - Outro");
    // A small letter is accepted and returned as a capital.
    ev.Estado = QStringLiteral("l");
    EXPECT_EQ(tefd.EstadoECF(), QChar(u'L'));
    ev.Estado = QStringLiteral("X");
    EXPECT_EQ(MensagemDe<EZIVoTEFDECF>([&] { tefd.EstadoECF(); }), letras);

    // Comma and point both serve as the decimal sign; where both occur, the point separates
    // thousands, so 1.234,56 is 1234.56. Blanks around the number do not matter. 0,125 comes back
    // with two places, as 0.12. Text that is no number gives the value passed as default, here 0.
    const struct {
        const char* Texto;
        double Valor;
    } numeros[] = {{"12,50", 12.5}, {"12.50", 12.5}, {" 1.234,56 ", 1234.56}, {"0,125", 0.12}, {"abc", 0}};
    for (const auto& n : numeros) {
        ev.TotalAPagar = QString::fromLatin1(n.Texto);
        EXPECT_DOUBLE_EQ(tefd.InfoECFAsDouble(ineTotalAPagar, 0), n.Valor) << n.Texto;
    }
    ev.SubTotal = QStringLiteral("abc");
    // InfoECFSemValor in place of a default means that there is none to fall back on, so the same
    // text "abc" now raises an error that names the information asked for.
    EXPECT_EQ(MensagemDe<EZIVoTEFDErro>([&] { tefd.InfoECFAsDouble(ineSubTotal, InfoECFSemValor); }),
              QStringLiteral("Erro na conversão do Valor Retornado de: OnInfoECF( ineSubTotal)"));

    // a printer that answers nothing: asked after three empty answers
    ev.Estado.clear();
    // No answer is queued for the question, so the operator does not go on and the call ends in
    // the exception.
    EXPECT_EQ(MensagemDe<EZIVoTEFDECF>([&] { tefd.EstadoECF(); }), QStringLiteral("Impressora não responde."));
    EXPECT_EQ(ev.Registros(QStringLiteral("Msg")),
              QStringList({QStringLiteral("Msg opmYesNo: Impressora não responde.\r\nDeseja continuar ?")}));
    // an exception in the handler is offered for retry
    ev.Registro.clear();
    // Counts the calls of the handler below, which fails on the first one and answers on the
    // second. Two calls at the end prove a single retry.
    int chamadas = 0;
    tefd.OnInfoECF = [&](TZIVoTEFDInfoECF, QString& r) {
        if (++chamadas == 1)
            throw Exception(QStringLiteral("porta fechada"));
        r = QStringLiteral("V");
    };
    // 6 is the Yes of a question. It is queued before the call because the question is put inside
    // EstadoECF, as soon as the handler throws.
    ev.SimNao = {6};
    EXPECT_EQ(tefd.EstadoECF(), QChar(u'V'));
    EXPECT_EQ(chamadas, 2);
}

TEST(ComponenteTEF, ResultadoDosEventosDaImpressora)
{
    TZIVoTEFD tefd;
    TEventosTEF ev(tefd);
    // The result left by a handler is read in three ways: -1 is an event that was not handled, 0 a
    // failure, 1 a success. The first two raise, with different texts. Retornos points to the
    // queue of results for the event under test; null stands for the general printer operation,
    // whose results are kept by operation.
    const struct {
        int Retorno;
        std::function<void()> Chamada;
        QList<int>* Retornos;
        const char* Erro;
    } casos[] = {
        {-1, [&] { tefd.ComandarECF(opeFechaCupom); }, nullptr, "Operação [opeFechaCupom] não tratada em \"OnComandaECF\""},
        {0, [&] { tefd.ComandarECF(opeFechaCupom); }, nullptr, "Erro ao executar Operação: [opeFechaCupom]"},
        {-1, [&] { tefd.ECFPagamento(QStringLiteral("01"), 1); }, &ev.RetornosPagamento, "\"OnComandaECFPagamento\" não tratada"},
        {0, [&] { tefd.ECFPagamento(QStringLiteral("01"), 1); }, &ev.RetornosPagamento, "Erro ao executar \"OnComandaECFPagamento\""},
        {-1, [&] { tefd.ECFAbreVinculado(QStringLiteral("1"), QStringLiteral("01"), 1); }, &ev.RetornosAbreVinculado,
         "\"OnComandaECFAbreVinculado\" não tratado"},
        {0, [&] { tefd.ECFImprimeVia(trGerencial, 1, {}); }, &ev.RetornosImprimeVia, "Erro ao executar \"OnComandaECFImprimeVia\""},
        {-1, [&] { tefd.ECFImprimeVia(trGerencial, 1, {}); }, &ev.RetornosImprimeVia, "\"OnComandaECFImprimeVia\" não tratado"},
        {0, [&] { tefd.ECFSubtotaliza(-1); }, &ev.RetornosSubtotaliza, "Erro ao executar \"OnComandaECFSubtotaliza\""},
        {1, [&] { tefd.ECFSubtotaliza(-1.5); }, &ev.RetornosSubtotaliza, ""},
    };
    for (const auto& c : casos) {
        // The result is put in place just before the call, so a case does not use up the result
        // meant for another.
        if (c.Retornos)
            *c.Retornos = {c.Retorno};
        else
            ev.RetornosECF[opeFechaCupom] = {c.Retorno};
        EXPECT_EQ(MensagemDe<EZIVoTEFDECF>(c.Chamada), *c.Erro ? QString::fromUtf8(c.Erro) : QStringLiteral("<sem exceção>"));
    }
    // the subtotal with its event prints the payments after it; without one it is an ECF operation
    EXPECT_EQ(ev.Registro.mid(ev.Registro.size() - 2),
              QStringList({QStringLiteral("Subtotaliza -1,50"), QStringLiteral("ECF opeImprimePagamentos")}));
    // Without their events the two calls differ: the subtotal falls back to a general printer
    // operation, while the payment has nothing to fall back on and raises.
    tefd.OnComandaECFSubtotaliza = nullptr;
    tefd.OnComandaECFPagamento = nullptr;
    tefd.ECFSubtotaliza(0);
    EXPECT_EQ(ev.Registro.last(), QStringLiteral("ECF opeSubTotalizaCupom"));
    EXPECT_EQ(MensagemDe<EZIVoTEFDECF>([&] { tefd.ECFPagamento(QStringLiteral("01"), 1); }),
              QStringLiteral("\"OnComandaECFPagamento\" não tratada"));
}

TEST(ComponenteTEF, Configuracoes)
{
    TZIVoTEFD tefd;
    // 9 and 501 lie just outside the range on either side, and 10 is its lowest accepted value.
    EXPECT_EQ(MensagemDe<EZIVoTEFDErro>([&] { tefd.SetEsperaSleep(9); }), QStringLiteral("Valor mínimo de EsperaSleep deve ser: 10"));
    EXPECT_EQ(MensagemDe<EZIVoTEFDErro>([&] { tefd.SetEsperaSleep(501); }), QStringLiteral("Valor máximo de EsperaSleep deve ser: 500"));
    tefd.SetEsperaSleep(10);
    EXPECT_EQ(tefd.EsperaSleep(), 10);

    // settings handed on only to the clients still holding the component's value
    tefd.TEFDisc()->SetNumVias(3);
    // The component starts with 2 copies. TEFDisc has 3 by now, which differs, so it counts as the
    // client's own choice and stays; TEFDial still has 2 and takes the 1.
    tefd.SetNumVias(1);
    EXPECT_EQ(tefd.TEFDial()->NumVias(), 1);
    EXPECT_EQ(tefd.TEFDisc()->NumVias(), 3);
    EXPECT_EQ(tefd.TEFCliSiTef()->NumVias(), 2);  // not a text-file client
    // Same rule for the status wait: the client changed beforehand keeps 20 and the untouched one
    // follows to 9.
    tefd.TEFHiper()->SetEsperaSTS(20);
    tefd.SetEsperaSTS(9);
    EXPECT_EQ(tefd.TEFDial()->EsperaSTS(), 9);
    EXPECT_EQ(tefd.TEFHiper()->EsperaSTS(), 20);
    tefd.TEFDisc()->SetArqLOG(QStringLiteral("34"));
    tefd.SetArqLOG(QStringLiteral("LOG.TXT"));
    // The log name reaches this client too, unlike the number of copies, which is handed to
    // text-file clients.
    EXPECT_EQ(tefd.TEFCliSiTef()->ArqLOG(), QStringLiteral("LOG.TXT"));
    EXPECT_EQ(tefd.TEFDisc()->ArqLOG(), QStringLiteral("34"));

    // Blanks are removed before the cut to eight characters; in the other order the leading blank
    // would take a place and the H would be lost.
    tefd.Identificacao().SetSoftwareHouse(QStringLiteral(" ABCDEFGHIJ "));
    EXPECT_EQ(tefd.Identificacao().SoftwareHouse(), QStringLiteral("ABCDEFGH"));
    // A negative limit is stored as 0.
    tefd.SetNumeroMaximoCartoes(-3);
    EXPECT_EQ(tefd.NumeroMaximoCartoes(), 0);

    EXPECT_EQ(tefd.PathBackup(), PastaPrograma() + QStringLiteral("TEF"));
    // Blanks around the path and the backslash at its end are dropped.
    tefd.SetPathBackup(QStringLiteral(" C:\\PDV\\TEF\\ "));
    EXPECT_EQ(tefd.PathBackup(), QStringLiteral("C:\\PDV\\TEF"));

    // One pending response, even an empty one, is enough to lock the three settings that follow.
    // They govern how card payments are handled, so they cannot change in the middle of a sale.
    tefd.RespostasPendentes().Add(new TZIVoTEFDRespTXT);
    EXPECT_EQ(MensagemDe<EZIVoTEFDErro>([&] { tefd.SetMultiplosCartoes(true); }),
              QStringLiteral("Existem Respostas Pendentes. Não é possível alterar \"MultiplosCartoes\""));
    EXPECT_EQ(MensagemDe<EZIVoTEFDErro>([&] { tefd.SetAutoFinalizarCupom(false); }),
              QStringLiteral("Existem Respostas Pendentes. Não é possível alterar \"AutoFinalizarCupom\""));
    EXPECT_EQ(MensagemDe<EZIVoTEFDErro>([&] { tefd.SetAutoEfetuarPagamento(true); }),
              QStringLiteral("Existem Respostas Pendentes. Não é possível alterar \"AutoEfetuarPagamento\""));
}

TEST(ComponenteTEF, MensagensETeclado)
{
    TZIVoTEFD tefd;
    TEventosTEF ev(tefd);
    int focos = 0;
    tefd.OnRestauraFocoAplicacao = [&](bool& Tratado) {
        ++focos;
        Tratado = true;
    };
    // The lock is set first and its record cleared, so that the list below starts with the
    // messages.
    tefd.BloquearMouseTeclado(true);
    ev.Registro.clear();
    ev.SimNao = {6};
    // A question needs an answer, so the keyboard is released before it and locked again after it.
    // The other two messages leave the lock alone, which is why there is one release and one lock
    // for three messages.
    EXPECT_EQ(tefd.DoExibeMsg(opmYesNo, QStringLiteral("Continua?")), 6);
    tefd.DoExibeMsg(opmExibirMsgOperador, QStringLiteral("Aguarde"));
    tefd.DoExibeMsg(opmDestaqueVia, QStringLiteral("Destaque"));
    EXPECT_EQ(ev.Registro, QStringList({QStringLiteral("Bloqueia NAO"), QStringLiteral("Msg opmYesNo: Continua?"),
                                        QStringLiteral("Bloqueia SIM"), QStringLiteral("Msg opmExibirMsgOperador: Aguarde"),
                                        QStringLiteral("Msg opmDestaqueVia: Destaque")}));
    EXPECT_EQ(focos, 2);
    // The release for the question was temporary: the lock set at the start is in force again.
    EXPECT_TRUE(tefd.TecladoBloqueado());

    // a message kept for its minimum time holds back the next one of its kind
    tefd.DoExibeMsg(opmExibirMsgOperador, QStringLiteral("Aprovada"), true);
    const QDateTime inicio = Agora();
    // A message for the customer is another kind than the one being held for the operator, so it
    // comes out without delay and the clock does not move.
    tefd.DoExibeMsg(opmExibirMsgCliente, QStringLiteral("Retire o cartão"));
    EXPECT_EQ(Agora(), inicio);
    // Removing the operator's message is held back until its minimum time of five seconds is over.
    // The upper bound allows for the steps of the wait but not for a second one.
    tefd.DoExibeMsg(opmRemoverMsgOperador, QString());
    EXPECT_GE(inicio.msecsTo(Agora()), 5000);
    EXPECT_LT(inicio.msecsTo(Agora()), 5500);
}
