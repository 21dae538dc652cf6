/*
 * Runs the item entry of a sale screen: it builds the window, turns a typed code into a product,
 * stores each item and redraws the grid and the total from the stored rows. Keys of the code field
 * pass through eventFilter to eCodigoKeyDown and eCodigoKeyPress; Enter opens a header when none
 * is open, and otherwise sells the code through vendeitem, VendeProduto and insereitem. FProduto
 * carries the product found from one step to the next. FIdCabecalho, 0 while no sale is open, must
 * be current before items are read or stored, because ImprimeCabecalhoBobina rebuilds FItens,
 * FItem and FTotal from that header's rows.
 */
#include "uNFCe.h"

#include "Biblioteca.h"
#include "Caminhos.h"
#include "ConfiguracaoVO.h"
#include "ConsultaBanco.h"
#include "Dialogs.h"
#include "Exception.h"
#include "Formatacao.h"
#include "Globais.h"
#include "ProdutoController.h"
#include "Relogio.h"
#include "UImportaProduto.h"
#include "instore/ZIVoInStore.h"
#include "ZIVoNFe.h"
#include "danfe/ZIVoNFeDANFeESCPOS.h"
#include "ufrmStatus.h"
#include "EntradaQt.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

using ConsultaBanco::Executa;

namespace {

// The field has to be a direct child of the form, since LimparEdit clears just those.
QLineEdit* Campo(QWidget* Dono, const char* Nome, bool SomenteLeitura = false)
{
    auto* e = new QLineEdit(Dono);
    e->setObjectName(QLatin1String(Nome));
    e->setReadOnly(SomenteLeitura);
    return e;
}

QPushButton* Botao(QWidget* Dono, const char* Nome, const QString& Texto)
{
    auto* b = new QPushButton(Texto, Dono);
    b->setObjectName(QLatin1String(Nome));
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter in a field such as
    // eQuantidade would then click one of them.
    b->setAutoDefault(false);
    return b;
}

QPlainTextEdit* Memo(QTabWidget* Abas, const char* Nome, const QString& Aba)
{
    auto* m = new QPlainTextEdit(Abas);
    m->setObjectName(QLatin1String(Nome));
    Abas->addTab(m, Aba);
    return m;
}

// An empty text is not a number here, so callers may index the text after a true result.
bool SoDigitos(const QString& Texto) { return !Texto.isEmpty() && Biblioteca::ApenasDigitos(Texto) == Texto; }

// A quantity typed by the operator, ',' or '.' as decimal separator; false when it is no number.
bool LeQuantidade(const QString& Texto, double& Valor)
{
    QString t = Texto.trimmed();
    // "1,5" reads as 1.5, but "1.234,5" turns into "1.234.5" and is refused, so thousands
    // separators are not accepted.
    t.replace(u',', u'.');
    bool ok = false;
    // A text that fails leaves 0 in Valor and not its former content, so the result has to be
    // checked before Valor is used.
    Valor = t.toDouble(&ok);
    return ok;
}

QString Quantidade(double Valor) { return Biblioteca::FormataQuantidadeValor(QStringLiteral("Q"), Valor); }
QString ValorTexto(double Valor) { return Biblioteca::FormataQuantidadeValor(QStringLiteral("V"), Valor); }

// The order is that of the grid's columns; the header labels and the cell texts in
// ImprimeCabecalhoBobina follow it, and cColunas, kept last, is their count.
enum { cItem, cGTIN, cDescricao, cQtde, cUnitario, cTotal, cColunas };

}  // namespace

