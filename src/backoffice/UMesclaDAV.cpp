/*
 * Offers the pending DAVs for merging, each with its items, and hands the chosen ones to the
 * controller as one new DAV. CarregaDAVs fills the master grid; the current row drives
 * MostraDetalhe, which fills the item grid and the recipient fields. Marca keeps a snapshot of a
 * DAV's items in FMarcados, keyed by DAV ID, and both the item grid and Confirma read the marks
 * from there. Confirma validates the recipient, gathers headers and snapshots, and closes the
 * screen only when the merge succeeds.
 */
#include "UMesclaDAV.h"

#include "Biblioteca.h"
#include "ConsultaBanco.h"
#include "DAVController.h"
#include "Dialogs.h"
#include "DocumentosVendidos.h"
#include "Exception.h"
#include "Formatacao.h"
#include "JanelaVenda.h"
#include "ReservaDocumento.h"
#include "EntradaQt.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTableView>

using ConsultaBanco::Executa;
using ConsultaBanco::Numero;
using ConsultaBanco::Texto;

namespace {

// Positions in the rows CarregaDAVs appends, after the mark (0) and the number (1). MostraDetalhe
// copies the recipient from these cells, so a change in the column order there must be made here
// too.
enum { colNome = 2, colCpf = 3 };

}  // namespace

TFMesclaDAV::TFMesclaDAV(QWidget* Parent)
    : TMesclaTela(Parent, QStringLiteral("FMesclaDAV"), QStringLiteral("Mesclagem de DAVs"), 424,
                  "imgLayout\\Telas\\paf\\internas\\UMesclaDav.jpg", "imgLayout\\Telas\\icons\\iconMesclaDav.png")
{
    // The titles follow the cell order of the rows appended in CarregaDAVs, and those below the
    // order in MostraDetalhe; the two lists must change together.
    CDSMestre->setHorizontalHeaderLabels({QStringLiteral("Seleção"), QStringLiteral("Número"),
                                          QStringLiteral("Destinatário"), QStringLiteral("CPF/CNPJ"), QStringLiteral("Data"),
                                          QStringLiteral("Hora"), QStringLiteral("Valor")});
    CDSDetalhe->setHorizontalHeaderLabels({QStringLiteral("Seleção"), QStringLiteral("Descrição"),
                                           QStringLiteral("Quantidade"), QStringLiteral("Valor Unitário"),
                                           QStringLiteral("Valor Total"), QStringLiteral("Mescla Produto"),
                                           QStringLiteral("TOTALIZADOR_PARCIAL"), QStringLiteral("CANCELADO")});
    editNome = new QLineEdit(this);
    editNome->setObjectName(QStringLiteral("editNome"));
    editNome->setMaxLength(100);
    JanelaVenda::Maiusculas(editNome);
    editCpfCnpj = new QLineEdit(this);
    editCpfCnpj->setObjectName(QStringLiteral("editCpfCnpj"));
    editCpfCnpj->setMaxLength(14);
    JanelaVenda::Maiusculas(editCpfCnpj);
    auto* campos = new QFormLayout;
    campos->addRow(QStringLiteral("Nome Destinatário:"), editNome);
    campos->addRow(QStringLiteral("CPF/CNPJ:"), editCpfCnpj);
    Corpo->addLayout(campos);
    Liga(GradeMestre, &QTableView::doubleClicked, this, [this] { Marca(); });
    CarregaDAVs();
    Inicia();
}

