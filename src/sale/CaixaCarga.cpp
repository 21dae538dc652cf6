// Pre-sales and DAVs of the back office loaded into the sale item by item, and the
// hidden triggers through which other screens hand documents to the sale screen.
#include "UCaixa.h"

#include "ArquivoSeguro.h"
#include "BibliotecaBanco.h"
#include "Caminhos.h"
#include "ComandaController.h"
#include "ConsultaBanco.h"
#include "DAVController.h"
#include "Dialogs.h"
#include "Formatacao.h"
#include "Globais.h"
#include "PreVendaController.h"
#include "ProdutoController.h"
#include "ProdutoVO.h"
#include "UDataModule.h"
#include "UECF.h"
#include "UPAF.h"
#include "VendaController.h"
#include "VendaVO.h"
#include "ZIVoECF.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDebug>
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

}  // namespace

void TFCaixa::CarregaPreVenda(const QString& Numero)
{
    const std::optional<QList<TPreVendaDetalheVO>> itens = TPreVendaController::CarregaPreVenda(Numero);
    if (!itens || itens->isEmpty()) {
        Dialogs::Informacao(QStringLiteral("Pré-Venda inexistente ou já efetivada/mesclada."));
        return;
    }
    // The pre-sales (and the hand-over list that named them) go with the sale's note
    // before its first item; the first one into its header.
    CargaDaVenda::TCarga carga;
    carga.Tipo = CargaDaVenda::TTipo::PreVenda;
    carga.PreVendas = Numero;
    if (!gListaPreVendas.isEmpty() && Numero == gListaPreVendas.join(u'|'))
        carga.ListaPreVendas = gListaPreVendas;
    else
        carga.ListaComandas = gListaComandas;
    FCarga = carga;
    IniciaVenda();
    gEstadoTerminal = 1;
    gVendaCabecalho.IdPreVenda = itens->first().IdPreVenda;
    TVendaController::GravaPreVendaDaVenda(gVendaCabecalho.Id, gVendaCabecalho.IdPreVenda);
    if (gVendaCabecalho.Desconto > Currency()) {
        LabelDescontoAcrescimo->setText(FormatCurr(QStringLiteral("#,##0.00"), gVendaCabecalho.Desconto));
        LabelDescontoAcrescimo->show();
    } else {
        LabelDescontoAcrescimo->hide();
    }
    if (!VendeItensDaPreVenda(*itens, 0))
        return;
    if (gAcrescimo > Currency() || gDesconto > Currency())
        LabelDescontoAcrescimo->show();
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
        gVendaDetalhe = TVendaDetalheVO();
        gVendaDetalhe.Quantidade = item.Quantidade;
        gVendaDetalhe.ValorUnitario = Currency::FromDouble(item.ValorUnitario);
        gVendaDetalhe.ValorTotal = Currency::FromDouble(item.ValorTotal);
        editQuantidade->setText(TextoCampo(item.Quantidade));
        editUnitario->setText(TextoCampo(item.ValorUnitario));
        editTotalItem->setText(TextoCampo(item.ValorTotal));
        VendeItem();
        SomaECancela(*this, item.Cancelado == QLatin1String("S"));
    }
    Bobina->setCurrentRow(Bobina->count() - 1);
    return true;
}

void TFCaixa::CarregaDAV(const QString& Numero)
{
    const std::optional<QList<TDavDetalheVO>> itens = TDAVController::CarregaDAV(Numero);
    if (!itens || itens->isEmpty()) {
        Dialogs::Informacao(QStringLiteral("DAV inexistente ou já efetivado/mesclado."));
        return;
    }
    IniciaVenda();
    gEstadoTerminal = 2;
    gVendaCabecalho.IdDAV = itens->first().IdDavCabecalho;
    TVendaController::GravaDAVDaVenda(gVendaCabecalho.Id, gVendaCabecalho.IdDAV);
    VendeItensDoDAV(*itens, 0);
    FocaCodigo(editCodigo);
    gEstadoTerminal = 1;
}

void TFCaixa::CompletaDAVInterrompido()
{
    if (gVendaCabecalho.IdDAV == 0)
        return;
    const std::optional<QList<TDavDetalheVO>> itens = TDAVController::CarregaDAV(QString::number(gVendaCabecalho.IdDAV));
    if (!itens)
        return;
    CancelaItensDaCarga(CanceladosDoDocumento(*itens));
    const qsizetype vendidos = ItensVendidos();
    if (vendidos >= itens->size())
        return;
    const int estado = gEstadoTerminal;
    gEstadoTerminal = 2;
    VendeItensDoDAV(*itens, vendidos);
    gEstadoTerminal = estado;
}

void TFCaixa::VendeItensDoDAV(const QList<TDavDetalheVO>& Itens, qsizetype Primeiro)
{
    for (qsizetype i = Primeiro; i < Itens.size(); ++i) {
        const TDavDetalheVO& item = Itens[i];
        gProduto = TProdutoController::ConsultaId(item.IdProduto).value_or(TProdutoVO());
        gVendaDetalhe = TVendaDetalheVO();
        gVendaDetalhe.DescricaoPDV = item.NomeProduto;
        gVendaDetalhe.Quantidade = item.Quantidade;
        gVendaDetalhe.ValorUnitario = Currency::FromDouble(item.ValorUnitario);
        gVendaDetalhe.ValorTotal = Currency::FromDouble(item.ValorTotal);
        gVendaDetalhe.TotalItem = gVendaDetalhe.ValorTotal;
        VendeItem();
        SomaECancela(*this, item.Cancelado == QLatin1String("S"));
    }
    Bobina->setCurrentRow(Bobina->count() - 1);
}