TFormNFCe::TFormNFCe(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("FormNFCe"));
    setWindowTitle(QStringLiteral("NFCe"));
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);

    eCodigo = Campo(this, "eCodigo");
    eQuantidade = Campo(this, "eQuantidade");
    eUnitario = Campo(this, "eUnitario", true);
    ETotalItem = Campo(this, "ETotalItem", true);
    eTotal = Campo(this, "eTotal", true);
    eNumNota = Campo(this, "eNumNota");
    labelDescricaoProduto = new QLabel(this);
    labelDescricaoProduto->setObjectName(QStringLiteral("labelDescricaoProduto"));
    lbCliente = new QLabel(QStringLiteral("..."), this);
    lbCliente->setObjectName(QStringLiteral("lbCliente"));
    lbCPF_CNPJ = new QLabel(QStringLiteral("..."), this);
    lbCPF_CNPJ->setObjectName(QStringLiteral("lbCPF_CNPJ"));
    lbEndereco = new QLabel(QStringLiteral("..."), this);
    lbEndereco->setObjectName(QStringLiteral("lbEndereco"));

    DBGrid1 = new QTableWidget(0, cColunas, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("Item"), QStringLiteral("GTIN"), QStringLiteral("Descrição"),
                                        QStringLiteral("Qtde"), QStringLiteral("Unitário"), QStringLiteral("Total")});
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);

    btClose = Botao(this, "btClose", QStringLiteral("Sair"));
    BitBtn2 = Botao(this, "BitBtn2", QStringLiteral("&Emitir NFC-e"));
    btn2 = Botao(this, "btn2", QStringLiteral("Retirar Item"));
    Button1 = Botao(this, "Button1", QStringLiteral("Status"));
    BitBtn1 = Botao(this, "BitBtn1", QString());
    btn1 = Botao(this, "btn1", QString());
    BitBtn1->hide();
    btn1->hide();

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    MemoResp = Memo(PageControl1, "MemoResp", QStringLiteral("Respostas"));
    WBResposta = new QTextBrowser(PageControl1);
    WBResposta->setObjectName(QStringLiteral("WBResposta"));
    // A click on a link in the answer must not make the browser load another page over it.
    WBResposta->setOpenLinks(false);
    PageControl1->addTab(WBResposta, QStringLiteral("XML Resposta"));
    MemoLog = Memo(PageControl1, "MemoLog", QStringLiteral("Log"));
    MemoNFe = Memo(PageControl1, "MemoNFe", QStringLiteral("NFe"));
    memoRespWS = Memo(PageControl1, "memoRespWS", QStringLiteral("Retorno Completo WS"));
    MemoDados = Memo(PageControl1, "MemoDados", QStringLiteral("Dados"));
    MemoRetornoConsulta = Memo(PageControl1, "MemoRetornoConsulta", QStringLiteral("RetornoConsulta NFe 2.01"));

    auto* grade = new QGridLayout;
    const auto rotulo = [&](const QString& Texto, int Linha, int Coluna) {
        grade->addWidget(new QLabel(Texto, this), Linha, Coluna);
    };
    rotulo(QStringLiteral("Código"), 0, 0);
    grade->addWidget(eCodigo, 0, 1);
    rotulo(QStringLiteral("Quantidade"), 0, 2);
    grade->addWidget(eQuantidade, 0, 3);
    rotulo(QStringLiteral("Unitário"), 1, 0);
    grade->addWidget(eUnitario, 1, 1);
    rotulo(QStringLiteral("Total Item"), 1, 2);
    grade->addWidget(ETotalItem, 1, 3);
    grade->addWidget(labelDescricaoProduto, 2, 0, 1, 4);
    rotulo(QStringLiteral("Numero Nota"), 3, 0);
    grade->addWidget(eNumNota, 3, 1);
    rotulo(QStringLiteral("Total"), 3, 2);
    grade->addWidget(eTotal, 3, 3);
    grade->addWidget(lbCliente, 4, 0, 1, 2);
    grade->addWidget(lbCPF_CNPJ, 4, 2, 1, 2);
    grade->addWidget(lbEndereco, 5, 0, 1, 4);
    auto* botoes = new QHBoxLayout;
    for (QPushButton* b : {BitBtn2, btn2, Button1, btClose, BitBtn1, btn1})
        botoes->addWidget(b);
    auto* l = new QVBoxLayout(this);
    l->addLayout(grade);
    l->addWidget(DBGrid1, 1);
    l->addLayout(botoes);
    l->addWidget(PageControl1, 1);
    resize(800, 640);

    ZIVoInStore1 = new TZIVoInStore(this);
    ZIVoNFe1 = new TZIVoNFe(this);
    ZIVoNFeDANFeESCPOS1 = new TZIVoNFeDANFeESCPOS(this);
    // The callback holds this form, so the destructor takes it away again.
    ZIVoNFe1->OnStatusChange = [this] { ZIVoNFe1StatusChange(); };
    // These settings are in place before the window is first shown, which is when FormShow calls
    // configuraNfe.
    TConfiguracoesNFe& c = ZIVoNFe1->Configuracoes();
    c.Geral().SetSSLLib(libCapicom);
    c.Geral().SetFormatoAlerta(QStringLiteral("TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%."));
    c.Geral().ValidarDigest = false;
    c.Geral().SetModeloDF(moNFCe);
    c.Geral().VersaoQRCode = veqr000;
    const QString retorno = CaminhoLocal(QStringLiteral("C:\\YELVORN\\Retorno\\"));
    c.Arquivos().SetPathSalvar(retorno);
    c.Arquivos().PathNFe = retorno;
    c.Arquivos().PathInu = retorno;
    c.Arquivos().SetPathSchemas(CaminhoLocal(QStringLiteral("C:\\YELVORN\\Schemas\\ve310\\")));
    c.WebServices().SetUF(QStringLiteral("AM"));
    c.WebServices().AguardarConsultaRet = 15000;
    c.WebServices().AjustaAguardaConsultaRet = true;
    c.WebServices().QuebradeLinha = QStringLiteral("|");
    c.RespTec().IdCSRT = 0;

    Liga(btClose, &QPushButton::clicked, this, &TFormNFCe::btCloseClick);
    Liga(BitBtn2, &QPushButton::clicked, this, &TFormNFCe::BitBtn2Click);
    Liga(btn2, &QPushButton::clicked, this, &TFormNFCe::btn2Click);
    Liga(Button1, &QPushButton::clicked, this, &TFormNFCe::Button1Click);
    Liga(btn1, &QPushButton::clicked, this, &TFormNFCe::btn1Click);
    Liga(BitBtn1, &QPushButton::clicked, this, &TFormNFCe::BitBtn1Click);
    // eventFilter tells the two fields apart by pointer, so they are watched only once both exist.
    eCodigo->installEventFilter(this);
    eQuantidade->installEventFilter(this);

    FormNFCe = this;
}

