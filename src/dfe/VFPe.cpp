/*
 * Converts the card payment messages to and from XML. Requests pass through XmlDoComando, which
 * runs the writer named by the caller. For answers, SetXML in the base class keeps the bytes,
 * converts them to UTF-8 and calls the virtual LerXml, where each answer class names its reader
 * for Le.
 */
#include "VFPe.h"

#include "CodePage.h"
#include "VFPeR.h"
#include "VFPeW.h"

namespace {

// The writer's text as Windows-1252 bytes, without indentation.
template <class W, class M>
QByteArray XmlDoComando(const M& Mensagem)
{
    W escritor(Mensagem);
    // The option has to be set before GerarXml, which builds the text. The writer leaves UTF-8, so
    // it is decoded first and then encoded in the system code page.
    escritor.Opcoes().IdentarXML = false;
    escritor.GerarXml();
    return CodificaPagina(QString::fromUtf8(escritor.Gerador.ArquivoFormatoXML), cpSistema);
}

// Runs the reader R of an answer on a text.
template <class R, class A>
void Le(A& Resposta, const QByteArray& Texto)
{
    // The reader is tied to Resposta and fills it directly, as nothing is returned. Arquivo must
    // be in place before LerXml and must already be UTF-8.
    R leitor(Resposta);
    leitor.Leitor.Arquivo = Texto;
    leitor.LerXml();
}

}  // namespace

// --- Requests ----------------------------------------------------------------

void TEnviarPagamento::Clear()
{
    // A request object used again carries its switches, currency and origin over to the next
    // payment.
    Identificador = 0;
    ChaveAcessoValidador.clear();
    ChaveRequisicao.clear();
    Estabelecimento.clear();
    SerialPOS.clear();
    CNPJ.clear();
    IcmsBase = 0;
    ValorTotalVenda = 0;
}

QByteArray TEnviarPagamento::AsXMLString() const { return XmlDoComando<TEnviarPagamentoW>(*this); }

void TEnviarPagamento::SetAsXMLString(const QByteArray& XML) { Le<TEnviarPagamentoR>(*this, TextoUtf8(XML)); }

void TStatusPagamento::Clear()
{
    Identificador = 0;
    ChaveAcessoValidador.clear();
    CodigoAutorizacao.clear();
    Bin.clear();
    DonoCartao.clear();
    DataExpiracao.clear();
    InstituicaoFinanceira.clear();
    Parcelas = 0;
    CodigoPagamento.clear();
    ValorPagamento = 0;
    IDFila = 0;
    Tipo.clear();
    UltimosQuatroDigitos = 0;
}

QByteArray TStatusPagamento::AsXMLString() const { return XmlDoComando<TStatusPagamentoW>(*this); }

void TVerificarStatusValidador::Clear()
{
    Identificador = 0;
    ChaveAcessoValidador.clear();
    IDFila = 0;
    CNPJ.clear();
}

QByteArray TVerificarStatusValidador::AsXMLString() const { return XmlDoComando<TVerificarStatusValidadorW>(*this); }

void TRespostaFiscal::Clear()
{
    Identificador = 0;
    ChaveAcessoValidador.clear();
    IDFila = 0;
    ChaveAcesso.clear();
    Nsu.clear();
    NumerodeAprovacao.clear();
    Bandeira.clear();
    Adquirente.clear();
    CNPJ.clear();
    ImpressaoFiscal.clear();
    NumeroDocumento.clear();
}

QByteArray TRespostaFiscal::AsXMLString() const { return XmlDoComando<TRespostaFiscalW>(*this); }

// --- Answers -----------------------------------------------------------------

void TRespostaVFPe::SetXML(const QByteArray& Valor)
{
    // The bytes are stored as received, before conversion and reading, so XML() still gives them
    // when LerXml raises an exception.
    FXML = Valor;
    LerXml(TextoUtf8(Valor));
}

void TRespostaPagamento::LerXml(const QByteArray& Texto) { Le<TRespostaPagamentoR>(*this, Texto); }

void TRespostaPagamento::Clear()
{
    IntegradorResposta.Clear();
    IDPagamento = 0;
    Mensagem.clear();
    StatusPagamento.clear();
    Retorno.clear();
}

void TRespostaStatusPagamento::LerXml(const QByteArray& Texto) { Le<TRespostaStatusPagamentoR>(*this, Texto); }

void TRespostaStatusPagamento::Clear()
{
    IntegradorResposta.Clear();
    Retorno.clear();
}

void TRespostaVerificarStatusValidador::LerXml(const QByteArray& Texto)
{
    Le<TRespostaVerificarStatusValidadorR>(*this, Texto);
}

// Clear is not virtual, so a field added to this class must be reset here as well. The stored text
// is private to the base class and survives: XML() still returns it afterwards.
void TRespostaVerificarStatusValidador::Clear()
{
    IntegradorResposta.Clear();
    CodigoAutorizacao.clear();
    Bin.clear();
    DonoCartao.clear();
    DataExpiracao.clear();
    InstituicaoFinanceira.clear();
    Parcelas = 0;
    UltimosQuatroDigitos = 0;
    CodigoPagamento.clear();
    ValorPagamento = 0;
    IDFila = 0;
    Tipo.clear();
    Retorno.clear();
}

void TRetornoRespostaFiscal::LerXml(const QByteArray& Texto) { Le<TRetornoRespostaFiscalR>(*this, Texto); }

void TRetornoRespostaFiscal::Clear()
{
    IntegradorResposta.Clear();
    IdRespostaFiscal.clear();
}
