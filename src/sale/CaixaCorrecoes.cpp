// The sale screen's corrections (F8 item, F9 coupon, F10 discount or surcharge) and the
// closing of the sale (F7 and the payment screen's call back).
#include "UCaixa.h"

#include "Biblioteca.h"
#include "ComandaController.h"
#include "ConfiguracaoVO.h"
#include "OperacaoPendente.h"
#include "ConfereCarga.h"
#include "Dialogs.h"
#include "DireitosOperador.h"
#include "DocumentosVendidos.h"
#include "Exception.h"
#include "Formatacao.h"
#include "Globais.h"
#include "MovimentoVO.h"
#include "ProdutoVO.h"
#include "UDataModule.h"
#include "UDescontoAcrescimo.h"
#include "UECF.h"
#include "UEfetuaPagamento.h"
#include "UExcluiProdutoVenda.h"
#include "ULoginGerenteSupervisor.h"
#include "VendaController.h"
#include "ZIVoECF.h"

#include <QComboBox>
#include <QDebug>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>

#include <algorithm>
#include <optional>
#include <utility>

namespace {
const QString SemVenda = QStringLiteral("Não existe venda em andamento.");
TZIVoECF& ECF() { return *FDataModule->ZIVoECF; }
}

bool TFCaixa::AutorizaCorrecao()
{
    if (gDesabilitaLoginGS == QLatin1String("SIM"))
        return true;
    TFLoginGerenteSupervisor login(this);
    if (Dialogs::Executa(login) != QDialog::Accepted)
        return false;
    if (!login.LoginOK) {
        Dialogs::Informacao(QStringLiteral("Login - dados incorretos."));
        return false;
    }
    return true;
}

namespace {

// Cancels item N on the printer under a note (see OperacaoPendente).
void CancelaItemNaImpressora(const TVendaDetalheVO& Item, int N)
{
    std::optional<OperacaoPendente::TOperacao> nota;
    try {
        nota = OperacaoPendente::TOperacao{OperacaoPendente::TTipo::Item, gVendaCabecalho.Id, Item.Id, N,
                                           CurrToStr(Currency::FromDouble(ECF().Subtotal()))};
    } catch (const std::exception& e) {
        qWarning().noquote() << "CancelaItemNaImpressora:" << e.what();
    }
    OperacaoPendente::Executa(nota, [N] { UECF::EcfCancelaItem(N); });
}

}  // namespace

void TFCaixa::CancelaItemVendido(TVendaDetalheVO& Item, int N)
{
    // A cancellation the printer already did (its reply lost) is not sent again.
    if (!OperacaoPendente::JaFeita(OperacaoPendente::TTipo::Item, gVendaCabecalho.Id, Item.Id))
        CancelaItemNaImpressora(Item, N);
    Item.Cancelado = QStringLiteral("S");
    // A fueling given back frees its place on the coupon for the fuelings screen.
    gQtdeAbastecimentos = std::max(0, gQtdeAbastecimentos - TVendaController::CancelaItem(Item));
    OperacaoPendente::Esquece();
}

void TFCaixa::CancelaItem()
{
    if (gEstadoTerminal == 3) {
        Dialogs::Informacao(QStringLiteral("Terminal em Estado Somente Consulta."));
        return;
    }
    if (gRamoEmpresa == 3 && gEstadoTerminal == 0)
        Dialogs::MostraMensagem(QStringLiteral("Não autorizado a Cancelar"));
    if (gEstadoTerminal != 1) {
        Dialogs::Informacao(SemVenda);
        return;
    }
    TDireitosOperador direitos;
    if (!AutorizaCorrecao())
        return;
    TFExcluiProdutoVenda escolha(this);
    if (Dialogs::Executa(escolha) != QDialog::Accepted)
        return;
    const int n = escolha.ItemEscolhido();
    if (n < 1) {
        Dialogs::Informacao(QStringLiteral("Informe um número de item válido."));
        return;
    }
    // Looked up by its number: a resumed sale's numbers follow the printer's, with gaps
    // where the printer cancelled items the database never stored.
    const auto achado = std::find_if(gListaVendaDetalhe.begin(), gListaVendaDetalhe.end(),
                                     [n](const TVendaDetalheVO& i) { return i.Item == n; });
    if (achado == gListaVendaDetalhe.end()) {
        Dialogs::Informacao(QStringLiteral("O item solicitado não existe na venda atual."));
        return;
    }
    TVendaDetalheVO& item = *achado;
    if (item.Cancelado == QLatin1String("S")) {
        Dialogs::Informacao(QStringLiteral("O item solicitado já foi cancelado."));
        return;
    }
    gVendaDetalhe = item;
    gVendaDetalhe.CANCELAITEM = QStringLiteral("S");
    CancelaItemVendido(gVendaDetalhe, n);
    item = gVendaDetalhe;
    ImprimeItemCanceladoBobina();
    SomaItem(-1);
    gDesconto = Currency();
    gAcrescimo = Currency();
    gVendaCabecalho.TaxaAcrescimo = 0;
    gVendaCabecalho.TaxaDesconto = 0;
    Bobina->setCurrentRow(Bobina->count() - 1);
    AtualizaTotais();
}

