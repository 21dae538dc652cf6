// The payment screen: creation, activation, totals, keys, the seller and the manual
// invoice, and the automatic payment of an automatic coupon.
#include "UEfetuaPagamento.h"

#include "Biblioteca.h"
#include "ConfiguracaoVO.h"
#include "ConsultaBanco.h"
#include "Decimal.h"
#include "Dialogs.h"
#include "Formatacao.h"
#include "Globais.h"
#include "JanelaVenda.h"
#include "MovimentoVO.h"
#include "Relogio.h"
#include "TabelaMemoria.h"
#include "TipoPagamentoController.h"
#include "UCaixa.h"
#include "UConsVendedor.h"
#include "UDataModule.h"
#include "VendaVO.h"
#include "ZIVoECF.h"
#include "EntradaQt.h"
#include "GlobalDaTela.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>

Q_LOGGING_CATEGORY(lcEfetuaPagamento, "pdv.efetuapagamento")

namespace {

const QString MascaraValor = QStringLiteral("#,###,###,##0.00");

// Brings an amount to the configured number of decimals. The total to receive, the running sums
// and the typed amount pass through it, so they are compared with the same precision.
Currency Trunca(Currency Valor) { return TruncaDecimais(Valor, Biblioteca::gDecimaisValor); }

// The position of cash among the payment types: the type named DINHEIRO, else the one
// of code 01 (the fiscal printer's cash); the first when there is neither.
int PosicaoDoDinheiro(const QList<TTipoPagamentoVO>& Tipos)
{
    // The name is searched through the whole list before the code is tried: with code 01 named "A
    // VISTA" at position 0 and a type named "Dinheiro" at position 3, the result is 3.
    for (int i = 0; i < Tipos.size(); ++i)
        if (Tipos[i].Descricao.trimmed().compare(QLatin1String("DINHEIRO"), Qt::CaseInsensitive) == 0)
            return i;
    for (int i = 0; i < Tipos.size(); ++i)
        if (Tipos[i].Codigo.trimmed() == QLatin1String("01"))
            return i;
    // With no types the result is -1, which a combo box takes as no selection.
    return Tipos.isEmpty() ? -1 : 0;
}

QLabel* Rotulo(const QString& Texto, QWidget* Pai)
{
    auto* l = new QLabel(Texto, Pai);
    return l;
}

QLineEdit* Campo(const QString& Nome, QWidget* Pai)
{
    auto* e = new QLineEdit(Pai);
    e->setObjectName(Nome);
    return e;
}

}  // namespace

// The controls are built first because the lines below set their texts and visibility. The sale's
// amounts and the payment types are not loaded here but in FormActivate, after the first show.
TFEfetuaPagamento::TFEfetuaPagamento(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("FEfetuaPagamento"));
    setWindowTitle(QStringLiteral("Efetua Pagamento para Encerrar Venda"));
    const TGlobalDaTela<TFEfetuaPagamento> global(FEfetuaPagamento, this);
    CriaControles();
    ConfiguraTEF();
    // A sale resumed after the till stopped in its payment: what the coupon was paid then
    // stands for this screen's first rows, as after a retry (opeImprimePagamentos).
    try {
        // Only a coupon already in its payment stage has an amount to count. A printer that fails
        // to answer raises an exception that is dropped here, so the screen still opens, with
        // FPagoAoAbrir at its initial value.
        if (FDataModule && FDataModule->ZIVoECF->Estado() == estPagamento)
            FPagoAoAbrir = Currency::FromDouble(FDataModule->ZIVoECF->TotalPago());
    } catch (const std::exception&) {
    }

    // FormCreate
    if (FDataModule)
        FDataModule->cdsTotalVEnda->Esvazia();
    // The clock is read once for both fields, so around midnight the date and the time still
    // belong to the same moment.
    const QDateTime agora = Agora();
    edtDemissao->setText(FormatDateTime(QStringLiteral("dd/mm/yyyy"), agora.date()));
    EditHemissao->setText(FormatDateTime(QStringLiteral("hh:nn:ss"), agora));
    IDT = 0;
    gNotaManual.clear();
    if (FDataModule)
        FDataModule->COOTEF = 0;
    static const QStringList perfis{"W", "X", "ND", "U", "T", "R", "S", "V"};
    panelNotaManual->setVisible(perfis.contains(gPerfilPAF));
    // The fields of the shop's kind only: a vehicle's and its driver's at a fuel station,
    // the people a bill is split among in a restaurant.
    for (QWidget* w : {EditPlaca, EditKTM, EditVeiculo, EditMotorista, EditMotoCPF, editIE})
        w->setVisible(gRamoEmpresa == 3);
    panelPessoas->setVisible(gRamoEmpresa == 2);
    // The automatic payment waits for the timer instead of running here, because the type box and
    // the totals are still empty until FormActivate has run.
    if (FCaixa && FCaixa->EMITEAUTO == QLatin1String("SIM"))
        Timer1->start();
}

TFEfetuaPagamento::~TFEfetuaPagamento()
{
    if (FEfetuaPagamento == this)
        FEfetuaPagamento = nullptr;
}

