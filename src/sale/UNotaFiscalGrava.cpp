// The manual invoice screen: saving, reloading a stored invoice and the
// integration lines of "Script\NF2.txt".

#include "UNotaFiscal.h"

#include "Biblioteca.h"
#include "ClienteController.h"
#include "ConfiguracaoVO.h"
#include "Dialogs.h"
#include "EmpresaController.h"
#include "Exception.h"
#include "Formatacao.h"
#include "Globais.h"
#include "LinhaIntegracao.h"
#include "NotaFiscalController.h"
#include "OperadorController.h"
#include "ProdutoController.h"
#include "UDataModule.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QStandardItemModel>

namespace {

const QString TituloPergunta = QStringLiteral("Pergunta do sistema");

// The rows belong to FDataModule, not to this form, so the model is fetched at each use and not
// deleted here.
QStandardItemModel* Itens() { return FDataModule->CDSNF; }

// The numbers of the integration lines: shortest text, decimal point.
QString N(double Valor)
{
    // The separators are set on a local TFormatSettings, so 1234.5 is written as "1234.5" whatever
    // the screens display.
    TFormatSettings ponto;
    ponto.DecimalSeparator = u'.';
    ponto.ThousandSeparator = QChar();
    return FloatToStr(Valor, ponto);
}
QString N(int Valor) { return QString::number(Valor); }
QString Q(const QString& Texto) { return Biblioteca::FormataValorSQL(Texto, 1); }

}  // namespace

// Writes one CAB line for the header and then one DET line per item, in list order. The values
// carry no field names, so their position is the format: inserting or moving one shifts those
// after it. An empty item list still gives the CAB line.
void TFNotaFiscal::GravaScriptNF2(const QString& Operacao, const TNotaFiscalCabecalhoVO& Cabecalho,
                                  const QList<TNotaFiscalDetalheVO>& Itens)
{
    const TNotaFiscalCabecalhoVO& c = Cabecalho;
    const QString caixa = gConfiguracao.NomeCaixa;
    const QString empresa = N(gConfiguracao.IdEmpresa);
    // Built once, so the header and its items share the same key and moment. With company 1,
    // digits "01" in the till name and invoice Id 25 it starts "E1X01N25D", followed by the digits
    // of the current time. The header then adds "N" and item 3 adds "I3".
    const QString chave = QStringLiteral("E") + empresa + QStringLiteral("X") + Biblioteca::ApenasDigitos(caixa) +
                          QStringLiteral("N") + N(c.Id) + QStringLiteral("D") + LinhaIntegracao::DigitosAgora();
    // Only "S" selects the withdrawal word; anything else is sent as an insertion.
    const QString palavra = Operacao == QLatin1String("S") ? QStringLiteral("CANCELANF2") : QStringLiteral("INSERENF2");
    const QString arquivo = QStringLiteral("NF2.txt");

    // The till, invoice Id, company and number come first as plain text. The record's values
    // follow, and there the texts pass through Q, which is why some fields appear twice.
    QStringList cab{palavra + QStringLiteral("CAB"),
                    chave + QStringLiteral("N"),
                    caixa,
                    N(c.Id),
                    empresa,
                    c.Numero,
                    Q(caixa),
                    N(c.Id),
                    empresa,
                    N(c.IdEcfFuncionario),
                    N(c.IdCliente),
                    N(c.Cfop),
                    Q(c.Numero),
                    Q(c.DataEmissao),
                    Q(c.HoraEmissao),
                    Q(c.Serie),
                    Q(c.Subserie)};
    // Fifteen amounts in fixed order. The surcharge group comes before the discount group here,
    // the reverse of the item lines below.
    for (double v : {c.TotalProdutos, c.TotalNf, c.BaseIcms, c.Icms, c.IcmsOutras, c.Issqn, c.Pis, c.Cofins, c.Ipi,
                     c.TaxaAcrescimo, c.Acrescimo, c.AcrescimoItens, c.TaxaDesconto, c.Desconto, c.DescontoItens})
        cab << N(v);
    cab << Q(c.Cancelada) << Q(c.TipoNota);
    LinhaIntegracao::Acrescenta(arquivo, cab);

    for (const TNotaFiscalDetalheVO& d : Itens) {
        QStringList linha{palavra + QStringLiteral("DET"),
                          chave + QStringLiteral("I") + N(d.Item),
                          caixa,
                          N(c.Id),
                          empresa,
                          c.Numero,
                          N(d.IdProduto),
                          N(d.Quantidade),
                          Q(caixa),
                          N(c.Id),
                          empresa,
                          N(d.IdNfCabecalho),
                          N(d.IdProduto),
                          N(d.Cfop),
                          N(d.Item)};
        // Twenty amounts, from the quantity to Ipi, with the discount before the surcharge.
        // Quantidade is repeated although it already went out among the leading fields.
        for (double v : {d.Quantidade, d.ValorUnitario, d.ValorTotal, d.BaseIcms, d.TaxaIcms, d.Icms, d.IcmsOutras,
                         d.IcmsIsento, d.TaxaDesconto, d.Desconto, d.TaxaIssqn, d.Issqn, d.TaxaPis, d.Pis, d.TaxaCofins,
                         d.Cofins, d.TaxaAcrescimo, d.Acrescimo, d.TaxaIpi, d.Ipi})
            linha << N(v);
        // The item line carries Operacao itself in this position; the item's own Cancelado is not
        // written.
        linha << Q(Operacao) << Q(d.Cst) << Q(d.MovimentaEstoque) << Q(d.ECFIcmsST);
        LinhaIntegracao::Acrescenta(arquivo, linha);
    }
}

