// Responses of the text-file managers and the list of pending responses.
#include "ImpressaoQt.h"
#include "ZIVoTEFDClass.h"

#include <gtest/gtest.h>

namespace {

// A text-file response parsed from the given lines (in any order).
std::unique_ptr<TZIVoTEFDRespTXT> Resposta(const QStringList& Linhas, bool Reduzida = false)
{
    // The reduced-copy flag must be set before ConteudoToProperty, because the receipt copies are
    // chosen while the lines are parsed.
    auto r = std::make_unique<TZIVoTEFDRespTXT>();
    r->SetViaClienteReduzida(Reduzida);
    r->Conteudo().SetConteudo(Linhas);
    r->ConteudoToProperty();
    return r;
}

QStringList Linhas(std::initializer_list<const char*> L)
{
    QStringList r;
    for (const char* l : L)
        r << QString::fromUtf8(l);
    return r;
}

}  // namespace

// The status is trimmed and a zero of any length shown here approves, so " 00 " and "0" are equal.
// P1 also approves in either case, while empty, negative and non-numeric texts do not.
TEST(TEFResposta, Aprovacao)
{
    const struct {
        const char* Status;
        bool Aprovada;
    } casos[] = {{" 00 ", true}, {"0", true}, {"p1", true}, {"P1", true}, {"01", false}, {"-1", false}, {"", false}, {"FF", false}};
    for (const auto& c : casos) {
        // The + binds tighter than <<, so the prefix and the status are joined before the line
        // enters the list.
        auto r = Resposta(QStringList() << QStringLiteral("009-000 = ") + QString::fromLatin1(c.Status));
        EXPECT_EQ(r->TransacaoAprovada(), c.Aprovada) << '"' << c.Status << '"';
    }
}

// Chooses the lines of the two copies from the field groups a manager may send: common lines
// (029), a reduced copy (711), and separate customer (713) and establishment (715) copies.
TEST(TEFResposta, Comprovantes)
{
    const struct {
        const char* Nome;
        QStringList Linhas;
        // The 711 lines replace the first copy only when this flag is on. If it is on but no
        // reduced copy came, the common 029 lines are used, even where a 713 copy exists.
        bool Reduzida;
        // In the split case 028-001 = 2 sends a and b to the first copy and c, d and e to the
        // second. For quotes, one is removed from each end that has it, so ""x"" becomes "x" and
        // inner spaces survive.
        QStringList Via1, Via2;
        // This is the count from field 028, not the number of lines printed: the split receipt has
        // five lines but a count of 2.
        int Qtd;
    } casos[] = {
        {"mesmas linhas nas duas vias",
         Linhas({"029-003 = L3", "028-000 = 3", "029-001 = L1", "029-002 = L2"}), false,
         Linhas({"L1", "L2", "L3"}), Linhas({"L1", "L2", "L3"}), 3},
        {"comprovante dividido",
         Linhas({"028-001 = 2", "029-001 = a", "029-002 = b", "029-003 = c", "029-004 = d", "029-005 = e"}), false,
         Linhas({"a", "b"}), Linhas({"c", "d", "e"}), 2},
        {"via reduzida pedida",
         Linhas({"028-000 = 2", "029-001 = L1", "029-002 = L2", "710-000 = 2", "711-001 = R1", "711-002 = R2"}), true,
         Linhas({"R1", "R2"}), Linhas({"L1", "L2"}), 2},
        {"via reduzida não pedida",
         Linhas({"028-000 = 2", "029-001 = L1", "029-002 = L2", "710-000 = 2", "711-001 = R1", "711-002 = R2"}), false,
         Linhas({"L1", "L2"}), Linhas({"L1", "L2"}), 2},
        {"vias próprias do cliente e do estabelecimento",
         Linhas({"028-000 = 1", "029-001 = L1", "712-000 = 1", "713-001 = C1", "714-000 = 2", "715-001 = E1", "715-002 = E2"}),
         false, Linhas({"C1"}), Linhas({"E1", "E2"}), 1},
        {"via do cliente não substitui a reduzida",
         Linhas({"028-000 = 1", "029-001 = L1", "712-000 = 1", "713-001 = C1"}), true, Linhas({"L1"}), Linhas({"L1"}), 1},
        {"aspas nas pontas",
         Linhas({"028-000 = 3", "029-001 = \"  TOTAL  \"", "029-002 = \"\"x\"\"", "029-003 = \"meio\"aspas"}), false,
         Linhas({"  TOTAL  ", "\"x\"", "meio\"aspas"}), Linhas({"  TOTAL  ", "\"x\"", "meio\"aspas"}), 3},
    };
    for (const auto& c : casos) {
        auto r = Resposta(c.Linhas, c.Reduzida);
        EXPECT_EQ(r->ImagemComprovante1aVia(), c.Via1) << c.Nome;
        EXPECT_EQ(r->ImagemComprovante2aVia(), c.Via2) << c.Nome;
        EXPECT_EQ(r->QtdLinhasComprovante(), c.Qtd) << c.Nome;
    }
}

