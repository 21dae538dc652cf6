// The payment screen: finishing the sale, closing it as problematic, closing the
// screen, and the TEF component that the screen owns.
#include "UEfetuaPagamento.h"
#include "OperacaoPendente.h"

#include "DiarioImpressora.h"

#include "ConfiguracaoVO.h"
#include "ConsultaBanco.h"
#include "Exception.h"
#include "DialogosTEF.h"
#include "Dialogs.h"
#include "DialogosCliSiTef.h"
#include "EntradaUsuario.h"
#include "Formatacao.h"
#include "Globais.h"
#include "TabelaMemoria.h"
#include "TipoPagamentoController.h"
#include "TotalTipoPagamentoController.h"
#include "UCaixa.h"
#include "UDataModule.h"
#include "UFechaEfetuaPagamento.h"
#include "UECF.h"
#include "VendaController.h"
#include "VendaVO.h"
#include "ZIVoECF.h"
#include "ZIVoTEFDBanese.h"
#include "ZIVoTEFDCliDTEF.h"
#include "ZIVoTEFDTicketCar.h"
#include "ZIVoTEFDVeSPague.h"
#include "EntradaQt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QStandardItemModel>
#include <QTimer>
#include <utility>

Q_DECLARE_LOGGING_CATEGORY(lcEfetuaPagamento)

namespace {

QString MensagemDe(const std::exception& E)
{
    if (const auto* x = dynamic_cast<const Exception*>(&E))
        return x->Message();
    return QString::fromUtf8(E.what());
}

// Runs Passo, logging what it raises.
template <class F>
void Protegido(const char* Nome, F&& Passo)
{
    try {
        Passo();
    } catch (const std::exception& e) {
        qCWarning(lcEfetuaPagamento) << Nome << MensagemDe(e);
    }
}

}  // namespace

