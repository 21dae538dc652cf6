// The sale screen's start-up: the printer set-up, the one-shot checks, the resumption
// of an interrupted sale, the exception handler, the idle layout, the scale and the
// barcode reader.
#include "UCaixa.h"

#include "AliquotasController.h"
#include "ConsultaBanco.h"
#include "Aplicacao.h"
#include "ArquivosDoPrograma.h"
#include "DiarioImpressora.h"
#include "Biblioteca.h"
#include "Caminhos.h"
#include "ClienteVO.h"
#include "ConfiguracaoController.h"
#include "ConfiguracaoVO.h"
#include "ConsultaBanco.h"
#include "Dialogs.h"
#include "Exception.h"
#include "Formatacao.h"
#include "Globais.h"
#include "MovimentoController.h"
#include "MovimentoVO.h"
#include "OperacaoPendente.h"
#include "ProdutoVO.h"
#include "Relogio.h"
#include "UDataModule.h"
#include "UECF.h"
#include "UEfetuaPagamento.h"
#include "UMovimentoAberto.h"
#include "UPAF.h"
#include "USplash.h"
#include "VendaController.h"
#include "scale/ZIVoBAL.h"
#include "ZIVoDevice.h"
#include "ZIVoECF.h"
#include "barcode/ZIVoLCB.h"

#include <QCoreApplication>
#include <algorithm>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QSqlQuery>
#include <QTimer>
#include <QtDebug>

namespace {

TZIVoECF& ECF() { return *FDataModule->ZIVoECF; }

QString EstadoECF() { return UECF::EstadosECF[ECF().Estado()]; }

void MensagemSplash(const QString& Texto)
{
    if (FSplash)
        FSplash->lbMensagem->setText(Texto);
}

}  // namespace

