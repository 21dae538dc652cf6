/*
 * Splits the amount of a sale left to pay into monthly instalments, lets the user adjust them and
 * stores the receivable with its instalments. CalculaParcelas fills the grid from VTOTAL, the
 * number of instalments and the first due date; Rebalanceia spreads the rest after an amount is
 * edited; Button1Click checks the sum and writes it all in one transaction. The grid holds the
 * amounts as text, and they are read back from it for every calculation. VTOTAL and the text of
 * editValorParcelar must state the same amount, because the first is divided and the second is
 * what the sum is compared with.
 */
#include "UParcelamento.h"

#include "ClienteVO.h"
#include "ConfiguracaoVO.h"
#include "ConsultaBanco.h"
#include "Decimal.h"
#include "Dialogs.h"
#include "Formatacao.h"
#include "Globais.h"
#include "JanelaVenda.h"
#include "ParcelaController.h"
#include "Relogio.h"
#include "UCaixa.h"
#include "UIdentificaCliente.h"
#include "VendaController.h"
#include "VendaVO.h"
#include "EntradaQt.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcParcelamento, "pdv.payment.parcelamento")

namespace {

// Column order of CDSParcelas; the header labels and the appendRow in CalculaParcelas must follow
// it.
enum { cpParcela, cpVencimento, cpValor };

// The text made here is read back by LeMoeda, so the two must agree on the format.
QString Moeda(Currency Valor) { return FormatCurr(QStringLiteral("#,##0.00"), Valor); }

// An amount as shown or typed ("1.234,56", DecimalDigitado); 0 when it is none.
Currency LeMoeda(const QString& Texto) { return MoedaDigitadaDef(Texto, Currency()); }

// Keeps the digits alone, in their order: "12-3" gives "123". Without digits the result is empty.
QString Digitos(const QString& Texto)
{
    QString d;
    for (const QChar c : Texto)
        if (c.isDigit())
            d += c;
    return d;
}

// The instalment grid, telling whether a cell is being edited (Enter then belongs to
// the editor, which stores the edit and rebalances when it closes).
class TGradeParcelas : public QTableView {
public:
    using QTableView::QTableView;
    // state() is protected in Qt's view class, hence the subclass.
    bool Editando() const { return state() == EditingState; }
};

void Avisa(const QString& Texto) { Dialogs::Mensagem(Texto, Dialogs::TituloInformacao); }

QLineEdit* SoLeitura(QWidget* Pai)
{
    auto* e = new QLineEdit(Pai);
    e->setReadOnly(true);
    return e;
}

}  // namespace

// Opens the client search and, when it leaves a named client in gCliente, puts that client in the
// two fields, in the stored sale and in gVendaCabecalho. Returns false without changing any of
// them when there is no client or the name is blank. The stored sale is updated first, so if that
// throws, gVendaCabecalho keeps the previous client.
bool IdentificaClienteVenda(QLineEdit* Nome, QLineEdit* CPF)
{
    TFIdentificaCliente dialogo(Nome ? Nome->window() : nullptr);
    Dialogs::Executa(dialogo);
    if (!gCliente || gCliente->Nome.trimmed().isEmpty())
        return false;
    Nome->setText(gCliente->Nome);
    CPF->setText(gCliente->CpfOuCnpj);
    TVendaController::AlteraClienteNaVenda(gVendaCabecalho.Id, gCliente->Id, gCliente->CpfOuCnpj, gCliente->Nome);
    gVendaCabecalho.IdCliente = gCliente->Id;
    gVendaCabecalho.NomeCliente = gCliente->Nome;
    gVendaCabecalho.CPFouCNPJCliente = gCliente->CpfOuCnpj;
    return true;
}