void TFEfetuaPagamento::ConfiguraTEF()
{
    ZIVoTEFD = new TZIVoTEFD(this);
    TZIVoTEFD& t = *ZIVoTEFD;
    t.SetMultiplosCartoes(true);
    t.SetNumeroMaximoCartoes(5);
    t.SetAutoFinalizarCupom(false);
    t.SetEsperaSTS(7);
    t.SetEsperaSleep(100);
    t.SetArqLOG(QStringLiteral("LOG.TXT"));
    // Every client logs to the same file; a stored name "34" of one client was no file
    // name anyone looks for.
    for (const auto& c : t.Clientes())
        c->SetArqLOG(QStringLiteral("LOG.TXT"));
    t.SetCHQEmGerencial(true);
    t.SetSuportaReajusteValor(true);
    auto* banese = static_cast<TZIVoTEFDBanese*>(t.TEFBanese());
    banese->SetArqReq(QStringLiteral("C:\\bcard\\req\\pergunta.txt"));
    banese->SetArqTemp(QStringLiteral("C:\\bcard\\req\\pergunta.tmp"));
    banese->SetArqSTS(QStringLiteral("C:\\bcard\\resp\\status.txt"));
    banese->SetArqResp(QStringLiteral("C:\\bcard\\resp\\resposta.txt"));
    banese->SetArqRespBkp(QStringLiteral("C:\\bcard\\resposta.txt"));
    banese->SetArqRespMovBkp(QStringLiteral("C:\\bcard\\copiamovimento.txt"));
    banese->OnObtemInformacao = &DialogosTEF::ObtemFuncaoBanese;
    auto* ticket = static_cast<TZIVoTEFDTicketCar*>(t.TEFTicketCar());
    ticket->SetArqReq(QStringLiteral("C:\\TCS\\TX\\INTTCS.001"));
    ticket->SetArqTemp(QStringLiteral("C:\\TCS\\TX\\INTTCS.tmp"));
    ticket->SetArqSTS(QStringLiteral("C:\\TCS\\RX\\INTTCS.RET"));
    ticket->SetArqResp(QStringLiteral("C:\\TCS\\RX\\INTTCS.001"));
    ticket->SetGPExeName(QStringLiteral("C:\\TCS\\tcs.exe"));
    ticket->SetNumLoja(0);
    ticket->SetNumCaixa(0);
    ticket->SetAtualizaPrecos(false);
    ticket->OnObtemDadosVenda = [this](int& GNF, int& COO, int& CNF, int& Produto, int& ProdServ, int& ISS,
                                       int& Totalizador, QString& CodTCS, QString& Descricao, double& Quantidade,
                                       double& Desconto, double& Unitario) {
        ZIVoTEFDObtemDadosVendaTicketCar(GNF, COO, CNF, Produto, ProdServ, ISS, Totalizador, CodTCS, Descricao,
                                         Quantidade, Desconto, Unitario);
    };
    auto* dtef = static_cast<TZIVoTEFDCliDTEF*>(t.TEFCliDTEF());
    dtef->SetArqResp(QString());
    dtef->OnExibeMenu = &DialogosCliSiTef::ExibeMenu;
    dtef->OnObtemInformacao = &DialogosTEF::ObtemTipoCartaoDTEF;
    auto* vespague = static_cast<TZIVoTEFDVeSPague*>(t.TEFVeSPague());
    vespague->SetEnderecoIP(QStringLiteral("localhost"));
    vespague->SetPorta(QStringLiteral("60906"));
    vespague->SetTemPendencias(false);
    vespague->SetTransacaoCRT(QStringLiteral("Cartao Vender"));
    vespague->SetTransacaoCHQ(QStringLiteral("Cheque Consultar"));
    vespague->SetTransacaoCNC(QStringLiteral("Administracao Cancelar"));
    vespague->SetTransacaoReImpressao(QStringLiteral("Administracao Reimprimir"));
    vespague->SetTransacaoPendente(QStringLiteral("Administracao Pendente"));
    vespague->OnExibeMenu = &DialogosTEF::ExibeMenu;
    vespague->OnObtemCampo = &DialogosTEF::ObtemCampo;
    IdentificacaoPadrao();

    t.OnExibeMsg = [this](TZIVoTEFDOperacaoMensagem Op, const QString& Msg, int& R) { ZIVoTEFDExibeMsg(Op, Msg, R); };
    t.OnComandaECF = [this](TZIVoTEFDOperacaoECF Op, TZIVoTEFDResp* Resp, int& R) { ZIVoTEFDComandaECF(Op, Resp, R); };
    t.OnComandaECFSubtotaliza = [this](double A, int& R) { ZIVoTEFDComandaECFSubtotaliza(A, R); };
    t.OnComandaECFPagamento = [this](const QString& I, double V, int& R) { ZIVoTEFDComandaECFPagamento(I, V, R); };
    t.OnComandaECFAbreVinculado = [this](const QString& C, const QString& I, double V, int& R) {
        ZIVoTEFDComandaECFAbreVinculado(C, I, V, R);
    };
    t.OnComandaECFImprimeVia = [this](TZIVoTEFDTipoRelatorio T, int Via, const QStringList& Img, int& R) {
        ZIVoTEFDComandaECFImprimeVia(T, Via, Img, R);
    };
    t.OnInfoECF = [this](TZIVoTEFDInfoECF Op, QString& R) { ZIVoTEFDInfoECF(Op, R); };
    t.OnAguardaResp = [this](const QString& A, int S, bool& I) { ZIVoTEFDAguardaResp(A, S, I); };
    t.OnBloqueiaMouseTeclado = [this](bool B, bool& T) { ZIVoTEFDBloqueiaMouseTeclado(B, T); };
    t.OnRestauraFocoAplicacao = [this](bool& T) { ZIVoTEFDRestauraFocoAplicacao(T); };
    t.OnLimpaTeclado = [this](bool& T) { ZIVoTEFDRestauraFocoAplicacao(T); };
    t.OnAntesCancelarTransacao = [this](TZIVoTEFDResp* R) { ZIVoTEFDAntesCancelarTransacao(R); };
    t.OnAntesFinalizarRequisicao = [](TZIVoTEFDReq*) {};
    auto* clisitef = static_cast<TZIVoTEFDCliSiTef*>(t.TEFCliSiTef());
    clisitef->OnExibeMenu = &DialogosCliSiTef::ExibeMenu;
    clisitef->OnObtemCampo = &DialogosCliSiTef::ObtemCampo;
}

