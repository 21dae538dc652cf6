// The order entry's closing panel and the close of a table into a pending pre-sale.
#include "UAdicionaItem.h"

#include "DivisaoConta.h"

#include "BibliotecaBanco.h"
#include "ComandaController.h"
#include "ConsultaBanco.h"
#include "Decimal.h"
#include "Dialogs.h"
#include "Exception.h"
#include "Formatacao.h"
#include "Globais.h"
#include "MesaController.h"
#include "Relogio.h"
#include "UCaixa.h"
#include "UDataModule.h"
#include "UECF.h"
#include "UMesas.h"
#include "ZIVoECF.h"
#include "EntradaQt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>
#include <QSqlQuery>

// Turns the open lines of a table into one pending pre-sale. Button9Click fills the panel from the
// settings and the choices stored on the lines, and edits are recomputed through ContaDoPainel and
// TContaMesa. Button4Click stores the choices, then FechaMesaPreVenda passes the fiscal printer,
// the refusals of other tills and the number before GravaPreVendaMesa writes in one transaction.
// The panel's bill travels down that path so that its product total can be compared with the lines
// actually taken. Globals such as gListaPreVendas must be set before the check boxes that signal
// the other screens are checked.
Q_LOGGING_CATEGORY(lcFechamento, "pdv.mesa.fechamento")

using ConsultaBanco::Executa;
using ConsultaBanco::Texto;

namespace {

const QString FormatoValor = QStringLiteral("#,##0.00");

// Reads a box shown as "#,##0.00". Dots are dropped as thousands separators, so "1.234" is read as
// 1234. Empty or unreadable text counts as 0.
Currency Valor(const QLineEdit* E)
{
    Currency v;
    QString t = E->text();
    t.remove(u'.');
    return Currency::TryFromString(t, v) ? v : Currency();
}

void MostraValor(QLineEdit* E, Currency V) { E->setText(FormatCurr(FormatoValor, V)); }

// Empty text or anything that is not a whole number counts as 0, so an empty couvert box charges
// no couvert.
int Inteiro(const QLineEdit* E)
{
    bool ok = false;
    const int n = E->text().toInt(&ok);
    return ok ? n : 0;
}

// Products of the table's open lines: TOTAL plus ACRESCIMO.
Currency TotalMesa(int Mesa)
{
    QSqlQuery q(ConsultaBanco::Balcao());
    // High precision makes the driver hand over decimals as text, so the sum of amounts does not
    // pass through a double.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    Executa(q, QStringLiteral("select TOTAL, ACRESCIMO from TBCOMANDA_DETALHE where STATUS = 'A' and MESA = ?"), {Mesa});
    Currency total;
    while (q.next())
        total += ConsultaBanco::Moeda(q.value(0)) + ConsultaBanco::Moeda(q.value(1));
    return total;
}

// An amount to the cent, half up: what the panel shows and the pre-sale holds.
Currency Centavos(Currency Valor) { return ArredondaDecimais(Valor, 2, raMeioAcima); }

}  // namespace

// With products of 100,00, a discount of 20,00 and a rate of 10, the base is 80,00 and the service
// 8,00. A discount that eats up the base gives no service rather than a negative one.
Currency TContaMesa::Servico() const
{
    const Currency base = Produtos + Gorjeta + Entrega - Desconto;
    if (base <= Currency() || Taxa <= 0)
        return Currency();
    return Centavos(base * (Taxa / 100));
}

