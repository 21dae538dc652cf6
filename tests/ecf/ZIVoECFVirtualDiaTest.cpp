// The virtual printer's other documents and its day: withdrawals, top-ups and non-fiscal
// receipts, management reports, linked vouchers, Leitura X and Redução Z with the change
// of day, through the fiscal printer component and on the driver.
#include "VirtualTeste.h"

namespace {

using DiaVirtual = ImpressoraVirtualAtiva;

// Coupons, the Leitura X and withdrawals are refused with this same text in
// DiaSeguinteSemReducaoZ. It is compared whole, so the space after the line break counts.
const QString RequerZ = QStringLiteral("Redução Z de dia anterior não emitida.\n Imprima uma Redução Z para poder vender");

TEST_F(DiaVirtual, SangriaESuprimento)
{
    // A refused operation must leave no trace, so the tests take Bytes() before it and compare
    // afterwards. This catches a counter or receipt saved before the check that refuses.
    const QByteArray antes = Bytes();
    EXPECT_EQ(MensagemErro([&] { Ecf.Sangria(100, QByteArray(), QStringLiteral("XYZ")); }),
              QStringLiteral("Não existe nenhum Comprovante Não Fiscal cadastrado como: \"XYZ\" "));
    EXPECT_EQ(Bytes(), antes);

    // The name is matched without regard to case: "sangria" finds the document registered as
    // SANGRIA.
    Ecf.Sangria(100, QByteArray("retirada"), QStringLiteral("sangria"));
    EXPECT_EQ(Variavel("NumCupom"), QStringLiteral("1"));
    // This is the day's record of the document type, whose fifth field accumulates the total. The
    // section read below, with the Cupom_ prefix, holds the items of the last receipt.
    EXPECT_EQ(Valor("Comprovantes_nao_Fiscais", "00"), QStringLiteral("01|SANGRIA|-1||100|0|"));
    EXPECT_EQ(Ecf.Estado(), estLivre);
    // Sequence 1, position 0 (index "01" counted from 0), value 100 and an empty note: the text
    // "retirada" given to Sangria does not go into the record. The record is still there after the
    // receipt is closed.
    EXPECT_EQ(Valor("Cupom_Comprovantes_Nao_Fiscais", "00"), QStringLiteral("1|0|100||"));
    EXPECT_EQ(Valor("Cupom_Pagamentos", "000"), QStringLiteral("<ausente>"));  // no payment
    EXPECT_EQ(TotalForma("01"), 0);

    // Without a name the top-up goes to the document type "02", whose total is read below.
    Ecf.Suprimento(50);
    EXPECT_EQ(Variavel("NumCupom"), QStringLiteral("2"));
    EXPECT_EQ(Driver().AchaCNFIndice(QStringLiteral("02"))->Total(), 50);

    // A step that fails cancels the receipt it opened, counted as cancelled while open
    // since no item was registered.
    EXPECT_EQ(MensagemErro([&] { Ecf.Sangria(0); }), QStringLiteral("Valor deve ser maior que Zero"));
    EXPECT_EQ(Ecf.Estado(), estLivre);
    // The receipt was opened before the value was refused, so its number stays used: 1 and 2 for
    // the two good receipts, 3 for this one. The total of "01" is still the 100 of the first
    // withdrawal.
    EXPECT_EQ(Variavel("NumCupom"), QStringLiteral("3"));
    EXPECT_EQ(Variavel("CuponsCanceladosEmAberto"), QStringLiteral("1"));
    EXPECT_EQ(Variavel("CNFCancelados"), QStringLiteral("0"));
    EXPECT_EQ(Driver().AchaCNFIndice(QStringLiteral("01"))->Total(), 100);
}

TEST_F(DiaVirtual, ComprovanteNaoFiscal)
{
    // One call opens the receipt, registers 30 under "02", pays it with "01" and closes it, using
    // a single document number. Unlike a withdrawal, it adds to the payment form's total.
    Ecf.NaoFiscalCompleto(QStringLiteral("02"), 30, QStringLiteral("01"));
    EXPECT_EQ(Ecf.Estado(), estLivre);
    EXPECT_EQ(Driver().AchaCNFIndice(QStringLiteral("02"))->Total(), 30);
    EXPECT_EQ(TotalForma("01"), 30);
    EXPECT_EQ(Variavel("NumCupom"), QStringLiteral("1"));

    TZIVoECFVirtualClass& d = Driver();
    EXPECT_EQ(MensagemErro([&] { d.RegistraItemNaoFiscal(QStringLiteral("01"), 1, QByteArray()); }),
              QStringLiteral("Comprovante Não Fiscal não foi aberto"));
    Ecf.AbreNaoFiscal();
    EXPECT_EQ(Ecf.Estado(), estNaoFiscal);
    // Taken with the receipt already open and still empty, so the three refusals below must
    // neither add an item nor close it.
    const QByteArray aberto = Bytes();
    EXPECT_EQ(MensagemErro([&] { d.RegistraItemNaoFiscal(QStringLiteral("01"), 0, QByteArray()); }),
              QStringLiteral("Valor deve ser maior que Zero"));
    EXPECT_EQ(MensagemErro([&] { d.RegistraItemNaoFiscal(QStringLiteral("09"), 1, QByteArray()); }),
              QStringLiteral("Comprovante Não Fiscal 09 Inválido"));
    EXPECT_EQ(MensagemErro([&] { d.CancelaItemNaoFiscal(1); }), QStringLiteral("Item (001) fora da Faixa."));
    EXPECT_EQ(Bytes(), aberto);

    Ecf.RegistraItemNaoFiscal(QStringLiteral("01"), 10);
    Ecf.RegistraItemNaoFiscal(QStringLiteral("02"), 5, QByteArray("troco inicial"));
    // The key and the second field count from 0 while the sequence counts from 1: the second item,
    // of type "02", is key 01 and record 2|1|5. A note given with the item is stored.
    EXPECT_EQ(Valor("Cupom_Comprovantes_Nao_Fiscais", "01"), QStringLiteral("2|1|5|troco inicial|"));
    EXPECT_DOUBLE_EQ(d.Subtotal(), 15);
    // Cancelled twice: the second time its value is already 0.
    for (int vez = 0; vez < 2; ++vez) {
        // The item keeps its place with value 0, so number 1 is still in range on the second pass.
        // The first pass takes 10 from the subtotal (15 to 5) and adds 10 to the cancelled total;
        // the second moves nothing.
        Ecf.CancelaItemNaoFiscal(1);
        EXPECT_EQ(Variavel("CNFCanceladosTotal"), QStringLiteral("10"));
        EXPECT_EQ(d.AchaCNFIndice(QStringLiteral("01"))->Total(), 0);
        EXPECT_DOUBLE_EQ(d.Subtotal(), 5);
    }
    // The driver checks its state before it reaches the receipt, so the message is about the state
    // and not the receipt's own "Cupom Não Fiscal já iniciado".
    EXPECT_EQ(MensagemErro([&] { d.VendeItem(QStringLiteral("1"), QStringLiteral("X"), QStringLiteral("07"), 1, 1, 0,
                                             QString(), QString(), QString(), 0); }),
              QStringLiteral("O Estado nao é \"VENDA\" Cupom não Aberto"));

    // Cancelled with an item registered: a cancelled non-fiscal receipt.
    Ecf.CancelaNaoFiscal();
    EXPECT_EQ(Ecf.Estado(), estLivre);
    EXPECT_EQ(Variavel("CNFCancelados"), QStringLiteral("1"));
    // 10 from the item cancelled earlier plus the 5 still standing; the first item is not counted
    // again. The total of "02" goes from 35 back to the 30 of the first receipt, and the
    // cancellation takes no document number of its own.
    EXPECT_EQ(Variavel("CNFCanceladosTotal"), QStringLiteral("15"));
    EXPECT_EQ(Variavel("CuponsCanceladosEmAberto"), QStringLiteral("0"));
    EXPECT_EQ(d.AchaCNFIndice(QStringLiteral("02"))->Total(), 30);
    EXPECT_EQ(Variavel("NumCupom"), QStringLiteral("2"));
}

TEST_F(DiaVirtual, RelatorioGerencial)
{
    const QByteArray antes = Bytes();
    EXPECT_EQ(MensagemErro([&] { Ecf.AbreRelatorioGerencial(5); }), QStringLiteral("Relatório Gerencial 05 Inválido"));
    EXPECT_EQ(Bytes(), antes);

    // Index 0 opens the first report, "01"; the last field of its record counts how often it was
    // issued.
    Ecf.AbreRelatorioGerencial(0);
    EXPECT_EQ(Ecf.Estado(), estRelatorio);
    EXPECT_EQ(Valor("Relatorios_Gerenciais", "00"), QStringLiteral("01|DIVERSOS|1"));
    for (const char* chave : {"NumCupom", "NumGNF", "NumGRG", "NumCER"})
        EXPECT_EQ(Variavel(chave), QStringLiteral("1")) << chave;
    // Taken before the line is printed, so the comparison below also shows that a report line
    // changes nothing in the stored state, besides the two refused openings.
    const QByteArray aberto = Bytes();
    Ecf.LinhaRelatorioGerencial(QByteArray("Linha do relatorio"), 0);
    EXPECT_EQ(MensagemErro([&] { Driver().AbreRelatorioGerencial(1); }), QStringLiteral("O Estado não é \"LIVRE\""));
    EXPECT_EQ(MensagemErro([&] { Ecf.AbreCupom(); }),
              QStringLiteral("Estado da impressora ECFVirtual  é \r\n estRelatorio (não é Livre) "));
    EXPECT_EQ(Bytes(), aberto);
    Ecf.FechaRelatorio();
    EXPECT_EQ(Ecf.Estado(), estLivre);

    // Closing when no report is open does nothing.
    const QByteArray fechado = Bytes();
    Driver().FechaRelatorio();
    EXPECT_EQ(Bytes(), fechado);
    EXPECT_EQ(Ecf.Estado(), estLivre);
}

TEST_F(DiaVirtual, CupomVinculado)
{
    TZIVoECFVirtualClass& d = Driver();
    // Calls the driver directly and returns the error text. The value is fixed at 10, since the
    // refusals tested with it depend on the state, the COO and the payment form.
    auto vinculado = [&](const char* COO, const char* Forma) {
        return MensagemErro([&] { d.AbreCupomVinculado(QLatin1String(COO), QLatin1String(Forma), QString(), 10); });
    };
    EXPECT_EQ(vinculado("1", "01"), QStringLiteral("Ultimo Documento não é Cupom"));
    QByteArray cartao("CARTAO");
    d.ProgramaFormaPagamento(cartao, true, QString());  // "02"
    QByteArray cheque("CHEQUE");
    d.ProgramaFormaPagamento(cheque, true, QString());  // "03"

    // Leaves a coupon as the last document, so the check on the last document passes and the
    // refusal comes from the payment form "01".
    CupomFechado(10);
    const QByteArray antes = Bytes();
    EXPECT_EQ(MensagemErro([&] { Ecf.AbreCupomVinculado(QStringLiteral("1"), QStringLiteral("01"), 10); }),
              QStringLiteral("Forma de Pagamento: 01-DINHEIRO não permite Vinculado"));
    EXPECT_EQ(Bytes(), antes);

    CupomFechado(42.3, "02");
    const QByteArray pago = Bytes();
    struct Caso {
        const char *COO, *Forma, *Mensagem;
    };
    // CHEQUE was programmed just like CARTAO, so only its absence from the last coupon's payments
    // can refuse it. A COO of blanks counts as empty.
    for (const Caso& c : {Caso{"", "02", "COO inválido"}, Caso{"  ", "02", "COO inválido"},
                          Caso{"1", "09", "Posição de Pagamento: 09 inválida"},
                          Caso{"1", "03", "Forma de Pagamento: CHEQUE não foi utilizada no Cupom anterior"}}) {
        EXPECT_EQ(vinculado(c.COO, c.Forma), QString::fromUtf8(c.Mensagem));
        EXPECT_EQ(Bytes(), pago) << c.Mensagem;
    }

    Ecf.AbreCupomVinculado(QStringLiteral("123"), QStringLiteral("02"), 42.3);
    // The COO is filled with zeros on the left up to six digits.
    EXPECT_EQ(Driver().COOVinculado, QStringLiteral("000123"));
    EXPECT_DOUBLE_EQ(Driver().SubtotalVinculado, 42.3);
    EXPECT_EQ(Ecf.Estado(), estRelatorio);
    EXPECT_EQ(Variavel("NumGNF"), QStringLiteral("1"));
    EXPECT_EQ(Variavel("NumCDC"), QStringLiteral("1"));
    // Two coupons and this voucher: a voucher takes a document number like any other document.
    EXPECT_EQ(Variavel("NumCupom"), QStringLiteral("3"));
    EXPECT_EQ(Valor("Cupom_Pagamentos", "000"), QStringLiteral("2|42,3||"));  // the coupon stays
    Ecf.LinhaCupomVinculado(QByteArray("Comprovante do cartao"));
    Ecf.FechaRelatorio();
    EXPECT_EQ(Ecf.Estado(), estLivre);

    // A longer COO keeps its first six characters.
    d.AbreCupomVinculado(QStringLiteral(" 12345678 "), QStringLiteral("02"), QString(), 1);
    EXPECT_EQ(Driver().COOVinculado, QStringLiteral("123456"));
    EXPECT_EQ(vinculado("1", "02"), QStringLiteral("O Estado não é \"LIVRE\""));
}

// The Redução Z closes the day: the day's totals and counters go to 0, the rest stays;
// the next day asks for the Leitura X, which starts it.
TEST_F(DiaVirtual, ReducaoZELeituraXDoDiaSeguinte)
{
    QByteArray cartao("CARTAO");
    Driver().ProgramaFormaPagamento(cartao, true, QString());
    Ecf.IdentificaOperador(QStringLiteral("ANA"));
    // A day with every total moved.
    CupomFechado(10);
    Ecf.CancelaCupom();
    Ecf.AbreCupom();
    Ecf.VendeItem(QStringLiteral("2"), QStringLiteral("B"), QStringLiteral("18"), 1, 20, 10);  // 10 % off
    Ecf.SubtotalizaCupom(1);
    Ecf.EfetuaPagamento(QStringLiteral("02"), 19);
    Ecf.FechaCupom();
    Ecf.AbreCupomVinculado(QStringLiteral("3"), QStringLiteral("02"), 19);
    Ecf.FechaRelatorio();
    Ecf.AbreCupom();
    Ecf.VendeItem(QStringLiteral("3"), QStringLiteral("C"), QStringLiteral("18"), 1, 7);
    Ecf.CancelaCupom();
    Ecf.Sangria(5);
    Ecf.AbreNaoFiscal();
    Ecf.RegistraItemNaoFiscal(QStringLiteral("02"), 3);
    Ecf.CancelaNaoFiscal();
    Ecf.AbreRelatorioGerencial(1);
    Ecf.FechaRelatorio();
    Ecf.LeituraX();

    const QStringList zerados{"NumCER", "VendaBruta", "TotalDescontos", "TotalDescontosISSQN", "TotalAcrescimos",
                              "TotalAcrescimosISSQN", "CNFCancelados", "CNFCanceladosTotal", "CuponsCancelados",
                              "CuponsCanceladosTotal", "CuponsCanceladosTotalISSQN", "CuponsCanceladosEmAberto",
                              "CuponsCanceladosEmAbertoTotal", "CuponsCanceladosEmAbertoTotalISSQN"};
    const QStringList mantidos{"GrandeTotal", "NumCCF", "NumGNF", "NumGRG", "NumCDC", "LeiturasX",
                               "HorarioVerao", "Operador", "PAF", "DiaMovimento"};
    TIniFile antes(Arquivo);
    auto le = [](const TIniFile& Ini, const QString& Chave) { return Ini.ReadString(QStringLiteral("Variaveis"), Chave); };
    // 10 + 20 + 1 + 7 = 38: items enter at their gross value, so the 10 % discount is not taken
    // off, the surcharge of 1 is added, and the cancelled coupons of 10 and 7 stay in.
    EXPECT_EQ(le(antes, QStringLiteral("GrandeTotal")), QStringLiteral("38"));
    EXPECT_EQ(le(antes, QStringLiteral("Operador")), QStringLiteral("ANA"));
    // Guards the check after the Redução Z: a value that was already 0 would pass there without
    // having been cleared.
    for (const char* chave : {"NumCER", "VendaBruta", "TotalDescontos", "TotalAcrescimos", "CNFCancelados",
                              "CNFCanceladosTotal", "CuponsCancelados", "CuponsCanceladosEmAberto"})
        EXPECT_NE(le(antes, QLatin1String(chave)), QStringLiteral("0")) << chave;
    const int coo = le(antes, QStringLiteral("NumCupom")).toInt();

    // Empties the list of recorded hooks, so that the comparison below sees those of the Redução Z
    // alone.
    Driver().Ganchos.clear();
    Ecf.ReducaoZ();
    EXPECT_EQ(Driver().Ganchos, QStringList{QStringLiteral("AoEmitirReducaoZ")});
    EXPECT_EQ(Ecf.Estado(), estBloqueada);
    TIniFile depois(Arquivo);
    for (const QString& chave : zerados)
        EXPECT_EQ(le(depois, chave), QStringLiteral("0")) << chave.toStdString();
    for (const QString& chave : mantidos)
        EXPECT_EQ(le(depois, chave), le(antes, chave)) << chave.toStdString();
    EXPECT_EQ(le(depois, QStringLiteral("NumCupom")).toInt(), coo + 1);
    // The Redução Z itself takes number coo + 1, but COOInicial is set to the number reached
    // before it.
    EXPECT_EQ(le(depois, QStringLiteral("COOInicial")).toInt(), coo);
    EXPECT_EQ(le(depois, QStringLiteral("ReducoesZ")), QStringLiteral("1"));
    for (const TZIVoECFAliquota* a : *Driver().Aliquotas())
        EXPECT_EQ(a->Total(), 0) << a->Indice().toStdString();
    for (const TZIVoECFFormaPagamento* f : *Driver().FormasPagamento())
        EXPECT_EQ(f->Total(), 0) << f->Indice().toStdString();
    // The whole record is compared, so that the index and description must survive while the total
    // returns to 0.
    for (const TZIVoECFComprovanteNaoFiscal* c : *Driver().ComprovantesNaoFiscais())
        EXPECT_EQ(c->AsString(), c->Indice() + u'|' + c->Descricao() + QStringLiteral("|-1||0|0|"));
    EXPECT_EQ(Valor("Relatorios_Gerenciais", "00"), QStringLiteral("01|DIVERSOS|0"));

    const QByteArray fechado = Bytes();
    EXPECT_EQ(MensagemErro([&] { Ecf.ReducaoZ(); }), QStringLiteral("Dia já foi fechado. Redução Z já emitida"));
    EXPECT_EQ(MensagemErro([&] { Ecf.AbreCupom(); }),
              QStringLiteral("Reduçao Z de hoje já emitida, ECF bloqueado até as 00:00"));
    EXPECT_EQ(MensagemErro([&] { Ecf.LeituraX(); }),
              QStringLiteral("Reduçao Z de hoje já emitida, ECF bloqueado até as 00:00"));
    EXPECT_EQ(Bytes(), fechado);

    // The next day: the Leitura X first. A management report meanwhile leaves it so.
    RelogioTeste().Ajusta(QDateTime(QDate(2024, 3, 16), QTime(7, 30)));
    EXPECT_EQ(Ecf.Estado(), estRequerX);
    EXPECT_EQ(MensagemErro([&] { Ecf.AbreCupom(); }),
              QStringLiteral("A impressora ECFVirtual requer Leitura X todo inicio de dia.\n"
                             " Imprima uma Leitura X para poder vender"));
    Ecf.AbreRelatorioGerencial(1);
    Ecf.FechaRelatorio();
    EXPECT_EQ(Ecf.Estado(), estRequerX);
    const int cooAntesDaLeitura = Driver().NumCupom().toInt();
    Ecf.LeituraX();
    EXPECT_EQ(Ecf.Estado(), estLivre);
    // The Redução Z left the movement date as it was; the Leitura X moves it to the new day.
    EXPECT_EQ(Variavel("DiaMovimento"), QStringLiteral("16/03/2024"));
    EXPECT_EQ(Variavel("COOInicial").toInt(), cooAntesDaLeitura);
    EXPECT_EQ(Variavel("COOFinal").toInt(), cooAntesDaLeitura + 1);
    // One reading from the day before and this one: the Redução Z does not clear this counter.
    EXPECT_EQ(Variavel("LeiturasX"), QStringLiteral("2"));
    CupomFechado(3);
    EXPECT_EQ(Ecf.Estado(), estLivre);
}

// Without a Redução Z the next day asks for it: coupons, non-fiscal receipts, vouchers and
// the Leitura X are refused, a management report is not; the Z starts the new day at once.
TEST_F(DiaVirtual, DiaSeguinteSemReducaoZ)
{
    CupomFechado(10);
    RelogioTeste().Ajusta(QDateTime(QDate(2024, 3, 16), QTime(9, 0)));
    EXPECT_EQ(Ecf.Estado(), estRequerZ);
    EXPECT_EQ(Variavel("Estado"), QString::number(estRequerZ));
    // Taken once estRequerZ is in the state file; an earlier copy would differ by that change
    // alone and fail the comparison after the refusals.
    const QByteArray antes = Bytes();
    EXPECT_EQ(MensagemErro([&] { Ecf.AbreCupom(); }), RequerZ);
    EXPECT_EQ(MensagemErro([&] { Ecf.LeituraX(); }), RequerZ);
    EXPECT_EQ(MensagemErro([&] { Ecf.Sangria(5); }), RequerZ);
    EXPECT_EQ(MensagemErro([&] { Ecf.AbreCupomVinculado(QStringLiteral("1"), QStringLiteral("01"), 1); }),
              QStringLiteral("O Estado não é \"LIVRE\""));
    EXPECT_EQ(Bytes(), antes);

    Ecf.AbreRelatorioGerencial(1);
    Ecf.FechaRelatorio();
    EXPECT_EQ(Ecf.Estado(), estRequerZ);

    const int coo = Driver().NumCupom().toInt();
    Ecf.ReducaoZ();
    // The clock is already on the next day, so this Redução Z leaves the printer free and dates
    // the new movement itself, with no block until midnight and no Leitura X.
    EXPECT_EQ(Ecf.Estado(), estLivre);
    EXPECT_EQ(Variavel("DiaMovimento"), QStringLiteral("16/03/2024"));
    EXPECT_EQ(Variavel("COOInicial").toInt(), coo);
    EXPECT_EQ(Variavel("NumCupom").toInt(), coo + 1);
    EXPECT_EQ(Variavel("VendaBruta"), QStringLiteral("0"));
    // The grand total runs on across days, 10 and then 10 + 4 = 14, while the day's gross sales
    // start again from 0.
    EXPECT_EQ(Variavel("GrandeTotal"), QStringLiteral("10"));
    CupomFechado(4);
    EXPECT_EQ(Variavel("GrandeTotal"), QStringLiteral("14"));

    // With a document open the Z is refused.
    Ecf.AbreCupom();
    EXPECT_EQ(MensagemErro([&] { Ecf.ReducaoZ(); }), QStringLiteral("O Estado não é \"LIVRE\" Cancele o último Documento"));
}

}  // namespace
