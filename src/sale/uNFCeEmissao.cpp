// The NFC-e screen's emission: the component's settings, the issuer, the document,
// the call, the answer tabs and the progress window.
#include "uNFCe.h"

#include "ArquivoSeguro.h"
#include "Biblioteca.h"
#include "Caminhos.h"
#include "ConsReciNFe.h"
#include "ConsultaBanco.h"
#include "Conversao.h"
#include "Decimal.h"
#include "Dialogs.h"
#include "Exception.h"
#include "Globais.h"
#include "NFe.h"
#include "NFeWebServices.h"
#include "NfeConfiguracaoController.h"
#include "ParametrosDFe.h"
#include "Relogio.h"
#include "UImportaCliente.h"
#include "ZIVoDFeDANFeReport.h"
#include "ZIVoNFe.h"
#include "ZIVoNFeNotasFiscais.h"
#include "ufrmStatus.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextBrowser>

using ConsultaBanco::Executa;

Q_LOGGING_CATEGORY(lcNFCe, "pdv.nfce")

namespace {

// An integer made of the digits of a text (a CEP written "70.000-000", a city code);
// EConvertError when it has none.
int InteiroDosDigitos(const QString& Campo, const QString& Texto)
{
    bool ok = false;
    const int valor = Biblioteca::ApenasDigitos(Texto).toInt(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("\"%1\" não é um número válido (%2)").arg(Texto, Campo));
    return valor;
}

QString MensagemDe(const std::exception& E)
{
    if (const auto* e = dynamic_cast<const Exception*>(&E))
        return e->Message();
    return QString::fromUtf8(E.what());
}

// The last line of a failure's text (the transport's own reason under the call's lines).
QString UltimaLinha(const QString& Texto)
{
    const QStringList linhas = Texto.split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts);
    return linhas.isEmpty() ? QString() : linhas.last().trimmed();
}

// The protocol of a processed lot's receipt answer for a key; none when the answer is not
// of a processed lot (104) or does not hold the key.
const TProtDFeCollectionItem* ProtocoloNoRecibo(const TRetConsReciDFe& Recibo, const QString& Chave)
{
    if (Recibo.cStat != 104)
        return nullptr;
    for (int i = 0; i < Recibo.ProtDFe.Count(); ++i)
        if (Biblioteca::ApenasDigitos(Recibo.ProtDFe[i].chDFe) == Chave)
            return &Recibo.ProtDFe[i];
    return nullptr;
}

// The state's refusal of an NFC-e, with its reason ("cStat - reason").
Exception ERejeitada(int Numero, const QString& Motivo)
{
    return Exception(QStringLiteral("A SEFAZ rejeitou a NFC-e %1: %2\nA NFC-e continua aberta; a próxima emissão "
                                    "gera um novo documento.")
                         .arg(QString::number(Numero), Motivo));
}

// The state's denial of an NFC-e: its number is spent, the sale goes on another one.
Exception EDenegada(int Numero, const QString& Motivo, const QString& Protocolo)
{
    return Exception(QStringLiteral("A SEFAZ denegou o uso da NFC-e %1: %2\nO número %1 fica registrado como denegado "
                                    "(protocolo %3) e não será enviado de novo; os itens precisam ser lançados em uma "
                                    "nova NFC-e.")
                         .arg(QString::number(Numero), Motivo, Protocolo));
}

// The summaries of the state's answers kept off the screen while it lives.
class TSemResumo {
public:
    explicit TSemResumo(TWebServicesConf& W) : FW(W), FVisualizar(W.Visualizar) { W.Visualizar = false; }
    ~TSemResumo() { FW.Visualizar = FVisualizar; }
    TSemResumo(const TSemResumo&) = delete;
    TSemResumo& operator=(const TSemResumo&) = delete;

private:
    TWebServicesConf& FW;
    const bool FVisualizar;
};

}  // namespace

QString TFormNFCe::PastaRetorno() const
{
    const QDate hoje = Hoje();
    return PastaPrograma() + QStringLiteral("Retorno/") + Biblioteca::NomeMes(hoje.month()) +
           QString::number(hoje.year()) + u'/';
}