void TFCaixa::CarregaDAVMANI(const QString& Numero)
{
    const std::optional<QList<TDavDetalheVO>> itens = TDAVController::CarregaDAV(Numero);
    if (!itens || itens->isEmpty()) {
        Dialogs::Informacao(QStringLiteral("DAV inexistente ou já efetivado/mesclado."));
        return;
    }
    QStandardItemModel* davs = FDataModule->cdsDAVMANI;
    // The rows keep the number without its leading zeros: "42" and "0000000042" are one DAV.
    const QString numero = QString::number(Numero.toInt());
    for (int l = 0; l < davs->rowCount(); ++l)
        if (davs->index(l, TFDataModule::cdsDAVMANI_NUMDAV).data().toString() == numero) {
            Dialogs::Informacao(QStringLiteral("DAV Formula Manipulada já incluso!"));
            return;
        }
    if (gEstadoTerminal != 1)
        IniciaVenda();
    davs->appendRow(new QStandardItem(numero));
    gEstadoTerminal = 2;
    gVendaCabecalho.IdDAV = itens->first().IdDavCabecalho;
    const TDavCabecalhoVO dav = TDAVController::ConsultaDAVId(gVendaCabecalho.IdDAV).value_or(TDavCabecalhoVO());
    gProduto = TProdutoController::ConsultaId(dav.CODMANI.toInt()).value_or(TProdutoVO());
    gVendaDetalhe = TVendaDetalheVO();
    FDataModule->ZIVoECF->SetDescricaoGrande(true);
    gVendaDetalhe.DescricaoPDV = QStringLiteral("Fórmula manipulada conf. DAV n° ") + dav.NumeroDav;
    gVendaDetalhe.Quantidade = 1;
    gVendaDetalhe.ValorUnitario = Currency::FromDouble(dav.Valor);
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
    ConsultaBanco::Executa(q, QStringLiteral("select ID from PRE_VENDA_CABECALHO where MESA = ? order by ID"),
                           {QString::number(Comanda)});
    const QString id = q.next() ? q.value(0).toString().trimmed() : QString();
    return id.isEmpty() ? QStringLiteral("0") : id;
}

void TFCaixa::CheckBox1Click()
{
    if (!CheckBox1->isChecked())
        return;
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
            CheckBox1->setChecked(false);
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
            CarregaPreVenda(ids.join(u'|'));
            CheckBox1->setChecked(false);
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
    // refuses it stops the load before anything is printed.
    const bool antesDoCupom = gVendaCabecalho.Id <= 0;
    try {
        CargaDaVenda::TCarga carga = *FCarga;
        carga.IdVenda = gVendaCabecalho.Id;
        CargaDaVenda::Anota(carga);
        if (antesDoCupom)
            CargaDaVenda::Esquece();
        else
            FCarga->IdVenda = gVendaCabecalho.Id;
        return;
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
        Dialogs::Erro(QStringLiteral("Não foi possível gravar a anotação da carga da venda (%1).\r\nVerifique o espaço "
                                     "em disco: a carga não foi vendida.")
                          .arg(QString::fromUtf8(e.what())));
    }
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
    FCarga = nota;
    switch (nota->Tipo) {
    case CargaDaVenda::TTipo::Comanda: {
        ID_COMANDA = QString::number(nota->IdComanda);
        TIPOCOMANDA = nota->TipoComanda;
        IDEMPRESACOM = QString::number(nota->IdEmpresa);
        QList<bool> cancelados;
        ItensDaComanda(ItensVendidos(), &cancelados);
        CancelaItensDaCarga(cancelados);
        btInserirItensClick();
        AtualizaTotais();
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
        if (const qsizetype vendidos = ItensVendidos(); vendidos < itens->size())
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
    if (nota) {
        // The sale is over: a finished or cancelled one took its external file, which goes;
        // one that never stored an item took nothing of it.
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
    // An account no longer there (removed by the ordering program) has nothing to close.
    QSqlQuery q(ConsultaBanco::Local());
    ConsultaBanco::Executa(q,
                           QStringLiteral("select count(*) from COMANDA_CABECALHO where TIPO_COMANDA = ? and "
                                          "ID_EMPRESA = ? and ID = ?"),
                           {FCarga->TipoComanda, FCarga->IdEmpresa, FCarga->IdComanda});
    if (!q.next() || q.value(0).toInt() == 0) {
        qWarning().noquote() << "Comanda" << FCarga->IdComanda << "não encontrada ao fechar a venda" << Venda.Id;
        return;
    }
    q.finish();
    const QString serie = FDataModule->ZIVoECF->NumSerie();
    const QString coo = QString::number(Venda.COO);
    const QString empresa = QString::number(FCarga->IdEmpresa), id = QString::number(FCarga->IdComanda);
    TComandaController::FechaComanda(FCarga->TipoComanda, empresa, id, coo, serie, false);
    UPAF::GravaRegistroS2(empresa, FCarga->TipoComanda, id, QStringLiteral("NAO"), serie, coo);
    TComandaController::ApagaItensComanda(FCarga->TipoComanda, empresa, id);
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
    if (FCarga->IdVenda != 0)
        CargaDaVenda::Esquece();
    FCarga.reset();
}
