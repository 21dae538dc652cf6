// The sale screen's item entry: the code and quantity fields, the resolution of the
// typed code, the checks before an item and the opening of the sale and its coupon.
#include "UCaixa.h"

#include "Biblioteca.h"
#include "BibliotecaBanco.h"
#include "ClienteVO.h"
#include "ConfiguracaoController.h"
#include "ConfereCarga.h"
#include "ConfiguracaoVO.h"
#include "Decimal.h"
#include "Dialogs.h"
#include "Exception.h"
#include "Formatacao.h"
#include "Globais.h"
#include "MovimentoVO.h"
#include "ProdutoController.h"
#include "ProdutoVO.h"
#include "Textos.h"
#include "UDataModule.h"
#include "UECF.h"
#include "UIdentificaCliente.h"
#include "UImportaCliente.h"
#include "UImportaNumero.h"
#include "UImportaProduto.h"
#include "ULocaliza.h"
#include "VendaController.h"
#include "VendedorController.h"
#include "scale/ZIVoBAL.h"
#include "ZIVoECF.h"
#include "instore/ZIVoInStore.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>
#include <QComboBox>

namespace {

TZIVoECF& ECF() { return *FDataModule->ZIVoECF; }

const QString SomenteConsulta = QStringLiteral("Terminal em Estado Somente Consulta");

// The three lines of the printer-off message, with their double blanks.
const QString ImpressoraDesligada =
    QStringLiteral("Impressora Bloqueada ou Desligada  ou  Sem Papel  ou Fora de Linha!\r"
                   "Caso a Impressora esteja ligada, com Papel e Em Linha\r"
                   "Verifique se os cabos  estão  devidamente  conectados.");

bool SoDigitos(const QString& Texto)
{
    if (Texto.isEmpty())
        return false;
    for (QChar c : Texto)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// After a not-found message: unit price and item total 0, quantity 1, no
// description, the code selected.
void ResetaEntrada(TFCaixa& Caixa)
{
    Caixa.editUnitario->setText(QStringLiteral("0"));
    Caixa.editTotalItem->setText(QStringLiteral("0"));
    Caixa.editQuantidade->setText(QStringLiteral("1"));
    Caixa.labelDescricaoProduto->clear();
    // The refused code goes: what is typed next is a new code, not appended to it.
    Caixa.editCodigo->clear();
    Caixa.editCodigo->setFocus();
}

}  // namespace

double TFCaixa::ValorCampo(const QLineEdit* Campo)
{
    double v = 0;
    return TryNumeroDigitado(Campo->text(), v) ? v : 0;
}

bool TFCaixa::QuantidadeValida(const QString& Texto, bool ConfereDecimais)
{
    double quantidade = 0;
    if (!TryNumeroDigitado(Texto, quantidade) || quantidade <= 0 || quantidade > 9999)
        return false;
    // More decimals than the quantities keep would sell another quantity than the one typed.
    return !ConfereDecimais || DecimaisDigitados(Texto) <= Biblioteca::gDecimaisQuantidade;
}

void TFCaixa::editCodigoKeyPress(QChar& Key)
{
    if (gEstadoTerminal == 3) {
        Dialogs::Informacao(QStringLiteral("Sistema somente consulta!"));
        return;
    }
    if (Key != u'*')
        return;
    Key = QChar();
    const QString texto = editCodigo->text().trimmed();
    if (QuantidadeValida(texto, true)) {
        // The field holds the quantity as it is read back: "1.5" typed on a keypad is 1,5.
        editQuantidade->setText(DecimalDigitado(texto).replace(u'.', u','));
        editCodigo->clear();
        return;
    }
    Dialogs::Mensagem(QStringLiteral("Quantidade inválida."), QStringLiteral("Erro"), Dialogs::icErro);
    editCodigo->clear();
    editQuantidade->setText(QStringLiteral("1"));
}

void TFCaixa::editCodigoKeyDown(int Key)
{
    if ((Key == Qt::Key_Return || Key == Qt::Key_Enter) && !editCodigo->text().trimmed().isEmpty())
        IniciaVendaDeItens();
}

void TFCaixa::editQuantidadeExit()
{
    // The bounds of every quantity sold (above 0, at most 9999).
    if (!QuantidadeValida(editQuantidade->text(), false)) {
        Dialogs::Mensagem(QStringLiteral("Quantidade inválida."), QStringLiteral("Erro"), Dialogs::icErro);
        editQuantidade->setText(QStringLiteral("1"));
    }
}

void TFCaixa::IniciaVendaDeItens()
{
    // The printer's and the database's waits let events in: the keys typed meanwhile (a
    // scanner's next code) wait for the item and are then taken in order.
    const TOcupado ocupado(*this);
    if (gRamoEmpresa == 3)
        VerificaR2Antescupom();
    TimeIntegracao->stop();
    if (gEstadoTerminal != 3) {
        try {
            const QString estado = UECF::EstadosECF[ECF().Estado()];
            if (estado == QLatin1String("Requer Z") || estado == QLatin1String("Bloqueada")) {
                gEstadoTerminal = 3;
                MostraStatus(SomenteConsulta);
                Dialogs::Informacao(estado == QLatin1String("Requer Z")
                                        ? QStringLiteral("Impressora Requer Redução Z!")
                                        : QStringLiteral("Impressora Bloqueada Até o Final do Dia!"));
                TelaPadrao(2);
                editCodigo->setFocus();
                return;
            }
        } catch (const EAbort&) {
            throw;
        } catch (...) {
            gEstadoTerminal = 3;
            MostraStatus(SomenteConsulta);
            Dialogs::Informacao(ImpressoraDesligada);
            TelaPadrao(2);
            editCodigo->setFocus();
            return;
        }
        [&] {
            if (!UECF::EcfEstadoValido(1))
                return;
            if (gMovimento.Id == 0) {
                MostraStatus(QStringLiteral("CAIXA FECHADO"));
                IniciaMovimento();
                Abort();
            }
            if (gMenuAberto)
                return;
            if (gEstadoTerminal == 0)
                IniciaVenda();
            const QString codigo = editCodigo->text().trimmed();
            if (codigo.isEmpty())
                return;
            // The resumed sale's coupon is closed on the printer: it takes no item.
            if (gEstadoTerminal == 1 && CupomFechadoNaRetomada != 0 && CupomFechadoNaRetomada == gVendaCabecalho.Id) {
                editCodigo->clear();
                Dialogs::Informacao(MensagemCupomFechadoSemPagamentos(gVendaCabecalho.COO));
                Abort();
            }
            if (FIdProdutoEntregue > 0) {
                // An item handed over by its product is that product, whatever its code.
                ZIVoInStore1->ZerarDados();
                ConsultaProduto(QString::number(FIdProdutoEntregue), 4);
            } else {
                DesmembraCodigoDigitado(codigo);
                QCoreApplication::processEvents();
                if (gProduto.Id == 0) {
                    try {
                        Biblioteca::ImportaProdutoRetaguarda(codigo);
                    } catch (...) {
                        // A product the back office cannot give is simply not found.
                    }
                    DesmembraCodigoDigitado(codigo);
                    QCoreApplication::processEvents();
                }
            }
            if (gProduto.Id == 0) {
                MensagemDeProdutoNaoEncontrado();
                return;
            }
            if (gProduto.ValorVenda <= 0) {
                Dialogs::Informacao(QStringLiteral("Produto não pode ser vendido com valor Zerado ou negativo!"));
                editCodigo->selectAll();
                Abort();
            }
            MostraStatus(QStringLiteral("Venda em andamento..."));
            if (ZIVoInStore1->Peso() > 0)
                editQuantidade->setText(FormatFloat(QStringLiteral("0.000"), ZIVoInStore1->Peso()));
            // A price-bearing label is charged what it says: the weight is its total at the
            // price (in the sale's and the printer's quantity steps), and the cent by which
            // the printer's rounding or cut of weight x price misses the label is the item's
            // own discount or, where the printer takes one, surcharge; a printer that takes no
            // surcharge on an item gets the weight a step up, less a discount.
            Currency totalEtiqueta;
            if (ZIVoInStore1->Total() > 0) {
                totalEtiqueta = ArredondaDecimais(Currency::FromDouble(ZIVoInStore1->Total()), 2, raMeioPar);
                TZIVoECF& ecf = ECF();
                const ConfereCarga::TItemEtiqueta item = ConfereCarga::ItemDaEtiqueta(
                    totalEtiqueta, Currency::FromDouble(gProduto.ValorVenda),
                    std::min(int(Biblioteca::gDecimaisQuantidade), ecf.DecimaisQtd()), ecf.PermiteAcrescimoItem());
                editQuantidade->setText(Biblioteca::FormataQuantidadeValor(QStringLiteral("Q"), item.Quantidade));
            }
            // A label of the in-store scale brings its own weight; otherwise a KG item is
            // weighed on the checkout scale.
            const bool etiqueta = ZIVoInStore1->Peso() > 0 || ZIVoInStore1->Total() > 0;
            if (gProduto.UnidadeProduto == QLatin1String("KG") && !etiqueta &&
                TConfiguracaoController::ModeloBalanca(gConfiguracao.BalancaModelo) != balNenhum) {
                BalancaLePeso = true;
                double peso = -9;  // a port that cannot be opened reads as no answer
                try {
                    peso = ZIVoBAL1->LePeso(gConfiguracao.BalancaTimeOut);
                } catch (...) {
                }
                editCodigo->clear();
                editCodigo->setFocus();
                // Only a stable weight on the scale is sold: an empty, silent or unsteady
                // scale refuses the item, never selling the quantity field's 1 kg.
                if (peso <= kPesoMinimo) {
                    Dialogs::Informacao(MensagemBalanca(peso));
                    ResetaEntrada(*this);
                    Abort();
                }
            }

            // The quantity sold is the one checked: a number within the printer's bounds.
            if (!QuantidadeValida(editQuantidade->text(), false)) {
                Dialogs::Mensagem(QStringLiteral("Quantidade inválida."), QStringLiteral("Erro"), Dialogs::icErro);
                editQuantidade->setText(QStringLiteral("1"));
                editCodigo->clear();
                editCodigo->setFocus();
                Abort();
            }
            const double quantidade = ValorCampo(editQuantidade);
            QString letra = QStringLiteral("Q");
            if (gConfiguracao.VENDA_ESTOQUE_ZERADO == QLatin1String("NAO")) {
                gSaldoEstoque = gProduto.QtdeEstoque - quantidade;
                if (gSaldoEstoque < 0)
                    return;
                letra = QStringLiteral("V");
            }
            if (gProduto.PodeFracionarUnidade == QLatin1String("N") && quantidade - qint64(quantidade) > 0) {
                Dialogs::Informacao(QStringLiteral("Produto não pode ser vendido com quantidade fracionada."));
                editUnitario->setText(QStringLiteral("0"));
                editTotalItem->setText(QStringLiteral("0"));
                editQuantidade->setText(QStringLiteral("1"));
                labelDescricaoProduto->clear();
                editCodigo->clear();
                editCodigo->setFocus();
                return;
            }

            editUnitario->setText(Biblioteca::FormataQuantidadeValor(letra, gProduto.ValorVenda));
            labelDescricaoProduto->setText(gProduto.DescricaoPDV);
            CarregaImagemProduto(gConfiguracao.CaminhoImagensProdutos + gProduto.GTIN + QStringLiteral(".jpg"));
            // The total the printer charges for them (its rounding, or the cut).
            const Currency impressora = ConfereCarga::TotalNaImpressora(ValorCampo(editQuantidade),
                                                                        Currency::FromDouble(ValorCampo(editUnitario)));
            editTotalItem->setText(Biblioteca::FormataQuantidadeValor(QStringLiteral("V"), impressora.ToDouble()));
            gVendaDetalhe = TVendaDetalheVO();
            if (totalEtiqueta > Currency()) {
                // Short of the label only where the printer takes the surcharge (the weight
                // was chosen so); otherwise the printer's own total is charged.
                if (impressora < totalEtiqueta && ECF().PermiteAcrescimoItem())
                    gVendaDetalhe.Acrescimo = totalEtiqueta - impressora;
                else if (impressora > totalEtiqueta)
                    gVendaDetalhe.Desconto = impressora - totalEtiqueta;
                editTotalItem->setText(
                    FormatCurr(QStringLiteral("0.00"), impressora - gVendaDetalhe.Desconto + gVendaDetalhe.Acrescimo));
            }
            VendeItem();
            SomaItem(1);
            AtualizaTotais();
            editCodigo->clear();
            editCodigo->setFocus();
            editQuantidade->setText(QStringLiteral("1"));
            QCoreApplication::processEvents();
        }();
    }
    if (gConfiguracao.VENDA_ESTOQUE_ZERADO == QLatin1String("NAO") && gProduto.Id != 0 && gSaldoEstoque <= 0)
        MensagemDeProdutoNaoEncontrado1();
}

void TFCaixa::IniciaVenda()
{
    gVendaDePreVendas = 0;
    Bobina->clear();
    if (gMovimento.Id == 0) {
        Dialogs::Informacao(QStringLiteral("Não existe um movimento aberto."));
        return;
    }
    try {
        ECF().TestaPodeAbrirCupom();
    } catch (...) {
        TelaPadrao(1);
        editCodigo->setFocus();
    }
    gVendaCabecalho = TVendaCabecalhoVO();
    gListaVendaDetalhe.clear();
    AnotaCargaDaVenda();
    if (gConfiguracao.PedeCPFCupom == 1 && !(gCliente && !gCliente->CpfOuCnpj.isEmpty())) {
        TFIdentificaCliente identifica(this);
        Dialogs::Executa(identifica);
    }
    if (gCliente && !gCliente->CpfOuCnpj.isEmpty()) {
        gVendaCabecalho.IdCliente = gCliente->Id;
        gVendaCabecalho.NomeCliente = gCliente->Nome;
        gVendaCabecalho.CPFouCNPJCliente = gCliente->CpfOuCnpj;
        gClienteDocumento = gCliente->CpfOuCnpj;
        gClienteNome = gCliente->Nome;
        UECF::EcfAbreCupom(gCliente->CpfOuCnpj, gCliente->Nome, gCliente->Logradouro);
    } else {
        try {
            UECF::EcfAbreCupom(QString(), QString(), QString());
        } catch (...) {
            gEstadoTerminal = 3;
            // A printer the check refused has said why.
            if (gImpressoraRecusada.isEmpty())
                Dialogs::Informacao(ImpressoraDesligada);
            Abort();
        }
    }
    ImprimeCabecalhoBobina();
    ParametrosIniciaisVenda();
    gEstadoTerminal = 1;
    MostraStatus(QStringLiteral("Venda em andamento..."));

    const QDateTime agora = ECF().DataHora();
    gVendaCabecalho.IdMovimento = gMovimento.Id;
    gVendaCabecalho.DataVenda = agora.date().toString(QStringLiteral("yyyy-MM-dd"));
    gVendaCabecalho.HoraVenda = agora.time().toString(QStringLiteral("hh:mm:ss"));
    gVendaCabecalho.StatusVenda = QStringLiteral("A");
    gVendaCabecalho.CFOP = gConfiguracao.CFOPECF;
    gVendaCabecalho.COO = ECF().NumCupom().toInt();
    bool ok = false;
    gVendaCabecalho.CCF = ECF().NumCCF().toInt(&ok);
    if (!ok)
        gVendaCabecalho.CCF = 0;
    if (!TVendaController::IniciaVenda(gVendaCabecalho)) {
        // No sale without its header: the coupon just opened goes too.
        try {
            UECF::EcfCancelaCupom();
        } catch (...) {
        }
        gEstadoTerminal = 0;
        TelaPadrao(2);
        Dialogs::Erro(QStringLiteral("Não foi possível gravar a venda. O cupom aberto foi cancelado."));
        Abort();
    }
    // A loaded document is noted with the sale before its first item.
    AnotaCargaDaVenda();
    editCodigo->setFocus();
    editCodigo->selectAll();
    edtNVenda->setText(QStringLiteral("VENDA nº ") + QString::number(gVendaCabecalho.Id));
    edtCOO->setText(QStringLiteral("CUPOM nº ") + QString::number(gVendaCabecalho.COO));
}

void TFCaixa::ParametrosIniciaisVenda()
{
    Timer1->stop();
    CarregaImagemProduto(gConfiguracao.CaminhoImagensProdutos + QStringLiteral("padrao.png"));
    gNumeroItem = 0;
    FItemIncerto.reset();
    gImposto = Currency();
    gImpostoEstadual = Currency();
    gValorVenda = Currency();
    gTotalItens = Currency();
}

void TFCaixa::ImprimeCabecalhoBobina()
{
    const QString traco(48, u'-');
    Bobina->addItem(traco);
    Bobina->addItem(QStringLiteral("               ** CUPOM FISCAL **               "));
    Bobina->addItem(traco);
    Bobina->addItem(QStringLiteral("ITEM CÓDIGO         DESCRIÇÃO                   "));
    Bobina->addItem(QStringLiteral("QTD.     UN      VL.UNIT.(R$) ST    VL.ITEM(R$)"));
    Bobina->addItem(traco);
    if (gCliente && !gCliente->CpfOuCnpj.isEmpty()) {
        Bobina->addItem(QStringLiteral("CNPJ/CPF do Consumidor: ") + gCliente->CpfOuCnpj);
        Bobina->addItem(QStringLiteral("NOME/RAZAO: ") + gCliente->Nome);
        Bobina->addItem(QStringLiteral("ENDERECO: ") + gCliente->Logradouro);
        Bobina->addItem(traco);
    }
}

void TFCaixa::ConsultaProduto(const QString& Codigo, int Tipo)
{
    try {
        gProduto = TProdutoController::Consulta(Codigo, Tipo).value_or(TProdutoVO());
    } catch (const EConvertError&) {
        gProduto = TProdutoVO();
    }
}

void TFCaixa::DesmembraCodigoDigitado(const QString& CodigoDeBarraOuDescricaoOuIdProduto)
{
    const QString codigo = CodigoDeBarraOuDescricaoOuIdProduto;
    const bool digitos = SoDigitos(codigo);
    ZIVoInStore1->ZerarDados();
    const bool lePeso = BalancaLePeso;
    BalancaLePeso = false;
    if (digitos && codigo.size() <= 4 && lePeso) {
        ConsultaProduto(codigo, 2);
        if (gProduto.Id != 0)
            return;
    }
    if (digitos && (codigo.size() == 13 || codigo.size() == 14)) {
        const QString identificador = gConfiguracao.BalancaIdentificadorBalanca.trimmed();
        if (codigo.size() == 13 && !identificador.isEmpty() && codigo.at(0) == identificador.at(0)) {
            try {
                ZIVoInStore1->SetCodificacao(gConfiguracao.BalancaTipoConfiguracaoBalanca.trimmed());
                ZIVoInStore1->Desmembrar(codigo.trimmed());
                ConsultaProduto(ZIVoInStore1->Codigo(), 1);
            } catch (const Exception&) {
                gProduto = TProdutoVO();
            }
            if (gProduto.Id != 0)
                return;
            ZIVoInStore1->ZerarDados();
        }
        ConsultaProduto(codigo, 2);
        if (gProduto.Id != 0)
            return;
    }
    ConsultaProduto(codigo, 2);
    if (gProduto.Id != 0)
        return;
    if (digitos) {
        ConsultaProduto(codigo.left(14), 2);
        return;
    }
    // A description: the product look-up with the text typed.
    {
        TFImportaProduto localiza(this);
        localiza.EditLocaliza->setText(codigo);
        Dialogs::Executa(localiza);
    }
    const QString escolhido = editCodigo->text().trimmed();
    if (!SoDigitos(escolhido)) {
        MensagemDeProdutoNaoEncontrado();
        Abort();
    }
    gProduto.Id = 0;
    ConsultaProduto(escolhido, 2);
}

void TFCaixa::LocalizaProduto()
{
    if (gConfiguracao.TecladoReduzido == 1) {
        TFLocaliza localiza(this);
        Dialogs::Executa(localiza);
        return;
    }
    {
        TFImportaProduto localiza(this);
        Dialogs::Executa(localiza);
    }
    if (gEstadoTerminal == 1 && !editCodigo->text().trimmed().isEmpty()) {
        editCodigo->setFocus();
        IniciaVendaDeItens();
    }
}

void TFCaixa::IdentificaCliente()
{
    Timer3->stop();
    if (gEstadoTerminal == 3) {
        gOrigemLocalizaCliente = QStringLiteral("CAIXA");
        TFImportaCliente localiza(this);
        Dialogs::Executa(localiza);
        return;
    }
    gCliente = std::make_unique<TClienteVO>();
    if (gMovimento.Id == 0) {
        Dialogs::Informacao(QStringLiteral("Não existe um movimento aberto."));
        return;
    }
    if (gEstadoTerminal != 0) {
        Dialogs::Informacao(QStringLiteral("Já existe venda em andamento. Cancele o cupom e inicie nova venda."));
        return;
    }
    {
        TFIdentificaCliente identifica(this);
        Dialogs::Executa(identifica);
    }
    if (gCliente && !gCliente->CpfOuCnpj.isEmpty())
        IniciaVenda();
    else
        gCliente.reset();
}

void TFCaixa::IdentificaVendedor()
{
    if (gEstadoTerminal == 3) {
        Dialogs::Informacao(QStringLiteral("Terminal em Estado Somente Consulta."));
        return;
    }
    if (gEstadoTerminal != 1) {
        Dialogs::Informacao(QStringLiteral("Não existe venda em andamento."));
        return;
    }
    TFImportaNumero numero(this);
    numero.setWindowTitle(QStringLiteral("Identifica Vendedor"));
    numero.LabelEntrada->setText(QStringLiteral("Informe o código do vendedor"));
    if (Dialogs::Executa(numero) != QDialog::Accepted)
        return;
    bool ok = false;
    const int codigo = numero.EditEntrada->text().trimmed().toInt(&ok);
    if (!ok)
        return;
    const std::optional<TFuncionarioVO> vendedor = TVendedorController::ConsultaVendedor(codigo);
    if (!vendedor)
        return;
    if (vendedor->Id == 0)
        Dialogs::Informacao(QStringLiteral("Vendedor: código inválido ou inexistente."));
    else
        gVendaCabecalho.IdVendedor = vendedor->Id;
}

void TFCaixa::MensagemDeProdutoNaoEncontrado()
{
    Dialogs::Informacao(QStringLiteral("Código não encontrado."));
    ResetaEntrada(*this);
}

void TFCaixa::MensagemDeProdutoNaoEncontrado1()
{
    Dialogs::Informacao(QStringLiteral("Código não encontrado ou Estoque Baixo."));
    ResetaEntrada(*this);
}
