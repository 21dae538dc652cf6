// The sale screen's selling of one item (printer first, then the database, then the
// list and the tape), the sale's totals and the batch entry.
#include "UCaixa.h"

#include "AliquotasController.h"
#include "Biblioteca.h"
#include "BibliotecaBanco.h"
#include "ConfereCarga.h"
#include "ConfiguracaoVO.h"
#include "Decimal.h"
#include "Dialogs.h"
#include "Exception.h"
#include "Formatacao.h"
#include "Globais.h"
#include "ProdutoVO.h"
#include "TabelaMemoria.h"
#include "Textos.h"
#include "UCargaPDV.h"
#include "UDataModule.h"
#include "UECF.h"
#include "VendaController.h"
#include "ZIVoECF.h"
#include "uNFCe.h"
#include "instore/ZIVoInStore.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSet>
#include <QSqlDatabase>

namespace {

// The item's fields that come from the product and the header (both kinds of item).
void CompoeDoProduto(TVendaDetalheVO& Item)
{
    Item.IdProduto = gProduto.Id;
    Item.IdVendaCabecalho = gVendaCabecalho.Id;
    Item.UnidadeProduto = gProduto.UnidadeProduto;
    Item.CST = gProduto.Cst;
    Item.TaxaICMS = gProduto.AliquotaICMS;
    Item.TaxaISSQN = gProduto.AliquotaISSQN;
    Item.TotalizadorParcial = gProduto.TotalizadorParcial;
    Item.Imposto = Currency::FromDouble(gProduto.Imposto);
    Item.Imposto_ESTADUAL = Currency::FromDouble(gProduto.Imposto_ESTADUAL);
    Item.ECFICMS = gProduto.ECFICMS;
    Item.GTIN = gProduto.GTIN.trimmed().isEmpty() ? QString::number(gProduto.Id) : gProduto.GTIN;
    Item.Item = gNumeroItem;
    Item.Cancelado = QStringLiteral("N");
    Item.MovimentaEstoque = gProduto.IPPT == QLatin1String("T") ? QStringLiteral("S") : QStringLiteral("N");
}

QString Direita(const QString& Texto, int Largura) { return Texto.rightJustified(Largura, u' ', false); }

// Whether the rate is in ECF_ALIQUOTAS (TAliquotasController::LocalizaAliquota). The
// printer's rates cannot be reprogrammed under an open coupon, so a rate found is
// kept for the rest of that sale (header IdVenda on this database) and its other
// items do not look it up again; a rate not found is looked up every time.
bool AliquotaDaVenda(int IdVenda, const QString& Icms)
{
    static struct {
        QString Banco;
        int IdVenda = 0;
        QSet<QString> Aliquotas;
    } daVenda;
    const QString banco = FDataModule ? FDataModule->Conexao().databaseName() : QString();
    if (IdVenda == 0 || daVenda.IdVenda != IdVenda || daVenda.Banco != banco)
        daVenda = {banco, IdVenda, {}};
    if (daVenda.Aliquotas.contains(Icms))
        return true;
    if (!TAliquotasController::LocalizaAliquota(Icms))
        return false;
    daVenda.Aliquotas.insert(Icms);
    return true;
}

}  // namespace

void TFCaixa::CompoeItemParaVenda()
{
    CompoeDoProduto(gVendaDetalhe);
    gVendaDetalhe.CFOP = gProduto.Cfop;
    gVendaDetalhe.DescricaoPDV = gProduto.DescricaoPDV;
    if (gEstadoTerminal == 1) {
        gVendaDetalhe.Quantidade = ValorCampo(editQuantidade);
        gVendaDetalhe.ValorUnitario = MoedaDigitadaDef(editUnitario->text(), Currency());
        gVendaDetalhe.ValorTotal = MoedaDigitadaDef(editTotalItem->text(), Currency());
        gVendaDetalhe.TotalItem = gVendaDetalhe.ValorTotal;
    }
}

void TFCaixa::CompoeItemParaVendaMANIPULADO()
{
    CompoeDoProduto(gVendaDetalhe);
    gVendaDetalhe.CFOP = gConfiguracao.CFOPECF;
    if (gEstadoTerminal == 1) {
        gVendaDetalhe.Quantidade = ValorCampo(editQuantidade);
        gVendaDetalhe.ValorUnitario = MoedaDigitadaDef(editUnitario->text(), Currency());
        gVendaDetalhe.ValorTotal = MoedaDigitadaDef(editTotalItem->text(), Currency());
        gVendaDetalhe.TotalItem = gVendaDetalhe.ValorTotal;
    }
}

