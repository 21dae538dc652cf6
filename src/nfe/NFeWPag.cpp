// The billing group cobr (fat and the dup instalments) and the payments pag,
// whose shape changed with layout 4.00.
#include "NFeW.h"
#include "NFeWInterno.h"

#include "Textos.h"

using namespace NFeWInterno;

// Writes cobr: fat only when it has something to hold, then the instalments. The test takes its
// four fields together, so a blank nFat with a vLiq of 100.00 still opens the fat group.
void TNFeW::GerarCobr()
{
    const TFat& Fat = NFe.Cobr.Fat;
    Gerador.wGrupo(QStringLiteral("cobr"), QStringLiteral("Y01"));
    if (!Trim(Fat.nFat).isEmpty() || AcimaDeZero(Fat.vOrig) || AcimaDeZero(Fat.vDesc) || AcimaDeZero(Fat.vLiq))
        GerarCobrFat();
    GerarCobrDup();
    Gerador.wGrupo(QStringLiteral("/cobr"));
}

void TNFeW::GerarCobrFat()
{
    const TFat& Fat = NFe.Cobr.Fat;
    // The option and layout 4.00 must both hold for the fat fields to be mandatory; otherwise
    // Ocorrencias is 0 and all four are optional.
    const int Ocorrencias = Opcoes.CamposFatObrigatorios && VersaoMinima(4.00) ? 1 : 0;
    Gerador.wGrupo(QStringLiteral("fat"), QStringLiteral("Y02"));
    Gerador.wCampo(tcStr, QStringLiteral("Y03"), QStringLiteral("nFat"), 1, 60, Ocorrencias, Fat.nFat,
                   QStringLiteral("Número da fatura"));
    wCampoValor("Y04", "vOrig", Ocorrencias, Fat.vOrig, "Valor original da fatura");
    wCampoValor("Y05", "vDesc", Ocorrencias, Fat.vDesc, "Valor do desconto da fatura");
    wCampoValor("Y06", "vLiq", Ocorrencias, Fat.vLiq, "Valor líquido da fatura");
    Gerador.wGrupo(QStringLiteral("/fat"));
}

void TNFeW::GerarCobrDup()
{
    const TDupCollection& Duplicatas = NFe.Cobr.Dup;
    // From 4.00 on nDup and dVenc are mandatory, before it optional; vDup is mandatory in both
    // cases.
    const int Ocorrencias = VersaoMinima(4.00) ? 1 : 0;
    for (const TDupCollectionItem& Dup : Duplicatas) {
        Gerador.wGrupo(QStringLiteral("dup"), QStringLiteral("Y07"));
        Gerador.wCampo(tcStr, QStringLiteral("Y08"), QStringLiteral("nDup"), 1, 60, Ocorrencias, Dup.nDup,
                       QStringLiteral("Número da duplicata"));
        Gerador.wCampo(tcDat, QStringLiteral("Y09"), QStringLiteral("dVenc"), 10, 10, Ocorrencias, Dup.dVenc,
                       QStringLiteral("Data de vencimento"));
        wCampoValor("Y10", "vDup", 1, Dup.vDup, "Valor da duplicata");
        Gerador.wGrupo(QStringLiteral("/dup"));
    }
    // Passing the limit does not cut the list: 121 instalments are all written and one alert is
    // added.
    constexpr int Maximo = 120;
    if (Duplicatas.Count() > Maximo)
        Gerador.wAlerta(QStringLiteral("Y07"), QStringLiteral("dup"), QStringLiteral("Grupo da Duplicata"),
                        ERR_MSG_MAXIMO_OCORRENCIAS + QString::number(Maximo));
}

