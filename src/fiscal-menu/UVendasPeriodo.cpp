/*
 * Asks for a period and a file layout, then runs the matching fiscal file generator: Sintegra,
 * SPED Fiscal or, for a company in DF, Ato COTEPE 35/05. The radio group decides which page of
 * options is in front and, on confirmation, which generator runs and which option boxes are read.
 * The dates travel as "dd/mm/yyyy" text from the masked fields to the generators, which are
 * reached through a replaceable set of function pointers. In builds with the test macro, sales
 * carrying a manual note number can first be stored as manual invoices for the same period.
 */
#include "UVendasPeriodo.h"

#include "ConfiguracaoVO.h"
#include "ConsultaBanco.h"
#include "Dialogs.h"
#include "EmpresaController.h"
#include "Formatacao.h"
#include "Globais.h"
#include "LeituraFiscal.h"
#include "NotaFiscalController.h"
#include "Relogio.h"
#include "UAtoCotep35_05.h"
#include "UConfigConexao.h"
#include "USintegra.h"
#include "USpedFiscal.h"
#include "EntradaQt.h"

#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {

// These are positions in RadioGroup2, so they must follow the order of the layouts list in the
// constructor. The DF layout has to stay last, because it is the one cut off for other companies.
enum { LayoutSintegra = 0, LayoutSped = 1, LayoutAtoCotepe = 2 };

// Adds a labelled box as a new row at the bottom of the page's grid and selects entry Padrao,
// counted from 0. The row number is read once, before the label goes in: adding the label makes
// rowCount grow, and a second reading would put the box one row below its label.
QComboBox* Combo(QWidget* Pagina, QGridLayout* Grade, const QString& Rotulo, const QStringList& Itens, int Padrao)
{
    auto* c = new QComboBox(Pagina);
    c->addItems(Itens);
    c->setCurrentIndex(Padrao);
    const int linha = Grade->rowCount();
    Grade->addWidget(new QLabel(Rotulo, Pagina), linha, 0);
    Grade->addWidget(c, linha, 1);
    return c;
}

// The number an entry begins with ("5 - Desfazimento" -> 5).
int PrimeiroCaractere(const QComboBox* Combo) { return StrToInt(Combo->currentText().left(1)); }

}  // namespace

// The order of the pointers must match the order of the fields in TGeradores, since they are
// filled by position.
TFVendasPeriodo::TGeradores TFVendasPeriodo::GeradoresPadrao()
{
    return {&USintegra::GerarSintegra, &USpedFiscal::GerarSpedFiscal, &UAtoCotep35_05::GerarAtoCotepe3505};
}

// One set shared by every instance of the dialog. Confirma calls through it, so replacing a
// pointer changes what runs without touching the form.
TFVendasPeriodo::TGeradores TFVendasPeriodo::Geradores = TFVendasPeriodo::GeradoresPadrao();