bool TFormNFCe::configuraNfe()
{
    TConfiguracoesNFe& c = ZIVoNFe1->Configuracoes();
    const std::optional<TNfeConfiguracaoVO> cfg = TNfeConfiguracaoController::PegaConfiguracao();
    FConfigurado = cfg.has_value();
    if (cfg) {
        c.Certificados().SetNumeroSerie(cfg->CertificaDigital);
        // The card's PIN (a token's certificate is chosen by its serial number): without
        // it the card cannot sign. As the Bloco X takes its certificate's password.
        if (!cfg->SenhaCertificado.isEmpty())
            c.Certificados().SetSenha(cfg->SenhaCertificado);
        c.Geral().Salvar = cfg->SalvaXml == QLatin1String("S");
        c.Arquivos().SetPathSalvar(cfg->CaminhoSalvarXml);
        c.WebServices().SetUF(cfg->UfWebservice);
        bool ok = false;
        c.WebServices().SetAmbiente(StrToTpAmb(ok, cfg->Ambiente));
        c.WebServices().Visualizar = true;
        c.WebServices().SetProxyHost(cfg->ProxyHost);
        c.WebServices().SetProxyPort(cfg->ProxyPorta);
        c.WebServices().SetProxyUser(cfg->ProxyUser);
        c.WebServices().SetProxyPass(cfg->ProxySenha);
        c.Geral().SetIdCSC(cfg->IDTOKEN);
        c.Geral().SetCSC(cfg->TOKEN);
        if (TZIVoDFeDANFeReport* danfe = ZIVoNFe1->DANFE()) {
            danfe->SetTipoDANFE(StrToTpImp(ok, cfg->FormaImpressaoDanfe));
            danfe->Logo = cfg->Logomarca;
        }
    }
    const QString pasta = PastaRetorno();
    QDir().mkpath(pasta);
    c.Arquivos().SetPathSalvar(pasta);
    AjustaPrazo();
    return FConfigurado;
}

void TFormNFCe::AjustaPrazo()
{
    // The state may stay silent as long as the shop's limit for a call allows.
    ZIVoNFe1->Configuracoes().WebServices().SetTimeOut(ParametrosDFe::Atuais().PrazoResposta);
}

void TFormNFCe::Emitente()
{
    QSqlQuery q(ConsultaBanco::Balcao());
    Executa(q, QStringLiteral("select * from EMPRESA where ID = 1"));
    if (!q.next())
        throw Exception(QStringLiteral("Empresa 1 não cadastrada na retaguarda."));
    FEmitente.clear();
    const QSqlRecord r = q.record();
    for (int i = 0; i < r.count(); ++i)
        FEmitente.insert(r.fieldName(i).toUpper(), ConsultaBanco::Texto(q.value(i)).trimmed());
}

