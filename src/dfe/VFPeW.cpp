/*
 * The commands of the VFP-e component are written here, one GerarXml per kind of request. Each
 * passes its identifier, method name and validator key to GerarComando, along with a lambda that
 * writes the parameters. GerarComando builds the common frame around that lambda and judges
 * success by the alerts collected in the Gerador. The only state shared between writers is the key
 * that selects the decimal comma, which is kept for the whole process behind a mutex.
 */
#include "VFPeW.h"

#include "Formatacao.h"

#include <mutex>

namespace {

// Guards ChaveComVirgula, which one thread may set while another is writing a payment. It is
// reached only through the two functions below.
std::mutex TravaChave;
QString ChaveComVirgula;

// The command of a request: the method frame of component "VFP-e" with the
// constructor's validator key, then the request's parameters.
template <class F>
bool GerarComando(TGerador& Gerador, int Identificador, const QString& Metodo, const QString& Chave, F Parametros)
{
    // Text and alerts of an earlier call are dropped first. Otherwise a second GerarXml on the
    // same writer would append to the old command and fail because of old alerts.
    Gerador.ArquivoFormatoXML.clear();
    Gerador.ListaDeAlertas.clear();
    TMetodo metodo(Gerador);
    // The Parametros group is opened and closed by hand below, because the constructor with the
    // key has to be written between the method's opening and that group.
    metodo.AdicionarParametros = false;
    metodo.GerarMetodo(Identificador, QStringLiteral("VFP-e"), Metodo);
    TConstrutor(Gerador).GerarConstrutor(QStringLiteral("chaveAcessoValidador"), Chave);
    Gerador.wGrupo(QStringLiteral("Parametros"));
    TParametro parametro(Gerador);
    // The lambda runs here, before GerarComando returns, so it may capture the caller's locals by
    // reference. What it writes lands inside the open Parametros group.
    Parametros(parametro);
    Gerador.wGrupo(QStringLiteral("/Parametros"));
    metodo.FinalizarMetodo();
    // Frame, constructor and parameters all write through the same Gerador, so one alert from any
    // of them makes the result false. The text generated so far stays in the Gerador.
    return Gerador.ListaDeAlertas.isEmpty();
}

}  // namespace

QString ChaveValidadorValorComVirgula()
{
    std::lock_guard trava(TravaChave);
    // The copy is made while the lock is still held, so the caller gets a value that a later
    // change of the key does not touch.
    return ChaveComVirgula;
}

void DefineChaveValidadorValorComVirgula(const QString& Chave)
{
    std::lock_guard trava(TravaChave);
    ChaveComVirgula = Chave;
}

bool TEnviarPagamentoW::GerarXml()
{
    // The request is only read, through a reference, so it must still exist when GerarXml is
    // called.
    const TEnviarPagamento& e = EnviarPagamento;
    return GerarComando(Gerador, e.Identificador, QStringLiteral("EnviarPagamento"), e.ChaveAcessoValidador,
                        [&](TParametro& p) {
                            p.GerarParametro(QStringLiteral("ChaveRequisicao"), e.ChaveRequisicao);
                            p.GerarParametro(QStringLiteral("Estabelecimento"), e.Estabelecimento);
                            p.GerarParametro(QStringLiteral("SerialPos"), e.SerialPOS);
                            p.GerarParametro(QStringLiteral("Cnpj"), e.CNPJ);
                            p.GerarParametro(QStringLiteral("IcmsBase"), e.IcmsBase, true, tcDe2);
                            // The key is taken once into a local, so both halves of the test below
                            // see the same value even if another thread changes it meanwhile.
                            const QString chave = ChaveValidadorValorComVirgula();
                            // Without the isEmpty test, a request with no validator key would
                            // equal an unset key and get the comma format. Only the total changes
                            // form here; IcmsBase goes out as tcDe2 for every key.
                            if (!chave.isEmpty() && e.ChaveAcessoValidador == chave)
                                p.GerarParametro(QStringLiteral("ValorTotalVenda"), FloatToStr(e.ValorTotalVenda));
                            else
                                p.GerarParametro(QStringLiteral("ValorTotalVenda"), e.ValorTotalVenda, true, tcDe2);
                            // The switches are passed as booleans and tcBoolStr selects their text
                            // form.
                            p.GerarParametro(QStringLiteral("HabilitarMultiplosPagamentos"),
                                             e.HabilitarMultiplosPagamentos, true, tcBoolStr);
                            p.GerarParametro(QStringLiteral("HabilitarControleAntiFraude"),
                                             e.HabilitarControleAntiFraude, true, tcBoolStr);
                            p.GerarParametro(QStringLiteral("CodigoMoeda"), e.CodigoMoeda);
                            p.GerarParametro(QStringLiteral("EmitirCupomNFCE"), e.EmitirCupomNFCE, true, tcBoolStr);
                            p.GerarParametro(QStringLiteral("OrigemPagamento"), e.OrigemPagamento);
                        });
}