void TFCaixa::ConfiguraZIVo()
{
    TZIVoECF& ecf = ECF();
    if (ecf.Ativo())
        ecf.Desativar();
    gIdImpressora = gConfiguracao.IdImpressora;

    MensagemSplash(QStringLiteral("Conectando ao ECF..."));
    // A model the program cannot run, or a printer's memory it cannot trust, is named in
    // the message instead of the generic one.
    QString modeloRecusado;
    try {
        try {
            UECF::ConfiguraImpressora();
        } catch (const Exception& e) {
            modeloRecusado = e.Message();
            qWarning().noquote() << "Impressora fiscal:" << modeloRecusado;
            throw;
        }
        try {
            ecf.Ativar();
        } catch (const EZIVoECFMemoriaInvalida& e) {
            // The printer's memory lost or damaged: said as it is, the printer refused.
            modeloRecusado = e.Message();
            qWarning().noquote() << "Impressora fiscal:" << modeloRecusado;
            throw;
        }
        UECF::NotaMemoriaEncadeada();
        MensagemSplash(QStringLiteral("ECF conectado!"));
        if (FSplash) {
            FSplash->imgECF->show();
            FSplash->imgTEF->show();
        }
    } catch (...) {
        // The cause (a port that does not open, a printer that does not answer) is kept in
        // the log and on the message line; the message box stays the one the operator knows.
        const QString causa = TAplicacao::MensagemDe(std::current_exception());
        if (modeloRecusado.isEmpty())
            qWarning().noquote() << "Impressora fiscal:" << causa;
        lblMsg->setText(causa);
        lblMsg->show();
        MensagemSplash(QStringLiteral("Falha ao tentar conectar ECF!"));
        // A printer refused (its model, its memory) is said once, and no movement opens on
        // it; the emulator's memory rebuilt by a manager lets the start go on.
        const bool recusada = !modeloRecusado.isEmpty();
        if (recusada && UECF::RecusaImpressora(modeloRecusado)) {
            MensagemSplash(QStringLiteral("ECF conectado!"));
            lblMsg->hide();
        } else {
            if (!recusada)
                Dialogs::Informacao(
                    QStringLiteral("ECF com problemas ou desligado. Aplicação será aberta para somente consulta."));
            show();
            DesabilitaControlesVenda();
            // Only the managers a card payment type uses: with none configured the start
            // does not wait for any.
            for (TZIVoTEFDTipo gp : GerenciadoresConfigurados({gpTefDial, gpTefDisc, gpHiperTef})) {
                try {
                    InicializaGerenciadoresTEF(gp);
                } catch (...) {
                }
            }
            gEstadoTerminal = 3;
            // The movement is looked at once, by the start-up checks that follow.
            TelaPadrao(2);
            if (recusada)
                return;
        }
    }

    ecf.CarregaAliquotas();
    TZIVoECFAliquotas* aliquotas = ecf.Aliquotas();
    if (aliquotas->Count() == 0) {
        Dialogs::Informacao(QStringLiteral("ECF sem alíquotas cadastradas. Aplicação será aberta para somente consulta."));
        gEstadoTerminal = 3;
    } else {
        // The printer's rates replace the table's in one transaction: each statement
        // committed by itself was a dozen synced commits at every start, and a stop in
        // between left the sale without the rates it looks its items' up in.
        try {
            ConsultaBanco::TTransacao transacao(ConsultaBanco::Local());
            if (TAliquotasController::DeletaAliquota()) {
                const int n = aliquotas->Count();
                for (int i = 0; i < n; ++i) {
                    const TZIVoECFAliquota* a = aliquotas->Objects(i);
                    QString icms = FloatToStr(a->Aliquota());
                    if (icms.size() < 2)
                        icms = Biblioteca::PreencheZeros(icms, 2);
                    TAliquotasController::GravaAliquota(i + 1, icms, QString(a->Tipo()), a->Indice());
                }
                TAliquotasController::GravaAliquota(n + 2, QStringLiteral("NN"), QStringLiteral("N"), QString());
                TAliquotasController::GravaAliquota(n + 3, QStringLiteral("II"), QStringLiteral("I"), QString());
                TAliquotasController::GravaAliquota(n + 4, QStringLiteral("FF"), QStringLiteral("F"), QString());
            }
            transacao.Confirma();
        } catch (const std::exception& E) {
            qWarning().noquote() << "Alíquotas da impressora não gravadas:" << E.what();
        }
    }

    ecf.CarregaFormasPagamento();
    if (ecf.FormasPagamento()->Count() == 0) {
        Dialogs::Informacao(
            QStringLiteral("ECF sem formas de pagamento cadastradas. Aplicação será aberta para somente consulta."));
        gEstadoTerminal = 3;
    }
}

