// The plain-printer emulator's documents: coupon, non-fiscal receipt, linked coupon,
// management report, drawer, cutter and summer time; then the X and Z readings, the
// tables and the information readers.

#include "ZIVoECFNaoFiscal.h"

#include "Decimal.h"
#include "Formatacao.h"
#include "IniFile.h"
#include "Rateio.h"
#include "Relogio.h"
#include "Textos.h"
#include "ZIVoECFModelos.h"

#include <cmath>
#include <tuple>

namespace {
// Money is held in doubles, so the running totals below are put back on whole cents after each
// step; without it, binary residue would build up and a test such as paid against subtotal could
// miss by a fraction of a cent.
double R2(double v) { return ArredondaDecimais(v, 2, raMeioAcima); }
QString F(const char* Mascara, double Valor) { return FormatFloat(QLatin1String(Mascara), Valor); }
QString Seis(int n) { return ZerosEsquerda(n, 6); }
}  // namespace

// ---- coupon

void TZIVoECFNaoFiscal::AbreCupom()
{
    TestaPodeAbrirCupom();
    ProntaParaGravar(true);
    ZeraBuffer();
    TZIVoECFConsumidor* c = Consumidor();
    // The consumer's block enters the buffer ahead of the title, and name and address are printed
    // just when there is a document number to go with them.
    if (!c->Documento().isEmpty()) {
        Adiciona(LinhaDe(u'-'));
        Adiciona(Texto(AlinhaEsquerda(QStringLiteral("CPF/CNPJ consumidor: ") + c->Documento(), Colunas())));
        if (!c->Nome().isEmpty())
            Adiciona(Texto(AlinhaEsquerda(QStringLiteral("Nome: ") + c->Nome(), Colunas())));
        if (!c->Endereco().isEmpty())
            Adiciona(Texto(AlinhaEsquerda(QStringLiteral("Endereco: ") + c->Endereco(), Colunas())));
        Adiciona(LinhaDe(u'-'));
    }
    InsereTituloCupom();
    // The coupon counter goes up inside the function handed to AbreDocumento; the other documents
    // opened here pass no such function, so they leave NumCCF alone.
    AbreDocumento(estVenda, "CF", [this] { ++fsE.NumCCF; });
    // Reached when AbreDocumento has returned: an opening that throws leaves the consumer
    // unmarked.
    c->SetEnviado(true);
}