void TFrmAdicionaItem::MontaPainelFechamento()
{
    // Below the item list, in three columns of label and box; the read-only totals take
    // no focus, so Tab and Enter go through the boxes to be filled, then "Fecha Mesa".
    Panel8 = new QFrame(this);
    Panel8->setObjectName(QStringLiteral("Panel8"));
    Panel8->setFrameShape(QFrame::StyledPanel);
    auto* g = new QGridLayout(Panel8);
    int n = 0;
    // Box n goes to row n / 3, with its label in column (n % 3) * 2 and the box right after it:
    // edtConsumo, the fifth, has n = 4 and lands in row 1, columns 2 and 3. The order of the calls
    // below therefore sets both the layout and the order in which Enter visits the boxes.
    auto campo = [&](QLineEdit*& E, const char* Nome, const QString& Rotulo, bool SoLeitura) {
        E = new QLineEdit(Panel8);
        E->setObjectName(QString::fromLatin1(Nome));
        E->setReadOnly(SoLeitura);
        E->setAlignment(Qt::AlignRight);
        if (SoLeitura)
            E->setFocusPolicy(Qt::NoFocus);
        else
            E->installEventFilter(this);
        auto* rotulo = new QLabel(Rotulo, Panel8);
        rotulo->setBuddy(E);
        g->addWidget(rotulo, n / 3, (n % 3) * 2);
        g->addWidget(E, n / 3, (n % 3) * 2 + 1);
        ++n;
    };
    campo(edtDividir, "edtDividir", QStringLiteral("Nº Pessoas"), false);
    campo(edtCouver, "edtCouver", QStringLiteral("Couver Artístico p/Pessoa"), false);
    campo(edtTotalCouver, "edtTotalCouver", QStringLiteral("Total Couver"), true);
    campo(edtGorjeta, "edtGorjeta", QStringLiteral("Gorjeta"), false);
    campo(edtConsumo, "edtConsumo", QStringLiteral("Taxa da Mesa (%)"), false);
    campo(edtTotalMesa, "edtTotalMesa", QStringLiteral("Total Produtos"), true);
    campo(edtEntrega, "edtEntrega", QStringLiteral("Entrega"), false);
    campo(edtDesconto, "edtDesconto", QStringLiteral("Desconto"), false);
    campo(edtTotalComanda, "edtTotalComanda", QStringLiteral("Total Comanda"), true);
    campo(edtPessoas, "edtPessoas", QStringLiteral("Pessoas Dividir"), false);
    campo(edtPessoa, "edtPessoa", QStringLiteral("Total por Pessoa"), true);
    edtDividir->setText(QStringLiteral("1"));
    edtPessoas->setText(QStringLiteral("1"));
    for (QLineEdit* e : {edtGorjeta, edtEntrega, edtDesconto, edtCouver})
        MostraValor(e, Currency());
    Button4 = new QPushButton(QStringLiteral("F7 - Fecha Mesa"), Panel8);
    Button4->setObjectName(QStringLiteral("Button4"));
    // A push button in a dialog is auto-default unless told otherwise, and Enter in another box
    // could then click it and close the table. Enter on the button itself goes through
    // TeclaPainelFechamento.
    Button4->setAutoDefault(false);
    Button4->installEventFilter(this);
    // Eleven boxes leave n at 11, so the button takes row 3 from column 4 and spans the two
    // columns of the last label and box.
    g->addWidget(Button4, n / 3, (n % 3) * 2, 1, 2);
    for (int c = 1; c < 6; c += 2)
        g->setColumnStretch(c, 1);
    Panel8->hide();
    // editingFinished comes from the operator leaving a box or pressing Enter, not from setText,
    // so code that fills boxes has to call CalculaTotalComanda itself.
    for (QLineEdit* e : {edtConsumo, edtCouver, edtDesconto, edtDividir, edtPessoas, edtEntrega, edtGorjeta})
        Liga(e, &QLineEdit::editingFinished, this, &TFrmAdicionaItem::CalculaTotalComanda);
    Liga(Button4, &QPushButton::clicked, this, &TFrmAdicionaItem::Button4Click);
    Liga(CheckBox1, &QCheckBox::toggled, this, &TFrmAdicionaItem::CheckBox1Click);
}

// True means the key was consumed. Keys other than Enter, and objects outside the panel, return
// false and are left to the caller.
bool TFrmAdicionaItem::TeclaPainelFechamento(QObject* Objeto, int Tecla)
{
    if (Tecla != Qt::Key_Return && Tecla != Qt::Key_Enter)
        return false;
    if (Objeto == Button4) {
        Button4Click();
        return true;
    }
    if (auto* e = qobject_cast<QLineEdit*>(Objeto); e && e->parent() == Panel8) {
        // Totals are brought up to date before the focus moves; focusNextChild then passes over
        // the read-only totals because they accept no focus.
        CalculaTotalComanda();
        focusNextChild();
        return true;
    }
    return false;
}