void TFormNFCe::GerarNFCe(const QString& NumNFe)
{
    Emitente();
    const auto e = [this](const char* Coluna) { return FEmitente.value(QLatin1String(Coluna)); };
    bool ok = false;
    const int numero = NumNFe.trimmed().toInt(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("\"%1\" não é um número de NFC-e válido").arg(NumNFe));
    const int cMun = InteiroDosDigitos(QStringLiteral("CODIGO_IBGE_CIDADE"), e("CODIGO_IBGE_CIDADE"));
    const int cep = InteiroDosDigitos(QStringLiteral("CEP"), e("CEP"));

    TNFe& n = ZIVoNFe1->NotasFiscais().Add().NFe();
    const QDateTime agora = Agora();
    TIde& ide = n.Ide;
    ide.nNF = numero;
    do
        ide.cNF = int(QRandomGenerator::global()->bounded(10000000, 100000000));
    while (ide.cNF == numero);
    ide.natOp = QStringLiteral("VENDA");
    ide.indPag = ipVista;
    ide.modelo = 65;
    ide.serie = 1;
    ide.dEmi = agora;
    ide.dSaiEnt = agora;
    ide.hSaiEnt = agora;
    ide.tpNF = tnSaida;
    ide.tpEmis = teNormal;
    ide.finNFe = fnNormal;
    ide.tpImp = tiNFCe;
    ide.indFinal = cfConsumidorFinal;
    ide.indPres = pcPresencial;
    ide.cUF = UFtoCUF(e("UF"));
    ide.cMunFG = cMun;

    TEmit& emitente = n.Emit;
    emitente.CNPJCPF = e("CNPJ");
    emitente.IE = e("INSCRICAO_ESTADUAL");
    emitente.xNome = e("RAZAO_SOCIAL");
    emitente.xFant = e("NOME_FANTASIA");
    emitente.IEST.clear();
    emitente.CRT = crtRegimeNormal;
    TenderEmit& ender = emitente.EnderEmit;
    ender.fone = e("FONE");
    ender.xLgr = e("LOGRADOURO");
    ender.nro = e("NUMERO");
    ender.xCpl = e("COMPLEMENTO");
    ender.xBairro = e("BAIRRO");
    ender.xMun = e("CIDADE");
    ender.UF = e("UF");
    ender.CEP = cep;
    ender.cMun = cMun;
    ender.cPais = 1058;
    ender.xPais = QStringLiteral("BRASIL");

    // A recipient only when the operator confirmed a customer for this NFC-e.
    if (!CpfCnpjDestinatario.trimmed().isEmpty()) {
        TDest& dest = n.Dest;
        dest.CNPJCPF = Biblioteca::ApenasDigitos(CpfCnpjDestinatario);
        dest.xNome = NomeDestinatario;
        dest.ISUF.clear();
        dest.indIEDest = inNaoContribuinte;
        dest.EnderDest.cMun = cMun;
        dest.EnderDest.xMun = e("CIDADE");
        dest.EnderDest.UF = e("UF");
        dest.EnderDest.cPais = 1058;
        dest.EnderDest.xPais = QStringLiteral("BRASIL");
    }

    Currency total;
    Currency totalICMS;
    for (const TItemNFCe& i : FItens) {
        TDetCollectionItem& d = n.Det.New();
        TProd& p = d.Prod;
        p.nItem = i.NItem;
        p.cProd = QString::number(i.IdProduto);
        p.xProd = i.Descricao;
        p.NCM = i.NCM;
        p.EXTIPI.clear();
        p.CFOP = QStringLiteral("5101");
        p.uCom = p.uTrib = i.Unidade;
        p.qCom = p.qTrib = Currency::FromDouble(i.Qtde);
        p.vUnCom = p.vUnTrib = i.ValorUnitario;
        p.vProd = i.ValorTotal;
        d.Imposto.vTotTrib = Currency();
        TICMS& icms = d.Imposto.ICMS;
        icms.orig = oeNacional;
        icms.CST = cst00;
        icms.modBC = dbiValorOperacao;
        icms.vBC = i.ValorTotal;
        icms.pICMS = Currency::FromDouble(i.TaxaIcms);
        // Each item's tax is rounded before the totals are summed, as the state checks it.
        icms.vICMS = Currency::FromDouble(
            ArredondaDecimais(icms.vBC.ToDouble() * icms.pICMS.ToDouble() / 100.0, 2, raABNT));
        icms.pRedBC = Currency();
        icms.modBCST = dbisMargemValorAgregado;
        total += i.ValorTotal;
        totalICMS += icms.vICMS;
    }
    TICMSTot& t = n.Total.ICMSTot;
    t.vBC = total;
    t.vProd = total;
    t.vNF = total;
    t.vICMS = totalICMS;
    n.Transp.modFrete = mfSemFrete;
    TpagCollectionItem& pag = n.pag.New();
    pag.tPag = fpDinheiro;
    pag.vPag = total;
    n.InfAdic.infCpl = QStringLiteral("MD-5: ") + gMD5Programa;
    n.InfAdic.infAdFisco.clear();

    ZIVoNFe1->NotasFiscais().GerarNFe();
}

void TFormNFCe::LimpaCliente()
{
    lbCliente->setText(QStringLiteral("..."));
    lbCPF_CNPJ->setText(QStringLiteral("..."));
    lbEndereco->setText(QStringLiteral("..."));
    NomeDestinatario.clear();
    CpfCnpjDestinatario.clear();
    IdPessoa = 0;
}

void TFormNFCe::BitBtn2Click()
{
    try {
        Emite();
    } catch (const std::exception& E) {
        Dialogs::Erro(MensagemDe(E));
    }
    eCodigo->setFocus();
}

