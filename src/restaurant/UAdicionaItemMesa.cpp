// The order entry's cancellations, composition panel and advance payments.
#include "UAdicionaItem.h"

#include "BibliotecaBanco.h"
#include "ConsultaBanco.h"
#include "Dialogs.h"
#include "Formatacao.h"
#include "Globais.h"
#include "GradeMesa.h"
#include "MesaController.h"
#include "MovimentoVO.h"
#include "UAdiantamento.h"
#include "UConsultaProduto.h"
#include "UJuntaMesa.h"
#include "UMesas.h"
#include "UOperador.h"
#include "UTransfere.h"

#include <QFrame>
#include <QLabel>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTableView>

using ConsultaBanco::Executa;
using GradeMesa::Celula;
using GradeMesa::CelulaMoeda;

// Shared by both cancellations below. Nothing is returned: the callers reset a global flag, call
// this and then test the flag. If an operator window already exists it is only brought forward and
// the call returns at once, so the flag is still false and the caller gives up; otherwise a local
// dialog is run to its end.
void TFrmAdicionaItem::PedeAutorizacao(QWidget* Pai)
{
    if (FrmOperador) {
        FrmOperador->showNormal();
        return;
    }
    TFrmOperador operador(Pai);
    Dialogs::Executa(operador);
}

// The list is reloaded whatever the answer was, so a cancellation refused because the line had
// changed also ends with the current lines on screen.
void TFrmAdicionaItem::CancelaItem()
{
    const int linha = LinhaAtual();
    if (linha < 0)
        return;
    CancelaItemMesa(this, Mesa(), Campo(linha, ciId).toInt());
    CarregaItensMesa();
}

// Works from the table number and line id alone, with Pai as the parent for the dialogs, so it
// does not touch the item list; reloading that is left to the caller. The order is confirmation,
// permission, deletion, map. True means the line was deleted; a "no", a missing grant or a refusal
// from the controller gives false.
bool TFrmAdicionaItem::CancelaItemMesa(QWidget* Pai, int mesa, int id)
{
    if (Dialogs::Mensagem(QStringLiteral("Confirma cancelamento do Item selecionado ?"),
                          QStringLiteral("Pergunta do sistema"), Dialogs::icPergunta,
                          Dialogs::btYesNo) != Dialogs::mrYes)
        return false;
    if (PermiteCancelarItemPedido == QLatin1String("NAO")) {
        Dialogs::Mensagem(QStringLiteral("Você Não tem Permissão para efetuar o Cancelamento do ítem deste Pedido"),
                          Dialogs::TituloAviso, Dialogs::icAviso);
        // PedeAutorizacao takes only the parent widget, so the permission wanted and the origin of
        // the call travel in these globals and must be set before it runs.
        gPermissaoPedida = QStringLiteral("CK173");
        gOrigemChamada = QStringLiteral("USU");
        // Only a grant of this authorisation counts, not one left by an earlier check.
        PermissaoConcedida = false;
        PedeAutorizacao(Pai);
        if (!PermissaoConcedida)
            return false;
        // The grant is spent here, before the deletion is tried: one authorisation covers one
        // attempt, even if the controller then refuses it.
        PermissaoConcedida = false;
    }
    bool ultima = false;
    // Apaga answers with the refusal text, and an empty text means success. It also fills ultima,
    // which decides below whether the map clears the table or just refreshes it.
    if (const QString recusa = TMesaController::Apaga(mesa, id, ultima); !recusa.isEmpty()) {
        Dialogs::Mensagem(recusa, Dialogs::TituloAviso, Dialogs::icAviso);
        return false;
    }
    if (ultima) {
        if (FrmMesas)
            FrmMesas->ZeraMesa(mesa);
    } else {
        AtualizaMapa(mesa);
    }
    return true;
}

void TFrmAdicionaItem::Button6Click()
{
    // The order entry closes only when the table was really cancelled; after a "no" or a refusal
    // it stays open.
    if (CancelaMesa(this, Mesa()))
        done(QDialog::Accepted);
}

// Same sequence as CancelaItemMesa for a whole table, but the grant is read from
// gUsuarioAutorizado instead of PermissaoConcedida, so the two flags must not be mixed up.
bool TFrmAdicionaItem::CancelaMesa(QWidget* Pai, int mesa)
{
    if (Dialogs::Mensagem(QStringLiteral("Deseja Realmente Cancelar esta Mesa ?"), QStringLiteral("Aviso do sistema..."),
                          Dialogs::icPergunta, Dialogs::btYesNo) != Dialogs::mrYes)
        return false;
    if (PermiteCancelarMesa == QLatin1String("NAO")) {
        Dialogs::Mensagem(QStringLiteral("Você Não Tem Privilégios Para Efetuar o Cancelamento De Mesas..."),
                          Dialogs::TituloAviso, Dialogs::icInformacao);
        // Cleared first, so that the test after the dialog sees only an answer to this request.
        gUsuarioAutorizado = false;
        gOrigemChamada = QStringLiteral("MOV");
        gPermissaoPedida = QStringLiteral("CK176");
        PedeAutorizacao(Pai);
        if (!gUsuarioAutorizado)
            return false;
    }
    if (const QString recusa = TMesaController::Cancela(mesa, gMovimento.LoginOperador); !recusa.isEmpty()) {
        Dialogs::Mensagem(recusa, Dialogs::TituloAviso, Dialogs::icAviso);
        return false;
    }
    // A table numbered above Lugares is cancelled all the same; only the reset on the map is
    // skipped, as it is when the map is not open.
    if (mesa <= TFrmMesas::Lugares && FrmMesas)
        FrmMesas->ZeraMesa(mesa);
    Dialogs::Mensagem(QStringLiteral("Mesa Cancelada com Sucesso..."), QStringLiteral("Aviso do sistema..."),
                      Dialogs::icAviso);
    return true;
}

