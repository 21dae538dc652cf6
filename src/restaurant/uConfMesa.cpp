/*
 * Looks up an open account by kind and number, lists its items and lets the operator bill it,
 * cancel an item or change its discount and surcharge. bitBuscaClick is the centre: it refills
 * cdsComanda_Detalhe and the hidden amount boxes, and the other actions read the account from
 * there rather than from the database. Cancelling an item and changing the amounts write to the
 * database and then search again, so the form shows what was stored. Button2Click closes the form
 * first and then passes the account to FCaixa through globals and the temporaria table. Keys
 * pressed on the child widgets reach the form through eventFilter, which also starts the search
 * when Edit1 loses focus.
 */
#include "uConfMesa.h"

#include "Biblioteca.h"
#include "ConsultaBanco.h"
#include "Currency.h"
#include "Dialogs.h"
#include "DireitosOperador.h"
#include "Formatacao.h"
#include "Globais.h"
#include "TabelaMemoria.h"
#include "UCaixa.h"
#include "UDataModule.h"
#include "UDescontoAcrescimo.h"
#include "ULoginGerenteSupervisor.h"
#include "VendaVO.h"
#include "EntradaQt.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>

namespace {

using ConsultaBanco::Executa;

// Shown alike for an invalid kind, a number that is not an integer and an account that is not
// found open.
const QString NaoEncontrado = QStringLiteral("Itens Não Encontrado.");

// The TIPO_COMANDA word of a kind digit; empty for any other text.
QString TipoDaConsulta(const QString& Digito)
{
    // The order follows the digits, one place behind: "3" gives tipos[2], CARTAO. "0", "5" and
    // letters fail the test below and give an empty text, which the search treats as not found.
    static const QStringList tipos = {QStringLiteral("MESA"), QStringLiteral("BALCAO"), QStringLiteral("CARTAO"),
                                      QStringLiteral("DELIVERY")};
    bool ok = false;
    const int n = Digito.trimmed().toInt(&ok);
    return ok && n >= 1 && n <= 4 ? tipos[n - 1] : QString();
}

// The amount shown in one of the form's boxes ("0.00" in the local format).
Currency ValorDaCaixa(const QLineEdit* Caixa) { return StrToCurrDef(Caixa->text().trimmed(), Currency()); }

QString Formata(Currency Valor) { return FormatCurr(QStringLiteral("0.00"), Valor); }

// Valor percent of Base, cut to gDecimaisValor decimals (exact: Currency holds ten-thousandths).
Currency Percentual(Currency Base, Currency Valor)
{
    // Both raw values carry a factor of 10000, so the product is divided by 100 for the percentage
    // and by 10000 for the extra scale. 10 percent of 33.33 is 333300 * 100000 / 1000000 = 33330,
    // that is 3.3330. The 128-bit product keeps large amounts from overflowing before the
    // division.
    const __int128 bruto = static_cast<__int128>(Base.Raw()) * Valor.Raw() / (100 * 10000);
    qint64 passo = 1;
    // passo is the raw size of the last decimal kept: 100 for two decimals, 1 for four or more.
    // The remainder is dropped, not rounded, so 33330 becomes 33300, that is 3.33.
    for (int i = Biblioteca::gDecimaisValor; i < 4; ++i)
        passo *= 10;
    return Currency::FromRaw(static_cast<qint64>(bruto - bruto % passo));
}

// These boxes stay hidden and serve as storage: the search writes the account's amounts into them
// as text, and Button2Click and Button5Click read them back with ValorDaCaixa.
QLineEdit* CaixaValor(QWidget* Pai, const char* Nome, int X, int Y)
{
    auto* e = new QLineEdit(Pai);
    e->setObjectName(QLatin1String(Nome));
    e->setGeometry(X, Y, 90, 22);
    e->setReadOnly(true);
    e->setAlignment(Qt::AlignRight);
    e->hide();
    return e;
}

QLabel* Rotulo(QWidget* Pai, const QString& Texto, int X, int Y, int L = 120)
{
    auto* l = new QLabel(Texto, Pai);
    l->setGeometry(X, Y, L, 18);
    return l;
}

}  // namespace

