// The virtual printer's receipt: its records, lists and totals, and its INI form.

#include "ZIVoECFVirtual.h"
#include "ZIVoECFVirtualInterno.h"

#include "Caminhos.h"
#include "CodePage.h"
#include "Decimal.h"
#include "Exception.h"
#include "Formatacao.h"
#include "IniFile.h"
#include "Rateio.h"
#include "Relogio.h"
#include "Textos.h"
#include "ZIVoECF.h"
#include "ZIVoECFDocumentoInterno.h"

#include <QFile>
#include <QMap>
#include <QSaveFile>

#include <algorithm>
#include <cmath>

using ZIVoECFDocumento::Arredonda2;
using namespace ZIVoECFVirtualInterno;

// ---------------------------------------------------------------------------
// Records

double TZIVoECFVirtualClassItemCupom::TotalBruto() const { return fpCupom->RoundECF(Qtd * ValorUnit); }

double TZIVoECFVirtualClassItemCupom::TotalLiquido() const
{
    const double bruto = TotalBruto();
    return DescAcres == 0 ? bruto : fpCupom->RoundECF(bruto + DescAcres);
}

// The field order is a contract with SetAsString, which reads by index: a field put in the middle
// would shift every later one in state files already saved.
QString TZIVoECFVirtualClassItemCupom::AsString() const
{
    return Campo(Sequencia) + Campo(Codigo) + Campo(Descricao) + Campo(Qtd) + Campo(ValorUnit) + Campo(DescAcres) +
           Campo(Unidade) + Campo(CodDepartamento) + Campo(AliqPos);
}

void TZIVoECFVirtualClassItemCupom::SetAsString(const QString& Valor)
{
    const QStringList c = Campos(Valor);
    // LoadFromINI creates the item before calling this, so a short line stays in the list with Qtd
    // 0. It keeps its number but counts as cancelled and adds nothing to the subtotals.
    if (c.size() < 9)
        return;
    Sequencia = StrToInt(c[0]);
    Codigo = TextoDoCampo(c[1]);
    Descricao = TextoDoCampo(c[2]);
    Qtd = StrToFloat(c[3]);
    ValorUnit = StrToFloat(c[4]);
    DescAcres = StrToFloat(c[5]);
    Unidade = TextoDoCampo(c[6]);
    CodDepartamento = StrToInt(c[7]);
    AliqPos = StrToInt(c[8]);
}

QString TZIVoECFVirtualClassPagamentoCupom::AsString() const
{
    return Campo(PosFPG) + Campo(ValorPago) + Campo(Observacao);
}

void TZIVoECFVirtualClassPagamentoCupom::SetAsString(const QString& Valor)
{
    const QStringList c = Campos(Valor);
    if (c.size() < 3)
        return;
    PosFPG = StrToInt(c[0]);
    ValorPago = StrToFloat(c[1]);
    Observacao = TextoDoCampo(c[2]);
}

QString TZIVoECFVirtualClassCNFCupom::AsString() const
{
    return Campo(Sequencia) + Campo(PosCNF) + Campo(Valor) + Campo(Observacao);
}

void TZIVoECFVirtualClassCNFCupom::SetAsString(const QString& Texto)
{
    const QStringList c = Campos(Texto);
    if (c.size() < 4)
        return;
    Sequencia = StrToInt(c[0]);
    PosCNF = StrToInt(c[1]);
    Valor = StrToFloat(c[2]);
    Observacao = TextoDoCampo(c[3]);
}

QString TZIVoECFVirtualClassAliquotaCupom::AsString() const
{
    return Campo(AliqPos) + Campo(AliqValor) + Campo(Total) + Campo(Rateio) + Campo(QString(Tipo));
}