void TFEfetuaPagamento::CancelarTransacoesPendentes()
{
    Protegido("CancelarTransacoesPendentes", [this] { ZIVoTEFD->CancelarTransacoesPendentes(); });
}

void TFEfetuaPagamento::FinalizaVenda()
{
    // The documents the sale carries still this till's just before the coupon charges
    // them (a manager may have freed one since F7, and another till sold it): otherwise
    // nothing is charged, the cards are undone and the screen leaves as Esc leaves it,
    // for the sale screen to cancel the sale.
    if (FCaixa && !FCupomFechadoAntes) {
        FCaixa->FPerdidosNoPagamento = FCaixa->DocumentosPerdidos();
        if (!FCaixa->FPerdidosNoPagamento.isEmpty()) {
            VendaConcluida = false;
            CancelarTransacoesPendentes();
            PodeFechar = true;
            reject();
            return;
        }
    }
    VendaConcluida = true;
    if (CartaoUtilizado)
        OrdenaLista();
    BlockInput(true);
    FOcupada = true;
    FInterromper = false;
    // A card is confirmed (when its vouchers are printed) only after the sale it pays is
    // stored with it. A stop in between leaves the card pending on disk: the next start
    // confirms it when it finds the sale stored with the card, and undoes it (and the
    // coupon that counts it) when the sale is still open, which then is sold again.
    bool gravada = false;
    bool naoGravada = false;
    try {
        ZIVoTEFD->FinalizarCupom();
        // Stored finished, its documents closed and the drawer opened only once the printer
        // shows the coupon closed (free, on the coupon's COO, closed as a sale): otherwise
        // nothing is stored and the sale stays on this screen.
        if (VendaConcluida && !UECF::CupomDaVendaFechado()) {
            BlockInput(false);
            FOcupada = false;
            VendaConcluida = false;
            CupomNaoFechado();
            return;
        }
        if (VendaConcluida && !ZIVoTEFD->RespostasPendentes().Vazia()) {
            if (GravaVendaFinalizada())
                gravada = FVendaGravada = true;
            else
                naoGravada = true;
        }
        if (!naoGravada)
            ZIVoTEFD->ImprimirTransacoesPendentes();
        BlockInput(false);
        FOcupada = false;
    } catch (const std::exception& e) {
        BlockInput(false);
        FOcupada = false;
        Dialogs::MostraMensagem(MensagemDe(e));
        FinalizaComExcecao();
        // The coupon is closed and the sale stored with its cards: they are confirmed
        // without their vouchers (what fails stays pending for the next start, which
        // confirms it too).
        if (gravada && VendaConcluida)
            Protegido("ConfirmarTransacoesPendentes", [this] { ZIVoTEFD->ConfirmarTransacoesPendentes(true); });
    }
    // The vouchers could not be printed: the sale already stored was cancelled with its
    // coupon (opeCancelaCupom), or stays finished with it.
    FVendaGravada = false;

    TVendaCabecalhoVO& v = gVendaCabecalho;
    if (naoGravada || (VendaConcluida && !gravada && !GravaVendaFinalizada())) {
        // The coupon is closed on the printer but the sale could not be stored: it
        // stays open, with its objects, and nothing is reported as done (no drawer,
        // no banner); the terminal only answers queries until the program restarts.
        // A card of it stays pending: the restart undoes it with the coupon.
        v.StatusVenda = QStringLiteral("A");
        gEstadoTerminal = 3;
        if (FCaixa)
            FCaixa->MostraStatus(QStringLiteral("Terminal em Estado Somente Consulta"));
        PodeFechar = true;
        reject();
        return;
    }
    if (VendaConcluida) {
        // The finish failed with the coupon closed anyway and the sale now stored: its
        // cards still pending are confirmed (no voucher), not left for a later undo.
        if (!gravada && !ZIVoTEFD->RespostasPendentes().Vazia())
            Protegido("ConfirmarTransacoesPendentes", [this] { ZIVoTEFD->ConfirmarTransacoesPendentes(true); });
        gEstadoTerminal = 0;
        // A coupon a stop left closed was paid, and its change given, before the stop:
        // the cashier is told so (the notice kept with the store, shown once) before
        // anything else of the sale's end; no drawer opened again, nor (below) the banner
        // with the change, whether the start stored it or F7 did.
        if (FCupomFechadoAntes)
            DiarioImpressora::MostraAvisos();
        if (FCaixa)
            Protegido("ConcluiEncerramentoVenda", [] { FCaixa->ConcluiEncerramentoVenda(false); });
        FPagaNaPartida = FSemTela;
        TZIVoECF& ecf = *FDataModule->ZIVoECF;
        if (gConfiguracao.SinalInvertido == 1)
            ecf.SetGavetaSinalInvertido(true);
        if (gConfiguracao.GavetaDinheiro > 0 && !FCupomFechadoAntes)
            Protegido("AbreGaveta", [&ecf] { ecf.AbreGaveta(); });
    } else if (CupomCancelado) {
        Dialogs::Informacao(QStringLiteral("Problemas no ECF. Cupom Fiscal Cancelado."));
        gVendaComProblemas = true;
        v.CupomFoiCancelado = QStringLiteral("S");
        gEstadoTerminal = 0;
        if (gravada) {
            if (FCaixa)
                Protegido("ConcluiEncerramentoVenda", [] { FCaixa->ConcluiEncerramentoVenda(false); });
        } else {
            FechaVendaComProblemas();
        }
    } else {
        // The coupon could not be cancelled (the printer does not answer): it stands open
        // on the printer, so the sale stays open in the database, without payments, and
        // the next start resumes it.
        Dialogs::Informacao(QStringLiteral("Problemas no ECF. Aplicação funcionará apenas para consulta."));
        gEstadoTerminal = 3;
    }
    PodeFechar = true;
    reject();
}

