#pragma once

// The virtual fiscal printer's document in progress, TZIVoECFVirtualClassCupom: sold
// items, payments, non-fiscal items and, per tax rate, the totals on which a discount
// or surcharge on the subtotal is prorated; with its records, lists and INI form.

#include "Currency.h"
#include "ZIVoECFRegistros.h"

#include <QChar>
#include <QString>

#include <memory>

class TIniFile;
class TZIVoECFVirtualClass;
class TZIVoECFVirtualClassCupom;

// ---------------------------------------------------------------------------
// Records of the receipt. Each has its text form AsString: the fields in order, each
// followed by "|"; integers in decimal, numbers as FloatToStr gives them (decimal ',').
// SetAsString reads such a text: with fewer fields than the record's mandatory ones
// nothing changes; a field that is not a number raises EConvertError (the fields before
// it are kept).

// One sold item.
class TZIVoECFVirtualClassItemCupom {
public:
    // Reaches the driver's RoundECF through ACupom.
    explicit TZIVoECFVirtualClassItemCupom(TZIVoECFVirtualClassCupom* ACupom) : fpCupom(ACupom) {}

    int Sequencia = 0;  // 1 for the first item
    QString Codigo;
    QString Descricao;
    double Qtd = 0;  // 0 once cancelled
    double ValorUnit = 0;
    double DescAcres = 0;  // discount (negative) or surcharge (positive) on the item
    QString Unidade;
    int CodDepartamento = 0;
    int AliqPos = 0;  // position (from 0) of the item's rate in the printer's rate table

    // RoundECF(Qtd x ValorUnit).
    double TotalBruto() const;
    // TotalBruto, with DescAcres: RoundECF(TotalBruto + DescAcres).
    double TotalLiquido() const;

    // "Sequencia|Codigo|Descricao|Qtd|ValorUnit|DescAcres|Unidade|CodDepartamento|AliqPos|" (9 fields).
    QString AsString() const;
    void SetAsString(const QString& Valor);

private:
    TZIVoECFVirtualClassCupom* fpCupom;
};

// One payment.
class TZIVoECFVirtualClassPagamentoCupom {
public:
    int PosFPG = 0;          // position (from 0) of the method in the printer's table
    double ValorPago = 0;    // never negative
    QString Observacao;      // "TROCO" marks the change given

    // "PosFPG|ValorPago|Observacao|" (3 fields).
    QString AsString() const;
    void SetAsString(const QString& Valor);
};

// One item of a non-fiscal receipt.
class TZIVoECFVirtualClassCNFCupom {
public:
    int Sequencia = 0;  // 1 for the first
    int PosCNF = 0;     // position (from 0) of the kind in the printer's table
    double Valor = 0;   // 0 once cancelled
    QString Observacao;

    // "Sequencia|PosCNF|Valor|Observacao|" (4 fields).
    QString AsString() const;
    void SetAsString(const QString& Valor);
};

// The receipt's total under one tax rate.
class TZIVoECFVirtualClassAliquotaCupom {
public:
    int AliqPos = 0;        // position (from 0) of the rate in the printer's table
    double AliqValor = 0;   // the rate's percentage
    double Total = 0;       // net total of the items under the rate
    double Rateio = 0;      // the rate's share of the discount or surcharge on the subtotal
    QChar Tipo = u'T';      // 'T' ICMS, 'S' ISSQN

    double TotalLiquido() const { return Total + Rateio; }

    // "AliqPos|AliqValor|Total|Rateio|Tipo|" (4 mandatory fields; a fifth whose first
    // character is not 'S' or 'T', or none, reads as 'T').
    QString AsString() const;
    void SetAsString(const QString& Valor);
};

// The receipt's lists, each owning its records.
template <class T>
class TZIVoECFVirtualLista : public TZIVoECFLista<T> {
public:
    T* GetObject(int Index) const { return this->Objects(Index); }
    // Puts Item at Index, freeing the record it replaces.
    void SetObject(int Index, T* Item)
    {
        if (Item != this->Objects(Index))
            this->Substitui(Index, std::unique_ptr<T>(Item));
    }
};