TFormNFCe::~TFormNFCe()
{
    // The component is a child of the form and is deleted after this body has run; a status change
    // in between would otherwise call into a form already partly destroyed.
    ZIVoNFe1->OnStatusChange = nullptr;
    // Another instance may have put itself into the pointer since, and that one has to stay
    // reachable.
    if (FormNFCe == this)
        FormNFCe = nullptr;
}

// Runs again whenever the window is shown anew, so FormShow must cope with being repeated.
// Exceptions are caught here because they must not travel through Qt's event loop.
void TFormNFCe::showEvent(QShowEvent* Evento)
try {
    QDialog::showEvent(Evento);
    FormShow();
} catch (...) {
    FalhaNaEntrada();
}

// Returning true swallows the event, returning false lets the field handle it as usual. Only key
// presses of eCodigo are ever swallowed by design; an exception also ends the event here.
bool TFormNFCe::eventFilter(QObject* Objeto, QEvent* Evento)
try {
    // The quantity is corrected as the focus leaves, but the event still goes on, as the line edit
    // needs it for its own focus handling.
    if (Objeto == eQuantidade && Evento->type() == QEvent::FocusOut) {
        eQuantidadeExit();
        return false;
    }
    if (Objeto != eCodigo || Evento->type() != QEvent::KeyPress)
        return QDialog::eventFilter(Objeto, Evento);
    auto* k = static_cast<QKeyEvent*>(Evento);
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
        eCodigoKeyDown(k->key());
        // KeyDown goes first because it may sell the item and clear the code; the '\r' then finds
        // the field empty and moves the focus on. After a refused code the text is still there and
        // the focus stays.
        QChar tecla(u'\r');
        eCodigoKeyPress(tecla);
        return true;
    }
    const QString texto = k->text();
    // Arrow and function keys carry no text and go to the field untouched.
    if (texto.size() != 1)
        return false;
    QChar tecla = texto.at(0);
    eCodigoKeyPress(tecla);
    // An unchanged character, Backspace included, is left for the field to process itself.
    if (tecla == texto.at(0))
        return false;
    // A replaced character, such as ',' for '.', is inserted at the cursor by hand and the
    // original key is swallowed. A null character means the handler has used the key up.
    if (!tecla.isNull())
        eCodigo->insert(QString(tecla));
    return true;
} catch (...) {
    FalhaNaEntrada();
    return true;
}