// Tests the typed texts, not Cliente: either field blank after trimming brings up the question.
// Yes stores nothing and returns to the customer code; No saves the invoice as it stands.
void TFNotaFiscal::Confirma()
{
    if (!EditNome->text().trimmed().isEmpty() && !editCpfCnpj->text().trimmed().isEmpty()) {
        GravaNotaFiscal();
        return;
    }
    if (Dialogs::Mensagem(QStringLiteral("Nome do Cliente ou CPF/CNPJ não Identificado. Deseja Identificar um Cliente na "
                                         "Nota Fiscal?\rSim: Volta à Tela para Identificar Cliente.\rNão: Grava Nota "
                                         "Fiscal sem Identificar Cliente."),
                          TituloPergunta, Dialogs::icPergunta, Dialogs::btYesNo) == Dialogs::mrYes)
        editCodigoCliente->setFocus();
    else
        GravaNotaFiscal();
}

// Rebuilds the item records from the grid model, row by row, for InsereNotaFiscal. Fields without
// a column read here, such as IdNfCabecalho, keep their defaults.
QList<TNotaFiscalDetalheVO> TFNotaFiscal::DetalhesDaGrade() const
{
    QList<TNotaFiscalDetalheVO> lista;
    for (int l = 0; l < Itens()->rowCount(); ++l) {
        // An empty or non-numeric cell reads as 0 through QVariant, so a missing value does not
        // stop the save.
        auto numero = [l](int Coluna) { return Itens()->index(l, Coluna).data().toDouble(); };
        auto texto = [l](int Coluna) { return Itens()->index(l, Coluna).data().toString(); };
        TNotaFiscalDetalheVO d;
        d.IdProduto = int(numero(TFDataModule::CDSNF_ID_PRODUTO));
        d.Item = int(numero(TFDataModule::CDSNF_ITEM));
        d.Quantidade = numero(TFDataModule::CDSNF_QUANTIDADE);
        d.ValorUnitario = numero(TFDataModule::CDSNF_VALOR_UNITARIO);
        d.ValorTotal = numero(TFDataModule::CDSNF_VALOR_TOTAL);
        d.Cfop = int(numero(TFDataModule::CDSNF_CFOP));
        // The order must match the model's columns from CDSNF_BASE_ICMS on, because the loop below
        // just counts upward: BaseIcms takes that column, TaxaIcms the next one, and Ipi the one
        // 16 further. A column added in between needs its pointer at the same place.
        double* valores[] = {&d.BaseIcms, &d.TaxaIcms,    &d.Icms,     &d.IcmsOutras, &d.IcmsIsento, &d.TaxaDesconto,
                             &d.Desconto, &d.TaxaIssqn,   &d.Issqn,    &d.TaxaPis,    &d.Pis,        &d.TaxaCofins,
                             &d.Cofins,   &d.TaxaAcrescimo, &d.Acrescimo, &d.TaxaIpi, &d.Ipi};
        int coluna = TFDataModule::CDSNF_BASE_ICMS;
        for (double* v : valores)
            *v = numero(coluna++);
        d.Cancelado = texto(TFDataModule::CDSNF_CANCELADO);
        d.Cst = texto(TFDataModule::CDSNF_CST);
        d.MovimentaEstoque = texto(TFDataModule::CDSNF_MOVIMENTA_ESTOQUE);
        d.TotalizadorParcial = texto(TFDataModule::CDSNF_TOTALIZADOR_PARCIAL);
        lista << d;
    }
    return lista;
}