void TZIVoECFVirtualClassAliquotaCupom::SetAsString(const QString& Valor)
{
    const QStringList c = Campos(Valor);
    // The limit is 4 although AsString writes 5 fields, so a line without the kind still loads;
    // the size test on c[4] below depends on this.
    if (c.size() < 4)
        return;
    AliqPos = StrToInt(c[0]);
    AliqValor = StrToFloat(c[1]);
    Total = StrToFloat(c[2]);
    Rateio = StrToFloat(c[3]);
    const QChar t = c.size() > 4 && !c[4].isEmpty() ? c[4].at(0) : QChar();
    Tipo = t == u'S' ? u'S' : u'T';
}

TZIVoECFVirtualClassItemCupom* TZIVoECFVirtualClassItensCupom::New(TZIVoECFVirtualClassCupom* ACupom)
{
    auto* item = new TZIVoECFVirtualClassItemCupom(ACupom);
    // Numbered before Add, while Count() does not yet include the new item; after Add the first
    // one would get 2.
    item->Sequencia = Count() + 1;
    Add(item);
    return item;
}

TZIVoECFVirtualClassPagamentoCupom* TZIVoECFVirtualClassPagamentosCupom::New()
{
    auto* pagamento = new TZIVoECFVirtualClassPagamentoCupom;
    Add(pagamento);
    return pagamento;
}

TZIVoECFVirtualClassCNFCupom* TZIVoECFVirtualClassCNFsCupom::New()
{
    auto* cnf = new TZIVoECFVirtualClassCNFCupom;
    cnf->Sequencia = Count() + 1;
    Add(cnf);
    return cnf;
}

TZIVoECFVirtualClassAliquotaCupom* TZIVoECFVirtualClassAliquotasCupom::New()
{
    auto* aliquota = new TZIVoECFVirtualClassAliquotaCupom;
    Add(aliquota);
    return aliquota;
}

// A linear search by rate position. VendeItem calls it before making a total, so each position
// sold gets one record; callers must handle null, which also comes back once CancelaItem has
// deleted the total.
TZIVoECFVirtualClassAliquotaCupom* TZIVoECFVirtualClassAliquotasCupom::Find(int APos) const
{
    for (TZIVoECFVirtualClassAliquotaCupom* a : *this)
        if (a->AliqPos == APos)
            return a;
    return nullptr;
}

// ---------------------------------------------------------------------------
// The receipt

TZIVoECFVirtualClassCupom::TZIVoECFVirtualClassCupom(TZIVoECFVirtualClass* AECFVirtualClasse)
    : fpECFVirtualClasse(AECFVirtualClasse),
      fpAliquotas(std::make_unique<TZIVoECFVirtualClassAliquotasCupom>()),
      fpItens(std::make_unique<TZIVoECFVirtualClassItensCupom>()),
      fpPagamentos(std::make_unique<TZIVoECFVirtualClassPagamentosCupom>()),
      fpCNF(std::make_unique<TZIVoECFVirtualClassCNFsCupom>())
{
    // The lists already exist here, made in the initializer list; Clear dereferences them and
    // would fail if it ran earlier.
    Clear();
}

TZIVoECFVirtualClassCupom::~TZIVoECFVirtualClassCupom() = default;

double TZIVoECFVirtualClassCupom::RoundECF(double Valor) const
{
    return fpECFVirtualClasse ? fpECFVirtualClasse->RoundECF(Valor) : ArredondaDecimais(Valor, 2, raABNT);
}

// The lists own their records, so item, payment and rate pointers handed out earlier are dead
// after this call. The link to the driver is kept.
void TZIVoECFVirtualClassCupom::Clear()
{
    fpAliquotas->Clear();
    fpItens->Clear();
    fpPagamentos->Clear();
    fpCNF->Clear();
    fpTotalPago = Currency();
    fpSubtotalICMS = Currency();
    fpSubtotalISSQN = Currency();
    fpDescAcresSubtotalICMS = Currency();
    fpDescAcresSubtotalISSQN = Currency();
    fpChaveDFe.clear();
}