// Layout 4.00 puts a detPag for each payment inside one pag, while earlier layouts repeat pag
// itself. Two payments thus give one pag with two detPag, or two pag groups. GerarPagamento fills
// in the common fields for both shapes.
void TNFeW::GerarPag()
{
    const TpagCollection& Pagamentos = NFe.pag;
    constexpr int Maximo = 100;
    // Both shapes call this after their loop, so the alert comes at most once for the document,
    // not once for each payment.
    const auto ConfereMaximo = [&] {
        if (Pagamentos.Count() > Maximo)
            Gerador.wAlerta(QStringLiteral("YA01"), QStringLiteral("pag"), QString(),
                            ERR_MSG_MAXIMO_OCORRENCIAS + QString::number(Maximo));
    };

    if (VersaoMinima(4.00)) {
        Gerador.wGrupo(QStringLiteral("pag"), QStringLiteral("YA01"));
        for (const TpagCollectionItem& Pagamento : Pagamentos) {
            Gerador.wGrupo(QStringLiteral("detPag"), QStringLiteral("YA01a"));
            Gerador.wCampo(tcStr, QStringLiteral("YA01b"), QStringLiteral("indPag"), 1, 1, 0,
                           IndpagToStr(Pagamento.indPag), QStringLiteral("Indicador da Forma de Pagamento"));
            GerarPagamento(Pagamento);
            Gerador.wGrupo(QStringLiteral("/detPag"));
        }
        ConfereMaximo();
        // The change belongs to the whole collection, so it is written once, after the last detPag
        // but still inside pag. The older shape does not write it.
        wCampoValor("YA09", "vTroco", 0, Pagamentos.vTroco, "Valor do troco");
        Gerador.wGrupo(QStringLiteral("/pag"));
        return;
    }

    for (const TpagCollectionItem& Pagamento : Pagamentos) {
        Gerador.wGrupo(QStringLiteral("pag"), QStringLiteral("YA01"));
        GerarPagamento(Pagamento);
        Gerador.wGrupo(QStringLiteral("/pag"));
    }
    ConfereMaximo();
}

// Writes into the group the caller has open, detPag or pag, and leaves closing it to the caller.
void TNFeW::GerarPagamento(const TpagCollectionItem& Pagamento)
{
    Gerador.wCampo(tcStr, QStringLiteral("YA02"), QStringLiteral("tPag"), 2, 2, 1, FormaPagamentoToStr(Pagamento.tPag),
                   QStringLiteral("Forma de Pagamento"));
    wCampoValor("YA03", "vPag", 1, Pagamento.vPag, "Valor do Pagamento");

    const bool Cartao = Pagamento.tPag == fpCartaoCredito || Pagamento.tPag == fpCartaoDebito;
    // The card group needs a credit or debit payment and at least one of CNPJ and tpIntegra. Cash
    // returns here even with a CNPJ filled in, and so does a card payment with neither of the two.
    if (!Cartao || (Pagamento.CNPJ.isEmpty() && Pagamento.tpIntegra == tiNaoInformado))
        return;
    Gerador.wGrupo(QStringLiteral("card"), QStringLiteral("YA04"));
    Gerador.wCampo(tcStr, QStringLiteral("YA04a"), QStringLiteral("tpIntegra"), 1, 1, 1,
                   tpIntegraToStr(Pagamento.tpIntegra), QStringLiteral("Tipo de Integração para pagamento"));
    // The card's flag and authorisation go only with the CNPJ. With tpIntegra informed and no
    // CNPJ, the card group holds tpIntegra alone.
    if (!Pagamento.CNPJ.isEmpty()) {
        Gerador.wCampo(tcStr, QStringLiteral("YA05"), QStringLiteral("CNPJ"), 14, 14, 0, Pagamento.CNPJ,
                       QStringLiteral("CNPJ da Credenciadora de cartão de crédito e/ou débito"));
        Gerador.wCampo(tcStr, QStringLiteral("YA06"), QStringLiteral("tBand"), 2, 2, 0,
                       BandeiraCartaoToStr(Pagamento.tBand),
                       QStringLiteral("Bandeira da operadora de cartão de crédito e/ou débito"));
        Gerador.wCampo(tcStr, QStringLiteral("YA07"), QStringLiteral("cAut"), 1, 20, 0, Pagamento.cAut,
                       QStringLiteral("Número de autorização da operação cartão de crédito e/ou débito"));
    }
    Gerador.wGrupo(QStringLiteral("/card"));
}