// Checks the values computed from one or more fields, with the lines deliberately out of numeric
// order.
TEST(TEFResposta, CamposDerivados)
{
    auto r = Resposta(Linhas({"899-103 = 250", "003-000 = 1000", "023-000 = 143015", "022-000 = 25122026",
                              "010-004 = 111111", "136-000 = 222222", "010-000 = REDE", "010-005 = 4321",
                              "011-000 = 40", "017-000 = 0", "709-000 = 150", "708-000 = 2000", "999-999 = 0"}));
    // The total adds field 899-103 to the amount: 1000 + 250 = 1250 cents, or 12.50.
    EXPECT_DOUBLE_EQ(r->ValorTotal(), 12.50);
    // The date is read as day, month and year and the time as hours, minutes and seconds, so
    // 25122026 and 143015 combine into 25 December 2026, 14:30:15.
    EXPECT_EQ(r->DataHoraTransacaoComprovante(), QDateTime(QDate(2026, 12, 25), QTime(14, 30, 15)));
    // Both 010-004 and 136-000 are present with different numbers, and the one from 136-000 is
    // kept.
    EXPECT_EQ(r->BIN(), QStringLiteral("222222"));
    EXPECT_EQ(r->Rede(), QStringLiteral("REDE"));
    EXPECT_EQ(r->NFCeSAT().UltimosQuatroDigitos, QStringLiteral("4321"));
    EXPECT_TRUE(r->Debito());
    EXPECT_FALSE(r->Credito());
    // Type 40 counts as debit and as paid in instalments, and the 0 in 017-000 makes the
    // administrator the one who splits the payment.
    EXPECT_EQ(r->TipoOperacao(), opParcelado);
    EXPECT_EQ(r->ParceladoPor(), parcADM);
    EXPECT_DOUBLE_EQ(r->Desconto(), 1.50);
    EXPECT_DOUBLE_EQ(r->Saque(), 20.00);
    EXPECT_TRUE(r->TrailerOk());

    // The type alone decides the operation and the debit or credit flags. Type 30 belongs to
    // neither group, so both flags stay false.
    const struct {
        int Tipo;
        TZIVoTEFDRespTipoOperacao Operacao;
        bool Debito, Credito;
    } tipos[] = {{10, opAvista, false, true}, {11, opParcelado, false, true}, {12, opParcelado, false, true},
                 {20, opAvista, true, false}, {22, opParcelado, true, false}, {24, opPreDatado, true, false},
                 {30, opOutras, false, false}};
    for (const auto& t : tipos) {
        // The pre-dated field goes with every type, and its date is filled in each time, not only
        // for the pre-dated type 24.
        auto rt = Resposta(QStringList() << QStringLiteral("011-000 = %1").arg(t.Tipo) << QStringLiteral("024-000 = 01022027"));
        EXPECT_EQ(rt->TipoOperacao(), t.Operacao) << t.Tipo;
        EXPECT_EQ(rt->Debito(), t.Debito) << t.Tipo;
        EXPECT_EQ(rt->Credito(), t.Credito) << t.Tipo;
        EXPECT_EQ(rt->DataPreDatado(), QDateTime(QDate(2027, 2, 1), QTime(0, 0))) << t.Tipo;
    }
}

TEST(TEFResposta, Parcelas)
{
    // The suffix ties the fields of one instalment together: 019-002 and 020-002 describe the
    // second. It has no 021-002 on purpose.
    const QStringList base = Linhas({"018-000 = 2", "019-001 = 10012027", "020-001 = 5000", "021-001 = N1",
                                     "019-002 = 10022027", "020-002 = 5050"});
    auto r = Resposta(base);
    ASSERT_EQ(r->Parcelas().Count(), 2);
    EXPECT_EQ(r->Parcelas()[0]->Vencimento, QDateTime(QDate(2027, 1, 10), QTime(0, 0)));
    EXPECT_DOUBLE_EQ(r->Parcelas()[0]->Valor, 50.00);
    EXPECT_EQ(r->Parcelas()[0]->NSUParcela, QStringLiteral("N1"));
    EXPECT_DOUBLE_EQ(r->Parcelas()[1]->Valor, 50.50);
    // A missing instalment number reads as one blank, not as an empty string, so an isEmpty test
    // on it would be false.
    EXPECT_EQ(r->Parcelas()[1]->NSUParcela, QStringLiteral(" "));
    // without any 019 line there are no instalments
    auto sem = Resposta(Linhas({"018-000 = 2", "020-001 = 5000"}));
    EXPECT_EQ(sem->Parcelas().Count(), 0);
}

