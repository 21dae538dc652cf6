/*
 * Dialog that collects the cheques paying for a sale, prints them and stores them. The typed
 * fields pass the checks of btAdicionarClick and become rows of CDSCheque, and btConfirmaClick
 * turns those rows into cheque records for TChequeController. Printing works from the fields, not
 * from the rows. The bank ID found for the typed code is held in Banco.Id only until the row is
 * added. The sale and its customer come from the global gVendaCabecalho, and a customer must be
 * known before anything is stored.
 */
#include "UCheques.h"

#include "BancoController.h"
#include "ChequeController.h"
#include "ClienteController.h"
#include "ClienteVO.h"
#include "ConfiguracaoVO.h"
#include "Dialogs.h"
#include "EmpresaController.h"
#include "Formatacao.h"
#include "Globais.h"
#include "Relogio.h"
#include "UParcelamento.h"
#include "VendaController.h"
#include "VendaVO.h"
#include "ZIVoDevice.h"
#include "cheque/ZIVoCHQ.h"
#include "cheque/ZIVoExtenso.h"
#include "EntradaQt.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcCheques, "pdv.payment.cheques")

namespace {

// The order matters: Mes takes the position in this list plus one as the month number, and the
// combo box is filled from the same list.
const QStringList Meses = {QStringLiteral("Janeiro"), QStringLiteral("Fevereiro"), QStringLiteral("Março"),
                           QStringLiteral("Abril"),   QStringLiteral("Maio"),      QStringLiteral("Junho"),
                           QStringLiteral("Julho"),   QStringLiteral("Agosto"),    QStringLiteral("Setembro"),
                           QStringLiteral("Outubro"), QStringLiteral("Novembro"),  QStringLiteral("Dezembro")};

// Returns void so that the slots can show a message and leave in one statement. Foco may be null
// when no single field is at fault.
void Avisa(const QString& Texto, QWidget* Foco)
{
    Dialogs::Mensagem(Texto, Dialogs::TituloInformacao);
    if (Foco)
        Foco->setFocus();
}

// Brings a bank code to the three-digit form used for the lookup: "1" becomes "001" and "abc"
// becomes "000". A longer number is not cut.
QString Codigo3(const QString& Texto)
{
    bool numero = false;
    const int codigo = Texto.trimmed().toInt(&numero);
    return QString::number(numero ? codigo : 0).rightJustified(3, u'0');
}

}  // namespace