TFVendasPeriodo::TFVendasPeriodo(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("FVendasPeriodo"));
    setWindowTitle(QStringLiteral("Vendas do Período"));

    mkeDataIni = new QLineEdit(this);
    mkeDataFim = new QLineEdit(this);
    mkeDataIni->setObjectName(QStringLiteral("mkeDataIni"));
    mkeDataFim->setObjectName(QStringLiteral("mkeDataFim"));
    for (QLineEdit* e : {mkeDataIni, mkeDataFim})
        e->setInputMask(QStringLiteral("00/00/0000"));
    Liga(mkeDataIni, &QLineEdit::editingFinished, this, &TFVendasPeriodo::mkeDataIniExit);
    Liga(mkeDataFim, &QLineEdit::editingFinished, this, &TFVendasPeriodo::mkeDataFimExit);

    const QStringList layouts{QStringLiteral("Gerar arquivo no layout do Convênio 57/95 - Sintegra"),
                              QStringLiteral("Gerar arquivo no layout do Ato COTEPE/ICMS 09/08 - SPED Fiscal"),
                              QStringLiteral("Gerar arquivo no layout do Ato COTEPE/ICMS 35/05 - Nota Legal DF")};
    // If no company is found, df is false and the form offers the first two layouts only.
    const std::optional<TEmpresaVO> empresa = TEmpresaController::PegaEmpresa(gConfiguracao.IdEmpresa);
    const bool df = empresa && empresa->Uf == u"DF";
    RadioGroup2 = new TRadioGroup(QString(), df ? layouts : layouts.mid(0, 2), 1, this);
    RadioGroup2->setObjectName(QStringLiteral("RadioGroup2"));
    // Selected before the signal is connected, so RadioGroup2Click cannot run while PageControl1
    // and its pages do not exist yet.
    RadioGroup2->SetItemIndex(LayoutSintegra);
    Liga(RadioGroup2, &TRadioGroup::Click, this, &TFVendasPeriodo::RadioGroup2Click);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));

    tsSintegra = new QWidget(PageControl1);
    auto* gs = new QGridLayout(tsSintegra);
    ComboBoxConvenio = Combo(tsSintegra, gs, QStringLiteral("Código do Convênio:"),
                             {QStringLiteral("1 - Convênio 57/95 Versão 31/99 Alt. 30/02"),
                              QStringLiteral("2 - Convênio 57/95 Versão 69/02 Alt. 142/02"),
                              QStringLiteral("3 - Convênio 57/95 Alt. 76/03")},
                             2);
    ComboBoxNaturezaInformacoes =
        Combo(tsSintegra, gs, QStringLiteral("Natureza das Informações:"),
              {QStringLiteral("1 - Interestaduais - Somente operações sujeitas à Substituição Tributária"),
               QStringLiteral("2 - Interestaduais - Operações com ou sem Substituição Tributária"),
               QStringLiteral("3 - Totalidade das operações do informante")},
              2);
    // The codes skip 4: "5 - Desfazimento" sits at index 3. Confirma therefore takes the number
    // from the text, and each entry must keep beginning with its one-digit code.
    ComboBoxFinalidadeArquivo = Combo(tsSintegra, gs, QStringLiteral("Finalidade do Arquivo:"),
                                      {QStringLiteral("1 - Normal"), QStringLiteral("2 - Retificação total de arquivo"),
                                       QStringLiteral("3 - Retificação aditiva de arquivo"), QStringLiteral("5 - Desfazimento")},
                                      0);
    PageControl1->addTab(tsSintegra, QStringLiteral("Informações Sintegra"));

    tsSped = new QWidget(PageControl1);
    auto* gp = new QGridLayout(tsSped);
    // Here the index itself is the value handed on: index 0 is layout "001" and index 9, the
    // default, is "010". New versions go at the end; inserting or sorting entries would shift the
    // codes.
    ComboBoxVersaoLeiauteSped = Combo(tsSped, gp, QStringLiteral("Versão do Leiaute:"),
                                      {QStringLiteral("001 - Versão 100 Ato COTEPE 01/01/2008"),
                                       QStringLiteral("002 - Versão 101 Ato COTEPE 01/01/2009"),
                                       QStringLiteral("003 - Versão 102 Ato COTEPE 01/01/2010"),
                                       QStringLiteral("004 - Versão 103 Ato COTEPE 01/01/2011"),
                                       QStringLiteral("005 - Versão 104 Ato COTEPE 01/01/2012"),
                                       QStringLiteral("006 - Versão 105 Ato COTEPE 01/07/2012"),
                                       QStringLiteral("007 - Versão 106 Ato COTEPE 01/07/2013"),
                                       QStringLiteral("008 - Versão 106 Ato COTEPE 01/01/2014"),
                                       QStringLiteral("009 - Versão 106 Ato COTEPE 01/06/2014"),
                                       QStringLiteral("010 - Versão 106 Ato COTEPE 01/01/2015")},
                                      9);
    ComboBoxFinalidadeArquivoSped =
        Combo(tsSped, gp, QStringLiteral("Finalidade do Arquivo:"),
              {QStringLiteral("0 - Remessa do arquivo original"), QStringLiteral("1 - Remessa do arquivo substituto")}, 0);
    // Also passed by index, 0 for A, 1 for B and 2 for C, so the wording may change but not the
    // order.
    ComboBoxPerfilSped = Combo(tsSped, gp, QStringLiteral("Perfil de Apresentação do Arquivo:"),
                               {QStringLiteral("A – Perfil A"), QStringLiteral("B – Perfil B"), QStringLiteral("C – Perfil C")},
                               0);
    PageControl1->addTab(tsSped, QStringLiteral("Informações SPED Fiscal"));

    // Both stay null outside DF, so any use of them needs a test first, as in RadioGroup2Click.
    tsAtoCotepe = nullptr;
    ComboBoxVersaoAtoCotepe = nullptr;
    if (df) {
        tsAtoCotepe = new QWidget(PageControl1);
        auto* ga = new QGridLayout(tsAtoCotepe);
        ComboBoxVersaoAtoCotepe = Combo(tsAtoCotepe, ga, QStringLiteral("Versão do Leiaute:"),
                                        {QStringLiteral("1004  1.0.0.4  Art. 2º do Ato Cotepe 35/05")}, 0);
        // There is a single version to show, and Confirma does not pass it to the generator.
        ComboBoxVersaoAtoCotepe->setEnabled(false);
        PageControl1->addTab(tsAtoCotepe, QStringLiteral("Informações Ato Cotep 35/05"));
    }
    // Matches the layout selected above, so the form opens with the page and the radio group in
    // agreement.
    PageControl1->setCurrentWidget(tsSintegra);

    btnConfirma = new QPushButton(QStringLiteral("&Confirma (F12)"), this);
    btnCancela = new QPushButton(QStringLiteral("Ca&ncela (ESC)"), this);
    btnConfirma->setObjectName(QStringLiteral("btnConfirma"));
    btnCancela->setObjectName(QStringLiteral("btnCancela"));
    Liga(btnConfirma, &QPushButton::clicked, this, &TFVendasPeriodo::btnConfirmaClick);
    Liga(btnCancela, &QPushButton::clicked, this, &QDialog::reject);

    auto* g = new QGridLayout(this);
    g->addWidget(new QLabel(QStringLiteral("Data Inicial:"), this), 0, 0);
    g->addWidget(mkeDataIni, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Data Final:"), this), 0, 2);
    g->addWidget(mkeDataFim, 0, 3);
    g->addWidget(RadioGroup2, 1, 0, 1, 4);
    g->addWidget(PageControl1, 2, 0, 1, 4);
    g->addWidget(btnConfirma, 3, 0, 1, 2);
    g->addWidget(btnCancela, 3, 2, 1, 2);
}