void TFEfetuaPagamento::CupomNaoFechado()
{
    QString situacao;
    try {
        TZIVoECF& ecf = *FDataModule->ZIVoECF;
        const TZIVoECFEstado estado = ecf.Estado();
        situacao = QStringLiteral(" (impressora em %1, COO %2").arg(UECF::EstadosECF[estado]).arg(ecf.NumCupom().toInt());
        if (estado == estPagamento)
            situacao += QStringLiteral(", subtotal R$ %1, pago R$ %2")
                            .arg(FormatCurr(QStringLiteral("#,##0.00"), Currency::FromDouble(ecf.Subtotal())),
                                 FormatCurr(QStringLiteral("#,##0.00"), Currency::FromDouble(ecf.TotalPago())));
        situacao += u')';
    } catch (const std::exception& e) {
        situacao = QStringLiteral(" (a impressora não responde)");
    }
    const QString mensagem = QStringLiteral("A impressora fiscal não fechou o cupom %1%2.")
                                 .arg(gVendaCabecalho.COO)
                                 .arg(situacao);
    qCWarning(lcEfetuaPagamento).noquote() << mensagem;
    Dialogs::Erro(mensagem + QStringLiteral("\r\rNada foi gravado como pago: a venda continua em aberto. Confira a "
                                            "impressora; para desistir da venda, saia desta tela (Esc) e cancele o "
                                            "cupom (F9)."));
}

bool TFEfetuaPagamento::GravaVendaFinalizada()
{
    TVendaCabecalhoVO& v = gVendaCabecalho;
    v.ValorFinal = TotalReceber;
    v.ValorRecebido = TotalRecebido;
    if (v.NomeCliente.isEmpty()) {
        v.NomeCliente = EditMotorista->text();
        v.CPFouCNPJCliente = EditMotoCPF->text();
    }
    v.Troco = TotalTroco;
    v.StatusVenda = QStringLiteral("F");
    v.IdVendedor = cboOperador->currentData().toInt();
    COOVenda = v.COO;
    CCFVenda = v.CCF;
    return GravaVendaConcluida();
}