TFCheques::TFCheques(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("FCheques"));
    setWindowTitle(QStringLiteral("Cadastro de Cheques"));
    resize(700, 600);
    auto* principal = new QVBoxLayout(this);

    auto* cliente = new QHBoxLayout;
    editNome = new QLineEdit(this);
    editNome->setReadOnly(true);
    editCPF = new QLineEdit(this);
    editCPF->setReadOnly(true);
    botaoLocalizaCliente = new QPushButton(QStringLiteral("..."), this);
    botaoLocalizaCliente->setToolTip(QStringLiteral("Pesquisa de Clientes"));
    cliente->addWidget(new QLabel(QStringLiteral("Dados do Cliente"), this));
    cliente->addWidget(editNome, 3);
    cliente->addWidget(new QLabel(QStringLiteral("CPF/CNPJ"), this));
    cliente->addWidget(editCPF, 1);
    cliente->addWidget(botaoLocalizaCliente);
    principal->addLayout(cliente);

    PanelFrente = new QWidget(this);
    auto* frente = new QGridLayout(PanelFrente);
    const auto campo = [this](const QString& Nome) {
        auto* e = new QLineEdit(this);
        e->setObjectName(Nome);
        return e;
    };
    edBanco = campo(QStringLiteral("edBanco"));
    edBanco->setText(QStringLiteral("001"));
    edAgencia = campo(QStringLiteral("edAgencia"));
    edConta = campo(QStringLiteral("edConta"));
    edNumero = campo(QStringLiteral("edNumero"));
    edValor = campo(QStringLiteral("edValor"));
    edFavorecido = campo(QStringLiteral("edFavorecido"));
    edFavorecido->setReadOnly(true);
    edCidade = campo(QStringLiteral("edCidade"));
    edCidade->setReadOnly(true);
    edDia = campo(QStringLiteral("edDia"));
    edAno = campo(QStringLiteral("edAno"));
    cbMes = new QComboBox(this);
    // Being editable, the box can hold text that is not a month; Mes then answers 0 and the slots
    // refuse it.
    cbMes->setEditable(true);
    cbMes->addItems(Meses);
    cmbTipo = new QComboBox(this);
    cmbTipo->addItems({QStringLiteral("N - Normal"), QStringLiteral("P - Pré Datado")});
    lExtenso1 = new QLabel(this);
    lExtenso2 = new QLabel(this);
    // edValorExit measures the words against this width, so it is fixed instead of being left to
    // the layout.
    lExtenso1->setFixedWidth(420);
    lExtenso2->setFixedWidth(520);
    MemObs = new QPlainTextEdit(this);
    MemObs->setPlaceholderText(QStringLiteral("Observação"));
    MemObs->setMaximumHeight(60);
    btImprimir = new QPushButton(QStringLiteral("&Imprimir"), this);
    btVerso = new QPushButton(QStringLiteral("&Verso"), this);
    btObterDados = new QPushButton(QStringLiteral("&Obter Dados do Cheque"), this);
    frente->addWidget(new QLabel(QStringLiteral("Banco"), this), 0, 0);
    frente->addWidget(edBanco, 1, 0);
    frente->addWidget(new QLabel(QStringLiteral("Agência"), this), 0, 1);
    frente->addWidget(edAgencia, 1, 1);
    frente->addWidget(new QLabel(QStringLiteral("Conta"), this), 0, 2);
    frente->addWidget(edConta, 1, 2);
    frente->addWidget(new QLabel(QStringLiteral("Cheque"), this), 0, 3);
    frente->addWidget(edNumero, 1, 3);
    frente->addWidget(new QLabel(QStringLiteral("Valor"), this), 0, 4);
    frente->addWidget(edValor, 1, 4);
    frente->addWidget(lExtenso1, 2, 0, 1, 5);
    frente->addWidget(lExtenso2, 3, 0, 1, 5);
    frente->addWidget(edFavorecido, 4, 0, 1, 5);
    frente->addWidget(edCidade, 5, 0, 1, 2);
    frente->addWidget(edDia, 5, 2);
    frente->addWidget(cbMes, 5, 3);
    frente->addWidget(edAno, 5, 4);
    frente->addWidget(cmbTipo, 6, 0, 1, 2);
    frente->addWidget(MemObs, 6, 2, 1, 3);
    auto* botoesFrente = new QHBoxLayout;
    botoesFrente->addWidget(btImprimir);
    botoesFrente->addWidget(btVerso);
    botoesFrente->addWidget(btObterDados);
    frente->addLayout(botoesFrente, 7, 0, 1, 5);
    principal->addWidget(PanelFrente);

    PanelVerso = new QWidget(this);
    auto* verso = new QVBoxLayout(PanelVerso);
    mVerso = new QPlainTextEdit(this);
    mVerso->setPlainText(QStringLiteral("Telefone:\nEndereço:"));
    btImprimirVerso = new QPushButton(QStringLiteral("Imprimir"), this);
    btFrente = new QPushButton(QStringLiteral("Frente"), this);
    verso->addWidget(mVerso);
    auto* botoesVerso = new QHBoxLayout;
    botoesVerso->addWidget(btImprimirVerso);
    botoesVerso->addWidget(btFrente);
    verso->addLayout(botoesVerso);
    principal->addWidget(PanelVerso);

    // The model is the only store of the accepted cheques until the confirmation; its parent, the
    // dialog, deletes it.
    CDSCheque = new QStandardItemModel(0, ccColunas, this);
    CDSCheque->setHorizontalHeaderLabels({QStringLiteral("Banco"), QStringLiteral("Agência"), QStringLiteral("Conta"),
                                          QStringLiteral("Cheque"), QStringLiteral("Data"), QStringLiteral("Valor"),
                                          QStringLiteral("Obs"), QStringLiteral("Tipo"), QStringLiteral("IDBANCO")});
    DBGrid1 = new QTableView(this);
    DBGrid1->setModel(CDSCheque);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    // These columns are hidden but still needed: btConfirmaClick reads the note, the type and the
    // bank ID from them.
    for (int c : {int(ccObs), int(ccTipo), int(ccIDBANCO)})
        DBGrid1->setColumnHidden(c, true);
    auto* lista = new QHBoxLayout;
    lista->addWidget(DBGrid1, 1);
    auto* botoesLista = new QVBoxLayout;
    btAdicionar = new QPushButton(QStringLiteral("&Adicionar"), this);
    btRemover = new QPushButton(QStringLiteral("&Remover"), this);
    botoesLista->addWidget(btAdicionar);
    botoesLista->addWidget(btRemover);
    botoesLista->addStretch();
    lista->addLayout(botoesLista);
    principal->addLayout(lista);

    auto* botoes = new QHBoxLayout;
    btConfirma = new QPushButton(QStringLiteral("&Confirma (F12)"), this);
    btCancela = new QPushButton(QStringLiteral("  Ca&ncela (ESC)"), this);
    botoes->addStretch();
    botoes->addWidget(btConfirma);
    botoes->addWidget(btCancela);
    principal->addLayout(botoes);
    // With autoDefault on, Enter would press the focused button; off, the key reaches
    // keyPressEvent, which moves the focus. The loop has to run after all buttons exist, because
    // findChildren sees only those already created.
    for (QPushButton* b : findChildren<QPushButton*>())
        b->setAutoDefault(false);

    ZIVoCHQ = new TZIVoCHQ(this);
    ZIVoCHQ->SetModelo(chqImpressoraComum);
    ZIVoCHQ->SetPorta(QStringLiteral("COM1"));
    ZIVoCHQ->Device()->SetHandShake(hsRTS_CTS);
    ZIVoExtenso = new TZIVoExtenso(this);
    // Singular and plural names of the currency and its cents, used to write the amount in words.
    ZIVoExtenso->SetStrMoeda(QStringLiteral("Real"));
    ZIVoExtenso->SetStrMoedas(QStringLiteral("Reais"));
    ZIVoExtenso->SetStrCentavo(QStringLiteral("Centavo"));
    ZIVoExtenso->SetStrCentavos(QStringLiteral("Centavos"));

    Liga(btAdicionar, &QPushButton::clicked, this, &TFCheques::btAdicionarClick);
    Liga(btRemover, &QPushButton::clicked, this, &TFCheques::btRemoverClick);
    Liga(btConfirma, &QPushButton::clicked, this, &TFCheques::btConfirmaClick);
    Liga(btCancela, &QPushButton::clicked, this, &QDialog::reject);
    Liga(botaoLocalizaCliente, &QPushButton::clicked, this, &TFCheques::botaoLocalizaClienteClick);
    Liga(btImprimir, &QPushButton::clicked, this, &TFCheques::btImprimirClick);
    Liga(btImprimirVerso, &QPushButton::clicked, this, &TFCheques::btImprimirVersoClick);
    Liga(btObterDados, &QPushButton::clicked, this, &TFCheques::btObterDadosClick);
    Liga(btVerso, &QPushButton::clicked, this, [this] {
        PanelVerso->show();
        PanelFrente->hide();
    });
    Liga(btFrente, &QPushButton::clicked, this, [this] {
        PanelFrente->show();
        PanelVerso->hide();
    });
    Liga(edBanco, &QLineEdit::editingFinished, this, &TFCheques::edBancoExit);
    Liga(edValor, &QLineEdit::editingFinished, this, &TFCheques::edValorExit);
    edValor->installEventFilter(this);

    // FormCreate
    PanelVerso->hide();
    // Today is proposed as the cheque's date; month() counts from 1 and the combo box from 0.
    const QDate hoje = Hoje();
    edDia->setText(QString::number(hoje.day()));
    cbMes->setCurrentIndex(hoje.month() - 1);
    edAno->setText(QString::number(hoje.year()));
    // A failure here is only logged, so the dialog still opens. Payee and city then stay empty,
    // and being read-only they cannot be typed in.
    try {
        // The payee and the city of the printed cheque: the company's.
        if (const std::optional<TEmpresaVO> empresa = TEmpresaController::PegaEmpresa(gConfiguracao.IdEmpresa)) {
            edFavorecido->setText(empresa->RazaoSocial);
            edCidade->setText(empresa->Cidade);
        }
    } catch (const std::exception& e) {
        qCWarning(lcCheques) << "empresa:" << e.what();
    }
}