// Checks the seller, reads the version being replaced, stores the new one, and only then writes
// the integration lines and clears the screen.
void TFNotaFiscal::GravaNotaFiscal()
{
    // Blank or non-numeric text becomes 0, so one test covers a missing and an invalid seller.
    const int vendedor = StrToIntDef(editCodigoVendedor->text().trimmed(), 0);
    if (vendedor <= 0) {
        Dialogs::Informacao(QStringLiteral("Escolha um Vendedor"));
        cmbNomeVendedor->setFocus();
        return;
    }
    const QString numero = EditNumeroNF->text().trimmed();
    // The stored version this one replaces: its withdrawal lines go out once the new one is stored.
    const std::optional<TNotaFiscalCabecalhoVO> antiga = TNotaFiscalController::TabelaNotaFiscalCabecalho(numero);
    // Read before InsereNotaFiscal replaces the stored invoice, since the withdrawal lines need
    // the old items.
    QList<TNotaFiscalDetalheVO> itensAntigos;
    if (antiga)
        itensAntigos = TNotaFiscalController::TabelaNotaFiscalDetalhe(antiga->Id).value_or(QList<TNotaFiscalDetalheVO>());

    // Works on a copy that brings the totals kept by RecalculaTotais, so a failed save leaves the
    // form's own header unchanged.
    TNotaFiscalCabecalhoVO c = NotaFiscalCabecalho;
    // An Id of 0 or 1 is stored as 1, while 7 stays 7: customer 1 stands for the invoice without
    // an identified customer.
    c.IdCliente = Cliente.Id < 2 ? 1 : Cliente.Id;
    const std::optional<TEmpresaVO> empresa = TEmpresaController::PegaEmpresa(gConfiguracao.IdEmpresa);
    // A company and customer both in "SP" give 5102. A customer in "MG", or a company that cannot
    // be read, gives the configured CFOPNF2.
    c.Cfop = empresa && empresa->Uf == Cliente.Uf ? 5102 : gConfiguracao.CFOPNF2;
    c.Serie = QStringLiteral("D");
    c.Subserie.clear();
    c.Cancelada = QStringLiteral("N");
    c.TipoNota = QStringLiteral("2");
    c.Sincronizado = QStringLiteral("N");
    c.IdEcfFuncionario = vendedor;
    c.Numero = numero;
    c.DataEmissao = EditDataEmissao->date().toString(QStringLiteral("dd/MM/yyyy"));
    c.HoraEmissao = EditHoraEmissao->text();
    // If storing fails, the error is shown and the method ends with the typed invoice still on the
    // screen and no integration line written.
    try {
        TNotaFiscalController::InsereNotaFiscal(c, DetalhesDaGrade());
    } catch (const Exception& E) {
        Dialogs::Erro(E.Message());
        return;
    }
    // The invoice is already stored at this point: a file error is reported but undoes nothing.
    // The withdrawal goes before the insertion, as both concern the same number.
    try {
        if (antiga)
            GravaScriptNF2(QStringLiteral("S"), *antiga, itensAntigos);
        // Read back rather than taken from c, so that the Id and each item's IdNfCabecalho are the
        // stored ones.
        if (const std::optional<TNotaFiscalCabecalhoVO> gravada = TNotaFiscalController::TabelaNotaFiscalCabecalho(numero))
            GravaScriptNF2(QStringLiteral("N"), *gravada,
                           TNotaFiscalController::TabelaNotaFiscalDetalhe(gravada->Id).value_or(QList<TNotaFiscalDetalheVO>()));
    } catch (const Exception& E) {
        Dialogs::Erro(E.Message());
    }
    Dialogs::Informacao(QStringLiteral("Nota Fiscal Número: ") + numero + QStringLiteral(" inserida com sucesso. "));
    NovaNota();
    // NovaNota leaves the focus on the invoice number, so this has to come after it.
    editCodigo->setFocus();
}

