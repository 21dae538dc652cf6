// The NFC-e screen's emission: the component's settings, the issuer, the document,
// the call, the answer tabs and the progress window.
#include "uNFCe.h"

#include "ArquivoSeguro.h"
#include "Biblioteca.h"
#include "Caminhos.h"
#include "ConsultaBanco.h"
#include "Conversao.h"
#include "Decimal.h"
#include "Dialogs.h"
#include "Exception.h"
#include "Globais.h"
#include "NFe.h"
#include "NFeWebServices.h"
#include "NfeConfiguracaoController.h"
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

// Whether the state's answers to a send decide its document: a lot refused, or a lot
// processed with the document's own answer. A lot only received ("103") whose receipt
// query got no answer or found it still in processing ("105"), and a refusal as a
// duplicate of this very key ("204": a send of it was taken before), decide nothing:
// the document may be authorised, and a new key for its number would be refused.
bool EstadoDecidiu(TWebServices& Ws)
{
    // The document's own answer: in a synchronous send the send's status carries it, in a
    // lot received it is the receipt's.
    const int envio = Ws.Enviar().cStat;
    if (envio == 0 || (envio == 103 && Ws.Retorno().cStat != 104))
        return false;
    return (envio == 103 ? Ws.Retorno().cStat : envio) != 204;
}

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
    return FConfigurado;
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
    if (!FPendente) {
        if (!FConfigurado)
            throw Exception(QStringLiteral("Configuração da NFC-e (NFE_CONFIGURACAO) não encontrada na retaguarda."));
        eNumNota->setText(QString::number(FIdCabecalho));
        const int numero = eNumNota->text().trimmed().toInt();
        TNotasFiscais& notas = ZIVoNFe1->NotasFiscais();
        notas.Clear();
        ZIVoNFe1->Configuracoes().Geral().SetModeloDF(moNFCe);
        ZIVoNFe1->Configuracoes().Geral().SetVersaoDF(ve310);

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
            // Sent before without an answer: the state's record of that key decides.
            envio.Protocolo = ProtocoloDaChave(envio.Chave);
            if (envio.Protocolo.isEmpty())
                notas.LoadFromString(envio.Xml, false);
        }
        if (envio.Protocolo.isEmpty()) {
            TWebServices& ws = ZIVoNFe1->WebServices();
            ws.Enviar().Clear();
            ws.Retorno().Clear();
            // Without a decision of the state the kept send waits: the next emission asks
            // the state about its key.
            const auto semDecisao = [&] {
                return Exception(ws.Enviar().cStat == 0
                                     ? QStringLiteral("A SEFAZ não respondeu ao envio da NFC-e %1; a próxima emissão "
                                                      "consulta a sua situação.")
                                           .arg(numero)
                                     : QStringLiteral("A SEFAZ recebeu a NFC-e %1 (%2 - %3) e não informou a sua "
                                                      "situação; a próxima emissão consulta a sua situação.")
                                           .arg(QString::number(numero), QString::number(ws.Enviar().cStat),
                                                ws.Enviar().xMotivo));
            };
            std::exception_ptr falha;
            try {
                ZIVoNFe1->Enviar(eNumNota->text().trimmed(), false, true, false);
            } catch (const std::exception&) {
                falha = std::current_exception();
                // A lot only received: its receipt is asked for at once (the state may have
                // processed it already); no answer, or still in processing, decides nothing.
                if (ws.Enviar().cStat == 103 && !ws.Enviar().Recibo().isEmpty()) {
                    try {
                        ws.Retorno().SetRecibo(ws.Enviar().Recibo());
                        ws.Retorno().Executar();
                    } catch (const std::exception& E) {
                        qCWarning(lcNFCe) << "recibo" << ws.Enviar().Recibo() << E.what();
                    }
                }
            }
            if (!EstadoDecidiu(ws)) {
                if (falha && ws.Enviar().cStat == 0)
                    std::rethrow_exception(falha);
                throw semDecisao();
            }
            // The state refused it: its summary was shown, the NFC-e stays open and the
            // next attempt makes a new document.
            if (notas.Count() == 0 || !notas.Items(0).Confirmada()) {
                DescartaEnvio(numero);
                return;
            }
            envio.Protocolo = notas.Items(0).NFe().procNFe.nProt;
        }
        FEmissaoPendente.Numero = numero;
        FEmissaoPendente.Chave = envio.Chave;
        FEmissaoPendente.Protocolo = envio.Protocolo;
        FEmissaoPendente.Total = FTotal;
        FPendente = true;
        // The protocol goes on disk before the header is written: either copy lets the
        // next emission finish the NFC-e, and the screen does not close without one.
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
    FTotalEmitido = FEmissaoPendente.Total;
    LimpaCliente();
    eNumNota->setText(QStringLiteral("0"));
    VerificaVendaAndamento();
    eCodigo->setFocus();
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
    e.Xml = xml.readAll();
    if (e.Chave.size() != 44 || e.Xml.isEmpty())
        return TEnvioGuardado();
    return e;
}