void TFormNFCe::Emite()
{
    // Found authorised by the query of its key, whose summary is not shown: said here.
    bool autorizadaNaConsulta = false;
    if (!FPendente) {
        if (!FConfigurado)
            throw Exception(QStringLiteral("Configuração da NFC-e (NFE_CONFIGURACAO) não encontrada na retaguarda."));
        eNumNota->setText(QString::number(FIdCabecalho));
        const int numero = eNumNota->text().trimmed().toInt();
        TNotasFiscais& notas = ZIVoNFe1->NotasFiscais();
        notas.Clear();
        ZIVoNFe1->Configuracoes().Geral().SetModeloDF(moNFCe);
        ZIVoNFe1->Configuracoes().Geral().SetVersaoDF(ve310);
        // The answers shown and the calls' own are this NFC-e's only.
        TWebServices& ws = ZIVoNFe1->WebServices();
        ws.Enviar().Clear();
        ws.Retorno().Clear();
        ws.Consulta().Clear();
        LimpaResposta();
        AjustaPrazo();

        TEnvioGuardado envio = LeEnvioGuardado(numero);
        if (envio.Chave.isEmpty()) {
            // The customer: only one confirmed now becomes the recipient.
            LimpaCliente();
            gOrigemLocalizaCliente = QStringLiteral("NFCE");
            {
                TFImportaCliente d(this);
                if (Dialogs::Executa(d) != QDialog::Accepted)
                    LimpaCliente();
            }
            GerarNFCe(eNumNota->text());
            // Key and document are on disk before they leave: a send that gets no answer
            // is followed by a query of this key, never by a second key for the number.
            notas.Assinar();
            envio.Chave = notas.Items(0).NumID();
            envio.Xml = notas.Items(0).XMLAssinado().toUtf8();
            GuardaEnvio(numero, envio);
        } else if (envio.Protocolo.isEmpty()) {
            // Sent before without a decision: the state's answer for its lot, when it
            // was received as one, else its record of the key decides.
            notas.LoadFromString(envio.Xml, false);
            QString motivo;
            if (!envio.Recibo.isEmpty() && ConsultaRecibo(envio.Recibo, false)) {
                const TDecisao decisao = DecideDocumento(numero, envio.Chave, true, envio.Protocolo, motivo);
                if (decisao == dcRecusada)
                    throw ERejeitada(numero, motivo);
                envio.Denegada = decisao == dcDenegada;
                envio.Motivo = envio.Denegada ? motivo : QString();
            }
            if (envio.Protocolo.isEmpty()) {
                SituacaoDaChave(envio);
                autorizadaNaConsulta = !envio.Protocolo.isEmpty() && !envio.Denegada;
            }
        }
        if (envio.Protocolo.isEmpty()) {
            ws.Enviar().Clear();
            ws.Retorno().Clear();
            FRespostaDe = rdEnvio;
            std::exception_ptr falha;
            try {
                ZIVoNFe1->Enviar(eNumNota->text().trimmed(), false, true, false);
            } catch (const std::exception&) {
                falha = std::current_exception();
                // A lot only received: its receipt goes on disk with the send, then it is
                // asked for at once (the state may have processed the lot already).
                if (ws.Enviar().cStat == 103 && !ws.Enviar().Recibo().isEmpty()) {
                    envio.Recibo = ws.Enviar().Recibo();
                    GuardaEnvio(numero, envio);
                    ConsultaRecibo(envio.Recibo, true);
                }
            }
            if (ws.Enviar().cStat == 0 && falha) {
                // No answer: a request that went out may have been taken by the state.
                if (ws.Enviar().DadosMsg().isEmpty() || !ZIVoNFe1->SSL().PedidoEnviado())
                    std::rethrow_exception(falha);
                QString causa;
                try {
                    std::rethrow_exception(falha);
                } catch (const std::exception& E) {
                    causa = UltimaLinha(MensagemDe(E));
                }
                qCWarning(lcNFCe) << "envio" << numero << causa;
                throw Exception(QStringLiteral("A NFC-e %1 foi enviada à SEFAZ e aguarda a sua resposta; a sua "
                                               "situação será consultada na próxima emissão.\n(%2)")
                                    .arg(QString::number(numero), causa));
            }
            const bool lote = ws.Enviar().cStat == 103;
            QString motivo;
            switch (DecideDocumento(numero, envio.Chave, lote, envio.Protocolo, motivo)) {
            case dcAutorizada:
                break;
            case dcDenegada:
                envio.Denegada = true;
                envio.Motivo = motivo;
                break;
            case dcRecusada:
                // The NFC-e stays open. A synchronous answer's summary said why; a lot's did not.
                if (!lote)
                    return;
                throw ERejeitada(numero, motivo);
            case dcIndecisa: {
                const TRetConsReciDFe& r = ws.Retorno().NFeRetorno();
                const bool recibo = ws.Enviar().cStat == 103 && r.cStat != 0;
                throw Exception(QStringLiteral("A SEFAZ recebeu a NFC-e %1 (%2 - %3) e não informou a sua situação; "
                                               "a próxima emissão consulta a sua situação.")
                                    .arg(QString::number(numero),
                                         QString::number(recibo ? r.cStat : ws.Enviar().cStat),
                                         recibo ? r.xMotivo : ws.Enviar().xMotivo));
            }
            }
        }
        FEmissaoPendente.Numero = numero;
        FEmissaoPendente.Chave = envio.Chave;
        FEmissaoPendente.Protocolo = envio.Protocolo;
        FEmissaoPendente.Total = FTotal;
        FEmissaoPendente.Denegada = envio.Denegada;
        FEmissaoPendente.Motivo = envio.Motivo;
        FPendente = true;
        // The protocol goes on disk before the header is written: either copy lets the
        // next emission finish the NFC-e, and the screen does not close without one.
        envio.Recibo.clear();
        try {
            GuardaEnvio(numero, envio);
        } catch (const std::exception& E) {
            qCWarning(lcNFCe) << "protocolo" << numero << E.what();
        }
        const bool gravou = GravaEmissao();
        MostraResposta();
        if (!gravou)
            return;
    } else if (!GravaEmissao()) {
        return;
    }

    ZIVoNFe1->NotasFiscais().Clear();
    const TEmissaoPendente feita = FEmissaoPendente;
    // A denied NFC-e was not issued: nothing of it counts as emitted.
    if (!feita.Denegada)
        FTotalEmitido = feita.Total;
    LimpaCliente();
    eNumNota->setText(QStringLiteral("0"));
    VerificaVendaAndamento();
    eCodigo->setFocus();
    if (feita.Denegada)
        throw EDenegada(feita.Numero, feita.Motivo, feita.Protocolo);
    if (autorizadaNaConsulta)
        Dialogs::Informacao(QStringLiteral("A NFC-e %1 consta como autorizada na SEFAZ (protocolo %2) e foi registrada "
                                           "como emitida.")
                                .arg(QString::number(feita.Numero), feita.Protocolo));
}