void TFCaixa::RecusaItem(const QString& Mensagem, const QString& Complemento)
{
    Dialogs::Informacao(Mensagem);
    if (!Complemento.isEmpty())
        Dialogs::MostraMensagem(Complemento);
    editUnitario->setText(QStringLiteral("0"));
    editTotalItem->setText(QStringLiteral("0"));
    editSubTotal->setText(QStringLiteral("0"));
    editCodigo->clear();
    editCodigo->setFocus();
    --gNumeroItem;
    Abort();
}

void TFCaixa::VendeItem()
{
    ConfereItemIncerto();
    ++gNumeroItem;
    CompoeItemParaVenda();
    VendeItemComum();
}

void TFCaixa::VendeItemMANIPULADO()
{
    ConfereItemIncerto();
    ++gNumeroItem;
    CompoeItemParaVendaMANIPULADO();
    VendeItemComum();
}

void TFCaixa::VendeItemComum()
{
    const QString corrija =
        QStringLiteral("Favor Concertar essa Aliquota no Cadastro de Produtos ou Verifique na Impressora Fiscal: ");
    if (!AliquotaDaVenda(gVendaDetalhe.IdVendaCabecalho, gVendaDetalhe.ECFICMS))
        RecusaItem(QStringLiteral("Produto com ICMS Não Definido!"), corrija + gVendaDetalhe.ECFICMS);
    if (gVendaDetalhe.ECFICMS.isEmpty())
        RecusaItem(QStringLiteral("Produto com ICMS Não Cadastrado na Impressora!"), corrija + gVendaDetalhe.ECFICMS);
    if (gVendaDetalhe.GTIN.isEmpty())
        RecusaItem(QStringLiteral("Produto com Código ou GTIN Não Definido!"));
    if (gVendaDetalhe.DescricaoPDV.isEmpty())
        RecusaItem(QStringLiteral("Produto com Descrição Não Definida!"));
    if (gVendaDetalhe.UnidadeProduto.isEmpty())
        RecusaItem(QStringLiteral("Produto com Unidade Não Definida!"));

    // The printer first: a refusal leaves the numbering as the printer counts it.
    try {
        UECF::EcfVendeItem(gVendaDetalhe);
    } catch (...) {
        FItemIncerto = std::make_shared<TVendaDetalheVO>(gVendaDetalhe);
        --gNumeroItem;
        throw;
    }
    if (!TVendaController::InserirItem(gVendaDetalhe)) {
        // The printer holds an item the database lacks: it is cancelled there too, so
        // printer, database, list and totals agree again.
        try {
            UECF::EcfCancelaItem(gNumeroItem);
        } catch (...) {
        }
        // The list keeps the printer's numbering: the item stands in it cancelled.
        gVendaDetalhe.Cancelado = QStringLiteral("S");
        gVendaDetalhe.TotalizadorParcial = QStringLiteral("Can-T");
        gListaVendaDetalhe.append(gVendaDetalhe);
        ImprimeItemBobina();
        ImprimeItemCanceladoBobina();
        Dialogs::Erro(QStringLiteral("Não foi possível gravar o item. O item foi cancelado na impressora."));
        editCodigo->setFocus();
        editCodigo->selectAll();
        Abort();
    }
    gListaVendaDetalhe.append(gVendaDetalhe);
    ImprimeItemBobina();
    Bobina->setCurrentRow(Bobina->count() - 1);
}

void TFCaixa::ConfereItemIncerto()
{
    if (!FItemIncerto)
        return;
    int ultimo = 0;
    try {
        ultimo = FDataModule->ZIVoECF->NumUltItem();
    } catch (const std::exception&) {
        return;  // still off line: checked at the next command
    }
    if (ultimo == FItemIncerto->Item && ultimo == gNumeroItem + 1) {
        UECF::EcfCancelaItem(ultimo);  // a failure aborts what was to follow; checked again later
        gNumeroItem = ultimo;
        const TVendaDetalheVO atual = gVendaDetalhe;  // a loader's item about to be sold
        gVendaDetalhe = *FItemIncerto;
        gVendaDetalhe.Cancelado = QStringLiteral("S");
        gVendaDetalhe.TotalizadorParcial = QStringLiteral("Can-T");
        gListaVendaDetalhe.append(gVendaDetalhe);
        ImprimeItemBobina();
        ImprimeItemCanceladoBobina();
        gVendaDetalhe = atual;
    }
    FItemIncerto.reset();
}