// The cancelling methods pass a negated amount, so this one routine both adds and takes out. A
// kind other than 'S' lands in the ICMS subtotal.
void TZIVoECFVirtualClassCupom::SomaSubtotal(QChar Tipo, Currency Valor)
{
    if (Tipo == u'S')
        fpSubtotalISSQN += Valor;
    else
        fpSubtotalICMS += Valor;
}

// Turns the caller's item number, counted from 1, into a list index counted from 0: item 3 is
// Objects(2).
TZIVoECFVirtualClassItemCupom* TZIVoECFVirtualClassCupom::ItemValido(int NumItem) const
{
    if (NumItem < 1 || NumItem > fpItens->Count())
        throw EZIVoECFErro(MsgItem(NumItem, ") fora da Faixa."));
    return fpItens->Objects(NumItem - 1);
}

TZIVoECFVirtualClassItemCupom* TZIVoECFVirtualClassCupom::VendeItem(const QString& ACodigo, const QString& ADescricao,
                                                                    double AQtd, double AValorUnitario,
                                                                    double ADescAcres, const TZIVoECFAliquota& AAliq,
                                                                    const QString& AUnidade, int ACodDepartamento)
{
    if (fpCNF->Count() > 0)
        throw EZIVoECFErro(QStringLiteral("Cupom Não Fiscal já iniciado"));
    if (fpItens->Count() >= 999)
        throw EZIVoECFErro(QStringLiteral("Máximo de Itens já atingido (999)"));
    TZIVoECFVirtualClassItemCupom* item = fpItens->New(this);
    item->Codigo = ACodigo;
    item->Descricao = ADescricao;
    item->Qtd = AQtd;
    item->ValorUnit = AValorUnitario;
    item->DescAcres = ADescAcres;
    item->Unidade = AUnidade;
    item->CodDepartamento = ACodDepartamento;
    // Sequencia counts from 1 and positions from 0: a rate with Sequencia 3 is stored as position
    // 2, the same base CancelaItem uses to index the printer's table.
    item->AliqPos = AAliq.Sequencia() - 1;

    // One net amount feeds both the subtotal and the rate total, which keeps the two in step;
    // later changes to the item must move both as well.
    const double liquido = item->TotalLiquido();
    SomaSubtotal(AAliq.Tipo(), Currency::FromDouble(liquido));
    // Null on the first sale under the rate, and again after CancelaItem has removed the rate's
    // total.
    TZIVoECFVirtualClassAliquotaCupom* total = fpAliquotas->Find(item->AliqPos);
    if (!total) {
        total = fpAliquotas->New();
        total->AliqPos = item->AliqPos;
        total->AliqValor = AAliq.Aliquota();
        total->Tipo = AAliq.Tipo();
    }
    total->Total += liquido;
    return item;
}

void TZIVoECFVirtualClassCupom::DescAcresItem(int NumItem, double ADescAcres)
{
    TZIVoECFVirtualClassItemCupom* item = ItemValido(NumItem);
    if (item->DescAcres != 0)
        throw EZIVoECFErro(MsgItem(NumItem, ") já recebeu Desconto ou Acrescimo."));
    // The rounded amount is what is stored and what moves the totals, so a later cancellation
    // takes out exactly what went in. With -1.00 on an item of 10.00, the rate total and the
    // subtotal each fall by 1.00.
    item->DescAcres = RoundECF(ADescAcres);
    if (TZIVoECFVirtualClassAliquotaCupom* total = fpAliquotas->Find(item->AliqPos)) {
        SomaSubtotal(total->Tipo, Currency::FromDouble(item->DescAcres));
        total->Total += item->DescAcres;
    }
}