TFConfMesa::TFConfMesa(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("FConfMesa"));
    setWindowTitle(QStringLiteral("Confência"));
    setFixedSize(555, 250);
    // Needs the fixed size set just above, since rect() supplies the half width and half height
    // taken off the screen's centre.
    if (const QScreen* tela = QGuiApplication::primaryScreen())
        move(tela->availableGeometry().center() - rect().center());

    Rotulo(this, QStringLiteral("Tipo da Consulta"), 16, 14);
    Edit2 = new QLineEdit(QStringLiteral("1"), this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setGeometry(16, 34, 40, 24);
    Edit2->setMaxLength(1);
    const QStringList legenda = {QStringLiteral("1 - MESA"), QStringLiteral("2 - BALCÃO"), QStringLiteral("3 - CARTÃO"),
                                 QStringLiteral("4 - DELIVERY")};
    for (int i = 0; i < legenda.size(); ++i)
        Rotulo(this, legenda[i], 70 + i * 110, 38, 105);
    Rotulo(this, QStringLiteral("Digite o Numero:"), 16, 70);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(16, 90, 140, 24);

    const auto botao = [this](const QString& Texto, const char* Nome, int X, int Y) {
        auto* b = new QPushButton(Texto, this);
        b->setObjectName(QLatin1String(Nome));
        b->setGeometry(X, Y, 125, 32);
        return b;
    };
    Button1 = botao(QStringLiteral("F1 - Conferencia"), "Button1", 16, 200);
    Button2 = botao(QStringLiteral("F2 - Emitir Cupom"), "Button2", 148, 200);
    Button3 = botao(QStringLiteral("F3 - Cancelar Item"), "Button3", 280, 200);
    // Hiding takes away only the mouse: click() works on a hidden button as long as it is enabled,
    // so F3 still reaches Button3Click.
    Button3->hide();
    Button4 = botao(QStringLiteral("ESC - Sair"), "Button4", 412, 200);

    evalor = CaixaValor(this, "evalor", 200, 130);
    eAcrescimo = CaixaValor(this, "eAcrescimo", 300, 130);
    eDesconto = CaixaValor(this, "eDesconto", 400, 130);
    eTotal = CaixaValor(this, "eTotal", 200, 170);
    Rotulo(this, QStringLiteral("Valor:"), 200, 112)->hide();
    Rotulo(this, QStringLiteral("Acrescimos:"), 300, 112)->hide();
    Rotulo(this, QStringLiteral("Descontos:"), 400, 112)->hide();
    Rotulo(this, QStringLiteral("Total:"), 200, 152)->hide();

    // Right of the visible area: not seen, but reached with the keys.
    cdsComanda_Detalhe = new QStandardItemModel(0, cColunas, this);
    // The headings, the column enum and the field list of the select in bitBuscaClick share one
    // order. A column added or moved in one must be changed in all three, because the cells are
    // filled by position.
    cdsComanda_Detalhe->setHorizontalHeaderLabels({"CODIGO", "PRODUTO", "UND", "QTDE", "PRECO", "TOTAL", "CANCELADO",
                                                   "ID_EMPRESA", "TIPO_COMANDA", "ID_COMANDA", "REG",
                                                   "COMANDA_ANTERIOR"});
    Grid = new QTableView(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setGeometry(600, 10, 520, 180);
    Grid->setModel(cdsComanda_Detalhe);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Button5 = new QPushButton(QStringLiteral("Acrescimo ou Desconto"), this);
    Button5->setObjectName(QStringLiteral("Button5"));
    Button5->setGeometry(600, 200, 160, 30);
    bitBusca = new QPushButton(QStringLiteral("Busca"), this);
    bitBusca->setObjectName(QStringLiteral("bitBusca"));
    bitBusca->setGeometry(770, 200, 80, 30);
    // This order is what makes Enter search: focusNextChild takes the focus from Edit1 to the
    // grid, and the loss of focus runs Edit1Exit.
    setTabOrder(Edit2, Edit1);
    setTabOrder(Edit1, Grid);

    Liga(Button2, &QPushButton::clicked, this, &TFConfMesa::Button2Click);
    Liga(Button3, &QPushButton::clicked, this, &TFConfMesa::Button3Click);
    Liga(Button4, &QPushButton::clicked, this, &QDialog::reject);
    Liga(Button5, &QPushButton::clicked, this, &TFConfMesa::Button5Click);
    Liga(bitBusca, &QPushButton::clicked, this, &TFConfMesa::bitBuscaClick);
    // Has to come after the last widget is created, as findChildren sees only those that exist by
    // now. It also finds nested ones such as the grid's viewport, so the function keys work
    // wherever the focus is.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);

    if (FCaixa)
        FCaixa->Timer3->start();
    // Cleared on opening, so amounts left by an earlier check do not go into the next sale;
    // Button2Click sets them again.
    gDescontoMesa = Currency();
    gAcrescimoMesa = Currency();
}

TFConfMesa::~TFConfMesa()
{
    // Covers a form destroyed without having been closed through done(), which sets FFechada.
    if (!FFechada && FCaixa)
        FCaixa->Timer3->start();
}

void TFConfMesa::done(int Resultado)
try {
    // reject() and the billing button both end here. The flag lets only the first close start the
    // timer, and it is set before the base call, so the destructor later does nothing more.
    if (!FFechada && FCaixa)
        FCaixa->Timer3->start();
    FFechada = true;
    QDialog::done(Resultado);
} catch (...) {
    FalhaNaEntrada();
}

void TFConfMesa::showEvent(QShowEvent* Evento)
try {
    QDialog::showEvent(Evento);
    Edit2->setFocus();
} catch (...) {
    FalhaNaEntrada();
}

void TFConfMesa::keyPressEvent(QKeyEvent* Evento)
try {
    switch (Evento->key()) {
    case Qt::Key_F1:
        // Going through click() rather than calling the handler keeps the button's enabled state
        // in force for the key as well.
        Button1->click();
        return;
    case Qt::Key_F2:
        Button2->click();
        return;
    case Qt::Key_F3:
        Button3->click();
        return;
    case Qt::Key_Escape:
        // The sale screen gets its status text and the focus on editCodigo back before this form
        // closes.
        if (FCaixa) {
            FCaixa->MostraStatus(gMensagemStatus);
            FCaixa->editCodigo->setFocus();
        }
        reject();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Handled here so that Enter does not reach QDialog, which would press the default button.
        focusNextChild();
        return;
    default:
        QDialog::keyPressEvent(Evento);
    }
} catch (...) {
    // An exception must not escape from an event handler into Qt's event loop, so it ends here.
    FalhaNaEntrada();
}

bool TFConfMesa::eventFilter(QObject* Objeto, QEvent* Evento)
try {
    if (Evento->type() == QEvent::FocusOut && Objeto == Edit1) {
        // The search runs while the focus is still changing. Returning false lets Edit1 process
        // its own FocusOut afterwards; swallowing it would leave the field drawn as if it were
        // still focused.
        Edit1Exit();
        return false;
    }
    if (Evento->type() != QEvent::KeyPress)
        return QDialog::eventFilter(Objeto, Evento);
    auto* k = static_cast<QKeyEvent*>(Evento);
    switch (k->key()) {
    case Qt::Key_F1:
    case Qt::Key_F2:
    case Qt::Key_F3:
    case Qt::Key_Escape:
        // Returning true after the key is handled stops it from climbing to the parent and being
        // handled a second time by the form's own keyPressEvent.
        keyPressEvent(k);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A button takes Enter as its click.
        if (qobject_cast<QPushButton*>(Objeto))
            return false;
        keyPressEvent(k);
        return true;
    default:
        return QDialog::eventFilter(Objeto, Evento);
    }
} catch (...) {
    FalhaNaEntrada();
    return true;
}

void TFConfMesa::Edit1Exit()
{
    // An empty number is passed over silently, so the operator can leave the field without a "not
    // found" message.
    if (!Edit1->text().trimmed().isEmpty())
        bitBuscaClick();
}

void TFConfMesa::bitBuscaClick()
{
    // Blocks a search inside a search: a message shown from here can take the focus from Edit1,
    // whose FocusOut would call this method again. It is static also because the local struct
    // below could not use an ordinary local variable.
    static bool buscando = false;
    if (buscando || Edit1->text().trimmed().isEmpty())
        return;
    buscando = true;
    // The destructor runs on each way out from here on, early returns and exceptions included. So
    // the guard is released, the cells get their text and the grid takes the focus even when
    // nothing was found.
    struct TFim {
        TFConfMesa* Tela;
        ~TFim()
        {
            buscando = false;
            Tela->FormataCampos();
            Tela->Grid->setFocus();
        }
    } fim{this};

    // Emptied before any check, so after a failed search no items of the previous account can be
    // billed or cancelled.
    cdsComanda_Detalhe->removeRows(0, cdsComanda_Detalhe->rowCount());
    if (Edit2->text().trimmed().isEmpty())
        Edit2->setText(QStringLiteral("1"));
    // Kept in a member because atualizaComanda later needs the kind that was searched, not what
    // Edit2 may hold by then.
    FTipoComanda = TipoDaConsulta(Edit2->text());
    bool inteiro = false;
    const int numero = Edit1->text().trimmed().toInt(&inteiro);
    if (FTipoComanda.isEmpty() || !inteiro) {
        Dialogs::MostraMensagem(NaoEncontrado);
        return;
    }
    QSqlQuery q(ConsultaBanco::Local());
    // Makes the driver return numeric columns as text, so amounts reach Currency without passing
    // through a double.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    Executa(q,
            QStringLiteral("select ID from COMANDA_CABECALHO where TIPO_COMANDA = ? and ID = ? and ID_EMPRESA = 1 "
                           "and STATUS = 'ABERTA'"),
            {FTipoComanda, numero});
    // An ID of 0 counts as not found, the same as no row.
    if (!q.next() || q.value(0).toInt() == 0) {
        Dialogs::MostraMensagem(NaoEncontrado);
        return;
    }
    // The items of this very account: the same number of another kind is another account.
    // Every item, its product known or not: the sale refuses an account with an item the
    // till lacks, rather than leave the item out.
    Executa(q,
            QStringLiteral("select D.ID_PRODUTO, coalesce(P.NOME, D.PRODUTO), coalesce(U.NOME, D.UNIDADE), D.QTDE, "
                           "D.VALOR, D.TOTAL, D.CANCELADO, D.ID_EMPRESA, D.TIPO_COMANDA, D.ID_COMANDA, D.REG, "
                           "D.COMANDA_ANTERIOR from COMANDA_DETALHE D "
                           "left join PRODUTO P on P.ID = D.ID_PRODUTO "
                           "left join UNIDADE_PRODUTO U on U.ID = P.ID_UNIDADE_PRODUTO "
                           "where D.ID_COMANDA = ? and D.TIPO_COMANDA = ? and D.ID_EMPRESA = 1 order by D.ITEM, D.REG"),
            {numero, FTipoComanda});
    while (q.next()) {
        QList<QStandardItem*> linha;
        for (int c = 0; c < cColunas; ++c) {
            auto* item = new QStandardItem;
            const QVariant v = q.value(c);
            // Quantity, price and total are kept as Currency's raw integer, the rest as text.
            // 12.50 is stored as 125000; FormataCampos makes the visible text from it, and
            // Button2Click turns the quantity back with FromRaw without loss.
            if (c == cQtde || c == cPreco || c == cTotal)
                item->setData(QVariant::fromValue(ConsultaBanco::Moeda(v).Raw()), Qt::UserRole);
            else
                item->setData(ConsultaBanco::Texto(v), Qt::UserRole);
            linha << item;
        }
        cdsComanda_Detalhe->appendRow(linha);
    }
    Executa(q,
            QStringLiteral("select TOTAL, COUVERT, ENTREGA, CONSUMACAO, SERVICO, VL_ACRESCIMO, DESCONTO, VL_DESCONTO, "
                           "VALOR from COMANDA_CABECALHO where TIPO_COMANDA = ? and ID = ?"),
            {FTipoComanda, numero});
    if (!q.next())
        return;
    // The positions follow the select: 0 is TOTAL, 1 to 5 are added as surcharges, 6 and 7 are
    // taken off as discounts, 8 is VALOR. With TOTAL 100.00, COUVERT 5.00, SERVICO 10.00 and
    // VL_DESCONTO 8.00, the boxes get 15.00 of surcharges, 8.00 of discounts and a total of
    // 107.00.
    Currency v[9];
    for (int i = 0; i < 9; ++i)
        v[i] = ConsultaBanco::Moeda(q.value(i));
    const Currency acrescimos = v[1] + v[2] + v[3] + v[4] + v[5];
    const Currency descontos = v[6] + v[7];
    eTotal->setText(Formata(v[0] + acrescimos - descontos));
    eAcrescimo->setText(Formata(acrescimos));
    evalor->setText(Formata(v[8]));
    eDesconto->setText(Formata(descontos));
}