TFParcelamento::TFParcelamento(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("FParcelamento"));
    setWindowTitle(QStringLiteral("Geração de Contas a Receber"));
    resize(560, 520);
    auto* principal = new QVBoxLayout(this);
    auto* campos = new QFormLayout;
    principal->addLayout(campos);
    editNome = new QLineEdit(this);
    editNome->setReadOnly(true);
    botaoLocalizaCliente = new QPushButton(QStringLiteral("..."), this);
    botaoLocalizaCliente->setToolTip(QStringLiteral("Pesquisa de Clientes"));
    auto* linhaNome = new QHBoxLayout;
    linhaNome->addWidget(editNome);
    linhaNome->addWidget(botaoLocalizaCliente);
    campos->addRow(QStringLiteral("Nome"), linhaNome);
    editCPF = SoLeitura(this);
    campos->addRow(QStringLiteral("CPF/CNPJ"), editCPF);
    editValorVenda = SoLeitura(this);
    campos->addRow(QStringLiteral("Valor da Venda"), editValorVenda);
    editValorRecebido = SoLeitura(this);
    campos->addRow(QStringLiteral("Valor Recebido"), editValorRecebido);
    lblDesconto = new QLabel(QStringLiteral("Desconto"), this);
    editDesconto = SoLeitura(this);
    campos->addRow(lblDesconto, editDesconto);
    editValorParcelar = SoLeitura(this);
    campos->addRow(QStringLiteral("Valor a Parcelar"), editValorParcelar);
    qtdParcelas = new QSpinBox(this);
    // The configured maximum is held between 1 and 99: 0 gives 1 and 120 gives 99. The value is
    // set before the signals are connected, so nothing is calculated yet.
    qtdParcelas->setRange(1, std::max(1, std::min(99, gConfiguracao.QtdeMaximaParcelas)));
    qtdParcelas->setValue(1);
    campos->addRow(QStringLiteral("Nº de Parcelas"), qtdParcelas);
    editVencimento = new QDateEdit(Hoje().addDays(30), this);
    editVencimento->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    campos->addRow(QStringLiteral("1º Vencimento"), editVencimento);

    CDSParcelas = new QStandardItemModel(0, 3, this);
    CDSParcelas->setHorizontalHeaderLabels({QStringLiteral("Parcela"), QStringLiteral("Vencimento"), QStringLiteral("Valor")});
    JvDBGrid1 = new TGradeParcelas(this);
    JvDBGrid1->setModel(CDSParcelas);
    JvDBGrid1->verticalHeader()->hide();
    JvDBGrid1->setColumnWidth(cpParcela, 77);
    JvDBGrid1->setColumnWidth(cpVencimento, 130);
    JvDBGrid1->setColumnWidth(cpValor, 118);
    JvDBGrid1->installEventFilter(this);
    principal->addWidget(JvDBGrid1);

    auto* botoes = new QHBoxLayout;
    Button1 = new QPushButton(QStringLiteral("Confirmar (F12)"), this);
    Button2 = new QPushButton(QStringLiteral("Cancela (ESC)"), this);
    // Without auto-default, Enter on a button does not click it but reaches keyPressEvent, which
    // moves the focus.
    for (QPushButton* b : {botaoLocalizaCliente, Button1, Button2})
        b->setAutoDefault(false);
    botoes->addStretch();
    botoes->addWidget(Button1);
    botoes->addWidget(Button2);
    principal->addLayout(botoes);

    // Enter that ends the edit of an amount also rebalances (the edit stored first).
    Liga(JvDBGrid1->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
            [this](QWidget*, QAbstractItemDelegate::EndEditHint Dica) {
                // SubmitModelCache is the hint the delegate gives for Enter. Leaving the cell by
                // Tab or by a click brings another hint and does not rebalance.
                const QModelIndex atual = JvDBGrid1->currentIndex();
                if (Dica == QAbstractItemDelegate::SubmitModelCache && atual.column() == cpValor)
                    Rebalanceia(atual.row());
            });
    editNome->installEventFilter(this);
    Liga(qtdParcelas, &QSpinBox::valueChanged, this, [this] { CalculaParcelas(); });
    Liga(editVencimento, &QDateEdit::dateChanged, this, [this] { CalculaParcelas(); });
    Liga(botaoLocalizaCliente, &QPushButton::clicked, this, &TFParcelamento::botaoLocalizaClienteClick);
    Liga(Button1, &QPushButton::clicked, this, &TFParcelamento::Button1Click);
    Liga(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

TFParcelamento::~TFParcelamento() = default;

// Prepares the first display: due date 30 days from today and the instalments calculated. VTOTAL
// must already hold the amount.
void TFParcelamento::FormActivate()
{
    JanelaVenda::AplicaCorJanelasInternas(*this);
    const QDate primeiro = Hoje().addDays(30);
    // setDate with the same date emits no dateChanged, so in that case the calculation is called
    // directly; otherwise the signal does it.
    if (editVencimento->date() == primeiro)
        CalculaParcelas();
    else
        editVencimento->setDate(primeiro);
    editNome->setFocus();
}

void TFParcelamento::showEvent(QShowEvent* Evento)
try {
    QDialog::showEvent(Evento);
    // Runs once per dialog, so that showing it again does not discard edited instalments.
    if (!FAtivada) {
        FAtivada = true;
        FormActivate();
    }
} catch (...) {
    FalhaNaEntrada();
}

// Rebuilds the grid from nothing, so amounts and dates edited by hand are lost whenever the number
// of instalments or the first due date changes.
void TFParcelamento::CalculaParcelas()
{
    CDSParcelas->removeRows(0, CDSParcelas->rowCount());
    const int quantidade = std::max(1, qtdParcelas->value());
    // Cut to cents: the cents the division leaves go to the first instalment, so the
    // instalments always add up to the amount.
    const Currency parcela = TruncaDecimais(VTOTAL / qint64(quantidade), 2);
    // 100,00 in 3 gives 33,33 for each, and the first takes 100,00 - 66,66 = 33,34.
    const Currency primeira = VTOTAL - parcela * qint64(quantidade - 1);
    QDate vencimento = editVencimento->date();
    for (int n = 1; n <= quantidade; ++n) {
        // Each date is counted from the one before, and addMonths stops at the end of a shorter
        // month: 31 January is followed by 28 February in a common year, and then by 28 March.
        if (n > 1)
            vencimento = vencimento.addMonths(1);
        auto* numero = new QStandardItem(QString::number(n));
        // The number is stored later as NumeroParcela, so it cannot be edited.
        numero->setEditable(false);
        auto* data = new QStandardItem;
        // Kept as a QDate and not as text, which gives the cell a date editor and lets
        // Button1Click read it back with toDate().
        data->setData(vencimento, Qt::EditRole);
        auto* valor = new QStandardItem(Moeda(n == 1 ? primeira : parcela));
        CDSParcelas->appendRow({numero, data, valor});
    }
}

Currency TFParcelamento::ValorParcela(int Linha) const
{
    return LeMoeda(CDSParcelas->item(Linha, cpValor)->text());
}

void TFParcelamento::DefineValorParcela(int Linha, Currency Valor) { CDSParcelas->item(Linha, cpValor)->setText(Moeda(Valor)); }

Currency TFParcelamento::ValorParcelar() const { return LeMoeda(editValorParcelar->text()); }

// Takes the amount edited in a row as given, keeps the rows before it and shares what remains
// among the rows after it. If the last row is edited and something remains, there is nowhere to
// put it and the grid stays as it is; the sum check in Button1Click then refuses it. A row out of
// range, such as -1 for no current cell, is ignored.
void TFParcelamento::Rebalanceia(int Linha)
{
    if (Linha < 0 || Linha >= CDSParcelas->rowCount())
        return;
    // The edit of the current row is taken (a typed amount shown as money).
    DefineValorParcela(Linha, ValorParcela(Linha));
    const int depois = CDSParcelas->rowCount() - 1 - Linha;
    Currency ate;
    for (int i = 0; i <= Linha; ++i)
        ate += ValorParcela(i);
    const Currency resto = ValorParcelar() - ate;
    // The rows up to here already exceed the amount to split. Only the warning is given and the
    // typed amount stays for the user to correct.
    if (resto < Currency()) {
        Avisa(QStringLiteral("O Valor Informado é Inválido!"));
    } else if (resto > Currency() && depois > 0) {
        // The later rows get whole amounts and the edited row absorbs the difference. With 100,00
        // in 3 and 50,50 typed in the first, 49,50 remain; half is 24,75, rounded to 25, and the
        // first becomes 50,50 + 49,50 - 50,00 = 50,00.
        const Currency cada = ArredondaDecimais(resto / qint64(depois), 0, raMeioPar);
        DefineValorParcela(Linha, ValorParcela(Linha) + resto - cada * qint64(depois));
        for (int i = Linha + 1; i < CDSParcelas->rowCount(); ++i)
            DefineValorParcela(i, cada);
    } else if (resto == Currency()) {
        // Nothing remains, so the later rows go to zero; their old amounts would push the sum over
        // the total. They stay in the grid and are stored as instalments of 0,00.
        for (int i = Linha + 1; i < CDSParcelas->rowCount(); ++i)
            DefineValorParcela(i, Currency());
    }
    JvDBGrid1->setCurrentIndex(CDSParcelas->index(Linha, cpValor));
}

void TFParcelamento::botaoLocalizaClienteClick() { IdentificaClienteVenda(editNome, editCPF); }

void TFParcelamento::Button1Click()
{
    // The receivable needs a client as its IdPessoa, so this is tested before anything else.
    if (gVendaCabecalho.IdCliente <= 0) {
        Avisa(QStringLiteral("Escolha um cliente para Parcelar!"));
        return;
    }
    const int quantidade = CDSParcelas->rowCount();
    // The document number joins company, terminal, sale, COO and number of instalments. Company 1,
    // terminal 2, sale 15, COO 300 and 3 instalments give "E1X2V15C300Q3"; without the sale screen
    // the sale and COO digits are left out, "E1X2VC" and then "Q3".
    QString documento = QStringLiteral("E%1X%2V").arg(gConfiguracao.IdEmpresa).arg(gConfiguracao.IdCaixa);
    if (FCaixa)
        documento += Digitos(FCaixa->edtNVenda->text()) + u'C' + Digitos(FCaixa->edtCOO->text());
    else
        documento += u'C';
    documento += u'Q' + QString::number(qtdParcelas->value());

    Currency soma;
    for (int i = 0; i < quantidade; ++i)
        soma += ValorParcela(i);
    soma = TruncaDecimais(soma, 2);
    // The cells can be edited freely and Rebalanceia does not always reach the total, so this is
    // the check that keeps a wrong sum from being stored.
    if (soma != ValorParcelar()) {
        Avisa(QStringLiteral("A soma das Parcelas difere do valor a parcelar!"));
        return;
    }

    TContasPagarReceberVO cabecalho;
    cabecalho.IdEcfVendaCabecalho = gVendaCabecalho.Id;
    cabecalho.IdPlanoContas = 1;
    cabecalho.IdTipoDocumento = 1;
    cabecalho.IdPessoa = gVendaCabecalho.IdCliente;
    cabecalho.Tipo = QStringLiteral("R");
    cabecalho.NumeroDocumento = documento;
    cabecalho.Valor = soma;
    cabecalho.DataLancamento = gVendaCabecalho.DataVenda;
    cabecalho.PrimeiroVencimento = editVencimento->date().toString(QStringLiteral("yyyy-MM-dd"));
    cabecalho.NaturezaLancamento = QStringLiteral("S");
    cabecalho.QuantidadeParcela = qtdParcelas->value();
    // Leaving this block before transacao.Confirma(), by return or by exception, keeps nothing in
    // the database. The dialog then stays open with the grid intact, for another try.
    try {
        // The receivable and its instalments are stored together or not at all.
        ConsultaBanco::TTransacao transacao(ConsultaBanco::Local());
        const std::optional<TContasPagarReceberVO> gravado = TParcelaController::InserirCabecalho(cabecalho);
        if (!gravado) {
            Dialogs::Erro(QStringLiteral("Não foi possível gravar as contas a receber."));
            return;
        }
        gVendaCabecalho.NomeCliente = editNome->text();
        gVendaCabecalho.CPFouCNPJCliente = editCPF->text();
        QList<TContasParcelasVO> lista;
        for (int i = 0; i < quantidade; ++i) {
            TContasParcelasVO p;
            // The instalments point to the Id given to the header when it was stored, so the
            // header must be inserted first.
            p.IdContasPagarReceber = gravado->Id;
            // The issue date is that of the sale, not the day on which this dialog is confirmed.
            p.DataEmissao = gVendaCabecalho.DataVenda;
            p.DataVencimento = CDSParcelas->item(i, cpVencimento)->data(Qt::EditRole).toDate().toString(QStringLiteral("yyyy-MM-dd"));
            p.NumeroParcela = CDSParcelas->item(i, cpParcela)->text().toInt();
            p.Valor = p.TotalParcela = ArredondaDecimais(ValorParcela(i), 2, raMeioAcima);
            p.Situacao = QStringLiteral("A");
            lista << p;
        }
        TParcelaController::InserirDetalhe(lista);
        transacao.Confirma();
        // Set only after the commit, so FIdConta never holds the Id of a receivable that was
        // undone.
        FIdConta = gravado->Id;
    } catch (const std::exception& e) {
        // The technical detail goes to the log; the user sees a general message.
        qCWarning(lcParcelamento) << "gravação:" << e.what();
        Dialogs::Erro(QStringLiteral("Não foi possível gravar as contas a receber."));
        return;
    }
    FGravado = true;
    accept();
}

void TFParcelamento::keyPressEvent(QKeyEvent* Evento)
try {
    switch (Evento->key()) {
    case Qt::Key_Escape:
        reject();
        return;
    case Qt::Key_F1:
        botaoLocalizaClienteClick();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter walks through the fields like Tab. The grid and the name field are handled
        // earlier, in eventFilter.
        focusNextChild();
        return;
    default:
        QDialog::keyPressEvent(Evento);
    }
} catch (...) {
    FalhaNaEntrada();
}

// Sees the keys before the grid and the name field do. Returning true consumes Enter, so it does
// not also move the focus through keyPressEvent.
bool TFParcelamento::eventFilter(QObject* Objeto, QEvent* Evento)
try {
    if (Evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(Evento)->key();
        const bool enter = tecla == Qt::Key_Return || tecla == Qt::Key_Enter;
        if (Objeto == JvDBGrid1 && enter) {
            // The cast holds because the constructor creates JvDBGrid1 as a TGradeParcelas. During
            // an edit Enter is let through, and the closeEditor connection rebalances once the
            // value is stored.
            if (static_cast<TGradeParcelas*>(JvDBGrid1)->Editando())
                return false;
            Rebalanceia(JvDBGrid1->currentIndex().row());
            return true;
        }
        if (Objeto == editNome && enter) {
            // With no client yet, Enter opens the search; otherwise it moves on to the next field.
            if (editNome->text().trimmed().isEmpty())
                botaoLocalizaClienteClick();
            else
                editCPF->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(Objeto, Evento);
} catch (...) {
    FalhaNaEntrada();
    return true;
}