bool TFormNFCe::ConsultaRecibo(const QString& Recibo, bool LogoAposOEnvio)
{
    TWebServices& ws = ZIVoNFe1->WebServices();
    TWebServicesConf& w = ZIVoNFe1->Configuracoes().WebServices();
    // A lot received at an earlier emission was processed long ago: no wait before asking.
    const unsigned espera = w.AguardarConsultaRet;
    if (!LogoAposOEnvio)
        w.AguardarConsultaRet = 0;
    bool respondeu = false;
    try {
        ws.Retorno().SetRecibo(Recibo);
        ws.Retorno().Executar();
    } catch (const std::exception& E) {
        qCWarning(lcNFCe) << "recibo" << Recibo << E.what();
    }
    w.AguardarConsultaRet = espera;
    respondeu = ws.Retorno().NFeRetorno().cStat != 0;
    if (respondeu)
        FRespostaDe = rdRecibo;
    return respondeu;
}

TFormNFCe::TDecisao TFormNFCe::DecideDocumento(int Numero, const QString& Chave, bool Lote, QString& Protocolo,
                                               QString& Motivo)
{
    TWebServices& ws = ZIVoNFe1->WebServices();
    TNotasFiscais& notas = ZIVoNFe1->NotasFiscais();
    // The document's own answer: in a synchronous send the send's status carries it, for
    // a lot it is the processed lot's protocol of its key.
    int situacao = 0;
    QString protocolo;
    if (!Lote) {
        situacao = ws.Enviar().cStat;
        Motivo = QString::number(situacao) + QStringLiteral(" - ") + ws.Enviar().xMotivo;
        if (notas.Count() > 0 && notas.Items(0).Processada())
            protocolo = notas.Items(0).NFe().procNFe.nProt;
    } else if (const TProtDFeCollectionItem* p = ProtocoloNoRecibo(ws.Retorno().NFeRetorno(), Chave)) {
        situacao = p->cStat;
        Motivo = QString::number(situacao) + QStringLiteral(" - ") + p->xMotivo;
        protocolo = p->nProt;
    }
    // Authorised or denied, the state's protocol says so; without one nothing is decided.
    const bool autorizada = TZIVoNFe::CstatConfirmada(situacao) && !protocolo.isEmpty();
    const bool denegada = TZIVoNFe::CstatDenegada(situacao) && !protocolo.isEmpty();
    if (autorizada || denegada)
        Protocolo = protocolo;
    // Without the document's answer, or refused as a duplicate of this very key ("204": a
    // send of it was taken before), nothing is decided: the document may be authorised,
    // and a new key for its number would be refused. The next emission asks the state.
    if (situacao == 0 || situacao == 204 || (TZIVoNFe::CstatProcessado(situacao) && protocolo.isEmpty())) {
        MostraResposta();
        return dcIndecisa;
    }
    if (autorizada)
        return dcAutorizada;
    // Denied: the state keeps the document and its number; the send stays until the
    // header holds the denial.
    if (denegada) {
        MostraResposta();
        return dcDenegada;
    }
    // Refused: the next attempt signs a new document of the NFC-e's items.
    DescartaEnvio(Numero);
    MostraResposta();
    return dcRecusada;
}

