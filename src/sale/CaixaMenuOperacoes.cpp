// The sale screen's operations menu (F3): loading and merging pre-sales and DAVs, the
// lists of closed movements and withdrawals, and the cash conference.
#include "UCaixa.h"

#include "ConfiguracaoVO.h"
#include "Dialogs.h"
#include "Globais.h"
#include "MovimentoController.h"
#include "MovimentoVO.h"
#include "ResumoCaixa.h"
#include "UCarregaDAV.h"
#include "UCarregaVendas.h"
#include "UDataModule.h"
#include "UImportaNumero.h"
#include "UMesclaDAV.h"
#include "UMesclaPreVenda.h"
#include "UMovimento.h"
#include "URetiradas.h"
#include "ZIVoECF.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QStandardItemModel>
#include <QTimer>

namespace {

// Reports a failed connection itself, so callers simply return on false without a message of their
// own. FechaBalcao is its counterpart once the work is done.
bool Conecta()
{
    if (FDataModule->ConectaBalcao())
        return true;
    Dialogs::Erro(QStringLiteral("Não foi possível conectar ao Balcão, tente mais tarde!"));
    return false;
}

void FechaBalcao() { FDataModule->ConexaoBalcao().close(); }

// Only state 0 passes; 1, 2 and 3 all get the same message. Callers test it before Conecta with
// ||, so a refusal here never opens the connection.
bool VendaLivre()
{
    if (gEstadoTerminal == 0)
        return true;
    Dialogs::Informacao(QStringLiteral("Já existe uma venda em andamento."));
    return false;
}

// One list at a time: brought back when it exists, else created and shown modally.
template <class TLista>
void MostraLista(TFCaixa* Caixa, TLista* Existente)
{
    // This branch returns at once, without waiting for the window to close, unlike the modal one
    // below.
    if (Existente) {
        Existente->showNormal();
        return;
    }
    // The list is a child of the sale screen and could be destroyed while its modal loop runs. The
    // QPointer then turns null and the delete does nothing, instead of freeing it twice.
    QPointer<TLista> lista = new TLista(Caixa);
    Dialogs::Executa(*lista);
    delete lista.data();
}

}  // namespace

// States 3 and 1 are refused with a message, while a menu already open is left as it is without
// one. State 2 still gets the menu, but there rows 0 and 3 are stopped by VendaLivre.
void TFCaixa::AcionaMenuOperacoes()
{
    if (gEstadoTerminal == 3) {
        Dialogs::Informacao(QStringLiteral("Terminal em Estado Somente Consulta."));
        return;
    }
    if (gEstadoTerminal == 1) {
        Dialogs::Informacao(QStringLiteral("Existe uma venda em andamento."));
        return;
    }
    if (gMenuAberto)
        return;
    listaMenuOperacoes->clear();
    // The order is a contract with listaMenuOperacoesKeyDown, which acts on the row number:
    // "Carrega Pré-Venda" is row 0 and "Consulta Operações do Caixa" row 7. Inserting or moving an
    // entry means renumbering the cases there.
    listaMenuOperacoes->addItems({QStringLiteral("Carrega Pré-Venda"), QStringLiteral("Mesclar Pré-Vendas"),
                                  QStringLiteral("Carrega DAVs em Lote"), QStringLiteral("Carrega DAV (Orçamento)"),
                                  QStringLiteral("Mesclar DAVs"), QStringLiteral("Consulta Movimentos Fechados"),
                                  QStringLiteral("Emite Conferência do Caixa"),
                                  QStringLiteral("Consulta Operações do Caixa")});
    Timer3->stop();
    gMenuAberto = true;
    panelMenuOperacoes->show();
    panelMenuOperacoes->raise();
    listaMenuOperacoes->setFocus();
    // clear() left no current row; selecting the first lets Enter act straight away.
    listaMenuOperacoes->setCurrentRow(0);
    DesabilitaControlesVenda();
}

void TFCaixa::FechaMenuOperacoes()
{
    panelMenuOperacoes->hide();
    MostraStatus(gMensagemStatus);
    gMenuAberto = false;
    // Controls are enabled before the focus moves, since a disabled Qt widget cannot take it.
    HabilitaControlesVenda();
    editCodigo->setFocus();
}

// The first switch handles closing and moving, and only Enter gets through to the second, which
// runs the selected row. Movement wraps around: with eight rows, Up from 0 goes to 7 and Down from
// 7 goes to 0.
void TFCaixa::listaMenuOperacoesKeyDown(int Key)
{
    const int atual = listaMenuOperacoes->currentRow();
    switch (Key) {
    case Qt::Key_Escape:
        FechaMenuOperacoes();
        return;
    case Qt::Key_Up:
        listaMenuOperacoes->setCurrentRow(atual > 0 ? atual - 1 : listaMenuOperacoes->count() - 1);
        return;
    case Qt::Key_Down:
        listaMenuOperacoes->setCurrentRow(atual + 1 < listaMenuOperacoes->count() ? atual + 1 : 0);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        break;
    default:
        return;
    }
    switch (atual) {
    case 0:
        CarregaPreVendaDoMenu();
        return;
    case 1: {
        if (!Conecta())
            return;
        TFMesclaPreVenda mescla(this);
        Dialogs::Executa(mescla);
        FechaBalcao();
        return;
    }
    case 2: {
        if (!Conecta())
            return;
        // show() returns immediately, so the window must outlive this block: it lives on the heap
        // and deletes itself when closed.
        auto* lote = new TFrmCarregaVendas(this);
        lote->setAttribute(Qt::WA_DeleteOnClose);
        lote->show();
        FechaBalcao();
        return;
    }
    case 3:
        CarregaDAVDoMenu();
        return;
    case 4: {
        if (!Conecta())
            return;
        if (gRamoEmpresa == 4) {
            Dialogs::Erro(QStringLiteral("Não é possível MESCLAR um DAV, sitema de MANIPULAÇÃO!"));
            return;
        }
        TFMesclaDAV mescla(this);
        Dialogs::Executa(mescla);
        FechaBalcao();
        return;
    }
    case 5:
        MostraLista<TFrmMovimento>(this, FrmMovimento);
        return;
    case 6:
        EmiteConferencia();
        return;
    case 7:
        MostraLista<TFrmRetiradas>(this, FrmRetiradas);
        return;
    default:
        return;
    }
}