class TZIVoECFVirtualClassItensCupom : public TZIVoECFVirtualLista<TZIVoECFVirtualClassItemCupom> {
public:
    // A new item of ACupom, numbered count + 1, appended.
    TZIVoECFVirtualClassItemCupom* New(TZIVoECFVirtualClassCupom* ACupom);
};

class TZIVoECFVirtualClassPagamentosCupom : public TZIVoECFVirtualLista<TZIVoECFVirtualClassPagamentoCupom> {
public:
    TZIVoECFVirtualClassPagamentoCupom* New();
};

class TZIVoECFVirtualClassCNFsCupom : public TZIVoECFVirtualLista<TZIVoECFVirtualClassCNFCupom> {
public:
    // A new item numbered count + 1, appended.
    TZIVoECFVirtualClassCNFCupom* New();
};

class TZIVoECFVirtualClassAliquotasCupom : public TZIVoECFVirtualLista<TZIVoECFVirtualClassAliquotaCupom> {
public:
    TZIVoECFVirtualClassAliquotaCupom* New();
    // The first rate total of the rate at APos; null when none.
    TZIVoECFVirtualClassAliquotaCupom* Find(int APos) const;
};

// The document in progress. Its amounts are exact money; the records' amounts are
// doubles, added to the money amounts as their nearest ten-thousandth. It holds either
// sold items or non-fiscal items, never both; at most 999 items and 999 payments. Every
// refusal is an EZIVoECFErro raised before anything changes. Item numbers count from 1;
// one outside the list raises "Item (NNN) fora da Faixa." (the number with at least three
// digits).
class TZIVoECFVirtualClassCupom {
public:
    // Rounds through AECFVirtualClasse's RoundECF (ABNT to 2 decimals without a driver).
    explicit TZIVoECFVirtualClassCupom(TZIVoECFVirtualClass* AECFVirtualClasse);
    ~TZIVoECFVirtualClassCupom();
    TZIVoECFVirtualClassCupom(const TZIVoECFVirtualClassCupom&) = delete;
    TZIVoECFVirtualClassCupom& operator=(const TZIVoECFVirtualClassCupom&) = delete;

    TZIVoECFVirtualClass* ECFVirtualClasse() const { return fpECFVirtualClasse; }
    // Key of an electronic fiscal document tied to the receipt.
    QString ChaveDFe() const { return fpChaveDFe; }
    void SetChaveDFe(const QString& Valor) { fpChaveDFe = Valor; }

    TZIVoECFVirtualClassAliquotasCupom* Aliquotas() const { return fpAliquotas.get(); }  // in order of first use
    TZIVoECFVirtualClassItensCupom* Itens() const { return fpItens.get(); }
    TZIVoECFVirtualClassPagamentosCupom* Pagamentos() const { return fpPagamentos.get(); }
    TZIVoECFVirtualClassCNFsCupom* CNF() const { return fpCNF.get(); }

    // Sum of the payments that count (not the change).
    Currency TotalPago() const { return fpTotalPago; }
    // Items under 'T' rates and non-fiscal items, subtotal share included.
    Currency SubtotalICMS() const { return fpSubtotalICMS; }
    // Items under 'S' rates, subtotal share included.
    Currency SubtotalISSQN() const { return fpSubtotalISSQN; }
    Currency SubTotal() const { return fpSubtotalICMS + fpSubtotalISSQN; }
    Currency DescAcresSubtotalICMS() const { return fpDescAcresSubtotalICMS; }
    Currency DescAcresSubtotalISSQN() const { return fpDescAcresSubtotalISSQN; }
    Currency DescAcresSubtotal() const { return fpDescAcresSubtotalICMS + fpDescAcresSubtotalISSQN; }
    // Prorates a discount (negative) or surcharge over the rate totals: the same value
    // again does nothing; a different one after one was set raises "Desconto/Acrescimo de
    // SubTotal já foi informado"; 0, or no rate totals, does nothing. Each rate total gets
    // the percentage of the subtotal (cut to 2 decimals) of its Total, cut to 2 decimals;
    // what is left goes whole to the rate total of the greatest Total, then of the greatest
    // rate, else the first. Each share also moves the subtotal of its kind.
    void SetDescAcresSubtotal(Currency Valor);

