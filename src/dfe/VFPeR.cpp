/*
 * Each reader here turns the text in Leitor.Arquivo into the fields of an object the caller owns.
 * LerXml makes the whole text the search group, clears the target so nothing of an earlier reading
 * remains, and then pulls the fields out by tag name with rCampo. The answers also hand the same
 * full text to IntegradorResposta. Two of them accept a bare text with no tags and store it whole.
 * LerXml returns true in all the readers, so its result does not tell whether a field was found.
 */
#include "VFPeR.h"

#include "CodePage.h"
#include "Formatacao.h"

#include <QStringDecoder>

namespace {

// Whether the text names "retorno" or "Integrador", case aside.
bool TemRetornoOuIntegrador(const QByteArray& Texto)
{
    // This is a plain substring test on a lower-case copy, so "<Retorno>" and "<retorno>" both
    // match, while a bare "12345" does not.
    return Texto.toLower().contains("retorno") || Texto.toLower().contains("integrador");
}

}  // namespace

QByteArray TextoUtf8(const QByteArray& Texto)
{
    // Stateless makes a sequence cut off at the end of the text count as an error instead of being
    // kept for a next call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode only converts when its result becomes a QString, so this assignment must come before
    // hasError is asked. In "não" stored with the single byte E3, the following "o" is no
    // continuation byte, so the error is set and the code page is used.
    const QString texto = utf8.decode(Texto);
    return utf8.hasError() ? DecodificaPagina(Texto, cpSistema).toUtf8() : Texto;
}

bool TEnviarPagamentoR::LerXml()
{
    Leitor.Grupo = Leitor.Arquivo;
    TEnviarPagamento& e = EnviarPagamento;
    e.Clear();
    e.Identificador = StrToInt(Leitor.rCampo(tcStr, QStringLiteral("identificador")).AsString());
    e.ChaveAcessoValidador = Leitor.rCampo(tcStr, QStringLiteral("chaveAcessoValidador")).AsString();
    e.ChaveRequisicao = Leitor.rCampo(tcStr, QStringLiteral("chaveRequisicao")).AsString();
    e.Estabelecimento = Leitor.rCampo(tcStr, QStringLiteral("Estabelecimento")).AsString();
    e.CNPJ = Leitor.rCampo(tcStr, QStringLiteral("CNPJ")).AsString();
    e.SerialPOS = Leitor.rCampo(tcStr, QStringLiteral("SerialPOS")).AsString();
    e.IcmsBase = Leitor.rCampo(tcDe2, QStringLiteral("IcmsBase")).AsFloat();
    e.ValorTotalVenda = Leitor.rCampo(tcDe2, QStringLiteral("ValorTotalVenda")).AsFloat();
    return true;
}

bool TRespostaPagamentoR::LerXml()
{
    Leitor.Grupo = Leitor.Arquivo;
    TRespostaPagamento& r = RespostaPagamento;
    r.Clear();
    r.IDPagamento = int(Leitor.rCampo(tcInt, QStringLiteral("IDPagamento")).AsInteger());
    r.Mensagem = Leitor.rCampo(tcStr, QStringLiteral("Mensagem")).AsString();
    r.StatusPagamento = Leitor.rCampo(tcStr, QStringLiteral("StatusPagamento")).AsString();
    r.Retorno = Leitor.rCampo(tcStr, QStringLiteral("retorno")).AsString();
    r.IntegradorResposta.LerResposta(QString::fromUtf8(Leitor.Arquivo));
    return true;
}

bool TRespostaStatusPagamentoR::LerXml()
{
    Leitor.Grupo = Leitor.Arquivo;
    TRespostaStatusPagamento& r = RespostaStatusPagamento;
    r.Clear();
    // A reply with neither word has no field to look up. The whole text becomes Retorno, and
    // IntegradorResposta stays as Clear left it.
    if (!TemRetornoOuIntegrador(Leitor.Arquivo)) {
        r.Retorno = QString::fromUtf8(Leitor.Arquivo);
        return true;
    }
    r.Retorno = Leitor.rCampo(tcStr, QStringLiteral("retorno")).AsString();
    r.IntegradorResposta.LerResposta(QString::fromUtf8(Leitor.Arquivo));
    return true;
}

bool TRespostaVerificarStatusValidadorR::LerXml()
{
    Leitor.Grupo = Leitor.Arquivo;
    TRespostaVerificarStatusValidador& r = RespostaVerificarStatusValidador;
    r.Clear();
    // Both helpers search the group set above, so they must not be called before Leitor.Grupo is
    // assigned.
    auto texto = [this](const char* Tag) { return Leitor.rCampo(tcStr, QString::fromLatin1(Tag)).AsString(); };
    auto inteiro = [this](const char* Tag) { return int(Leitor.rCampo(tcInt, QString::fromLatin1(Tag)).AsInteger()); };
    r.CodigoAutorizacao = texto("CodigoAutorizacao");
    r.Bin = texto("Bin");
    r.DonoCartao = texto("DonoCartao");
    r.DataExpiracao = texto("DataExpiracao");
    r.InstituicaoFinanceira = texto("InstituicaoFinanceira");
    r.Parcelas = inteiro("Parcelas");
    r.UltimosQuatroDigitos = inteiro("UltimosQuatroDigitos");
    r.CodigoPagamento = texto("CodigoPagamento");
    r.ValorPagamento = Leitor.rCampo(tcDe2, QStringLiteral("ValorPagamento")).AsFloat();
    r.IDFila = inteiro("idFila");
    r.Tipo = texto("Tipo");
    r.Retorno = texto("retorno");
    r.IntegradorResposta.LerResposta(QString::fromUtf8(Leitor.Arquivo));
    return true;
}

bool TRetornoRespostaFiscalR::LerXml()
{
    Leitor.Grupo = Leitor.Arquivo;
    TRetornoRespostaFiscal& r = RetornoRespostaFiscal;
    r.Clear();
    // The same split as in the payment status reader: a bare reply is itself the identifier,
    // otherwise the identifier is the content of "retorno".
    if (!TemRetornoOuIntegrador(Leitor.Arquivo)) {
        r.IdRespostaFiscal = QString::fromUtf8(Leitor.Arquivo);
        return true;
    }
    r.IdRespostaFiscal = Leitor.rCampo(tcStr, QStringLiteral("retorno")).AsString();
    r.IntegradorResposta.LerResposta(QString::fromUtf8(Leitor.Arquivo));
    return true;
}