void TFConfMesa::AjustaColunas()
{
    QFont negrito = Grid->horizontalHeader()->font();
    negrito.setBold(true);
    Grid->horizontalHeader()->setFont(negrito);
    Grid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Every column is first closed and then the first six are opened again. From CANCELADO on they
    // stay at width 0, but their values remain in the model for billing and cancelling. The six
    // widths add up to 500, inside the grid's 520.
    for (int c = 0; c < cColunas; ++c)
        Grid->setColumnWidth(c, 0);
    const int larguras[] = {60, 200, 40, 60, 70, 70};
    for (int c = 0; c < 6; ++c)
        Grid->setColumnWidth(c, larguras[c]);
}

void TFConfMesa::FormataCampos()
{
    AjustaColunas();
    for (int r = 0; r < cdsComanda_Detalhe->rowCount(); ++r) {
        // Read from the stored value, not from the text, which has not been set yet for a new row.
        // Each cell of a cancelled item is coloured, and since a search creates new items no
        // colour carries over.
        const bool cancelado =
            cdsComanda_Detalhe->item(r, cCancelado)->data(Qt::UserRole).toString() == QLatin1String("S");
        for (int c = 0; c < cColunas; ++c) {
            QStandardItem* item = cdsComanda_Detalhe->item(r, c);
            const QVariant v = item->data(Qt::UserRole);
            switch (c) {
            case cQtde:
            case cPreco:
            case cTotal:
                item->setText(FormatCurr(QStringLiteral("#,##0.000"), Currency::FromRaw(v.toLongLong())));
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                break;
            case cCodigo:
            case cIdEmpresa:
            case cIdComanda:
            case cReg:
            case cComandaAnterior:
                item->setText(v.toString());
                item->setTextAlignment(Qt::AlignCenter);
                break;
            default:
                item->setText(v.toString());
            }
            if (cancelado)
                item->setForeground(Qt::red);
        }
    }
}