void TZIVoECFNaoFiscal::VendeItem(const QString& Codigo, const QString& Descricao, const QString& AliquotaECF,
                                  double Qtd, double ValorUnitario, double ValorDescontoAcrescimo,
                                  const QString& Unidade, const QString& TipoDescontoAcrescimo,
                                  const QString& DescontoAcrescimo, int CodDepartamento)
{
    Q_UNUSED(CodDepartamento);
    if (EstadoInterno() != estVenda)
        throw EZIVoECFErro(EstadoNaoE("VENDA") + QStringLiteral(" Cupom não Aberto"));
    // A zero quantity must stay refused, because Qtd == 0 is how a cancelled item is marked in
    // ItensCupom.
    if (Qtd <= 0 || ValorUnitario <= 0 || Descricao.isEmpty() || Codigo.isEmpty())
        throw EZIVoECFErro(QStringLiteral("Erro. Parâmetros inválidos."));
    bool ok = false;
    // The rate arrives as a one-based position in text and is used as a zero-based index: "4"
    // gives 3. Text that is not a number, or "0", is refused below.
    const int pos = AliquotaECF.trimmed().toInt(&ok) - 1;
    if (!ok || pos < 0 || pos >= fsE.Aliquotas.size())
        throw EZIVoECFErro(QStringLiteral("Aliquota %1 Inválida").arg(AliquotaECF));
    const TZIVoECFNaoFiscalAliquota& a = fsE.Aliquotas.at(pos);
    // The first three rates are printed by their description. From the fourth on the field is
    // built from the rate: 18 without Iss gives "T18,00%", which fills the seven characters
    // exactly.
    const QString aliq = AlinhaCentro(
        pos >= 3 ? (a.Iss ? QStringLiteral("S") : QStringLiteral("T")) + F("#0.00", a.Aliquota) + u'%' : a.Descricao, 7);
    // Three decimals appear just when they are needed: a quantity of 2 is printed as "2" and 1.5
    // as "1,500"; likewise a price of whole cents keeps two decimals.
    const QString qtd = Qtd != std::trunc(Qtd) ? F("###0.000", Qtd) : F("#######0", Qtd);
    const QString preco =
        ValorUnitario != R2(ValorUnitario) ? F("####0.000", ValorUnitario) : F("#####0.00", ValorUnitario);
    // CancelaItemVendido calls the same function on the stored price and quantity, so both must go
    // on using it for a cancellation to take off what the sale added.
    const double total = TotalItem(ValorUnitario, Qtd);
    const QString textoTotal = F("###,##0.00", total);
    // A number wider than its field of the item line would be printed cut (a total of
    // 54.999.994,50 as ".999.994,50"): refused before anything is printed.
    const QByteArray mascaraItem = Texto(fsMascaraItem);
    // The width of a field is the number of times its letter occurs in the mask, so a value of
    // eight characters needs eight of that letter. This is tested on the mask before any widening,
    // and widening adds just D.
    for (const auto& [letra, valor, nome] : {std::tuple{'Q', qtd, "Quantidade"}, std::tuple{'V', preco, "Valor unitário"},
                                             std::tuple{'T', textoTotal, "Total do item"}})
        if (valor.size() > mascaraItem.count(letra))
            throw EZIVoECFErro(QStringLiteral("Erro. Parâmetros inválidos. %1 %2 não cabe na linha do item.")
                                   .arg(QString::fromUtf8(nome), valor));
    // m is the amount and p the percentage, both signed, negative for a discount. On a total of
    // 50, a discount of 10 with "%" gives m = -5 and p = -10, and a discount of 5 given as an
    // amount ends with the same pair.
    double m = 0, p = 0;
    QString rotulo;
    if (ValorDescontoAcrescimo > 0) {
        if (TipoDescontoAcrescimo == QLatin1String("%")) {
            p = ValorDescontoAcrescimo;
            m = ArredondaDecimais(total * ValorDescontoAcrescimo / 100, 3, raMeioAcima);
        } else {
            m = ValorDescontoAcrescimo;
            p = R2(ValorDescontoAcrescimo / total * 100);
        }
        rotulo = QStringLiteral("DESCONTO");
        m = -m;
        p = -p;
        // Anything other than "D" or "d" counts as a surcharge, an empty text included.
        if (DescontoAcrescimo.toUpper() != QLatin1String("D")) {
            rotulo = QStringLiteral("ACRESCIMO");
            m = std::abs(m);
            p = std::abs(p);
        }
        // The limit holds for surcharges as well as discounts, and for amounts through the
        // percentage worked out from them: 50 off a total of 50 is 100% and is refused.
        if (std::abs(p) >= 100)
            throw EZIVoECFErro(rotulo + QStringLiteral(" maior do que 99,99%"));
    }
    ZeraBuffer();
    QByteArray mascara = mascaraItem;
    // Long descriptions on: a description wider than its field widens it (up to 200
    // characters), the line running on over the next ones.
    if (const qsizetype d = mascara.indexOf('D'); DescricaoGrande() && d >= 0) {
        const qsizetype largura = Texto(Descricao).size(), campo = mascara.count('D');
        if (largura > campo)
            mascara.insert(d, QByteArray(std::min<qsizetype>(largura, 200) - campo, 'D'));
    }
    // linha collects the values while mascara stays as it was, since after the first fill the
    // letters in linha can no longer tell where the fields are.
    QByteArray linha = mascara;
    auto campo = [&](char Letra, const QString& Valor, bool Direita = false) {
        linha = PreencherMascara(linha, mascara, Letra, Direita, Texto(Valor));
    };
    campo('I', ZerosEsquerda(fsE.ItensCupom.size() + 1, 3));
    campo('C', Codigo);
    campo('D', Descricao);
    campo('Q', qtd);
    campo('U', Unidade);
    campo('V', preco);
    campo('A', aliq);
    campo('T', textoTotal, true);
    linha = linha.trimmed();
    // The filled line is cut at the paper's width: with 48 columns, 100 characters give pieces of
    // 48, 48 and 4. Trimming first keeps trailing blanks of the mask from becoming an empty line.
    for (int i = 0; i < linha.size(); i += Colunas())
        Adiciona(linha.mid(i, Colunas()));
    if (ValorDescontoAcrescimo > 0)
        Adiciona(Justificado(u'|' + rotulo + u'|' + F("#0.00", p) + QStringLiteral("%|R$ ") + F("##,##0.00", m) +
                             u'|' + F("###,##0.00", total + m)));
    // What can refuse the sale stands above this point, and the coupon's state is changed just
    // inside this function, so a refused item leaves the totals as they were. New checks belong
    // above it too.
    Registra([&] {
        TZIVoECFNaoFiscalItemCupom it;
        it.Codigo = Codigo;
        it.Descricao = Descricao;
        it.Qtd = Qtd;
        it.ValorUnit = ValorUnitario;
        it.PosAliq = pos;
        SomaItem(it, total, m);
        // SomaItem has to run first: the list's size is then this item's one-based number and
        // last() is the item itself. The rate is noted by its zero-based index, not by the
        // position the caller gave.
        AnotaMFD({QStringLiteral("I"), QString::number(fsE.NumCupom), QString::number(fsE.ItensCupom.size()), Codigo,
                  Descricao, QString::number(Qtd, 'g', 15), QString::number(ValorUnitario, 'g', 15), Unidade,
                  QString::number(pos), QString::number(fsE.ItensCupom.last().Desconto, 'f', 2),
                  ArredondaItemMFD() ? QStringLiteral("A") : QStringLiteral("T")});
    }, fsBuffer);
}