TFCheques::~TFCheques() = default;

// Selecting the text lets the first key typed replace the proposed bank code.
void TFCheques::FormShow()
{
    edBanco->setFocus();
    edBanco->selectAll();
}

// An exception must not travel through Qt's event dispatch, so the whole body is guarded, as in
// eventFilter and keyPressEvent.
void TFCheques::showEvent(QShowEvent* Evento)
try {
    QDialog::showEvent(Evento);
    FormShow();
} catch (...) {
    FalhaNaEntrada();
}

// Text not in the list gives indexOf -1 and so month 0. The comparison respects case: "Janeiro" is
// 1, "janeiro" is 0.
int TFCheques::Mes() const { return int(Meses.indexOf(cbMes->currentText())) + 1; }

Currency TFCheques::Valor() const
{
    // The default passed is zero, the very value that btAdicionarClick and btImprimirClick refuse.
    return MoedaDigitadaDef(edValor->text(), Currency());
}

// Runs when the field is left or Enter is pressed. The code is normalised first, so the lookup and
// the field agree; an ID of 0 means that the bank is unknown.
void TFCheques::edBancoExit()
{
    edBanco->setText(Codigo3(edBanco->text()));
    Banco.Id = TBancoController::ConsultaIDBanco(edBanco->text());
    if (Banco.Id == 0)
        Avisa(QStringLiteral("Banco inválido!!!"), edBanco);
}