bool TFEfetuaPagamento::GravaVendaConcluida()
{
    // The payments, the finished header and what the sale closes (pre-sales, DAVs) in one
    // transaction: a write that fails (a full disk) leaves none of them, is shown and can
    // be tried again once the cause is gone.
    const QString documento = gClienteDocumento, nome = gClienteNome;
    for (;;) {
        QString erro;
        try {
            ConsultaBanco::TTransacao transacao(ConsultaBanco::Local());
            TTabelaMemoria& t = *FDataModule->cdsTotalVEnda;
            for (t.First(); !t.Eof(); t.Next()) {
                const bool cartao = t.Valor(QStringLiteral("TEMTEF")).toString() == QLatin1String("S");
                if (!TTotalTipoPagamentoController::GravaLinhaVenda())
                    throw Exception(QStringLiteral("Falha ao gravar os pagamentos da venda"));
                if (cartao)
                    PIDTEF = FDataModule->PIDTEF;
            }
            t.First();
            gClienteDocumento = documento;
            gClienteNome = nome;
            TVendaController::EncerraVenda(gVendaCabecalho);
            // A coupon a stop left closed: the cashier's notice is kept with the store, so
            // that a stop before it is shown leaves it for the next start.
            if (FCupomFechadoAntes)
                DiarioImpressora::AnotaAviso(gVendaCabecalho.Id);
            transacao.Confirma();
            OperacaoPendente::EsqueceSe(OperacaoPendente::TTipo::FechaCupom, gVendaCabecalho.Id);
            EsquecePagamentosAnotados();
            // The kept cards are stored with the sale: their backups are done with (left by
            // a stop now, the next start finds them the stored sale's and confirms them).
            for (const QString& arquivo : std::exchange(FCartoesMantidos, QStringList()))
                QFile::remove(arquivo);
            // The contract of the instalments, once the payments are stored (a write tried
            // again above, or a sale resumed after a stop before it, prints none).
            TVendaController::ImprimeContrato(gVendaCabecalho);
            return true;
        } catch (const std::exception& e) {
            erro = MensagemDe(e);
        }
        qCWarning(lcEfetuaPagamento) << "GravaVendaConcluida:" << erro;
        if (!Dialogs::Pergunta(QStringLiteral("O cupom foi fechado, mas não foi possível gravar a venda:\r\n") + erro +
                               QStringLiteral("\r\n\r\nVerifique o espaço em disco e o banco de dados.\r\n"
                                              "Deseja tentar novamente ?"))) {
            gClienteDocumento = documento;
            gClienteNome = nome;
            return false;
        }
    }
}

void TFEfetuaPagamento::FinalizaComExcecao()
{
    TZIVoECF& ecf = *FDataModule->ZIVoECF;
    const auto estado = [&ecf] {
        try {
            return ecf.Estado();
        } catch (const std::exception&) {
            return estDesconhecido;
        }
    };
    // A closed coupon is a finished sale; anything else cannot be one.
    const TZIVoECFEstado antes = estado();
    if (antes == estLivre)
        return;
    if (antes == estDesconhecido && estado() == estLivre) {
        // The printer did not answer, then shows itself free: the coupon may have closed
        // paid, or been cancelled. It is not taken as cancelled (nor this screen's cards
        // undone) before its fate is known: the printer's word, else the operator's, who
        // holds the printed coupon. Closed, it is a finished sale.
        if (CupomFechadoOuPerguntado()) {
            VendaConcluida = true;
            return;
        }
        CancelarTransacoesPendentes();
        CupomCancelado = true;
        VendaConcluida = false;
        return;
    }
    CancelarTransacoesPendentes();
    const TZIVoECFEstado agora = estado();
    if (agora == estVenda || agora == estPagamento) {
        try {
            UECF::EcfCancelaCupom();
            CupomCancelado = true;
        } catch (const std::exception&) {
            CupomCancelado = false;
        }
    } else if (agora == estLivre) {
        CupomCancelado = true;
    }
    VendaConcluida = false;
}