void TFCaixa::CancelaCupom()
{
    if (gVendaDePreVendas == 1) {
        gListaPreVendas.clear();
        gVendaDePreVendas = 0;
    }
    Timer3->stop();
    if (gEstadoTerminal == 3) {
        Dialogs::MostraMensagem(QStringLiteral("Sistema somente consulta!"));
        return;
    }
    // A fuel coupon is not cancelled here once it holds a fueling; one with no item left
    // (a fueling the printer refused) can always be.
    const bool semItens = std::none_of(gListaVendaDetalhe.cbegin(), gListaVendaDetalhe.cend(),
                                       [](const TVendaDetalheVO& I) { return I.Cancelado != QLatin1String("S"); });
    if (gRamoEmpresa == 3 && gEstadoTerminal == 1 && !semItens) {
        Dialogs::MostraMensagem(QStringLiteral("Cancelamento Não Permitido."));
        return;
    }
    if (gMovimento.Id == 0) {
        Dialogs::Informacao(QStringLiteral("Não existe um movimento aberto."));
        return;
    }
    if (gEstadoTerminal != 0 && gEstadoTerminal != 1 && gEstadoTerminal != 2) {
        Dialogs::Informacao(SemVenda);
        return;
    }
    TDireitosOperador direitos;
    if (!AutorizaCorrecao())
        return;
    if (gEstadoTerminal == 1) {
        if (!Dialogs::Pergunta(QStringLiteral("Deseja cancelar o cupom atual?")))
            return;
        UECF::EcfCancelaCupom();
        TVendaController::CancelaVenda(gVendaCabecalho, gListaVendaDetalhe);
        TVendaController::LiberaDocumentos(gVendaCabecalho);
        gEstadoTerminal = 0;
        if (!ID_COMANDA.isEmpty() && !LiberaComanda())
            return;
        EsqueceCargaDaVenda();
        TelaPadrao(1);
    } else if (gEstadoTerminal == 0) {
        if (!Dialogs::Pergunta(QStringLiteral("Deseja cancelar o cupom anterior?")))
            return;
        if (TVendaController::CupomJaFoiCancelado()) {
            Dialogs::Informacao(QStringLiteral("O cupom referente à última venda já foi cancelado."));
        } else if (TVendaController::CancelaVendaAnterior()) {
            ExportaParaRetaguarda(QString(), 2);
            Dialogs::Informacao(QStringLiteral("Cupom cancelado com sucesso."));
        } else {
            Dialogs::Informacao(QStringLiteral("Problemas ao cancelar cupom anterior."));
        }
    }
}

bool TFCaixa::LiberaComanda()
{
    const QString serie = ECF().NumSerie();
    const QString coo = ECF().NumCupom();
    // In one step; only a cancellation a manager authorised stops on a failed S2 row.
    if (!TComandaController::FechaComCupom(TIPOCOMANDA, IDEMPRESACOM, ID_COMANDA, true, coo, serie,
                                           gDesabilitaLoginGS != QLatin1String("SIM")))
        return false;
    ID_COMANDA.clear();
    IDEMPRESACOM.clear();
    TIPOCOMANDA.clear();
    FECHAAUTO = QStringLiteral("NAO");
    return true;
}