// Only the totals change here. The driver method of the same name zeroes item->DescAcres right
// after this call; until then TotalLiquido still includes the adjustment.
void TZIVoECFVirtualClassCupom::CancelaDescontoAcrescimoItem(int NumItem, const QString& TipoAcrescimoDesconto)
{
    Q_UNUSED(TipoAcrescimoDesconto);
    TZIVoECFVirtualClassItemCupom* item = ItemValido(NumItem);
    if (item->DescAcres == 0)
        throw EZIVoECFErro(MsgItem(NumItem, ") não possui Desconto ou Acrescimo."));
    if (TZIVoECFVirtualClassAliquotaCupom* total = fpAliquotas->Find(item->AliqPos)) {
        SomaSubtotal(total->Tipo, -Currency::FromDouble(item->DescAcres));
        total->Total -= item->DescAcres;
    }
}

void TZIVoECFVirtualClassCupom::CancelaItem(int NumItem)
{
    TZIVoECFVirtualClassItemCupom* item = ItemValido(NumItem);
    // Taken before Qtd and DescAcres are zeroed, since TotalLiquido is computed from them and
    // would then give 0. The record itself stays in the list, so the numbers of later items do not
    // move.
    const double liquido = item->TotalLiquido();
    item->Qtd = 0;
    item->DescAcres = 0;

    TZIVoECFVirtualClassAliquotaCupom* total = fpAliquotas->Find(item->AliqPos);
    // The fallback kind when neither a rate total nor a valid printer rate can tell: the amount
    // then leaves the ICMS subtotal.
    QChar tipo = u'T';
    if (total)
        tipo = total->Tipo;
    else if (fpECFVirtualClasse) {
        // The rate total went when its items netted to 0: the kind is the printer rate's.
        const TZIVoECFAliquotas* aliquotas = fpECFVirtualClasse->Aliquotas();
        if (aliquotas && item->AliqPos >= 0 && item->AliqPos < aliquotas->Count())
            tipo = aliquotas->Objects(item->AliqPos)->Tipo();
    }
    SomaSubtotal(tipo, -Currency::FromDouble(liquido));
    if (total) {
        total->Total -= liquido;
        // Delete frees the record, so total must not be used past this point; its kind was read
        // above for that reason.
        if (total->Total <= 0)
            fpAliquotas->Delete(fpAliquotas->IndexOf(total));
    }
}

TZIVoECFVirtualClassPagamentoCupom* TZIVoECFVirtualClassCupom::EfetuaPagamento(Currency AValor,
                                                                              const QString& AObservacao,
                                                                              int APosFPG)
{
    if (fpPagamentos->Count() >= 999)
        throw EZIVoECFErro(QStringLiteral("Máximo de Pagamentos já atingido (999)"));
    const Currency valor = Currency::FromDouble(RoundECF(AValor.ToDouble()));
    TZIVoECFVirtualClassPagamentoCupom* pagamento = fpPagamentos->New();
    pagamento->PosFPG = APosFPG;
    // The sign is lost in the record. For a sale of 42.50 paid with 50.00 the change arrives as
    // -7.50, is stored as 7.50 and leaves fpTotalPago at 50.00; after a reload only the text
    // "TROCO" tells it apart.
    pagamento->ValorPago = (valor < Currency() ? -valor : valor).ToDouble();
    pagamento->Observacao = AObservacao;
    if (valor > Currency())
        fpTotalPago += valor;
    return pagamento;
}

TZIVoECFVirtualClassCNFCupom* TZIVoECFVirtualClassCupom::RegistraCNF(Currency AValor, const QString& AObservacao,
                                                                     int APosCNF)
{
    // The counterpart of the test in VendeItem: together they keep sold items and non-fiscal items
    // from mixing in one receipt.
    if (fpItens->Count() > 0)
        throw EZIVoECFErro(QStringLiteral("Cupom de venda já iniciado"));
    TZIVoECFVirtualClassCNFCupom* cnf = fpCNF->New();
    cnf->Valor = RoundECF(AValor.ToDouble());
    cnf->PosCNF = APosCNF;
    cnf->Observacao = AObservacao;
    fpSubtotalICMS += Currency::FromDouble(cnf->Valor);
    return cnf;
}