void TFormNFCe::GuardaEnvio(int Numero, const TEnvioGuardado& Envio)
{
    QDir().mkpath(PastaPrograma() + QStringLiteral("NFCe"));
    GravaArquivoInteiro(ArquivoEnvio(Numero, "xml"), Envio.Xml);
    GravaArquivoInteiro(ArquivoEnvio(Numero, "txt"), (Envio.Chave + u'|' + Envio.Protocolo).toLatin1() + "\r\n");
}

void TFormNFCe::DescartaEnvio(int Numero)
{
    // The key file first: a document without it is never read.
    QFile::remove(ArquivoEnvio(Numero, "txt"));
    QFile::remove(ArquivoEnvio(Numero, "xml"));
    SincronizaPasta(ArquivoEnvio(Numero, "txt"));
}

QString TFormNFCe::ProtocoloDaChave(const QString& Chave)
{
    TNFeConsulta& consulta = ZIVoNFe1->WebServices().Consulta();
    consulta.Clear();
    consulta.SetNFeChave(Chave);
    try {
        consulta.Executar();
    } catch (const std::exception&) {
        // Without the state's answer nothing is decided: the document waits.
        if (consulta.cStat == 0)
            throw;
    }
    if (TZIVoNFe::CstatConfirmada(consulta.cStat) && !consulta.Protocolo.isEmpty())
        return consulta.Protocolo;
    // 217: the state does not know the key; the same document goes again.
    if (consulta.cStat == 217)
        return QString();
    throw Exception(QStringLiteral("NFC-e %1, chave %2: a SEFAZ respondeu %3 - %4. O documento não foi reenviado.")
                        .arg(eNumNota->text(), Chave, QString::number(consulta.cStat), consulta.XMotivo));
}

bool TFormNFCe::GravaEmissao()
{
    const TEmissaoPendente& p = FEmissaoPendente;
    try {
        QSqlQuery q(ConsultaBanco::Local());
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
    Dialogs::Mensagem(QStringLiteral("A NFC-e %1 foi autorizada (protocolo %2), mas não foi gravada.\n"
                                     "Não é possível sair antes de gravá-la: tente \"Emitir NFC-e\" novamente.")
                          .arg(QString::number(FEmissaoPendente.Numero), FEmissaoPendente.Protocolo),
                      Dialogs::TituloInformacao, Dialogs::icInformacao);
    return false;
}

void TFormNFCe::MostraResposta()
{
    TWebServices& ws = ZIVoNFe1->WebServices();
    const bool recibo = !ws.Retorno().RetWS().isEmpty();
    const TNFeRecepcao& envio = ws.Enviar();
    const TNFeRetRecepcao& retorno = ws.Retorno();
    MemoResp->setPlainText(recibo ? retorno.RetWS() : envio.RetWS());
    memoRespWS->setPlainText(recibo ? retorno.RetornoWS() : envio.RetornoWS());
    LoadXML(MemoResp, WBResposta);
    const QString protocolo = ZIVoNFe1->NotasFiscais().Count() > 0
                                  ? ZIVoNFe1->NotasFiscais().Items(0).NFe().procNFe.nProt
                                  : QString();
    const QStringList linhas{
        QString(),
        QStringLiteral("Envio NFe"),
        QStringLiteral("tpAmb: ") + TpAmbToStr(recibo ? retorno.TpAmb : envio.TpAmb),
        QStringLiteral("verAplic: ") + (recibo ? retorno.verAplic : envio.verAplic),
        QStringLiteral("cStat: ") + QString::number(recibo ? retorno.cStat : envio.cStat),
        QStringLiteral("cUF: ") + QString::number(recibo ? retorno.cUF : envio.cUF),
        QStringLiteral("xMotivo: ") + (recibo ? retorno.xMotivo : envio.xMotivo),
        QStringLiteral("cMsg: ") + QString::number(recibo ? retorno.cMsg : 0),
        QStringLiteral("xMsg: ") + (recibo ? retorno.xMsg : QString()),
        QStringLiteral("Recibo: ") + (recibo ? retorno.Recibo() : envio.Recibo()),
        QStringLiteral("Protocolo: ") + protocolo,
    };
    MemoDados->appendPlainText(linhas.join(u'\n'));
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