// Total is the item before its own discount or surcharge, and DescontoAcrescimo is signed. With 50
// and -5, the grand total and gross sale grow by 50, the discounts by 5, and the item's base, its
// rate's day total and the subtotal by 45.
void TZIVoECFNaoFiscal::SomaItem(TZIVoECFNaoFiscalItemCupom Item, double Total, double DescontoAcrescimo)
{
    Item.BaseICMS = R2(Total + DescontoAcrescimo);
    Item.Desconto = R2(DescontoAcrescimo);
    fsE.ItensCupom.append(Item);
    // The gross sale and the grand total grow by the item's total as printed; its own
    // discount or surcharge goes to the day's.
    fsE.GrandeTotal = R2(fsE.GrandeTotal + Total);
    fsE.VendaBruta = R2(fsE.VendaBruta + Total);
    // The discount is negative here, so subtracting it makes the day's discounts grow as a
    // positive figure. An item without either falls to the other branch and adds zero.
    if (Item.Desconto < 0)
        fsE.Descontos = R2(fsE.Descontos - Item.Desconto);
    else
        fsE.Acrescimos = R2(fsE.Acrescimos + Item.Desconto);
    fsE.Aliquotas[Item.PosAliq].TotalDia = R2(fsE.Aliquotas[Item.PosAliq].TotalDia + Total + DescontoAcrescimo);
    fsE.SubTotal = R2(fsE.SubTotal + Total + DescontoAcrescimo);
}

void TZIVoECFNaoFiscal::CancelaItemVendido(int NumItem)
{
    if (EstadoInterno() != estVenda)
        throw EZIVoECFErro(EstadoNaoE("VENDA"));
    if (fsE.ItensCupom.isEmpty())
        throw EZIVoECFErro(QStringLiteral("Nenhum Item foi vendido ainda"));
    if (NumItem < 1 || NumItem > fsE.ItensCupom.size())
        throw EZIVoECFErro(QStringLiteral("Item (%1) fora da Faixa.").arg(ZerosEsquerda(NumItem, 3)));
    // A cancelled item keeps its place in the list, so the numbers already printed for the others
    // remain valid; the zero quantity stops it from being taken off twice.
    if (fsE.ItensCupom.at(NumItem - 1).Qtd == 0)
        throw EZIVoECFErro(QStringLiteral("Item (%1) já foi cancelado.").arg(ZerosEsquerda(NumItem, 3)));
    ZeraBuffer();
    Adiciona(Texto(QStringLiteral("CANCELADO ITEM: ") + ZerosEsquerda(NumItem, 3)));
    Registra([&] {
        const TZIVoECFNaoFiscalItemCupom& it = fsE.ItensCupom.at(NumItem - 1);
        // The total must be worked out before the call, as TiraItem sets the quantity to zero.
        TiraItem(NumItem, TotalItem(it.ValorUnit, it.Qtd));
        AnotaMFD({QStringLiteral("C"), QString::number(fsE.NumCupom), QString::number(NumItem)});
    }, fsBuffer);
}

// Undoes the item's share of the subtotal and of its rate. For an item of 50 with a discount of 5,
// the subtotal and the rate lose 45 and the cancelled items gain 45; grand total, gross sale and
// the day's discounts keep what SomaItem gave them.
void TZIVoECFNaoFiscal::TiraItem(int NumItem, double Total)
{
    TZIVoECFNaoFiscalItemCupom& it = fsE.ItensCupom[NumItem - 1];
    fsE.SubTotal = R2(fsE.SubTotal - (Total + it.Desconto));
    it.Qtd = 0;
    double& dia = fsE.Aliquotas[it.PosAliq].TotalDia;
    // The rate's day total is held at zero or above should the subtraction go below it.
    dia = std::max(0.0, R2(dia - it.BaseICMS));
    fsE.ItensCanceladosTotal = R2(fsE.ItensCanceladosTotal + it.BaseICMS);
    // Cleared after its last use above. A later cancellation of the whole coupon subtracts each
    // item's base, so a cancelled item then takes off nothing more.
    it.BaseICMS = 0;
    fsItensCount = -1;  // the item's section is written again
}

// Ends the entry of items and moves the document to payment, for coupons and non-fiscal receipts
// alike. The amount is signed, negative for a discount, and zero prints just the total.
void TZIVoECFNaoFiscal::SubtotalizaCupom(double DescontoAcrescimo, const QByteArray& MensagemRodape)
{
    Q_UNUSED(MensagemRodape);
    const TZIVoECFEstado e = EstadoInterno();
    if (e != estVenda && e != estNaoFiscal)
        throw EZIVoECFErro(EstadoNaoE("VENDA") + QStringLiteral(" Cupom não Aberto"));
    const double subtotal = fsE.SubTotal;
    if (subtotal <= 0)
        throw EZIVoECFErro(QStringLiteral("Nenhum Item foi vendido ainda"));
    ZeraBuffer();
    // Rounded once here, so that the printed amount, the state and the detail memory all work with
    // the same cents.
    const double valor = R2(DescontoAcrescimo);
    if (valor != 0) {
        Adiciona(Justificado(QStringLiteral("SUBTOTAL   R$|") + F("#,###,##0.00", subtotal)));
        Adiciona(Justificado((valor < 0 ? QStringLiteral("Desconto ") : QStringLiteral("Acrescimo")) +
                             QStringLiteral("  R$|") + F("#,###,##0.00", valor)));
    }
    Adiciona(Expandido(QStringLiteral("TOTAL  R$|") + F("#,###,##0.00", subtotal + valor), true));
    Registra([&] {
        // e is the state on entry. Subtotaliza needs it to tell a coupon from a receipt, because
        // it overwrites the state itself; the record after it then carries the subtotal already
        // adjusted.
        Subtotaliza(valor, e);
        AnotaMFD({QStringLiteral("S"), QString::number(fsE.NumCupom), QString::number(valor, 'f', 2),
                  QString::number(fsE.SubTotal, 'f', 2)});
    }, fsBuffer);
}