void TFCaixa::Timer2Timer()
{
    // The start-up's work (a resumed sale, its load, a pending operation) lets events in:
    // what is typed meanwhile waits for it.
    const TOcupado ocupado(*this);
    Timer2->stop();
    try {
        // What the printer was asked to do before this start (the Z's registers, the
        // coupons a stop interrupted), the printer check, the printer's state and the Z's
        // notes: the journal's settle before any operator.
        DiarioImpressora::AcertaImpressora(*this);
        InicializaGerenciadoresTEF(gpNenhum);
        QCoreApplication::processEvents();
    } catch (...) {
        // Ends the block (a read that failed leaves the printer's coupon and the pending
        // cards as they are); logged.
        qWarning().noquote() << "Verificações da partida:" << TAplicacao::MensagemDe(std::current_exception());
    }
    // A request to end the program (a signal) met while the checks worked: nothing else
    // of the start runs.
    if (TAplicacao::Terminated())
        return;
    if (!gImpressoraRecusada.isEmpty()) {
        // Nothing is done on a refused printer: no movement opened or resumed, no sale.
        gEstadoTerminal = 3;
        TelaPadrao(2);
        return;
    }
    TelaPadrao(1);
    if (gMovimento.Id == 0) {
        gEstadoTerminal = 3;
    } else if (gDesabilitaLogin != QLatin1String("SIM")) {
        TFMovimentoAberto tela(this);
        Dialogs::Executa(tela);
    } else {
        TELALOGIN = 0;
        gOperadorLogado = true;
        Timer3->start();
        Timer4->start();
    }
    if (gEstadoTerminal != 4) {
        HabilitaControlesVenda();
        editCodigo->setFocus();
        try {
            if (TVendaController::ConcluiOperacaoPendente())
                ExportaParaRetaguarda(QString(), 2);
            ConcluiLancamentoPendente();
            VerificaVendaAberta();
            AcertaCargaDaVenda();
        } catch (...) {
            MostraStatus(QStringLiteral("Terminal em Estado Somente Consulta"));
        }
        // The rest of the journal once the open sale is back: the documents it sold, a
        // fueling in it, its coupon closed before its store, the notices to the cashier.
        DiarioImpressora::AcertaVenda(*this);
        gVendaComProblemas = false;
    }
    if (gConfiguracao.BalancaModelo > 0) {
        try {
            ConectaComBalanca();
        } catch (...) {
            Dialogs::Informacao(QStringLiteral("Balança não conectada ou desligada!"));
        }
    }
    if (gConfiguracao.UsaLeitorSerial == 1) {
        try {
            ConectaComLeitorSerial();
        } catch (...) {
            Dialogs::Informacao(
                QStringLiteral("Leitor de Código de Barras Serial não conectado ou está desligado!\rVerifique os cabos "
                               "e reveja as configurações do dispositivo!"));
        }
    }
    ConfereImpressorasEscPos();
    if (gConfiguracao.TecladoReduzido == 1)
        LabelF6->setText(QStringLiteral("F6 - Localizar"));
    try {
        const QDateTime impressora = ECF().DataHora();
        if (Hoje() != impressora.date()) {
            Dialogs::Informacao(
                QStringLiteral("Data do ECF diferente da data do computador - aplicação aberta apenas para consulta."));
            Dialogs::MostraMensagem(QStringLiteral("Data e Hora Impressora Fiscal: ") +
                                    FormatDateTime(QStringLiteral("dd/mm/yyyy hh:nn:ss"), impressora));
            gEstadoTerminal = 3;
            MostraStatus(QStringLiteral("Data do ECF diferente da data do computador. Terminal em Estado Somente Consulta"));
        }
    } catch (...) {
    }
}