void TFNotaFiscal::CarregaNotaDigitada(const QString& Numero)
{
    const std::optional<TNotaFiscalCabecalhoVO> c = TNotaFiscalController::TabelaNotaFiscalCabecalho(Numero);
    if (!c) {
        // A number not stored yet means a new invoice, so the seller box goes back to a plain list
        // in case an earlier load made it editable.
        cmbNomeVendedor->setEditable(false);
        return;
    }
    // Raised only while the question is open, when the dialog takes the focus from the form, and
    // lowered before either answer is acted on.
    FCarregando = true;
    const bool carrega = Dialogs::Mensagem(QStringLiteral("A Nota Fiscal Nº ") + Numero + QStringLiteral("\r") +
                                               QStringLiteral(" já foi digitada, deseja visualizar?"),
                                           TituloPergunta, Dialogs::icPergunta, Dialogs::btYesNo) == Dialogs::mrYes;
    FCarregando = false;
    if (!carrega) {
        // What was typed stays; the number is not taken, so nothing stored is overwritten unasked.
        EditNumeroNF->clear();
        return;
    }
    // The typed rows go first, otherwise the stored items would be appended to them.
    LimpaItens();
    try {
        editCodigoVendedor->setText(QString::number(c->IdEcfFuncionario));
        editCodigoCliente->setText(QString::number(c->IdCliente));
        EditNumeroNF->setText(c->Numero);
        EditDataEmissao->setDate(Biblioteca::DataIsoParaData(c->DataEmissao));
        EditHoraEmissao->setText(c->HoraEmissao);
        // A customer that is not found leaves a fresh TClienteVO, so the Id and state of a
        // previously chosen customer are not used for this invoice.
        Cliente = TClienteController::ConsultaPeloID(c->IdCliente).value_or(TClienteVO());
        if (Cliente.Id != 0) {
            EditNome->setText(Cliente.Nome);
            editCpfCnpj->setText(Cliente.CpfOuCnpj);
        }
        // An editable box can show a seller who is not in the list; setEditText has no effect on
        // one that is not editable.
        cmbNomeVendedor->setEditable(true);
        cmbNomeVendedor->setEditText(QString::number(c->IdEcfFuncionario) + QStringLiteral("] ") +
                                     TOperadorController::ConsultaFuncionario(c->IdEcfFuncionario));
        // Set again after the box, because this field is filled from the seller list and must end
        // with the stored seller.
        editCodigoVendedor->setText(QString::number(c->IdEcfFuncionario));
        ContadorItem = 0;
        const QList<TNotaFiscalDetalheVO> itens =
            TNotaFiscalController::TabelaNotaFiscalDetalhe(c->Id).value_or(QList<TNotaFiscalDetalheVO>());
        for (const TNotaFiscalDetalheVO& d : itens) {
            // A product that is not found does not drop the row: the stored values come from d.
            const TProdutoVO p = TProdutoController::ConsultaId(d.IdProduto).value_or(TProdutoVO());
            AcrescentaLinha(p, d);
            // Takes the highest number, not the row count: stored items 1, 2 and 5 leave the
            // counter at 5, so numbering continues beyond them.
            ContadorItem = std::max(ContadorItem, d.Item);
        }
        // The whole-invoice discount and surcharge are not in the rows, so they are restored here
        // for RecalculaTotais.
        Desconto = c->Desconto;
        Acrescimo = c->Acrescimo;
        NotaFiscalCabecalho.TaxaDesconto = c->TaxaDesconto;
        NotaFiscalCabecalho.TaxaAcrescimo = c->TaxaAcrescimo;
    } catch (const Exception&) {
        // A load that fails part way does not leave a partial item list; the totals below are then
        // worked out over no rows.
        LimpaItens();
    }
    RecalculaTotais();
}
