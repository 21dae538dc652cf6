// The operator's answers to the V&SPague client's questions on the payment screen.
#include "../sale/CaixaTeste.h"
#include "DialogosTEF.h"
#include "DialogosTeste.h"
#include "UEfetuaPagamento.h"
#include "ZIVoTEFDBanese.h"
#include "ZIVoTEFDCliDTEF.h"
#include "ZIVoTEFDTicketCar.h"
#include "ZIVoTEFDVeSPague.h"

#include <QLabel>
#include <QListWidget>

namespace {

// Checks what the card payment dialogs return to their callers, and that the payment screen
// prepares its card clients. The first tests call the DialogosTEF functions directly with scripted
// answers, which are used up in the order they were queued. Results come back through reference
// arguments, so each is preset to a value that a cancelled dialog must leave alone. The last two
// build the payment screen over the sale screen and read the settings and handlers of each client.
TEST(DialogosTEF, MenuMostraAsLinhasExtrasEDevolveALinha)
{
    TDialogosRoteiro dialogos;
    QString memo;
    QStringList opcoes;
    dialogos
        .Form([&](QDialog& F) {
            // The texts are copied while the dialog is open, since its widgets are only at hand
            // inside this callback; the comparison follows after the call.
            memo = F.findChild<QLabel*>(QStringLiteral("Memo"))->text();
            auto* lista = F.findChild<QListWidget*>(QStringLiteral("Opcoes"));
            for (int i = 0; i < lista->count(); ++i)
                opcoes << lista->item(i)->text();
            lista->setCurrentRow(1);
            return int(QDialog::Accepted);
        })
        .Form([](QDialog& F) {
            // A row is selected and the dialog then rejected: the item must stay at -1, so the
            // selection alone does not count as a choice.
            F.findChild<QListWidget*>(QStringLiteral("Opcoes"))->setCurrentRow(0);
            return int(QDialog::Rejected);
        });
    int item = -1;
    DialogosTEF::ExibeMenu(QStringLiteral("Parcelas"), {QStringLiteral("1x"), QStringLiteral("2x")},
                           {QStringLiteral("Total 10,00"), QStringLiteral("Juros 0")}, item);
    EXPECT_EQ(item, 1);
    EXPECT_EQ(memo, QStringLiteral("Total 10,00\nJuros 0"));
    EXPECT_EQ(opcoes, QStringList({QStringLiteral("1x"), QStringLiteral("2x")}));
    item = -1;
    DialogosTEF::ExibeMenu(QStringLiteral("Parcelas"), {QStringLiteral("1x")}, {}, item);
    EXPECT_EQ(item, -1);
}

TEST(DialogosTEF, CampoComMascaraENumero)
{
    TDialogosRoteiro dialogos;
    // Four answers serve three calls. Type N refuses "abc" and asks again, taking " 12,50 "
    // without its spaces; "1234" goes to the second call and the cancellation to the third.
    dialogos.Entrada(QStringLiteral("abc")).Entrada(QStringLiteral(" 12,50 ")).Entrada(QStringLiteral("1234")).EntradaCancelada();
    QString resposta;
    bool digitado = false;
    DialogosTEF::ObtemCampo(QStringLiteral("Valor"), QString(), u'N', resposta, digitado);
    EXPECT_TRUE(digitado);
    EXPECT_EQ(resposta, QStringLiteral("12,50"));
    EXPECT_EQ(dialogos.Mostrados()[0].Texto, QStringLiteral("Valor"));

    resposta.clear();
    digitado = false;
    DialogosTEF::ObtemCampo(QStringLiteral("Senha"), QStringLiteral("9999"), u'X', resposta, digitado);
    EXPECT_TRUE(digitado);
    EXPECT_EQ(resposta, QStringLiteral("1234"));
    // Index 2, because the first call showed its field twice. The mask is added to the label in
    // parentheses.
    EXPECT_EQ(dialogos.Mostrados()[2].Texto, QStringLiteral("Senha (9999)"));

    resposta.clear();
    digitado = false;
    DialogosTEF::ObtemCampo(QStringLiteral("Docto"), QString(), u'X', resposta, digitado);
    EXPECT_FALSE(digitado);
    EXPECT_TRUE(resposta.isEmpty());
}

TEST(DialogosTEF, EscolhasDeCodigo)
{
    // The row chosen answers its code; a cancelled list leaves the value as it came.
    const struct {
        void (*Funcao)(int&);
        QStringList Opcoes;
        int Linha;
        QDialog::DialogCode Resultado;
        int Esperado;
    } casos[] = {
        {&DialogosTEF::ObtemFuncaoBanese, {"Reimpressão", "Transação administrativa", "Movimento"}, 2, QDialog::Accepted, 3},
        {&DialogosTEF::ObtemFuncaoBanese, {"Reimpressão", "Transação administrativa", "Movimento"}, 0, QDialog::Rejected, -1},
        {&DialogosTEF::ObtemTipoCartaoDTEF, {"Crédito", "Débito", "Voucher", "Cheque", "Frota"}, 3, QDialog::Accepted, 5},
        {&DialogosTEF::ObtemTipoCartaoDTEF, {"Crédito", "Débito", "Voucher", "Cheque", "Frota"}, 4, QDialog::Accepted, 10},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Esperado);
        TDialogosRoteiro dialogos;
        QStringList opcoes;
        dialogos.Form([&](QDialog& F) {
            auto* lista = F.findChild<QListWidget*>(QStringLiteral("Opcoes"));
            for (int i = 0; i < lista->count(); ++i)
                opcoes << lista->item(i)->text();
            lista->setCurrentRow(c.Linha);
            return int(c.Resultado);
        });
        // -1 is none of the expected codes, so the rejected case shows that the value was left
        // untouched.
        int item = -1;
        c.Funcao(item);
        EXPECT_EQ(item, c.Esperado);
        EXPECT_EQ(opcoes, c.Opcoes);
    }
}