void TZIVoECFNaoFiscal::Subtotaliza(double Valor, TZIVoECFEstado Estado)
{
    // A non-fiscal receipt skips the sharing, having no rated items: its amount changes the
    // subtotal and leaves the day's discounts and surcharges alone.
    if (Valor != 0 && Estado == estVenda) {
        // The live items share the amount to the cent (the program's own rule for
        // the sale it stores): the rates' totals move by exactly the amount.
        QList<int> vivos;
        QList<TItemRateio> itens;
        for (int i = 0; i < fsE.ItensCupom.size(); ++i) {
            const TZIVoECFNaoFiscalItemCupom& it = fsE.ItensCupom.at(i);
            if (it.Qtd == 0)
                continue;
            // The shares come back by position among the live items, so their places in the coupon
            // are kept alongside. With the second of three items cancelled, vivos holds 0 and 2,
            // and partes[1] belongs to item index 2.
            vivos << i;
            itens.append({Currency::FromDouble(it.BaseICMS), QString::number(it.PosAliq),
                          fsE.Aliquotas.at(it.PosAliq).Aliquota});
        }
        const QList<Currency> partes = RateiaValor(itens, Currency::FromDouble(Valor));
        for (int n = 0; n < vivos.size(); ++n) {
            TZIVoECFNaoFiscalItemCupom& it = fsE.ItensCupom[vivos[n]];
            const double parte = partes[n].ToDouble();
            // Base and rate move by the same share, so that cancelling the coupon later takes off
            // the rate what this item really left there.
            it.BaseICMS = R2(it.BaseICMS + parte);
            fsE.Aliquotas[it.PosAliq].TotalDia = R2(fsE.Aliquotas[it.PosAliq].TotalDia + parte);
        }
        if (Valor < 0)
            fsE.Descontos = R2(fsE.Descontos - Valor);
        else
            fsE.Acrescimos = R2(fsE.Acrescimos + Valor);
        fsItensCount = -1;
    }
    fsE.SubTotal = R2(fsE.SubTotal + Valor);
    fsE.Estado = estPagamento;
    fsE.TotalPago = 0;
}

void TZIVoECFNaoFiscal::EfetuaPagamento(const QString& CodFormaPagto, double Valor, const QByteArray& Observacao,
                                        bool ImprimeVinculado, int CodMeioPagamento)
{
    Q_UNUSED(ImprimeVinculado);
    Q_UNUSED(CodMeioPagamento);
    if (EstadoInterno() != estPagamento)
        throw EZIVoECFErro(EstadoNaoE("PAGAMENTO"));
    // Once the subtotal is covered no more payments are taken; the change was already given by the
    // payment that reached it.
    if (fsE.TotalPago >= fsE.SubTotal)
        throw EZIVoECFErro(QStringLiteral("Total pago já foi atingido Cupom deve ser encerrado"));
    const int pos = PosicaoFormaPagamento(CodFormaPagto);
    if (pos < 0)
        throw EZIVoECFErro(QStringLiteral("Forma de Pagamento %1 Inválida").arg(CodFormaPagto));
    ZeraBuffer();
    Adiciona(Justificado(fsE.FormasPagamento.at(pos).Descricao + u'|' + F("#,###,##0.00", Valor)));
    AdicionaPedacos(QString::fromLatin1(Observacao));
    // Worked out here for the paper and again in Paga for the state. The two calculations must
    // stay alike, or the printed change would differ from the recorded one.
    const double pago = R2(Valor + fsE.TotalPago);
    double troco = 0;
    if (pago >= fsE.SubTotal) {
        QByteArray soma;
        // This payment is not yet in the list, so a list with entries means it is at least the
        // second. For a subtotal of 100 paid with 60 and then 50, SOMA 110,00 and TROCO 10,00 are
        // printed; a single payment of exactly 100 prints neither.
        if (!fsE.PagamentosCupom.isEmpty())
            soma = Justificado(QStringLiteral("SOMA  R$|") + F("#,###,##0.00", pago));
        if (pago > fsE.SubTotal) {
            if (!soma.isEmpty())
                Adiciona(soma);
            troco = R2(pago - fsE.SubTotal);
            // soma is reused for the change line, its earlier content having just been added to
            // the buffer.
            soma = Expandido(QStringLiteral("TROCO  R$|") + F("#,###,##0.00", troco), true);
        }
        if (!soma.isEmpty())
            Adiciona(soma);
    }
    Registra([&] {
        const int n = Paga(pos, Valor);
        AnotaMFD({QStringLiteral("P"), QString::number(fsE.NumCupom), QString::number(n),
                  fsE.FormasPagamento.at(pos).Descricao, QString::number(R2(Valor), 'f', 2)});
    }, fsBuffer);
}