void TFCaixa::VerificaEstadoImpressora()
{
    const QString estado = EstadoECF();
    if (estado == QStringLiteral("Não Inicializada") || estado == QLatin1String("Desconhecido")) {
        Dialogs::Informacao(QStringLiteral("Estado da impressora fiscal: ") + estado +
                            QStringLiteral(". Aplicação será aberta para somente consulta."));
        gEstadoTerminal = 3;
    } else if ((estado == QLatin1String("Venda") || estado == QLatin1String("Pagamento")) &&
               !TVendaController::VendaAberta(QString())) {
        Dialogs::Informacao(QStringLiteral("Existe um cupom aberto inconsistente. Cupom fiscal será cancelado."));
        UECF::EcfCancelaCupom();
    } else if (estado == QLatin1String("Nao Fiscal")) {
        // Stopped while a cash receipt (top-up, withdrawal) was open on the printer: its
        // rows are written only after the printer closed it, so nothing of it is stored.
        // The receipt is cancelled, which takes its amount out of the printer's totals,
        // and the operator registers the operation again.
        Dialogs::Informacao(QStringLiteral("Existe um comprovante não fiscal aberto. Comprovante será cancelado."));
        // The receipt did not end: the note of its top-up or withdrawal is void.
        if (const auto nota = OperacaoPendente::Le();
            nota && (nota->Tipo == OperacaoPendente::TTipo::Suprimento || nota->Tipo == OperacaoPendente::TTipo::Sangria))
            OperacaoPendente::Esquece();
        try {
            ECF().CancelaNaoFiscal();
        } catch (const std::exception& e) {
            qWarning() << "CancelaNaoFiscal" << e.what();
            Dialogs::Informacao(QStringLiteral("Falha ao cancelar o comprovante não fiscal. Aplicação será aberta "
                                               "para somente consulta."));
            gEstadoTerminal = 3;
        }
    } else if (estado == QStringLiteral("Relatório")) {
        // Stopped while printing a management report (the movement's opening report, a
        // cash report): the report is closed and recorded, and the till goes on.
        try {
            ECF().FechaRelatorio();
            UPAF::GravaDocumentoR06(QStringLiteral("RG"), QStringLiteral("N"));
        } catch (const std::exception& e) {
            qWarning() << "FechaRelatorio" << e.what();
            Dialogs::Informacao(QStringLiteral("Falha ao fechar o relatório gerencial. Aplicação será aberta para "
                                               "somente consulta."));
            gEstadoTerminal = 3;
        }
    } else if (estado == QLatin1String("Requer X")) {
        if (Dialogs::Mensagem(QStringLiteral("É necessário emitir uma Leitura X. Deseja fazer isso agora?"),
                              QStringLiteral("Leitura X"), Dialogs::icPergunta, Dialogs::btYesNo) == Dialogs::mrYes)
            UECF::EcfLeituraX();
    } else if (estado == QLatin1String("Requer Z")) {
        gRZPendente = QStringLiteral("S");
        if (Dialogs::Mensagem(QStringLiteral("É necessário emitir uma Redução Z. Deseja fazer isso agora?"),
                              QStringLiteral("Leitura Z"), Dialogs::icPergunta, Dialogs::btYesNo) == Dialogs::mrYes) {
            gRZPendenteDataMovimento = ECF().DataMovimento().date();
            gRZPendenteVendaBruta = Currency::FromDouble(ECF().VendaBruta());
            UECF::EcfReducaoZ();
        }
    }
}