void TZIVoECFVirtualClassCupom::CancelaCNF(int NumItem)
{
    if (NumItem < 1 || NumItem > fpCNF->Count())
        throw EZIVoECFErro(MsgItem(NumItem, ") fora da Faixa."));
    TZIVoECFVirtualClassCNFCupom* cnf = fpCNF->Objects(NumItem - 1);
    fpSubtotalICMS -= Currency::FromDouble(cnf->Valor);
    // The record stays with value 0, so the numbers of later items hold and cancelling it again
    // subtracts nothing.
    cnf->Valor = 0;
}

void TZIVoECFVirtualClassCupom::SetDescAcresSubtotal(Currency Valor)
{
    const Currency atual = DescAcresSubtotal();
    // Tested before the refusal below, so repeating the amount already set is harmless.
    if (Valor == atual)
        return;
    if (atual != Currency())
        throw EZIVoECFErro(QStringLiteral("Desconto/Acrescimo de SubTotal já foi informado"));
    if (Valor == Currency() || fpAliquotas->isEmpty())
        return;

    // Moves the running subtotal and the stored share together. The stored shares are what
    // DescAcresSubtotal() reads, so they also make a second, different amount be refused.
    auto soma = [this](QChar Tipo, Currency Parte) {
        SomaSubtotal(Tipo, Parte);
        if (Tipo == u'S')
            fpDescAcresSubtotalISSQN += Parte;
        else
            fpDescAcresSubtotalICMS += Parte;
    };
    // The live items share the amount to the cent, by the program's one rule (the sale
    // it stores spreads it the same way); each rate gets its items' shares.
    QList<TItemRateio> itens;
    // Runs parallel to itens: entry n is the rate total that receives share n. A rate appears once
    // for each of its live items.
    QList<TZIVoECFVirtualClassAliquotaCupom*> destinos;
    for (const TZIVoECFVirtualClassItemCupom* i : *fpItens) {
        // Cancelled items, and items whose rate total is gone, take no part in the sharing.
        TZIVoECFVirtualClassAliquotaCupom* a = i->Qtd == 0 ? nullptr : fpAliquotas->Find(i->AliqPos);
        if (!a)
            continue;
        itens.append({Currency::FromDouble(i->TotalLiquido()), QString::number(a->AliqPos), a->AliqValor});
        destinos << a;
    }
    if (itens.isEmpty()) {
        // Rate totals without a live item to carry them: the whole amount to the first.
        itens.append({Currency(), QString(), 0});
        // Objects(0) exists because an empty rate list has already returned above.
        destinos << fpAliquotas->Objects(0);
    }
    // The loop below reads partes[n] for each destinos[n], so RateiaValor has to return one share
    // per item, in the same order.
    const QList<Currency> partes = RateiaValor(itens, Valor);
    // Adds up the shares of items under the same rate. If two items of rate A get -1.00 and -3.00
    // and one of rate B gets -6.00, A receives -4.00 and B -6.00.
    QMap<TZIVoECFVirtualClassAliquotaCupom*, Currency> porAliquota;
    for (int n = 0; n < destinos.size(); ++n)
        porAliquota[destinos[n]] += partes[n];
    for (TZIVoECFVirtualClassAliquotaCupom* a : *fpAliquotas) {
        // A rate without live items is not in the map, and value() then gives zero, so its Rateio
        // is written as 0.
        const Currency parte = porAliquota.value(a);
        a->Rateio = parte.ToDouble();
        soma(a->Tipo, parte);
    }
}