// The order matters: LimparEdit empties the fields first, since VerificaVendaAndamento then fills
// the total, and the note number can only be written once that call has set FIdCabecalho.
void TFormNFCe::FormShow()
{
    LimparEdit();
    configuraNfe();
    VerificaVendaAndamento();
    eCodigo->setFocus();
    gMenuAberto = false;
    // With no open sale this shows "0", which iniciaVenda reads as a request for the next free
    // number.
    eNumNota->setText(QString::number(FIdCabecalho));
    if (eQuantidade->text().isEmpty())
        eQuantidade->setText(QStringLiteral("1"));
}

// Covers the read-only fields too, so the total must be computed again afterwards.
void TFormNFCe::LimparEdit()
{
    for (QLineEdit* e : findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly))
        e->clear();
}

// Takes the open header with the lowest ID when there are several. The items are reloaded in
// either case, so that without an open sale the grid and the total end up empty.
void TFormNFCe::VerificaVendaAndamento()
{
    QSqlQuery q(ConsultaBanco::Local());
    Executa(q, QStringLiteral("select ID from nfce_cabecalho where STATUS_VENDA = 'A' order by ID"));
    if (q.next()) {
        FIdCabecalho = q.value(0).toInt();
    } else {
        FIdCabecalho = 0;
        FItem = 0;
    }
    q.finish();
    ImprimeCabecalhoBobina(QString::number(FIdCabecalho));
}

// The argument is ignored: the rows read are those of FIdCabecalho, which the caller has to set
// beforehand. Besides redrawing, this is the step that brings FItens, FItem and FTotal in line
// with the database, so it follows each change to the items.
void TFormNFCe::ImprimeCabecalhoBobina(const QString&)
{
    FItens.clear();
    QSqlQuery q(ConsultaBanco::Local());
    // Set before the query runs, so that the driver can deliver amounts as text and VALOR_TOTAL
    // does not have to pass through a double.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    Executa(q,
            QStringLiteral("select ID, ID_PRODUTO, GTIN, DESCRICAO, QTDE, NCM, UNIDADE, VALOR_UNITARIO, VALOR_TOTAL, "
                           "ALIQUOTA, NITEM, TOTALIZADOR_PARCIAL, TAXA_ICMS from nfce_detalhe "
                           "where ID_NFCE_CABECALHO = ? order by NITEM, ID"),
            {FIdCabecalho});
    while (q.next()) {
        TItemNFCe i;
        i.Id = q.value(0).toInt();
        i.IdProduto = q.value(1).toInt();
        i.GTIN = ConsultaBanco::Texto(q.value(2));
        i.Descricao = ConsultaBanco::Texto(q.value(3));
        i.Qtde = ConsultaBanco::Numero(q.value(4));
        i.NCM = ConsultaBanco::Texto(q.value(5));
        i.Unidade = ConsultaBanco::Texto(q.value(6));
        i.ValorUnitario = ConsultaBanco::Numero(q.value(7));
        i.ValorTotal = ConsultaBanco::Moeda(q.value(8));
        i.Aliquota = ConsultaBanco::Texto(q.value(9)).trimmed();
        i.NItem = q.value(10).toInt();
        i.TotalizadorParcial = ConsultaBanco::Texto(q.value(11));
        i.TaxaIcms = ConsultaBanco::Numero(q.value(12));
        FItens << i;
    }
    // Works because the rows are sorted by NITEM. With items 1, 2 and 3 stored, removing 2 leaves
    // a gap and the next item is 4; removing 3 makes the next item 3 again.
    FItem = FItens.isEmpty() ? 0 : FItens.last().NItem;

    // One row per entry of FItens in the same order; btn2Click relies on that to find the item of
    // the selected row.
    DBGrid1->setRowCount(int(FItens.size()));
    for (int l = 0; l < FItens.size(); ++l) {
        const TItemNFCe& i = FItens.at(l);
        const QStringList celulas{QString::number(i.NItem), i.GTIN, i.Descricao, Quantidade(i.Qtde),
                                  ValorTexto(i.ValorUnitario), FormatCurr(QStringLiteral("0.00"), i.ValorTotal)};
        for (int c = 0; c < cColunas; ++c)
            DBGrid1->setItem(l, c, new QTableWidgetItem(celulas.at(c)));
    }
    // The newest item becomes the current row, so "Retirar Item" takes that one unless the
    // operator picks another.
    if (!FItens.isEmpty())
        DBGrid1->selectRow(int(FItens.size()) - 1);
    Calcula();
}