QString TFConfMesa::CelulaAtual(int Coluna) const
{
    // With no current row the first one is taken; an empty list gives an empty text, which
    // Button3Click uses as its sign to stop.
    const int linha = Grid->currentIndex().isValid() ? Grid->currentIndex().row() : 0;
    const QStandardItem* item = cdsComanda_Detalhe->item(linha, Coluna);
    return item ? item->data(Qt::UserRole).toString() : QString();
}

void TFConfMesa::Button2Click()
{
    // Closes the form and restarts the timer before anything else, even when there is nothing to
    // bill. The rest runs on the closed form, whose model and boxes still hold the last search, so
    // closing must not destroy it at once.
    done(QDialog::Accepted);
    if (cdsComanda_Detalhe->rowCount() == 0) {
        Dialogs::MostraMensagem(QStringLiteral("Não existe Movimento pra emitir Cupom"));
        return;
    }
    const auto celula = [this](int Linha, int Coluna) {
        return cdsComanda_Detalhe->item(Linha, Coluna)->data(Qt::UserRole);
    };
    // Row 0 can speak for the whole list, because the search selected the items by exactly this
    // kind, company and number.
    const QString tipo = celula(0, cTipoComanda).toString();
    const QString empresa = celula(0, cIdEmpresa).toString();
    const QString comanda = celula(0, cIdComanda).toString();
    // The account goes with the sale, noted as its load: the sale ends it when it is paid
    // or cancelled.
    if (FCaixa && !FCaixa->CarregaComanda(tipo, empresa, comanda, false))
        return;
    QSqlQuery q(ConsultaBanco::Local());
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    Executa(q,
            QStringLiteral("select DESCONTO, COUVERT from COMANDA_CABECALHO where TIPO_COMANDA = ? and ID_EMPRESA = ? "
                           "and ID = ?"),
            {tipo, StrToInt(empresa), StrToInt(comanda)});
    const bool achou = q.next();
    // These two replace whatever the sale globals held, and become zero when the header is not
    // found. They are the header's own DESCONTO and COUVERT, while the two Mesa globals below take
    // the full sums from the boxes.
    const Currency desconto = achou ? ConsultaBanco::Moeda(q.value(0)) : Currency();
    const Currency couvert = achou ? ConsultaBanco::Moeda(q.value(1)) : Currency();
    if (FCaixa)
        FCaixa->LabelDescontoAcrescimo->setText(CurrToStr(desconto));
    gDesconto = desconto;
    gAcrescimo = couvert;
    gAcrescimoMesa = ValorDaCaixa(eAcrescimo);
    gDescontoMesa = ValorDaCaixa(eDesconto);
    TTabelaMemoria* t = FDataModule->temporaria;
    for (int r = 0; r < cdsComanda_Detalhe->rowCount(); ++r) {
        // Moves past the last record before inserting, so the items go in the grid's order.
        // Cancelled items go along too, marked by their "cancelado" field.
        t->Posiciona(t->RecordCount());
        t->Insere();
        t->SetValor(QStringLiteral("qtde"), CurrToStr(Currency::FromRaw(celula(r, cQtde).toLongLong())));
        // The product the account names and the check listed, by its id.
        t->SetValor(QStringLiteral("cod"), celula(r, cCodigo).toString());
        t->SetValor(QStringLiteral("idproduto"), celula(r, cCodigo).toString());
        t->SetValor(QStringLiteral("cancelado"), celula(r, cCancelado).toString());
    }
    if (FCaixa) {
        // Set before the click, so the insert routine already finds it, and only once all the rows
        // are in temporaria.
        FCaixa->BARREST = QStringLiteral("SIM");
        FCaixa->btInserirItens->click();
    }
}