bool TFCaixa::VerificaVendaAberta()
{
    const std::optional<QList<TVendaDetalheVO>> itens = TVendaController::VendaAberta();
    if (!itens || itens->isEmpty())
        return false;
    gListaVendaDetalhe = *itens;
    bool reabriu = false, fechado = false;
    CupomFechadoNaRetomada = 0;
    if (EstadoECF() == QLatin1String("Livre")) {
        fechado = UECF::CupomDaVendaFechado();
        // A coupon the printer no longer holds open is not printed again for documents
        // this till no longer holds: the sale goes, nothing printed.
        if (!fechado && CancelaRetomadaSemDocumentos())
            return false;
        if (!fechado) {
            gCliente = std::make_unique<TClienteVO>();
            gCliente->CpfOuCnpj = gListaVendaDetalhe.first().IdentificacaoCliente;
            UECF::EcfAbreCupom(gCliente->CpfOuCnpj, QString(), QString());
            reabriu = true;
        }
    }
    ImprimeCabecalhoBobina();
    ParametrosIniciaisVenda();
    gEstadoTerminal = 2;
    // However the resumption ends, the terminal is not left loading: the sale open, it
    // sells on (to be paid or cancelled).
    struct TFimDaRetomada {
        ~TFimDaRetomada()
        {
            if (gEstadoTerminal == 2)
                gEstadoTerminal = TFCaixa::VendaEmCurso() ? 1 : 0;
        }
    } fimDaRetomada;
    gVendaCabecalho = TVendaController::RetornaCabecalhoDaUltimaVenda().value_or(TVendaCabecalhoVO());
    // The subtotal discount or surcharge given before the stop comes back with the
    // header (AtualizaTotais works from these).
    gDesconto = gVendaCabecalho.Desconto;
    gAcrescimo = gVendaCabecalho.Acrescimo;
    FDescontoGravado = {gVendaCabecalho.Id, gVendaCabecalho.Desconto, gVendaCabecalho.Acrescimo};
    if (fechado)
        CupomFechadoNaRetomada = gVendaCabecalho.Id;
    MostraStatus(QStringLiteral("Venda recuperada em andamento.."));

    if (reabriu) {
        // The new coupon's counters go into the stored header and items (hashes
        // recomputed), so the database names the coupon the printer holds.
        const int coo = ECF().NumCupom().toInt();
        bool ok = false;
        int ccf = ECF().NumCCF().toInt(&ok);
        if (!ok)
            ccf = 0;
        TVendaController::RenumeraVendaAberta(gVendaCabecalho, coo, ccf);
    }
    edtNVenda->setText(QStringLiteral("VENDA nº ") + QString::number(gVendaCabecalho.Id));
    edtCOO->setText(QStringLiteral("CUPOM nº ") + QString::number(gVendaCabecalho.COO));

    // Sold again on a new coupon, the live items are numbered 1..n there (and so in the
    // database). On the coupon still open, every item keeps its number and the cancelled
    // ones show as cancelled, so the numbers on the screen are the printer's.
    if (!reabriu)
        gListaVendaDetalhe = TVendaController::ItensDaVendaAberta();
    int ultimo = 0;
    for (int i = 0; i < gListaVendaDetalhe.size(); ++i) {
        gVendaDetalhe = gListaVendaDetalhe[i];
        const TVendaDetalheVO gravado = gVendaDetalhe;
        gNumeroItem = reabriu || gravado.Item <= 0 ? i + 1 : gravado.Item;
        ultimo = std::max(ultimo, gNumeroItem);
        // By the product the item was sold with: an item without GTIN carries its
        // product's Id as code, which no GTIN look-up finds.
        ConsultaProduto(QString::number(gVendaDetalhe.IdProduto), 4);
        CompoeItemParaVenda();
        const bool cancelado = gravado.Cancelado == QLatin1String("S");
        if (cancelado) {
            gVendaDetalhe.Cancelado = gravado.Cancelado;
            gVendaDetalhe.TotalizadorParcial = gravado.TotalizadorParcial;
        }
        gListaVendaDetalhe[i] = gVendaDetalhe;
        ImprimeItemBobina();
        if (cancelado) {
            ImprimeItemCanceladoBobina();
            continue;
        }
        SomaItem(1);
        AtualizaTotais();
        if (reabriu)
            UECF::EcfVendeItem(gVendaDetalhe);
    }
    gNumeroItem = ultimo;
    if (!reabriu)
        CancelaItensNaoGravados();
    // Before anything more is sold into it or it is paid: the documents it carries still
    // this till's (a manager may have freed them while it was stopped, and another till
    // sold them), or it is cancelled and the cashier told.
    if (!ConfereDocumentosDaVenda())
        return true;
    CompletaDAVInterrompido();
    if (Bobina->count() > 0)
        Bobina->setCurrentRow(Bobina->count() - 1);
    editCodigo->setFocus();
    gEstadoTerminal = 1;
    CompletaCargaInterrompida();
    return true;
}

QString TFCaixa::MensagemCupomPagoNaRetomada(int COO, const QString& Pagamentos)
{
    return QStringLiteral("Venda recuperada: o cupom nº %1 foi fechado e pago na impressora antes de a venda ser "
                          "gravada (%2).\rA venda foi gravada como paga, e o troco já foi dado: não há nada a "
                          "receber do cliente nem troco a devolver.")
        .arg(COO)
        .arg(Pagamentos);
}

QString TFCaixa::MensagemCupomFechadoSemPagamentos(int COO)
{
    return QStringLiteral("Venda recuperada: o cupom nº %1 foi fechado na impressora antes de a venda ser gravada, e a "
                          "impressora não informa os seus pagamentos.\rEncerre a venda com F7, informando os "
                          "pagamentos impressos no cupom, antes de registrar outro item.")
        .arg(COO);
}