TContaMesa TFrmAdicionaItem::ContaDoPainel() const
{
    TContaMesa c;
    // Products come from the box, not from the database: this is the amount the operator saw, and
    // GravaPreVendaMesa compares it with the lines it takes.
    c.Produtos = Valor(edtTotalMesa);
    // Typed amounts are rounded here, before any sum, so that the total shown and the pre-sale
    // work from the same cents.
    c.Gorjeta = Centavos(Valor(edtGorjeta));
    c.Entrega = Centavos(Valor(edtEntrega));
    c.Desconto = Centavos(Valor(edtDesconto));
    // A price of 5,00 for 3 people gives 15,00; 0 people gives no couvert even with a price.
    c.Couvert = Centavos(Valor(edtCouver) * Inteiro(edtDividir));
    c.Taxa = Valor(edtConsumo).ToDouble();
    return c;
}

void TFrmAdicionaItem::CalculaTotalComanda()
{
    // Products 100,00, rate 10, couvert 15,00 and discount 20,00 give a service of 8,00, additions
    // of 23,00 and a total of 100 + 23 - 20 = 103,00.
    const TContaMesa conta = ContaDoPainel();
    MostraValor(edtTotalCouver, conta.Couvert);
    const Currency total = conta.Total();
    MostraValor(edtTotalComanda, total);
    // The shares to the cent, the odd cents said.
    edtPessoa->setText(DivideConta(total, Inteiro(edtPessoas)).Texto(FormatoValor));
}

void TFrmAdicionaItem::Button9Click()
{
    const int mesa = Mesa();
    Panel8->show();
    gMesaAtual = mesa;
    // The settings go in first as defaults; the choices stored on the table, read further down,
    // then replace them where there are some.
    MostraValor(edtCouver, Currency::FromDouble(gRetCOUVERART));
    edtConsumo->setText(FormatCurr(FormatoValor, gRetCONSUMACAO));
    MostraValor(edtTotalMesa, TotalMesa(mesa));
    edtDividir->setText(QStringLiteral("0"));
    edtGarcom->setCurrentIndex(-1);
    MostraValor(edtDesconto, Currency());
    // The choices are read from the first open line by ID alone. A table without open lines keeps
    // the defaults.
    QSqlQuery q(ConsultaBanco::Balcao());
    Executa(q, QStringLiteral("select COALESCE(DIVIDIR,0), TAXA, COALESCE(NUMCOUVERT,0), COALESCE(DESC1,0), TAXACOUVERT "
                              "from TBCOMANDA_DETALHE where STATUS = 'A' and MESA = ? order by ID"),
            {mesa});
    if (q.next()) {
        if (ConsultaBanco::Numero(q.value(2)) > 0)
            edtDividir->setText(QString::number(int(ConsultaBanco::Numero(q.value(2)))));
        const Currency desconto = Currency::FromDouble(ConsultaBanco::Numero(q.value(3)));
        // A negative stored discount is shown as 0.
        MostraValor(edtDesconto, desconto > Currency() ? desconto : Currency());
        // The lines store a yes or no, not the rate or price: "SIM" brings back the value of the
        // settings even if another was typed earlier, "NAO" shows 0, and any other content leaves
        // the default.
        const QString taxa = Texto(q.value(1)), taxaCouvert = Texto(q.value(4));
        if (taxa == QLatin1String("SIM"))
            edtConsumo->setText(FormatCurr(FormatoValor, gRetCONSUMACAO));
        else if (taxa == QLatin1String("NAO"))
            MostraValor(edtConsumo, Currency());
        if (taxaCouvert == QLatin1String("SIM"))
            MostraValor(edtCouver, Currency::FromDouble(gRetCOUVERART));
        else if (taxaCouvert == QLatin1String("NAO"))
            MostraValor(edtCouver, Currency());
    }
    // Needed because the boxes above were filled by code, which does not trigger a recompute.
    CalculaTotalComanda();
    edtPessoas->setFocus();
}