// Sums from zero on each call and not by adding the last item, so a removed item drops out by
// itself.
void TFormNFCe::Calcula()
{
    FTotal = Currency();
    for (const TItemNFCe& i : FItens)
        FTotal += i.ValorTotal;
    eTotal->setText(FormatCurr(QStringLiteral("0.00"), FTotal));
}

// Reports failure only through FIdCabecalho being 0, which the caller must check; errors raised in
// the block are not passed on.
void TFormNFCe::iniciaVenda()
{
    const QString numero = eNumNota->text().trimmed();
    try {
        ConsultaBanco::TTransacao t(ConsultaBanco::Local());
        QSqlQuery q(ConsultaBanco::Local());
        int id = 0;
        if (numero.isEmpty() || numero == QLatin1String("0")) {
            // The highest ID plus one: 42 after 41, and 1 for an empty table, where max gives NULL
            // and coalesce turns it into 0.
            Executa(q, QStringLiteral("select coalesce(max(ID), 0) + 1 from nfce_cabecalho"));
            id = q.next() ? q.value(0).toInt() : 1;
        } else {
            bool ok = false;
            // A number typed by the operator becomes the header's ID itself. Letters, zero,
            // negatives and values beyond an int are refused.
            id = numero.toInt(&ok);
            if (!ok || id <= 0)
                throw Exception(QStringLiteral("Número inválido: ") + numero);
        }
        Executa(q,
                QStringLiteral("insert into nfce_cabecalho (ID, STATUS_VENDA, DATA_VENDA, NUM_NOTA) values (?, 'A', ?, ?)"),
                {id, Hoje(), QString::number(id)});
        t.Confirma();
        // Set only after the confirmation, so the field does not name a header that was rolled
        // back.
        FIdCabecalho = id;
        FItem = 0;
    } catch (const std::exception&) {
        FIdCabecalho = 0;
    }
}

void TFormNFCe::eCodigoKeyDown(int Tecla)
{
    if ((Tecla != Qt::Key_Return && Tecla != Qt::Key_Enter) || eCodigo->text().trimmed().isEmpty())
        return;
    // Reads the open header again before each sale, so that a header closed or opened since the
    // last key is noticed, and FItem is taken from the stored rows.
    VerificaVendaAndamento();
    if (FIdCabecalho == 0) {
        iniciaVenda();
        if (FIdCabecalho == 0)
            Dialogs::Erro(QStringLiteral("Não foi possível abrir a NFC-e número %1.").arg(eNumNota->text().trimmed()));
        // This Enter has only opened the header. The code stays in the field, and the next Enter
        // sells it.
        return;
    }
    vendeitem();
}