void TFMesclaDAV::CarregaDAVs()
{
    CDSMestre->removeRows(0, CDSMestre->rowCount());
    // The new rows come in unmarked, so the snapshots go with the old ones. A snapshot left behind
    // would still show its items as "X" under a DAV that is no longer marked.
    FMarcados.clear();
    try {
        const QSqlDatabase db = ConsultaBanco::Balcao();
        QSqlQuery q(db);
        // Has the driver deliver decimals as text where it can, so that quantities and amounts are
        // not rounded through a double before Numero reads them.
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
        // A DAV another till holds (it is being sold there) is not offered, nor one a coupon
        // of this till sold whose close the back office has not taken yet.
        Executa(q,
                QStringLiteral("SELECT ID, NUMERO_DAV, NOME_DESTINATARIO, CPF_CNPJ_DESTINATARIO, DATA_EMISSAO, "
                               "HORA_EMISSAO, VALOR FROM DAV_CABECALHO WHERE SITUACAO = 'P' AND ") +
                    ReservaDocumento::DoTerminal(db, QStringLiteral("DAV_CABECALHO")) + QStringLiteral(" ORDER BY ID"),
                {ReservaDocumento::Terminal()});
        while (q.next()) {
            // This test runs row by row because the query knows only the back office's SITUACAO,
            // which stays 'P' until the close of the coupon arrives there.
            if (DocumentosVendidos::CupomDoDAV(q.value(0).toInt()))
                continue;
            auto* marca = Celula(QString(), Qt::AlignCenter);
            // The row carries the DAV's ID in the mark cell's user data, as the number shown
            // beside it is NUMERO_DAV, a separate value.
            marca->setData(q.value(0).toInt(), Qt::UserRole);
            CDSMestre->appendRow({marca, Celula(Texto(q.value(1))), Celula(Texto(q.value(2))), Celula(Texto(q.value(3))),
                                  Celula(Texto(q.value(4))), Celula(Texto(q.value(5))),
                                  Numerica(QStringLiteral("###,###,##0.00"), Numero(q.value(6)))});
        }
    } catch (const std::exception& E) {
        // Rows appended before the failure stay in the grid.
        Dialogs::Erro(QString::fromUtf8(E.what()));
    }
}

void TFMesclaDAV::MostraDetalhe(int Linha)
{
    // Cleared before the ID is tested, so a line without a DAV leaves the item grid empty rather
    // than showing the items of the previous one.
    CDSDetalhe->removeRows(0, CDSDetalhe->rowCount());
    const int id = IdMestre(Linha);
    if (id == 0)
        return;
    // Each call overwrites both fields, including what the operator typed. The new DAV's recipient
    // is therefore that of the DAV shown last, unless it is edited after that.
    editNome->setText(CDSMestre->item(Linha, colNome)->text());
    editCpfCnpj->setText(CDSMestre->item(Linha, colCpf)->text());
    // The marks are this screen's: an item shows "X" and "S" when it was marked with its DAV.
    QList<int> marcados;
    // A DAV that is not marked has no entry, and value() then gives an empty list, so its items
    // all show "N".
    for (const TDavDetalheVO& d : FMarcados.value(id))
        marcados << d.Id;
    try {
        QSqlQuery q(ConsultaBanco::Balcao());
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
        // The items are read as they are now, while the marks come from the snapshot. If a DAV was
        // marked with items 31 and 32 and item 33 was added later, 33 appears here with "N" and is
        // not among the items sent to the merge. The left join keeps an item whose product is not
        // found, with no description.
        Executa(q,
                QStringLiteral("SELECT P.DESCRICAO_PDV, D.QUANTIDADE, D.VALOR_UNITARIO, D.VALOR_TOTAL, D.TOTALIZADOR_PARCIAL, "
                               "D.CANCELADO, D.ID FROM DAV_DETALHE D LEFT JOIN PRODUTO P ON P.ID = D.ID_PRODUTO "
                               "WHERE D.ID_DAV_CABECALHO = ? ORDER BY D.ID"),
                {id});
        while (q.next()) {
            const bool marcado = marcados.contains(q.value(6).toInt());
            auto* m = Celula(marcado ? QStringLiteral("X") : QString(), Qt::AlignCenter);
            m->setData(q.value(6).toInt(), Qt::UserRole);
            CDSDetalhe->appendRow({m, Celula(Texto(q.value(0))), Numerica(QStringLiteral("###,###,##0.000"), Numero(q.value(1))),
                                   Numerica(QStringLiteral("###,###,##0.00"), Numero(q.value(2))),
                                   Numerica(QStringLiteral("###,###,##0.00"), Numero(q.value(3))),
                                   Celula(marcado ? QStringLiteral("S") : QStringLiteral("N")), Celula(Texto(q.value(4))),
                                   Celula(Texto(q.value(5)))});
        }
    } catch (const std::exception& E) {
        // A failure here goes to the log alone, without a dialog, and the grid keeps the rows read
        // so far.
        qWarning() << "MesclaDAV detalhe" << E.what();
    }
}

