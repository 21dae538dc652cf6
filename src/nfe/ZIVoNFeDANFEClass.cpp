/*
 * Builds the payment text of an NFC-e receipt from the parts selected in DescricaoPagamentos, in
 * the fixed order kind, brand, authorisation.
 */
#include "ZIVoNFeDANFEClass.h"

#include "NFeTotais.h"

TZIVoNFeDANFCEClass::TZIVoNFeDANFCEClass(QObject* AOwner) : TZIVoDFeDANFeReport(AOwner) {}

QString TZIVoNFeDANFCEClass::ManterDescricaoPagamentos(const TpagCollectionItem& aPagto) const
{
    QString Bandeira, Autorizacao;
    // For other payments both texts stay empty, so a selected brand then adds only its trailing
    // space.
    if ((aPagto.tPag == fpCartaoCredito || aPagto.tPag == fpCartaoDebito) && aPagto.tpIntegra == tiPagIntegrado) {
        Bandeira = BandeiraCartaoToDescStr(aPagto.tBand);
        Autorizacao = QStringLiteral("- Aut: ") + aPagto.cAut;
    }
    QString Texto;
    if (DescricaoPagamentos.count(icaTipo))
        Texto += FormaPagamentoToDescricao(aPagto.tPag) + u' ';
    if (DescricaoPagamentos.count(icaBandeira))
        Texto += Bandeira + u' ';
    if (DescricaoPagamentos.count(icaAutorizacao))
        Texto += Autorizacao;
    return Texto;
}