void TFCaixa::DescontoOuAcrescimo()
{
    if (gEstadoTerminal == 3) {
        Dialogs::MostraMensagem(QStringLiteral("Sistema somente consulta!"));
        return;
    }
    if (gEstadoTerminal != 1) {
        Dialogs::Informacao(SemVenda);
        return;
    }
    TDireitosOperador direitos;
    if (!AutorizaCorrecao())
        return;
    int p = 0;
    double valor = 0;
    {
        TFDescontoAcrescimo dialogo(this);
        dialogo.setWindowTitle(QStringLiteral("Desconto ou Acréscimo"));
        if (Dialogs::Executa(dialogo) != QDialog::Accepted)
            return;
        p = dialogo.ComboOperacao->currentIndex();
        if (p != 5 && !TryNumeroDigitado(dialogo.EditEntrada->text(), valor))
            return;
    }
    const Currency v = Currency::FromDouble(valor);
    TVendaCabecalhoVO& c = gVendaCabecalho;
    const Currency V = c.ValorVenda;
    const QString zerado = QStringLiteral("Valor zerado ou negativo. Operação não realizada.");
    const QString descontoAlto = QStringLiteral("Desconto não pode ser superior ou igual ao valor da venda.");
    const QString acrescimoAlto = QStringLiteral("Valor do acréscimo não pode ser igual ou superior ao valor da venda!");
    // The share of a percentage of the sale, cut to the cents.
    const auto parte = [valor] { return Currency::FromDouble(Biblioteca::TruncaCasas(2, valor / 100 * gValorVenda.ToDouble())); };
    // A discount spread over the items leaves each of them a cent at least.
    int vivos = 0;
    for (const TVendaDetalheVO& i : gListaVendaDetalhe)
        vivos += i.Cancelado == QLatin1String("S") ? 0 : 1;
    const Currency maximo = ConfereCarga::DescontoMaximo(V, vivos);
    const auto semCentavo = [&](Currency Liquido) {
        if (Liquido <= maximo)
            return false;
        Dialogs::Informacao(QStringLiteral("Desconto deixaria item da venda com menos de R$ 0,01: o desconto máximo é "
                                           "R$ %1.")
                                .arg(FormatCurr(QStringLiteral("#,##0.00"), maximo)));
        return true;
    };
    switch (p) {
    case 0:
        if (gDesconto + v >= V)
            return Dialogs::Informacao(descontoAlto);
        if (valor <= 0)
            return Dialogs::Informacao(zerado);
        if (semCentavo(gDesconto + v - gAcrescimo))
            return;
        gDesconto += v;
        break;
    case 1:
        if (valor > 99)
            return Dialogs::Informacao(QStringLiteral("Desconto não pode ser superior a 100%."));
        if (valor <= 0)
            return Dialogs::Informacao(zerado);
        if (gDesconto + parte() >= V)
            return Dialogs::Informacao(descontoAlto);
        if (semCentavo(gDesconto + parte() - gAcrescimo))
            return;
        c.TaxaDesconto = 100 - (100 - c.TaxaDesconto) * (100 - valor) / 100;
        gDesconto += parte();
        break;
    case 2:
        if (valor <= 0)
            return Dialogs::Informacao(zerado);
        if (gAcrescimo + v >= V)
            return Dialogs::Informacao(acrescimoAlto);
        gAcrescimo += v;
        break;
    case 3:
        if (valor <= 0)
            return Dialogs::Informacao(zerado);
        if (valor > 99)
            return Dialogs::Informacao(QStringLiteral("Acréscimo não pode ser superior a 100%!"));
        if (gAcrescimo + parte() >= V)
            return Dialogs::Informacao(acrescimoAlto);
        c.TaxaAcrescimo = (100 + c.TaxaAcrescimo) * (100 + valor) / 100 - 100;
        gAcrescimo += parte();
        break;
    case 5:
        c.TaxaAcrescimo = 0;
        c.TaxaDesconto = 0;
        gAcrescimo = Currency();
        gDesconto = Currency();
        break;
    case 6:
        if (v >= V) {
            c.TaxaAcrescimo = (v - V).ToDouble();
            c.TaxaDesconto = 0;
            gAcrescimo = v - V;
            gDesconto = Currency();
        } else {
            // A final value of 0 is every item cancelled (F7 offers to cancel the coupon).
            if (v > Currency() && semCentavo(V - v))
                return;
            c.TaxaAcrescimo = 0;
            c.TaxaDesconto = (V - v).ToDouble();
            gAcrescimo = Currency();
            gDesconto = V - v;
        }
        break;
    default:
        return;
    }
    AtualizaTotais();
}