// Cancelling the number dialog leaves the menu open. On acceptance the menu closes first, so the
// sale controls are enabled again before CarregaPreVenda runs. The dialog is a local object, which
// keeps its text readable after it has closed.
void TFCaixa::CarregaPreVendaDoMenu()
{
    if (!VendaLivre() || !Conecta())
        return;
    TFImportaNumero numero(this);
    numero.setWindowTitle(QStringLiteral("Carrega Pré-Venda"));
    numero.labelTitulo->setText(QStringLiteral("CARREGA PRÉ-VENDA"));
    numero.LabelEntrada->setText(QStringLiteral("Informe o número da Pré-Venda"));
    if (Dialogs::Executa(numero) != QDialog::Accepted)
        return;
    FechaMenuOperacoes();
    CarregaPreVenda(numero.EditEntrada->text());
    FechaBalcao();
}

void TFCaixa::CarregaDAVDoMenu()
{
    if (!VendaLivre() || !Conecta())
        return;
    TFCarregaDAV lista(this);
    if (gRamoEmpresa == 4) {
        Dialogs::Erro(QStringLiteral("Não é possível Carregar um DAV, sitema de MANIPULAÇÃO!"));
        return;
    }
    if (Dialogs::Executa(lista) != QDialog::Accepted)
        return;
    FechaMenuOperacoes();
    // Set before the load, so CarregaDAV already runs in state 2; from here VendaLivre refuses
    // another load until the state returns to 0.
    gEstadoTerminal = 2;
    // The list hands the DAV's row over.
    CarregaDAV(lista.CDSMestre->index(lista.LinhaAtual, 0).data().toInt());
    FechaBalcao();
}

void TFCaixa::EmiteConferencia()
{
    // Only the exact answer "1" gives the detailed report; any other text, including the suggested
    // "2", gives the summary.
    const bool detalhada =
        Dialogs::InputBox(QStringLiteral("Selecione o Tipo de Emissão de Conferência..."),
                          QStringLiteral("1 - Detalhada (Com Produtos)\r\n2 - Resumida"), QStringLiteral("2")) ==
        QLatin1String("1");
    gMovimento = TMovimentoController::EmiteConferencia(gMovimento.Id).value_or(TMovimentoVO());
    // A reference to the global just refreshed, so the heading, products and totals all describe
    // the same movement.
    const TMovimentoVO& m = gMovimento;
    TZIVoECF& ecf = *FDataModule->ZIVoECF;
    ecf.AbreRelatorioGerencial(gConfiguracao.GerencialX);
    const QString iguais(48, u'=');
    QStringList linhas{iguais,
                       QStringLiteral("             CONFERENCIA DE CAIXA                "),
                       ResumoCaixa::LinhaEmBranco,
                       QStringLiteral("DATA DE ABERTURA  : ") + m.DataAbertura,
                       QStringLiteral("HORA DE ABERTURA  : ") + m.HoraAbertura,
                       m.NomeCaixa + QStringLiteral("  OPERADOR: ") + m.LoginOperador,
                       QStringLiteral("MOVIMENTO: ") + QString::number(m.Id),
                       iguais,
                       ResumoCaixa::LinhaEmBranco};
    // Products go between the heading and the totals, so both kinds of report share the same start
    // and end.
    if (detalhada)
        linhas << ResumoCaixa::Produtos(m.Id);
    linhas << iguais << ResumoCaixa::LinhaEmBranco << ResumoCaixa::Totais(m);
    ResumoCaixa::ImprimeComResumo(ecf, linhas, m, *FDataModule->CDSResumo);
}

void TFCaixa::CarregaComandas()
{
    if (!VendaLivre() || !Conecta())
        return;
    TFImportaNumero numero(this);
    numero.setWindowTitle(QStringLiteral("Carrega Comanda / Mesa"));
    numero.labelTitulo->setText(QStringLiteral("CARREGA COMANDA / MESA"));
    numero.LabelEntrada->setText(QStringLiteral("Informe o número da Comanda"));
    numero.CheckBox1->setVisible(true);
    // List and flag are set before the dialog runs, so it starts without entries from an earlier
    // use.
    gListaComandas.clear();
    gVendaDeComandas = 1;
    if (Dialogs::Executa(numero) == QDialog::Accepted) {
        FechaMenuOperacoes();
        // This is the sale screen's own CheckBox1, not the dialog's one shown above. setChecked
        // does not emit clicked(), so the click handler is called directly.
        CheckBox1->setChecked(true);
        CheckBox1Click();
    }
    FechaBalcao();
}