// Adds nothing to the fixture; the separate name gives these tests a suite and an instantiation of
// their own.
class PagamentoVeSPague : public TesteCaixa {};

TEST_P(PagamentoVeSPague, TelaConfiguraOClienteVeSPague)
{
    Inicia();
    // The screen is never shown here, so the settings checked below must already be in place once
    // it is constructed.
    TFEfetuaPagamento p(FCaixa);
    // The settings belong to the concrete client class. The cast gives null for any other, and the
    // assertion then ends the test before the pointer is used.
    auto* vs = dynamic_cast<TZIVoTEFDVeSPague*>(p.ZIVoTEFD->TEFVeSPague());
    ASSERT_NE(vs, nullptr);
    EXPECT_EQ(vs->EnderecoIP(), QStringLiteral("localhost"));
    EXPECT_EQ(vs->Porta(), QStringLiteral("60906"));
    EXPECT_FALSE(vs->TemPendencias());
    EXPECT_EQ(vs->TransacaoCRT(), QStringLiteral("Cartao Vender"));
    EXPECT_EQ(vs->TransacaoCHQ(), QStringLiteral("Cheque Consultar"));
    EXPECT_EQ(vs->TransacaoCNC(), QStringLiteral("Administracao Cancelar"));
    EXPECT_EQ(vs->TransacaoReImpressao(), QStringLiteral("Administracao Reimprimir"));
    EXPECT_EQ(vs->TransacaoPendente(), QStringLiteral("Administracao Pendente"));
    EXPECT_EQ(vs->ArqLOG(), QStringLiteral("LOG.TXT"));
    // Only checks that a handler is assigned; it is not called.
    EXPECT_TRUE(vs->OnExibeMenu);
    EXPECT_TRUE(vs->OnObtemCampo);
}

PDV_TESTE_NOS_BANCOS(PagamentoVeSPague);

class PagamentoClientesProprios : public TesteCaixa {};

TEST_P(PagamentoClientesProprios, TelaConfiguraBaneseTicketCarECliDTEF)
{
    Inicia();
    TFEfetuaPagamento p(FCaixa);
    auto* banese = dynamic_cast<TZIVoTEFDBanese*>(p.ZIVoTEFD->TEFBanese());
    auto* ticket = dynamic_cast<TZIVoTEFDTicketCar*>(p.ZIVoTEFD->TEFTicketCar());
    auto* dtef = dynamic_cast<TZIVoTEFDCliDTEF*>(p.ZIVoTEFD->TEFCliDTEF());
    // All three casts must succeed, as each pointer is used below.
    ASSERT_TRUE(banese && ticket && dtef);
    EXPECT_EQ(banese->ArqReq(), QStringLiteral("C:\\bcard\\req\\pergunta.txt"));
    EXPECT_EQ(banese->ArqRespBkp(), QStringLiteral("C:\\bcard\\resposta.txt"));
    EXPECT_EQ(banese->ArqLOG(), QStringLiteral("LOG.TXT"));
    EXPECT_TRUE(banese->OnObtemInformacao);
    EXPECT_EQ(ticket->ArqSTS(), QStringLiteral("C:\\TCS\\RX\\INTTCS.RET"));
    EXPECT_EQ(ticket->GPExeName(), QStringLiteral("C:\\TCS\\tcs.exe"));
    EXPECT_TRUE(ticket->OnObtemDadosVenda);  // the sale's data (the sale is paid with it)
    // The product list is left without a handler while the sale's data has one, so a handler added
    // later would be noticed here.
    EXPECT_FALSE(ticket->OnObtemListaProdutos);
    EXPECT_EQ(dtef->ArqResp(), QString());
    EXPECT_TRUE(dtef->OnExibeMenu);
    EXPECT_TRUE(dtef->OnObtemInformacao);
}

PDV_TESTE_NOS_BANCOS(PagamentoClientesProprios);

}  // namespace