void TFCaixa::CancelaItensNaoGravados()
{
    // The till stopped after the printer took an item and before it was stored: the
    // coupon still open holds items past the stored ones. They are cancelled there, and
    // the numbering goes on from the printer's.
    try {
        TZIVoECF& ecf = *FDataModule->ZIVoECF;
        if (ecf.Estado() != estVenda)
            return;
        const int ultimo = ecf.NumUltItem();
        const int gravado = TVendaController::UltimoItem(gVendaCabecalho.Id);
        if (gravado <= 0 || ultimo <= gravado)
            return;
        for (int n = gravado + 1; n <= ultimo; ++n)
            UECF::EcfCancelaItem(n);
        gNumeroItem = ultimo;
    } catch (const std::exception& e) {
        qWarning().noquote() << "CancelaItensNaoGravados:" << e.what();
    }
}

void TFCaixa::TrataExcecao(std::exception_ptr E)
{
    try {
        std::rethrow_exception(E);
    } catch (const EAbort&) {
        return;
    } catch (...) {
    }
    if (FEfetuaPagamento && FEfetuaPagamento->CartaoUtilizado) {
        FEfetuaPagamento->CancelarTransacoesPendentes();
        FEfetuaPagamento->FechaVendaComProblemas();
        FEfetuaPagamento->PodeFechar = true;
        FEfetuaPagamento->close();
        if (ECF().EmLinha(0)) {
            try {
                UECF::EcfCancelaCupom();
            } catch (...) {
            }
            TVendaController::CancelaVenda(gVendaCabecalho, gListaVendaDetalhe);
            gEstadoTerminal = 0;
        } else {
            gEstadoTerminal = 3;
        }
        TelaPadrao(1);
        Dialogs::Informacao(QStringLiteral("ECF com problemas ou desligado. Venda cancelada."));
        return;
    }
    const QString mensagem = TAplicacao::MensagemDe(E);
    qWarning().noquote() << "Erro do Sistema:" << mensagem;
    Dialogs::Erro(mensagem);
}

void TFCaixa::TelaPadrao(int Tipo)
{
    QString status;
    // A movement that cannot be read is not "no movement": none is opened over it (the
    // terminal is query-only then).
    if (!LeMovimentoAberto()) {
        status = QStringLiteral("Terminal em Estado Somente Consulta");
    } else if (gMovimento.Id == 0) {
        status = QStringLiteral("CAIXA FECHADO");
        MostraStatus(status);
        if (Tipo == 1)
            IniciaMovimento();
    } else {
        status = gMovimento.Status == QLatin1String("T") ? QStringLiteral("SAIDA TEMPORÁRIA") : QStringLiteral("CAIXA ABERTO");
    }
    if (gEstadoTerminal == 1)
        status = QStringLiteral("Venda em andamento...");
    else if (gEstadoTerminal == 3)
        status = QStringLiteral("Terminal em Estado Somente Consulta");
    MostraStatus(status);

    editQuantidade->setText(QStringLiteral("1"));
    editCodigo->clear();
    editUnitario->setText(QStringLiteral("0"));
    editTotalItem->setText(QStringLiteral("0"));
    editSubTotal->setText(QStringLiteral("0"));
    labelTotalGeral->setText(QStringLiteral("0,00"));
    labelDescricaoProduto->clear();
    LabelDescontoAcrescimo->clear();
    edtNVenda->clear();
    edtCOO->clear();

    gValorVenda = Currency();
    gTotalItens = Currency();
    gImposto = Currency();
    gDesconto = Currency();
    gAcrescimo = Currency();
    Bobina->clear();

    if (gConfiguracao.MarketingAtivo != QLatin1String("S"))
        CarregaImagemProduto(gConfiguracao.CaminhoImagensProdutos + QStringLiteral("padrao.png"));
    else
        Timer1->start();
    gCliente.reset();
    FocaEntrada();
}