// Show events can come more than once in the life of the form. FAtivado lets only the first fill
// in the default dates, so a period already typed is not overwritten when the form is shown again.
void TFVendasPeriodo::showEvent(QShowEvent* Evento)
try {
    QDialog::showEvent(Evento);
    if (!FAtivado) {
        FAtivado = true;
        FormActivate();
    }
} catch (...) {
    // An exception must not leave a Qt event handler, so it is dealt with here.
    FalhaNaEntrada();
}

// Proposes the whole current month. The last day is the first plus the month's length less one: in
// a 30-day month, day 1 plus 29 gives day 30. Setting the text from code does not emit
// editingFinished, so the exit handlers do not run.
void TFVendasPeriodo::FormActivate()
{
    const QDate hoje = Hoje();
    const QDate primeiro(hoje.year(), hoje.month(), 1);
    mkeDataIni->setText(FormatDateTime(QStringLiteral("dd/mm/yyyy"), primeiro));
    mkeDataFim->setText(FormatDateTime(QStringLiteral("dd/mm/yyyy"), primeiro.addDays(hoje.daysInMonth() - 1)));
}

void TFVendasPeriodo::RadioGroup2Click()
{
    switch (RadioGroup2->ItemIndex()) {
    case LayoutSped:
        PageControl1->setCurrentWidget(tsSped);
        break;
    case LayoutAtoCotepe:
        // The page exists only for a DF company.
        if (tsAtoCotepe)
            PageControl1->setCurrentWidget(tsAtoCotepe);
        break;
    // Covers Sintegra and also the case of no layout selected.
    default:
        PageControl1->setCurrentWidget(tsSintegra);
    }
}