// Records one payment and gives its number in the coupon. With 60 already paid on a subtotal of
// 100, a payment of 50 adds 50 to its method, takes 10 off the first one, and leaves the entries
// 50 and -10.
int TZIVoECFNaoFiscal::Paga(int Pos, double Valor)
{
    const double pago = R2(Valor + fsE.TotalPago);
    const double troco = pago > fsE.SubTotal ? R2(pago - fsE.SubTotal) : 0;
    fsE.TotalPago = pago;
    fsE.FormasPagamento[Pos].TotalDia = R2(fsE.FormasPagamento[Pos].TotalDia + Valor);
    fsE.PagamentosCupom.append({Valor, Pos});
    // Taken before the change is appended, so the number returned is the payment's and not that of
    // the negative entry.
    const int n = int(fsE.PagamentosCupom.size());
    // The change comes out of the first method, the cash.
    if (troco > 0) {
        fsE.FormasPagamento[0].TotalDia = R2(fsE.FormasPagamento[0].TotalDia - troco);
        fsE.PagamentosCupom.append({-troco, 0});
        fsE.Troco = R2(fsE.Troco + troco);
    }
    return n;
}

void TZIVoECFNaoFiscal::FechaCupom(const QByteArray& Observacao, int IndiceBMP)
{
    Q_UNUSED(IndiceBMP);
    FechaDocumento(Observacao, true);
}

// Shared by coupons and by receipts closed without payment. The state must be payment, so a
// subtotal has to come first even where ExigePagamento is false.
void TZIVoECFNaoFiscal::FechaDocumento(const QByteArray& Observacao, bool ExigePagamento)
{
    if (EstadoInterno() != estPagamento)
        throw EZIVoECFErro(EstadoNaoE("PAGAMENTO") + QStringLiteral("Não houve SubTotal"));
    if (ExigePagamento && fsE.SubTotal > fsE.TotalPago)
        throw EZIVoECFErro(QStringLiteral("Total Pago é inferior ao Total do Cupom"));
    ZeraBuffer();
    QByteArray obs = Observacao;
    obs.replace("\n", "\r\n");
    Adiciona(obs);
    InsereRodape();
    // The close is the detail memory's before its lines are on paper.
    Registra([&] {
        // The items, payments and subtotal are left in place on purpose of what comes next:
        // cancelling the closed coupon, the linked coupon and PagamentosUltimoCupom all read them.
        fsE.Estado = estLivre;
        fsE.TotalPago = 0;
        AnotaMFD({QStringLiteral("F"), QString::number(fsE.NumCupom)});
    }, fsBuffer);
    Consumidor()->SetEnviado(true);
}

void TZIVoECFNaoFiscal::Sangria(double Valor, const QByteArray& Obs, const QString& DescricaoCNF,
                                const QString& DescricaoFPG, int IndiceBMP)
{
    Q_UNUSED(DescricaoFPG);
    Q_UNUSED(IndiceBMP);
    // The function passed closes the receipt. The subtotal of zero adjustment is what brings it to
    // the payment state FechaDocumento insists on, and false lets it close with nothing paid.
    NaoFiscalSemPagamento(R2(Valor), DescricaoCNF, [&] {
        SubtotalizaCupom(0, QByteArray());
        FechaDocumento(Obs, false);
    });
}

void TZIVoECFNaoFiscal::Suprimento(double Valor, const QByteArray& Obs, const QString& DescricaoCNF,
                                   const QString& DescricaoFPG, int IndiceBMP)
{
    // The steps are those of Sangria; what sets the two apart is the kind of receipt the caller
    // names in DescricaoCNF.
    Sangria(Valor, Obs, DescricaoCNF, DescricaoFPG, IndiceBMP);
}

// Gives the payments kept from the last coupon, with no value while a document is open or when
// none are kept. Change comes as its own negative entry, so 110 paid on 100 appears as 110 and
// -10.
std::optional<QList<std::pair<QString, double>>> TZIVoECFNaoFiscal::PagamentosUltimoCupom()
{
    if (EstadoInterno() != estLivre || fsE.PagamentosCupom.isEmpty())
        return std::nullopt;
    QList<std::pair<QString, double>> pagamentos;
    for (const TZIVoECFNaoFiscalPagamentoCupom& p : fsE.PagamentosCupom) {
        // One payment whose method is no longer in the table voids the whole answer, since a
        // partial list would add up to the wrong total.
        if (p.PosFPG < 0 || p.PosFPG >= fsE.FormasPagamento.size())
            return std::nullopt;
        pagamentos.append({fsE.FormasPagamento.at(p.PosFPG).Indice, p.ValorPago});
    }
    return pagamentos;
}

