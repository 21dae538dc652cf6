// Pre-sales and DAVs of the back office loaded into the sale item by item, and the
// hidden triggers through which other screens hand documents to the sale screen.
#include "UCaixa.h"

#include "ArquivoSeguro.h"
#include "BibliotecaBanco.h"
#include "Caminhos.h"
#include "ComandaController.h"
#include "ConfereCarga.h"
#include "ConsultaBanco.h"
#include "DAVController.h"
#include "Dialogs.h"
#include "DocumentosVendidos.h"
#include "Exception.h"
#include "Formatacao.h"
#include "Globais.h"
#include "PreVendaController.h"
#include "PreVendaLote.h"
#include "ProdutoController.h"
#include "ProdutoVO.h"
#include "ReservaDocumento.h"
#include "UDataModule.h"
#include "UECF.h"
#include "VendaController.h"
#include "VendaVO.h"
#include "ZIVoECF.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDebug>
#include <QLoggingCategory>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSqlQuery>
#include <QStandardItemModel>

#include <algorithm>

namespace {

// The text of an entry field for a loaded value: general format, "." removed.
QString TextoCampo(double Valor)
{
    QString t = FloatToStr(Valor);
    t.remove(u'.');
    return t;
}

void FocaCodigo(QLineEdit* Campo)
{
    try {
        Campo->setFocus();
    } catch (...) {
    }
}

// The item just sold or found live (gVendaDetalhe, printer number N) cancelled on the
// printer under the pending-operation note and in the database, its tape lines, and the
// sums back.
void CancelaECorrige(TFCaixa& Caixa, int N)
{
    Caixa.CancelaItemVendido(gVendaDetalhe, N);
    Caixa.ImprimeItemCanceladoBobina();
    Caixa.SomaItem(-1);
    Caixa.Bobina->setCurrentRow(Caixa.Bobina->count() - 1);
    Caixa.AtualizaTotais();
}

// A document item just sold: its sums, and when the document cancelled it, the item
// cancelled at once.
void SomaECancela(TFCaixa& Caixa, bool Cancelado)
{
    Caixa.SomaItem(1);
    Caixa.AtualizaTotais();
    if (Cancelado)
        CancelaECorrige(Caixa, gNumeroItem);
}

// Which items of a loaded document (its order) the document cancelled.
template <class TItem>
QList<bool> CanceladosDoDocumento(const QList<TItem>& Itens)
{
    QList<bool> cancelados;
    for (const TItem& i : Itens)
        cancelados << (i.Cancelado == QLatin1String("S"));
    return cancelados;
}

// The items of the open sale in the order they were sold, cancelled ones too.
qsizetype ItensVendidos() { return TVendaController::ItensDaVendaAberta().size(); }

Q_LOGGING_CATEGORY(lcCarga, "pdv.carga")

// A load from its start to its end, however it ends (a refusal, a printer that stops
// it): the claims it took are given back when its sale never opened, and the terminal
// is never left loading (state 2): with the sale open it sells on (1), the items sold so
// far in it; without one it is free (0).
class TCargaEmCurso {
public:
    TCargaEmCurso(TFCaixa& Caixa, QList<int> PreVendas, QList<int> DAVs)
        : FTela(Caixa), FPreVendas(std::move(PreVendas)), FDAVs(std::move(DAVs))
    {
    }
    TCargaEmCurso(const TCargaEmCurso&) = delete;
    TCargaEmCurso& operator=(const TCargaEmCurso&) = delete;
    ~TCargaEmCurso()
    {
        if (!FAberta) {
            try {
                for (int id : FPreVendas)
                    if (DocumentosVendidos::CupomDaPreVenda(id) == 0)
                        TPreVendaController::LiberaPreVenda(id);
                for (int id : FDAVs)
                    if (DocumentosVendidos::CupomDoDAV(id) == 0)
                        TDAVController::LiberaDAV(id);
            } catch (const std::exception& E) {
                qCWarning(lcCarga) << "documentos não devolvidos:" << E.what();
            }
            // What the refused pre-sale left for the payment screen goes with it, and the
            // load set for a sale that never opened is no next sale's.
            if (!FPreVendas.isEmpty() && !TFCaixa::VendaEmCurso()) {
                gObservacaoPreVenda.clear();
                gFormaPagamentoPreVenda = 0;
            }
            if (FTela.FCarga && FTela.FCarga->IdVenda == 0)
                FTela.FCarga.reset();
        }
        if (gEstadoTerminal == 2)
            gEstadoTerminal = TFCaixa::VendaEmCurso() ? 1 : 0;
    }
    // The document went into a sale: what it claimed stays with it.
    void Aberta() { FAberta = true; }

private:
    TFCaixa& FTela;
    QList<int> FPreVendas;
    QList<int> FDAVs;
    bool FAberta = false;
};

// Why a pre-sale's item cannot be sold (ConfereCarga::Motivo); its product is looked up
// by GTIN and, missing, copied from the back office first.
QString MotivoDaPreVenda(const TPreVendaDetalheVO& Item)
{
    std::optional<TProdutoVO> produto = TProdutoController::Consulta(Item.GtinProduto, 2);
    if (!produto || produto->Id == 0) {
        Biblioteca::ImportaProdutoRetaguarda(Item.GtinProduto);
        produto = TProdutoController::Consulta(Item.GtinProduto, 2);
    }
    return ConfereCarga::Motivo(produto ? &*produto : nullptr, Item.Quantidade,
                                Currency::FromDouble(Item.ValorUnitario), Currency::FromDouble(Item.ValorTotal));
}

QString MotivoDoDAV(const TDavDetalheVO& Item)
{
    const std::optional<TProdutoVO> produto = TProdutoController::ConsultaId(Item.IdProduto);
    return ConfereCarga::Motivo(produto ? &*produto : nullptr, Item.Quantidade,
                                Currency::FromDouble(Item.ValorUnitario), Currency::FromDouble(Item.ValorTotal));
}

// The first item of Itens from Primeiro on that cannot be sold: the refusal's message
// (ConfereCarga::Recusa); empty when all can.
template <class TItem, class TMotivo, class TDocumento>
QString PrimeiraRecusa(const QList<TItem>& Itens, qsizetype Primeiro, TMotivo Motivo, TDocumento Documento)
{
    for (qsizetype i = Primeiro; i < Itens.size(); ++i) {
        const TItem& item = Itens[i];
        const QString motivo = Motivo(item);
        if (!motivo.isEmpty())
            return ConfereCarga::Recusa(Documento(item), item.Item > 0 ? item.Item : int(i + 1), item.GtinProduto,
                                        motivo);
    }
    return QString();
}

QString DocumentoPreVenda(const TPreVendaDetalheVO& Item) { return QStringLiteral("Pré-Venda %1").arg(Item.IdPreVenda); }
// A DAV in the refusals: by its number, as the operator knows it.
auto DocumentoDAV(int Id)
{
    return [nome = QStringLiteral("DAV ") + TDAVController::NomeDoDAV(Id)](const TDavDetalheVO&) { return nome; };
}

// The refusal of the whole document (ConfereCarga::MotivoDoDocumento) for the discount
// and surcharge it brought (gDescontoCarregado, gAcrescimoCarregado) over what its live
// items are charged; empty when it can be sold.
template <class TItem, class TDocumento>
QString RecusaDoDocumento(const QList<TItem>& Itens, TDocumento Documento)
{
    Currency itens;
    int vivos = 0;
    for (const TItem& i : Itens)
        if (i.Cancelado != QLatin1String("S")) {
            itens += ConfereCarga::TotalDoItem(i.Quantidade, Currency::FromDouble(i.ValorUnitario), i.ValorTotal).Liquido;
            ++vivos;
        }
    const QString motivo = ConfereCarga::MotivoDoDocumento(gDescontoCarregado, gAcrescimoCarregado, itens, vivos);
    return motivo.isEmpty() ? QString() : ConfereCarga::RecusaDocumento(Documento(Itens.first()), motivo);
}

// A document's item as gVendaDetalhe (a new one): its quantity and price, and the total
// the printer charges for them, with the item's own discount when the document's total
// is below quantity x price.
template <class TItem>
void ItemDoDocumento(const TItem& Item)
{
    const ConfereCarga::TTotalItem t =
        ConfereCarga::TotalDoItem(Item.Quantidade, Currency::FromDouble(Item.ValorUnitario), Item.ValorTotal);
    gVendaDetalhe = TVendaDetalheVO();
    gVendaDetalhe.Quantidade = Item.Quantidade;
    gVendaDetalhe.ValorUnitario = Currency::FromDouble(Item.ValorUnitario);
    gVendaDetalhe.ValorTotal = t.Liquido;
    gVendaDetalhe.TotalItem = t.Liquido;
    gVendaDetalhe.Desconto = t.Desconto;
    gVendaDetalhe.TaxaDesconto = t.Taxa();
}

// The discount and surcharge the document brought (a table's service and cover charges
// in its surcharge) become the sale's, as the printer takes them.
void DescontoDoDocumento()
{
    gDesconto = ConfereCarga::ValorDoDocumento(gDescontoCarregado);
    gAcrescimo = ConfereCarga::ValorDoDocumento(gAcrescimoCarregado);
}

// Why a document did not load: another till sells it (named, the document by Nome of
// its id), else the usual message.
void DocumentoNaoCarregado(const QString& Tipo, const QList<int>& Ids, QString (*CaixaDoDocumento)(int),
                           const QString& Inexistente, QString (*Nome)(int) = nullptr)
{
    for (int id : Ids)
        if (const QString caixa = CaixaDoDocumento(id); !caixa.isEmpty()) {
            Dialogs::Informacao(
                ReservaDocumento::EmVendaNoCaixa(Tipo + u' ' + (Nome ? Nome(id) : QString::number(id)), caixa));
            return;
        }
    Dialogs::Informacao(Inexistente);
}

// The documents and the account a load's note names, as the sale that carries them
// stores them.
TVendaController::TDocumentosCarregados DocumentosDaCarga(const CargaDaVenda::TCarga& Carga)
{
    TVendaController::TDocumentosCarregados d;
    if (Carga.Tipo == CargaDaVenda::TTipo::PreVenda)
        d.PreVendas = DocumentosVendidos::Ids(Carga.PreVendas);
    else if (Carga.Tipo == CargaDaVenda::TTipo::Comanda)
        d.Contas << TVendaController::TContaCarregada{Carga.TipoComanda, Carga.IdEmpresa, Carga.IdComanda};
    return d;
}

// Whether the stored sale of note Nota carries what the note names; what it does not is
// logged (the note is then acted on for nothing). Raises on a failed read.
bool NotaDaVenda(const CargaDaVenda::TCarga& Nota)
{
    const TVendaController::TDocumentosCarregados venda = TVendaController::DocumentosCarregados(Nota.IdVenda);
    const TVendaController::TDocumentosCarregados nota = DocumentosDaCarga(Nota);
    if (!venda.Completos && Nota.Tipo != CargaDaVenda::TTipo::PreVenda)
        return true;
    QStringList estranhos;
    for (int id : nota.PreVendas)
        if (!venda.PreVendas.contains(id) && (venda.Completos || venda.PreVendas.isEmpty()))
            estranhos << QStringLiteral("pré-venda %1").arg(id);
    for (const TVendaController::TContaCarregada& c : nota.Contas)
        if (!venda.Contas.contains(c))
            estranhos << QStringLiteral("comanda %1 %2 da empresa %3").arg(c.Tipo).arg(c.Id).arg(c.IdEmpresa);
    if (estranhos.isEmpty())
        return true;
    qCWarning(lcCarga).noquote() << "carga anotada com a venda" << Nota.IdVenda << "que não a carrega:"
                                 << estranhos.join(QStringLiteral(", ")) << "- deixada como está";
    return false;
}

}  // namespace