void TFrmAdicionaItem::Button8Click()
{
    TFrmAdiantamento adiantamento(this);
    Dialogs::Executa(adiantamento);
}

void TFrmAdicionaItem::Button5Click()
{
    // Collects the ids of the lines marked "S", whichever line is current. With none marked the
    // list goes to the transfer empty.
    QList<int> selecionados;
    for (int r = 0; r < cdsItens->rowCount(); ++r)
        if (Campo(r, ciSel).toString() == QLatin1String("S"))
            selecionados << Campo(r, ciId).toInt();
    TFrmTransfere::Abre(this, Mesa(), selecionados);
    // A transfer refused (the lines changed at another till) leaves the screen showing them as they are now.
    CarregaItensMesa();
}

void TFrmAdicionaItem::Button7Click()
{
    TFrmJuntarMesas juncao(this);
    Dialogs::Executa(juncao);
}

// --- Composition of a line ---

void TFrmAdicionaItem::AbreComposicao()
{
    const int linha = LinhaAtual();
    if (linha < 0 || !Panel4->isEnabled())
        return;
    // Emptied before the product is looked up, so nothing of the previous line's recipe remains
    // when this product has none and the method leaves early.
    cdsReceita->removeRows(0, cdsReceita->rowCount());
    cdsCategoria->removeRows(0, cdsCategoria->rowCount());
    TConsultaProduto produto;
    ConsultaProduto(Campo(linha, ciCodigo).toString(), produto);
    bool receitaOk = false;
    // IDRECEITA arrives as text. An empty or non-numeric one means there is no recipe to show, and
    // the panel is not opened.
    const int receita = produto.IDRECEITA.trimmed().toInt(&receitaOk);
    if (!receitaOk)
        return;
    QSqlQuery q(ConsultaBanco::Balcao());
    // The left join keeps a recipe component even when its code has no record in TBPRODUTO. The
    // code goes to column 1, where DBGrid3Delete reads it.
    Executa(q, QStringLiteral("select P.DESCRICAO, R.CODIGO from TBITENRECEITA R left join TBPRODUTO P "
                              "on P.CODIGO = R.CODIGO where R.IDRECEITA = ? order by R.ID"),
            {receita});
    while (q.next())
        cdsReceita->appendRow({Celula(ConsultaBanco::Texto(q.value(0))), Celula(ConsultaBanco::Texto(q.value(1)))});
    Executa(q, QStringLiteral("select ID, DESCRICAO from TBCATEGORIA order by DESCRICAO"));
    // The numeric id is kept beside its text because DBGrid1CellClick takes it from Qt::UserRole
    // as a query parameter.
    while (q.next())
        cdsCategoria->appendRow(
            {Celula(QString::number(q.value(0).toInt()), q.value(0).toInt()), Celula(ConsultaBanco::Texto(q.value(1)))});
    CarregaAdicionaisItem();
    Panel4->show();
}

// Rereads the current line's changes and refreshes their total. Without a current line the table
// stays empty, which also clears what the previous line left there.
void TFrmAdicionaItem::CarregaAdicionaisItem()
{
    cdsAltera->removeRows(0, cdsAltera->rowCount());
    const int linha = LinhaAtual();
    if (linha >= 0)
        GradeMesa::CarregaAlteracoes(cdsAltera, Campo(linha, ciId));
    lblTotAcre->setText(QStringLiteral("Total de Acréscimos: ") + FormatCurr(QStringLiteral("#,##0.00"), TotalAcrescimos()));
}

Currency TFrmAdicionaItem::TotalAcrescimos() const
{
    Currency soma;
    for (int r = 0; r < cdsAltera->rowCount(); ++r)
        soma += GradeMesa::Moeda(cdsAltera->item(r, 2));
    return soma;
}