void TFCaixa::FocaEntrada()
{
    if (editCodigo->isEnabled() && !gMenuAberto)
        editCodigo->setFocus();
}

void TFCaixa::CarregaImagemProduto(const QString& Arquivo)
{
    QString nome = Arquivo;
    if (!QFileInfo(CaminhoLocal(nome)).isFile())
        nome = QStringLiteral("imgProdutos\\padrao.png");
    // The picture shown stays when it is the same file (the default one, mostly).
    if (imageProduto->property("arquivo").toString() == nome && !imageProduto->pixmap().isNull())
        return;
    imageProduto->setProperty("arquivo", nome);
    imageProduto->setPixmap(QPixmap(CaminhoLocal(nome)));
}

void TFCaixa::HabilitaControlesVenda()
{
    for (QWidget* w : std::initializer_list<QWidget*>{editCodigo, editQuantidade, editUnitario, editTotalItem,
                                                      editSubTotal, Bobina})
        w->setEnabled(true);
    if (gConfiguracao.UsaIntegracao == 1)
        ReligaCarga();
}

void TFCaixa::DesabilitaControlesVenda()
{
    for (QWidget* w : std::initializer_list<QWidget*>{editCodigo, editQuantidade, editUnitario, editTotalItem,
                                                      editSubTotal, Bobina})
        w->setEnabled(false);
    TimeIntegracao->stop();
}

namespace {

// A port stored in the settings (or written into them by other means) that reaches a file
// of the program's own is never opened: said, and the device stays off.
bool PortaGravadaAceita(const QString& Dispositivo, const QString& Porta)
{
    const QString recusa = ArquivosDoPrograma::RecusaPortaGravada(Porta);
    if (recusa.isEmpty())
        return true;
    qWarning().noquote() << Dispositivo + QStringLiteral(":") << recusa;
    Dialogs::Informacao(QStringLiteral("%1: %2. A porta não é usada.").arg(Dispositivo, recusa));
    return false;
}

}  // namespace

void TFCaixa::ConfereImpressorasEscPos()
{
    // The kitchen and receipt printers the back office registered for this computer.
    if (gRamoEmpresa != 2)
        return;
    try {
        QSqlQuery q(ConsultaBanco::Balcao());
        ConsultaBanco::Executa(q, QStringLiteral("SELECT CAMINHO FROM TBTODOCAIXA WHERE IMPRIME='1' AND COMPUTADOR=? ORDER BY ID"),
                               {gNomeComputador});
        while (q.next()) {
            const QString porta = ConsultaBanco::Texto(q.value(0)).trimmed();
            if (const QString recusa = ArquivosDoPrograma::RecusaPortaExterna(porta); !recusa.isEmpty()) {
                qWarning().noquote() << "Impressora da cozinha:" << recusa;
                Dialogs::Informacao(QStringLiteral("Impressora da cozinha: %1. A impressora não é usada.").arg(recusa));
            }
        }
    } catch (...) {
        qWarning().noquote() << "Impressoras da cozinha não conferidas:" << TAplicacao::MensagemDe(std::current_exception());
    }
}

void TFCaixa::ConectaComBalanca()
{
    if (ZIVoBAL1->Ativo())
        ZIVoBAL1->Desativar();
    if (!PortaGravadaAceita(QStringLiteral("Balança"), gConfiguracao.BalancaPortaSerial))
        return;
    // The configuration keeps the position in the settings screen's list, not the driver.
    ZIVoBAL1->SetModelo(TConfiguracaoController::ModeloBalanca(gConfiguracao.BalancaModelo));
    TZIVoDevice* d = ZIVoBAL1->Device();
    d->SetHandShake(TZIVoHandShake(gConfiguracao.BalancaHandShaking));
    d->SetParity(TZIVoParidade(gConfiguracao.BalancaParity));
    d->SetStop(TZIVoStopBits(gConfiguracao.BalancaStopBits));
    d->SetData(gConfiguracao.BalancaDataBits);
    d->SetBaud(gConfiguracao.BalancaBaudRate);
    ZIVoBAL1->SetPorta(gConfiguracao.BalancaPortaSerial);
    ZIVoBAL1->Ativar();
}