bool TFCaixa::VendaEmCurso()
{
    // A cancelled coupon leaves its header in memory until the next sale: the state tells.
    return (gEstadoTerminal == 1 || gEstadoTerminal == 2) && gVendaCabecalho.Id > 0 &&
           gVendaCabecalho.StatusVenda == QLatin1String("A");
}

void TFCaixa::RecusaCarga(const QString& Mensagem)
{
    qCWarning(lcCarga).noquote() << Mensagem;
    FCargaRecusada = true;
    Dialogs::Mensagem(Mensagem, Dialogs::TituloAviso, Dialogs::icAviso);
}

void TFCaixa::CarregaPreVenda(const QString& Numero, const QStringList& Mesas)
{
    FCargaRecusada = false;
    // A close an earlier sale left pending is done first; a pre-sale this till sold and
    // the back office does not show closed yet is never sold again.
    DocumentosVendidos::Conclui();
    const QList<int> listadas = DocumentosVendidos::Ids(Numero);
    TCargaEmCurso carga(*this, listadas, {});
    for (int id : listadas)
        if (const int coo = DocumentosVendidos::CupomDaPreVenda(id)) {
            RecusaCarga(DocumentosVendidos::PreVendaJaVendida(id, coo));
            return;
        }
    const std::optional<QList<TPreVendaDetalheVO>> itens = TPreVendaController::CarregaPreVenda(Numero);
    if (!itens || itens->isEmpty()) {
        // A pending pre-sale without items is there and pending: it has nothing to sell.
        const int vazia = TPreVendaController::PreVendaSemItens(Numero);
        DocumentoNaoCarregado(QStringLiteral("A Pré-Venda"), listadas, &TPreVendaController::CaixaDaPreVenda,
                              vazia ? QStringLiteral("A Pré-Venda %1 não tem itens: não há o que vender.").arg(vazia)
                                    : QStringLiteral("Pré-Venda inexistente ou já efetivada/mesclada."));
        return;
    }
    // The whole document is checked before the coupon opens.
    if (const QString recusa = PrimeiraRecusa(*itens, 0, MotivoDaPreVenda, DocumentoPreVenda); !recusa.isEmpty()) {
        RecusaCarga(recusa);
        return;
    }
    if (const QString recusa = RecusaDoDocumento(*itens, DocumentoPreVenda); !recusa.isEmpty()) {
        RecusaCarga(recusa);
        return;
    }
    // The pre-sales (and the hand-over list that named them) go with the sale's note
    // before its first item; the first one into its header.
    QStringList carregadas;
    for (const TPreVendaDetalheVO& i : *itens)
        if (!carregadas.contains(QString::number(i.IdPreVenda)))
            carregadas << QString::number(i.IdPreVenda);
    CargaDaVenda::TCarga nota;
    nota.Tipo = CargaDaVenda::TTipo::PreVenda;
    nota.PreVendas = carregadas.join(u'|');
    if (!gListaPreVendas.isEmpty() && Numero == gListaPreVendas.join(u'|'))
        nota.ListaPreVendas = gListaPreVendas;
    nota.ListaComandas = Mesas;
    // The order lines each table's pre-sale sells, as they stand now, however the pre-sale
    // came (Ctrl+M, the table's close, its number typed).
    for (const QString& preVenda : carregadas) {
        int numero = 0;
        try {
            QSqlQuery q(ConsultaBanco::Balcao());
            ConsultaBanco::Executa(q, QStringLiteral("select MESA from PRE_VENDA_CABECALHO where ID = ?"), {preVenda.toInt()});
            numero = q.next() ? q.value(0).toString().trimmed().toInt() : 0;
            q.finish();
            if (numero > 0)
                nota.LinhasMesas << TComandaController::LinhasDaPreVenda(numero, preVenda.toInt(), ConsultaBanco::Balcao());
        } catch (const std::exception& e) {
            RecusaCarga(QStringLiteral("Não foi possível ler os pedidos da mesa %1 na retaguarda (%2): a mesa não "
                                       "foi vendida.")
                            .arg(numero)
                            .arg(QString::fromUtf8(e.what())));
            return;
        }
    }
    FCarga = nota;
    IniciaVenda();
    if (!TFCaixa::VendaEmCurso())
        return;
    carga.Aberta();
    gEstadoTerminal = 1;
    gVendaCabecalho.IdPreVenda = itens->first().IdPreVenda;
    TVendaController::GravaPreVendaDaVenda(gVendaCabecalho.Id, gVendaCabecalho.IdPreVenda);
    DescontoDoDocumento();
    AtualizaTotais();
    if (!VendeItensDaPreVenda(*itens, 0))
        return;
    FocaCodigo(editCodigo);
    gEstadoTerminal = 1;
}