// Lays the controls out from top to bottom, linha being the next free row of the layout. The
// signals are connected and the event filter installed at the end, when the controls they refer to
// exist.
void TFEfetuaPagamento::CriaControles()
{
    resize(760, 560);
    auto* grade = new QGridLayout(this);
    int linha = 0;
    ComboTipoPagamento = new QComboBox(this);
    ComboTipoPagamento->setObjectName(QStringLiteral("ComboTipoPagamento"));
    // Another choice may offer its dialog again.
    Liga(ComboTipoPagamento, &QComboBox::currentIndexChanged, this, [this] { FFormaOferecida = -1; });
    EditValorPago = Campo(QStringLiteral("EditValorPago"), this);
    grade->addWidget(Rotulo(QStringLiteral("Forma de Pagamento"), this), linha, 0);
    grade->addWidget(ComboTipoPagamento, linha, 1);
    grade->addWidget(Rotulo(QStringLiteral("Valor Pago"), this), linha, 2);
    grade->addWidget(EditValorPago, linha++, 3);

    CDSValores = new QStandardItemModel(0, cvColunas, this);
    CDSValores->setHorizontalHeaderLabels({QStringLiteral("Descrição"), QStringLiteral("Valor")});
    GridValores = new QTableView(this);
    GridValores->setObjectName(QStringLiteral("GridValores"));
    GridValores->setModel(CDSValores);
    GridValores->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridValores->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridValores->setColumnWidth(cvDESCRICAO, 130);
    // The columns from cvID on serve the code and are hidden from the cashier; their items can
    // still be read by row and column, as GridValoresKeyDown does.
    for (int c = cvID; c < cvColunas; ++c)
        GridValores->setColumnHidden(c, true);
    // The grid spans seven rows to stand beside the seven totals, so linha is not advanced until
    // those have been placed.
    grade->addWidget(GridValores, linha, 0, 7, 2);

    const QStringList titulos{"Total Venda:", "Desconto:", "Acréscimo:", "Total a Receber:", "Total Recebido:",
                              "Saldo Restante:", "Troco:"};
    // Addresses of the label members, filled by position in the loop below, so the order must
    // match titulos: the sixth title, "Saldo Restante:", goes with labelAindaFalta.
    QLabel** rotulos[] = {&labelTotalVenda, &labelDesconto, &labelAcrescimo, &labelTotalReceber, &labelTotalRecebido,
                          &labelAindaFalta, &labelTroco};
    for (int i = 0; i < 7; ++i) {
        grade->addWidget(Rotulo(titulos[i], this), linha + i, 2);
        *rotulos[i] = new QLabel(QStringLiteral("0,00"), this);
        (*rotulos[i])->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grade->addWidget(*rotulos[i], linha + i, 3);
    }
    linha += 7;

    edtCodVend = Campo(QStringLiteral("edtCodVend"), this);
    edtCodVend->setText(QStringLiteral("0"));
    cboOperador = new QComboBox(this);
    cboOperador->setObjectName(QStringLiteral("cboOperador"));
    grade->addWidget(Rotulo(QStringLiteral("Código"), this), linha, 0);
    grade->addWidget(edtCodVend, linha, 1);
    grade->addWidget(Rotulo(QStringLiteral("Nome do Operador"), this), linha, 2);
    grade->addWidget(cboOperador, linha++, 3);

    grade->addWidget(Rotulo(QStringLiteral("Observações (Apenas 48 caracteres serão Impressos no Cupom Fiscal)"), this),
                     linha++, 0, 1, 4);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setMaximumHeight(60);
    grade->addWidget(Memo1, linha++, 0, 1, 4);

    panelNotaManual = new QWidget(this);
    auto* nota = new QHBoxLayout(panelNotaManual);
    Edit2 = Campo(QStringLiteral("Edit2"), panelNotaManual);
    edtDemissao = Campo(QStringLiteral("edtDemissao"), panelNotaManual);
    EditHemissao = Campo(QStringLiteral("EditHemissao"), panelNotaManual);
    nota->addWidget(Rotulo(QStringLiteral("Nota Manual:"), panelNotaManual));
    nota->addWidget(Edit2);
    nota->addWidget(Rotulo(QStringLiteral("Data Emissão:"), panelNotaManual));
    nota->addWidget(edtDemissao);
    nota->addWidget(Rotulo(QStringLiteral("Hora Emissão:"), panelNotaManual));
    nota->addWidget(EditHemissao);
    grade->addWidget(panelNotaManual, linha++, 0, 1, 4);

    auto* combustivel = new QHBoxLayout;
    EditPlaca = Campo(QStringLiteral("EditPlaca"), this);
    EditKTM = Campo(QStringLiteral("EditKTM"), this);
    EditVeiculo = Campo(QStringLiteral("EditVeiculo"), this);
    EditMotorista = Campo(QStringLiteral("EditMotorista"), this);
    EditMotoCPF = Campo(QStringLiteral("EditMotoCPF"), this);
    editIE = Campo(QStringLiteral("editIE"), this);
    const QStringList dicas{"Placa", "KM", "Veículo", "Motorista", "CPF do Motorista", "IE"};
    int dica = 0;
    // The hints are taken by position, so this list and dicas must keep the same order: the second
    // field, EditKTM, gets the second hint, "KM".
    for (QLineEdit* e : {EditPlaca, EditKTM, EditVeiculo, EditMotorista, EditMotoCPF, editIE}) {
        e->setPlaceholderText(dicas[dica++]);
        combustivel->addWidget(e);
    }
    grade->addLayout(combustivel, linha++, 0, 1, 4);

    panelPessoas = new QWidget(this);
    auto* pessoas = new QHBoxLayout(panelPessoas);
    editpessoas = Campo(QStringLiteral("editpessoas"), panelPessoas);
    pessoas->addWidget(Rotulo(QStringLiteral("Numero de Pessoas:"), panelPessoas));
    pessoas->addWidget(editpessoas);
    grade->addWidget(panelPessoas, linha++, 0, 1, 4);

    panelConfirmaValores = new QWidget(this);
    auto* confirma = new QHBoxLayout(panelConfirmaValores);
    LabelConfirmaValores = new QLabel(panelConfirmaValores);
    botaoNao = new QPushButton(QStringLiteral("&Não"), panelConfirmaValores);
    botaoSim = new QPushButton(QStringLiteral("&Sim"), panelConfirmaValores);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter could then press
    // one while the cashier is typing in another field.
    botaoNao->setAutoDefault(false);
    botaoSim->setAutoDefault(false);
    confirma->addWidget(LabelConfirmaValores, 1);
    confirma->addWidget(botaoNao);
    confirma->addWidget(botaoSim);
    panelConfirmaValores->hide();
    grade->addWidget(panelConfirmaValores, linha++, 0, 1, 4);

    Button1 = new QPushButton(QStringLiteral("Confirmar (F12)"), this);
    Button2 = new QPushButton(QStringLiteral("Cancela (ESC)"), this);
    Button1->setAutoDefault(false);
    Button2->setAutoDefault(false);
    grade->addWidget(Button1, linha, 2);
    grade->addWidget(Button2, linha, 3);

    Timer1 = new QTimer(this);
    // The timer repeats every half second once started; Timer1Timer clears the flag it depends on,
    // so later ticks return at once.
    Timer1->setInterval(500);

    Liga(botaoSim, &QPushButton::clicked, this, [this] { botaoSimClick(); });
    Liga(botaoNao, &QPushButton::clicked, this, [this] { botaoNaoClick(); });
    Liga(Button1, &QPushButton::clicked, this, &QDialog::accept);
    Liga(Button2, &QPushButton::clicked, this, &QDialog::reject);
    Liga(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    Liga(edtCodVend, &QLineEdit::editingFinished, this, [this] { edtCodVendExit(); });
    Liga(Edit2, &QLineEdit::editingFinished, this, [this] { Edit2Exit(); });
    // Done last because findChildren returns just the widgets that exist now, those inside the
    // panels included. A control created after this loop would need its own installEventFilter for
    // the function keys to work in it.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
}

void TFEfetuaPagamento::showEvent(QShowEvent* Evento)
try {
    QDialog::showEvent(Evento);
    // Only the first show prepares the screen; hiding and showing it again must not reset the
    // totals and the lines already entered.
    if (FAtivada)
        return;
    FAtivada = true;
    FormShow();
    // FormActivate may open messages and even start a payment, so it runs from the event loop,
    // once the show event has returned, and not inside it.
    QTimer::singleShot(0, this, Protegido([this] { FormActivate(); }));
} catch (...) {
    FalhaNaEntrada();
}

void TFEfetuaPagamento::FormShow()
{
    ZIVoTEFD->SetSuportaSaque(true);
    ZIVoTEFD->SetSuportaDesconto(true);
    // The program's identification from register R01; without the row it stays as it is.
    try {
        QSqlQuery q(ConsultaBanco::Local());
        ConsultaBanco::Executa(q, QStringLiteral("select NOME_PAF_ECF, VERSAO_PAF_ECF, DENOMINACAO_SH, RAZAO_SOCIAL_SH "
                                                 "from R01 where ID = 1"));
        if (q.next()) {
            TZIVoTEFDIdentificacao& id = ZIVoTEFD->Identificacao();
            id.SetNomeAplicacao(q.value(0).toString());
            id.SetVersaoAplicacao(q.value(1).toString());
            id.SetSoftwareHouse(q.value(2).toString());
            id.SetRazaoSocial(q.value(3).toString());
        }
    } catch (const std::exception& e) {
        // A failed read is only logged: the sale can still be paid, with the identification that
        // was already set.
        qCWarning(lcEfetuaPagamento) << "identificação do TEF:" << e.what();
    }
}

// Fills the same four identification fields that FormShow reads from R01, here with fixed values.
void TFEfetuaPagamento::IdentificacaoPadrao()
{
    TZIVoTEFDIdentificacao& id = ZIVoTEFD->Identificacao();
    id.SetNomeAplicacao(QStringLiteral("QUELLVARPDV"));
    id.SetVersaoAplicacao(QStringLiteral("310"));
    id.SetSoftwareHouse(QStringLiteral("QUELLVAR"));
    id.SetRazaoSocial(RazaoSocialSoftwareHouse());
}

// Runs once, queued by the first show. It loads the sale's amounts, then the payment types, then
// takes back what the printer already holds, and only after that lets the automatic closings act,
// since they need all three.
void TFEfetuaPagamento::FormActivate()
{
    cboOperador->setCurrentIndex(cboOperador->findText(gMovimento.LoginOperador));
    TotalVenda = TotalDesconto = TotalAcrescimo = TotalReceber = TotalRecebido = SaldoRestante = TotalTroco = Currency();
    QuantidadeCartoes = 0;
    // Worked on a copy because replace() changes the string in place and the global text must keep
    // its line breaks.
    QString obs = gObservacaoPreVenda;
    Memo1->setPlainText(obs.replace(QStringLiteral("\r\n"), QStringLiteral(" ")));
    JanelaVenda::AplicaCorJanelasInternas(*this);
    TVendaCabecalhoVO& v = gVendaCabecalho;
    // Both rates apply to the sale's value, not one on top of the other. A rate of zero leaves the
    // amount already in the header untouched, so a surcharge or discount given as a value is kept.
    if (v.TaxaAcrescimo > 0)
        v.Acrescimo = Trunca(v.ValorVenda * (v.TaxaAcrescimo / 100));
    if (v.TaxaDesconto > 0)
        v.Desconto = Trunca(v.ValorVenda * (v.TaxaDesconto / 100));
    TotalVenda = v.ValorVenda;
    TotalAcrescimo = v.Acrescimo;
    TotalDesconto = v.Desconto;
    // For a sale of 200.00 with 5% surcharge and 10% discount, the amounts are 10.00 and 20.00 and
    // the total to receive is 190.00.
    TotalReceber = Trunca(TotalVenda + TotalAcrescimo - TotalDesconto);
    SaldoRestante = TotalReceber;
    IDVENDAC = IdVenda = v.Id;
    CupomCanceladoPeloTEF = CartaoUtilizado = CupomCancelado = false;
    PodeFechar = true;
    IndiceResposta = -1;
    // In SC a card may leave up to 10,00 of change (the buyer's CPF is asked for it).
    ZIVoTEFD->SetTrocoMaximo(gUFEmpresa == QLatin1String("SC") ? 10 : 0);
    AtualizaLabelsValores();
    MostraValorRestante();
    if (gRamoEmpresa == 3)
        EditPlaca->setFocus();
    else
        FocaTipoPagamento();
    // Emptied along with the grid, which TelaPadrao clears next: the cvINDICE_LISTA of a grid row
    // is a position in this list, so the two must start together.
    ListaTotalTipoPagamento.clear();
    TelaPadrao();
    // A table closed on its panel: the people its bill is split among.
    if (gPessoasDividir > 0 && v.IdPreVenda > 0 && v.IdPreVenda == gPreVendaPessoasDividir)
        editpessoas->setText(QString::number(gPessoasDividir));
    // Must come after TelaPadrao, which removes the grid's rows and would wipe out lines put back
    // before it.
    RetomaPagamentosNaImpressora();
    // Unshown at the start-up, the screen does nothing but take the closed coupon's payments.
    if (FFechada || FSemTela)
        return;
    // A sale resumed with no line of an earlier screen back: what that screen's lines
    // stored (the till stopped before they were paid) is no line's any more.
    if (CDSValores->rowCount() == 0 && IdVenda > 0)
        ExcluiContas("linhas de uma tela anterior",
                     [this](QSqlDatabase Db) { TParcelaController::ExcluiContasDaVenda(Db, IdVenda); });
    // Takes the F2 path, which asks nothing when gPagamentoAutomatico is 1. If lines came back
    // from the printer, F2 refuses the quick close and says so instead.
    if (gPagamentoAutomatico == 1)
        FormKeyDown(Qt::Key_F2);
    // With the box ticked the confirmation is answered by code: EditValorPagoExit checks the
    // amount, which MostraValorRestante set to the balance, and botaoSimClick then acts as if Sim
    // had been pressed.
    if (FCaixa && FCaixa->CheckBox1->isChecked()) {
        EditValorPagoExit();
        botaoSimClick();
    }
}

// Refills the seller and payment type boxes and empties the grid. The queries for sellers and for
// the pre-sale's type each have their own guard, so a failure in one is logged and the rest of the
// screen is still set up.
void TFEfetuaPagamento::TelaPadrao()
{
    cboOperador->clear();
    try {
        QSqlQuery q(ConsultaBanco::Local());
        ConsultaBanco::Executa(q, QStringLiteral("select ID,NOME from ECF_FUNCIONARIO ORDER BY NOME"));
        while (q.next())
            cboOperador->addItem(q.value(1).toString(), q.value(0).toInt());
    } catch (const std::exception& e) {
        qCWarning(lcEfetuaPagamento) << "vendedores:" << e.what();
    }
    // Adding items to an empty box selects its first entry, so the shift's operator has to be
    // picked after filling. A login that matches no listed name gives -1 and leaves the box blank.
    cboOperador->setCurrentIndex(cboOperador->findText(gMovimento.LoginOperador));

    ComboTipoPagamento->clear();
    ListaTipoPagamento = TTipoPagamentoController::TabelaTipoPagamento().value_or(QList<TTipoPagamentoVO>());
    // The box is filled in the list's order, so a position in ListaTipoPagamento is also an index
    // in the box; PosicaoDoDinheiro relies on that.
    for (const TTipoPagamentoVO& t : ListaTipoPagamento)
        ComboTipoPagamento->addItem(t.Descricao);
    // The screen starts on cash (the types are listed by name).
    ComboTipoPagamento->setCurrentIndex(PosicaoDoDinheiro(ListaTipoPagamento));
    // The pre-sale's payment type is an ID of the counter database, so it is first turned into its
    // description and then looked up by that text among the till's own types.
    if (gFormaPagamentoPreVenda > 0) {
        try {
            QSqlQuery q(ConsultaBanco::Balcao());
            ConsultaBanco::Executa(q, QStringLiteral("SELECT DESCRICAO FROM TBFORMAPGTO WHERE ID=?"),
                                   {gFormaPagamentoPreVenda});
            if (q.next())
                ComboTipoPagamento->setCurrentIndex(ComboTipoPagamento->findText(q.value(0).toString()));
        } catch (const std::exception& e) {
            qCWarning(lcEfetuaPagamento) << "forma de pagamento da pré-venda:" << e.what();
        }
        // findText gives -1 when the till has no type of that description; the box goes back to
        // cash instead of staying without a choice.
        if (ComboTipoPagamento->currentIndex() < 0)
            ComboTipoPagamento->setCurrentIndex(PosicaoDoDinheiro(ListaTipoPagamento));
    }
    CDSValores->removeRows(0, CDSValores->rowCount());
}

void TFEfetuaPagamento::AtualizaLabelsValores()
{
    labelTotalVenda->setText(FormatCurr(MascaraValor, TotalVenda));
    labelDesconto->setText(FormatCurr(MascaraValor, TotalDesconto));
    labelAcrescimo->setText(FormatCurr(MascaraValor, TotalAcrescimo));
    labelTotalReceber->setText(FormatCurr(MascaraValor, TotalReceber));
    labelTotalRecebido->setText(FormatCurr(MascaraValor, TotalRecebido));
    // An overpaid sale has a negative balance, which is shown as zero: with 45.00 to receive and
    // 50.00 in the grid the balance is -5.00. What is to be given back has its own label, from
    // TotalTroco.
    labelAindaFalta->setText(FormatCurr(MascaraValor, SaldoRestante > Currency() ? SaldoRestante : Currency()));
    labelTroco->setText(FormatCurr(MascaraValor, TotalTroco));
}

// Works the balance out from the rows of the grid and not from TotalRecebido, so it must be called
// after a row is added or removed. A value text that cannot be read counts as zero. With 100.00 to
// receive and rows of 30.00 and 50.00, 20.00 remains.
void TFEfetuaPagamento::VerificaSaldoRestante()
{
    Currency soma;
    for (int i = 0; i < CDSValores->rowCount(); ++i)
        soma = Trunca(soma + StrToCurrDef(CDSValores->item(i, cvVALOR)->text(), Currency()));
    // Both sides are cut to cents whatever the configured decimals, so a fraction of a cent is not
    // left as a balance: 10.005 to receive against 10.00 paid gives zero.
    SaldoRestante = Trunca(TruncaDecimais(TotalReceber, 2) - TruncaDecimais(soma, 2));
    AtualizaLabelsValores();
}

// Empty or unreadable text gives zero, which the callers refuse just like a typed zero or a
// negative amount.
Currency TFEfetuaPagamento::ValorDigitado() const
{
    return Trunca(MoedaDigitadaDef(EditValorPago->text(), Currency()));
}

// Proposes the balance as the next amount, zero when nothing is left. The mask has no thousands
// separator, unlike that of the labels, because ValorDigitado reads this text back.
void TFEfetuaPagamento::MostraValorRestante()
{
    EditValorPago->setText(FormatCurr(QStringLiteral("0.00"), SaldoRestante > Currency() ? SaldoRestante : Currency()));
}

void TFEfetuaPagamento::EscondeConfirmacao() { panelConfirmaValores->hide(); }

void TFEfetuaPagamento::FocaTipoPagamento() { ComboTipoPagamento->setFocus(); }

// Checks the amount and asks for confirmation without recording anything: the panel it shows is
// answered by botaoSimClick or botaoNaoClick. A zero, negative or unreadable amount is cleared and
// the focus goes back to the payment type.
void TFEfetuaPagamento::EditValorPagoExit()
{
    if (ValorDigitado() <= Currency()) {
        Dialogs::Informacao(QStringLiteral("Valor não pode ser menor ou igual a zero."));
        EditValorPago->clear();
        FocaTipoPagamento();
        return;
    }
    // The balance is worked out from the rows again before the question, so a sale already covered
    // gets a message and no confirmation panel.
    VerificaSaldoRestante();
    if (SaldoRestante > Currency()) {
        LabelConfirmaValores->setText(QStringLiteral("Confirma forma de pagamento e valor?"));
        panelConfirmaValores->show();
        botaoSim->setFocus();
    } else {
        Dialogs::Informacao(QStringLiteral("Todos os valores já foram recebidos. Finalize a venda."));
    }
}

// Runs the given deletion in one transaction of the local database; Confirma is reached only if
// Exclui did not throw. A failure is logged under the name in Onde and returned as false, so that
// a caller can keep the line whose accounts are still stored.
bool TFEfetuaPagamento::ExcluiContas(const char* Onde, const std::function<void(QSqlDatabase)>& Exclui)
{
    try {
        QSqlDatabase db = ConsultaBanco::Local();
        ConsultaBanco::TTransacao t(db);
        Exclui(db);
        t.Confirma();
        return true;
    } catch (const std::exception& e) {
        qCWarning(lcEfetuaPagamento) << "contas a receber e cheques," << Onde << e.what();
        return false;
    }
}

void TFEfetuaPagamento::ExcluiContasAoSair()
{
    // A sale without a positive Id has no stored accounts to look for.
    if (gEstadoTerminal != 1 || IdVenda <= 0)
        return;
    // Lines given back from the printer (a resumed coupon it was already paid on) come
    // back at the next screen with what they stored; the others' go.
    if (FLinhasNaImpressora.isEmpty() && FCartoesMantidos.isEmpty()) {
        ExcluiContas("saída da tela", [this](QSqlDatabase Db) { TParcelaController::ExcluiContasDaVenda(Db, IdVenda); });
    } else {
        // Only the accounts noted in FContasDasLinhas are deleted here, since deleting by sale
        // would take those of the kept lines too. Each line has its own transaction, so a failure
        // in one does not undo the others.
        for (auto i = FContasDasLinhas.cbegin(); i != FContasDasLinhas.cend(); ++i)
            ExcluiContas("saída da tela",
                         [&](QSqlDatabase Db) { TParcelaController::ExcluiContasDaLinha(Db, i.value()); });
    }
    FContasDasLinhas.clear();
}

void TFEfetuaPagamento::botaoNaoClick()
{
    EscondeConfirmacao();
    FocaTipoPagamento();
}

// Enter returns to the payment type and Delete removes the current line after a question. The
// stored accounts go first, because their failure must stop the removal while nothing else has
// changed; the grid row goes last, since its items are read until then.
void TFEfetuaPagamento::GridValoresKeyDown(int Key)
{
    if (Key == Qt::Key_Return || Key == Qt::Key_Enter) {
        FocaTipoPagamento();
        return;
    }
    if (Key != Qt::Key_Delete)
        return;
    // A grid without a current row gives -1, which the next test turns away.
    const int linha = GridValores->currentIndex().isValid() ? GridValores->currentIndex().row() : -1;
    if (linha < 0 || linha >= CDSValores->rowCount())
        return;
    // A line marked "S" in cvTEF cannot be deleted, because removing the row would not undo the
    // card transaction behind it.
    if (CDSValores->item(linha, cvTEF)->text() == QLatin1String("S")) {
        Dialogs::Informacao(QStringLiteral("Operação não permitida."));
        return;
    }
    if (Dialogs::Mensagem(QStringLiteral("Deseja remover o valor selecionado?"), QStringLiteral("Remover "),
                          Dialogs::icPergunta, Dialogs::btYesNo) == Dialogs::mrYes) {
        // The line's receivables and cheques go with it, or the line stays.
        const int id = CDSValores->item(linha, cvDESCRICAO)->data(Qt::UserRole).toInt();
        // The line's own ID is kept in the user data of its description item. A line that stored
        // no receivables or cheques yields an empty value here and skips the deletion.
        if (const TContasDaLinha contas = FContasDasLinhas.value(id); !contas.Vazia()) {
            if (!ExcluiContas("linha removida",
                              [&](QSqlDatabase Db) { TParcelaController::ExcluiContasDaLinha(Db, contas); })) {
                Dialogs::Erro(QStringLiteral("Não foi possível excluir as contas a receber e os cheques do valor "
                                             "selecionado: ele não foi removido."));
                FocaTipoPagamento();
                return;
            }
            FContasDasLinhas.remove(id);
        }
        const Currency valor = StrToCurrDef(CDSValores->item(linha, cvVALOR)->text(), Currency());
        TotalRecebido = Trunca(TotalRecebido - valor);
        // The change is worked out again without the line: 120.00 received against 100.00 gives
        // 20.00, but taking out a line of 50.00 leaves 70.00, and the resulting -30.00 becomes
        // zero.
        TotalTroco = Trunca(TotalRecebido - TotalReceber);
        if (TotalTroco < Currency())
            TotalTroco = Currency();
        const int indice = CDSValores->item(linha, cvINDICE_LISTA)->text().toInt();
        // An index outside the list leaves the list and the other rows' indices as they are.
        if (indice >= 0 && indice < ListaTotalTipoPagamento.size()) {
            ListaTotalTipoPagamento.removeAt(indice);
            // The later lines' payments moved up by one.
            for (int i = 0; i < CDSValores->rowCount(); ++i) {
                // With rows at 0, 1 and 2 and index 1 removed, the row at 2 becomes 1. The row
                // being deleted is still in the grid, but its own index is not greater than itself
                // and so does not change.
                QStandardItem* item = CDSValores->item(i, cvINDICE_LISTA);
                if (item->text().toInt() > indice)
                    item->setText(QString::number(item->text().toInt() - 1));
            }
        }
        TTabelaMemoria& t = *FDataModule->cdsTotalVEnda;
        // The in-memory payment row is found by the same ID. The search stops right after the
        // removal, since the row it stood on is gone.
        for (t.First(); !t.Eof(); t.Next()) {
            if (t.Valor(QStringLiteral("ID")).toInt() == id) {
                t.removeRow(t.Linha());
                break;
            }
        }
        t.First();
        CDSValores->removeRow(linha);
        // Called once the row is out of the grid, as the sum is taken from the rows; before that
        // the removed amount would still count as paid. The amount field then proposes the new
        // balance.
        VerificaSaldoRestante();
        MostraValorRestante();
    }
    FocaTipoPagamento();
}

// Handles the screen's shortcut keys and returns true when the key was taken. The event filter
// calls it for keys pressed in any of the filtered controls, keyPressEvent for those that reach
// the dialog, and FormActivate to trigger F2 by code.
bool TFEfetuaPagamento::FormKeyDown(int Key)
{
    switch (Key) {
    case Qt::Key_F2:
        // The quick close settles the sale with a single cash payment, so it is refused once a
        // line has been entered.
        if (CDSValores->rowCount() > 0) {
            Dialogs::Informacao(QStringLiteral("Já existem valores informados. Impossível utilizar Fechamento Rápido."));
            FocaTipoPagamento();
        } else if (gPagamentoAutomatico == 1) {
            FechamentoRapido();
        } else if (Dialogs::Mensagem(QStringLiteral("Confirma valores e encerra venda por fechamento rápido?"),
                                     QStringLiteral("Finalizar venda"), Dialogs::icPergunta,
                                     Dialogs::btYesNo) == Dialogs::mrYes) {
            FechamentoRapido();
        }
        return true;
    case Qt::Key_F1:
        // A lookup that is already open is brought to the front instead of a second one being
        // created.
        if (FrmConsVendedor) {
            FrmConsVendedor->showNormal();
            FrmConsVendedor->raise();
        } else {
            // Lives on the stack for the time of the dialog; its destructor sets FrmConsVendedor
            // back to null, so the global does not point to a lookup that is gone.
            TFrmConsVendedor consulta(this);
            FrmConsVendedor = &consulta;
            if (Dialogs::Executa(consulta) == QDialog::Accepted)
                FocaTipoPagamento();
        }
        return true;
    case Qt::Key_F7:
        cboOperador->setFocus();
        return true;
    case Qt::Key_F5:
        if (CDSValores->rowCount() == 0) {
            Dialogs::Informacao(QStringLiteral("Não existem valores informados para serem removidos."));
            FocaTipoPagamento();
        } else {
            GridValores->setFocus();
            // The first line is made current when none is, so that Delete has a line to act on
            // straight away.
            if (!GridValores->currentIndex().isValid())
                GridValores->setCurrentIndex(CDSValores->index(0, cvDESCRICAO));
        }
        return true;
    case Qt::Key_Escape:
        // During a card transaction or the finish Esc only stops a wait for the manager.
        if (ZIVoTEFD->AguardandoResposta() || FOcupada) {
            FInterromper = true;
            return true;
        }
        // Goes through the button so that Esc and a click take the same way out; click() does
        // nothing while the button is disabled.
        Button2->click();
        return true;
    default:
        return false;
    }
}

void TFEfetuaPagamento::FechamentoRapido()
{
    // The quick close pays the balance in cash, whatever type the box shows.
    ComboTipoPagamento->setCurrentIndex(PosicaoDoDinheiro(ListaTipoPagamento));
    PagamentoAceito = true;
    botaoSimClick();
}

// Accepts the manual invoice number only when NOTA_FISCAL_CABECALHO does not have it. With a
// number already there, or a failed query, gNotaManual keeps its earlier value; an empty field
// changes nothing.
void TFEfetuaPagamento::Edit2Exit()
{
    const QString numero = Edit2->text().trimmed();
    if (numero.isEmpty())
        return;
    try {
        QSqlQuery q(ConsultaBanco::Local());
        ConsultaBanco::Executa(q, QStringLiteral("select NUMERO from NOTA_FISCAL_CABECALHO WHERE NUMERO=?"), {numero});
        if (q.next()) {
            Edit2->setFocus();
            Dialogs::MostraMensagem(QStringLiteral("Nota já cadastrada!"));
        } else {
            gNotaManual = numero;
        }
    } catch (const std::exception& e) {
        qCWarning(lcEfetuaPagamento) << "nota manual:" << e.what();
    }
    // The footer of the coupon receives the accepted number, not the text typed in the field.
    FDataModule->ZIVoECF->InfoRodapeCupom()->NF = gNotaManual;
}

// Selects the seller of the typed code, or of gRetVendedorCodigo when the field is empty. When
// that selects nobody in the box, the operator of the current shift is tried instead.
void TFEfetuaPagamento::edtCodVendExit()
{
    // Writes the ID found back to the field and selects the seller whose listed name equals the
    // operator's LOGIN. Setting the text by code does not emit editingFinished, so this does not
    // call the method again.
    const auto procura = [this](int Id) {
        QSqlQuery q(ConsultaBanco::Local());
        ConsultaBanco::Executa(q, QStringLiteral("SELECT ID,LOGIN FROM ECF_OPERADOR WHERE ID=?"), {Id});
        if (q.next()) {
            edtCodVend->setText(q.value(0).toString());
            cboOperador->setCurrentIndex(cboOperador->findText(q.value(1).toString()));
        } else {
            cboOperador->setCurrentIndex(-1);
        }
    };
    QString codigo = edtCodVend->text().trimmed();
    if (codigo.isEmpty())
        codigo = gRetVendedorCodigo;
    bool numero = false;
    // toInt gives 0 both for "0" and for "abc"; the flag tells them apart, so that only a real
    // number is looked up.
    const int id = codigo.trimmed().toInt(&numero);
    try {
        // A code that is not a number names no seller.
        if (numero)
            procura(id);
        else
            cboOperador->setCurrentIndex(-1);
        // Also reached when the code exists in ECF_OPERADOR but its login is not among the names
        // in the box, since findText then leaves -1.
        if (cboOperador->currentIndex() < 0)
            procura(gMovimento.IdOperador);
    } catch (const std::exception& e) {
        qCWarning(lcEfetuaPagamento) << "vendedor:" << e.what();
    }
}

// Pays an automatic coupon from the rows of temppagamento, one payment per row, doing by code what
// the cashier does by hand: choosing the type, entering the amount and confirming.
void TFEfetuaPagamento::Timer1Timer()
{
    if (!FCaixa || FCaixa->EMITEAUTO != QLatin1String("SIM"))
        return;
    // Cleared before the loop, because the messages opened below run an event loop in which the
    // timer can tick again; that tick must find nothing to do.
    FCaixa->EMITEAUTO = QStringLiteral("NAO");
    TTabelaMemoria& t = *FDataModule->temppagamento;
    // Each pass takes the first row and removes it, so the loop ends even when a payment is not
    // accepted; it also stops as soon as the sale is closed.
    while (t.RecordCount() > 0 && !FFechada) {
        t.First();
        const QString pagamento = t.Valor(QStringLiteral("PAGAMENTO")).toString();
        const QString valor = t.Valor(QStringLiteral("VALOR")).toString();
        ComboTipoPagamento->setCurrentIndex(ComboTipoPagamento->findText(pagamento));
        PAGAMEN = pagamento;
        controlaForma();
        // The amount as the file wrote it ("28.00") shown as money is shown.
        Currency lido;
        // Text that cannot be read as money is put in the field as it came; ValorDigitado then
        // gives zero for it and the message below is shown.
        EditValorPago->setText(TryMoedaDigitada(valor, lido) ? FormatCurr(QStringLiteral("0.00"), lido) : valor);
        if (ValorDigitado() <= Currency()) {
            Dialogs::Informacao(QStringLiteral("Valor não pode ser menor ou igual a zero."));
            EditValorPago->clear();
            FocaTipoPagamento();
        } else {
            VerificaSaldoRestante();
            if (SaldoRestante > Currency()) {
                LabelConfirmaValores->setText(QStringLiteral("Confirma forma de pagamento e valor?"));
                panelConfirmaValores->show();
            } else {
                Dialogs::Informacao(QStringLiteral("Todos os valores já foram recebidos. Finalize a venda."));
            }
        }
        // The row leaves the table before the payment is carried out, so a failure in
        // botaoSimClick cannot make the same row be paid again.
        t.removeRow(0);
        FCaixa->FECHAAUTO = QStringLiteral("SIM");
        botaoSimClick();
    }
}

// Sees the events of the child widgets before they do, so the shortcuts work wherever the focus
// is. It also turns the loss of focus of the type box and of the amount into their exit handlers.
bool TFEfetuaPagamento::eventFilter(QObject* Objeto, QEvent* Evento)
try {
    if (Evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(Evento)->key();
        // The grid's own keys are taken first; in the other controls Delete and Enter keep their
        // usual meaning, except for Enter in the amount.
        if (Objeto == GridValores && (tecla == Qt::Key_Delete || tecla == Qt::Key_Return || tecla == Qt::Key_Enter)) {
            GridValoresKeyDown(tecla);
            return true;
        }
        // Enter leaves the amount like Tab: leaving it asks for the confirmation.
        if (Objeto == EditValorPago && (tecla == Qt::Key_Return || tecla == Qt::Key_Enter)) {
            focusNextChild();
            return true;
        }
        if (FormKeyDown(tecla))
            return true;
    } else if (Evento->type() == QEvent::FocusOut && Objeto == ComboTipoPagamento && isVisible()) {
        // Queued so that the focus change is complete before the handler runs, as it may open a
        // dialog or move the focus itself. The visibility test keeps the handler from being queued
        // while the screen is hidden.
        QTimer::singleShot(0, this, Protegido([this] { ComboTipoPagamentoExit(); }));
    } else if (Evento->type() == QEvent::FocusOut && Objeto == EditValorPago && isVisible() &&
               !panelConfirmaValores->isVisible()) {
        // Not queued while the confirmation panel is showing, since the question about this amount
        // has then already been asked.
        QTimer::singleShot(0, this, Protegido([this] { EditValorPagoExit(); }));
    }
    return QDialog::eventFilter(Objeto, Evento);
} catch (...) {
    FalhaNaEntrada();
    // The event is reported as handled after a failure, so the control does not act on it too.
    return true;
}

void TFEfetuaPagamento::keyPressEvent(QKeyEvent* Evento)
try {
    // Keys that FormKeyDown does not take go on to QDialog. Esc is not one of them, so the
    // dialog's own handling of it is not reached during a card transaction.
    if (!FormKeyDown(Evento->key()))
        QDialog::keyPressEvent(Evento);
} catch (...) {
    FalhaNaEntrada();
}