// Lists the additions offered for the current line's product within the chosen category; both have
// to match.
void TFrmAdicionaItem::DBGrid1CellClick()
{
    const QModelIndex categoria = DBGrid1->currentIndex();
    const int linha = LinhaAtual();
    if (cdsCategoria->rowCount() == 0 || !categoria.isValid() || linha < 0)
        return;
    cdsAdic->removeRows(0, cdsAdic->rowCount());
    QSqlQuery q(ConsultaBanco::Balcao());
    // Makes the driver deliver numerics as text, so ACRESCIMO does not pass through a double
    // before it becomes a Currency.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    Executa(q, QStringLiteral("select A.ID, A.CODIGO, P.DESCRICAO, A.ACRESCIMO from TBITENSACRESCIMO A left join "
                              "TBPRODUTO P on P.CODIGO = A.CODIGO where A.CODPRODUTO = ? and A.IDCATEGORIA = ? order by A.ID"),
            {Campo(linha, ciCodigo), cdsCategoria->item(categoria.row(), 0)->data(Qt::UserRole)});
    // The column order matters to DBGrid2DblClick, which reads the code from column 0 and the
    // surcharge from column 2.
    while (q.next())
        cdsAdic->appendRow({Celula(ConsultaBanco::Texto(q.value(1))), Celula(ConsultaBanco::Texto(q.value(2))),
                            CelulaMoeda(ConsultaBanco::Moeda(q.value(3))),
                            Celula(QString::number(q.value(0).toInt()), q.value(0).toInt())});
}

// Gate for every composition change: the controller's answer goes in, and false tells the caller
// to stop. By then the item list has been reloaded, so a row number the caller took earlier may no
// longer point at the same line.
bool TFrmAdicionaItem::MudouLinha(const QString& Recusa)
{
    if (Recusa.isEmpty())
        return true;
    // A line billed or changed at another till: said, and the table shown as it is now.
    Dialogs::Mensagem(Recusa, Dialogs::TituloAviso, Dialogs::icAviso);
    Panel4->hide();
    Panel2->hide();
    CarregaItensMesa();
    return false;
}

// Adds the chosen addition to the line, as change type "I" with its surcharge; DBGrid3Delete sends
// "E" for a recipe component taken out.
void TFrmAdicionaItem::DBGrid2DblClick()
{
    const QModelIndex adicional = DBGrid2->currentIndex();
    const int linha = LinhaAtual();
    if (!Panel4->isEnabled() || !adicional.isValid() || linha < 0)
        return;
    if (!MudouLinha(TMesaController::AlteraComposicao(Mesa(), Campo(linha, ciId).toInt(), QStringLiteral("I"),
                                                      cdsAdic->item(adicional.row(), 0)->text(),
                                                      GradeMesa::Moeda(cdsAdic->item(adicional.row(), 2)))))
        return;
    // Must come before GravaAcrescimo, which adds up cdsAltera and would otherwise miss the new
    // change.
    CarregaAdicionaisItem();
    GravaAcrescimo(true);
}

void TFrmAdicionaItem::DBGrid3Delete()
{
    const QModelIndex componente = DBGrid3->currentIndex();
    const int linha = LinhaAtual();
    if (!Panel4->isEnabled() || !componente.isValid() || linha < 0)
        return;
    if (!MudouLinha(TMesaController::AlteraComposicao(Mesa(), Campo(linha, ciId).toInt(), QStringLiteral("E"),
                                                      cdsReceita->item(componente.row(), 1)->text(), Currency())))
        return;
    // GravaAcrescimo is not called here: the removal was sent without an amount, so the line's
    // surcharge stays as it was.
    CarregaAdicionaisItem();
}

void TFrmAdicionaItem::DBGrid4Delete()
{
    const QModelIndex alteracao = DBGrid4->currentIndex();
    const int linha = LinhaAtual();
    if (!Panel4->isEnabled() || !alteracao.isValid() || linha < 0)
        return;
    // The change is undone by its own id, held in column 3, not by product code, so one of two
    // equal additions can be removed alone.
    if (!MudouLinha(TMesaController::DesfazAlteracao(Mesa(), Campo(linha, ciId).toInt(),
                                                     cdsAltera->item(alteracao.row(), 3)->data(Qt::UserRole).toInt())))
        return;
    CarregaAdicionaisItem();
    GravaAcrescimo(false);
}

void TFrmAdicionaItem::GravaAcrescimo(bool MostraTotal)
{
    const int linha = LinhaAtual();
    if (linha < 0)
        return;
    // Written with the change (TMesaController): the list shows it.
    const Currency soma = GradeMesa::AcrescimoAlteracoes(cdsAltera);
    cdsItens->setItem(linha, ciAcrescimo, CelulaMoeda(soma));
    if (MostraTotal) {
        // The line total leaves the surcharge out, since that has its own column: price 10.00,
        // quantity 2 and surcharge 3.00 show 20.00 here and 3.00 there. ImprimeResumo adds the two
        // columns together for the same reason.
        const Currency total = GradeMesa::Moeda(cdsItens->item(linha, ciValor)) * Campo(linha, ciQtde).toDouble();
        cdsItens->setItem(linha, ciTotal, CelulaMoeda(total));
    }
    DBText1->setText(QStringLiteral("Consumo R$  ") + FormatCurr(QStringLiteral("#,##0.00"), TotalConsumo()));
}