bool TFCaixa::VendeItensDaPreVenda(const QList<TPreVendaDetalheVO>& Itens, qsizetype Primeiro)
{
    for (qsizetype i = Primeiro; i < Itens.size(); ++i) {
        const TPreVendaDetalheVO& item = Itens[i];
        gProduto = TProdutoController::Consulta(item.GtinProduto, 2).value_or(TProdutoVO());
        if (gProduto.Id == 0) {
            Biblioteca::ImportaProdutoRetaguarda(item.GtinProduto);
            gProduto = TProdutoController::Consulta(item.GtinProduto, 2).value_or(TProdutoVO());
        }
        if (gProduto.Id == 0) {
            Dialogs::Mensagem(QStringLiteral("O Produto com o Código: ") + item.GtinProduto + QStringLiteral(" Não Existe..."),
                              Dialogs::TituloAviso, Dialogs::icAviso);
            return false;
        }
        ItemDoDocumento(item);
        editQuantidade->setText(TextoCampo(item.Quantidade));
        editUnitario->setText(TextoCampo(item.ValorUnitario));
        editTotalItem->setText(TextoCampo(gVendaDetalhe.ValorTotal.ToDouble()));
        VendeItem();
        SomaECancela(*this, item.Cancelado == QLatin1String("S"));
    }
    Bobina->setCurrentRow(Bobina->count() - 1);
    return true;
}