void TFMesclaDAV::Marca()
{
    // Without a current row this is -1, and the ID test below is what ends the call.
    const int linha = GradeMestre->currentIndex().row();
    const int id = IdMestre(linha);
    if (id == 0)
        return;
    // The base class switches the mark of the current row, so Marcado(linha) below already tells
    // the new state: true means the DAV has just been marked and needs its snapshot.
    TMesclaTela::Marca();
    // A DAV's items are always marked with it, as they are now; kept here until the merge.
    FMarcados.remove(id);
    if (Marcado(linha)) {
        try {
            FMarcados.insert(id, TDAVController::ItensParaMescla(ConsultaBanco::Balcao(), id));
        } catch (const std::exception& E) {
            // The second call switches the mark back, so a DAV whose items could not be read does
            // not stay marked without a snapshot.
            TMesclaTela::Marca();
            Dialogs::Erro(QString::fromUtf8(E.what()));
        }
    }
    // Redraws the items with their new marks; it also puts the DAV's own recipient back in the
    // fields.
    MostraDetalhe(linha);
}

void TFMesclaDAV::Confirma()
{
    if (!Dialogs::Pergunta(QStringLiteral("Tem certeza que deseja mesclar os DAV selecionados?"),
                           QStringLiteral("Mesclar DAV")))
        return;
    const QString nome = editNome->text().trimmed();
    if (nome.isEmpty()) {
        Dialogs::Informacao(QStringLiteral("Preencha o Nome do Destinatário!"));
        editNome->setFocus();
        return;
    }
    const QString documento = editCpfCnpj->text().trimmed();
    // One field serves both kinds of document, so it is refused only when it is valid neither as a
    // CPF nor as a CNPJ.
    if (!Biblioteca::ValidaCPF(documento) && !Biblioteca::ValidaCNPJ(documento)) {
        Dialogs::Informacao(QStringLiteral("Documento Inválido! Favor Corrigir"));
        editCpfCnpj->setFocus();
        return;
    }
    // Created only after the questions and checks above. Of the ways out from here, only the
    // successful one reaches Conclui().
    TAvisoDeMescla aviso(QStringLiteral("Aguarde. Mesclando DAV!"));
    QList<TDavCabecalhoVO> cabecalhos;
    QList<TDavDetalheVO> itens;
    try {
        QSqlQuery q(ConsultaBanco::Balcao());
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
        for (int l = 0; l < CDSMestre->rowCount(); ++l) {
            if (!Marcado(l))
                continue;
            TDavCabecalhoVO c;
            c.Id = IdMestre(l);
            // The value is read again from the back office instead of from the formatted cell. A
            // DAV no longer found gets 0 but stays in the list together with its snapshot.
            Executa(q, QStringLiteral("SELECT VALOR FROM DAV_CABECALHO WHERE ID = ?"), {c.Id});
            c.Valor = q.next() ? Numero(q.value(0)) : 0;
            c.NomeDestinatario = editNome->text();
            c.CpfCnpjDestinatario = editCpfCnpj->text();
            cabecalhos << c;
            // Exactly the items marked with it.
            itens << FMarcados.value(c.Id);
        }
    } catch (const std::exception& E) {
        Dialogs::Erro(QString::fromUtf8(E.what()));
        return;
    }
    // The test is on the items, not on the headers, so marked DAVs that have no items at all also
    // end here.
    if (itens.isEmpty()) {
        Dialogs::Informacao(QStringLiteral("Nenhum ítem selecionado!"));
        return;
    }
    // The total passed is computed from the snapshots, not from the header values read above. A
    // false result leaves the screen open with the list read again, which drops every mark, so the
    // operator has to choose anew.
    if (!TDAVController::MesclaDAV(cabecalhos, itens, TDAVController::ValorDosItens(itens))) {
        // Nothing merged: the sale screen says what it said before.
        CarregaDAVs();
        PrimeiraLinha();
        return;
    }
    aviso.Conclui();
    MensagemCaixa(QStringLiteral("Venda em andamento."));
    accept();
}