void TFCaixa::ImprimeItemBobina()
{
    const TVendaDetalheVO& i = gVendaDetalhe;
    Bobina->addItem(Biblioteca::PreencheZeros(QString::number(gNumeroItem), 3) + QStringLiteral("  ") +
                    i.GTIN.leftJustified(14, u' ') + u' ' + i.DescricaoPDV.left(28));
    // As the printer prints it: quantity x price, then the item's own discount or
    // surcharge with the total charged.
    const Currency bruto = i.ValorTotal + i.Desconto - i.Acrescimo;
    Bobina->addItem(Direita(FormatFloat(QStringLiteral("#,##0.000"), i.Quantidade), 8) + u' ' +
                    Direita(i.UnidadeProduto.left(3).trimmed(), 3) + QStringLiteral(" x ") +
                    Direita(FormatCurr(QStringLiteral("#,##0.00"), i.ValorUnitario), 13) + u' ' + Direita(i.ECFICMS, 5) +
                    Direita(FormatCurr(QStringLiteral("#,##0.00"), bruto), 14));
    if (bruto != i.ValorTotal) {
        const bool desconto = bruto > i.ValorTotal;
        const Currency ajuste = desconto ? bruto - i.ValorTotal : i.ValorTotal - bruto;
        Bobina->addItem((desconto ? QStringLiteral("DESCONTO NO ITEM") : QStringLiteral("ACRESCIMO ITEM")).leftJustified(16) +
                        Direita((desconto ? QStringLiteral("-") : QStringLiteral("+")) +
                                    FormatCurr(QStringLiteral("#,##0.00"), ajuste),
                                14) +
                        Direita(FormatCurr(QStringLiteral("#,##0.00"), i.ValorTotal), 14 + 4));
    }
}

void TFCaixa::ImprimeItemCanceladoBobina()
{
    const QString estrelas(48, u'*');
    Bobina->addItem(estrelas);
    Bobina->addItem(Biblioteca::PreencheZeros(QString::number(gVendaDetalhe.Item), 3) + QStringLiteral("  ") +
                    gVendaDetalhe.GTIN.leftJustified(14, u' ') + u' ' + gVendaDetalhe.DescricaoPDV.left(28));
    Bobina->addItem(QStringLiteral("ITEM CANCELADO"));
    Bobina->addItem(estrelas);
}

void TFCaixa::SomaItem(int Sinal)
{
    gValorVenda += gVendaDetalhe.ValorTotal * Sinal;
    gTotalItens += gVendaDetalhe.ValorTotal * Sinal;
    gImposto += gVendaDetalhe.Imposto * (gVendaDetalhe.Quantidade * Sinal);
    gImpostoEstadual += gVendaDetalhe.Imposto_ESTADUAL * (gVendaDetalhe.Quantidade * Sinal);
}