void TFCaixa::CarregaDAV(int Id)
{
    FCargaRecusada = false;
    DocumentosVendidos::Conclui();
    const QList<int> dav = Id > 0 ? QList<int>{Id} : QList<int>();
    TCargaEmCurso carga(*this, {}, dav);
    if (const int coo = Id > 0 ? DocumentosVendidos::CupomDoDAV(Id) : 0) {
        RecusaCarga(DocumentosVendidos::DAVJaVendido(TDAVController::NomeDoDAV(Id), coo));
        return;
    }
    const std::optional<QList<TDavDetalheVO>> itens = Id > 0 ? TDAVController::CarregaDAV(Id) : std::nullopt;
    if (!itens || itens->isEmpty()) {
        DocumentoNaoCarregado(QStringLiteral("O DAV"), dav, &TDAVController::CaixaDoDAV,
                              QStringLiteral("DAV inexistente ou já efetivado/mesclado."), &TDAVController::NomeDoDAV);
        return;
    }
    const auto documento = DocumentoDAV(Id);
    if (const QString recusa = PrimeiraRecusa(*itens, 0, MotivoDoDAV, documento); !recusa.isEmpty()) {
        RecusaCarga(recusa);
        return;
    }
    if (const QString recusa = RecusaDoDocumento(*itens, documento); !recusa.isEmpty()) {
        RecusaCarga(recusa);
        return;
    }
    IniciaVenda();
    if (!TFCaixa::VendaEmCurso())
        return;
    carga.Aberta();
    gEstadoTerminal = 2;
    gVendaCabecalho.IdDAV = Id;
    TVendaController::GravaDAVDaVenda(gVendaCabecalho.Id, gVendaCabecalho.IdDAV);
    DescontoDoDocumento();
    AtualizaTotais();
    VendeItensDoDAV(*itens, 0);
    FocaCodigo(editCodigo);
    gEstadoTerminal = 1;
}

void TFCaixa::CompletaDAVInterrompido()
{
    if (gVendaCabecalho.IdDAV == 0)
        return;
    const std::optional<QList<TDavDetalheVO>> itens = TDAVController::CarregaDAV(gVendaCabecalho.IdDAV);
    if (!itens)
        return;
    CancelaItensDaCarga(CanceladosDoDocumento(*itens));
    const qsizetype vendidos = ItensVendidos();
    if (vendidos >= itens->size())
        return;
    // What is left of the DAV is checked whole before any of it is sold: a bad item leaves
    // the sale as it stands, to be paid or cancelled.
    if (const QString recusa = PrimeiraRecusa(*itens, vendidos, MotivoDoDAV, DocumentoDAV(gVendaCabecalho.IdDAV));
        !recusa.isEmpty()) {
        RecusaCarga(recusa);
        return;
    }
    const int estado = gEstadoTerminal;
    gEstadoTerminal = 2;
    struct TVolta {
        int Estado;
        ~TVolta() { gEstadoTerminal = Estado; }
    } volta{estado};
    VendeItensDoDAV(*itens, vendidos);
}

void TFCaixa::VendeItensDoDAV(const QList<TDavDetalheVO>& Itens, qsizetype Primeiro)
{
    for (qsizetype i = Primeiro; i < Itens.size(); ++i) {
        const TDavDetalheVO& item = Itens[i];
        gProduto = TProdutoController::ConsultaId(item.IdProduto).value_or(TProdutoVO());
        ItemDoDocumento(item);
        gVendaDetalhe.DescricaoPDV = item.NomeProduto;
        VendeItem();
        SomaECancela(*this, item.Cancelado == QLatin1String("S"));
    }
    Bobina->setCurrentRow(Bobina->count() - 1);
}

