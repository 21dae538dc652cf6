#pragma once

#include "ZIVoDFeDANFeReport.h"

#include <set>

class TpagCollectionItem;

enum TDescricaoPagamento { icaTipo, icaBandeira, icaAutorizacao };
using TDescricaoPagamentos = std::set<TDescricaoPagamento>;

// The base of NFC-e receipts and their options.
class TZIVoNFeDANFCEClass : public TZIVoDFeDANFeReport {
    Q_OBJECT
public:
    explicit TZIVoNFeDANFCEClass(QObject* AOwner = nullptr);

    int LarguraBobina = 302;
    bool ImprimeDescAcrescItem = true;
    bool ImprimeItens = true;
    bool ImprimeQRCodeLateral = false;
    bool ImprimeLogoLateral = false;
    int EspacoFinal = 38;
    TDescricaoPagamentos DescricaoPagamentos{icaTipo, icaBandeira};

    // Change given, when the document carries none.
    Currency vTroco;
    // This print is the consumer's copy.
    bool ViaConsumidor = false;

    // The text of a payment line: kind, card brand, authorisation, as the options ask.
    virtual QString ManterDescricaoPagamentos(const TpagCollectionItem& aPagto) const;
};