// Moves the end date to the last day of the start date's month, replacing whatever was there:
// 10/02/2024 gives 29/02/2024. A period that ends elsewhere needs its end date typed after the
// start date.
void TFVendasPeriodo::mkeDataIniExit()
{
    const QDate inicio = StrToDate(mkeDataIni->text());
    mkeDataFim->setText(
        FormatDateTime(QStringLiteral("dd/mm/yyyy"), QDate(inicio.year(), inicio.month(), inicio.daysInMonth())));
}

void TFVendasPeriodo::mkeDataFimExit()
{
    // Compared as dates, because as text "02/01/2025" would come before "10/12/2024". Equal dates
    // pass, giving a period of one day.
    if (StrToDate(mkeDataIni->text()) > StrToDate(mkeDataFim->text())) {
        Dialogs::Informacao(QStringLiteral("Data inicial não pode ser maior que data final!"));
        mkeDataFim->setFocus();
    }
}

// Reached from the button and from F12. Nothing runs unless the question is answered yes, and the
// form stays open afterwards. A failure in a generator is not caught here but goes on to the
// caller.
void TFVendasPeriodo::Confirma()
{
    const QString inicio = mkeDataIni->text();
    const QString fim = mkeDataFim->text();
    switch (RadioGroup2->ItemIndex()) {
    case LayoutSintegra:
        // The Sintegra options go as the digit each entry starts with, not as an index: the
        // defaults give 3, 3 and 1.
        if (Dialogs::Pergunta(QStringLiteral("Deseja gerar o arquivo do SINTEGRA (Convenio 57/95)?")))
            Geradores.GerarSintegra(inicio, fim, PrimeiroCaractere(ComboBoxConvenio),
                                    PrimeiroCaractere(ComboBoxNaturezaInformacoes), PrimeiroCaractere(ComboBoxFinalidadeArquivo));
        break;
    case LayoutSped:
        // The SPED options go as indexes from 0: the defaults give 9, 0 and 0, meaning layout
        // "010", original file, profile A.
        if (Dialogs::Pergunta(QStringLiteral("Deseja gerar o arquivo do SPED FISCAL (Ato COTEPE/ICMS 09/08)?")))
            Geradores.GerarSpedFiscal(inicio, fim, ComboBoxVersaoLeiauteSped->currentIndex(),
                                      ComboBoxFinalidadeArquivoSped->currentIndex(), ComboBoxPerfilSped->currentIndex());
        break;
    case LayoutAtoCotepe:
        if (Dialogs::Pergunta(QStringLiteral("Deseja gerar o arquivo do NOTA LEGAL DF (Ato COTEPE/ICMS 35/05)?")))
            Geradores.GerarAtoCotepe3505(inicio, fim);
        break;
    default:
        break;
    }
}

void TFVendasPeriodo::btnConfirmaClick()
{
#ifdef PDV_MODO_TESTE
    // Done ahead of Confirma, so that the invoices are already stored when a generator reads the
    // period.
    if (gModoTeste == u"SIM")
        ConverteVendasEmNotas(mkeDataIni->text(), mkeDataFim->text());
#endif
    Confirma();
}

void TFVendasPeriodo::keyPressEvent(QKeyEvent* Evento)
try {
    // F12 is consumed here; other keys go on to QDialog, whose handling of ESC closes the form.
    if (Evento->key() == Qt::Key_F12) {
        Confirma();
        return;
    }
    QDialog::keyPressEvent(Evento);
} catch (...) {
    FalhaNaEntrada();
}