void TFCaixa::CarregaDAVMANI(int Id)
{
    FCargaRecusada = false;
    const QList<int> dav = Id > 0 ? QList<int>{Id} : QList<int>();
    QStandardItemModel* davs = FDataModule->cdsDAVMANI;
    // The rows keep the DAV's row id.
    const QString id = QString::number(Id);
    bool jaIncluso = false;
    for (int l = 0; l < davs->rowCount(); ++l)
        jaIncluso = jaIncluso || davs->index(l, TFDataModule::cdsDAVMANI_NUMDAV).data().toString() == id;
    // A formula of the open sale keeps its claim; another one is given back when it does
    // not go into the sale.
    TCargaEmCurso carga(*this, {}, jaIncluso ? QList<int>() : dav);
    // A formula a coupon of this till sold (its close still noted, the till still holding
    // it) is named sold, never sold again.
    DocumentosVendidos::Conclui();
    if (const int coo = Id > 0 ? DocumentosVendidos::CupomDoDAV(Id) : 0) {
        RecusaCarga(DocumentosVendidos::DAVJaVendido(TDAVController::NomeDoDAV(Id), coo));
        return;
    }
    const std::optional<QList<TDavDetalheVO>> itens = Id > 0 ? TDAVController::CarregaDAV(Id) : std::nullopt;
    if (!itens || itens->isEmpty()) {
        DocumentoNaoCarregado(QStringLiteral("O DAV"), dav, &TDAVController::CaixaDoDAV,
                              QStringLiteral("DAV inexistente ou já efetivado/mesclado."), &TDAVController::NomeDoDAV);
        return;
    }
    if (jaIncluso) {
        Dialogs::Informacao(QStringLiteral("DAV Formula Manipulada já incluso!"));
        return;
    }
    const TDavCabecalhoVO cabecalho = TDAVController::ConsultaDAVId(Id).value_or(TDavCabecalhoVO());
    const std::optional<TProdutoVO> formula = TProdutoController::ConsultaId(cabecalho.CODMANI.toInt());
    const Currency valor = Currency::FromDouble(cabecalho.Valor);
    if (const QString motivo = ConfereCarga::Motivo(formula ? &*formula : nullptr, 1, valor, valor); !motivo.isEmpty()) {
        RecusaCarga(ConfereCarga::Recusa(DocumentoDAV(Id)(itens->first()), 1, cabecalho.CODMANI, motivo));
        return;
    }
    if (gEstadoTerminal != 1)
        IniciaVenda();
    if (!TFCaixa::VendaEmCurso())
        return;
    carga.Aberta();
    davs->appendRow(new QStandardItem(id));
    // Each formula's DAV goes with the sale (the sale's close stores them all again).
    try {
        TVendaController::TDocumentosCarregados formula;
        formula.DAVs << Id;
        TVendaController::GravaDocumentosCarregados(ConsultaBanco::Local(), gVendaCabecalho.Id, formula);
    } catch (const std::exception& e) {
        qCWarning(lcCarga) << "DAV (registro" << Id << ") da venda" << gVendaCabecalho.Id << "não gravado com ela:"
                           << e.what();
    }
    gEstadoTerminal = 2;
    gVendaCabecalho.IdDAV = Id;
    gProduto = *formula;
    gVendaDetalhe = TVendaDetalheVO();
    FDataModule->ZIVoECF->SetDescricaoGrande(true);
    gVendaDetalhe.DescricaoPDV = QStringLiteral("Fórmula manipulada conf. DAV n° ") + cabecalho.NumeroDav;
    gVendaDetalhe.Quantidade = 1;
    gVendaDetalhe.ValorUnitario = valor;
    gVendaDetalhe.ValorTotal = gVendaDetalhe.ValorUnitario;
    gVendaDetalhe.TotalItem = gVendaDetalhe.ValorTotal;
    VendeItemMANIPULADO();
    SomaECancela(*this, itens->first().Cancelado == QLatin1String("S"));
    Bobina->setCurrentRow(Bobina->count() - 1);
    FocaCodigo(editCodigo);
    gEstadoTerminal = 1;
}

QString TFCaixa::ObtemNumDAV(int Comanda)
{
    QSqlQuery q(ConsultaBanco::Balcao());
    // A table closed twice in a day has an emitted pre-sale before the pending one: the
    // pending one is the table's now.
    ConsultaBanco::Executa(q,
                           QStringLiteral("select ID from PRE_VENDA_CABECALHO where MESA = ? order by case when "
                                          "coalesce(SITUACAO, '') in ('E', 'M', 'C') then 1 else 0 end, ID"),
                           {QString::number(Comanda)});
    const QString id = q.next() ? q.value(0).toString().trimmed() : QString();
    return id.isEmpty() ? QStringLiteral("0") : id;
}

void TFCaixa::CheckBox1Click()
{
    if (!CheckBox1->isChecked())
        return;
    // Unchecked at once: a load that stops half-way is not run again by the next check.
    CheckBox1->setChecked(false);
    imagePanelMenuPrincipal->hide();
    imagePanelSubMenu->hide();
    MostraStatus(gMensagemStatus);
    gMenuAberto = false;
    HabilitaControlesVenda();
    editCodigo->setFocus();
    QCoreApplication::processEvents();
    // One sale: the pre-sales handed over, else the tables' pre-sales.
    bool carregou = false;
    try {
        if (!gListaPreVendas.isEmpty()) {
            carregou = true;
            CarregaPreVenda(gListaPreVendas.join(u'|'));
            gVendaDePreVendas = 1;
        }
    } catch (...) {
    }
    gUsaDescontoCarregado = 0;
    if (carregou)
        return;
    try {
        if (!gListaComandas.isEmpty()) {
            QStringList ids;
            for (const QString& comanda : gListaComandas) {
                bool ok = false;
                const int numero = comanda.trimmed().toInt(&ok);
                if (!ok)
                    return;
                ids << ObtemNumDAV(numero);
            }
            CarregaPreVenda(ids.join(u'|'), gListaComandas);
            gVendaDeComandas = 1;
        }
    } catch (...) {
    }
}

void TFCaixa::CheckBox2Click()
{
    if (!CheckBox2->isChecked())
        return;
    CheckBox2->setChecked(false);
    // No sale to close: the document handed over was refused (its message shown), or the
    // screen that asked closed for something else (a table's lines moved to another).
    FCargaRecusada = false;
    if (gEstadoTerminal == 0)
        return;
    QCoreApplication::processEvents();
    IniciaEncerramentoVenda();
}

void TFCaixa::CheckBox3Click()
{
    if (!CheckBox3->isChecked())
        return;
    CheckBox3->setChecked(false);
    if (gOrigemChamada == QLatin1String("MESA"))
        gOrigemChamada.clear();
}

// ---------------------------------------------------------------------------
// The document the open sale is loaded from, noted with it (CargaDaVenda).