    // Empties the lists, zeroes the amounts and empties ChaveDFe.
    void Clear();

    // Refused with non-fiscal items ("Cupom Não Fiscal já iniciado") and at 999 items
    // ("Máximo de Itens já atingido (999)"). The item under AAliq (AliqPos = its Sequencia
    // - 1) adds its TotalLiquido to the subtotal of the rate's kind and to the rate total of
    // AliqPos, made on first use with the rate's percentage and kind.
    TZIVoECFVirtualClassItemCupom* VendeItem(const QString& ACodigo, const QString& ADescricao, double AQtd,
                                             double AValorUnitario, double ADescAcres, const TZIVoECFAliquota& AAliq,
                                             const QString& AUnidade, int ACodDepartamento);
    // DescAcres := RoundECF(ADescAcres), also added to the item's rate total and the subtotal
    // of its kind; refused when the item has one ("Item (NNN) já recebeu Desconto ou Acrescimo.").
    void DescAcresItem(int NumItem, double ADescAcres);
    // Takes the item's DescAcres out of its rate total and the subtotal of its kind (the item
    // keeps it); refused when it has none ("Item (NNN) não possui Desconto ou Acrescimo.").
    void CancelaDescontoAcrescimoItem(int NumItem, const QString& TipoAcrescimoDesconto);
    // Quantity and DescAcres to 0; the item's net total leaves the subtotal of its kind and
    // its rate total, which goes when it is 0 or less. Without the rate total the kind is
    // that of the printer's rate at AliqPos.
    void CancelaItem(int NumItem);
    // A payment of RoundECF(AValor), stored as its absolute value; only a positive one counts
    // in TotalPago (the change comes as a negative payment). Refused at 999 payments
    // ("Máximo de Pagamentos já atingido (999)").
    TZIVoECFVirtualClassPagamentoCupom* EfetuaPagamento(Currency AValor, const QString& AObservacao, int APosFPG);
    // A non-fiscal item of RoundECF(AValor), added to SubtotalICMS; refused with sold items
    // ("Cupom de venda já iniciado").
    TZIVoECFVirtualClassCNFCupom* RegistraCNF(Currency AValor, const QString& AObservacao, int APosCNF);
    // The non-fiscal item's value leaves SubtotalICMS and becomes 0.
    void CancelaCNF(int NumItem);

    // The receipt's sections of the state file: "ChaveCupom" of "Variaveis"; "Cupom" with
    // the subtotal shares and amounts; "Cupom_Items" and "Cupom_Pagamentos" (keys "000",
    // "001" ...), "Cupom_Comprovantes_Nao_Fiscais" and "Cupom_Aliquotas" (keys "00", "01"
    // ...), each only with records. Keys grow past their digits ("99", "100").
    void SaveToINI(TIniFile& Ini) const;
    // Clears and reads those sections, each list up to its first missing key. The amounts
    // are computed again from the records (items not cancelled whose rate total exists,
    // payments other than "TROCO", non-fiscal items, the subtotal shares).
    void LoadFromINI(const TIniFile& Ini);

    // The driver's rounding of an amount.
    double RoundECF(double Valor) const;

private:
    TZIVoECFVirtualClassItemCupom* ItemValido(int NumItem) const;
    // Adds Valor to the subtotal of the kind Tipo ('S' ISSQN, else ICMS).
    void SomaSubtotal(QChar Tipo, Currency Valor);

    TZIVoECFVirtualClass* fpECFVirtualClasse;
    QString fpChaveDFe;
    std::unique_ptr<TZIVoECFVirtualClassAliquotasCupom> fpAliquotas;
    std::unique_ptr<TZIVoECFVirtualClassItensCupom> fpItens;
    std::unique_ptr<TZIVoECFVirtualClassPagamentosCupom> fpPagamentos;
    std::unique_ptr<TZIVoECFVirtualClassCNFsCupom> fpCNF;
    Currency fpTotalPago;
    Currency fpSubtotalICMS;
    Currency fpSubtotalISSQN;
    Currency fpDescAcresSubtotalICMS;
    Currency fpDescAcresSubtotalISSQN;
};