// Writes the amount in words over two labels, as on a cheque: what fits goes on the first, the
// rest on the second, and dashes fill the space left in front of the first part.
void TFCheques::edValorExit()
{
    try {
        ZIVoExtenso->SetValor(Valor().ToDouble());
    } catch (const std::exception& e) {
        qCWarning(lcCheques) << "extenso:" << e.what();
    }
    const QString w = u'(' + ZIVoExtenso->Texto().trimmed() + u')';
    const QFontMetrics medida(lExtenso1->font());
    const int largura = lExtenso1->width();
    // The break: the last blank before which the words fit the first line.
    int quebra = w.size();
    // Each pass steps back to the previous blank until the text before it fits. The test for
    // quebra > 0 also keeps lastIndexOf from receiving -1, which would restart the search from the
    // end.
    while (quebra > 0 && medida.horizontalAdvance(w.left(quebra)) > largura)
        quebra = w.lastIndexOf(u' ', quebra - 1);
    // No blank left gives -1, and left(-1) would return the whole text instead of none of it.
    if (quebra < 0)
        quebra = 0;
    const QString primeira = w.left(quebra);
    QString tracos;
    if (quebra < w.size()) {
        // Only a broken text is padded; words that fit on one line get no dashes.
        while (medida.horizontalAdvance(tracos + u'-' + primeira) < largura)
            tracos += u'-';
    }
    lExtenso1->setText(tracos + primeira);
    // The blank at the break is dropped. If "(Cem Reais e Dez Centavos)" breaks at position 10,
    // the lines are "(Cem Reais" and "e Dez Centavos)".
    lExtenso2->setText(quebra < w.size() ? w.mid(quebra + 1) : QString());
}