void TFCaixa::AnotaCargaDaVenda()
{
    // Only a load set for this sale: what an earlier sale left goes.
    if (!FCarga || FCarga->IdVenda != 0) {
        FCarga.reset();
        return;
    }
    // Before the coupon opens (no sale yet) the note is only tried, so that a disk that
    // refuses it stops the load before anything is printed. A note an earlier sale left
    // (its account's close failed) is settled first: the new one would take its place.
    const bool antesDoCupom = gVendaCabecalho.Id <= 0;
    QString recusa;
    try {
        if (antesDoCupom)
            recusa = ConcluiCargaAnterior();
        if (recusa.isEmpty()) {
            CargaDaVenda::TCarga carga = *FCarga;
            carga.IdVenda = gVendaCabecalho.Id;
            // What the sale carries is stored with it before the note that names it.
            if (!antesDoCupom)
                TVendaController::GravaDocumentosCarregados(ConsultaBanco::Local(), carga.IdVenda,
                                                            DocumentosDaCarga(carga));
            CargaDaVenda::Anota(carga);
            if (antesDoCupom)
                CargaDaVenda::Esquece();
            else
                FCarga->IdVenda = gVendaCabecalho.Id;
            return;
        }
    } catch (const std::exception& e) {
        qWarning().noquote() << "CargaDaVenda:" << e.what();
        // Sold without its note, the document would be sold again after a stop: it is not
        // sold. The coupon just opened for it, still without items, goes with its sale.
        if (!antesDoCupom) {
            try {
                UECF::EcfCancelaCupom();
            } catch (...) {
            }
            QList<TVendaDetalheVO> nenhum;
            TVendaController::CancelaVenda(gVendaCabecalho, nenhum);
        }
        recusa = QStringLiteral("Não foi possível gravar a anotação da carga da venda (%1).\r\nVerifique o espaço em "
                                "disco: a carga não foi vendida.")
                     .arg(QString::fromUtf8(e.what()));
    }
    Dialogs::Erro(recusa);
    // The document is left as it came: an external sale file is given back.
    gEstadoTerminal = 0;
    if (FCarga->Tipo == CargaDaVenda::TTipo::Comanda) {
        ID_COMANDA.clear();
        TIPOCOMANDA.clear();
        IDEMPRESACOM.clear();
    }
    const QString tomado = CargaDaVenda::ArquivoVendaExterna(), arquivo = CaminhoLocal(QStringLiteral("vitem.txt"));
    if (FCarga->Tipo == CargaDaVenda::TTipo::VendaExterna && QFile::exists(tomado) && !QFile::exists(arquivo) &&
        QFile::rename(tomado, arquivo))
        SincronizaPasta(arquivo);
    FCarga.reset();
    TelaPadrao(2);
    Abort();
}

void TFCaixa::CancelaItensDaCarga(const QList<bool>& Cancelados)
{
    const QList<TVendaDetalheVO> vendidos = TVendaController::ItensDaVendaAberta();
    for (qsizetype i = 0; i < vendidos.size() && i < Cancelados.size(); ++i) {
        if (!Cancelados[i] || vendidos[i].Cancelado == QLatin1String("S"))
            continue;
        const auto achado = std::find_if(gListaVendaDetalhe.cbegin(), gListaVendaDetalhe.cend(),
                                         [&](const TVendaDetalheVO& v) { return v.Id == vendidos[i].Id; });
        if (achado == gListaVendaDetalhe.cend())
            continue;
        gVendaDetalhe = *achado;
        CancelaECorrige(*this, achado->Item);
    }
}

void TFCaixa::CompletaCargaInterrompida()
{
    const std::optional<CargaDaVenda::TCarga> nota = CargaDaVenda::Le();
    if (!nota || nota->IdVenda != gVendaCabecalho.Id)
        return;
    // Only what the sale carries is sold into it: a note naming a document the sale never
    // loaded goes (logged); one that cannot be checked waits, the sale left as it stands.
    try {
        if (!NotaDaVenda(*nota)) {
            CargaDaVenda::Esquece();
            return;
        }
    } catch (const std::exception& e) {
        qCWarning(lcCarga) << "carga da venda" << nota->IdVenda << "não conferida:" << e.what();
        return;
    }
    FCarga = nota;
    switch (nota->Tipo) {
    case CargaDaVenda::TTipo::Comanda: {
        ID_COMANDA = QString::number(nota->IdComanda);
        TIPOCOMANDA = nota->TipoComanda;
        IDEMPRESACOM = QString::number(nota->IdEmpresa);
        if (!nota->Pagamentos)
            BARREST = QStringLiteral("SIM");
        // The sale's items before the account's (handed to a sale already open) are not
        // the account's.
        QList<bool> cancelados(nota->Primeiro, false);
        ItensDaComanda(std::max<qsizetype>(0, ItensVendidos() - nota->Primeiro), &cancelados);
        CancelaItensDaCarga(cancelados);
        try {
            btInserirItensClick();
        } catch (const EAbort&) {
            // What is left of the account was refused (its message shown): the sale stays
            // as it stands, to be paid or cancelled, without the account's payments.
            AtualizaTotais();
            break;
        }
        AtualizaTotais();
        if (nota->Pagamentos)
            PagamentosDaComanda();
        break;
    }
    case CargaDaVenda::TTipo::PreVenda: {
        gListaPreVendas = nota->ListaPreVendas;
        gVendaDePreVendas = gListaPreVendas.isEmpty() ? 0 : 1;
        gListaComandas = nota->ListaComandas;
        gVendaDeComandas = gListaComandas.isEmpty() ? 0 : 1;
        const std::optional<QList<TPreVendaDetalheVO>> itens = TPreVendaController::CarregaPreVenda(nota->PreVendas);
        if (!itens)
            break;
        CancelaItensDaCarga(CanceladosDoDocumento(*itens));
        const qsizetype vendidos = ItensVendidos();
        if (vendidos >= itens->size())
            break;
        // What is left of the pre-sales is checked whole before any of it is sold.
        if (const QString recusa = PrimeiraRecusa(*itens, vendidos, MotivoDaPreVenda, DocumentoPreVenda);
            !recusa.isEmpty()) {
            RecusaCarga(recusa);
            break;
        }
        VendeItensDaPreVenda(*itens, vendidos);
        break;
    }
    case CargaDaVenda::TTipo::VendaExterna:
        LeVendaExterna(int(ItensVendidos()), false);
        break;
    }
    // The payments the load brought are entered when the payment screen opens.
    EMITEAUTO = QStringLiteral("SIM");
    FocaCodigo(editCodigo);
}