QString TFormNFCe::ArquivoEnvio(int Numero, const char* Extensao) const
{
    return PastaPrograma() + QStringLiteral("NFCe/") + QString::number(Numero) + QStringLiteral("-envio.") +
           QLatin1String(Extensao);
}

TFormNFCe::TEnvioGuardado TFormNFCe::LeEnvioGuardado(int Numero) const
{
    // The key and protocol file is written after the document, so a key always has its
    // document.
    TEnvioGuardado e;
    QFile chave(ArquivoEnvio(Numero, "txt")), xml(ArquivoEnvio(Numero, "xml"));
    if (Numero <= 0 || !chave.open(QIODevice::ReadOnly) || !xml.open(QIODevice::ReadOnly))
        return e;
    const QStringList campos = QString::fromLatin1(chave.readAll()).trimmed().split(u'|');
    e.Chave = campos.value(0);
    e.Protocolo = campos.value(1);
    e.Recibo = campos.value(2);
    e.Denegada = !e.Protocolo.isEmpty() && campos.value(3) == QLatin1String("D");
    e.Motivo = e.Denegada ? campos.value(4) : QString();
    e.Xml = xml.readAll();
    if (e.Chave.size() != 44 || e.Xml.isEmpty())
        return TEnvioGuardado();
    return e;
}

void TFormNFCe::GuardaEnvio(int Numero, const TEnvioGuardado& Envio)
{
    QDir().mkpath(PastaPrograma() + QStringLiteral("NFCe"));
    GravaArquivoInteiro(ArquivoEnvio(Numero, "xml"), Envio.Xml);
    QString linha = Envio.Chave + u'|' + Envio.Protocolo;
    if (Envio.Protocolo.isEmpty() && !Envio.Recibo.isEmpty())
        linha += u'|' + Envio.Recibo;
    else if (!Envio.Protocolo.isEmpty() && Envio.Denegada)
        linha += QStringLiteral("||D|") + QString(Envio.Motivo).replace(u'|', u'/').replace(u'\r', u' ').replace(u'\n', u' ');
    GravaArquivoInteiro(ArquivoEnvio(Numero, "txt"), linha.toLatin1() + "\r\n");
}

void TFormNFCe::DescartaEnvio(int Numero)
{
    // The key file first: a document without it is never read.
    QFile::remove(ArquivoEnvio(Numero, "txt"));
    QFile::remove(ArquivoEnvio(Numero, "xml"));
    SincronizaPasta(ArquivoEnvio(Numero, "txt"));
}

void TFormNFCe::SituacaoDaChave(TEnvioGuardado& Envio)
{
    const QString& Chave = Envio.Chave;
    TNFeConsulta& consulta = ZIVoNFe1->WebServices().Consulta();
    consulta.Clear();
    consulta.SetNFeChave(Chave);
    {
        // What the state's record says is told here, not in its summary: a key it does
        // not know is no refusal.
        TSemResumo semResumo(ZIVoNFe1->Configuracoes().WebServices());
        try {
            consulta.Executar();
        } catch (const std::exception&) {
            // Without the state's answer nothing is decided: the document waits.
            if (consulta.cStat == 0)
                throw;
        }
    }
    FRespostaDe = rdConsulta;
    if (TZIVoNFe::CstatProcessado(consulta.cStat) && !consulta.Protocolo.isEmpty()) {
        Envio.Protocolo = consulta.Protocolo;
        Envio.Denegada = TZIVoNFe::CstatDenegada(consulta.cStat);
        Envio.Motivo = Envio.Denegada ? QString::number(consulta.cStat) + QStringLiteral(" - ") + consulta.XMotivo
                                      : QString();
        return;
    }
    // 217: the state does not know the key; the same document goes again.
    if (consulta.cStat == 217) {
        Dialogs::Informacao(QStringLiteral("A NFC-e %1 (chave %2) não consta na SEFAZ: o mesmo documento será "
                                           "enviado agora.")
                                .arg(eNumNota->text(), Chave));
        return;
    }
    MostraResposta();
    throw Exception(QStringLiteral("NFC-e %1, chave %2: a SEFAZ respondeu %3 - %4. O documento não foi reenviado.")
                        .arg(eNumNota->text(), Chave, QString::number(consulta.cStat), consulta.XMotivo));
}

