// The payment screen's menus and fields for the SiTef client, answered by the scripted dialogs.
#include "DialogosCliSiTef.h"
#include "DialogosTeste.h"

#include <QDialog>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Checks how the operator's acts on the SiTef menu and field dialogs come back through the
// caller's reference arguments. The scripted dialogs either press the real buttons of the menu or
// supply the typed text. A menu answers a zero-based row and a separate flag for going back; a
// field answers its text and whether it was entered.
const QStringList Opcoes{"1:Credito", "2:Debito", "3:Voucher"};

TEST(DialogosCliSiTef, MenuEscolhaVoltarECancelar)
{
    // Going back and cancelling both leave the item at -1; only the flag tells them apart.
    struct {
        const char* Nome;
        std::function<int(QDialog&)> Acao;
        int Item;
        bool Voltar;
    } casos[] = {
        {"escolhe",
         [](QDialog& F) {
             auto* lista = F.findChild<QListWidget*>("Opcoes");
             EXPECT_EQ(lista->count(), 3);
             lista->setCurrentRow(1);
             F.findChild<QPushButton*>("btConfirmar")->click();
             return F.result();
         },
         1, false},
        {"volta", [](QDialog& F) { F.findChild<QPushButton*>("btVoltar")->click(); return F.result(); }, -1, true},
        {"cancela", [](QDialog& F) { F.findChild<QPushButton*>("btCancelar")->click(); return F.result(); }, -1, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Nome);
        TDialogosRoteiro dialogos;
        dialogos.Form(c.Acao);
        int item = -1;
        bool voltar = false;
        DialogosCliSiTef::ExibeMenu("Forma de pagamento", Opcoes, item, voltar);
        EXPECT_EQ(item, c.Item);
        EXPECT_EQ(voltar, c.Voltar);
    }
}

TEST(DialogosCliSiTef, CampoDigitadoOuCancelado)
{
    {
        TDialogosRoteiro dialogos;
        // Too short for the library's minimum: asked again.
        dialogos.Entrada("12").Entrada("1234");
        QString resposta = "99";
        bool digitado = true, voltar = false;
        // Minimum and maximum are both 4, so "12" is refused and the field is shown a second time,
        // which the count of two dialogs confirms.
        DialogosCliSiTef::ObtemCampo("Ultimos 4 digitos", 4, 4, 512, tcString, resposta, digitado, voltar);
        EXPECT_EQ(resposta, "1234");
        EXPECT_TRUE(digitado);
        ASSERT_EQ(dialogos.Mostrados().size(), 2);
        EXPECT_EQ(dialogos.Mostrados()[0].Texto, "Ultimos 4 digitos");
        EXPECT_EQ(dialogos.Mostrados()[0].Valor, "99");  // the automatic answer offered
    }
    {
        TDialogosRoteiro dialogos;
        dialogos.EntradaCancelada();
        QString resposta;
        // Starts as true so that the cancelled entry has to clear it.
        bool digitado = true, voltar = false;
        DialogosCliSiTef::ObtemCampo("Valor", 1, 12, 504, tcDouble, resposta, digitado, voltar);
        EXPECT_FALSE(digitado);
        EXPECT_TRUE(resposta.isEmpty());
    }
}

}  // namespace