void TFCaixa::ConectaComLeitorSerial()
{
    if (ZIVoLCB1->Ativo())
        ZIVoLCB1->Desativar();
    if (!PortaGravadaAceita(QStringLiteral("Leitor de código de barras serial"), gConfiguracao.PortaLeitorSerial))
        return;
    ZIVoLCB1->SetPorta(gConfiguracao.PortaLeitorSerial);
    TZIVoDevice* d = ZIVoLCB1->Device();
    d->SetBaud(gConfiguracao.BaudLeitorSerial.toInt());
    ZIVoLCB1->SetSufixo(gConfiguracao.SufixoLeitorSerial);
    ZIVoLCB1->SetIntervalo(gConfiguracao.IntervaloLeitorSerial.toInt());
    d->SetData(gConfiguracao.DataLeitorSerial.toInt());
    d->SetParity(TZIVoParidade(gConfiguracao.ParidadeLeitorSerial));
    d->SetHardFlow(gConfiguracao.HardFlowLeitorSerial != 0);
    d->SetSoftFlow(gConfiguracao.SoftFlowLeitorSerial != 0);
    d->SetHandShake(TZIVoHandShake(gConfiguracao.HandShakeLeitorSerial));
    d->SetStop(TZIVoStopBits(gConfiguracao.StopLeitorSerial));
    ZIVoLCB1->SetUsarFila(gConfiguracao.FilaLeitorSerial == 1);
    ZIVoLCB1->ExcluirSufixo = gConfiguracao.ExcluiSufixoLeitorSerial == 1;
    ZIVoLCB1->Ativar();
}

void TFCaixa::ZIVoLCB1LeCodigo()
{
    if (!editCodigo->hasFocus())
        return;
    const QString codigo = QString::fromLatin1(ZIVoLCB1->UltimoCodigo());
    // Read while the screen works (the item before is being sold): the code waits with
    // the keys, typed after them.
    if (FOcupado > 0 || !FTeclas.empty()) {
        for (const QChar c : codigo)
            FTeclas.push_back(std::make_unique<QKeyEvent>(QEvent::KeyPress, 0, Qt::NoModifier, QString(c)));
        FTeclas.push_back(std::make_unique<QKeyEvent>(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r")));
        if (FOcupado == 0)
            AgendaEntrega(0);
        return;
    }
    editCodigo->setText(codigo);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QCoreApplication::sendEvent(editCodigo, &enter);
}

QString TFCaixa::MensagemBalanca(double Peso)
{
    switch (int(Peso)) {
    case -10:
        return QStringLiteral("Sobrepeso !");
    case -2:
        return QStringLiteral("Peso Negativo !");
    case -1:
        return QStringLiteral("Tente Nova Leitura");
    case 0:
        return QStringLiteral("Coloque o produto sobre a Balança!");
    default:
        // -9: no answer or a read error.
        return QStringLiteral("Balança não conectada ou desligada!");
    }
}

void TFCaixa::ZIVoBAL1LePeso(const QByteArray& Resposta, double Peso)
{
    Q_UNUSED(Resposta);
    editCodigo->setText(FormatFloat(QStringLiteral("##0.000"), Peso) + u'*');
    if (Peso <= kPesoMinimo) {
        const int codigo = int(ZIVoBAL1->UltimoPesoLido());
        if (codigo == -10 || codigo == -2 || codigo == -1 || codigo == 0)
            MostraStatus(MensagemBalanca(codigo));
    } else {
        MostraStatus(QStringLiteral("Leitura da Balança OK !"));
        editQuantidade->setText(FormatFloat(QStringLiteral("##0.000"), Peso));
        editCodigo->setFocus();
    }
}