// Cancels the open document or the last one closed, which is recognised by the items or receipt
// entries it left behind. After a cancellation both lists are empty, so a second call in a row is
// refused.
void TZIVoECFNaoFiscal::CancelaCupom(int NumCOOCancelar)
{
    Q_UNUSED(NumCOOCancelar);
    const TZIVoECFEstado e = EstadoInterno();
    if ((fsE.ItensCupom.isEmpty() && e != estVenda) && (fsCNFCupom.isEmpty() && e != estNaoFiscal))
        throw EZIVoECFErro(QStringLiteral("Último Documento não é Cupom"));
    const bool naoFiscal = fsE.ItensCupom.isEmpty() && (!fsCNFCupom.isEmpty() || e == estNaoFiscal);
    ProntaParaGravar(true);
    // The destructor empties the buffer on every way out, exceptions included, so cancelled lines
    // cannot reach the next document.
    struct Zera {
        TZIVoECFNaoFiscal* D;
        ~Zera() { D->ZeraBuffer(); }
    } zera{this};
    ZeraBuffer();
    Adiciona(Expandido(QStringLiteral("*** CUPOM CANCELADO ***"), false));
    // Saved before the first change, as the counter, the totals and the lists are altered inside
    // the try and must come back together if anything there throws.
    SalvaEstado();
    try {
        // The cancelled document in the detail memory, with its total.
        AnotaMFD({QStringLiteral("X"), QString::number(fsE.NumCupom), QString::number(R2(fsE.SubTotal), 'f', 2)});
        if (e == estVenda) {
            // A coupon still in sale has no total on paper yet, so the line is put ahead of the
            // cancellation notice already in the buffer.
            fsBuffer.insert(0, Expandido(QStringLiteral("TOTAL  R$|") + F("#,###,##0.00", fsE.SubTotal), true));
            InsereRodape();
        } else if (e == estPagamento || e == estNaoFiscal)
            InsereRodape();
        else {
            // A closed document cannot be continued, so its cancellation is a document with a new
            // number and header, and it refers to the number before the increment.
            ++fsE.NumCupom;
            AnotaDocumento("CA");
            InsereCabecalho(fsBuffer);
            Adiciona(Justificado(QStringLiteral("COO do Cupom Cancelado:|") + Seis(fsE.NumCupom - 1)));
            Adiciona(Justificado(QStringLiteral("Valor da Operacao  R$:|") + F("#,###,##0.00", fsE.SubTotal)));
            for (const char* l : {"", "Nome do Consumidor:", "", "Telefone do Cosumidor:", ""})
                Adiciona(QByteArray(l));
            InsereRodape();
        }
        // Comes after the lines are built, because they print the subtotal that Cancela clears.
        Cancela(naoFiscal);
        GravaOperacao(fsBuffer);
    } catch (...) {
        RestauraEstado();
        throw;
    }
    // Done for the printer.
    SegueOperacao();
}

void TZIVoECFNaoFiscal::Cancela(bool NaoFiscal)
{
    // A non-fiscal receipt cancelled takes its amount off its kinds only: the fiscal
    // cancellations count coupons.
    if (!NaoFiscal) {
        ++fsE.CuponsCancelados;
        fsE.CuponsCanceladosTotal = R2(fsE.CuponsCanceladosTotal + fsE.SubTotal);
    }
    for (const TZIVoECFNaoFiscalItemCupom& it : fsE.ItensCupom)
        fsE.Aliquotas[it.PosAliq].TotalDia = R2(fsE.Aliquotas[it.PosAliq].TotalDia - it.BaseICMS);
    // Change entries are negative, so subtracting them returns the money to the first method:
    // entries of 50 and -10 take 50 off one and give 10 back to the other.
    for (const TZIVoECFNaoFiscalPagamentoCupom& pg : fsE.PagamentosCupom)
        fsE.FormasPagamento[pg.PosFPG].TotalDia = R2(fsE.FormasPagamento[pg.PosFPG].TotalDia - pg.ValorPago);
    for (const TZIVoECFNaoFiscalCNFCupom& c : fsCNFCupom)
        fsE.ComprovantesNaoFiscais[c.PosCNF].TotalDia = R2(fsE.ComprovantesNaoFiscais[c.PosCNF].TotalDia - c.Valor);
    fsE.ItensCupom.clear();
    fsE.PagamentosCupom.clear();
    fsCNFCupom.clear();
    fsE.Estado = estLivre;
    fsE.SubTotal = 0;
}

// ---- non-fiscal receipt