// Checks the fields one by one and stops at the first that fails, with a message and nothing
// added. Only when all pass does the cheque become a row of CDSCheque. The fields are not cleared,
// so the next cheque can start from the same data.
void TFCheques::btAdicionarClick()
{
    if (Mes() == 0)
        return Avisa(QStringLiteral("Mês inválido!"), cbMes);
    if (Valor() == Currency())
        return Avisa(QStringLiteral("Valor inválido!"), edValor);
    if (edBanco->text().trimmed().isEmpty())
        return Avisa(QStringLiteral("Banco inválido!"), edBanco);
    if (edAgencia->text().trimmed().isEmpty())
        return Avisa(QStringLiteral("Agencia inválida!"), edAgencia);
    if (edConta->text().trimmed().isEmpty())
        return Avisa(QStringLiteral("Conta inválida!"), edConta);
    if (edNumero->text().trimmed().isEmpty())
        return Avisa(QStringLiteral("Cheque inválido!"), edNumero);
    // Text that is not a number reads as 0, which QDate rejects as day or year, so one test covers
    // empty fields and impossible dates such as 31 Fevereiro.
    const QDate data(edAno->text().trimmed().toInt(), Mes(), edDia->text().trimmed().toInt());
    if (!data.isValid())
        return Avisa(QStringLiteral("Data Invalida!"), nullptr);
    // Each cheque is checked against its own bank code.
    edBanco->setText(Codigo3(edBanco->text()));
    // The lookup is repeated because Banco.Id may not match the field: it is reset after each
    // cheque, and the setText calls of btObterDadosClick do not emit editingFinished, so
    // edBancoExit has not run.
    Banco.Id = TBancoController::ConsultaIDBanco(edBanco->text());
    if (Banco.Id == 0)
        return Avisa(QStringLiteral("Banco inválido!!!"), edBanco);
    QList<QStandardItem*> linha;
    for (int c = 0; c < ccColunas; ++c)
        linha << new QStandardItem;
    linha[ccBanco]->setText(edBanco->text());
    linha[ccAgencia]->setText(edAgencia->text().left(10));
    linha[ccConta]->setText(edConta->text().left(30));
    linha[ccCheque]->setText(edNumero->text().left(30));
    // Kept as a QDate, not as text, so that btConfirmaClick can format it for the database without
    // parsing what the grid shows.
    linha[ccData]->setData(data, Qt::EditRole);
    linha[ccValor]->setText(FormatCurr(QStringLiteral("#,###.00"), Valor()));
    // The text above is only for display. Total and btConfirmaClick read this exact form, so
    // thousands separators never need to be parsed.
    linha[ccValor]->setData(QVariant::fromValue(Valor().ToString()), Qt::UserRole);
    linha[ccObs]->setText(MemObs->toPlainText().left(256));
    // Keeps just the letter in front: "N - Normal" is stored as "N" and "P - Pré Datado" as "P".
    // New entries in the box must start with a distinct letter.
    linha[ccTipo]->setText(cmbTipo->currentText().left(1));
    linha[ccIDBANCO]->setText(QString::number(Banco.Id));
    // The model takes ownership of the items from here on.
    CDSCheque->appendRow(linha);
    Banco.Id = 0;
}

void TFCheques::btRemoverClick()
{
    // With no current row the index is invalid and nothing is removed.
    const QModelIndex atual = DBGrid1->currentIndex();
    if (atual.isValid())
        CDSCheque->removeRow(atual.row());
}