void TFrmAdicionaItem::Button4Click()
{
    const int mesa = Mesa();
    // A rate or couvert price above 0 is stored as "SIM". The typed figures themselves are not
    // stored, nor are tip and delivery, which is why the panel's bill is passed on to the close.
    const bool taxa = Valor(edtConsumo) > Currency(), couvert = Valor(edtCouver) > Currency();
    Biblioteca::AtualizaComandaMesa(mesa, taxa ? QStringLiteral("SIM") : QStringLiteral("NAO"),
                        couvert ? QStringLiteral("SIM") : QStringLiteral("NAO"), Inteiro(edtPessoas), Valor(edtDesconto),
                        couvert ? Inteiro(edtDividir) : 0);
    // The panel's bill is what the pre-sale charges.
    CalculaTotalComanda();
    const TContaMesa conta = ContaDoPainel();
    // The ids on the screen let the close tell a table that was sold at another till from one that
    // never had consumption.
    QList<int> linhas;
    for (int r = 0; r < cdsItens->rowCount(); ++r)
        linhas << Campo(r, ciId).toInt();
    if (!FechaMesaPreVenda(mesa, &conta, linhas)) {
        // Not closed: the panel and the list show the table as it is now.
        CarregaItensMesa();
        // The products box takes the current total, so the next attempt is compared with the
        // amount the operator now sees; without this a changed table would be refused again.
        MostraValor(edtTotalMesa, TotalMesa(mesa));
        CalculaTotalComanda();
        return;
    }
    // The coupon of the pre-sale's sale prints the split.
    gPessoasDividir = std::max(1, Inteiro(edtPessoas));
    // GravaPreVendaMesa has just put the new number in gListaPreVendas; keeping it beside the
    // people count ties the split to this pre-sale.
    gPreVendaPessoasDividir = gListaPreVendas.value(0).toInt();
    gOrigemChamada = QStringLiteral("MESA");
    // This fires CheckBox1Click at once, which closes the dialog and signals the sale screen, so
    // the globals above have to be set first.
    CheckBox1->setChecked(true);
}

// The checks run from the fiscal printer to the table and the number is taken last, so a close
// refused earlier uses none. False covers every outcome without a pre-sale, including a table that
// was merely cleared.
bool TFrmAdicionaItem::FechaMesaPreVenda(int mesa, const TContaMesa* Painel, const QList<int>& Linhas)
{
    TZIVoECF& ecf = *FDataModule->ZIVoECF;
    // An uninitialised or unknown printer ends the close, a coupon left open is cancelled and the
    // close goes on, a declined Leitura X does not stop it, and a declined Redução Z does.
    switch (ecf.Estado()) {
    case estNaoInicializada:
    case estDesconhecido:
        Dialogs::Mensagem(QStringLiteral("Estado da impressora fiscal: ")
                              + (ecf.Estado() == estNaoInicializada ? QStringLiteral("Não Inicializada")
                                                                    : QStringLiteral("Desconhecido"))
                              + QStringLiteral(". Aplicação será aberta para somente consulta."),
                          Dialogs::TituloInformacao, Dialogs::icInformacao);
        gEstadoTerminal = 3;
        return false;
    case estVenda:
    case estPagamento:
        Dialogs::Mensagem(QStringLiteral("Existe um cupom aberto inconsistente. Cupom fiscal será cancelado."),
                          Dialogs::TituloInformacao, Dialogs::icInformacao);
        UECF::EcfCancelaCupom();
        break;
    case estRequerX:
        if (Dialogs::Mensagem(QStringLiteral("É necessário emitir uma Leitura X. Deseja fazer isso agora?"),
                              QStringLiteral("Leitura X"), Dialogs::icPergunta, Dialogs::btYesNo) == Dialogs::mrYes)
            UECF::EcfLeituraX();
        break;
    case estRequerZ: {
        gFlagReducaoZ = QStringLiteral("S");
        gReducaoZPendente = QStringLiteral("N");
        if (Dialogs::Mensagem(QStringLiteral("É necessário emitir uma Redução Z. Deseja fazer isso agora?"),
                              QStringLiteral("Leitura Z"), Dialogs::icPergunta, Dialogs::btYesNo) != Dialogs::mrYes)
            return false;
        // The Z of an earlier day, run as the sale screen runs it: the day-end in its
        // pending flavour, with the printer's day and gross sale read before the Z.
        gRZPendenteDataMovimento = ecf.DataMovimento().date();
        gRZPendenteVendaBruta = Currency::FromDouble(ecf.VendaBruta());
        gRZPendente = QStringLiteral("S");
        // The destructor puts gRZPendente back to "N" when the block is left, also when
        // EcfReducaoZ throws.
        struct TFimPendente {
            ~TFimPendente() { gRZPendente = QStringLiteral("N"); }
        } fimPendente;
        UECF::EcfReducaoZ();
        break;
    }
    default:
        break;
    }
    gMesaAtual = mesa;
    // Another till charging the table (its bill, or its day end issuing it), or a pre-sale
    // holding some of its lines: no second bill, whatever is left open on it.
    if (const QString recusa = TMesaController::RecusaFechamento(mesa); !recusa.isEmpty()) {
        Dialogs::Mensagem(recusa, Dialogs::TituloAviso, Dialogs::icAviso);
        return false;
    }
    // A table without consumption is only cleared from the map: no pre-sale, no number.
    // One whose lines the screen showed and another till sold is said so.
    if (FrmMesas && !FrmMesas->RetornaControle(mesa)) {
        if (const QString fora = TMesaController::MesaFechadaFora(mesa, Linhas); !fora.isEmpty()) {
            Dialogs::Mensagem(fora, Dialogs::TituloAviso, Dialogs::icAviso);
            return false;
        }
        if (Dialogs::Mensagem(QStringLiteral("Não existe(m) lançamentos nesta mesa\nDeseja Fechar a Mesa ?"),
                              QStringLiteral("Pergunta do sistema"), Dialogs::icPergunta,
                              Dialogs::btYesNo) == Dialogs::mrYes)
            FrmMesas->FechaMesaSM(mesa);
        // False for both answers: no pre-sale exists, so the caller must not go on to the sale
        // screen.
        return false;
    }
    const int numero = TComandaController::ProximoNumeroVenda(QStringLiteral("1"));
    if (numero <= 0) {
        // No pre-sale number from the back office: nothing is written, the table stays open.
        Dialogs::Mensagem(QStringLiteral("Não foi possível obter o número da pré-venda no banco de dados da "
                                         "retaguarda.\nA mesa continua aberta."),
                          QStringLiteral("Aviso do sistema..."), Dialogs::icInformacao);
        return false;
    }
    bool escolhaCancelada = false;
    QString recusa;
    // Failures are sorted in order: questions the operator left end silently, a changed total
    // brings its own text in recusa, then RecusaFechamento is asked again for a till that took the
    // table since the first check, and what remains gets the general message.
    if (!GravaPreVendaMesa(mesa, numero, gCNPJEmpresa, escolhaCancelada, Painel, &recusa)) {
        if (escolhaCancelada)
            return false;
        // A table another till took meanwhile (its bill, or the day end's) is said as such.
        if (recusa.isEmpty())
            recusa = TMesaController::RecusaFechamento(mesa);
        if (!recusa.isEmpty()) {
            Dialogs::Mensagem(recusa, Dialogs::TituloAviso, Dialogs::icAviso);
            return false;
        }
        Dialogs::Mensagem(QStringLiteral("Os dados não puderam ser gravados\nse o erro persistir entre em contato com o "
                                         "desenvolvedor"),
                          QStringLiteral("Aviso do sistema..."), Dialogs::icInformacao);
        return false;
    }
    return true;
}