void TFConfMesa::Button3Click()
{
    {
        // The inner block ends the login form and TDireitosOperador before the confirmation and
        // the update; neither outlives the authorisation step.
        TDireitosOperador direitos;
        TFLoginGerenteSupervisor login(this);
        if (Dialogs::Executa(login) != QDialog::Accepted) {
            Dialogs::MostraMensagem(QStringLiteral("Login ou Senha Incorretos"));
            return;
        }
        if (!login.LoginOK)
            return;
    }
    if (CelulaAtual(cCodigo).isEmpty())
        return;
    if (Dialogs::Mensagem(QStringLiteral("CONFIRMA O CANCELAMENTO DESTE ITEM?"), QStringLiteral("Confirmação"),
                          Dialogs::icPergunta, Dialogs::btYesNo) != Dialogs::mrYes)
        return;
    // The item is marked, not deleted, and so stays in the list. REG is part of the condition
    // because the same product can appear on several lines of an account: without it, cancelling
    // one would cancel them all.
    try {
        QSqlQuery q(ConsultaBanco::Local());
        Executa(q,
                QStringLiteral("update COMANDA_DETALHE set HASH_INCREMENTO = -1, CANCELADO = 'S' where ID_COMANDA = ? "
                               "and TIPO_COMANDA = ? and ID_EMPRESA = ? and ID_PRODUTO = ? and REG = ?"),
                {StrToInt(CelulaAtual(cIdComanda)), CelulaAtual(cTipoComanda), StrToInt(CelulaAtual(cIdEmpresa)),
                 StrToInt(CelulaAtual(cCodigo)), StrToInt(CelulaAtual(cReg))});
    } catch (const std::exception&) {
        Dialogs::MostraMensagem(QStringLiteral("NÃO FOI POSSIVEL CANCELAR O ITEM! ERRO NO BANCO DE DADOS!"));
        Edit1->setFocus();
        return;
    }
    // The search again: the cancelled row is drawn red.
    Edit1->setFocus();
    bitBuscaClick();
    Edit1->setFocus();
}

