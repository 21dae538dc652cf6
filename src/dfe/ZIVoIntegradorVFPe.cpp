// The VFP-e commands of the integrator component.
#include "CodePage.h"
#include "VFPe.h"
#include "ZIVoIntegrador.h"

// The three request parts meet in a fixed order here. The new session number goes into the
// caller's object through the reference, and only then is XML called to build the document. This
// is why XML is a callable and not finished text: a document built before the call would hold
// whatever number the object had earlier.
QByteArray TZIVoIntegrador::EnviarVFPe(const QString& Metodo, int& Identificador,
                                       const std::function<QByteArray()>& XML)
{
    Identificador = GerarNumeroSessao();
    // The document's bytes are read in the system code page, while the answer is handed back as
    // UTF-8 bytes.
    const QString comando = DecodificaPagina(XML(), cpSistema);
    // Logged before sending, so a command that fails in EnviaComando is still on record.
    GravarLog(Metodo + QStringLiteral("( ") + comando + QStringLiteral(" )"));
    FComandoIntegrador->EnviaComando(Identificador, Metodo, FComandoIntegrador->Timeout, comando);
    return FComandoIntegrador->Resposta().toUtf8();
}

std::unique_ptr<TRespostaPagamento> TZIVoIntegrador::EnviarPagamento(TEnviarPagamento& Pagamento)
{
    auto resposta = std::make_unique<TRespostaPagamento>();
    // The lambda runs inside EnviarVFPe, so its references to the caller's object stay valid.
    resposta->SetXML(EnviarVFPe(QStringLiteral("EnviarPagamento"), Pagamento.Identificador,
                                [&] { return Pagamento.AsXMLString(); }));
    return resposta;
}

std::unique_ptr<TRespostaStatusPagamento> TZIVoIntegrador::EnviarStatusPagamento(TStatusPagamento& StatusPagamento)
{
    auto resposta = std::make_unique<TRespostaStatusPagamento>();
    resposta->SetXML(EnviarVFPe(QStringLiteral("EnviarStatusPagamento"), StatusPagamento.Identificador,
                                [&] { return StatusPagamento.AsXMLString(); }));
    return resposta;
}

std::unique_ptr<TRespostaVerificarStatusValidador>
TZIVoIntegrador::VerificarStatusValidador(TVerificarStatusValidador& AVerificarStatusValidador)
{
    auto resposta = std::make_unique<TRespostaVerificarStatusValidador>();
    resposta->SetXML(EnviarVFPe(QStringLiteral("VerificarStatusValidador"), AVerificarStatusValidador.Identificador,
                                [&] { return AVerificarStatusValidador.AsXMLString(); }));
    return resposta;
}

std::unique_ptr<TRetornoRespostaFiscal> TZIVoIntegrador::RespostaFiscal(TRespostaFiscal& ARespostaFiscal)
{
    auto resposta = std::make_unique<TRetornoRespostaFiscal>();
    resposta->SetXML(EnviarVFPe(QStringLiteral("RespostaFiscal"), ARespostaFiscal.Identificador,
                                [&] { return ARespostaFiscal.AsXMLString(); }));
    return resposta;
}