void TFCaixa::IniciaEncerramentoVenda()
{
    Timer3->stop();
    if (gEstadoTerminal == 3) {
        Dialogs::Informacao(QStringLiteral("Terminal em Estado Somente Consulta."));
        return;
    }
    if (gEstadoTerminal != 1) {
        Dialogs::Informacao(SemVenda);
        return;
    }
    ConfereItemIncerto();
    if (gListaVendaDetalhe.isEmpty()) {
        Dialogs::Informacao(QStringLiteral("A venda não contém itens."));
        return;
    }
    // The documents it carries still this till's before it is paid (a coupon the printer
    // closed before a stop was charged already: its start told it).
    if (CupomFechadoNaRetomada != gVendaCabecalho.Id && !ConfereDocumentosDaVenda())
        return;
    gVendaCabecalho.CupomFoiCancelado = QStringLiteral("N");
    if (gVendaCabecalho.ValorFinal - gVendaCabecalho.Acrescimo <= Currency()) {
        if (Dialogs::Mensagem(QStringLiteral("Todos os itens foram cancelados.\r\rDeseja cancelar o cupom?"),
                              QStringLiteral("Cancelar o cupom"), Dialogs::icPergunta,
                              Dialogs::btYesNo) == Dialogs::mrYes)
            CancelaCupom();
        return;
    }
    // The printer charges what it holds: a coupon whose subtotal is not the sale's is not
    // paid (nothing taken), and may be cancelled.
    if (const QString divergente = UECF::SubtotalDivergente(gVendaCabecalho.ValorVenda);
        !divergente.isEmpty()) {
        if (Dialogs::Mensagem(divergente + QStringLiteral("\r\rA venda não pode ser paga: nada foi registrado como "
                                                          "pago.\rDeseja cancelar o cupom?"),
                              QStringLiteral("Cancelar o cupom"), Dialogs::icPergunta,
                              Dialogs::btYesNo) == Dialogs::mrYes)
            CancelaCupom();
        return;
    }
    gVendaComProblemas = false;
    {
        TFEfetuaPagamento pagamento(this);
        pagamento.setWindowTitle(QStringLiteral("Efetua Pagamento para Encerrar Venda"));
        Dialogs::Executa(pagamento);
    }
    // The payment screen found a document lost just before the coupon's close and charged
    // nothing: the sale goes.
    if (!FPerdidosNoPagamento.isEmpty()) {
        const QList<ConfereReserva::TPerdido> perdidos = std::exchange(FPerdidosNoPagamento, {});
        if (VendaEmCurso())
            CancelaVendaSemDocumentos(perdidos);
    }
    edtNVenda->clear();
    edtCOO->clear();
    // The payment screen disabled this one while the printer worked, which took the
    // keyboard from the code field; the drawer banner has closed by now.
    FocaEntrada();
}

void TFCaixa::ConcluiEncerramentoVenda(bool Encerra)
{
    std::exception_ptr erro;
    try {
        if (Encerra)
            TVendaController::EncerraVenda(gVendaCabecalho);
    } catch (...) {
        erro = std::current_exception();
    }
    // What an earlier sale left to close in the back office is tried again (the sale's
    // own closing does it when it runs).
    if (!Encerra)
        DocumentosVendidos::Conclui();
    EsqueceVenda();
    if (erro)
        std::rethrow_exception(erro);
}

void TFCaixa::EsqueceVenda()
{
    EsqueceCargaDaVenda();
    CupomFechadoNaRetomada = 0;
    if (gVendaDePreVendas == 1)
        gListaPreVendas.clear();
    if (gVendaDeComandas == 1)
        gListaComandas.clear();
    gVendaDePreVendas = 0;
    gVendaDeComandas = 0;
    gVendaCabecalho = TVendaCabecalhoVO();
    gListaVendaDetalhe.clear();
    gProduto = TProdutoVO();
    gObservacaoPreVenda.clear();
    gFormaPagamentoPreVenda = 0;
    TelaPadrao(1);
}