bool TStatusPagamentoW::GerarXml()
{
    const TStatusPagamento& s = StatusPagamento;
    // The calls inside the lambda fix the order of the parameters in the command. Text fields use
    // the default kind, while counts, the queue number and the last digits go as tcInt and the
    // amount as tcDe2.
    return GerarComando(Gerador, s.Identificador, QStringLiteral("EnviarStatusPagamento"), s.ChaveAcessoValidador,
                        [&](TParametro& p) {
                            p.GerarParametro(QStringLiteral("CodigoAutorizacao"), s.CodigoAutorizacao);
                            p.GerarParametro(QStringLiteral("Bin"), s.Bin);
                            p.GerarParametro(QStringLiteral("DonoCartao"), s.DonoCartao);
                            p.GerarParametro(QStringLiteral("DataExpiracao"), s.DataExpiracao);
                            p.GerarParametro(QStringLiteral("InstituicaoFinanceira"), s.InstituicaoFinanceira);
                            p.GerarParametro(QStringLiteral("Parcelas"), s.Parcelas, true, tcInt);
                            p.GerarParametro(QStringLiteral("CodigoPagamento"), s.CodigoPagamento);
                            p.GerarParametro(QStringLiteral("ValorPagamento"), s.ValorPagamento, true, tcDe2);
                            p.GerarParametro(QStringLiteral("idFila"), s.IDFila, true, tcInt);
                            p.GerarParametro(QStringLiteral("Tipo"), s.Tipo);
                            p.GerarParametro(QStringLiteral("UltimosQuatroDigitos"), s.UltimosQuatroDigitos, true,
                                             tcInt);
                        });
}

bool TVerificarStatusValidadorW::GerarXml()
{
    const TVerificarStatusValidador& v = VerificarStatusValidador;
    // Only the queue number and the CNPJ are sent as parameters. The validator key travels in the
    // constructor, as with the other commands.
    return GerarComando(Gerador, v.Identificador, QStringLiteral("VerificarStatusValidador"), v.ChaveAcessoValidador,
                        [&](TParametro& p) {
                            p.GerarParametro(QStringLiteral("idFila"), v.IDFila, true, tcInt);
                            p.GerarParametro(QStringLiteral("cnpj"), v.CNPJ);
                        });
}

bool TRespostaFiscalW::GerarXml()
{
    const TRespostaFiscal& r = RespostaFiscal;
    // Apart from idFila, the parameters here are passed with the default kind.
    return GerarComando(Gerador, r.Identificador, QStringLiteral("RespostaFiscal"), r.ChaveAcessoValidador,
                        [&](TParametro& p) {
                            p.GerarParametro(QStringLiteral("idFila"), r.IDFila, true, tcInt);
                            p.GerarParametro(QStringLiteral("ChaveAcesso"), r.ChaveAcesso);
                            p.GerarParametro(QStringLiteral("Nsu"), r.Nsu);
                            p.GerarParametro(QStringLiteral("NumerodeAprovacao"), r.NumerodeAprovacao);
                            p.GerarParametro(QStringLiteral("Bandeira"), r.Bandeira);
                            p.GerarParametro(QStringLiteral("Adquirente"), r.Adquirente);
                            p.GerarParametro(QStringLiteral("CNPJ"), r.CNPJ);
                            p.GerarParametro(QStringLiteral("ImpressaoFiscal"), r.ImpressaoFiscal);
                            p.GerarParametro(QStringLiteral("NumeroDocumento"), r.NumeroDocumento);
                        });
}