bool TFEfetuaPagamento::CupomFechadoOuPerguntado()
{
    if (UECF::CupomDaVendaFechado())
        return true;
    // A printer that names the cancellation as its last document has told it.
    try {
        if (FDataModule->ZIVoECF->TipoUltimoDocumento() == docCFCancelamento)
            return false;
    } catch (const std::exception& e) {
        qCWarning(lcEfetuaPagamento) << "TipoUltimoDocumento:" << MensagemDe(e);
    }
    return Dialogs::Mensagem(QStringLiteral("A impressora fiscal não informou se o cupom nº %1 foi fechado ou "
                                            "cancelado.\r\rConfira o cupom impresso: ele foi fechado com os "
                                            "pagamentos (e não cancelado)?")
                                 .arg(gVendaCabecalho.COO),
                             QStringLiteral("Cupom Fiscal"), Dialogs::icPergunta, Dialogs::btYesNo) == Dialogs::mrYes;
}

bool TFEfetuaPagamento::GravaCupomFechadoNaPartida()
{
    FSemTela = true;
    FormShow();
    FormActivate();
    if (!FPagaNaPartida) {
        // Its payments are entered on the screen (F7): this one leaves as Esc leaves it.
        if (!FFechada) {
            PodeFechar = true;
            reject();
        }
        return false;
    }
    return true;
}

void TFEfetuaPagamento::FechaVendaComProblemas()
{
    EsquecePagamentosAnotados();
    gVendaCabecalho.StatusVenda = QStringLiteral("C");
    if (FCaixa)
        Protegido("ConcluiEncerramentoVenda", [] { FCaixa->ConcluiEncerramentoVenda(); });
    for (TTotalTipoPagamentoVO& p : ListaTotalTipoPagamento)
        p.Estorno = QStringLiteral("S");
    TTabelaMemoria& t = *FDataModule->cdsTotalVEnda;
    for (t.First(); !t.Eof(); t.Next())
        t.SetValor(QStringLiteral("ESTORNO"), QStringLiteral("S"));
    Protegido("pagamentos estornados", [&t] {
        ConsultaBanco::TTransacao transacao(ConsultaBanco::Local());
        t.First();
        TTotalTipoPagamentoController::GravaTotaisVenda();
        t.First();
        transacao.Confirma();
    });
}

void TFEfetuaPagamento::OrdenaLista() { ListaTotalTipoPagamento.clear(); }

bool TFEfetuaPagamento::FormCloseQuery()
{
    if (PodeFechar && gEstadoTerminal == 0 && FCaixa) {
        const bool carregaDAVs = FCaixa->CheckBox1->isChecked();
        if (gPagamentoAutomatico == 1) {
            if (!carregaDAVs)
                FCaixa->ExportaParaRetaguarda(QString(), 1);
        } else {
            FCaixa->ExportaParaRetaguarda(QString(), 1);
            // No banner (nor its change) for a coupon closed before a stop.
            if (!carregaDAVs && !FCupomFechadoAntes) {
                // A database error of the banner is shown as the application's handler
                // shows it; the sale is finished and its screen closes all the same.
                try {
                    TFFechaEfetuaPagamento banner(this, COOVenda, CCFVenda);
                    Dialogs::Executa(banner);
                } catch (const std::exception& e) {
                    qCWarning(lcEfetuaPagamento) << "Erro do Sistema:" << MensagemDe(e);
                    Dialogs::Erro(MensagemDe(e));
                }
            }
        }
    }
    // Left with the sale still to pay: its lines, and what they stored, are gone.
    if (PodeFechar)
        ExcluiContasAoSair();
    gVendaAbastecimento = false;
    const bool pode = PodeFechar;
    gPagamentoAutomatico = 0;
    gIdAbastecimento = 0;
    gIdAbastecimento2 = 0;
    return pode;
}