bool TFormNFCe::GravaEmissao()
{
    const TEmissaoPendente& p = FEmissaoPendente;
    try {
        QSqlQuery q(ConsultaBanco::Local());
        // A denied NFC-e keeps its key and the denial's protocol, no value: nothing was sold.
        if (p.Denegada)
            Executa(q,
                    QStringLiteral("update nfce_cabecalho set CHAVE_ACESSO = ?, PROTOCOLO = ?, STATUS_VENDA = 'D' "
                                   "where ID = ?"),
                    {p.Chave, p.Protocolo, p.Numero});
        else
            Executa(q,
                    QStringLiteral("update nfce_cabecalho set CHAVE_ACESSO = ?, PROTOCOLO = ?, VALOR_BASE = ?, "
                                   "VALOR_VENDA = ?, STATUS_VENDA = 'E' where ID = ?"),
                    {p.Chave, p.Protocolo, p.Total.ToString(), p.Total.ToString(), p.Numero});
        if (q.numRowsAffected() != 1)
            throw Exception(QStringLiteral("NFC-e %1 não encontrada").arg(p.Numero));
    } catch (const std::exception&) {
        Dialogs::MostraMensagem(QStringLiteral("Não foi possivel Enviar NFCE."));
        return false;
    }
    FPendente = false;
    DescartaEnvio(p.Numero);
    return true;
}

bool TFormNFCe::PodeFechar()
{
    if (!FPendente || GravaEmissao())
        return true;
    // With the protocol on disk (written before the header) the next emission writes
    // the header, the screen may close; without it the protocol lives only here.
    if (LeEnvioGuardado(FEmissaoPendente.Numero).Protocolo == FEmissaoPendente.Protocolo)
        return true;
    Dialogs::Mensagem(QStringLiteral("A NFC-e %1 foi %2 (protocolo %3), mas não foi gravada.\n"
                                     "Não é possível sair antes de gravá-la: tente \"Emitir NFC-e\" novamente.")
                          .arg(QString::number(FEmissaoPendente.Numero),
                               FEmissaoPendente.Denegada ? QStringLiteral("denegada") : QStringLiteral("autorizada"),
                               FEmissaoPendente.Protocolo),
                      Dialogs::TituloInformacao, Dialogs::icInformacao);
    return false;
}

void TFormNFCe::LimpaResposta()
{
    FRespostaDe = rdNenhuma;
    for (QPlainTextEdit* m : {MemoResp, memoRespWS, MemoDados})
        m->clear();
    WBResposta->clear();
}