void TFCaixa::AtualizaTotais()
{
    if (gUsaDescontoCarregado == 1) {
        gDesconto = ConfereCarga::ValorDoDocumento(gDescontoCarregado);
        gAcrescimo = ConfereCarga::ValorDoDocumento(gAcrescimoCarregado);
    }
    TVendaCabecalhoVO& v = gVendaCabecalho;
    v.ValorVenda = gValorVenda;
    v.Desconto = gDesconto;
    v.Acrescimo = gAcrescimo;
    v.imposto = gImposto;
    v.imposto_ESTADUAL = gImpostoEstadual;
    v.ValorFinal = gTotalItens - gDesconto + gAcrescimo;

    const Currency d = gAcrescimo - gDesconto;
    if (d < Currency()) {
        LabelDescontoAcrescimo->setText(QStringLiteral("Desconto: R$ ") + FormatCurr(QStringLiteral("0.00"), -d));
        LabelDescontoAcrescimo->setStyleSheet(QStringLiteral("color: red; font: bold 14pt;"));
        LabelDescontoAcrescimo->show();
        v.Desconto = -d;
        v.Acrescimo = Currency();
    } else if (d > Currency()) {
        LabelDescontoAcrescimo->setText(QStringLiteral("Acréscimo: R$ ") + FormatCurr(QStringLiteral("0.00"), d));
        LabelDescontoAcrescimo->setStyleSheet(QStringLiteral("color: blue; font: bold 14pt;"));
        LabelDescontoAcrescimo->show();
        v.Desconto = Currency();
        v.Acrescimo = d;
    } else {
        LabelDescontoAcrescimo->hide();
        LabelDescontoAcrescimo->clear();
        v.TaxaAcrescimo = 0;
        v.TaxaDesconto = 0;
        gDesconto = Currency();
        gAcrescimo = Currency();
    }
    // A rate is recomputed only when an operation marked it, and never over a sale of 0.
    if (v.ValorVenda > Currency()) {
        const double final = v.ValorFinal.ToDouble();
        const double venda = v.ValorVenda.ToDouble();
        if (v.ValorFinal < v.ValorVenda && v.TaxaDesconto != 0) {
            v.TaxaDesconto = (1 - final / venda) * 100;
            v.TaxaAcrescimo = 0;
        } else if (v.ValorFinal > v.ValorVenda && v.TaxaAcrescimo != 0) {
            v.TaxaAcrescimo = final / venda * 100 - 100;
            v.TaxaDesconto = 0;
        }
    }
    editSubTotal->setText(FormatCurr(QStringLiteral("0.00"), v.ValorVenda));
    labelTotalGeral->setText(Direita(FormatCurr(QStringLiteral("#,##0.00"), v.ValorFinal), 18));
    GuardaDescontoAcrescimo();
}

void TFCaixa::GuardaDescontoAcrescimo()
{
    const TVendaCabecalhoVO& v = gVendaCabecalho;
    if (v.Id <= 0 || v.StatusVenda != QLatin1String("A"))
        return;
    if (FDescontoGravado.IdVenda != v.Id)
        FDescontoGravado = {v.Id, Currency(), Currency()};
    if (FDescontoGravado.Desconto == v.Desconto && FDescontoGravado.Acrescimo == v.Acrescimo)
        return;
    // Kept in memory when the write fails: the sale goes on and the next change tries again.
    if (TVendaController::GravaDescontoAcrescimo(v))
        FDescontoGravado = {v.Id, v.Desconto, v.Acrescimo};
}

void TFCaixa::btNFCEClick()
{
    TFormNFCe Form(this);
    Dialogs::Executa(Form);
}

QString TFCaixa::MotivoDoCodigo(const QString& Codigo, const QString& Quantidade, int IdProduto)
{
    // The code resolved as typed (a GTIN, a product id, a scale label); a text that is no
    // code would open the product search, which a document cannot answer.
    const QString codigo = Codigo.trimmed();
    bool digitos = !codigo.isEmpty();
    for (QChar c : codigo)
        digitos = digitos && c >= u'0' && c <= u'9';
    if (!digitos && IdProduto <= 0)
        return ConfereCarga::Motivo(nullptr, 0, Currency(), Currency());
    const bool lePeso = BalancaLePeso;
    BalancaLePeso = false;
    if (IdProduto > 0) {
        ZIVoInStore1->ZerarDados();
        ConsultaProduto(QString::number(IdProduto), 4);
    } else {
        DesmembraCodigoDigitado(codigo);
        if (gProduto.Id == 0) {
            try {
                Biblioteca::ImportaProdutoRetaguarda(codigo);
            } catch (...) {
            }
            DesmembraCodigoDigitado(codigo);
        }
    }
    BalancaLePeso = lePeso;
    const TProdutoVO produto = gProduto;
    gProduto = TProdutoVO();
    if (produto.Id == 0)
        return ConfereCarga::Motivo(nullptr, 0, Currency(), Currency());
    // A label of the in-store scale brings its own weight.
    double quantidade = 0;
    if (ZIVoInStore1->Peso() > 0)
        quantidade = ZIVoInStore1->Peso();
    else if (!TryNumeroDigitado(Quantidade, quantidade) || DecimaisDigitados(Quantidade) > Biblioteca::gDecimaisQuantidade)
        return QStringLiteral("quantidade inválida (%1)").arg(Quantidade.trimmed());
    ZIVoInStore1->ZerarDados();
    const Currency preco = Currency::FromDouble(produto.ValorVenda);
    return ConfereCarga::Motivo(&produto, quantidade, preco, ArredondaDecimais(preco * quantidade, 2, raMeioAcima));
}