// Covers what a copy takes from its source, which setters write back into the lines, and what
// Clear keeps.
TEST(TEFResposta, ClearEAssign)
{
    auto r = Resposta(Linhas({"000-000 = CRT", "001-000 = 9", "028-000 = 1", "029-001 = L1", "710-000 = 1",
                              "711-001 = R1", "899-001 = S", "899-002 = 03", "899-003 = 2"}));
    r->SetTipoGP(gpTefDisc);
    // The surrounding blanks are trimmed when the path is stored, as the comparison below shows.
    r->SetArqBackup(QStringLiteral(" /tmp/b.tef "));
    EXPECT_TRUE(r->CNFEnviado());
    EXPECT_EQ(r->IndiceFPG_ECF(), QStringLiteral("03"));
    EXPECT_EQ(r->OrdemPagamento(), 2);
    EXPECT_EQ(r->ArqBackup(), QStringLiteral("/tmp/b.tef"));

    // the copy takes the source's lines but selects the copies by its own flag first
    TZIVoTEFDRespTXT copia;
    // The source has the flag off and the copy has it on. The lines are parsed while it is still
    // on, which selects R1, and only then does the copy take over the source's false.
    copia.SetViaClienteReduzida(true);
    copia.Assign(*r);
    EXPECT_EQ(copia.ImagemComprovante1aVia(), QStringList({QStringLiteral("R1")}));
    EXPECT_EQ(copia.ID(), 9);
    EXPECT_EQ(copia.TipoGP(), gpTefDisc);
    EXPECT_FALSE(copia.ViaClienteReduzida());
    EXPECT_EQ(copia.ArqBackup(), QStringLiteral("/tmp/b.tef"));

    r->SetOrdemPagamento(0);
    EXPECT_EQ(r->Conteudo().LeInformacao(899, 3).AsString(), QStringLiteral("0"));
    r->Clear();
    EXPECT_EQ(r->Conteudo().Count(), 0);
    EXPECT_EQ(r->Header(), QString());
    EXPECT_EQ(r->TipoPessoa(), QChar(u' '));
    EXPECT_TRUE(r->ImagemComprovante1aVia().isEmpty());
    EXPECT_FALSE(r->CNFEnviado());
    EXPECT_EQ(r->ArqBackup(), QString());
    // Clear empties the lines, the derived values and the backup path but keeps the manager type.
    EXPECT_EQ(r->TipoGP(), gpTefDisc);
}

TEST(TEFResposta, SaldosDasRespostasPendentes)
{
    TZIVoTEFDRespostasPendentes p;
    p.SetSaldoAPagar(100.00);
    // release() gives up the unique_ptr's ownership as the response is passed to the list, so the
    // object is not deleted at the end of this statement.
    p.Add(Resposta(Linhas({"003-000 = 6000"})).release());
    EXPECT_DOUBLE_EQ(p.SaldoRestante(), 40.00);
    // A payment order means the payment is already registered on the printer. It is then no longer
    // deducted here, and the balance goes from 40.00 back to 100.00.
    p[0]->SetOrdemPagamento(1);
    EXPECT_DOUBLE_EQ(p.SaldoRestante(), 100.00);

    // a withdrawal on the card does not pay the sale; a discount covers part of it
    TZIVoTEFDRespostasPendentes q;
    q.SetSaldoAPagar(150.00);
    q.Add(Resposta(Linhas({"003-000 = 12000", "708-000 = 2000"})).release());
    q.Add(Resposta(Linhas({"003-000 = 3000", "709-000 = 500"})).release());
    // The first card pays 120.00 - 20.00 withdrawn = 100.00, and with the second card's 30.00 the
    // total is 130.00.
    EXPECT_DOUBLE_EQ(q.TotalPago(), 130.00);
    EXPECT_DOUBLE_EQ(q.TotalDesconto(), -5.00);
    // The discount is kept as a negative number but reduces the balance: 150.00 - 130.00 - 5.00 =
    // 15.00.
    EXPECT_DOUBLE_EQ(q.SaldoRestante(), 15.00);
}