void TFormNFCe::MostraResposta()
{
    TWebServices& ws = ZIVoNFe1->WebServices();
    // What the tabs show of a call's answer; the common fields first.
    struct TResposta {
        QString RetWS, RetornoWS, verAplic, xMotivo, xMsg, Recibo, Protocolo;
        TpcnTipoAmbiente tpAmb = taHomologacao;
        int cStat = 0, cUF = 0, cMsg = 0;
    } r;
    const auto comum = [&r](const auto& Servico) {
        r.RetWS = Servico.RetWS();
        r.RetornoWS = Servico.RetornoWS();
        r.tpAmb = Servico.TpAmb;
        r.verAplic = Servico.verAplic;
        r.cStat = Servico.cStat;
        r.cUF = Servico.cUF;
    };
    if (ZIVoNFe1->NotasFiscais().Count() > 0)
        r.Protocolo = ZIVoNFe1->NotasFiscais().Items(0).NFe().procNFe.nProt;
    switch (FRespostaDe) {
    case rdNenhuma:
        return;
    case rdEnvio:
        comum(ws.Enviar());
        r.xMotivo = ws.Enviar().xMotivo;
        r.Recibo = ws.Enviar().Recibo();
        break;
    case rdRecibo:
        comum(ws.Retorno());
        r.xMotivo = ws.Retorno().xMotivo;
        r.cMsg = ws.Retorno().cMsg;
        r.xMsg = ws.Retorno().xMsg;
        r.Recibo = ws.Retorno().Recibo();
        break;
    case rdConsulta:
        comum(ws.Consulta());
        r.xMotivo = ws.Consulta().XMotivo;
        r.Protocolo = ws.Consulta().Protocolo;
        break;
    }
    MemoResp->setPlainText(r.RetWS);
    memoRespWS->setPlainText(r.RetornoWS);
    LoadXML(MemoResp, WBResposta);
    const QStringList linhas{
        QString(),
        QStringLiteral("Envio NFe"),
        QStringLiteral("tpAmb: ") + TpAmbToStr(r.tpAmb),
        QStringLiteral("verAplic: ") + r.verAplic,
        QStringLiteral("cStat: ") + QString::number(r.cStat),
        QStringLiteral("cUF: ") + QString::number(r.cUF),
        QStringLiteral("xMotivo: ") + r.xMotivo,
        QStringLiteral("cMsg: ") + QString::number(r.cMsg),
        QStringLiteral("xMsg: ") + r.xMsg,
        QStringLiteral("Recibo: ") + r.Recibo,
        QStringLiteral("Protocolo: ") + r.Protocolo,
    };
    MemoDados->setPlainText(linhas.join(u'\n'));
}

void TFormNFCe::LoadXML(QPlainTextEdit* MyMemo, QTextBrowser* MyWebBrowser)
{
    const QString arquivo = PastaPrograma() + QStringLiteral("temp.xml");
    QFile f(arquivo);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(MyMemo->toPlainText().toUtf8());
    f.close();
    MyWebBrowser->setPlainText(MyMemo->toPlainText());
}

void TFormNFCe::Button1Click()
{
    try {
        if (!FConfigurado)
            throw Exception(QStringLiteral("Configuração da NFC-e (NFE_CONFIGURACAO) não encontrada na retaguarda."));
        ZIVoNFe1->WebServices().StatusServico().Executar();
    } catch (const std::exception& E) {
        Dialogs::Erro(MensagemDe(E));
    }
}

void TFormNFCe::btn1Click()
{
    try {
        ZIVoNFe1->Consultar();
    } catch (const std::exception& E) {
        Dialogs::Erro(MensagemDe(E));
    }
}

void TFormNFCe::ZIVoNFe1StatusChange()
{
    QString texto;
    switch (ZIVoNFe1->Status()) {
    case stIdle:
        if (frmStatus)
            frmStatus->hide();
        QApplication::processEvents();
        return;
    case stNFeStatusServico: texto = QStringLiteral("Verificando Status do servico..."); break;
    case stNFeRecepcao: texto = QStringLiteral("Enviando dados da NFe..."); break;
    case stNFeRetRecepcao: texto = QStringLiteral("Recebendo dados da NFe..."); break;
    case stNFeConsulta: texto = QStringLiteral("Consultando NFe..."); break;
    case stNFeCancelamento: texto = QStringLiteral("Enviando cancelamento de NFe..."); break;
    case stNFeInutilizacao: texto = QStringLiteral("Enviando pedido de Inutilização..."); break;
    case stNFeRecibo: texto = QStringLiteral("Consultando Recibo de Lote..."); break;
    case stNFeCadastro: texto = QStringLiteral("Consultando Cadastro..."); break;
    case stNFeEmail: texto = QStringLiteral("Enviando Email..."); break;
    case stNFeCCe: texto = QStringLiteral("Enviando Carta de Correção..."); break;
    case stNFeEvento: texto = QStringLiteral("Enviando Evento..."); break;
    default:
        QApplication::processEvents();
        return;
    }
    if (!frmStatus) {
        frmStatus = new TfrmStatus(this);
        frmStatus->move(geometry().center() - QPoint(frmStatus->width() / 2, frmStatus->height() / 2));
    }
    frmStatus->lblStatus->setText(texto);
    frmStatus->show();
    frmStatus->raise();
    QApplication::processEvents();
}