void TZIVoECFNaoFiscal::AbreNaoFiscal(const QString& CPF_CNPJ, const QString& Nome, const QString& Endereco)
{
    TestaPodeAbrirCupom();
    ProntaParaGravar(true);
    ZeraBuffer();
    if (!Trim(CPF_CNPJ).isEmpty()) {
        Adiciona(LinhaDe(u'-'));
        Adiciona(Texto(AlinhaEsquerda(QStringLiteral("CPF/CNPJ Consumidor: ") + CPF_CNPJ, Colunas())));
        if (!Nome.isEmpty())
            Adiciona(Texto(AlinhaEsquerda(QStringLiteral("Nome: ") + Nome, Colunas())));
        if (!Endereco.isEmpty())
            Adiciona(Texto(AlinhaEsquerda(QStringLiteral("Endereco: ") + Endereco, Colunas())));
        Adiciona(LinhaDe(u'-'));
    }
    // No counter function is passed, so a receipt does not use up a coupon number.
    AbreDocumento(estNaoFiscal, "CN");
}

void TZIVoECFNaoFiscal::RegistraItemNaoFiscal(const QString& CodCNF, double Valor, const QByteArray& Obs)
{
    if (EstadoInterno() != estNaoFiscal)
        throw EZIVoECFErro(QStringLiteral("Comprovante Não Fiscal não foi aberto"));
    if (Valor <= 0)
        throw EZIVoECFErro(QStringLiteral("Erro. Parâmetros inválidos."));
    const int pos = PosicaoComprovanteNaoFiscal(CodCNF);
    if (pos < 0)
        throw EZIVoECFErro(QStringLiteral("Comprovante Não Fiscal %1 Inválido").arg(CodCNF));
    ZeraBuffer();
    Adiciona(Justificado(ZerosEsquerda(fsCNFCupom.size() + 1, 3) + u'|' + fsE.ComprovantesNaoFiscais.at(pos).Descricao +
                         u'|' + F("#,###,##0.00", Valor)));
    AdicionaPedacos(QString::fromLatin1(Obs));
    Registra([&] {
        SomaItemNaoFiscal(pos, Valor);
        // Noted after SomaItemNaoFiscal, when the list's size equals the number printed above as
        // size plus one.
        AnotaMFD({QStringLiteral("N"), QString::number(fsE.NumCupom), QString::number(fsCNFCupom.size()),
                  QString::number(pos), QString::number(Valor, 'g', 15)});
    }, fsBuffer);
}

// Touches the receipt's subtotal and its kind's day total; the grand total and gross sale are left
// to the items of coupons.
void TZIVoECFNaoFiscal::SomaItemNaoFiscal(int Pos, double Valor)
{
    fsE.SubTotal = R2(fsE.SubTotal + Valor);
    fsE.ComprovantesNaoFiscais[Pos].TotalDia = R2(fsE.ComprovantesNaoFiscais[Pos].TotalDia + Valor);
    fsCNFCupom.append({Valor, Pos});
}

// ---- linked coupon and management report

void TZIVoECFNaoFiscal::AbreCupomVinculado(const QString& COO, const QString& CodFormaPagto,
                                           const QString& CodComprovanteNaoFiscal, double Valor)
{
    Q_UNUSED(CodComprovanteNaoFiscal);
    if (COO.isEmpty())
        throw EZIVoECFErro(QStringLiteral("COO inválido"));
    if (EstadoInterno() != estLivre)
        throw EZIVoECFErro(QStringLiteral("O Estado da Impressora não é \"LIVRE\""));
    if (fsE.PagamentosCupom.isEmpty())
        throw EZIVoECFErro(QStringLiteral("Ultimo Documento não é Cupom"));
    // Padded for the printed line: "123" becomes "000123".
    const QString coo = ZerosEsquerda(Trim(COO), 6);
    const int pos = PosicaoFormaPagamento(CodFormaPagto);
    if (pos < 0)
        throw EZIVoECFErro(QStringLiteral("Posição de Pagamento: %1 inválida").arg(CodFormaPagto));
    // The linked coupon must name a method found among the payments kept from the last coupon.
    bool usada = false;
    for (const TZIVoECFNaoFiscalPagamentoCupom& p : fsE.PagamentosCupom)
        usada = usada || p.PosFPG == pos;
    if (!usada)
        throw EZIVoECFErro(QStringLiteral("Forma de Pagamento: %1 não foi utilizada no Cupom anterior")
                               .arg(fsE.FormasPagamento.at(pos).Descricao));
    ProntaParaGravar(true);
    // The counters go up before the lines are built, since the heading prints the new numbers.
    ++fsE.NumGNF;
    ++fsE.NumCDC;
    // Read before AbreDocumento starts the next document, while the subtotal is still that of the
    // purchase.
    const double totalCompra = fsE.SubTotal;
    ZeraBuffer();
    Adiciona(Centro(QStringLiteral("GNF:") + Seis(fsE.NumGNF) + QString(9, u' ') + QStringLiteral("CDC:") + Seis(fsE.NumCDC),
                    Colunas()));
    Adiciona(QByteArray());
    Adiciona(Centro(QStringLiteral("COMPROVANTE NAO FISCAL VINCULADO"), Colunas()));
    Adiciona(QByteArray());
    Adiciona(Justificado(QStringLiteral("COO do documento de compra:|") + coo));
    Adiciona(Justificado(QStringLiteral("VALOR TOTAL DA COMPRA   R$:|") + F("##,###,##0.00", totalCompra)));
    Adiciona(Justificado(AlinhaEsquerda(fsE.FormasPagamento.at(pos).Descricao, 23) + QStringLiteral(" R$:|") +
                         F("##,###,##0.00", Valor)));
    Adiciona(QByteArray());
    AbreDocumento(estRelatorio, "CC");
}