// Sums the exact amounts of the rows; an empty list gives zero. A cheque typed but not yet added
// does not count.
Currency TFCheques::Total() const
{
    Currency soma;
    for (int i = 0; i < CDSCheque->rowCount(); ++i)
        soma += Currency::FromString(CDSCheque->item(i, ccValor)->data(Qt::UserRole).toString());
    return soma;
}

void TFCheques::btConfirmaClick()
{
    // A sale that already has a customer skips ClienteDaVenda. Otherwise that call tries to find
    // one from the document given on the sale, and the user is asked to choose only if it fails.
    if (gVendaCabecalho.IdCliente <= 0 && !ClienteDaVenda())
        return Avisa(QStringLiteral("Escolha um cliente para o Cheque!"), botaoLocalizaCliente);
    // The payment is taken with its cheques: the one typed and not yet added goes into
    // the list (with the checks of "Adicionar"); no cheque, no confirmation.
    if (CDSCheque->rowCount() == 0)
        btAdicionarClick();
    // Still empty means that btAdicionarClick refused the fields and has already shown its
    // message, so the dialog stays open for correction.
    if (CDSCheque->rowCount() == 0)
        return;
    QList<TChequeClienteVO> lista;
    for (int i = 0; i < CDSCheque->rowCount(); ++i) {
        TChequeClienteVO c;
        c.IdEcfMovimento = gVendaCabecalho.IdMovimento;
        c.IdCliente = gVendaCabecalho.IdCliente;
        c.IdEcfVendaCabecalho = IdVenda;
        // The date goes as year-month-day text, whatever format the grid displays.
        c.DataCheque = CDSCheque->item(i, ccData)->data(Qt::EditRole).toDate().toString(QStringLiteral("yyyy-MM-dd"));
        c.NumeroCheque = StrToInt(CDSCheque->item(i, ccCheque)->text().trimmed());
        c.ValorCheque = Currency::FromString(CDSCheque->item(i, ccValor)->data(Qt::UserRole).toString());
        c.Agencia = CDSCheque->item(i, ccAgencia)->text();
        c.Conta = CDSCheque->item(i, ccConta)->text();
        c.IdBanco = CDSCheque->item(i, ccIDBANCO)->text().toInt();
        c.Observacoes = CDSCheque->item(i, ccObs)->text();
        c.TipoCheque = CDSCheque->item(i, ccTipo)->text();
        lista << c;
    }
    if (TChequeController::IncluirCheque(lista, &FGravados))
        FGravado = true;
    // The dialog closes whether or not the cheques were stored, so the caller must look at the
    // result: Accepted only after a successful IncluirCheque.
    done(FGravado ? QDialog::Accepted : QDialog::Rejected);
}

// Gives the sale a customer from the document and name it already carries. False when there is no
// document or no customer ID was obtained; the sale is then left unchanged.
bool TFCheques::ClienteDaVenda()
{
    const QString documento = gVendaCabecalho.CPFouCNPJCliente.trimmed();
    if (documento.isEmpty())
        return false;
    // The address typed with F1 goes along when the identification is this sale's.
    const QString endereco = gCliente && gCliente->CpfOuCnpj.trimmed() == documento ? gCliente->Logradouro : QString();
    const int id = TClienteController::ClienteDoCaixa(documento, gVendaCabecalho.NomeCliente, endereco);
    if (id <= 0)
        return false;
    // The stored sale is changed before the copies in memory. If this call raises, IdCliente keeps
    // its old value and the next confirmation tries again.
    TVendaController::AlteraClienteNaVenda(gVendaCabecalho.Id, id, documento, gVendaCabecalho.NomeCliente);
    gVendaCabecalho.IdCliente = id;
    // The identified customer receives the ID only when its document is the sale's; another
    // person's data must not be linked to it.
    if (gCliente && gCliente->CpfOuCnpj.trimmed() == documento)
        gCliente->Id = id;
    return true;
}

void TFCheques::botaoLocalizaClienteClick() { IdentificaClienteVenda(editNome, editCPF); }

