// Pre-sales and DAVs of the back office loaded into the sale item by item, and the
// hidden triggers through which other screens hand documents to the sale screen.
#include "UCaixa.h"

#include "BibliotecaBanco.h"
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
#include "VendaController.h"
#include "VendaVO.h"
#include "ZIVoECF.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSqlQuery>
#include <QStandardItemModel>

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

// A document item just sold: its sums, and when the document cancelled it, the item
// cancelled at once on the printer and in the database, its tape lines, and the sums back.
void SomaECancela(TFCaixa& Caixa, bool Cancelado)
{
    Caixa.SomaItem(1);
    Caixa.AtualizaTotais();
    if (!Cancelado)
        return;
    UECF::EcfCancelaItem(gNumeroItem);
    TVendaController::CancelaItem(gVendaDetalhe);
    Caixa.ImprimeItemCanceladoBobina();
    Caixa.SomaItem(-1);
    Caixa.Bobina->setCurrentRow(Caixa.Bobina->count() - 1);
    Caixa.AtualizaTotais();
}

}  // namespace

void TFCaixa::CarregaPreVenda(const QString& Numero)
{
    const std::optional<QList<TPreVendaDetalheVO>> itens = TPreVendaController::CarregaPreVenda(Numero);
    if (!itens || itens->isEmpty()) {
        Dialogs::Informacao(QStringLiteral("Pré-Venda inexistente ou já efetivada/mesclada."));
        return;
    }
    IniciaVenda();
    gEstadoTerminal = 1;
    gVendaCabecalho.IdPreVenda = itens->first().IdPreVenda;
    if (gVendaCabecalho.Desconto > Currency()) {
        LabelDescontoAcrescimo->setText(FormatCurr(QStringLiteral("#,##0.00"), gVendaCabecalho.Desconto));
        LabelDescontoAcrescimo->show();
    } else {
        LabelDescontoAcrescimo->hide();
    }
    for (const TPreVendaDetalheVO& item : *itens) {
        gProduto = TProdutoController::Consulta(item.GtinProduto, 2).value_or(TProdutoVO());
        if (gProduto.Id == 0) {
            Biblioteca::ImportaProdutoRetaguarda(item.GtinProduto);
            gProduto = TProdutoController::Consulta(item.GtinProduto, 2).value_or(TProdutoVO());
        }
        if (gProduto.Id == 0) {
            Dialogs::Mensagem(QStringLiteral("O Produto com o Código: ") + item.GtinProduto + QStringLiteral(" Não Existe..."),
                              Dialogs::TituloAviso, Dialogs::icAviso);
            return;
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
    if (gAcrescimo > Currency() || gDesconto > Currency())
        LabelDescontoAcrescimo->show();
    FocaCodigo(editCodigo);
    gEstadoTerminal = 1;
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
    const qsizetype vendidos = TVendaController::ItensDaVendaAberta().size();
    if (!itens || vendidos >= itens->size())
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