void TFConfMesa::Button5Click()
{
    const Currency base = ValorDaCaixa(evalor);
    bool autorizado = true;
    // With this setting at "SIM" the manager login is skipped and autorizado keeps its initial
    // true.
    if (gDesabilitaLoginGS != QLatin1String("SIM")) {
        TDireitosOperador direitos;
        TFLoginGerenteSupervisor login(this);
        autorizado = Dialogs::Executa(login) == QDialog::Accepted && login.LoginOK;
        if (!autorizado)
            Dialogs::Informacao(QStringLiteral("Login - dados incorretos."));
    }
    if (autorizado) {
        TFDescontoAcrescimo dialogo(this);
        dialogo.setWindowTitle(QStringLiteral("Desconto ou Acréscimo"));
        Currency valor;
        // Dots are taken out as thousands separators, so "1.234,50" is parsed as "1234,50". A text
        // that still does not parse leaves both totals unchanged.
        if (Dialogs::Executa(dialogo) == QDialog::Accepted &&
            Currency::TryFromString(dialogo.EditEntrada->text().trimmed().remove(u'.'), valor)) {
            // A money amount is compared with the sale when one is open, else with the account.
            const Currency limite = gEstadoTerminal == 1 ? gVendaCabecalho.ValorVenda : base;
            const Currency zero;
            const QString zerado = QStringLiteral("Valor zerado ou negativo. Operação não realizada.");
            // The combo's order decides the meaning: 0 is a discount in money, 1 a discount in
            // percent, 2 a surcharge in money, 3 a surcharge in percent. Money must be above zero
            // and below limite, percentages above zero and at most 99. Accepted values are added
            // to what is already there: with gDesconto at 5.00, 10 percent on a base of 200.00
            // makes it 25.00.
            switch (dialogo.ComboOperacao->currentIndex()) {
            case 0:
                if (valor >= limite)
                    Dialogs::Informacao(QStringLiteral("Desconto não pode ser superior ou igual ao valor da venda."));
                else if (valor <= zero)
                    Dialogs::Informacao(zerado);
                else
                    gDesconto += valor;
                break;
            case 1:
                if (valor > Currency::FromInt(99))
                    Dialogs::Informacao(QStringLiteral("Desconto não pode ser superior a 100%."));
                else if (valor <= zero)
                    Dialogs::Informacao(zerado);
                else
                    gDesconto += Percentual(base, valor);
                break;
            case 2:
                if (valor <= zero)
                    Dialogs::Informacao(zerado);
                else if (valor >= limite)
                    Dialogs::Informacao(
                        QStringLiteral("Valor do acréscimo não pode ser igual ou superior ao valor da venda!"));
                else
                    gAcrescimo += valor;
                break;
            case 3:
                if (valor <= zero)
                    Dialogs::Informacao(zerado);
                else if (valor > Currency::FromInt(99))
                    Dialogs::Informacao(QStringLiteral("Acréscimo não pode ser superior a 100%!"));
                else
                    gAcrescimo += Percentual(base, valor);
                break;
            default:
                break;
            }
        }
    }
    eAcrescimo->setText(Formata(gAcrescimo));
    eDesconto->setText(Formata(gDesconto));
    // The amounts travel as the text of the boxes. The search that follows fills the boxes again
    // from the account, where they also include items such as COUVERT and SERVICO.
    atualizaComanda(Edit1->text(), FTipoComanda, eAcrescimo->text(), eDesconto->text());
    bitBuscaClick();
}

void TFConfMesa::atualizaComanda(const QString& ID, const QString& Tipo, const QString& Acrescimo,
                                 const QString& Desconto)
{
    QSqlQuery q(ConsultaBanco::Local());
    // The stored amounts are replaced, not added to, so the caller must pass the full totals. Each
    // text is turned into a Currency and back, so the query gets Currency's own notation instead
    // of the local one.
    Executa(q,
            QStringLiteral("update COMANDA_CABECALHO set VL_DESCONTO = ?, VL_ACRESCIMO = ?, HASH_INCREMENTO = -1 "
                           "where TIPO_COMANDA = ? and ID = ?"),
            {StrToCurr(Desconto.trimmed()).ToString(), StrToCurr(Acrescimo.trimmed()).ToString(), Tipo,
             StrToInt(ID.trimmed())});
}