// Tecla goes in as the typed character and comes back as what should be inserted; a null character
// tells eventFilter that nothing is left to insert.
void TFormNFCe::eCodigoKeyPress(QChar& Tecla)
{
    if (Tecla == u'.') {
        Tecla = u',';
    } else if (Tecla == u'*') {
        // The text before '*' is a quantity: typing "3*" moves 3 to eQuantidade and empties the
        // field for the product code. The accepted range, above 0 and up to 9999, is the one
        // eQuantidadeExit applies.
        Tecla = QChar();
        double q = 0;
        if (LeQuantidade(eCodigo->text(), q) && q > 0 && q <= 9999) {
            eQuantidade->setText(eCodigo->text().trimmed());
            eCodigo->clear();
        } else {
            Dialogs::Mensagem(QStringLiteral("Quantidade inválida."), QStringLiteral("Erro"), Dialogs::icErro);
            eCodigo->clear();
            eQuantidade->setText(QStringLiteral("1"));
        }
    } else if (Tecla == u'\r') {
        // By now KeyDown has already handled a code, so an empty field means there was none or it
        // has just been sold.
        if (eCodigo->text().trimmed().isEmpty())
            focusNextChild();
        Tecla = QChar();
    }
}

// Falls back to "1" without a message, unlike the '*' entry, because it runs while the focus is
// already moving away.
void TFormNFCe::eQuantidadeExit()
{
    double q = 0;
    if (!LeQuantidade(eQuantidade->text(), q) || q <= 0 || q > 9999)
        eQuantidade->setText(QStringLiteral("1"));
}

// A failed look-up counts as "not found". FProduto is overwritten by each attempt, so after a miss
// it is a blank product with Id 0 and not the previous item's.
bool TFormNFCe::ConsultaProduto(const QString& Codigo, int Tipo)
{
    try {
        FProduto = TProdutoController::Consulta(Codigo, Tipo).value_or(TProdutoVO());
    } catch (const std::exception&) {
        FProduto = TProdutoVO();
    }
    return FProduto.Id != 0;
}

// Tries the look-ups from the most specific to the broadest and stops at the first hit, leaving
// the product in FProduto and a scale label's weight or total in ZIVoInStore1. A code made of
// digits never opens the look-up window.
bool TFormNFCe::DesmembraCodigoDigitado(const QString& CodigoDeBarraOuDescricaoOuIdProduto)
{
    const QString& codigo = CodigoDeBarraOuDescricaoOuIdProduto;
    // vendeitem reads Peso and Total after this method, and values left from the previous label
    // would otherwise set the quantity of an ordinary product.
    ZIVoInStore1->ZerarDados();
    const bool digitos = SoDigitos(codigo);
    if (digitos && (codigo.size() == 13 || codigo.size() == 14)) {
        const QString prefixo = gConfiguracao.BalancaIdentificadorBalanca;
        // Only the first character of the configured prefix is compared: with a prefix starting
        // with "2", any 13-digit code starting with 2 is first tried as a scale label. The test
        // for an empty prefix must come before at(0).
        if (codigo.size() == 13 && !prefixo.isEmpty() && codigo.at(0) == prefixo.at(0)) {
            try {
                ZIVoInStore1->SetCodificacao(gConfiguracao.BalancaTipoConfiguracaoBalanca.trimmed());
                ZIVoInStore1->Desmembrar(codigo.trimmed());
                if (ConsultaProduto(ZIVoInStore1->Codigo(), 1))
                    return true;
            } catch (const std::exception&) {
            }
            // The code looked like a label but gave no product, so whatever was split out of it is
            // dropped before it is tried as an ordinary code.
            ZIVoInStore1->ZerarDados();
        }
        if (ConsultaProduto(codigo, 2))
            return true;
    }
    if (ConsultaProduto(codigo, 3))
        return true;
    if (digitos) {
        if (ConsultaProduto(codigo.left(14), 4))
            return true;
        MensagemDeProdutoNaoEncontrado();
        return false;
    }
    // The look-up writes the GTIN of the product chosen into the code field.
    {
        TFImportaProduto d(this);
        d.EditLocaliza->setText(codigo);
        d.QuemChamou = QStringLiteral("NFCE");
        Dialogs::Executa(d);
    }
    // Reads the field and not codigo, as the choice arrives there. If the window was closed
    // without one, the field still holds the typed description, which is not all digits, and the
    // code counts as not found.
    const QString escolhido = eCodigo->text().trimmed();
    if (SoDigitos(escolhido) && (ConsultaProduto(escolhido, 2) || ConsultaProduto(escolhido.left(14), 4)))
        return true;
    MensagemDeProdutoNaoEncontrado();
    return false;
}