void TFCaixa::AcertaCargaDaVenda()
{
    const QString tomado = CargaDaVenda::ArquivoVendaExterna();
    const std::optional<CargaDaVenda::TCarga> nota = CargaDaVenda::Le();
    if (nota && gEstadoTerminal == 1 && gVendaCabecalho.Id == nota->IdVenda)
        return;
    bool devolve = QFile::exists(tomado);
    // The account's sale is over: one a stop kept from ending the account ends it now; a
    // close that fails keeps its note, tried again before the next load.
    if (nota && nota->Tipo == CargaDaVenda::TTipo::Comanda) {
        ConcluiCargaAnterior();
    } else if (nota) {
        // The sale is over: a finished or cancelled one took its external file, which goes;
        // one that never stored an item took nothing of it. The pre-sales of a load whose
        // sale never charged them are given back by the start's give-back of what no sale
        // carries (ConfereReserva::DevolveSobras), not by this note.
        if (nota->Tipo == CargaDaVenda::TTipo::VendaExterna) {
            const std::optional<QList<TVendaDetalheVO>> itens = TVendaController::RetornaDetalheDaUltimaVenda(nota->IdVenda);
            devolve = devolve && itens && itens->isEmpty();
            if (!devolve)
                QFile::remove(tomado);
        }
        CargaDaVenda::Esquece();
    }
    FCarga.reset();
    const QString arquivo = CaminhoLocal(QStringLiteral("vitem.txt"));
    if (devolve && !QFile::exists(arquivo) && QFile::rename(tomado, arquivo))
        SincronizaPasta(arquivo);
}

void TFCaixa::FechaCargaDaVenda(const TVendaCabecalhoVO& Venda)
{
    if (!FCarga || FCarga->IdVenda != Venda.Id || FCarga->Tipo != CargaDaVenda::TTipo::Comanda)
        return;
    // An account no longer open (removed by the ordering program, or ended already) has
    // nothing to close.
    if (!ComandaAberta(*FCarga)) {
        qCWarning(lcCarga) << "Comanda" << FCarga->IdComanda << "não está aberta ao encerrar a venda" << Venda.Id;
        return;
    }
    const bool cancelada = Venda.StatusVenda == QLatin1String("C");
    TComandaController::FechaComCupom(FCarga->TipoComanda, QString::number(FCarga->IdEmpresa),
                                      QString::number(FCarga->IdComanda), cancelada,
                                      cancelada ? CupomAtual(Venda.COO) : QString::number(Venda.COO), SerieDaImpressora(),
                                      !cancelada);
}

bool TFCaixa::ComandaAberta(const CargaDaVenda::TCarga& Carga)
{
    QSqlQuery q(ConsultaBanco::Local());
    ConsultaBanco::Executa(q,
                           QStringLiteral("select count(*) from COMANDA_CABECALHO where TIPO_COMANDA = ? and "
                                          "ID_EMPRESA = ? and ID = ? and coalesce(STATUS, '') <> 'FECHADA'"),
                           {Carga.TipoComanda, Carga.IdEmpresa, Carga.IdComanda});
    return q.next() && q.value(0).toInt() > 0;
}

QString TFCaixa::SerieDaImpressora()
{
    try {
        if (const QString serie = FDataModule->ZIVoECF->NumSerie().trimmed(); !serie.isEmpty())
            return serie;
    } catch (const std::exception& e) {
        qCWarning(lcCarga) << "número de série da impressora:" << e.what();
    }
    return PreVendaLote::SerieDaImpressora().trimmed();
}

QString TFCaixa::CupomAtual(int Padrao)
{
    try {
        if (const int coo = FDataModule->ZIVoECF->NumCupom().trimmed().toInt(); coo > 0)
            return QString::number(coo);
    } catch (const std::exception& e) {
        qCWarning(lcCarga) << "COO da impressora:" << e.what();
    }
    return QString::number(Padrao);
}

QString TFCaixa::ConcluiCargaAnterior()
{
    const std::optional<CargaDaVenda::TCarga> nota = CargaDaVenda::Le();
    if (!nota || nota->Tipo != CargaDaVenda::TTipo::Comanda || (VendaEmCurso() && nota->IdVenda == gVendaCabecalho.Id))
        return QString();
    return ConcluiNotaDaComanda(*nota);
}

QString TFCaixa::ConcluiNotaDaComanda(const CargaDaVenda::TCarga& Nota)
{
    try {
        ConcluiComandaDaNota(Nota);
    } catch (const std::exception& e) {
        qCWarning(lcCarga) << "comanda" << Nota.TipoComanda << Nota.IdComanda << "da venda" << Nota.IdVenda
                           << "não encerrada:" << e.what() << "- a anotação fica para a próxima tentativa";
        return QStringLiteral("A comanda %1 da venda %2 não pôde ser encerrada (%3).\r\nNenhuma carga é vendida antes "
                              "que ela seja encerrada.")
            .arg(Nota.IdComanda)
            .arg(Nota.IdVenda)
            .arg(QString::fromUtf8(e.what()));
    }
    CargaDaVenda::Esquece();
    return QString();
}

