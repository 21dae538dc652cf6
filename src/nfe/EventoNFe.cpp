/*
 * Holds the fixed texts of the NF-e events and the values derived from an event's kind and key.
 * Both description functions search one table through DescricaoDe and differ only in what they
 * return for a missing text. TEventoNFe writes the short description, the kind code and cOrgao
 * into its requests, so a change here changes the XML that is sent.
 */
#include "EventoNFe.h"

#include <iterator>

// Each piece but the last ends in a space, since the compiler joins them as they stand. As a
// global object it must not be used by initializers of globals in other source files, whose order
// is not fixed.
const QString XCONDUSO_CCE = QStringLiteral(
    "A Carta de Correcao e disciplinada pelo paragrafo 1o-A do art. 7o do Convenio S/N, de 15 de dezembro de 1970 e "
    "pode ser utilizada para regularizacao de erro ocorrido na emissao de documento fiscal, desde que o erro nao "
    "esteja relacionado com: I - as variaveis que determinam o valor do imposto tais como: base de calculo, aliquota, "
    "diferenca de preco, quantidade, valor da operacao ou da prestacao; II - a correcao de dados cadastrais que "
    "implique mudanca do remetente ou do destinatario; III - a data de emissao ou de saida.");

namespace {
// The two descriptions of the kinds that have them, beside the code table of
// the conversions; a null long description is the short one.
struct TDescricaoEvento {
    TpcnTpEvento Tipo;
    // Goes into the descEvento element of a request and is filled in every row; these texts have
    // no accents.
    const char* Curta;
    const char* Longa;
};
// Each kind has one row, so the order of the rows does not matter. The accented texts are decoded
// as UTF-8, so the source must keep that encoding.
const TDescricaoEvento DescricoesEvento[] = {
    {teCCe, "Carta de Correcao", "CARTA DE CORREÇÃO ELETRÔNICA"},
    {teCancelamento, "Cancelamento", "CANCELAMENTO DE NF-e"},
    {teManifDestConfirmacao, "Confirmacao da Operacao", "CONFIRMAÇÃO DA OPERAÇÃO"},
    {teManifDestCiencia, "Ciencia da Operacao", "CIÊNCIA DA OPERAÇÃO"},
    {teManifDestDesconhecimento, "Desconhecimento da Operacao", "DESCONHECIMENTO DA OPERAÇÃO"},
    {teManifDestOperNaoRealizada, "Operacao nao Realizada", "OPERAÇÃO NÃO REALIZADA"},
    {teEncerramento, "Encerramento", "ENCERRAMENTO"},
    {teEPEC, "EPEC", "EPEC"},
    {teInclusaoCondutor, "Inclusao Condutor", "INCLUSAO CONDUTOR"},
    {teMultiModal, "Registro Multimodal", "REGISTRO MULTIMODAL"},
    {teRegistroPassagem, "Registro de Passagem", "REGISTRO DE PASSAGEM"},
    {teRegistroPassagemBRId, "Registro de Passagem BRId", "REGISTRO DE PASSAGEM BRId"},
    {teEPECNFe, "EPEC", "EPEC"},
    {teRegistroCTe, "CT-e Autorizado para NF-e", nullptr},
    {teRegistroPassagemNFeCancelado, "Registro de Passagem para NF-e Cancelado", nullptr},
    {teRegistroPassagemNFeRFID, "Registro de Passagem para NF-e RFID", nullptr},
    {teCTeCancelado, "CT-e Cancelado", nullptr},
    {teMDFeCancelado, "MDF-e Cancelado", nullptr},
    {teVistoriaSuframa, "Vistoria SUFRAMA", nullptr},
    {tePedProrrog1, "Pedido de Prorrogacao", nullptr},
    {tePedProrrog2, "Pedido de Prorrogacao", nullptr},
    {teCanPedProrrog1, "Cancelamento de Pedido de Prorrogacao", nullptr},
    {teCanPedProrrog2, "Cancelamento de Pedido de Prorrogacao", nullptr},
    {teEventoFiscoPP1, "Evento Fisco", nullptr},
    {teEventoFiscoPP2, "Evento Fisco", nullptr},
    {teEventoFiscoCPP1, "Evento Fisco", nullptr},
    {teEventoFiscoCPP2, "Evento Fisco", nullptr},
    {teRegistroPassagemNFe, "Registro de Passagem NF-e", "REGISTRO DE PASSAGEM NF-e"},
    {teConfInternalizacao, "Confirmacao de Internalizacao da Mercadoria na SUFRAMA", nullptr},
    {teCTeAutorizado, "CT-e Autorizado", nullptr},
    {teMDFeAutorizado, "MDF-e Autorizado", nullptr},
    {teMDFeAutorizado2, "MDF-e Autorizado", nullptr},
    {teMDFeCancelado2, "MDF-e Cancelado", nullptr},
    {teCancSubst, "Cancelamento por substituicao", nullptr},
};

// Gives a pointer into the static table, which stays valid for the whole run, or null for a kind
// without a row; both callers test for null.
const TDescricaoEvento* DescricaoDe(TpcnTpEvento Tipo)
{
    for (const TDescricaoEvento& d : DescricoesEvento)
        if (d.Tipo == Tipo)
            return &d;
    return nullptr;
}
}  // namespace

QString DescEventoDe(TpcnTpEvento Tipo)
{
    const TDescricaoEvento* d = DescricaoDe(Tipo);
    return d ? QString::fromUtf8(d->Curta) : QString();
}

// Falls back in two steps: teCancelamento gives its long text, teVistoriaSuframa has none and
// gives "Vistoria SUFRAMA", and a kind without a row gives "Não Definido".
QString DescricaoTipoEventoDe(TpcnTpEvento Tipo)
{
    const TDescricaoEvento* d = DescricaoDe(Tipo);
    if (!d)
        return QStringLiteral("Não Definido");
    return QString::fromUtf8(d->Longa ? d->Longa : d->Curta);
}

// The conditions of use start out empty here; the standard text comes in only through SetxCondUso.
TDetEvento::TDetEvento() = default;

void TDetEvento::SetxCondUso(const QString& Valor)
{
    FxCondUso = Valor.isEmpty() ? XCONDUSO_CCE : Valor;
}

int TInfEvento::cOrgao() const
{
    // A set value wins over the key. Otherwise a key starting with 35 gives 35, and an empty key
    // gives 0. The derived code is not stored, so it follows later changes of chNFe.
    if (FcOrgao != 0)
        return FcOrgao;
    bool ok = false;
    const int Uf = chNFe.left(2).toInt(&ok);
    return ok ? Uf : 0;
}

QString TInfEvento::TipoEvento() const
{
    // GerarEvento uses this for both the Id and the tpEvento element, which keeps the two in step.
    return TpEventoToStr(tpEvento);
}