void TFormNFCe::MensagemDeProdutoNaoEncontrado()
{
    Dialogs::Informacao(QStringLiteral("Código não encontrado."));
    eUnitario->setText(QStringLiteral("0"));
    ETotalItem->setText(QStringLiteral("0"));
    eQuantidade->setText(QStringLiteral("1"));
    labelDescricaoProduto->clear();
    eCodigo->setFocus();
    // Leaves the refused code selected, so that the next scan or typing replaces it.
    eCodigo->selectAll();
}

bool TFormNFCe::ItensTravados()
{
    // An empty key means that no send is stored for this sale. The sale number is tested first, so
    // nothing is looked up when no sale is open.
    if (FIdCabecalho <= 0 || LeEnvioGuardado(FIdCabecalho).Chave.isEmpty())
        return false;
    Dialogs::Informacao(QStringLiteral("A NFC-e %1 já foi enviada à SEFAZ e aguarda a sua situação: emita-a "
                                       "novamente antes de alterar os itens.")
                            .arg(FIdCabecalho));
    return true;
}

// Decides the quantity and whether the sale is allowed, then leaves pricing and storing to
// VendeProduto. Each refusal returns before anything is written.
void TFormNFCe::vendeitem()
{
    if (ItensTravados())
        return;
    const QString codigo = eCodigo->text().trimmed();
    if (codigo.isEmpty() || !DesmembraCodigoDigitado(codigo))
        return;
    // Also keeps the division by ValorVenda further down from meeting a zero price.
    if (FProduto.ValorVenda <= 0) {
        Dialogs::Informacao(QStringLiteral("Produto não pode ser vendido com valor Zerado ou negativo!"));
        eCodigo->setFocus();
        eCodigo->selectAll();
        return;
    }
    double quantidade = 0;
    if (!LeQuantidade(eQuantidade->text(), quantidade) || quantidade <= 0)
        quantidade = 1;
    // A scale label overrides the typed quantity, and its total, tested last, overrides its
    // weight.
    if (ZIVoInStore1->Peso() > 0)
        quantidade = ZIVoInStore1->Peso();
    // The quantity follows from the price on the label: a total of 12.50 at 25.00 per unit gives
    // 0.5. Passing it through the "Q" format cuts the quotient to the decimals shown on screen, so
    // that the stored and the displayed quantity agree.
    if (ZIVoInStore1->Total() > 0)
        LeQuantidade(Quantidade(ZIVoInStore1->Total() / FProduto.ValorVenda), quantidade);

    // Only the exact text "NAO" turns the stock check on; an empty or other setting sells
    // regardless of stock.
    if (gConfiguracao.VENDA_ESTOQUE_ZERADO != QLatin1String("NAO")) {
        VendeProduto(quantidade);
        return;
    }
    // Selling the last of the stock is allowed: 5 in stock and 5 sold leaves 0, while 5.5 would
    // leave -0.5 and is refused.
    if (FProduto.QtdeEstoque - quantidade < 0) {
        Dialogs::Informacao(QStringLiteral("Código não encontrado ou Estoque Baixo."));
        eCodigo->setFocus();
        eCodigo->selectAll();
        return;
    }
    VendeProduto(quantidade);
}