// Prints the cheque in the fields, which need not have been added to the list. Bank, branch,
// account and number are not checked here, only the month and the amount.
void TFCheques::btImprimirClick()
{
    if (Mes() == 0)
        return Avisa(QStringLiteral("Mês inválido!"), cbMes);
    if (Valor() == Currency())
        return Avisa(QStringLiteral("Valor inválido!"), edValor);
    bool numero = false;
    int ano = edAno->text().trimmed().toInt(&numero);
    // A year or day that is not a number falls back to today's, whereas btAdicionarClick refuses
    // it.
    if (!numero)
        ano = Hoje().year();
    int dia = edDia->text().trimmed().toInt(&numero);
    if (!numero)
        dia = Hoje().day();
    const QDate data(ano, Mes(), dia);
    // The fields are handed to the printer component only once it reports a cheque in place;
    // otherwise the user is told and can press the button again.
    if (ZIVoCHQ->ChequePronto()) {
        ZIVoCHQ->SetBanco(edBanco->text());
        ZIVoCHQ->SetValor(Valor().ToDouble());
        ZIVoCHQ->SetData(QDateTime(data, QTime(0, 0)));
        ZIVoCHQ->SetFavorecido(edFavorecido->text());
        ZIVoCHQ->SetCidade(edCidade->text());
        ZIVoCHQ->ImprimirCheque();
    } else {
        Avisa(QStringLiteral("Cheque não está posicionado na Impressora!"), btImprimir);
    }
}

// Each line of the text box becomes one entry of the list to print.
void TFCheques::btImprimirVersoClick() { ZIVoCHQ->ImprimirVerso(mVerso->toPlainText().split(u'\n')); }

void TFCheques::btObterDadosClick()
{
    QString leitura;
    if (!Dialogs::InputQuery(QStringLiteral("Leitura Otica do Cheque"), QStringLiteral("Passe o Cheque no Leitor"), leitura))
        return;
    // Only the digits count, so separators and other symbols in the reading do not shift the
    // positions used below.
    QString d;
    for (const QChar c : leitura)
        if (c.isDigit())
            d += c;
    // The last digit used is at position 28, so 29 are required; a shorter reading leaves the
    // fields as they were.
    if (d.size() < 29)
        return;
    // Cuts by fixed positions, leaving out 7 to 10 and 17 to 20. The digits 001 1234 0000 000123
    // 0000 0045678 9 give bank 001, branch 1234, cheque 000123 and account 0045678-9.
    edBanco->setText(d.mid(0, 3));
    edAgencia->setText(d.mid(3, 4));
    edNumero->setText(d.mid(11, 6));
    edConta->setText(d.mid(21, 7) + u'-' + d.mid(28, 1));
}

bool TFCheques::eventFilter(QObject* Objeto, QEvent* Evento)
try {
    if (Objeto == edValor && Evento->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(Evento)->text() == QLatin1String(".")) {
        // A typed point enters the amount as a comma. Returning true stops the key there;
        // otherwise the field would insert the point as well.
        edValor->insert(QStringLiteral(","));
        return true;
    }
    return QDialog::eventFilter(Objeto, Evento);
} catch (...) {
    FalhaNaEntrada();
    // After a failure the event counts as handled and goes no further.
    return true;
}

void TFCheques::keyPressEvent(QKeyEvent* Evento)
try {
    switch (Evento->key()) {
    case Qt::Key_Escape:
        // The keys click the buttons instead of calling the slots, so keyboard and mouse take the
        // same path and a disabled button stays without effect.
        btCancela->click();
        return;
    case Qt::Key_F12:
        btConfirma->click();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter walks through the fields like Tab. It is caught before QDialog, whose own handling
        // of the key looks for a default button.
        focusNextChild();
        return;
    default:
        QDialog::keyPressEvent(Evento);
    }
} catch (...) {
    FalhaNaEntrada();
}
