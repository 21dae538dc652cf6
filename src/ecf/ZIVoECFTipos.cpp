// Names of the fiscal printer interface's enumeration values.

#include "ZIVoECFTipos.h"

// ---------------------------------------------------------------------------
// Value names

namespace {
// N is deduced from the table passed in, so the range check follows the table's length by itself.
// Each table must list its names in the order of the enumeration, without gaps.
template <class E, size_t N>
QString Nome(E Valor, const char* const (&Nomes)[N])
{
    const int i = int(Valor);
    // The sign is tested before the cast to size_t. TZIVoECFModelo has 18 names: 17 gives
    // "ecfECFVirtual", while 18 or -1 comes back as "18" or "-1" and reads nothing outside the
    // table.
    return i >= 0 && size_t(i) < N ? QString::fromLatin1(Nomes[i]) : QString::number(i);
}
}  // namespace

QString NomeEnum(TZIVoECFModelo Valor)
{
    // A model added to the enumeration needs its name at the same position here; left out of the
    // middle, it would shift every later name by one.
    static const char* const n[] = {"ecfNenhum",    "ecfNaoFiscal", "ecfBematech", "ecfSweda",    "ecfDaruma",
                                    "ecfSchalter",  "ecfMecaf",     "ecfYanco",    "ecfDataRegis", "ecfUrano",
                                    "ecfICash",     "ecfQuattro",   "ecfFiscNET",  "ecfEpson",    "ecfNCR",
                                    "ecfSwedaSTX",  "ecfEscECF",    "ecfECFVirtual"};
    return Nome(Valor, n);
}

QString NomeEnum(TZIVoECFEstado Valor)
{
    // The virtual printer's driver writes these names to the log each time its state is read.
    static const char* const n[] = {"estNaoInicializada", "estDesconhecido", "estLivre",     "estVenda",
                                    "estPagamento",       "estRelatorio",    "estBloqueada", "estRequerZ",
                                    "estRequerX",         "estNaoFiscal"};
    return Nome(Valor, n);
}

QString NomeEnum(TZIVoECFTipoDocumento Valor)
{
    // The rows of this layout have no meaning, only the running position counts: docRG is value 16
    // and docNenhum is 19.
    static const char* const n[] = {"docRZ",         "docLX",          "docCF",           "docCFBP",
                                    "docCupomAdicional", "docCFCancelamento", "docCCD",   "docAdicionalCCD",
                                    "docSegViaCCD",  "docReimpressaoCCD", "docEstornoCCD", "docCNF",
                                    "docCNFCancelamento", "docSangria", "docSuprimento", "docEstornoPagto",
                                    "docRG",         "docLMF",         "docTodos",        "docNenhum"};
    return Nome(Valor, n);
}

QString NomeEnum(TZIVoECFFinalizaArqMFD Valor)
{
    static const char* const n[] = {"finMF",  "finMFD",    "finTDM",      "finRZ",  "finRFD",
                                    "finNFP", "finNFPTDM", "finSintegra", "finSPED"};
    return Nome(Valor, n);
}

QString NomeEnum(TZIVoECFTipoContador Valor)
{
    static const char* const n[] = {"tpcCOO", "tpcCRZ"};
    return Nome(Valor, n);
}

QString NomeEnum(TZIVoECFTipoDownloadMFD Valor)
{
    static const char* const n[] = {"tdmfdTotal", "tdmfdData", "tdmfdCOO"};
    return Nome(Valor, n);
}

QString NomeEnum(TZIVoECFTipoBilhete Valor)
{
    // Three names to a row, so a value is three times the row plus the column: tbAquInterest is 3
    // * 1 + 2 = 5.
    static const char* const n[] = {"tbRodIntermun", "tbFerIntermun", "tbAquIntermun",
                                    "tbRodInterest", "tbFerInterest", "tbAquInterest",
                                    "tbRodInternac", "tbFerInternac", "tbAquInternac"};
    return Nome(Valor, n);
}

QString NomeEnum(TZIVoAlinhamento Valor)
{
    static const char* const n[] = {"alDireita", "alEsquerda", "alCentro"};
    return Nome(Valor, n);
}

QString NomeEnum(TZIVoECFCHQEstado Valor)
{
    static const char* const n[] = {"chqIdle",         "chqPosicione", "chqImprimindo",
                                    "chqFimImpressao", "chqRetire",    "chqAutenticacao"};
    return Nome(Valor, n);
}