QString TFCaixa::ConfereItensDaTabela(const QString& Documento)
{
    TTabelaMemoria* t = FDataModule->temporaria;
    const int atual = t->Linha();
    QString recusa;
    for (int l = 0; l < t->RecordCount() && recusa.isEmpty(); ++l) {
        t->Posiciona(l);
        const QString codigo = t->Valor(QStringLiteral("cod")).toString();
        if (const QString motivo = MotivoDoCodigo(codigo, t->Valor(QStringLiteral("qtde")).toString(), IdProdutoDaTabela());
            !motivo.isEmpty())
            recusa = ConfereCarga::Recusa(Documento, l + 1, codigo, motivo);
    }
    t->Posiciona(atual);
    return recusa;
}

int TFCaixa::IdProdutoDaTabela() const
{
    bool ok = false;
    const int id = FDataModule->temporaria->Valor(QStringLiteral("idproduto")).toString().trimmed().toInt(&ok);
    return ok && id > 0 ? id : 0;
}

void TFCaixa::btInserirItensClick()
{
    TTabelaMemoria* t = FDataModule->temporaria;
    // The rows are checked whole before the first is sold: a bad one refuses them all,
    // with nothing printed.
    const QString documento = ID_COMANDA.isEmpty() ? QStringLiteral("Lote de itens")
                                                   : QStringLiteral("Comanda %1").arg(ID_COMANDA);
    if (const QString recusa = ConfereItensDaTabela(documento); !recusa.isEmpty()) {
        t->Esvazia();
        if (!VendaEmCurso()) {
            // The account handed over goes back to where it was: no sale took it.
            ID_COMANDA.clear();
            TIPOCOMANDA.clear();
            IDEMPRESACOM.clear();
            BARREST.clear();
            FCarga.reset();
            gDesconto = Currency();
            gAcrescimo = Currency();
        } else {
            LargaComandaNaoVendida();
        }
        RecusaCarga(recusa);
        Abort();
    }
    while (t->RecordCount() > 0) {
        t->First();
        EMITEAUTO = QStringLiteral("SIM");
        editCodigo->setText(t->Valor(QStringLiteral("cod")).toString());
        editQuantidade->setText(t->Valor(QStringLiteral("qtde")).toString());
        const bool cancelado = t->Valor(QStringLiteral("cancelado")).toString() == QLatin1String("S");
        editCodigo->setFocus();
        const int vendidos = gListaVendaDetalhe.size();
        FIdProdutoEntregue = IdProdutoDaTabela();
        struct TEntregue {
            int& Id;
            ~TEntregue() { Id = 0; }
        } entregue{FIdProdutoEntregue};
        IniciaVendaDeItens();  // a refusal aborts: this row and the rest stay
        t->removeRow(0);
        // Only an item this row sold is cancelled.
        if (!cancelado || gListaVendaDetalhe.size() == vendidos)
            continue;
        CancelaItemVendido(gVendaDetalhe, gNumeroItem);
        gListaVendaDetalhe.last() = gVendaDetalhe;
        ImprimeItemCanceladoBobina();
        SomaItem(-1);
        Bobina->setCurrentRow(Bobina->count() - 1);
        AtualizaTotais();
    }
    if (BARREST == QLatin1String("SIM")) {
        // Both set before the totals: a discount equal to the surcharge left from before
        // would otherwise cancel out and drop the discount.
        if (gDescontoMesa > Currency())
            gDesconto = gDescontoMesa;
        if (gAcrescimoMesa > Currency())
            gAcrescimo = gAcrescimoMesa;
        if (gDescontoMesa > Currency() || gAcrescimoMesa > Currency())
            AtualizaTotais();
    }
}

void TFCaixa::AtualizaEstoqueZPendente()
{
    try {
        if (!FDataModule->ConectaBalcao())
            return;
        MostraStatus(QStringLiteral("Aguarde, Importando Dados"));
        TFCargaPDV carga(this);
        carga.setGeometry(x(), carga.y(), width(), carga.height());
        carga.Tipo = 5;
        Dialogs::Executa(carga);
    } catch (...) {
    }
}