void TZIVoECFNaoFiscal::AbreRelatorioGerencial(int Indice)
{
    Q_UNUSED(Indice);
    const TZIVoECFEstado e = EstadoInterno();
    // Unlike the linked coupon, a report may also be opened while an X or Z reading is due.
    if (e != estLivre && e != estRequerZ && e != estRequerX)
        throw EZIVoECFErro(QStringLiteral("O Estado da Impressora não é \"LIVRE\""));
    ProntaParaGravar(true);
    ++fsE.NumGNF;
    ++fsE.NumGRG;
    ++fsE.NumCER;
    ZeraBuffer();
    Adiciona(Centro(QStringLiteral("GNF:") + Seis(fsE.NumGNF) + QString(9, u' ') + QStringLiteral("GRG:") + Seis(fsE.NumGRG),
                    Colunas()));
    Adiciona(LinhaDe(u'-'));
    Adiciona(Centro(QStringLiteral("NAO E DOCUMENTO FISCAL"), Colunas()));
    Adiciona(Expandido(QStringLiteral("RELATORIO GERENCIAL"), false));
    Adiciona(QByteArray());
    AbreDocumento(estRelatorio, "RG");
}

void TZIVoECFNaoFiscal::ImprimeTexto(const QByteArray& Linha)
{
    ProntaParaGravar(true);
    QByteArray t = QuebraLinhas(QString::fromLatin1(Linha), Colunas()).toLatin1();
    t.replace("\n", "\r\n");
    // The report's lines reach the detail memory before the paper (no state write follows
    // each), then go to paper at once.
    QByteArray linhas = t;
    // Without this, text ending in a line break would give the split one extra empty line.
    if (linhas.endsWith("\r\n"))
        linhas.chop(2);
    GravaOperacao(linhas.split('\n'));
    try {
        EnviaStringImpressora(t, [this] {
            if (fsPendentes.isEmpty())
                return;
            // A copy, because the list it comes from is emptied on the next line and its end
            // position and summary are still needed to mark the printing.
            const TLinhaPendente ultima = fsPendentes.last();
            fsPendentes.clear();
            MarcaImpressao(ultima.Fim, ultima.Resumo, TodasImpressas);
        });
    } catch (...) {
        // They wait for the printer, as an operation's lines do.
    }
}

void TZIVoECFNaoFiscal::LinhaRelatorioGerencial(const QByteArray& Linha, int IndiceBMP)
{
    Q_UNUSED(IndiceBMP);
    ImprimeTexto(Linha);
}

void TZIVoECFNaoFiscal::LinhaCupomVinculado(const QByteArray& Linha) { ImprimeTexto(Linha); }

void TZIVoECFNaoFiscal::FechaRelatorio()
{
    // With no report open this returns quietly instead of throwing, so callers may close without
    // asking first. It serves the linked coupon too, which opens in the same state.
    if (EstadoInterno() != estRelatorio)
        return;
    ZeraBuffer();
    InsereRodape();
    Registra([&] {
        fsE.Estado = estLivre;
        AnotaMFD({QStringLiteral("F"), QString::number(fsE.NumCupom)});
    }, fsBuffer);
}

void TZIVoECFNaoFiscal::AbreGaveta()
{
    LeComandosGavetaCorte();
    EnviaStringImpressora(fsGavetaCmd);
}

void TZIVoECFNaoFiscal::CortaPapel(bool CorteParcial)
{
    // If either cut command is missing both are dropped before LeComandosGavetaCorte runs, so it
    // is not handed a half-filled pair.
    if (fsCortaPapelCompletoCmd.isEmpty() || fsCortaPapelParcialCmd.isEmpty()) {
        fsCortaPapelCompletoCmd.clear();
        fsCortaPapelParcialCmd.clear();
    }
    LeComandosGavetaCorte();
    EnviaStringImpressora(CorteParcial ? fsCortaPapelParcialCmd : fsCortaPapelCompletoCmd);
    Dorme(100);
}

void TZIVoECFNaoFiscal::MudaHorarioVerao()
{
    // The change is registered like any other operation, with an empty list because there is
    // nothing to print.
    Registra([&] { fsE.VERAO = !fsE.VERAO; }, {});
}

void TZIVoECFNaoFiscal::MudaHorarioVerao(bool EHorarioVerao)
{
    // The other overload flips the flag, so calling it when the flag already matches would set the
    // opposite.
    if (EHorarioVerao != fsE.VERAO)
        MudaHorarioVerao();
}