void TFormNFCe::VendeProduto(double Quantidade)
{
    // The cast drops the decimals, so 2.0 equals 2 and passes while 1.5 becomes 1 and is refused.
    // Products not marked "N" accept any fraction.
    if (FProduto.PodeFracionarUnidade == QLatin1String("N") && Quantidade != double(qint64(Quantidade))) {
        Dialogs::Informacao(QStringLiteral("Produto não pode ser vendido com quantidade fracionada."));
        eUnitario->setText(QStringLiteral("0"));
        ETotalItem->setText(QStringLiteral("0"));
        eQuantidade->setText(QStringLiteral("1"));
        labelDescricaoProduto->clear();
        eCodigo->clear();
        eCodigo->setFocus();
        ImprimeCabecalhoBobina();
        return;
    }
    eUnitario->setText(ValorTexto(FProduto.ValorVenda));
    labelDescricaoProduto->setText(FProduto.DescricaoPDV);
    // Cut and not rounded: with two decimals, 10.99 x 0.333 = 3.65967 gives 3.65, where rounding
    // would give 3.66.
    const double total = Biblioteca::TruncaCasas(Biblioteca::gDecimaisValor, FProduto.ValorVenda * Quantidade);
    ETotalItem->setText(ValorTexto(total));
    insereitem(eCodigo->text().trimmed(), FProduto.ValorVenda, Quantidade, Currency::FromDouble(total));
    // Cleared only after the item is stored; if insereitem raises, the code stays in the field.
    eCodigo->clear();
    eCodigo->setFocus();
    eQuantidade->setText(QStringLiteral("1"));
}

// The product comes from FProduto and not from the code passed in, so a successful look-up must
// come first.
void TFormNFCe::insereitem(const QString&, double Unitario, double quantidade, Currency Total)
{
    // The incremented counter is stored as NITEM; the reload at the end sets it again from the
    // rows.
    ++FItem;
    {
        // The inner block ends the transaction before the items are read back.
        ConsultaBanco::TTransacao t(ConsultaBanco::Local());
        QSqlQuery q(ConsultaBanco::Local());
        Executa(q, QStringLiteral("select coalesce(max(ID), 0) + 1 from nfce_detalhe"));
        const int id = q.next() ? q.value(0).toInt() : 1;
        // The description is cut to 60 characters and the unit to 4, and the total is bound as
        // decimal text to stay exact. ALIQUOTA receives the ECFICMS code, whereas the percentage
        // goes to TAXA_ICMS.
        Executa(q,
                QStringLiteral("insert into nfce_detalhe (ID, ID_NFCE_CABECALHO, ID_PRODUTO, GTIN, DESCRICAO, QTDE, NCM, "
                               "UNIDADE, VALOR_UNITARIO, VALOR_TOTAL, ALIQUOTA, NITEM, TOTALIZADOR_PARCIAL, TAXA_ICMS, "
                               "DATA_VENDA) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {id, FIdCabecalho, FProduto.Id, FProduto.GTIN, FProduto.DescricaoPDV.left(60), quantidade, FProduto.NCM,
                 FProduto.UnidadeProduto.left(4), Unitario, Total.ToString(), FProduto.ECFICMS, FItem,
                 FProduto.TotalizadorParcial, FProduto.AliquotaICMS, Hoje()});
        t.Confirma();
    }
    ImprimeCabecalhoBobina(QString::number(FIdCabecalho));
}

void TFormNFCe::btn2Click()
{
    if (ItensTravados())
        return;
    const int linha = DBGrid1->currentRow();
    // currentRow gives -1 when nothing is selected. The row is deleted by its ID, and the
    // remaining items keep their numbers.
    if (linha >= 0 && linha < FItens.size() && FItens.at(linha).Id > 0) {
        QSqlQuery q(ConsultaBanco::Local());
        Executa(q, QStringLiteral("delete from nfce_detalhe where ID = ?"), {FItens.at(linha).Id});
    }
    ImprimeCabecalhoBobina(QString::number(FIdCabecalho));
}

void TFormNFCe::BitBtn1Click() {}

void TFormNFCe::btCloseClick() { close(); }

// Closing the window ("Sair", Esc, the title bar) goes through reject().
void TFormNFCe::reject()
try {
    // When PodeFechar says no, the dialog stays visible and Qt drops the close request, so the
    // window remains open.
    if (PodeFechar())
        QDialog::reject();
} catch (...) {
    FalhaNaEntrada();
}