void TFCaixa::ConcluiComandaDaNota(const CargaDaVenda::TCarga& Nota)
{
    QSqlQuery q(ConsultaBanco::Local());
    ConsultaBanco::Executa(q, QStringLiteral("select STATUS_VENDA, COO from ECF_VENDA_CABECALHO where ID = ?"),
                           {Nota.IdVenda});
    if (!q.next())
        return;
    const QString situacao = q.value(0).toString().trimmed();
    const int coo = q.value(1).toInt();
    q.finish();
    if (situacao == QLatin1String("A") || !ComandaAberta(Nota))
        return;
    // Only the account the sale carries: a note naming another one leaves it as it is.
    if (!NotaDaVenda(Nota))
        return;
    const QString empresa = QString::number(Nota.IdEmpresa), id = QString::number(Nota.IdComanda);
    if (situacao == QLatin1String("C")) {
        // A coupon cancelled with the account's items on it (F9 stopped before it ended
        // the account) ends it as cancelled; one cancelled at the start before any of them
        // was sold never carried the account, which stays as it was.
        ConsultaBanco::Executa(q, QStringLiteral("select count(*) from ECF_VENDA_DETALHE where ID_ECF_VENDA_CABECALHO = ?"),
                               {Nota.IdVenda});
        if (!q.next() || q.value(0).toInt() <= Nota.Primeiro)
            return;
        q.finish();
        if (!TComandaController::FechaComCupom(Nota.TipoComanda, empresa, id, true, CupomAtual(coo), SerieDaImpressora(),
                                               true))
            throw Exception(QStringLiteral("registro S2 da comanda %1 não gravado").arg(id));
        qCInfo(lcCarga) << "comanda" << Nota.TipoComanda << id << "do cupom cancelado" << coo << "encerrada";
        return;
    }
    // Paid ("F", or "P" stored with problems): closed with its coupon.
    TComandaController::FechaComCupom(Nota.TipoComanda, empresa, id, false, QString::number(coo), SerieDaImpressora(),
                                      true);
    qCInfo(lcCarga) << "comanda" << Nota.TipoComanda << id << "fechada com o cupom" << coo;
}

void TFCaixa::LargaComandaNaoVendida()
{
    if (!FCarga || FCarga->Tipo != CargaDaVenda::TTipo::Comanda || FCarga->IdVenda != gVendaCabecalho.Id ||
        ItensVendidos() > FCarga->Primeiro)
        return;
    CargaDaVenda::Esquece();
    FCarga.reset();
    ID_COMANDA.clear();
    TIPOCOMANDA.clear();
    IDEMPRESACOM.clear();
    BARREST.clear();
}

bool TFCaixa::CarregaComanda(const QString& Tipo, const QString& Empresa, const QString& Comanda, bool Pagamentos)
{
    // One load per sale: an open sale that carries a document already takes no account.
    if (VendaEmCurso() && FCarga && FCarga->IdVenda == gVendaCabecalho.Id) {
        RecusaCarga(QStringLiteral("A venda em andamento já traz uma comanda ou pré-venda: encerre-a antes de emitir a "
                                   "comanda %1.")
                        .arg(Comanda));
        return false;
    }
    CargaDaVenda::TCarga carga;
    carga.Tipo = CargaDaVenda::TTipo::Comanda;
    carga.TipoComanda = Tipo;
    carga.IdEmpresa = Empresa.toInt();
    carga.IdComanda = Comanda.toInt();
    carga.Pagamentos = Pagamentos;
    if (VendaEmCurso()) {
        // Handed to the open sale: noted with it now, after the items it holds (a note an
        // earlier sale left is settled first, or the account is not taken).
        carga.IdVenda = gVendaCabecalho.Id;
        carga.Primeiro = int(ItensVendidos());
        try {
            if (const QString recusa = ConcluiCargaAnterior(); !recusa.isEmpty()) {
                RecusaCarga(recusa);
                return false;
            }
            TVendaController::GravaDocumentosCarregados(ConsultaBanco::Local(), carga.IdVenda, DocumentosDaCarga(carga));
            CargaDaVenda::Anota(carga);
        } catch (const std::exception& e) {
            RecusaCarga(QStringLiteral("Não foi possível gravar a anotação da carga da venda (%1).\r\nVerifique o "
                                       "espaço em disco: a comanda %2 não foi vendida.")
                            .arg(QString::fromUtf8(e.what()), Comanda));
            return false;
        }
    }
    FCarga = carga;
    ID_COMANDA = Comanda;
    TIPOCOMANDA = Tipo;
    IDEMPRESACOM = Empresa;
    return true;
}

void TFCaixa::EsqueceCargaDaVenda()
{
    if (!FCarga)
        return;
    if (FCarga->Tipo == CargaDaVenda::TTipo::Comanda) {
        ID_COMANDA.clear();
        TIPOCOMANDA.clear();
        IDEMPRESACOM.clear();
        BARREST.clear();
    }
    if (FCarga->Tipo == CargaDaVenda::TTipo::VendaExterna)
        QFile::remove(CargaDaVenda::ArquivoVendaExterna());
    // An account whose sale is over and that the sale's close left open (the database
    // refused it) keeps its note until it is closed.
    if (FCarga->IdVenda != 0 && FCarga->Tipo == CargaDaVenda::TTipo::Comanda)
        ConcluiNotaDaComanda(*FCarga);
    else if (FCarga->IdVenda != 0)
        CargaDaVenda::Esquece();
    FCarga.reset();
}