void TFEfetuaPagamento::FormClose()
{
    gQtdeAbastecimentos = 0;
    Timer1->stop();
    ListaTipoPagamento.clear();
    ListaTotalTipoPagamento.clear();
    // What was chosen for this sale's change and consumer does not reach the next one.
    gEntidadeDoacaoNome.clear();
    gEntidadeDoacaoCNPJ.clear();
    gValorTroco.clear();
    gCPFTroco.clear();
    gCpfCnpjVitem.clear();
    gNomeVitem.clear();
}

void TFEfetuaPagamento::done(int Resultado)
try {
    if (FFechada)
        return;
    if (!FormCloseQuery())
        return;
    FFechada = true;
    FormClose();
    QDialog::done(Resultado);
} catch (...) {
    FalhaNaEntrada();
}

namespace {

// Whether every transaction the enabled clients left pending is a card payment of the
// last sale, stored finished: the till stopped after storing the sale and before
// confirming its cards. Anything else pending (another sale's, an administrative
// operation, a file that cannot be read) is undone as before. Sales that cannot be read
// raise: nothing is confirmed or undone then.
bool CartoesDaVendaGravada(const TZIVoTEFD& TEF)
{
    const QStringList nsus = TVendaController::CartoesDaUltimaVendaFinalizada();
    if (nsus.isEmpty())
        return false;
    bool algum = false;
    for (const auto& c : TEF.Clientes()) {
        if (!c->Habilitado())
            continue;
        for (const QString& arquivo : c->ArquivosBackup()) {
            const std::unique_ptr<TZIVoTEFDResp> r = TZIVoTEFDClass::CriarResposta(c->Tipo());
            try {
                r->LeArquivo(arquivo);
            } catch (const std::exception& e) {
                qCWarning(lcEfetuaPagamento) << "CartoesDaVendaGravada:" << arquivo << MensagemDe(e);
                return false;
            }
            if (r->Header() != QLatin1String("CRT") || !nsus.contains(r->NSU().trimmed()))
                return false;
            algum = true;
        }
    }
    return algum;
}

}  // namespace

void InicializaGerenciadoresTEF(TZIVoTEFDTipo GP)
{
    TFEfetuaPagamento tela(FCaixa);
    if (GP == gpNenhum) {
        // A client that left backups of its transactions (the till stopped in the middle
        // of a card payment) takes part, so that they are settled now, before the sale is
        // resumed, and not inside the next card payment, where undoing them would cancel
        // the coupon being paid.
        tela.NaPartida = true;
        for (const auto& c : tela.ZIVoTEFD->Clientes())
            if (!c->Habilitado() && !c->ArquivosBackup().isEmpty())
                c->SetHabilitado(true);
        // Cards of the sale stored finished are confirmed (the sale is not sold again);
        // any other pending transaction is undone.
        tela.ConfirmaNaPartida = CartoesDaVendaGravada(*tela.ZIVoTEFD);
        tela.ZIVoTEFD->SetConfirmarAntesDosComprovantes(tela.ConfirmaNaPartida);
    }
    tela.ZIVoTEFD->Inicializar(GP);
}

QList<TZIVoTEFDTipo> GerenciadoresConfigurados(const QList<TZIVoTEFDTipo>& Candidatos)
{
    QList<int> usados;
    for (const TTipoPagamentoVO& t : TTipoPagamentoController::TabelaTipoPagamento().value_or(QList<TTipoPagamentoVO>())) {
        bool numero = false;
        const int gp = t.TipoGP.trimmed().toInt(&numero);
        if (t.TEF.trimmed() == QLatin1String("S") && numero)
            usados.append(gp);
    }
    QList<TZIVoTEFDTipo> r;
    for (TZIVoTEFDTipo gp : Candidatos)
        if (usados.contains(int(gp)))
            r.append(gp);
    return r;
}

void AdministraTEF(TZIVoTEFDTipo GP)
{
    TFEfetuaPagamento tela(FCaixa);
    tela.ZIVoTEFD->Inicializar(GP);
    tela.ZIVoTEFD->ADM(GP);
}