// Stores a manual invoice, with its items, for each sale of the period that has a usable manual
// note number, and answers how many were stored. Sales are taken in ID order and skipped when the
// number is not usable or already has an invoice, so running it again over the same period does
// not duplicate them.
int TFVendasPeriodo::ConverteVendasEmNotas(const QString& DataIni, const QString& DataFim)
{
    using LeituraFiscal::TCampos;
    struct TVenda {
        int Id = 0;
        QString Nota;
        QDate Data;
        double Icms = 0, BaseIcms = 0, IcmsOutras = 0;
    };
    const QList<TVenda> vendas = LeituraFiscal::Todos<TVenda>(
        ConsultaBanco::Local(),
        QStringLiteral("select ID, NOTA_MANUAL, DATA_VENDA, ICMS, BASE_ICMS, ICMS_OUTRAS from ECF_VENDA_CABECALHO "
                       "where NOTA_MANUAL is not null and DATA_VENDA between ? and ? order by ID"),
        {StrToDate(DataIni), StrToDate(DataFim)}, [](const TCampos& c) {
            TVenda v;
            v.Id = c.Inteiro("ID");
            v.Nota = c.Texto("NOTA_MANUAL").trimmed();
            v.Data = c.Campo("DATA_VENDA").toDate();
            v.Icms = c.Numero("ICMS");
            v.BaseIcms = c.Numero("BASE_ICMS");
            v.IcmsOutras = c.Numero("ICMS_OUTRAS");
            return v;
        });
    int gravadas = 0;
    for (const TVenda& v : vendas) {
        bool numero = false;
        // Text that is not a whole number converts to 0, so "12A" is skipped along with "0" and
        // negatives. "000123" passes as 123, but the invoice keeps the text with its zeros.
        if (v.Nota.toLongLong(&numero) <= 0 || !numero)
            continue;
        // A number that already has an invoice is left as it is.
        if (TNotaFiscalController::TabelaNotaFiscalCabecalho(v.Nota))
            continue;
        TNotaFiscalCabecalhoVO cab;
        // The sale query brings only the number, date and ICMS amounts; the remaining header
        // fields get fixed values or, for the CFOP, the configured one.
        cab.IdCliente = 4;
        cab.DESC_NF = QStringLiteral("CPF");
        cab.Cfop = gConfiguracao.CFOPNF2;
        cab.Serie = QStringLiteral("D");
        cab.Cancelada = QStringLiteral("N");
        cab.TipoNota = QStringLiteral("2");
        cab.Sincronizado = QStringLiteral("N");
        cab.IdEcfFuncionario = 2;
        cab.Numero = v.Nota;
        cab.DataEmissao = FormatDateTime(QStringLiteral("dd/mm/yyyy"), v.Data);
        cab.HoraEmissao = QStringLiteral("09:00:00");
        cab.Icms = v.Icms;
        cab.BaseIcms = v.BaseIcms;
        cab.IcmsOutras = v.IcmsOutras;
        double total = 0;
        const QList<TNotaFiscalDetalheVO> itens = LeituraFiscal::Todos<TNotaFiscalDetalheVO>(
            ConsultaBanco::Local(),
            QStringLiteral("select * from ECF_VENDA_DETALHE where ID_ECF_VENDA_CABECALHO = ? order by ID"), {v.Id},
            [&total](const TCampos& c) {
                TNotaFiscalDetalheVO d;
                d.IdProduto = c.Inteiro("ID_ECF_PRODUTO");
                d.Item = c.Inteiro("ITEM");
                d.Quantidade = c.Numero("QUANTIDADE");
                d.ValorUnitario = c.Numero("VALOR_UNITARIO");
                d.ValorTotal = c.Numero("VALOR_TOTAL");
                d.Cfop = c.Inteiro("CFOP");
                d.BaseIcms = c.Numero("BASE_ICMS");
                d.TaxaIcms = c.Numero("TAXA_ICMS");
                d.Icms = c.Numero("ICMS");
                d.IcmsIsento = c.Numero("ICMS_ISENTO");
                d.TaxaDesconto = c.Numero("TAXA_DESCONTO");
                d.Desconto = c.Numero("DESCONTO");
                d.Cancelado = c.Texto("CANCELADO");
                d.Cst = c.Texto("CST");
                d.MovimentaEstoque = c.Texto("MOVIMENTA_ESTOQUE");
                d.TotalizadorParcial = c.Texto("TOTALIZADOR_PARCIAL");
                d.integrador = QStringLiteral("S");
                total += d.ValorTotal;
                return d;
            });
        // Both totals take the sum of the item totals: items of 10.00 and 5.50 give 15.50 in each.
        cab.TotalProdutos = total;
        cab.TotalNf = total;
        TNotaFiscalController::InsereNotaFiscal(cab, itens);
        // Counted after the insert, so an insert that raises is not counted and ends the run.
        ++gravadas;
    }
    return gravadas;
}