void TZIVoECFVirtualClassCupom::SaveToINI(TIniFile& Ini) const
{
    Ini.WriteString(Variaveis, QStringLiteral("ChaveCupom"), fpChaveDFe);
    const QString cupom = QStringLiteral("Cupom");
    Ini.WriteString(cupom, QStringLiteral("DescontoAcrescimo"), CurrToStr(fpDescAcresSubtotalICMS));
    Ini.WriteString(cupom, QStringLiteral("DescontoAcrescimoISSQN"), CurrToStr(fpDescAcresSubtotalISSQN));
    // This key, SubTotalISSQN and TotalPago are written but not read back: LoadFromINI works them
    // out from the records.
    Ini.WriteString(cupom, QStringLiteral("Subtotal"), CurrToStr(fpSubtotalICMS));
    Ini.WriteString(cupom, QStringLiteral("SubTotalISSQN"), CurrToStr(fpSubtotalISSQN));
    Ini.WriteString(cupom, QStringLiteral("TotalPago"), CurrToStr(fpTotalPago));
    // The digit counts given here for the keys must match those in LoadFromINI, or the records
    // would not be found again.
    GravaRegistros(Ini, QStringLiteral("Cupom_Items"), 3, fpItens.get());
    GravaRegistros(Ini, QStringLiteral("Cupom_Pagamentos"), 3, fpPagamentos.get());
    GravaRegistros(Ini, QStringLiteral("Cupom_Comprovantes_Nao_Fiscais"), 2, fpCNF.get());
    GravaRegistros(Ini, QStringLiteral("Cupom_Aliquotas"), 2, fpAliquotas.get());
}

void TZIVoECFVirtualClassCupom::LoadFromINI(const TIniFile& Ini)
{
    Clear();
    fpChaveDFe = Ini.ReadString(Variaveis, QStringLiteral("ChaveCupom"));
    const QString cupom = QStringLiteral("Cupom");
    fpDescAcresSubtotalICMS = Currency::FromDouble(Ini.ReadFloat(cupom, QStringLiteral("DescontoAcrescimo"), 0));
    fpDescAcresSubtotalISSQN = Currency::FromDouble(Ini.ReadFloat(cupom, QStringLiteral("DescontoAcrescimoISSQN"), 0));

    // The rates must load before the items: each item looks up its rate total to learn its kind,
    // and with an empty list nothing would reach the subtotals.
    LeRegistros(Ini, QStringLiteral("Cupom_Aliquotas"), 2,
                [&](const QString& Linha) { fpAliquotas->New()->SetAsString(Linha); });
    LeRegistros(Ini, QStringLiteral("Cupom_Items"), 3, [&](const QString& Linha) {
        TZIVoECFVirtualClassItemCupom* item = fpItens->New(this);
        item->SetAsString(Linha);
        // Qtd 0 marks a cancelled item, which stays in the list but no longer counts.
        if (item->Qtd > 0)
            if (const TZIVoECFVirtualClassAliquotaCupom* total = fpAliquotas->Find(item->AliqPos))
                SomaSubtotal(total->Tipo, Currency::FromDouble(item->TotalLiquido()));
    });
    LeRegistros(Ini, QStringLiteral("Cupom_Pagamentos"), 3, [&](const QString& Linha) {
        TZIVoECFVirtualClassPagamentoCupom* pagamento = fpPagamentos->New();
        pagamento->SetAsString(Linha);
        // Skips the change, which is stored as a positive amount and would otherwise inflate the
        // total paid.
        if (pagamento->Observacao.toUpper() != QLatin1String("TROCO") && pagamento->ValorPago > 0)
            fpTotalPago += Currency::FromDouble(pagamento->ValorPago);
    });
    LeRegistros(Ini, QStringLiteral("Cupom_Comprovantes_Nao_Fiscais"), 2, [&](const QString& Linha) {
        TZIVoECFVirtualClassCNFCupom* cnf = fpCNF->New();
        cnf->SetAsString(Linha);
        fpSubtotalICMS += Currency::FromDouble(cnf->Valor);
    });
    // Added last because the items' net totals do not hold the subtotal share: items of 100.00
    // with a share of -10.00 give back 90.00.
    fpSubtotalICMS += fpDescAcresSubtotalICMS;
    fpSubtotalISSQN += fpDescAcresSubtotalISSQN;
}