bool TFrmAdicionaItem::GravaPreVendaMesa(int Numero, const QString& CpfCnpj)
{
    // No panel is passed, so the bill comes from the questions or the stored choices and the
    // product total is not compared.
    return GravaPreVendaMesa(Mesa(), Numero, CpfCnpj, FEscolhaCancelada);
}

bool TFrmAdicionaItem::GravaPreVendaMesa(int mesa, int Numero, const QString& CpfCnpj, bool& EscolhaCancelada,
                                         const TContaMesa* Painel, QString* Recusa)
{
    TContaMesa conta;
    if (Painel)
        conta = *Painel;
    EscolhaCancelada = false;
    // The questions win over the panel: discount, rate and couvert are replaced, while the panel's
    // tip and delivery stay. Leaving the questions returns before anything is written.
    if (gRetPERGPDV == QLatin1String("SIM")) {
        TEscolhasConta e;
        if (!PerguntaEscolhas(e)) {
            EscolhaCancelada = true;
            return false;
        }
        conta.Desconto = Centavos(e.Desconto);
        conta.Taxa = e.Taxa ? gRetCONSUMACAO.ToDouble() : 0;
        conta.Couvert = Centavos(Currency::FromDouble(gRetCOUVERART) * e.NumCouvert);
    } else if (!Painel) {
        // Without panel or questions the first open line by ID decides. Tip and delivery remain 0,
        // as the lines queried here supply no such amounts.
        QSqlQuery q(ConsultaBanco::Balcao());
        Executa(q, QStringLiteral("select TAXA, COALESCE(NUMCOUVERT,0), COALESCE(DESC1,0), TAXACOUVERT from "
                                  "TBCOMANDA_DETALHE where STATUS = 'A' and MESA = ? order by ID"),
                {mesa});
        if (q.next()) {
            conta.Desconto = Centavos(Currency::FromDouble(ConsultaBanco::Numero(q.value(2))));
            conta.Taxa = Texto(q.value(0)) == QLatin1String("SIM") ? gRetCONSUMACAO.ToDouble() : 0;
            if (Texto(q.value(3)) == QLatin1String("SIM"))
                conta.Couvert = Centavos(Currency::FromDouble(gRetCOUVERART) * int(ConsultaBanco::Numero(q.value(1))));
        }
    }
    // The pre-sale, its items and the table's lines closed are one step: a stop or a
    // failure leaves the table open and no pre-sale. The lines are taken first and the
    // bill made of what they hold then; one the panel showed otherwise (a line added,
    // moved or changed at another till since) is not charged: the panel is told.
    Currency subtotal;
    try {
        // Refused inside the try, so a missing number is logged and reported as false like other
        // failures, before the transaction begins.
        if (Numero <= 0)
            throw Exception(QStringLiteral("Número da pré-venda não disponível"));
        QSqlDatabase db = ConsultaBanco::Balcao();
        ConsultaBanco::TTransacao transacao(db);
        const QList<TComandaController::TItemMesa> itens = TComandaController::ItensDaMesa(mesa, db);
        // The callback receives the product total and returns the bill to write; throwing from it
        // abandons the close before Confirma.
        TMesaController::FechaEmPreVenda(
            mesa, Numero, itens,
            [&](Currency Produtos) {
                // If the panel showed 100,00 and another till added 12,00, Produtos arrives as
                // 112,00: Recusa gets the new amount and the exception stops the write. The
                // exception's own text goes to the log, not to the operator.
                if (Painel && Produtos != Painel->Produtos) {
                    if (Recusa)
                        *Recusa = QStringLiteral("O consumo da mesa %1 passou a R$ %2 (itens lançados, alterados ou "
                                                 "transferidos em outro terminal): confira o novo total e feche a mesa "
                                                 "de novo.")
                                      .arg(mesa)
                                      .arg(FormatCurr(FormatoValor, Produtos));
                    throw Exception(QStringLiteral("O consumo da mesa %1 mudou desde o painel").arg(mesa));
                }
                // The total must be set before Total and Acrescimo are called, because the service
                // rate is worked out from it.
                conta.Produtos = Produtos;
                subtotal = conta.Total();
                return TMesaController::TContaPreVenda{Produtos, conta.Acrescimo(), conta.Desconto, CpfCnpj, QString()};
            },
            db);
        // Has to stay the last step of the block: leaving earlier by an exception skips it and the
        // pre-sale is not confirmed.
        transacao.Confirma();
    } catch (const std::exception& E) {
        qCWarning(lcFechamento) << "GravaPreVendaMesa" << mesa << E.what();
        return false;
    }
    // Screens and globals change after the confirmation, so a failed write leaves them as they
    // were. The number is padded to ten digits: 123 shows as 0000000123.
    if (FrmMesas)
        FrmMesas->Panel2->setText(QStringLiteral("Pedido N° ") + QString::number(Numero).rightJustified(10, u'0')
                                  + QStringLiteral(" Salvo com Sucesso... Valor R$ ") + FormatCurr(FormatoValor, subtotal));
    // Replaces the list with this one number, and does so before the check box of the sale screen
    // is set, since that signal may act on the list at once.
    gListaPreVendas = QStringList{QString::number(Numero)};
    if (FrmMesas)
        FrmMesas->ZeraMesa(mesa);
    if (FCaixa)
        FCaixa->CheckBox1->setChecked(true);
    return true;
}

void TFrmAdicionaItem::CheckBox1Click()
{
    // Unchecking the box below fires toggled again; that second call ends here. The reset leaves
    // the box ready to signal another close.
    if (!CheckBox1->isChecked())
        return;
    CheckBox1->setChecked(false);
    // The dialog is accepted and the map closed before the sale screen is signalled, so its
    // closing starts after both have been told to close.
    accept();
    if (FrmMesas)
        FrmMesas->close();
    if (FCaixa)
        FCaixa->CheckBox2->setChecked(true);
}
