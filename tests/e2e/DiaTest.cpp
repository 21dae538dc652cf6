// The sale day played through the screens on each engine, then checked from outside
// the program: the rows, their hashes, the printer's state file and the fiscal records
// against figures worked out from the script; the month's SPED Fiscal file by the EFD
// rules.
#include "DiaTeste.h"
#include "TesteDia.h"

#include "ContadorController.h"
#include "DialogosTeste.h"
#include "Formatacao.h"
#include "USpedFiscal.h"
#include "VerificadorEFD.h"

#include <QLabel>
#include <QListWidget>

namespace {

class DiaDeVenda : public TesteDia {};

// A tape line pair of an item, as the receipt mirror prints it.
QStringList ItemNaFita(int Item, const QString& Codigo, const QString& Nome, const QString& Quantidade,
                       const QString& Unidade, const QString& Preco, const QString& Total)
{
    return {QString("%1  %2 %3").arg(Item, 3, 10, QChar('0')).arg(Codigo, -14).arg(Nome),
            QString("%1 %2 x %3 %4%5").arg(Quantidade, 8).arg(Unidade, 3).arg(Preco, 13).arg("18", 5).arg(Total, 14)};
}

TEST_P(DiaDeVenda, UmDiaInteiroPelasTelas)
{
    TDia dia(Virtual, Conexao);
    // The crash harness's points of the day counted as the harness counts them.
    const bool firebird = Tipo() == BancoDados::bdFirebird;
    if (firebird)
        PontosDeQueda::Liga(0, QString());
    // Up to the payment of sale 1: the receipt mirror of its three items.
    const int pagamento1 = 5;
    ASSERT_EQ(QString(Roteiro()[pagamento1].Nome), "venda 1: 50,00 em dinheiro com troco");
    dia.Joga(0, false, pagamento1);
    ASSERT_FALSE(HasFailure());
    QStringList fita;
    for (int i = 0; i < FCaixa->Bobina->count(); ++i)
        fita << FCaixa->Bobina->item(i)->text();
    const QStringList itens = ItemNaFita(1, "7891000100103", "ARROZ TIPO 1 5KG", "1,000", "UN", "9,90", "9,90") +
                              ItemNaFita(2, "1001", "SABONETE 90G", "2,000", "UN", "2,35", "4,70") +
                              ItemNaFita(3, "123456", "QUEIJO PRATO", "0,750", "KG", "30,00", "22,50");
    ASSERT_GE(fita.size(), itens.size());
    EXPECT_EQ(fita.mid(fita.size() - itens.size()), itens) << fita.join('\n').toStdString();
    EXPECT_EQ(FCaixa->labelTotalGeral->text().trimmed(), FormatCurr("#,##0.00", Figuras().Venda1));

    dia.Joga(pagamento1, false);
    ASSERT_FALSE(HasFailure());
    if (firebird) {
        // The count varies by a few commits from run to run; far off, the day changed.
        EXPECT_NEAR(PontosDeQueda::Contados(), PontosDeQueda::DoDia, PontosDeQueda::DoDia / 10)
            << "the day changed: update PontosDeQueda::DoDia";
        PontosDeQueda::Desliga();
    }
    ConfereDia(PastaPrograma(), Conexao, true);

    // The SPED Fiscal file of the day's month, as the fiscal menu writes it: refused while
    // the shop has no accountant (its required record 0100), written once the back
    // office's CONTADOR record is loaded.
    QString nome;
    {
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrOk);
        EXPECT_THROW(USpedFiscal::GerarSpedFiscal("01/03/2024", "31/03/2024", 9, 0, 0), EAbort);
        ASSERT_EQ(dialogos.Mostrados().size(), 1);
        EXPECT_TRUE(dialogos.Mostrados()[0].Texto.contains("Contabilista (registro 0100): nenhum cadastrado."))
            << dialogos.Mostrados()[0].Texto.toStdString();
    }
    ASSERT_TRUE(TContadorController::GravaCargaContador(
        "7|1|'12345678909'|NULL|'JOSE SILVA'|'DF-012345'|'6132221100'|NULL|'RUA 1'|10|NULL|'CENTRO'|'70000000'|5300108|"
        "'DF'|NULL|"));
    {
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrOk);
        USpedFiscal::GerarSpedFiscal("01/03/2024", "31/03/2024", 9, 0, 0);
        ASSERT_EQ(dialogos.Mostrados().size(), 1);
        nome = dialogos.Mostrados()[0].Texto.section(": ", 1);
    }
    const QByteArray sped = TesteAmbiente::LeArquivo(nome);
    EXPECT_EQ(VerificaEFD(sped), QStringList()) << nome.toStdString();
    EXPECT_TRUE(sped.contains("\r\n|C470|")) << "the day's coupon items";
}

PDV_TESTE_NOS_BANCOS(DiaDeVenda);

}  // namespace
